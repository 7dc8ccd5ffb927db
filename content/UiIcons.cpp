/*
 * Draws five small pictures by stacking plain coloured shapes through WidgetKit. Each method lays
 * its pieces from back to front, so the order of the calls is part of the picture. Offsets and
 * sizes are fractions of the size argument, which lets a picture scale as a whole, while outline
 * widths outside the coin are fixed numbers and look heavier on a small icon. The sword, cannon
 * and rocket gather their pieces under a group of their own, whereas the coin and the play sign
 * put theirs straight under the given parent. WidgetKit::image makes pieces that take no presses,
 * so an icon laid on a button leaves the press to the button.
 */
#include "content/UiIcons.h"

#include "content/WidgetKit.h"
#include "platform/engine/Scene.h"
#include "platform/widgets/Image.h"

namespace {
const Color iconInk = Color::hex(0x1d2433);
}  // namespace

void UiIcons::coin(WidgetKit& kit, GameObject* parent, Vec2 at, float size) {
    Image* face =
        kit.image(parent, "coin", WidgetKit::at({}, at, {size, size}, Color::hex(0xffd43b)), Shape::circle());
    // The coin's rim scales with the coin, unlike the other icons' outlines: a size of 50 gives a
    // width of 4.
    face->outlineWidth = size * 0.08f;
    face->outlineColor = Color::hex(0xe67700);
    // The ring and the shine are siblings of the face, not its children, so their positions are
    // measured from the parent and have to include the point again.
    kit.image(face->gameObject().parent(), "coinRing",
              WidgetKit::at({}, at, {size * 0.62f, size * 0.62f}, Color::hex(0xfab005)), Shape::ring(0.2f));
    kit.image(face->gameObject().parent(), "coinShine",
              WidgetKit::at({}, {at.x - size * 0.16f, at.y + size * 0.18f}, {size * 0.22f, size * 0.14f},
                            Color::white().withAlpha(0.8f)),
              Shape::circle());
}

void UiIcons::sword(WidgetKit& kit, GameObject* parent, Vec2 at, float size) {
    GameObject* g = kit.group(parent, "swordIcon", {}, at);
    // The pieces below are laid out as an upright sword; turning the group tilts them together,
    // the opposite way to the rocket.
    g->transform().setLocalRotation(45);
    // With size 100 the blade runs from -28 to 52 along the sword and the guard from -31.5 to
    // -20.5, so the guard covers the blade's lower end. The grip, from -50 to -30, just overlaps
    // the guard and leaves no gap.
    Image* blade = kit.image(
        g, "blade", WidgetKit::at({}, {0, size * 0.12f}, {size * 0.16f, size * 0.8f}, Color::hex(0xe9ecef)),
        Shape::roundedBox(size * 0.05f));
    blade->outlineWidth = 4;
    blade->outlineColor = iconInk.withAlpha(0.7f);
    kit.image(g, "guard",
              WidgetKit::at({}, {0, -size * 0.26f}, {size * 0.46f, size * 0.11f}, Color::hex(0xffd43b)),
              Shape::roundedBox(size * 0.04f))
        ->outlineWidth = 3;
    kit.image(g, "grip",
              WidgetKit::at({}, {0, -size * 0.4f}, {size * 0.12f, size * 0.2f}, Color::hex(0x8b5a2b)),
              Shape::roundedBox(size * 0.04f));
}

void UiIcons::cannon(WidgetKit& kit, GameObject* parent, Vec2 at, float size) {
    GameObject* g = kit.group(parent, "cannonIcon", {}, at);
    Image* barrel = kit.image(
        g, "barrel",
        WidgetKit::at({}, {size * 0.1f, size * 0.12f}, {size * 0.72f, size * 0.24f}, Color::hex(0x495057)),
        Shape::roundedBox(size * 0.06f));
    // Only the barrel is tilted, not the group, so the offsets of the wheel and hub stay level.
    barrel->gameObject().transform().setLocalRotation(25);
    barrel->outlineWidth = 4;
    barrel->outlineColor = iconInk.withAlpha(0.7f);
    Image* wheel = kit.image(
        g, "wheel",
        WidgetKit::at({}, {-size * 0.1f, -size * 0.16f}, {size * 0.46f, size * 0.46f}, Color::hex(0xa0522d)),
        Shape::circle());
    wheel->outlineWidth = 4;
    wheel->outlineColor = iconInk.withAlpha(0.7f);
    // The hub repeats the wheel's centre; move both together.
    kit.image(
        g, "hub",
        WidgetKit::at({}, {-size * 0.1f, -size * 0.16f}, {size * 0.14f, size * 0.14f}, Color::hex(0xffd43b)),
        Shape::circle());
}

// A rocket climbing to the upper right: nose cone, porthole, fins and a flame, so it reads at a glance.
void UiIcons::rocket(WidgetKit& kit, GameObject* parent, Vec2 at, float size) {
    GameObject* g = kit.group(parent, "rocketIcon", {}, at);
    // Nose up along the y axis before the turn: every offset below is given for an upright rocket.
    g->transform().setLocalRotation(-45);
    const Color red = Color::hex(0xfa5252), white = Color::hex(0xf8f9fa);
    kit.image(g, "flame",
              WidgetKit::at({}, {0, -size * 0.42f}, {size * 0.26f, size * 0.3f}, Color::hex(0xff922b)),
              Shape::polygon(3, 180));
    kit.image(g, "flameCore",
              WidgetKit::at({}, {0, -size * 0.38f}, {size * 0.14f, size * 0.18f}, Color::hex(0xffe066)),
              Shape::polygon(3, 180));
    // The side factor mirrors both the offset and the outline of the fin, so its upright edge
    // faces the body on either side. With size 100 a fin spans 5 to 23 from the middle and the
    // body reaches 14, so the body, made later, covers the fin's inner part.
    for (float side : {-1.0f, 1.0f}) {
        Image* fin = kit.image(
            g, "fin",
            WidgetKit::at({}, {side * size * 0.14f, -size * 0.2f}, {size * 0.18f, size * 0.26f}, red),
            Shape::convex({{-0.5f * side, -0.5f}, {0.5f * side, -0.5f}, {-0.5f * side, 0.5f}}));
        fin->outlineWidth = 3;
        fin->outlineColor = iconInk.withAlpha(0.6f);
    }
    Image* body = kit.image(g, "body", WidgetKit::at({}, {0, 0}, {size * 0.28f, size * 0.62f}, white),
                            Shape::capsule());
    body->outlineWidth = 4;
    body->outlineColor = iconInk.withAlpha(0.6f);
    // Rotation 0 points the triangle up, where the flames use 180 to point down. With size 100 the
    // nose starts at 20 and the body ends at 31, so the nose overlaps the rounded top.
    Image* nose = kit.image(g, "nose", WidgetKit::at({}, {0, size * 0.3f}, {size * 0.28f, size * 0.2f}, red),
                            Shape::polygon(3, 0));
    nose->outlineWidth = 3;
    nose->outlineColor = iconInk.withAlpha(0.6f);
    kit.image(g, "rocketBand", WidgetKit::at({}, {0, -size * 0.14f}, {size * 0.28f, size * 0.06f}, red),
              Shape::box());
    Image* window = kit.image(
        g, "window", WidgetKit::at({}, {0, size * 0.07f}, {size * 0.14f, size * 0.14f}, Color::hex(0x74c0fc)),
        Shape::circle());
    window->outlineWidth = 3;
    window->outlineColor = iconInk.withAlpha(0.6f);
}

void UiIcons::play(WidgetKit& kit, GameObject* parent, Vec2 at, float size) {
    Image* plate = kit.image(parent, "adIcon", WidgetKit::at({}, at, {size * 1.3f, size}, Color::white()),
                             Shape::roundedBox(size * 0.2f));
    (void)plate;
    // The triangle points right and sits slightly right of the plate's centre, by 2 units at size
    // 40, because a triangle centred by its bounds looks shifted to the left.
    kit.image(
        parent, "play",
        WidgetKit::at({}, {at.x + size * 0.05f, at.y}, {size * 0.5f, size * 0.5f}, Color::hex(0x7048e8)),
        Shape::polygon(3, -90));
}
