#pragma once
#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "content/ContentModel.h"
#include "content/TemplateLibrary.h"
#include "content/UiLook.h"

class SceneManager;
struct GameContext;

// How many levels of each family the catalogue keeps, from the first; 0 keeps them all. Tests and benchmarks
// play on a small catalogue where the shipped one's length would hide a catalogue's ends.
struct CatalogueSize {
    std::array<size_t, familyCount> levels{};  // per family, in the table's order

    size_t of(FamilyId family) const { return levels[indexOf(family)]; }
};

// The game's content: the data files, validated when loaded, the object templates made from them, and the
// builders of the scenes by build number (0: the start scene, 1: the game scene). Loaded once per process;
// scenes of every run read it, so it must outlive them.
class ContentLibrary {
  public:
    static constexpr int startScene = 0;
    static constexpr int gameScene = 1;

    // The shipped data folder.
    static std::filesystem::path defaultDir();
    // Reads every data file of dir. On a missing or malformed file returns nullptr and sets *error to one
    // line naming the file and the field. Also defines the drawing layers.
    static std::unique_ptr<ContentLibrary> load(const std::filesystem::path& dir, std::string* error,
                                                CatalogueSize size = {});

    // Registers the builders of every scene; the game scene's builder fills game as it wires the scene.
    void registerScenes(SceneManager& scenes, GameContext& game) const;

    const ArenaLook& arena() const { return arena_; }
    const UnitCatalogueData& units() const { return units_; }
    const UiLook& ui() const { return ui_; }
    const TemplateLibrary& templates() const { return *templates_; }

    // Back to front. Enemies are moved to "env3" by the army manager, so the two sides never interleave.
    static const std::vector<std::string>& sortingLayers();

  private:
    ArenaLook arena_;
    UnitCatalogueData units_;
    UiLook ui_;
    std::unique_ptr<TemplateLibrary> templates_;
};
