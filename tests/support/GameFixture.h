#pragma once
// The real game on a temp data dir of its own, for tests that walk through its start and its levels: a
// world made at the first launch() (or the first step that needs one) and dropped after the test. A test
// that plays several screens or seeds calls TearDown() and SetUp() between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FormationFakeHost.h"
#include "TestWorld.h"
#include "army/ArmyManager.h"
#include "army/FighterFamily.h"
#include "battle/FighterBrain.h"
#include "flow/GameController.h"
#include "game/PlayerSettings.h"
#include "levels/GentleRowGenerator.h"
#include "levels/LevelGenerator.h"
#include "levels/LevelVariant1.h"
#include "levels/LevelVariant2.h"
#include "levels/LevelVariant3.h"
#include "levels/LevelVariant4.h"
#include "levels/RowGenerator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/store/PrefStore.h"
#include "services/DeploymentSettings.h"

class GameFixture : public ::testing::Test {
  protected:
    static constexpr double frameSeconds = TestWorld::frameSeconds;

    void TearDown() override { world_.reset(); }

    // Starts the process on a fresh data dir: the start scene only; the game scene follows within a few
    // frames.
    void launch(int width = 1080, int height = 1920, uint64_t seed = 1) {
        TestWorldOptions options;
        options.width = width;
        options.height = height;
        options.seed = seed;
        options.remoteUrl = remoteUrl;
        options.settings = &deployment;
        world_.reset();
        world_ = std::make_unique<TestWorld>(options);
    }

    TestWorld& world() {
        if (!world_) launch();
        return *world_;
    }
    void reachCreation() { world().reachCreation(); }
    void reachStartup() {
        world().reachStartup();
        startTime = world().startTime;
    }
    void reachLevel() {
        world().reachLevel();
        startTime = world().startTime;
    }
    void waitUntil(double gameTime) { world().waitUntil(gameTime); }
    void frames(int64_t count) { world().frames(count); }
    void wait(double seconds) { world().wait(seconds); }
    void script(const std::string& text) { world().script(text); }
    void setRemote(const std::string& key, const std::string& value) { world().setRemote(key, value); }
    void restartGame() { world().restart(); }

    Engine& engine() { return world().engine(); }
    PrefStore& store() { return world().store(); }
    Scene& scene() { return world().scene(); }
    GameController& gm() { return world().gm(); }
    ArmyManager& army() { return world().army(); }
    LevelGenerator& levels() { return world().levels(); }
    StateWriter::Json state() { return world().state(); }
    GameSession& session() { return world().runner().session(); }
    const std::filesystem::path& dataDir() { return world().dataDir(); }

    // Console lines since the last call.
    std::vector<std::string> takeLog() { return world().takeLog(); }
    static bool logged(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // What the state has gathered since the process started (nothing consumes it here): the addresses
    // opened, permission requests left out, and whether the console wrote exactly this line.
    std::vector<std::string> urlsOpened() {
        const StateWriter::Json now = state();
        std::vector<std::string> urls;
        for (const auto& url : now["urls"])
            if (url.get<std::string>().rfind("permission:", 0) != 0) urls.push_back(url);
        return urls;
    }
    bool stateLogged(const std::string& line) {
        const StateWriter::Json now = state();
        return std::find(now["log"].begin(), now["log"].end(), line) != now["log"].end();
    }

    // Prepares the level now stored as the level number, as a won level does, without the rest of nextLevel.
    void prepareLevel(int level, bool isFail = false) {
        gm().managers().playerSettings->setSavedLevel(level);
        gm().setLastFightLost(isFail);
        gm().baseInit(isFail);
    }

    // One enemy unit in the formation notation: kind, position, cell and the size factor when not 1.
    static std::string notation(GameObject& unit) {
        FighterBrain* ai = unit.getComponent<FighterBrain>();
        if (!ai || !ai->record()) return "?";
        std::string text = (ai->record()->family == FamilyId::melee ? "M" : "F") +
                           std::to_string(positionOf(ai->record()->id, familyOf(ai->record()->family))) +
                           ":" + (unit.parent() ? unit.parent()->name() : "");
        if (ai->sizeFactor() != 1) {
            char factor[32];
            std::snprintf(factor, sizeof factor, "%g", static_cast<double>(ai->sizeFactor()));
            text += std::string("×") + factor;
        }
        return text;
    }
    std::string enemyRow() {
        std::string row;
        for (auto& unit : army().enemyFighters())
            if (unit) row += (row.empty() ? "" : " ") + notation(*unit);
        return row;
    }

    // What the formation code places for the running game's player, recorded by a fake host: table `variant`
    // (1 to 4) at `level`, or automatic generator `generator` (1 or 2) at row `lvl`. Size factors of 1 are
    // left out, as enemyRow() leaves them out.
    FormationFakeHost fakeOfTheGame() {
        FormationFakeHost fake;
        fake.meleeSize = static_cast<int>(army().stock(FamilyId::melee).chars.size());
        fake.fireSize = static_cast<int>(army().stock(FamilyId::ranged).chars.size());
        for (auto& unit : army().playerFighters()) {
            FighterBrain* ai = unit ? unit->getComponent<FighterBrain>() : nullptr;
            if (ai && ai->record())
                fake.player.push_back(positionOf(ai->record()->id, familyOf(ai->record()->family)));
        }
        fake.playerCount = static_cast<int>(army().playerFighters().size());
        fake.bestMelee = army().stock(FamilyId::melee).maxUp;
        fake.bestFireId = army().stock(FamilyId::ranged).maxUp;
        fake.level = gm().managers().playerSettings->savedLevel();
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
        int maxFire = std::max(army().stock(FamilyId::ranged).maxUp - 1000, 0);
        if (generator == 1)
            RowGenerator(fake).init(lvl, army().stock(FamilyId::melee).maxUp, maxFire, levels().maxBack());
        if (generator == 2)
            GentleRowGenerator(fake).init(lvl, army().stock(FamilyId::melee).maxUp, maxFire,
                                          levels().maxBack());
        if (draws) *draws = !fake.ranges.empty();
        return withoutUnitFactors(fake);
    }

    double startTime = 0;
    std::string remoteUrl;  // where the next launch fetches remote values; empty: the data dir's file
    DeploymentSettings deployment = DeploymentSettings::defaults();  // what the next launch runs with

  private:
    std::unique_ptr<TestWorld> world_;
};
