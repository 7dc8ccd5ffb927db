/*
 * Loads the content files into one library object and gives the scene manager the functions that
 * build each scene from it. Reading goes through ContentLoader, then the unit levels are cut to
 * the asked length, and the templates are made last because they are built from those levels.
 * Registered scene builders keep a pointer to the library and read it whenever a scene is built.
 */
#include "content/ContentLibrary.h"

#include "content/ContentLoader.h"
#include "content/GameSceneBuilder.h"
#include "content/StartSceneBuilder.h"
#include "content/UiBuilder.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"

std::filesystem::path ContentLibrary::defaultDir() {
    return MERGEARMY_CONTENT_DIR;
}

const std::vector<std::string>& ContentLibrary::sortingLayers() {
    static const std::vector<std::string> layers{"Background", "Decor",   "Grid",  "Default", "env3",
                                                 "Bullets",    "Effects", "Badge", "Held",    "Floating"};
    return layers;
}

std::unique_ptr<ContentLibrary> ContentLibrary::load(const std::filesystem::path& dir, std::string* error,
                                                     CatalogueSize size) {
    auto library = std::make_unique<ContentLibrary>();
    try {
        library->arena_ = ContentLoader::readArena(dir);
        library->units_ = ContentLoader::readUnits(dir);
        library->ui_ = ContentLoader::readUi(dir, UiBuilder::boxNames(), UiBuilder::colorNames(),
                                             UiBuilder::textNames());
    } catch (const ContentError& e) {
        *error = e.what();
        // Only a ContentError becomes a null result; other exceptions pass through. error must
        // point to a string, as it is written without a check.
        return nullptr;
    }
    // The rocket counts as a last level of any length, so a shorter catalogue stays a valid one.
    for (const FighterFamily& family : fighterFamilies) {
        size_t keep = size.of(family.id);
        std::vector<UnitLevel>& levels = library->units_.levels(family.id);
        // With 10 levels, a keep of 3 leaves the first 3; 0, 10 or 12 leaves all 10.
        if (keep > 0 && keep < levels.size()) levels.resize(keep);
    }
    library->templates_ = std::make_unique<TemplateLibrary>(library->units_, library->arena_);
    return library;
}

void ContentLibrary::registerScenes(SceneManager& scenes, GameContext& game) const {
    scenes.engine().sortingLayers().define(sortingLayers());
    // The builders run later than this call and capture the library by pointer, and the game
    // scene's also captures game by reference, so both must still exist then.
    scenes.registerScene(startScene, [this](Scene& scene) { StartSceneBuilder(*this).build(scene); });
    scenes.registerScene(gameScene,
                         [this, &game](Scene& scene) { GameSceneBuilder(*this, game).build(scene); });
}
