/*
 * Plays the tutorial through the running game: a test brings the fixture to a level, then reads
 * the hands' visibility from the reported state or their positions from the scene. A saved level
 * or army is written to the store before reachLevel, so that the level starts from it. The loops
 * over screen sizes and over hint endings restart the whole game for each round, while the
 * closer's table shares one game and builds a fresh hand per row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameFixture.h"
#include "platform/render/Camera.h"
#include "platform/widgets/Widget.h"
#include "ui/TutorialCloser.h"
#include "ui/TutorialManager.h"

namespace {

class TutorialTest : public GameFixture {
  protected:
    TutorialManager& tutorial() { return *gm().managers().tutorialManager; }
    bool visible(const std::string& control) { return state()["ui"][control]["visible"] == true; }
    // Where the fingertip of hand 1 is on the screen, and where a fighter is.
    Vec2 fingertip() { return tutorial().parts().hand->getComponent<Widget>()->screenRect().centre(); }
    // Projects the fighter through the main camera, so the result can be compared with the centre
    // of the hand's widget rectangle.
    Vec2 onScreen(GameObject& fighter) {
        Vec3 s = Camera::main(scene())->worldToScreen(fighter.transform().position());
        return {s.x, s.y};
    }
    static double distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
};

}  // namespace

TEST_F(TutorialTest, OnLevelOneTheHandDragsFromTheFirstFighterToTheSecondEveryCycle) {
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1440, 3200}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The framework has already run SetUp before the body, so each round first tears that game
        // down; its own closing TearDown then ends the last round.
        TearDown();
        SetUp();
        launch(w, h);
        reachLevel();
        ASSERT_TRUE(stateLogged("INITED"));
        ASSERT_TRUE(stateLogged("STARTED"));
        ASSERT_TRUE(visible("tutorialhand1"));
        GameObject& first = *army().playerFighters()[0];
        GameObject& second = *army().playerFighters()[1];
        const double apart = distance(onScreen(first), onScreen(second));

        // Sampled every frame over two cycles: it reaches the second fighter and starts over from the first.
        int returns = 0;
        double closestToSecond = apart;
        Vec2 last = fingertip();
        // The message's 1.1 s over 66 frames means 60 frames a second. 137 frames hold two full
        // cycles and 5 frames of slack, well short of the 198 a third would need.
        for (int i = 0; i < 2 * 66 + 5; ++i) {
            frames(1);
            Vec2 now = fingertip();
            // Counts only a jump: within 1 of the first fighter now, yet over half the way off one
            // frame earlier. With the fighters 300 apart, 290 to 0 counts, while resting at 0 or
            // gliding away does not.
            if (distance(now, onScreen(first)) < 1 && distance(last, onScreen(first)) > apart / 2) ++returns;
            closestToSecond = std::min(closestToSecond, distance(now, onScreen(second)));
            last = now;
        }
        EXPECT_EQ(returns, 2) << "back at the first fighter every 1.1 s";
        EXPECT_LT(closestToSecond, 1) << "the glide ends on the second fighter";
        // Watching the demonstration, however often it repeats, does not complete the first step.
        EXPECT_FALSE(tutorial().firstCompleted());
    }
}

TEST_F(TutorialTest, TheMergeEndsTheDemonstrationAndHandTwoTakesOver) {
    reachLevel();
    script("drag 11 13\nwait 1.2\n");
    EXPECT_TRUE(tutorial().firstCompleted());
    EXPECT_FALSE(visible("tutorialhand1"));
    EXPECT_TRUE(visible("tutorialhand2"));
    script("wait 0.5\npress cardOkButton\npress startFightButton\nframes 2\n");
    EXPECT_FALSE(visible("tutorialhand2")) << "hand 2 goes when the fight starts";
}

TEST_F(TutorialTest, AnyOtherArmyOnLevelOneGetsNoHand) {
    reachStartup();
    store().setString("myarmy", R"({"Items":[{"charId":1000,"coord":"11","isMelee":false,"scaleFact":0.0},)"
                                R"({"charId":1000,"coord":"12","isMelee":false,"scaleFact":0.0},)"
                                R"({"charId":1000,"coord":"13","isMelee":false,"scaleFact":0.0}]})");
    reachLevel();
    // Proves the stored army was really loaded; otherwise a missing hand would say nothing about
    // this case.
    ASSERT_EQ(army().playerFighters().size(), 3u);
    EXPECT_TRUE(stateLogged("NOTSTARTED"));
    EXPECT_FALSE(visible("tutorialhand1"));
    // Long enough for more than two 1.1 s cycles, so a hand that turned up late would be caught.
    wait(3);
    EXPECT_FALSE(visible("tutorialhand2")) << "nothing else showed it";
}

TEST_F(TutorialTest, LaterLevelsHaveNoDemonstration) {
    reachCreation();
    store().setInt("savedLevel", 3);
    reachLevel();
    EXPECT_TRUE(stateLogged("NOT INITED"));
    for (const char* hand : {"tutorialhand1", "tutorialhand2", "tutorialhand3"})
        EXPECT_FALSE(visible(hand)) << hand;
}

TEST_F(TutorialTest, TheLevelTwoHintGoesWithTheFirstPurchaseOrTheFight) {
    for (const char* ending : {"press meleeButtonGold", "press fireButtonGold", "press startFightButton"}) {
        SCOPED_TRACE(ending);
        TearDown();
        SetUp();
        reachCreation();
        store().setInt("savedLevel", 2);
        reachLevel();
        ASSERT_TRUE(visible("tutorialhand3"));
        wait(2);
        EXPECT_TRUE(visible("tutorialhand3")) << "the hint stays until the player acts";
        script(std::string(ending) + "\nframes 2\n");
        EXPECT_FALSE(visible("tutorialhand3"));
    }
}

// The closer knows its hand by name alone: hand 2 hides itself, hand 3 its parent, anything else nothing.
TEST_F(TutorialTest, TheCloserActsOnlyOnObjectsNamedAsHands) {
    reachLevel();
    struct Case {
        const char* name;
        int level;
        bool fight;
        bool selfHidden, parentHidden;
    };
    // Hand 2 stays only on level 1 with no fight running, and hand 3 keeps its parent only on
    // level 2. The last four rows pin the name match: a case-sensitive search inside the name, so
    // "bigtutorialhand3Left" counts and "myTutorialhand3" does not.
    for (const Case& c :
         {Case{"tutorialhand2", 1, false, false, false}, Case{"tutorialhand2", 1, true, true, false},
          Case{"tutorialhand2", 2, false, true, false}, Case{"tutorialhand3", 2, false, false, false},
          Case{"tutorialhand3", 1, false, false, true}, Case{"myTutorialhand3", 3, false, false, false},
          Case{"bigtutorialhand3Left", 3, false, false, true}, Case{"hand", 3, true, false, false},
          Case{"tutorialhand1", 3, true, false, false}}) {
        GameObject* parent = scene().createObject("holder");
        GameObject* hand = scene().createObject(c.name, parent);
        hand->addComponent<TutorialCloser>()->wire(&gm(), gm().managers().playerSettings,
                                                   gm().managers().armyManager);
        gm().managers().playerSettings->setSavedLevel(c.level);
        gm().setFightRunning(c.fight);
        frames(2);
        // activeSelf reads the object's own flag, so a hand under a hidden parent still counts as
        // not hidden itself.
        EXPECT_EQ(!hand->activeSelf(), c.selfHidden) << c.name << " on level " << c.level;
        EXPECT_EQ(!parent->activeSelf(), c.parentHidden) << c.name << " on level " << c.level;
        scene().destroy(parent);
    }
    // The last row leaves the shared game with its fight flag set.
    gm().setFightRunning(false);
}
