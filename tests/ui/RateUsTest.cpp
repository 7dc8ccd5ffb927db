/*
 * Tests when the rating dialog appears and what its answers lead to. The tests jump to a level,
 * press controls by script, and read the result from the state dump, the opened addresses and the
 * stored "rateus" value. Closing the dialog silences it for the current run, while a rating is
 * stored and silences it for later runs too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"

namespace {

const std::string storePage = "market://details?id=com.zorvane.mergearmy";
const std::string contactMail = "mailto:contact@example.com?subject=Contact%20-%20Zorvane&body=";

class RateUsTest : public GameFixture {
  protected:
    bool panelShown() { return state()["ui"]["rateUsPanel"]["visible"] == true; }
    // Wins the level before `level`, as the victory panel's choice does; waits for a dialog's pop-in.
    void reach(int level) {
        // Saves the level before the wanted one, since nextLevel() moves on by one: reach(3) saves
        // 2 and arrives at 3.
        gm().managers().playerSettings->setSavedLevel(level - 1);
        gm().nextLevel();
        wait(0.7);
    }
    std::vector<double> stars() { return state()["rateUs"]["stars"].get<std::vector<double>>(); }
    void restartAtLevel(int level) {
        // The restart keeps the store but drops what the run remembered, and the new run has to
        // reach its level before it can jump.
        restartGame();
        reachLevel();
        reach(level);
    }
};

}  // namespace

TEST_F(RateUsTest, AClosedDialogComesBackOnlyInALaterRun) {
    reachLevel();
    reach(2);
    EXPECT_FALSE(panelShown()) << "level 2 is no trigger level";
    reach(3);
    ASSERT_TRUE(panelShown());
    script("press rateCloseButton\nframes 2\n");
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(store().has("rateus")) << "closing marks this run only";

    reach(25);
    EXPECT_FALSE(panelShown()) << "answered in this run";
    // Nothing was stored by closing, so the restart is what makes the dialog possible again.
    restartAtLevel(35);
    EXPECT_TRUE(panelShown()) << "a later run asks again";
}

TEST_F(RateUsTest, TheRateButtonAtOnceRatesFiveAndOpensTheStorePage) {
    reachLevel();
    reach(3);
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(state()["rateUs"]["lastClicked"], 5) << "five once the dialog has started";
    // No star was pressed, so the preset five counts and the store page opens.
    script("press rateButton\nframes 2\n");
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(urlsOpened(), std::vector<std::string>{storePage});
    EXPECT_EQ(store().getInt("rateus", 0), 1);
    EXPECT_TRUE(stateLogged("SENT!!"));

    reach(25);
    EXPECT_FALSE(panelShown());
    restartAtLevel(35);
    EXPECT_FALSE(panelShown()) << "a player who rated is never asked again";
}

TEST_F(RateUsTest, OneToThreeStarsOpenTheMailInsteadAndNeverAskAgain) {
    reachLevel();
    reach(3);
    script("press button3\nframes 1\n");
    EXPECT_EQ(state()["rateUs"]["lastClicked"], 3);
    // Opacity 1 marks a star up to the one pressed, 0.36 a star beyond it.
    EXPECT_EQ(stars(), (std::vector<double>{1, 1, 1, 0.36, 0.36}));
    script("press rateButton\nframes 2\n");
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(urlsOpened(), std::vector<std::string>{contactMail});
    EXPECT_EQ(store().getInt("rateus", 0), 1);
    EXPECT_TRUE(stateLogged("CLOSED!!"));
    EXPECT_FALSE(stateLogged("SENT!!"));

    restartAtLevel(25);
    EXPECT_FALSE(panelShown());
}

TEST_F(RateUsTest, TheLastStarPressedIsTheRating) {
    reachLevel();
    reach(3);
    struct Case {
        const char* star;
        std::vector<double> opacity;
    };
    // The presses go up and down within one dialog, so stars must be dimmed as well as lit: going
    // from four to two dims the third and fourth. Five comes last and decides the rating.
    for (const Case& c : {Case{"button1", {1, 0.36, 0.36, 0.36, 0.36}}, Case{"button4", {1, 1, 1, 1, 0.36}},
                          Case{"button2", {1, 1, 0.36, 0.36, 0.36}}, Case{"button5", {1, 1, 1, 1, 1}}}) {
        script(std::string("press ") + c.star + "\nframes 1\n");
        EXPECT_EQ(stars(), c.opacity) << c.star;
    }
    script("press rateButton\nframes 2\n");
    EXPECT_EQ(urlsOpened(), std::vector<std::string>{storePage}) << "two, then five: the store page";
}
