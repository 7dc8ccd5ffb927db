#include "content/HandArt.h"

#include "content/WidgetKit.h"
#include "platform/engine/Scene.h"
#include "platform/widgets/Image.h"

namespace {
const Color skin = Color::hex(0xffd8b5);
const Color skinShade = Color::hex(0xf2b88f);
const Color line = Color::hex(0x1d2433);
const Color cuff = Color::hex(0x4dabf7);

// side is 1, or -1 for the mirror image.
Image* piece(WidgetKit& kit, GameObject* parent, float side, const char* name, Vec2 at, Vec2 size,
             Color color, Shape shape, float degrees, float outline) {
    Image* img =
        kit.image(parent, name, WidgetKit::at({}, {side * at.x, at.y}, size, color), std::move(shape));
    img->gameObject().transform().setLocalRotation(side * degrees);
    img->outlineWidth = outline;
    img->outlineColor = line;
    return img;
}
}  // namespace

// Laid out pointing up with the fingertip at the origin; the back of the hand faces the viewer, so the
// three folded fingers show as knuckles beside the index finger and the thumb lies across the palm's side.
GameObject* HandArt::build(WidgetKit& kit, GameObject* parent, const std::string& name, float size,
                           float tilt, bool mirrored) {
    GameObject* hand = kit.group(parent, name);
    const float side = mirrored ? -1.0f : 1.0f;
    hand->transform().setLocalRotation(side * tilt);
    const float s = size;
    const float inkWidth = s * 0.028f;
    Image* sleeve = piece(kit, hand, side, "cuff", {s * 0.13f, -s * 0.93f}, {s * 0.5f, s * 0.16f}, cuff,
                          Shape::roundedBox(s * 0.04f), 0, inkWidth);
    piece(kit, &sleeve->gameObject(), side, "band", {0, s * 0.05f}, {s * 0.5f, s * 0.04f}, Color::white(),
          Shape::box(), 0, 0);
    piece(kit, hand, side, "palm", {s * 0.13f, -s * 0.64f}, {s * 0.48f, s * 0.42f}, skin,
          Shape::roundedBox(s * 0.14f), 0, inkWidth);
    // The folded fingers, middle to little, each a little lower than the one before.
    for (int k = 0; k < 3; ++k) {
        float x = s * (0.13f + 0.12f * static_cast<float>(k));
        float y = -s * (0.47f + 0.025f * static_cast<float>(k));
        piece(kit, hand, side, "knuckle", {x, y}, {s * 0.14f, s * 0.2f}, skin, Shape::capsule(), 0, inkWidth);
    }
    piece(kit, hand, side, "thumb", {-s * 0.13f, -s * 0.6f}, {s * 0.15f, s * 0.34f}, skin, Shape::capsule(),
          -40, inkWidth);
    piece(kit, hand, side, "finger", {0, -s * 0.27f}, {s * 0.17f, s * 0.54f}, skin, Shape::capsule(), 0,
          inkWidth);
    piece(kit, hand, side, "nail", {0, -s * 0.07f}, {s * 0.1f, s * 0.09f}, Color::hex(0xfff1e6),
          Shape::roundedBox(s * 0.04f), 0, 0);
    piece(kit, hand, side, "joint", {0, -s * 0.3f}, {s * 0.09f, s * 0.02f}, skinShade, Shape::capsule(), 0,
          0);
    return hand;
}
