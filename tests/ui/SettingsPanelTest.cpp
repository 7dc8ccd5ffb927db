/*
 * Tests the settings panel by pressing its controls through scripts: the sound and vibration
 * switches, the mail and privacy links, the restart button and the screen on which the panel can
 * be opened. Results are read from the state dump, the store and the game's managers. The scripts
 * wait 0.7 seconds after opening the panel before they press anything in it. One plain test
 * without a game covers the escaping of text for addresses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "economy/GoldManager.h"
#include "services/DeploymentSettings.h"
#include "ui/GameButtonManager.h"

namespace {

class SettingsPanelTest : public GameFixture {
  protected:
    bool visible(const std::string& control) { return state()["ui"][control]["visible"] == true; }
};

}  // namespace

TEST(EscapeUrl, SpacesBecomePercentTwentyAndNoPlusIsEverWritten) {
    struct Case {
        std::string text, escaped;
    };
    // A plus in the input becomes %2B, so a plus in the result could only come from a wrongly
    // escaped space. The letter ü is two bytes in UTF-8 and is escaped byte by byte as %C3%BC.
    for (const Case& c :
         {Case{"Contact - Zorvane", "Contact%20-%20Zorvane"}, Case{"", ""}, Case{"a+b c", "a%2Bb%20c"},
          Case{"  ", "%20%20"}, Case{"ü&=?", "%C3%BC%26%3D%3F"}}) {
        std::string escaped = GameButtonManager::escapeUrl(c.text);
        EXPECT_EQ(escaped, c.escaped) << c.text;
        EXPECT_EQ(escaped.find('+'), std::string::npos) << c.text;
    }
}

TEST_F(SettingsPanelTest, EachSwitchIsStoredAtOnceAndItsMarkerSurvivesARestart) {
    struct Switch {
        const char *button, *marker, *pref;
    };
    for (const Switch& s : {Switch{"soundButton", "soundsOff", "sound"},
                            Switch{"vibrationButton", "vibrationOff", "vibration"}}) {
        SCOPED_TRACE(s.button);
        // googletest calls SetUp once before the test body and TearDown once after it. Ending and
        // starting the game here gives each switch a fresh start and keeps the calls paired.
        TearDown();
        SetUp();
        reachLevel();
        script("press settingsButton\nwait 0.7\n");
        ASSERT_TRUE(visible("settings"));
        EXPECT_FALSE(visible(s.marker));

        script(std::string("press ") + s.button + "\n");
        // The default of -1 tells a value that was never stored from a stored 0, which means off.
        EXPECT_EQ(store().getInt(s.pref, -1), 0) << "stored by the press itself";
        EXPECT_TRUE(visible(s.marker));

        // A kill right after the press loses nothing; the marker is right from start-up on.
        restartGame();
        reachStartup();
        // Only the pressed switch may show its marker. In the vibration round this is false, so
        // the sound marker must be inactive and the vibration marker active.
        const bool sound = std::string(s.pref) == "sound";
        EXPECT_EQ(gm().managers().gameButtonManager->parts().soundsOff->activeSelf(), sound);
        EXPECT_EQ(gm().managers().gameButtonManager->parts().vibrationOff->activeSelf(), !sound);
        reachLevel();
        // The second press turns the switch back on, and the store then holds 1.
        script(std::string("press settingsButton\nwait 0.7\npress ") + s.button + "\n");
        EXPECT_EQ(store().getInt(s.pref, -1), 1);
        EXPECT_FALSE(visible(s.marker));
        script("press settingsCloseButton\n");
        EXPECT_FALSE(visible("settings"));
    }
}

TEST_F(SettingsPanelTest, SwitchedOffTheGameIsSilentAndStill) {
    reachLevel();
    // Gives enough gold for the purchases below, and the refresh makes the buttons follow the new
    // balance so that the gold variants can be pressed.
    gm().managers().goldManager->increaseGold(1000);
    gm().managers().gameButtonManager->refreshCharacterButtons();
    script(
        "press settingsButton\nwait 0.7\npress soundButton\npress vibrationButton\npress "
        "settingsCloseButton\n");
    // Counted only after the panel is closed, so that sounds and pulses from opening it and
    // pressing the switches are not held against the silent part.
    const size_t soundsBefore = state()["sounds"].size();
    const int pulsesBefore = state()["haptics"];
    // A pick-up, a merge and a purchase: each normally sounds, the first two also pulse.
    script("drag 11 13\nwait 1.2\npress cardOkButton\npress meleeButtonGold\nframes 2\n");
    // The level starts with two fighters: the merge leaves one and the purchase makes it two.
    // Without this check the silence could simply mean that nothing happened.
    ASSERT_EQ(army().playerFighters().size(), 2u) << "merged, then one bought";
    EXPECT_EQ(state()["sounds"].size(), soundsBefore);
    EXPECT_EQ(state()["haptics"], pulsesBefore);

    script(
        "press settingsButton\nwait 0.7\npress soundButton\npress vibrationButton\npress "
        "settingsCloseButton\n");
    script("press fireButtonGold\nframes 2\n");
    EXPECT_EQ(state()["sounds"].back(), "appear") << "sound is back with the next request";
}

TEST_F(SettingsPanelTest, TheLinksOpenTheMakersAddressesThroughThePlatform) {
    reachLevel();
    script("press settingsButton\nwait 0.7\npress mailButton\npress privacyButton\n");
    EXPECT_EQ(urlsOpened(),
              (std::vector<std::string>{"mailto:contact@example.com?subject=Contact%20-%20Zorvane&body=",
                                        "https://www.example.com/quellit/privacy"}));

    // A run without deployment settings knows no address: it says so and opens nothing.
    GameButtonManager& buttons = *gm().managers().gameButtonManager;
    // The original set is kept so that it can be wired back after the two presses. The count of
    // opened addresses then stays at the two from the first half.
    const GameButtonManager::Collaborators wired = buttons.collaborators();
    GameButtonManager::Collaborators without = wired;
    without.deployment = nullptr;
    buttons.wire(without);
    script("press mailButton\npress privacyButton\n");
    buttons.wire(wired);
    EXPECT_EQ(urlsOpened().size(), 2u);
    EXPECT_TRUE(stateLogged("*** no deployment settings: the maker's addresses are unknown"));
}

TEST_F(SettingsPanelTest, RestartClosesThePanelAndPreparesTheLevelAgain) {
    reachLevel();
    script("press meleeButtonGold\nframes 2\n");
    // The two fighters of the first level and the one just bought.
    ASSERT_EQ(army().playerFighters().size(), 3u);
    // Placed straight on the grid without a purchase, which makes four. Only a restart that
    // rebuilds the army from the store brings the count back to three.
    army().generateMelee(0, true, "24");  // a fighter the store never heard of
    script("press settingsButton\nwait 0.7\npress restartButton\nframes 2\n");
    EXPECT_FALSE(visible("settings"));
    EXPECT_EQ(gm().managers().playerSettings->savedLevel(), 1);
    EXPECT_EQ(army().playerFighters().size(), 3u)
        << "the saved army (the purchase saved it), as after a lost fight";
    EXPECT_TRUE(visible("startFightButton"));
}

TEST_F(SettingsPanelTest, TheSettingsControlIsOnlyOnThePreparationScreen) {
    reachLevel();
    EXPECT_TRUE(visible("settingsButton"));
    script("press startFightButton\nframes 2\n");
    EXPECT_FALSE(visible("settingsButton")) << "a restart must not race the fight's result";
    // Leaves the fight for the next level's preparation screen, where the control has to return.
    gm().nextLevel();
    frames(2);
    EXPECT_TRUE(visible("settingsButton"));
}
