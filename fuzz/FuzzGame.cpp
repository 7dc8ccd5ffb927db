/*
 * Runs the whole game for a harness from start to teardown. The constructor fills a SessionConfig
 * and starts a GameRunner on the harness's data dir, play feeds that runner one parsed line at a
 * time, and store and controller look into the running session. A failed set-up or a harness line
 * that does not parse aborts the process through fail.
 */
#include "FuzzGame.h"

#include <cstdio>
#include <cstdlib>

#include "app/harness/GameRunner.h"
#include "app/harness/Script.h"
#include "app/runtime/HeadlessDisplay.h"
#include "content/ContentLibrary.h"
#include "flow/GameController.h"
#include "platform/engine/SceneManager.h"
#include "services/DeploymentSettings.h"

namespace {

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "fuzz: %s\n", why.c_str());
    std::abort();
}

const ContentLibrary& content() {
    static const std::unique_ptr<ContentLibrary> library = [] {
        std::string error;
        auto loaded = ContentLibrary::load(ContentLibrary::defaultDir(), &error);
        if (!loaded) fail("the shipped content does not load: " + error);
        return loaded;
    }();
    return *library;
}

}  // namespace

FuzzGame::FuzzGame(const std::filesystem::path& dataDir) {
    // Static because the config takes only its address.
    static const DeploymentSettings settings = DeploymentSettings::defaults();
    SessionConfig config;
    config.dataDir = dataDir;
    config.settings = &settings;
    config.remoteUrl = "file://" + (dataDir / "remote-server.json").string();
    config.registerScenes = [](SceneManager& scenes, GameContext& game) {
        content().registerScenes(scenes, game);
    };
    std::string error;
    runner_ = GameRunner::start(config, std::make_unique<HeadlessDisplay>(), out_, &error);
    if (!runner_) fail("the game does not start: " + error);
}

// Defined here, where GameRunner is a complete type, as unique_ptr needs to delete it.
FuzzGame::~FuzzGame() = default;

void FuzzGame::play(const std::string& lines) {
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        std::string error;
        const auto script = Script::parse(line, &error);
        if (!script) fail("a harness line does not parse: " + error);
        // Refusals end in this local stream and are dropped.
        std::ostringstream refused;
        runner_->runScript(*script, refused);
    }
    // Empties the output so it does not pile up from play to play.
    out_.str({});
}

PrefStore& FuzzGame::store() {
    return runner_->store();
}

GameController* FuzzGame::controller() const {
    return runner_->session().game().controller.get();
}
