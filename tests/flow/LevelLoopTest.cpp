#include <gtest/gtest.h>

#include "GameFixture.h"
#include "economy/GoldManager.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/widgets/Text.h"
#include "services/AdService.h"
#include "ui/GameButtonManager.h"

namespace {

class LevelLoopTest : public GameFixture {
  protected:
    // Presses the finger on a fighter, as the drag input sees it; returns with the finger still down.
    void holdFighter(GameObject& fighter) {
        Camera* cam = Camera::main(scene());
        Vec3 s = cam->worldToScreen(fighter.transform().position());
        std::string x = std::to_string(s.x), y = std::to_string(engine().screenHeight() - s.y);
        script("down " + x + " " + y + "\nframes 3\n");
    }
};

}  // namespace

TEST_F(LevelLoopTest, StartFightIsRefusedWhileAFighterIsHeld) {
    reachLevel();
    store().deleteKey("myarmy");
    holdFighter(*army().playerFighters().front());
    ASSERT_TRUE(army().isHolding()) << "the finger holds a fighter";
    float camY = gm().mainCamera()->transform().position().y;

    gm().startFight();
    frames(30);
    EXPECT_FALSE(gm().fightRunning());
    EXPECT_FALSE(store().has("myarmy")) << "no save";
    EXPECT_TRUE(gm().managers().gameButtonManager->parts().startFightButton->activeInHierarchy());
    EXPECT_FLOAT_EQ(gm().mainCamera()->transform().position().y, camY);

    script("up\nwait 0.5\n");
    ASSERT_FALSE(army().isHolding());
    gm().startFight();
    EXPECT_TRUE(gm().fightRunning());
    EXPECT_TRUE(store().has("myarmy")) << "the pre-fight army is saved";
    wait(1.1);
    EXPECT_NEAR(gm().mainCamera()->transform().position().y, camY + 1.5f, 1e-3)
        << "the camera rises 1.5 in 1 s";
}

TEST_F(LevelLoopTest, NextLevelAdvancesSavesAndPreparesTheNewLevel) {
    reachLevel();
    levels().setCounts(2, 3);
    gm().setLastFightLost(true);
    gm().startFight();
    wait(0.5);
    takeLog();

    gm().nextLevel();
    EXPECT_EQ(gm().managers().playerSettings->savedLevel(), 2);
    EXPECT_EQ(store().getInt("savedLevel", 0), 2) << "saved at once";
    EXPECT_EQ(levels().failCount(), 0);
    EXPECT_FALSE(gm().lastFightLost());
    EXPECT_EQ(levels().winCount(), 3);
    EXPECT_FALSE(gm().fightRunning());
    EXPECT_EQ(gm().parts().levelText->text(), "LEVEL 2");
    EXPECT_EQ(gm().mainCamera()->transform().position().y, gm().initialCameraPosition().y)
        << "the camera is back";
    EXPECT_EQ(army().playerFighters().size(), 2u) << "the saved army comes back";
    EXPECT_FALSE(army().enemyFighters().empty());
    EXPECT_TRUE(logged(takeLog(), "**variant 1 **")) << "the enemy of the new level is placed";

    // A kill now loses nothing: the next process opens on level 2.
    restartGame();
    reachLevel();
    EXPECT_EQ(gm().parts().levelText->text(), "LEVEL 2");
}

// A victory's claim stores its payment and the next level in one step: killed in the second before the next
// level is built, the game opens on that level with the gold, never on the won one to be paid again. The
// player sees that second as ever: the won level, until nextLevel builds the next one.
TEST_F(LevelLoopTest, AKillInTheSecondAfterAVictoryClaimKeepsThePaymentWithTheNextLevel) {
    struct Case {
        const char* what;
        bool wheel;  // the wheel's amount after a rewarded ad, else the plain payment
        double killAfter;
    };
    const Case cases[] = {
        {"plain, at once", false, 0},
        {"plain, halfway", false, 0.5},
        {"plain, just before the step", false, 0.95},
        {"wheel, at once", true, 0},
        {"wheel, just before the step", true, 0.95},
    };
    for (const Case& c : cases) {
        launch();
        reachLevel();
        GameButtonManager& buttons = *gm().managers().gameButtonManager;
        buttons.showVictoryPanel();
        const int32_t balance = gm().managers().goldManager->balance();
        const int32_t paid = c.wheel ? 300 : gm().managers().goldManager->victoryEarn();
        if (c.wheel) {
            buttons.victoryClaimAfterAds(paid);
        } else {
            buttons.victoryNoThanks();
        }
        EXPECT_EQ(store().getInt("gold", 0), balance + paid) << c.what;
        EXPECT_EQ(store().getInt("savedLevel", 0), 2) << c.what << ": stored with the payment";
        wait(c.killAfter);
        ASSERT_EQ(gm().managers().playerSettings->savedLevel(), 1)
            << c.what << ": the level moves on with nextLevel";
        EXPECT_EQ(gm().parts().levelText->text(), "LEVEL 1") << c.what;

        restartGame();
        reachLevel();
        EXPECT_EQ(gm().managers().playerSettings->savedLevel(), 2) << c.what;
        EXPECT_EQ(gm().parts().levelText->text(), "LEVEL 2") << c.what;
        EXPECT_EQ(gm().managers().goldManager->balance(), balance + paid) << c.what << ": paid once";
    }
}

TEST_F(LevelLoopTest, TheWinIsCountedAfterTheNextLevelIsPrepared) {
    // In hybrid mode with the switch at 6, the level prepared by the win that makes the count 7 must still
    // see 6 (generator 2); counting first would give generator 1.
    launch();
    store().setInt("meleeMaxUp", 6);
    store().setInt("fireMaxUp", 1005);
    reachLevel();
    int row = 0;
    for (int lvl = 1; lvl < 60 && !row; ++lvl) {
        bool draws1 = false, draws2 = false;
        if (expectedAuto(1, lvl, &draws1) != expectedAuto(2, lvl, &draws2) && !draws1 && !draws2) row = lvl;
    }
    ASSERT_NE(row, 0) << "no row where the two generators differ";

    gm().managers().playerSettings->setSavedLevel(60 + row - 1);
    levels().setCounts(6, levels().failCount());
    gm().nextLevel();
    EXPECT_EQ(gm().managers().playerSettings->savedLevel(), 60 + row);
    EXPECT_EQ(enemyRow(), expectedAuto(2, row)) << "generator 2 at row " << row;
    EXPECT_EQ(levels().winCount(), 7);
    gm().nextLevel();
    EXPECT_EQ(levels().winCount(), 8);
    gm().managers().playerSettings->setSavedLevel(60 + row);
    gm().baseInit(false);
    EXPECT_EQ(enemyRow(), expectedAuto(1, row)) << "generator 1 once 7 wins are counted";
}

TEST_F(LevelLoopTest, ARetryKeepsTheLevelAndRestoresTheArmy) {
    reachLevel();
    std::string enemy = enemyRow();
    gm().startFight();
    frames(10);
    army().destroyChar(army().playerFighters().front().get());
    frames(1);

    gm().setLastFightLost(true);
    gm().baseInit(true);
    EXPECT_EQ(gm().managers().playerSettings->savedLevel(), 1);
    EXPECT_EQ(army().playerFighters().size(), 2u) << "the fallen fighter is back";
    EXPECT_EQ(enemyRow(), enemy) << "the same table, the same formation";
    EXPECT_FALSE(gm().fightRunning());
    EXPECT_TRUE(gm().lastFightLost()) << "until the next win";
    gm().restartLevel();
    EXPECT_EQ(enemyRow(), enemy);
}

TEST_F(LevelLoopTest, ShakeReturnsTheCameraToWhereItWas) {
    reachLevel();
    gm().setFightRunning(true);  // release the hold so that only the shake moves the camera
    gm().mainCamera()->transform().setPosition({0.5f, 1.5f, -10});
    gm().shakeCam();
    frames(1);
    Vec3 during = gm().mainCamera()->transform().position();
    EXPECT_LE(std::abs(during.x - 0.5f), 0.1f);
    EXPECT_LE(std::abs(during.y - 1.5f), 0.1f);
    EXPECT_EQ(during.z, -10);
    wait(0.3);
    Vec3 after = gm().mainCamera()->transform().position();
    EXPECT_EQ(after.x, 0.5f);
    EXPECT_EQ(after.y, 1.5f);
}

TEST_F(LevelLoopTest, WaitAndDoRunsItsActionOnceAfterTheWait) {
    reachLevel();
    int calls = 0;
    gm().startRoutine(gm().waitAndDo(1.0f, [&calls] { ++calls; }));
    wait(0.9);
    EXPECT_EQ(calls, 0);
    wait(0.2);
    EXPECT_EQ(calls, 1);
    wait(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(LevelLoopTest, SceneEventsSwitchOffTheGridLinesAndWriteToTheConsole) {
    reachLevel();
    auto* board = gm().parts().theGrid->getComponent<SpriteRenderer>();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->enabled());
    gm().deactivateGridLines();
    EXPECT_FALSE(board->enabled());
    EXPECT_TRUE(gm().parts().enemyGrid->getComponent<SpriteRenderer>()->enabled())
        << "only the player's grid";
    takeLog();
    gm().printIt("merge me");
    EXPECT_EQ(takeLog(), std::vector<std::string>{"merge me"});
}

// Only a running fight ends: a merge while preparing removes two fighters, and with no enemy on the grid it
// once paid a victory nobody fought. The empty grid is decided when the fight starts.
TEST_F(LevelLoopTest, AFightAgainstAnEmptyGridIsWonAtOnce) {
    launch();
    setRemote("levelvariant", "5");  // no such table: nothing is placed
    reachLevel();
    ASSERT_TRUE(army().enemyFighters().empty());
    script("drag 11 13\nwait 1.5\n");
    ASSERT_EQ(army().playerFighters().size(), 1u) << "the two first fighters merged";
    EXPECT_FALSE(logged(takeLog(), "WIN!"));
    EXPECT_EQ(state()["ui"]["victoryPanel"]["visible"], false);
    gm().startFight();
    EXPECT_TRUE(gm().fightRunning());
    wait(1.2);
    EXPECT_EQ(state()["ui"]["victoryPanel"]["visible"], true);
    EXPECT_EQ(state()["ui"]["failPanel"]["visible"], false);
}
