/*
 * Draws small scenes offscreen and checks the result by reading single pixels back. The RenderTest
 * fixture sets up an engine, a scene with one camera and a target; a test adds sprites or widgets,
 * calls draw(), then compares pixel() or at() with an expected colour through near(). Pixels are
 * read from the last drawn frame, so a change to the scene shows only after another draw().
 * Further tests cover saving to PNG, the lifetime of cached text textures, font lookup and a
 * refused target size.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "TempDir.h"
#include "platform/backends/headless/OffscreenTarget.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/Renderer.h"
#include "platform/render/SortingLayers.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"

namespace {

struct Rgb {
    int r, g, b;
};

// A small portrait screen (108 x 192 pixels, 16 world units high: 12 pixels per unit) drawn offscreen.
class RenderTest : public ::testing::Test {
  protected:
    static constexpr int W = 108, H = 192;
    const Color background = Color::hex(0x204080);
    // The scene is built on the engine and so must be declared after it. Members are destroyed in
    // reverse order: target, scene, engine.
    Engine engine{1, W, H, true};
    Scene scene{engine, 0};
    std::unique_ptr<OffscreenTarget> target;

    // The layers are listed from back to front, which the sorting tests rely on. An
    // orthographicSize of 8 is half the view height, so 16 units span 192 pixels.
    void SetUp() override {
        engine.sortingLayers().define({"Background", "env1", "env2", "Default", "env3", "Units", "Effects"});
        std::string error;
        target = OffscreenTarget::create(W, H, &error);
        ASSERT_TRUE(target) << error;
        GameObject* cam = scene.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition({0, 0, -10});
        auto* c = cam->addComponent<Camera>();
        c->orthographicSize = 8;
        c->backgroundColor = background;
    }

    // Adds a new object to the scene on each call, so creation order follows call order. The
    // returned pointer lets a test set further fields before draw(); it must not be used once the
    // object is destroyed.
    SpriteRenderer* sprite(Shape shape, Vec2 size, Color color, Vec3 at = {}, std::string layer = "Default") {
        GameObject* o = scene.createObject("sprite");
        o->transform().setPosition(at);
        auto* s = o->addComponent<SpriteRenderer>();
        s->shape = std::move(shape);
        s->size = size;
        s->color = color;
        s->sortingLayer = std::move(layer);
        return s;
    }
    // Pixel at (x, y) from the top-left of the last drawn frame.
    Rgb pixel(int x, int y) const {
        // pitch counts bytes and the pixels are 4 bytes each, hence the division to get a row step
        // in Uint32s. x must stay within 0 to 107 and y within 0 to 191.
        SDL_Surface* s = target->surface();
        Uint32 v = static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
        Uint8 r, g, b;
        SDL_GetRGB(v, s->format, &r, &g, &b);
        return {r, g, b};
    }
    // Pixel at a world point.
    Rgb at(float x, float y) const {
        // World y runs up and pixel y runs down, so y is subtracted. With the camera at the
        // origin, (-3, 4) becomes pixel (54 - 36, 96 - 48) = (18, 48).
        return pixel(static_cast<int>(W / 2 + x * 12), static_cast<int>(H / 2 - y * 12));
    }
    // Scales the 0 to 1 colour to 0 to 255 and compares channel by channel; alpha plays no part.
    // The tolerance leaves room for rounding and blending.
    static bool near(Rgb p, Color c, int tolerance = 12) {
        auto b = [](float v) { return static_cast<int>(std::lround(v * 255)); };
        return std::abs(p.r - b(c.r)) <= tolerance && std::abs(p.g - b(c.g)) <= tolerance &&
               std::abs(p.b - b(c.b)) <= tolerance;
    }
    void draw() { target->draw(scene); }
};

const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1}, yellow{1, 1, 0, 1};

TEST_F(RenderTest, ARedCircleInTheMiddleOverTheBackground) {
    // Size 4 means radius 2: (1.5, 0) lies inside, while (1.8, 1.8) is about 2.55 from the centre
    // and so outside.
    sprite(Shape::circle(), {4, 4}, red);
    draw();
    EXPECT_TRUE(near(pixel(W / 2, H / 2), red));
    EXPECT_TRUE(near(at(1.5f, 0), red));
    EXPECT_TRUE(near(at(1.8f, 1.8f), background));  // outside the circle, inside its box
    for (auto [x, y] : {std::pair{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}})
        EXPECT_TRUE(near(pixel(x, y), background));
}

TEST_F(RenderTest, NothingDrawsWhenInactiveDisabledOrScaledToZero) {
    struct Case {
        const char* what;
        void (*hide)(SpriteRenderer&);
    } cases[] = {
        {"inactive object", [](SpriteRenderer& s) { s.gameObject().setActive(false); }},
        {"disabled renderer", [](SpriteRenderer& s) { s.setEnabled(false); }},
        {"zero scale",
         [](SpriteRenderer& s) {
             s.transform().setLocalScale({0, 1, 1});
         }},
        {"parent at zero scale",
         [](SpriteRenderer& s) {
             // The zero scale sits on the parent, so this case checks that the sprite takes it
             // through the hierarchy.
             GameObject* parent = s.scene().createObject("parent");
             parent->transform().setLocalScale({0, 0, 1});
             s.gameObject().setParent(parent, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteRenderer* s = sprite(Shape::box(), {4, 4}, red);
        c.hide(*s);
        draw();
        EXPECT_TRUE(near(pixel(W / 2, H / 2), background));
        // The cases share one scene, so the sprite is removed and a frame run before the next case
        // adds its own.
        scene.destroy(&s->gameObject());
        scene.frame();
    }
}

// Three separate spots test one rule each. In the first two the sprite expected on top was created
// first, so creation order alone would give the wrong colour there.
TEST_F(RenderTest, SortingLayerThenOrderThenCreationDecideWhatIsOnTop) {
    sprite(Shape::box(), {2, 2}, red, {-3, 4}, "Units");
    sprite(Shape::box(), {2, 2}, blue, {-3, 4}, "Background");  // later, but on a layer further back
    SpriteRenderer* front = sprite(Shape::box(), {2, 2}, green, {0, 0});
    front->sortingOrder = 5;
    sprite(Shape::box(), {2, 2}, yellow, {0, 0})->sortingOrder = 1;
    sprite(Shape::box(), {2, 2}, blue, {3, -4});
    sprite(Shape::box(), {2, 2}, yellow, {3, -4});  // same layer and order: the later one on top
    draw();
    EXPECT_TRUE(near(at(-3, 4), red));
    EXPECT_TRUE(near(at(0, 0), green));
    EXPECT_TRUE(near(at(3, -4), yellow));
}

TEST_F(RenderTest, AnUnknownLayerLogsOnceAndDrawsAsDefault) {
    // Empties the log, so that the count below covers only the two draws.
    Log::take();
    // Layer names are case-sensitive: "Env3" is not the defined "env3". Had it matched, red would
    // lie above Default and hide the blue box.
    sprite(Shape::box(), {2, 2}, red, {}, "Env3");
    sprite(Shape::box(), {2, 2}, blue, {}, "Default");  // later on the same layer: on top
    draw();
    draw();
    EXPECT_TRUE(near(at(0, 0), blue));
    auto lines = Log::take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"Env3\""), std::string::npos);
}

TEST_F(RenderTest, ASpriteTurnsAndScalesWithItsObject) {
    SpriteRenderer* bar = sprite(Shape::box(), {6, 1}, red);
    bar->transform().setLocalScale({1.5f, 1, 1});
    // The bar is now 9 high and 1 wide, reaching 4.5 up and 0.5 sideways: (0, 4) is on it, (0, 5)
    // and (2, 0) are not.
    bar->transform().setLocalRotation(90);  // the long side, stretched to 9, now runs up the screen
    draw();
    EXPECT_TRUE(near(at(0, 4), red));
    EXPECT_TRUE(near(at(2, 0), background));
    EXPECT_TRUE(near(at(0, 5), background));
}

TEST_F(RenderTest, AGradientMaterialRunsFromColorAtTheBottomToColor2AtTheTop) {
    // At 12 pixels per unit, 9 x 16 units fill the 108 x 192 screen exactly, so the first and last
    // rows show the ends of the gradient.
    SpriteRenderer* s = sprite(Shape::box(), {9, 16}, Color::white());
    s->material = Material::gradient(red, blue);
    draw();
    EXPECT_TRUE(near(pixel(W / 2, H - 1), red, 16));
    EXPECT_TRUE(near(pixel(W / 2, 0), blue, 16));
    Rgb middle = pixel(W / 2, H / 2);
    EXPECT_NEAR(middle.r, 128, 16);
    EXPECT_NEAR(middle.b, 128, 16);
    // Turned on its side the gradient stays upright on screen.
    s->size = {16, 9};
    // Turned by 90 degrees, the 16 x 9 box fills the screen again.
    s->transform().setLocalRotation(90);
    draw();
    EXPECT_TRUE(near(pixel(W / 2, H - 1), red, 16));
    EXPECT_TRUE(near(pixel(W / 2, 0), blue, 16));
}

TEST_F(RenderTest, WidgetsDrawOverTheWorldChildrenOverParents) {
    // Effects is the frontmost layer, so a widget that covers this sprite is above the whole
    // world.
    sprite(Shape::box(), {9, 16}, red, {}, "Effects");
    GameObject* canvas = scene.createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* panel = scene.createObject("panel", canvas);
    auto* p = panel->addComponent<Image>();
    p->size = {600, 600};
    p->color = blue;
    GameObject* dot = scene.createObject("dot", panel);
    auto* d = dot->addComponent<Image>();
    d->size = {200, 200};
    d->color = green;
    draw();
    EXPECT_TRUE(near(pixel(W / 2, H / 2), green));
    // At scale 0.1 the dot reaches 10 pixels from the centre and the panel 30, so 20 pixels out
    // only the panel shows.
    EXPECT_TRUE(near(pixel(W / 2 + 20, H / 2), blue));  // 200 canvas units right: 20 pixels at scale 0.1
    EXPECT_TRUE(near(pixel(2, 2), red));
}

TEST_F(RenderTest, TextDrawsInsideItsRect) {
    GameObject* canvas = scene.createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* label = scene.createObject("levelTxt", canvas);
    auto* t = label->addComponent<Text>();
    t->setText("LEVEL 12");
    t->size = {1000, 300};
    t->fontSize = 200;
    t->color = yellow;
    draw();
    int yellowish = 0, outside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The 1000 x 300 rect is 100 x 30 pixels on screen, so 50 and 15 either way, plus one
            // pixel of slack.
            bool inRect = std::abs(x - W / 2) <= 51 && std::abs(y - H / 2) <= 16;
            bool lit = near(pixel(x, y), yellow, 60);
            (inRect ? yellowish : outside) += lit ? 1 : 0;
        }
    EXPECT_GT(yellowish, 20);
    EXPECT_EQ(outside, 0);
}

TEST_F(RenderTest, SavePngWritesAFileThatLoadsBack) {
    sprite(Shape::circle(), {4, 4}, red);
    draw();
    TempDir dir("render-test");
    auto file = dir / "shot.png";
    std::string error;
    ASSERT_TRUE(target->renderer().savePng(file.string(), &error)) << error;
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // IMG_Load may return another pixel layout, so the image is converted before it is read as
    // Uint32s.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    EXPECT_EQ(rgba->w, W);
    EXPECT_EQ(rgba->h, H);
    Uint8 r, g, b;
    SDL_GetRGB(static_cast<Uint32*>(rgba->pixels)[(H / 2) * (rgba->pitch / 4) + W / 2], rgba->format, &r, &g,
               &b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);

    EXPECT_FALSE(target->renderer().savePng("/nonexistent-dir/x/shot.png", &error));
    EXPECT_NE(error.find("/nonexistent-dir/x/shot.png"), std::string::npos);
}

TEST_F(RenderTest, TextTexturesAreKeptWhileDrawnAndDroppedAfter) {
    TextCache& cache = target->renderer().painter().texts();
    TextCache::Style style{"+120", 40};
    // Asking for the text between two endFrame() calls keeps its entry alive; the later loop stops
    // asking, and after keepFrames such calls the entry is gone.
    for (int frame = 0; frame < 10; ++frame) {
        ASSERT_NE(cache.get(style).texture, nullptr);
        cache.endFrame();
    }
    EXPECT_EQ(cache.size(), 1u);
    for (int frame = 0; frame < TextCache::keepFrames; ++frame) cache.endFrame();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.get({""}).texture, nullptr);
}

TEST(FontLibraryTest, AMissingFamilyIsOneClearLineNotACrash) {
    std::string error;
    EXPECT_EQ(FontLibrary::create(&error, "No Such Family Qzx"), nullptr);
    EXPECT_NE(error.find("No Such Family Qzx"), std::string::npos);
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // With no family named, the default is used; this half needs DejaVu Sans to be found on the
    // machine.
    auto fonts = FontLibrary::create(&error);
    ASSERT_TRUE(fonts) << error;
    EXPECT_NE(fonts->regularFile().find("DejaVuSans"), std::string::npos);
    EXPECT_NE(fonts->boldFile().find("Bold"), std::string::npos);
}

TEST(OffscreenTargetTest, RefusesABadSize) {
    std::string error;
    EXPECT_EQ(OffscreenTarget::create(0, 100, &error), nullptr);
    // The message gives the size as width x height.
    EXPECT_NE(error.find("0x100"), std::string::npos);
}

}  // namespace
