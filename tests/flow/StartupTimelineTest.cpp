/*
 * Follows a game from launch to its first level and checks what has happened by which moment, on
 * different screens and with different settings. The fixture's reach helpers carry the game to a
 * named stage, and the tests then read the scene, the managers or the written-out state. Whatever
 * is to shape the start, such as stored values, the screen size, the remote address or a missing
 * part, has to be in place before the stage that uses it.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "GameFixture.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/Text.h"
#include "ui/GameButtonManager.h"

namespace {

class StartupTest : public GameFixture {
  protected:
    // True as soon as one of the four parts is on, so a false result proves that all of them are
    // still hidden.
    bool gameScreenShown() {
        return gm().parts().theGrid->activeSelf() || gm().parts().enemyGrid->activeSelf() ||
               gm().parts().levelStartBar->activeSelf() || gm().parts().topBar->activeSelf();
    }
};

}  // namespace

TEST_F(StartupTest, LoadsForFourSecondsThenShowsTheFirstLevel) {
    reachStartup();
    EXPECT_TRUE(gm().parts().loader->gameObject().activeSelf());
    EXPECT_EQ(levels().backgrounds().size(), 2u) << "the first level's backgrounds are built during loading";

    waitUntil(startTime + 3.4);
    EXPECT_LT(gm().parts().loader->value(), 1.0f);
    waitUntil(startTime + 3.5 + frameSeconds);
    EXPECT_FLOAT_EQ(gm().parts().loader->value(), 1.0f) << "the bar is full at 3.5 s";

    // The change is pinned from both sides: nothing one frame before 4.0 s, everything two frames
    // after it.
    waitUntil(startTime + 4.0 - frameSeconds);
    EXPECT_FALSE(gameScreenShown()) << "nothing of the game screen before 4.0 s";
    EXPECT_TRUE(army().playerFighters().empty());
    EXPECT_TRUE(army().enemyFighters().empty());
    EXPECT_TRUE(gm().parts().loader->gameObject().activeSelf());

    waitUntil(startTime + 4.0 + 2 * frameSeconds);
    EXPECT_TRUE(gm().parts().theGrid->activeSelf());
    EXPECT_TRUE(gm().parts().enemyGrid->activeSelf());
    EXPECT_TRUE(gm().parts().levelStartBar->activeSelf());
    EXPECT_TRUE(gm().parts().topBar->activeSelf());
    EXPECT_FALSE(gm().parts().loader->gameObject().activeSelf());
    EXPECT_EQ(gm().parts().levelText->text(), "LEVEL 1");
    EXPECT_EQ(army().playerFighters().size(), 2u) << "the default army";
    EXPECT_FALSE(army().enemyFighters().empty());
    EXPECT_EQ(gm().managers().playerSettings->adFrequencySeconds(), 60)
        << "\"intfreq\" is read at the first-level step";

    // The same facts once more, this time as the written-out state reports them.
    auto s = state();
    EXPECT_EQ(s["ui"]["levelTxt"]["text"], "LEVEL 1");
    EXPECT_EQ(s["ui"]["levelTxt"]["visible"], true);
    EXPECT_EQ(s["ui"]["loader"]["visible"], false);
    EXPECT_EQ(s["urls"].back(), "permission:android.permission.POST_NOTIFICATIONS");
}

TEST_F(StartupTest, GridsAndCameraEndUpInTheArenaAndTheCameraIsHeld) {
    reachLevel();
    // Built 20.6 higher; the start-up moves grids and camera down by that much.
    EXPECT_NEAR(gm().mainCamera()->transform().position().y, 0.0f, 1e-4);
    Vec3 held = gm().initialCameraPosition();
    EXPECT_NEAR(held.y, 0.0f, 1e-4);
    // The grid was built about 20.6 higher than it should end up, so a height below 10.6 shows
    // that it was really lowered.
    EXPECT_LT(gm().parts().enemyGrid->transform().position().y, 20.6f - 10);
    EXPECT_GT(gm().parts().enemyGrid->transform().position().y,
              gm().parts().theGrid->transform().position().y);

    // While no fight runs nothing moves the camera for longer than a frame.
    gm().mainCamera()->transform().setPosition({3, 4, -10});
    // The camera was pushed to (3, 4); one frame has to bring it back to the held position on both
    // axes.
    frames(1);
    EXPECT_EQ(gm().mainCamera()->transform().position().y, held.y);
    EXPECT_EQ(gm().mainCamera()->transform().position().x, held.x);
}

TEST_F(StartupTest, ReadsStoredSettingsIntoTheScreen) {
    launch();
    // The values are written after launch but before the level is reached, because the start-up
    // reads them on the way.
    store().setInt("sound", 0);
    store().setInt("rateus", 1);
    store().setInt("savedLevel", 7);
    reachLevel();
    EXPECT_TRUE(gm().managers().playerSettings->rateUsAnswered());
    EXPECT_EQ(gm().parts().levelText->text(), "LEVEL 7");

    // The off indicators follow the two settings exactly.
    GameButtonManager& buttons = *gm().managers().gameButtonManager;
    // Works on a copy of the parts, puts in two indicators of the test's own and wires the whole
    // set back, so the other parts stay as they were.
    GameButtonManager::SceneParts withIndicators = buttons.parts();
    withIndicators.soundsOff = scene().createObject("soundsOff");
    withIndicators.vibrationOff = scene().createObject("vibrationOff");
    buttons.wire(withIndicators);
    buttons.parts().soundsOff->setActive(false);
    gm().checkSettingsButtons();
    EXPECT_TRUE(buttons.parts().soundsOff->activeSelf());
    EXPECT_FALSE(buttons.parts().vibrationOff->activeSelf());
    // Both settings are flipped, so each indicator has to change, one going off and the other on.
    gm().managers().playerSettings->soundsOn();
    gm().managers().playerSettings->vibrationOff();
    gm().checkSettingsButtons();
    EXPECT_FALSE(buttons.parts().soundsOff->activeSelf());
    EXPECT_TRUE(buttons.parts().vibrationOff->activeSelf());
}

TEST_F(StartupTest, DeviceClassFromTheRealScreen) {
    struct Case {
        int w, h;
        const char* device;
        float startButtonScale;
    } cases[] = {
        {1080, 1920, "none", 1.0f},    {1200, 1920, "badTablet", 0.9f}, {1152, 1920, "semiBadTablet", 1.0f},
        {1080, 2160, "lowrisk", 1.0f}, {1080, 2340, "none", 1.0f},
    };
    // Width over height runs from 0.625 for 1200x1920 down to about 0.46 for 1080x2340. The class
    // doesn't simply follow it: 0.5 is "lowrisk", while the still narrower last case is "none"
    // again.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        launch(c.w, c.h);
        reachStartup();
        EXPECT_EQ(state()["device"], c.device);
        EXPECT_FLOAT_EQ(
            gm().managers().gameButtonManager->parts().startFightButton->transform().localScale().x,
            c.startButtonScale);
        reachLevel();
        EXPECT_EQ(gm().parts().levelText->text(), "LEVEL 1") << "every screen reaches the first level";
        TearDown();
        SetUp();
    }
}

TEST_F(StartupTest, BadTabletMovesThePurchaseButtonsDown) {
    launch(1080, 1920);
    reachStartup();
    float normal =
        gm().managers().gameButtonManager->buttonsOf(FamilyId::melee).gold->transform().localPosition().y;
    // Both heights are copied as plain numbers, because the first game and its objects are gone
    // after TearDown.
    float start = gm().managers().gameButtonManager->parts().startFightButton->transform().localPosition().y;
    TearDown();
    SetUp();
    launch(1200, 1920);
    reachStartup();
    EXPECT_LT(
        gm().managers().gameButtonManager->buttonsOf(FamilyId::melee).gold->transform().localPosition().y,
        normal);
    EXPECT_LT(gm().managers().gameButtonManager->parts().startFightButton->transform().localPosition().y,
              start);
}

TEST_F(StartupTest, ASecondControllerRemovesItself) {
    reachLevel();
    GameController* first = &gm();
    GameObject* second = scene().createObject("GameManager2");
    second->addComponent<GameController>();
    // The handle turns false once its object is destroyed, whereas the plain pointer could no
    // longer be used to ask.
    Ref<GameObject> handle(second);
    frames(2);
    EXPECT_EQ(session().game().controller.get(), first);
    EXPECT_EQ(gm().parts().levelText->text(), "LEVEL 1") << "the first controller goes on";
    EXPECT_FALSE(handle) << "the newcomer's object is destroyed";
}

TEST_F(StartupTest, ValuesFromARemoteServerReplaceTheDefaults) {
    httplib::Server server;
    server.Get("/config", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"intfreq": 45, "levelvariant": 5})", "application/json");
    });
    // Binding to any free port avoids a clash with other programs, and the number is known before
    // the serving thread starts.
    int port = server.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until the server is stopped, so it needs a thread of its own.
    std::thread serving([&server] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
    // Set before reachLevel(), which starts the game here, so the first fetch already goes to this
    // server.
    remoteUrl = "http://127.0.0.1:" + std::to_string(port) + "/config";

    reachLevel();
    EXPECT_EQ(gm().managers().playerSettings->adFrequencySeconds(), 45);
    EXPECT_TRUE(army().enemyFighters().empty()) << "table 5 doesn't exist";
    EXPECT_EQ(army().playerFighters().size(), 2u);
    // The server has to stop first, or join() would wait forever. The checks above are EXPECTs, so
    // a failed one still lets the test get here; destroying a thread that was not joined would end
    // the program.
    server.stop();
    serving.join();
}

TEST_F(StartupTest, AFailingStepEndsTheSequenceAndTheGameGoesOn) {
    reachCreation();
    // The game has been created but its start-up steps have not run yet, so the changed parts are
    // in place before step 6 needs the loader.
    GameController::SceneParts withoutLoader = gm().parts();
    withoutLoader.loader = nullptr;  // step 6 can't show it
    gm().wire(withoutLoader);
    frames(1);
    // Steps 1 to 5 ran: managers found and initialised, grids hidden and lowered.
    ASSERT_NE(gm().managers().playerSettings, nullptr);
    EXPECT_TRUE(gm().managers().playerSettings->hasInterstitialTime());
    EXPECT_FALSE(gm().parts().theGrid->activeSelf());
    EXPECT_LT(gm().parts().theGrid->transform().position().y, 0);
    // The rest did not: no backgrounds, no first level.
    EXPECT_TRUE(levels().backgrounds().empty());
    // Five seconds go past the 4.0 s at which the first level would normally appear, so a late
    // start would be seen too.
    wait(5);
    EXPECT_TRUE(army().playerFighters().empty());
    EXPECT_FALSE(gm().parts().theGrid->activeSelf());
    EXPECT_EQ(state()["scene"], 1) << "the game goes on";
}
