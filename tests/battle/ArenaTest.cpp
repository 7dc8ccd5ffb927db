#include <gtest/gtest.h>

#include <algorithm>

#include "GameFixture.h"
#include "army/ArmyManager.h"
#include "battle/SideWalls.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "presentation/CameraController.h"
#include "presentation/Parallax.h"
#include "presentation/Rotator.h"

namespace {

class ArenaTest : public GameFixture {
  protected:
    SideWalls& walls() { return *scene().find("walls")->getComponent<SideWalls>(); }
    Camera& camera() { return *Camera::main(scene()); }
    static float boxHeight(GameObject* wall) { return wall->getComponent<BoxCollider2D>()->size.y; }
};

}  // namespace

TEST_F(ArenaTest, WallsSitJustOutsideTheScreenOnTallAndWideScreens) {
    struct Screen {
        int w, h;
    } screens[] = {{1080, 2340}, {1080, 1920}, {1200, 1920}, {1536, 2048}, {1440, 3200}, {900, 2100}};
    for (const Screen& s : screens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        launch(s.w, s.h);
        reachLevel();
        SideWalls& w = walls();
        for (GameObject* wall : {w.wall(true), w.wall(false)})
            wall->getComponent<BoxCollider2D>()->size.x = 1;
        gm().setFightRunning(true);  // let the camera stand off the centre line
        camera().transform().setPosition({0.5f, 1.0f, -10});
        w.arrange();

        float halfWidth = camera().visibleWidth() / 2;
        // The height is fixed unless the screen is too narrow for the grid: then the width is.
        float wanted = std::max(8.0f * s.w / s.h, camera().minVisibleWidth / 2);
        EXPECT_NEAR(halfWidth, wanted, 1e-4);
        // Half the visible width out from the camera, and half of each wall's width plus 0.2 beyond that.
        Vec3 left = w.wall(true)->transform().position(), right = w.wall(false)->transform().position();
        EXPECT_NEAR(left.x, 0.5f - halfWidth - 0.6f, 1e-4);
        EXPECT_NEAR(right.x, 0.5f + halfWidth + 0.6f, 1e-4);
        EXPECT_NEAR(left.y, 1.0f, 1e-4);
        EXPECT_NEAR(right.y, 1.0f, 1e-4);
        // Each inner face lies 0.1 beyond its screen edge.
        EXPECT_NEAR(camera().worldToScreen({left.x + 0.5f + 0.1f, 0, 0}).x, 0, 0.01);
        EXPECT_NEAR(camera().worldToScreen({right.x - 0.5f - 0.1f, 0, 0}).x, s.w, 0.01);
        TearDown();
        SetUp();
    }
}

// Phone shapes from a 4:3 tablet to a 21:9 phone: every cell of both grids shows whole, with a margin.
TEST_F(ArenaTest, EveryColumnShowsWholeOnEveryAspect) {
    struct Screen {
        int w, h;
    } screens[] = {{1536, 2048}, {1200, 1920}, {1080, 1920}, {1080, 2400}, {1440, 3200}, {900, 2100}};
    for (const Screen& s : screens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        launch(s.w, s.h);
        reachLevel();
        for (GameObject* grid : {gm().parts().theGrid, gm().parts().enemyGrid})
            for (const char* code : {"00", "04", "20", "24"}) {
                GameObject* cell = ArmyManager::findCell(grid, code);
                float half = cell->getComponent<BoxCollider2D>()->size.x / 2;
                Vec3 p = cell->transform().position();
                float left = camera().worldToScreen({p.x - half, p.y, 0}).x;
                float right = camera().worldToScreen({p.x + half, p.y, 0}).x;
                EXPECT_GT(left, 0.02f * s.w) << code;
                EXPECT_LT(right, 0.98f * s.w) << code;
                float y = camera().worldToScreen(p).y;
                EXPECT_GT(y, 0) << code;
                EXPECT_LT(y, s.h) << code;
            }
        TearDown();
        SetUp();
    }
}

// The walls are placed when their component starts, at the camera's height then. The scene builds them
// before the controller, so they start while the camera is still 20.6 above the arena. Enable this once
// the scene creates the walls after the controller's object.
TEST_F(ArenaTest, TheWallsPlacedAtStartUpGuardTheArenaTheFightIsSeenIn) {
    reachLevel();
    SideWalls& w = walls();
    float halfWidth = camera().visibleWidth() / 2;
    float camY = gm().initialCameraPosition().y;
    for (GameObject* wall : {w.wall(true), w.wall(false)}) {
        Vec3 p = wall->transform().position();
        EXPECT_NEAR(std::abs(p.x), halfWidth + 0.6f, 1e-3) << wall->name();
        // The view from the held camera to the raised one of the fight.
        float half = boxHeight(wall) / 2;
        EXPECT_LE(p.y - half, camY - camera().visibleHeight() / 2) << wall->name();
        EXPECT_GE(p.y + half, camY + 1.5f + camera().visibleHeight() / 2) << wall->name();
    }
}

TEST_F(ArenaTest, ParallaxLayerFollowsAFractionOfTheCameraHeight) {
    reachLevel();
    gm().setFightRunning(true);
    struct Case {
        float effect, camY, expected;
    } cases[] = {{0.5f, 4, 4}, {1, 4, 6}, {0, 4, 2}, {0.5f, -2, 1}};
    for (const Case& c : cases) {
        GameObject* layer = scene().createObject("layer");
        layer->transform().setPosition({3, 2, 1});
        auto* p = layer->addComponent<Parallax>();
        p->follow(gm().mainCamera(), c.effect);
        frames(1);  // start records the layer's height
        EXPECT_FLOAT_EQ(p->startHeight(), 2);
        camera().transform().setPosition({0, c.camY, -10});
        frames(3);  // at least one physics step
        Vec3 at = layer->transform().position();
        EXPECT_FLOAT_EQ(at.y, c.expected) << "effect " << c.effect << ", camera at " << c.camY;
        EXPECT_FLOAT_EQ(at.x, 3);
        EXPECT_FLOAT_EQ(at.z, 1);
        scene().destroy(layer);
    }
}

TEST_F(ArenaTest, RotatorTurnsSixHundredDegreesASecondAtTheDefaultRate) {
    reachLevel();
    for (bool left : {false, true}) {
        GameObject* spinner = scene().createObject("spinner");
        auto* r = spinner->addComponent<Rotator>();
        r->spin({.clockwise = left});
        EXPECT_FLOAT_EQ(r->rotationsPerMinute(), 100);
        frames(1);  // the first update
        float before = spinner->transform().localRotation();
        wait(1.0);
        float turned = spinner->transform().localRotation() - before;
        EXPECT_NEAR(turned, left ? -600 : 600, 1e-2) << (left ? "clockwise" : "counter-clockwise");
        scene().destroy(spinner);
    }
}

TEST_F(ArenaTest, CamControllerLowersTheCameraOnce) {
    reachLevel();
    GameObject* cam = gm().mainCamera();
    gm().setFightRunning(true);
    cam->transform().setPosition({1, 5, -10});
    gm().managers().cameraController->initPos();
    EXPECT_FLOAT_EQ(cam->transform().position().y, 5 - 20.6f);
    EXPECT_FLOAT_EQ(cam->transform().position().x, 1);
    EXPECT_FLOAT_EQ(cam->transform().position().z, -10);
    frames(5);
    EXPECT_FLOAT_EQ(cam->transform().position().y, 5 - 20.6f) << "nothing per frame";
}
