/*
 * Checks how an orthographic camera maps between screen pixels and world units, and which camera
 * counts as a scene's main one. The parameterized tests repeat the same checks on several screen
 * shapes, with the camera away from the origin. The later tests build their own engine and scene
 * to cover the smallest visible width, the view kick that affects drawing alone, and the choice
 * among tagged cameras.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"

namespace {

// The expected visible width is in world units for a view 16 units high: 16 * width / height, so
// 1080x1920 gives 9 and 1536x2048 gives 12.
struct ScreenCase {
    int width, height;
    float visibleWidth;
};

class CameraTest : public ::testing::TestWithParam<ScreenCase> {
  protected:
    Engine engine{1, GetParam().width, GetParam().height, true};
    Scene scene{engine, 0};
    // Adds a new camera to the scene on each call. It sits off the origin so that a conversion
    // ignoring its position would fail. orthographicSize is half the visible height, so 8 shows 16
    // units.
    Camera* camera() {
        GameObject* o = scene.createObject("Main Camera");
        o->setTag("MainCamera");
        o->transform().setPosition({1.5f, -20.6f, -10});
        auto* cam = o->addComponent<Camera>();
        cam->orthographicSize = 8;
        return cam;
    }
};

TEST_P(CameraTest, VisibleAreaFollowsTheAspectRatio) {
    Camera* cam = camera();
    EXPECT_FLOAT_EQ(cam->visibleHeight(), 16);
    EXPECT_NEAR(cam->visibleWidth(), GetParam().visibleWidth, 1e-4);
}

TEST_P(CameraTest, ScreenCornersAndCentreMapToTheVisibleRectangle) {
    Camera* cam = camera();
    const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
    Vec3 centre = cam->screenToWorld({w / 2, h / 2, 10});
    EXPECT_NEAR(centre.x, 1.5f, 1e-4);
    EXPECT_NEAR(centre.y, -20.6f, 1e-4);
    EXPECT_NEAR(centre.z, 0, 1e-5);  // z is the distance in front of the camera
    // Pixel (w, h) is the top right corner, as screen y grows upwards like world y. It must lie
    // half the visible size from the camera, 8 units up; subtracting the camera's position leaves
    // that offset.
    Vec3 topRight = cam->screenToWorld({w, h, 0});
    EXPECT_NEAR(topRight.x - 1.5f, cam->visibleWidth() / 2, 1e-4);
    EXPECT_NEAR(topRight.y + 20.6f, 8, 1e-4);
    Vec3 bottomLeft = cam->screenToWorld({0, 0, 0});
    EXPECT_NEAR(bottomLeft.x - 1.5f, -cam->visibleWidth() / 2, 1e-4);
    EXPECT_NEAR(bottomLeft.y + 20.6f, -8, 1e-4);
}

TEST_P(CameraTest, ScreenToWorldAndBackIsTheIdentity) {
    Camera* cam = camera();
    const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
    // Covers edges, the centre and uneven points between them, so that a swapped axis or a flipped
    // sign cannot cancel out everywhere.
    for (float fx : {0.0f, 0.13f, 0.5f, 0.87f, 1.0f})
        for (float fy : {0.0f, 0.31f, 0.5f, 1.0f}) {
            Vec3 screen{fx * w, fy * h, 5};
            Vec3 back = cam->worldToScreen(cam->screenToWorld(screen));
            // The tolerance is in pixels here, with coordinates up to 2048, so it is looser than
            // for world units.
            EXPECT_NEAR(back.x, screen.x, 1e-2);
            EXPECT_NEAR(back.y, screen.y, 1e-2);
            EXPECT_NEAR(back.z, 5, 1e-4);
        }
    // A camera that has moved keeps the identity: the conversion reads its position each time.
    cam->transform().setPosition({-3, 4, -10});
    // Goes the other way round, from world to screen and back.
    Vec3 world{-2, 6, 0};
    Vec3 there = cam->screenToWorld(cam->worldToScreen(world));
    EXPECT_NEAR(there.x, world.x, 1e-4);
    EXPECT_NEAR(there.y, world.y, 1e-4);
    EXPECT_NEAR(there.z, world.z, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraTest,
                         ::testing::Values(ScreenCase{1080, 1920, 9}, ScreenCase{540, 960, 9},
                                           ScreenCase{1200, 1920, 10},
                                           ScreenCase{1920, 1080, 16 * 1920 / 1080.0f},
                                           ScreenCase{1536, 2048, 12}));

// With a smallest visible width, a screen too narrow for it sees that width and more height; wider screens
// keep the fixed height.
TEST(CameraFitTest, TheWidthDecidesOnlyWhenTheScreenIsTooNarrow) {
    // Up to a height/width ratio of 16/9 the height stays 16. Beyond that the width is held at 9
    // and the height grows: 9 * 2400 / 1080 = 20, and 9 * 2100 / 900 = 21. At 1080x1920 both rules
    // agree.
    struct Case {
        int w, h;
        float width, height;
    } cases[] = {{1536, 2048, 12, 16},
                 {1200, 1920, 10, 16},
                 {1080, 1920, 9, 16},
                 {1080, 2400, 9, 20},
                 {1440, 3200, 9, 20},
                 {900, 2100, 9, 21},
                 {1920, 1080, 16 * 16 / 9.0f, 16}};
    for (const Case& c : cases) {
        Engine engine{1, c.w, c.h, true};
        Scene scene{engine, 0};
        GameObject* o = scene.createObject("Main Camera");
        auto* cam = o->addComponent<Camera>();
        cam->orthographicSize = 8;
        cam->minVisibleWidth = 9;
        // Names the screen size in a failure message, since all cases share the checks below.
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_NEAR(cam->visibleWidth(), c.width, 1e-3);
        EXPECT_NEAR(cam->visibleHeight(), c.height, 1e-3);
        Vec3 corner = cam->screenToWorld({static_cast<float>(c.w), static_cast<float>(c.h), 0});
        // This camera is left at its default position, so the corner's coordinates are simply half
        // the visible size.
        EXPECT_NEAR(corner.x, c.width / 2, 1e-3);
        EXPECT_NEAR(corner.y, c.height / 2, 1e-3);
    }
}

// The view kick moves the drawn picture only: the conversions the game uses stay where they were.
TEST(CameraFitTest, TheViewKickMovesOnlyWhatIsDrawn) {
    Engine engine{1, 1080, 1920, true};
    Scene scene{engine, 0};
    auto* cam = scene.createObject("Main Camera")->addComponent<Camera>();
    cam->orthographicSize = 8;
    Vec3 world{1, 2, 0};
    Vec3 before = cam->worldToScreen(world);
    // Without an offset or zoom, the drawn position equals the one the game uses.
    EXPECT_NEAR(cam->worldToView(world).x, before.x, 1e-3);
    cam->viewOffset = {0.5f, 0};
    cam->viewZoom = 2;
    EXPECT_NEAR(cam->worldToScreen(world).x, before.x, 1e-3);
    // (1 - 0.5) * 2 = 1 world unit right of the centre, at 120 pixels per unit.
    EXPECT_NEAR(cam->worldToView(world).x, 540 + 120, 1e-2);
    // There is no vertical offset, so only the zoom counts: 2 units * 2 * 120 pixels puts the
    // point at 1440, where the unzoomed picture has it at 1200.
    EXPECT_NEAR(cam->worldToView(world).y, 960 + 2 * 2 * 120, 1e-2);
}

TEST(CameraMainTest, IsTheFirstActiveEnabledCameraTaggedMainCamera) {
    Engine engine{1, 1080, 1920, true};
    Scene scene{engine, 0};
    EXPECT_EQ(Camera::main(scene), nullptr);
    scene.createObject("untagged")->addComponent<Camera>();
    GameObject* off = scene.createObject("inactive");
    off->setTag("MainCamera");
    off->addComponent<Camera>();
    off->setActive(false);
    GameObject* disabled = scene.createObject("disabled");
    disabled->setTag("MainCamera");
    disabled->addComponent<Camera>()->setEnabled(false);
    // None of the three qualifies: one lacks the tag, one is on an inactive object and one is
    // disabled.
    EXPECT_EQ(Camera::main(scene), nullptr);
    GameObject* main = scene.createObject("main");
    main->setTag("MainCamera");
    Camera* cam = main->addComponent<Camera>();
    EXPECT_EQ(Camera::main(scene), cam);
    // This object was created before "main", so once active it takes over: the order of creation
    // decides, not the order of activation.
    off->setActive(true);
    EXPECT_EQ(Camera::main(scene), off->getComponent<Camera>());
}

}  // namespace
