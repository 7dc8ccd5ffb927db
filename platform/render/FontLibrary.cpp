/*
 * Resolves a font family to the files of its regular and bold faces, then opens those files with
 * SDL_ttf on demand. Creation runs the look-up first, loads and starts SDL_ttf only once a regular
 * file is known, and opens one font as a proof before handing the object out. After that, font()
 * serves each pair of weight and size from a map that owns the opened fonts.
 */
#include "platform/render/FontLibrary.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "platform/backends/sdl/TtfLibrary.h"
#ifndef __EMSCRIPTEN__
#include "platform/backends/sdl/FontconfigLibrary.h"
#endif

namespace {
// An unset regular means the family was not found. Bold is looked up only after regular is found
// and may stay unset on its own.
struct Faces {
    std::optional<std::string> regular, bold;
};

#ifdef __EMSCRIPTEN__
// No fontconfig in a browser: the page packs the faces into its files at the folder where Debian's font
// package puts them (MERGEARMY_FONT_DIR), named after the family: "DejaVu Sans" -> DejaVuSans.ttf and
// DejaVuSans-Bold.ttf.
bool findFaces(const std::string& family, Faces* faces, std::string*) {
    std::string stem;
    for (char c : family)
        if (c != ' ') stem += c;
    // The error_code overload turns a file system failure into an absent face instead of an
    // exception.
    auto present = [](const std::filesystem::path& file) -> std::optional<std::string> {
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) return file.string();
        return std::nullopt;
    };
    const std::filesystem::path dir = MERGEARMY_FONT_DIR;
    faces->regular = present(dir / (stem + ".ttf"));
    if (faces->regular) faces->bold = present(dir / (stem + "-Bold.ttf"));
    return true;
}
#else
bool sameName(std::string a, std::string b) {
    auto lower = [](std::string s) {
        // tolower is undefined for negative values other than EOF, which a plain char may hold for
        // bytes above 127, hence the cast.
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    return lower(std::move(a)) == lower(std::move(b));
}

// The file of the family's face; none when fontconfig only offers another family in its place.
std::optional<std::string> findFace(const FontconfigLibrary& fc, FcConfig* config, const std::string& family,
                                    bool bold) {
    FcPattern* pattern = fc.patternCreate();
    fc.patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    fc.patternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    fc.patternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // Fontconfig expects the configuration's substitutions and then the defaults to be applied
    // before a match.
    fc.configSubstitute(config, pattern, FcMatchPattern);
    fc.defaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc.fontMatch(config, pattern, &result);
    fc.patternDestroy(pattern);
    if (!match) return std::nullopt;
    std::optional<std::string> file;
    FcChar8* matchedFamily = nullptr;
    FcChar8* path = nullptr;
    int weight = 0;
    if (fc.patternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
        sameName(reinterpret_cast<char*>(matchedFamily), family) &&
        fc.patternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        // Asked for bold, fontconfig may still offer the family's regular file. Its weight of 80
        // is below FC_WEIGHT_DEMIBOLD (180), so it is refused and bold stays unset; a demibold
        // file passes.
        bool boldEnough = fc.patternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
                          weight >= FC_WEIGHT_DEMIBOLD;
        if (!bold || boldEnough) file = reinterpret_cast<char*>(path);
    }
    // The matched strings belong to this pattern, so the path had to be copied into file first.
    fc.patternDestroy(match);
    return file;
}

// False means the look-up could not run, with *why set. A family that is merely absent still
// returns true with regular unset, and create() reports that.
bool findFaces(const std::string& family, Faces* faces, std::string* why) {
    std::string loadError;
    const FontconfigLibrary* fc = FontconfigLibrary::load(&loadError);
    if (!fc) {
        *why = "render: " + loadError + ", so font \"" + family + "\" cannot be found";
        return false;
    }
    // A configuration of our own, dropped after the look-up: fontconfig's global one is never freed.
    FcConfig* config = fc->initLoadConfigAndFonts();
    if (!config) {
        *why = "render: fontconfig failed to start, so font \"" + family + "\" cannot be found";
        return false;
    }
    faces->regular = findFace(*fc, config, family, false);
    if (faces->regular) faces->bold = findFace(*fc, config, family, true);
    fc->configDestroy(config);
    return true;
}
#endif
}  // namespace

void FontLibrary::CloseFont::operator()(TTF_Font* f) const {
    ttf->closeFont(f);
}

std::unique_ptr<FontLibrary> FontLibrary::create(std::string* error, const std::string& family) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return nullptr;
    };
    Faces faces;
    std::string lookupError;
    if (!findFaces(family, &faces, &lookupError)) return fail(lookupError);
    const std::optional<std::string>& regular = faces.regular;
    const std::optional<std::string>& bold = faces.bold;
    if (!regular) return fail("render: font \"" + family + "\" not found (install fonts-dejavu-core)");
    std::string loadError;
    const TtfLibrary* ttf = TtfLibrary::load(&loadError);
    if (!ttf) return fail("render: " + loadError);
    if (ttf->init() != 0) return fail(std::string("render: SDL_ttf failed to start: ") + SDL_GetError());
    std::unique_ptr<FontLibrary> lib(new FontLibrary(*ttf, *regular, bold.value_or("")));
    if (!lib->font(16, false)) {
        // The message is composed before the reset because shutting SDL_ttf down could replace
        // SDL's error text.
        std::string why = "render: font file " + *regular + " cannot be opened: " + SDL_GetError();
        lib.reset();
        return fail(why);
    }
    return lib;
}

FontLibrary::~FontLibrary() {
    // Fonts must be closed while SDL_ttf is still running; left to the member's own destructor,
    // they would be closed after quit().
    fonts_.clear();
    ttf_.quit();  // SDL_ttf counts its users; this ends ours
}

TTF_Font* FontLibrary::font(int pixelSize, bool bold) {
    // Clamping comes before the key is made, so requests for 600 and 512 pixels share one entry.
    pixelSize = std::clamp(pixelSize, 4, 512);
    auto key = std::make_pair(bold, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
    bool synthBold = bold && boldFile_.empty();
    TTF_Font* f = ttf_.openFont((bold && !synthBold ? boldFile_ : regularFile_).c_str(), pixelSize);
    // A failure is not stored, so the next call for this key tries the file again.
    if (!f) return nullptr;
    if (synthBold) ttf_.setFontStyle(f, TTF_STYLE_BOLD);
    ttf_.setFontHinting(f, TTF_HINTING_LIGHT);
    fonts_.emplace(key, std::unique_ptr<TTF_Font, CloseFont>(f, CloseFont{&ttf_}));
    return f;
}
