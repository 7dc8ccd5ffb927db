#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;
class TtfLibrary;

// The game's fonts: a family (DejaVu Sans) found through fontconfig (in a page: packed files), regular and
// bold, opened with SDL_ttf at the pixel sizes asked for and kept until the library goes. SDL_ttf and
// fontconfig are loaded by the first create(), not with the program. Main thread only.
class FontLibrary {
  public:
    // nullptr with *error set to one line when the family's regular face cannot be found or opened. A
    // missing bold face falls back to a synthesised bold.
    static std::unique_ptr<FontLibrary> create(std::string* error, const std::string& family = "DejaVu Sans");
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The face at a pixel size (clamped to 4..512) with no outline set; nullptr if SDL_ttf fails.
    TTF_Font* font(int pixelSize, bool bold);
    const std::string& regularFile() const { return regularFile_; }
    const std::string& boldFile() const { return boldFile_; }
    // SDL_ttf's functions, for drawing with the fonts.
    const TtfLibrary& ttf() const { return ttf_; }

  private:
    FontLibrary(const TtfLibrary& ttf, std::string regular, std::string bold)
        : ttf_(ttf), regularFile_(std::move(regular)), boldFile_(std::move(bold)) {}
    struct CloseFont {
        const TtfLibrary* ttf;
        void operator()(TTF_Font* f) const;
    };
    const TtfLibrary& ttf_;
    std::string regularFile_, boldFile_;
    std::map<std::pair<bool, int>, std::unique_ptr<TTF_Font, CloseFont>> fonts_;
};
