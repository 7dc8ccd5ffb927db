#pragma once
// The real game, headless, on a temp data dir of its own: the shipped content, the start scene, the game
// scene with every manager. GlobalManager::instance is static, so one game runs per test at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FormationFakeHost.h"
#include "app/GameRunner.h"
#include "app/HeadlessDisplay.h"
#include "app/Script.h"
#include "army/CharacterManager.h"
#include "army/UnitCatalogue.h"
#include "battle/CharAI.h"
#include "content/ContentLibrary.h"
#include "game/GlobalManager.h"
#include "game/PermData.h"
#include "levels/Auto1.h"
#include "levels/Auto2.h"
#include "levels/LevelGenerator.h"
#include "levels/LevelVariant1.h"
#include "levels/LevelVariant2.h"
#include "levels/LevelVariant3.h"
#include "levels/LevelVariant4.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/store/PrefStore.h"
#include "services/DeploymentSettings.h"

class GameFixture : public ::testing::Test {
  protected:
    static constexpr double frameSeconds = GameRunner::headlessFrameSeconds;

    static void SetUpTestSuite() {
        if (content()) return;
        std::string error;
        content() = ContentLibrary::load(ContentLibrary::defaultDir(), &error);
        ASSERT_TRUE(content()) << error;
    }

    void SetUp() override {
        Log::setEcho(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "mergearmy-game-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dataDir_ = pattern;
    }

    void TearDown() override {
        runner_.reset();
        Log::take();
        Log::setEcho(true);
        std::filesystem::remove_all(dataDir_);
    }

    // Starts the process on the data dir: the start scene only; the game scene follows within a few frames.
    void launch(int width = 1080, int height = 1920, uint64_t seed = 1) {
        SessionConfig config;
        config.dataDir = dataDir_;
        config.seed = seed;
        config.screenWidth = width;
        config.screenHeight = height;
        config.settings = &settings();
        config.remoteUrl =
            remoteUrl.empty() ? "file://" + (dataDir_ / "remote-server.json").string() : remoteUrl;
        config.registerScenes = [](SceneManager& scenes) { content()->registerScenes(scenes); };
        std::string error;
        runner_ = GameRunner::start(config, std::make_unique<HeadlessDisplay>(), out_, &error);
        ASSERT_TRUE(runner_) << error;
    }

    // Frames until the game scene exists, before its first frame: the controller is created, not started.
    void reachCreation() {
        if (!runner_) launch();
        for (int i = 0; i < 600 && !GlobalManager::instance; ++i) runner_->runFrames(1);
        ASSERT_TRUE(GlobalManager::instance) << "the game scene never loaded";
        ASSERT_FALSE(started()) << "the controller started in the frame that built it";
    }

    // Frames until the controller's start-up sequence has run; startTime is the game time of that frame.
    void reachStartup() {
        if (!runner_) launch();
        for (int i = 0; i < 600 && !started(); ++i) runner_->runFrames(1);
        ASSERT_TRUE(started()) << "the game scene never started";
        startTime = engine().time().time();
    }

    // Past the first-level step: both armies placed, the game screen shown.
    void reachLevel() {
        reachStartup();
        waitUntil(startTime + 4.0 + 2 * frameSeconds);
    }

    void waitUntil(double gameTime) {
        while (engine().time().time() + 1e-9 < gameTime) runner_->runFrames(1);
    }
    void frames(int64_t count) { runner_->runFrames(count); }
    void wait(double seconds) { runner_->waitSeconds(seconds); }

    // Script lines through the runner, as QA scenarios drive it; fails the test on a refused step.
    void script(const std::string& text) {
        std::string error;
        auto parsed = Script::parse(text, &error);
        ASSERT_TRUE(parsed) << error;
        std::ostringstream err;
        ASSERT_EQ(runner_->runScript(*parsed, err), 0) << err.str();
    }

    void setRemote(const std::string& key, const std::string& value) {
        std::string error;
        ASSERT_TRUE(runner_->setRemote(key, value, &error)) << error;
    }

    // Drops the process as a kill would and starts it again on the same data dir.
    void restartGame() {
        std::string error;
        ASSERT_TRUE(runner_->restart(&error)) << error;
    }

    Engine& engine() { return runner_->session().engine(); }
    PrefStore& store() { return runner_->store(); }
    Scene& scene() { return *engine().scene(); }
    GlobalManager& gm() { return *GlobalManager::instance; }
    CharacterManager& army() { return *gm().charManager; }
    LevelGenerator& levels() { return *gm().levelGenerator; }
    StateWriter::Json state() { return runner_->peekState(); }

    // Console lines since the last call.
    static std::vector<std::string> takeLog() { return Log::take(); }
    static bool logged(const std::vector<std::string>& lines, const std::string& line) {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }

    // Prepares the level now stored as the level number, as a won level does, without the rest of nextLevel.
    void prepareLevel(int level, bool isFail = false) {
        gm().permData->savedLevel = level;
        gm().isFail = isFail;
        gm().baseInit(isFail);
    }

    // One enemy unit in the formation notation: kind, position, cell and the size factor when not 1.
    static std::string notation(GameObject& unit) {
        CharAI* ai = unit.getComponent<CharAI>();
        if (!ai || !ai->me) return "?";
        std::string text = (ai->me->isMelee ? "M" : "F") +
                           std::to_string(UnitCatalogue::position(ai->me->id, ai->me->isMelee)) + ":" +
                           (unit.parent() ? unit.parent()->name() : "");
        if (ai->scaleFact != 1) {
            char factor[32];
            std::snprintf(factor, sizeof factor, "%g", static_cast<double>(ai->scaleFact));
            text += std::string("×") + factor;
        }
        return text;
    }
    std::string enemyRow() {
        std::string row;
        for (auto& unit : army().enemyArmy)
            if (unit) row += (row.empty() ? "" : " ") + notation(*unit);
        return row;
    }

    // What the formation code places for the running game's player, recorded by a fake host: table `variant`
    // (1 to 4) at `level`, or automatic generator `generator` (1 or 2) at row `lvl`. Size factors of 1 are
    // left out, as enemyRow() leaves them out.
    FormationFakeHost fakeOfTheGame() {
        FormationFakeHost fake;
        fake.meleeSize = static_cast<int>(army().meleeChars.size());
        fake.fireSize = static_cast<int>(army().fireChars.size());
        for (auto& unit : army().myArmy) {
            CharAI* ai = unit ? unit->getComponent<CharAI>() : nullptr;
            if (ai && ai->me) fake.player.push_back(UnitCatalogue::position(ai->me->id, ai->me->isMelee));
        }
        fake.playerCount = static_cast<int>(army().myArmy.size());
        fake.bestMelee = army().meleeMaxUp;
        fake.bestFireId = army().fireMaxUp;
        fake.level = gm().permData->savedLevel;
        return fake;
    }
    static std::string withoutUnitFactors(const FormationFakeHost& fake) {
        std::string row;
        for (std::string unit : fake.created) {
            const std::string one = "×1";
            if (unit.size() > one.size() && unit.compare(unit.size() - one.size(), one.size(), one) == 0)
                unit.resize(unit.size() - one.size());
            row += (row.empty() ? "" : " ") + unit;
        }
        return row;
    }
    std::string expectedTable(int variant, int level) {
        FormationFakeHost fake = fakeOfTheGame();
        switch (variant) {
            case 1:
                LevelVariant1(fake).init(level);
                break;
            case 2:
                LevelVariant2(fake).init(level);
                break;
            case 3:
                LevelVariant3(fake).init(level);
                break;
            case 4:
                LevelVariant4(fake).init(level);
                break;
            default:
                break;
        }
        return withoutUnitFactors(fake);
    }
    // Generators that draw random numbers can't be foretold this way: draws is set to true when one did.
    std::string expectedAuto(int generator, int lvl, bool* draws = nullptr) {
        FormationFakeHost fake = fakeOfTheGame();
        int maxFire = std::max(army().fireMaxUp - 1000, 0);
        if (generator == 1) Auto1(fake).init(lvl, army().meleeMaxUp, maxFire, levels().maxBack);
        if (generator == 2) Auto2(fake).init(lvl, army().meleeMaxUp, maxFire, levels().maxBack);
        if (draws) *draws = !fake.ranges.empty();
        return withoutUnitFactors(fake);
    }

    double startTime = 0;
    std::string remoteUrl;  // where the next launch fetches remote values; empty: the data dir's file

  private:
    static std::unique_ptr<ContentLibrary>& content() {
        static std::unique_ptr<ContentLibrary> library;
        return library;
    }
    static const DeploymentSettings& settings() {
        static const DeploymentSettings defaults = DeploymentSettings::defaults();
        return defaults;
    }
    bool started() {
        // The managers are looked up by the start-up sequence's second step.
        GlobalManager* g = GlobalManager::instance.get();
        return g && g->permData;
    }

    std::filesystem::path dataDir_;
    std::ostringstream out_;
    std::unique_ptr<GameRunner> runner_;
};
