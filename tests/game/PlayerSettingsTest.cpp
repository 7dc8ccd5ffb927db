/*
 * Checks that PlayerSettings loads its first-run values and stores changes as they are made. Each
 * test opens a PermRun on the fixture's file and calls init before reading; a second PermRun on
 * the same file plays the next start of the game.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TempDir.h"
#include "game/PlayerSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LocalClock.h"
#include "platform/engine/Scene.h"
#include "platform/store/PrefStore.h"

namespace {

// One game run on a store file: an engine, a scene and an object carrying PlayerSettings. Dropping it runs no
// shutdown step, as a killed process.
class PermRun {
  public:
    explicit PermRun(const std::filesystem::path& file) : engine_(1, 1080, 1920, true) {
        std::string error;
        store_ = PrefStore::open(file, &error);
        EXPECT_TRUE(store_) << error;
        engine_.setServices({.store = store_.get(), .clock = &clock_});
        // The callback fills data_ while loadNow builds the scene, so data() is usable once the
        // constructor returns. It captures this, so a PermRun must stay where it was built.
        engine_.scenes().registerScene(
            1, [this](Scene& s) { data_ = s.createObject("data")->addComponent<PlayerSettings>(); });
        engine_.scenes().loadNow(1);
    }
    PlayerSettings& data() { return *data_; }
    PrefStore& store() { return *store_; }

  private:
    LocalClock clock_ = LocalClock::virtualAt(DateTime::fromFields(2026, 6, 1, 10, 0, 0));
    // Declared before engine_, as the clock is, so that the engine is destroyed first and doesn't
    // outlive the services it holds pointers to.
    std::unique_ptr<PrefStore> store_;
    Engine engine_;
    PlayerSettings* data_ = nullptr;
};

class PlayerSettingsTest : public testing::Test {
  protected:
    TempDir dir{"permdata"};
    // Built from dir, so it must stay declared after it. GoogleTest makes a new fixture for each
    // test, so none sees another's store.
    const std::filesystem::path file = dir / "prefs.db";
};

}  // namespace

TEST_F(PlayerSettingsTest, FirstRunGivesTheDefaults) {
    PermRun run(file);
    PlayerSettings& d = run.data();
    d.init();
    EXPECT_EQ(d.savedLevel(), 1);
    EXPECT_EQ(d.sound(), 1);
    EXPECT_EQ(d.vibration(), 1);
    EXPECT_EQ(d.consent(), 0);
    EXPECT_EQ(d.rateUs(), 0);
    EXPECT_EQ(d.sessionStart(), 0);
    EXPECT_FALSE(d.lastOfflineEarningTime().has_value());
    EXPECT_EQ(d.adFrequencySeconds(), 90);
    EXPECT_EQ(d.startAdLevel(), 1);
    EXPECT_TRUE(d.hasInterstitialTime());
    // init's reference point lies 15 seconds in the past.
    EXPECT_EQ(d.interstitialTime().format(), "01.06.2026 09:59:45");
    EXPECT_FALSE(run.store().has("savedLevel"));  // loading writes nothing
}

TEST_F(PlayerSettingsTest, EveryChangeIsStoredAtOnceAndSurvivesAKill) {
    {
        PermRun run(file);
        PlayerSettings& d = run.data();
        d.init();
        // Each value set here differs from its first-run default (sound 1, consent 0, level 1), so
        // a lost write shows after reopening.
        d.soundsOff();
        d.vibrationOff();
        d.setConsent(2);
        d.setRatedUs();
        d.saveLastOfflineEarningTime("01.06.2026 10:00:00");
        d.setSavedLevel(7);
    }  // dropped without any shutdown step
    PermRun again(file);
    PlayerSettings& d = again.data();
    d.init();
    EXPECT_EQ(d.sound(), 0);
    EXPECT_EQ(d.vibration(), 0);
    EXPECT_EQ(d.consent(), 2);
    EXPECT_EQ(d.rateUs(), 1);
    EXPECT_EQ(d.savedLevel(), 7);
    EXPECT_EQ(d.lastOfflineEarningTime().value_or(""), "01.06.2026 10:00:00");
}

TEST_F(PlayerSettingsTest, SwitchingBackOnIsStoredToo) {
    PermRun run(file);
    PlayerSettings& d = run.data();
    d.init();
    d.soundsOff();
    d.soundsOn();
    d.vibrationOff();
    d.vibrationOn();
    // Asked of the store with -1 as fallback: 1 is also the first-run default, so sound() alone
    // couldn't tell a stored 1 from a missing key.
    EXPECT_EQ(run.store().getInt("sound", -1), 1);
    EXPECT_EQ(run.store().getInt("vibration", -1), 1);
}
