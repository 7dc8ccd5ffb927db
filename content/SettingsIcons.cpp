/*
 * Builds each settings icon from a few flat images, with positions and sizes given as fractions of
 * the requested size, so one drawing serves at any scale. Every icon but the slash first makes a
 * group at the given point and places its parts around that group's origin. The helpers above the
 * icons divide the work: part makes one image, inked adds a dark edge, and onCircle and arc handle
 * round layouts. No state is kept between calls.
 */
#include "content/SettingsIcons.h"

#include <cmath>
#include <numbers>

#include "content/WidgetKit.h"
#include "platform/engine/Scene.h"
#include "platform/widgets/Image.h"

namespace {
const Color settingsInk = Color::hex(0x1d2433, 0.65f);
const Color paper = Color::white();

// Centres one shape at a point relative to the parent. Positive degrees turn it counter-clockwise,
// and zero leaves the rotation as the kit made it.
Image* part(WidgetKit& kit, GameObject* parent, const char* name, Vec2 at, Vec2 size, Color color,
            Shape shape, float degrees = 0) {
    Image* img = kit.image(parent, name, WidgetKit::at({}, at, size, color), std::move(shape));
    if (degrees != 0) img->gameObject().transform().setLocalRotation(degrees);
    return img;
}

// Returns the same image, so it can wrap a part call. The width is a fixed number and does not
// grow with the icon's size.
Image* inked(Image* img, float width) {
    img->outlineWidth = width;
    img->outlineColor = settingsInk;
    return img;
}

// Angles start at the right and run counter-clockwise, so 0 gives the rightmost point and 90 the
// top.
Vec2 onCircle(Vec2 centre, float radius, float degrees) {
    float a = degrees * std::numbers::pi_v<float> / 180.0f;
    return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
}

// An arc of a circle from one angle to another (degrees, counter-clockwise from the right), laid from short
// capsules that overlap at their round ends.
void arc(WidgetKit& kit, GameObject* parent, Vec2 centre, float radius, float fromDegrees, float toDegrees,
         float thickness) {
    // Capsule centres sit half a step inside the start, so the first one begins at fromDegrees:
    // -40 to 40 gives centres at -30, -10, 10 and 30.
    const float step = 20;
    // The straight distance spanned by one step, about 0.35 of the radius. Adding the thickness to
    // the capsule's length puts the centres of its round ends one chord apart, which closes the
    // joints.
    const float chord = 2 * radius * std::sin(step / 2 * std::numbers::pi_v<float> / 180.0f);
    for (float a = fromDegrees + step / 2; a < toDegrees; a += step)
        // A capsule stands upright; turned by a it lies along the circle's tangent at a.
        part(kit, parent, "arc", onCircle(centre, radius, a), {thickness, chord + thickness}, paper,
             Shape::capsule(), a);
}
}  // namespace

void SettingsIcons::gear(WidgetKit& kit, GameObject* parent, Vec2 at, float size) {
    GameObject* g = kit.group(parent, "gearIcon", {}, at);
    for (int k = 0; k < 8; ++k) {
        float degrees = 45.0f * static_cast<float>(k);
        // The tooth turned by 0 stands upright, so it belongs at the top; hence the extra 90 on
        // its position but not on its rotation. For k = 2 it sits at 180, on the left, and lies on
        // its side. Its outer end reaches 0.36 + 0.13 = 0.49 of size from the centre.
        part(kit, g, "tooth", onCircle({}, size * 0.36f, degrees + 90), {size * 0.2f, size * 0.26f}, paper,
             Shape::roundedBox(size * 0.04f), degrees);
    }
    // The wheel's radius of 0.38 size passes the inner ends of the teeth at 0.23, so they join
    // without a gap.
    part(kit, g, "wheel", {}, {size * 0.76f, size * 0.76f}, paper, Shape::ring(0.52f));
}

void SettingsIcons::speaker(WidgetKit& kit, GameObject* parent, Vec2 at, float size) {
    GameObject* g = kit.group(parent, "speakerIcon", {}, at);
    inked(part(kit, g, "box", {-size * 0.3f, 0}, {size * 0.2f, size * 0.32f}, paper,
               Shape::roundedBox(size * 0.04f)),
          4);
    // The corners are fractions of the part's own box. The narrow left side is 0.44 * 0.7 = 0.31
    // of size high, close to the box's 0.32, and overlaps the box by 0.06 of size.
    inked(part(kit, g, "cone", {-size * 0.12f, 0}, {size * 0.28f, size * 0.7f}, paper,
               Shape::convex({{-0.5f, -0.22f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.22f}})),
          4);
    // Both waves share a centre inside the cone, so they stay concentric; only the radius differs.
    arc(kit, g, {-size * 0.04f, 0}, size * 0.26f, -40, 40, size * 0.075f);
    arc(kit, g, {-size * 0.04f, 0}, size * 0.44f, -45, 45, size * 0.075f);
}

void SettingsIcons::vibratingPhone(WidgetKit& kit, GameObject* parent, Vec2 at, float size) {
    GameObject* g = kit.group(parent, "phoneIcon", {}, at);
    inked(part(kit, g, "phone", {}, {size * 0.4f, size * 0.68f}, paper, Shape::roundedBox(size * 0.08f)), 4);
    part(kit, g, "screen", {0, size * 0.04f}, {size * 0.3f, size * 0.46f}, Color::hex(0x74c0fc),
         Shape::roundedBox(size * 0.03f));
    part(kit, g, "button", {0, -size * 0.26f}, {size * 0.07f, size * 0.07f}, Color::hex(0xadb5bd),
         Shape::circle());
    // Mirrors two bars to each side of the phone. The outer bar is shorter, so the shaking seems
    // to fade with distance.
    for (float side : {-1.0f, 1.0f}) {
        part(kit, g, "buzz", {side * size * 0.31f, 0}, {size * 0.07f, size * 0.34f}, paper, Shape::capsule());
        part(kit, g, "buzz", {side * size * 0.43f, 0}, {size * 0.07f, size * 0.2f}, paper, Shape::capsule());
    }
}

void SettingsIcons::envelope(WidgetKit& kit, GameObject* parent, Vec2 at, float size) {
    GameObject* g = kit.group(parent, "mailIcon", {}, at);
    inked(part(kit, g, "letter", {}, {size * 0.84f, size * 0.58f}, paper, Shape::roundedBox(size * 0.06f)),
          4);
    // A triangle with its point down. Its top edge, at 0.11 + 0.17 = 0.28 of size, stays just
    // below the letter's top at 0.29.
    inked(part(kit, g, "flap", {0, size * 0.11f}, {size * 0.8f, size * 0.34f}, Color::hex(0xe9ecef),
               Shape::convex({{-0.5f, 0.5f}, {0.5f, 0.5f}, {0, -0.5f}})),
          3);
}

void SettingsIcons::shield(WidgetKit& kit, GameObject* parent, Vec2 at, float size) {
    GameObject* g = kit.group(parent, "shieldIcon", {}, at);
    inked(
        part(kit, g, "shield", {}, {size * 0.7f, size * 0.84f}, paper,
             Shape::convex(
                 {{-0.5f, 0.42f}, {0, 0.5f}, {0.5f, 0.42f}, {0.44f, -0.08f}, {0, -0.5f}, {-0.44f, -0.08f}})),
        4);
    const Color tick = Color::hex(0x40c057);
    // The two strokes meet at their lower round ends, near (-0.04, -0.12) of size. Changing an
    // angle, length or position of one stroke means moving the other to keep the tick joined.
    part(kit, g, "tickShort", {-size * 0.1f, -size * 0.05f}, {size * 0.09f, size * 0.27f}, tick,
         Shape::capsule(), 45);
    part(kit, g, "tickLong", {size * 0.06f, size * 0.02f}, {size * 0.09f, size * 0.44f}, tick,
         Shape::capsule(), -38);
}

void SettingsIcons::restartArrow(WidgetKit& kit, GameObject* parent, Vec2 at, float size) {
    GameObject* g = kit.group(parent, "restartIcon", {}, at);
    const float radius = size * 0.3f;
    // Leaves the upper right open between 0 and 75 degrees. The last capsule is centred at 345,
    // and the head covers the end at the circle's rightmost point.
    arc(kit, g, {}, radius, 75, 360, size * 0.12f);
    // The head at the arc's end, pointing on round the circle.
    part(kit, g, "head", {radius, size * 0.06f}, {size * 0.32f, size * 0.26f}, paper, Shape::polygon(3, 0));
}

void SettingsIcons::cross(WidgetKit& kit, GameObject* parent, Vec2 at, float size) {
    GameObject* g = kit.group(parent, "crossIcon", {}, at);
    for (float degrees : {45.0f, -45.0f})
        part(kit, g, "bar", {}, {size * 0.18f, size * 0.9f}, paper, Shape::capsule(), degrees);
}

// Adds a single bar straight to the parent, without a group, so the point is relative to the
// parent. The white edge separates the bar from the icon it crosses.
void SettingsIcons::slash(WidgetKit& kit, GameObject* parent, Vec2 at, float size, Color color) {
    Image* bar = part(kit, parent, "slash", at, {size * 0.13f, size * 1.15f}, color, Shape::capsule(), 45);
    bar->outlineWidth = 6;
    bar->outlineColor = Color::white();
}
