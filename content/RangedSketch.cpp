/*
 * Turns a ranged level's data into a layered Sketch. of() stacks optional gear around a hull, and
 * barrels() adds guns to a sketch through barrel(), which draws a single one. The last number
 * given to most parts is their layer, and it matters more than the order of the calls: aura at
 * -16, hull at 0, barrels at 10 to 12, turret ring at 20, crown at 23. Barrels added after of()
 * thus still end up beneath the ring.
 */
#include "content/RangedSketch.h"

#include <algorithm>

#include "content/ShapeKit.h"

namespace {

const Color ink = Color::hex(0x1d2433, 0.8f);
const Color gold = Color::hex(0xffd43b);
const Color gunmetal = Color::hex(0x495057);
const Color tread = Color::hex(0x343a40);
constexpr float line = 0.03f;

// Gear is matched by exact name; a listed name that of() never asks for simply draws nothing.
bool has(const UnitLevel& level, const char* gear) {
    return std::find(level.gear.begin(), level.gear.end(), gear) != level.gear.end();
}

using G = SketchGroup;

}  // namespace

// Each name here has its own branch in of(), so a new piece of gear needs both. Loops over the
// array stop at the nullptr.
const char* const RangedSketch::gearNames[] = {"tracks", "dome",   "fins",   "antenna", "crown", "spikes",
                                               "aura",   "stripe", "plates", "core",    nullptr};

// Any name not matched, "round" included, falls through to the circle.
Shape RangedSketch::hullShape(const std::string& hull) {
    if (hull == "square") return Shape::roundedBox(0.12f);
    if (hull == "hex") return Shape::polygon(6, 30);
    if (hull == "oct") return Shape::polygon(8, 22.5f);
    if (hull == "diamond") return Shape::polygon(4, 0);
    if (hull == "star") return Shape::star(6, 0.78f, 30);
    return Shape::circle();
}

// Counts outside 1 to 4 are clamped, so 0 gives the single centred barrel and 7 gives four. The
// layouts are static, which keeps the returned reference valid.
const std::vector<float>& RangedSketch::across(int n) {
    static const std::vector<std::vector<float>> layouts{
        {0}, {-0.13f, 0.13f}, {-0.2f, 0, 0.2f}, {-0.27f, -0.09f, 0.09f, 0.27f}};
    return layouts[static_cast<size_t>(std::clamp(n, 1, 4) - 1)];
}

Sketch RangedSketch::of(const UnitLevel& level) {
    Sketch s;
    s.weaponR = s.weaponL = {};  // the gun groups turn about the centre
    Color trim = level.trim;
    float d = Sketch::bodyRadius * 2;
    if (has(level, "aura")) {
        // Two sixteen-pointed stars make the glow. The points are 22.5 degrees apart, and the
        // smaller star is turned by half of that, 11.25, to fill the gaps of the larger.
        s.add(G::Body, Shape::star(16, 0.72f), {1.75f, 1.75f}, {}, gold.withAlpha(0.38f), -16);
        s.add(G::Body, Shape::star(16, 0.8f, 11.25f), {1.45f, 1.45f}, {}, Color::white().withAlpha(0.45f),
              -15);
    }
    if (has(level, "tracks"))
        for (float side : {-1.0f, 1.0f}) {
            outlined(s.add(G::Body, Shape::roundedBox(0.07f), {0.86f, 0.22f}, {0, side * 0.36f}, tread, -4),
                     ink, line);
            s.add(G::Body, Shape::roundedBox(0.02f), {0.7f, 0.07f}, {0, side * 0.36f}, gunmetal, -3);
        }
    if (has(level, "fins"))
        for (float side : {-1.0f, 1.0f})
            outlined(s.add(G::Body, Shape::polygon(3, 90), {0.34f, 0.3f}, {-0.36f, side * 0.24f}, trim, -2),
                     ink, line);
    if (has(level, "spikes"))
        outlined(s.add(G::Body, Shape::star(10, 0.72f), {1.0f, 1.0f}, {}, Color::hex(0xadb5bd), -1), ink,
                 line);

    auto& hull = outlined(s.add(G::Body, hullShape(level.hull), {d, d}, {}, level.body, 0), ink, 0.065f);
    // The hull is the one part of this drawing that carries the team outline.
    hull.teamOutline = true;
    // The same outline at 72 percent and a lighter shade gives the hull a raised top.
    s.add(G::Body, hullShape(level.hull), {d * 0.72f, d * 0.72f}, {}, ShapeKit::lighter(level.body, 0.18f),
          1);
    s.add(G::Body, Shape::circle(), {0.24f, 0.16f}, {0.06f, 0.13f}, Color::white().withAlpha(0.35f), 2);
    if (has(level, "plates"))
        for (float side : {-1.0f, 1.0f})
            outlined(
                s.add(G::Body, Shape::roundedBox(0.04f), {0.42f, 0.12f}, {-0.04f, side * 0.25f}, trim, 3),
                ink, line);
    if (has(level, "stripe")) s.add(G::Body, Shape::roundedBox(0.02f), {0.1f, 0.52f}, {-0.16f, 0}, trim, 3);
    if (has(level, "antenna")) {
        s.add(G::Body, Shape::roundedBox(0.01f), {0.36f, 0.04f}, {-0.3f, 0.2f}, ink, 4, 20);
        s.add(G::Body, Shape::circle(), {0.1f, 0.1f}, {-0.46f, 0.26f}, Color::hex(0xffe066), 5);
    }
    // The turret ring over the barrels' roots, and what sits on it.
    outlined(
        s.add(G::Body, Shape::circle(), {0.34f, 0.34f}, {0.02f, 0}, ShapeKit::darker(level.body, 0.75f), 20),
        ink, line);
    if (has(level, "dome"))
        outlined(
            s.add(G::Body, Shape::circle(), {0.26f, 0.26f}, {0.0f, 0}, ShapeKit::lighter(trim, 0.25f), 21),
            ink, line);
    if (has(level, "core")) {
        s.add(G::Body, Shape::circle(), {0.24f, 0.24f}, {0.0f, 0}, Color::hex(0xe599f7), 21);
        s.add(G::Body, Shape::circle(), {0.12f, 0.12f}, {0.0f, 0}, Color::white(), 22);
    }
    if (has(level, "crown"))
        outlined(s.add(G::Body, Shape::star(5, 0.55f, 90), {0.3f, 0.3f}, {-0.02f, 0}, gold, 23), ink, line);
    return s;
}

// The dark muzzle band is centred 0.04 before the barrel's end and is 0.09 long, so it overhangs
// by 0.005. A barrel centred at 0.3 with length 0.6 ends at 0.6, and its band runs from 0.515 to
// 0.605.
void RangedSketch::barrel(Sketch& s, SketchGroup group, Vec2 centre, float length, float width) {
    float end = centre.x + length / 2;
    outlined(s.add(group, Shape::roundedBox(0.03f), {length, width}, centre, gunmetal, 10), ink, line);
    outlined(
        s.add(group, Shape::roundedBox(0.02f), {0.09f, width + 0.05f}, {end - 0.04f, centre.y}, tread, 12),
        ink, 0.02f);
}

void RangedSketch::barrels(Sketch& s, const UnitLevel& level, float scale, float reach) {
    int n = std::clamp(level.record.barrelCount, 1, 4);
    // With barrelLength 0.5, scale 0.8 and reach 0.6, the length would be 0.64 and is cut to 0.6.
    float drawn = std::min((level.barrelLength + 0.3f) * scale, reach);
    for (float y : across(n))
        barrel(s, y <= 0 ? G::WeaponR : G::WeaponL, {drawn / 2, y * scale}, drawn, barrelWidth(n));
}
