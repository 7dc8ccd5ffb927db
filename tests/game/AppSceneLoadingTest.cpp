/*
 * Runs the start of the app without a window: the start scene must load the game scene by itself,
 * a StoreWiper must empty the store whenever it is enabled, and damaged content must be refused
 * with a clear message. The scene tests share a fixture that loads the real content and collects
 * log lines, since the log is what shows the loader's progress and the wiper's work. The content
 * tests copy the real data folder, spoil one file in the copy and look at the error that loading
 * returns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TempDir.h"
#include "app/harness/GameRunner.h"
#include "app/runtime/HeadlessDisplay.h"
#include "content/ContentLibrary.h"
#include "game/StoreWiper.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/store/PrefStore.h"
#include "services/DeploymentSettings.h"

namespace fs = std::filesystem;

namespace {

class AppSceneLoadingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The echo setting is shared by the whole process, so TearDown has to switch it back on
        // for the tests that follow.
        Log::setEcho(false);
        std::string error;
        content_ = ContentLibrary::load(ContentLibrary::defaultDir(), &error);
        ASSERT_TRUE(content_) << error;
        // Drops what loading the content logged, so a test's first take() holds only its own
        // lines.
        Log::take();
    }
    void TearDown() override { Log::setEcho(true); }

    TempDir temp_{"mergearmy-scenes"};
    // Initialised from temp_, so it has to stay declared after it.
    const fs::path root_ = temp_.path();
    std::unique_ptr<ContentLibrary> content_;
    Engine engine_{1, 1080, 1920, true};
};

TEST_F(AppSceneLoadingTest, StartSceneHandsOverToTheGameSceneWithoutInput) {
    DeploymentSettings settings = DeploymentSettings::defaults();
    std::ostringstream out;
    SessionConfig config;
    config.dataDir = root_;
    // The config keeps only a pointer, so `settings` is declared before the runner and outlives
    // it.
    config.settings = &settings;
    config.registerScenes = [this](SceneManager& scenes, GameContext& game) {
        content_->registerScenes(scenes, game);
    };
    std::string error;
    auto runner = GameRunner::start(config, std::make_unique<HeadlessDisplay>(), out, &error);
    ASSERT_TRUE(runner) << error;
    Engine& engine = runner->session().engine();
    EXPECT_EQ(engine.targetFrameRate(), 60);  // FrameRateSetter, at creation
    ASSERT_EQ(engine.scene()->buildIndex(), 0);

    // The loader writes the progress, scaled from the load's 0..0.9 to 0..1, as the first line of each
    // frame until the switch.
    std::vector<float> progress;
    // Stops after 100 frames, so a loader that never switches fails the check below instead of
    // looping forever.
    while (engine.scene()->buildIndex() == 0 && progress.size() < 100) {
        runner->runFrames(1);
        std::vector<std::string> lines = Log::take();
        // Guards the front() below, which is undefined on an empty list.
        ASSERT_FALSE(lines.empty());
        progress.push_back(std::stof(lines.front()));
    }
    EXPECT_EQ(engine.scene()->buildIndex(), 1);
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress[0], 0.0f);
    // The second frame's raw progress of 0.3 is divided by 0.9, giving about 0.333; a raw 0.9
    // would show as 1.
    EXPECT_FLOAT_EQ(progress[1], 0.3f / 0.9f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_LE(progress.back(), 1.0f);
    ASSERT_NE(engine.scene()->findWithTag("MainCamera"), nullptr);

    runner->runFrames(10);
    EXPECT_EQ(engine.scene()->buildIndex(), 1);  // the game scene stays
}

TEST_F(AppSceneLoadingTest, DataRemoverEmptiesTheStoreEachTimeItIsEnabled) {
    std::string error;
    auto store = PrefStore::open(root_ / "prefs.db", &error);
    ASSERT_TRUE(store) << error;
    store->setInt("level", 12);
    store->setString("myarmy", "[]");
    EngineServices services;
    services.store = store.get();
    engine_.setServices(services);

    GameObject* remover = nullptr;
    engine_.scenes().registerScene(0, [&](Scene& scene) {
        remover = scene.createObject("remover");
        // Deactivated before the component is added, so that creating the wiper does not yet
        // enable it and the stored level survives the load.
        remover->setActive(false);
        remover->addComponent<StoreWiper>();
    });
    engine_.scenes().loadNow(0);
    EXPECT_TRUE(store->has("level"));  // not enabled yet

    remover->setActive(true);
    EXPECT_TRUE(store->all().empty());
    // Something new is stored so that the second enabling has work to do. Disabling must leave it
    // alone.
    store->setInt("gold", 50);
    remover->setActive(false);
    EXPECT_TRUE(store->has("gold"));
    remover->setActive(true);
    EXPECT_TRUE(store->all().empty());
    EXPECT_EQ(Log::take(), (std::vector<std::string>{"DATA REMOVED!", "DATA REMOVED!"}));
    // engine_ is a member and outlives the local store, so the scene is dropped while the store it
    // was given still exists.
    engine_.scenes().drop();
}

// The content is the game's own data; a broken copy must stop the start with one line naming file and field.
struct BadContent {
    // Becomes the end of the test's name, where gtest accepts only letters, digits and
    // underscores.
    const char* name;
    const char* file;
    const char* text;  // the broken file's text; nullptr: the file is missing
    // Looked up as a part of the error, so the loader may add detail around it.
    const char* message;
};

class AppContentRefusesTest : public ::testing::TestWithParam<BadContent> {};

TEST_P(AppContentRefusesTest, NamingFileAndField) {
    TempDir temp("mergearmy-content");
    const fs::path dir = temp.path() / "data";
    // The rest of the content stays intact, so an error can come only from the one file that is
    // spoiled next.
    fs::copy(ContentLibrary::defaultDir(), dir,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Removing the file first covers the missing case, where no text is written back.
    fs::remove(dir / GetParam().file);
    if (GetParam().text) std::ofstream(dir / GetParam().file) << GetParam().text;
    std::string error;
    EXPECT_FALSE(ContentLibrary::load(dir, &error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// The three cases fail at successive stages: reading the file, parsing it (the text breaks off
// after 8), and looking up a field in valid JSON whose camera object is empty.
INSTANTIATE_TEST_SUITE_P(
    ContentFiles, AppContentRefusesTest,
    ::testing::Values(
        BadContent{"Missing", "arena.json", nullptr, "content: arena.json: cannot read the file"},
        BadContent{"Broken", "arena.json", "{ \"camera\": 8", "content: arena.json: not valid JSON"},
        BadContent{"MissingField", "arena.json", R"({"camera": {}})",
                   "content: arena.json: field camera.orthographicSize is missing"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
