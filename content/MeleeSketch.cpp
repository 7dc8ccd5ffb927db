/*
 * Draws a melee fighter seen from above, facing +x, as a list of coloured shapes chosen by the
 * level's gear names. of() fills one Sketch, passing it through the back, torso and head and then
 * the hands, and each helper appends its parts. Overlap is settled by the order number given to
 * each part, from -16 for the aura to 14 for the fist, so a new part needs a number that fits
 * between its neighbours. Body parts are placed from the fighter's centre, weapon parts from the
 * hand that holds them.
 */
#include "content/MeleeSketch.h"

#include <algorithm>

#include "content/ShapeKit.h"

namespace {

// These colours are the same for every level. What varies comes from level.body and level.trim,
// often lightened or darkened.
const Color ink = Color::hex(0x1d2433, 0.8f);
const Color steel = Color::hex(0xe9ecef);
const Color steelDark = Color::hex(0x9aa5b1);
const Color wood = Color::hex(0x8b5a2b);
const Color gold = Color::hex(0xffd43b);
const Color skin = Color::hex(0xf3c89b);
const Color ivory = Color::hex(0xfff4e0);
// The usual outline width. The torso and head use thicker ones, the halo and the shield's boss a
// thinner one.
constexpr float line = 0.03f;

// Names must match exactly. A misspelt one raises no error; its gear is simply not drawn.
bool has(const UnitLevel& level, const char* gear) {
    return std::find(level.gear.begin(), level.gear.end(), gear) != level.gear.end();
}

using G = SketchGroup;

}  // namespace

// The closing nullptr lets a reader walk the list without a count, so new names go before it. Each
// name here is tested by a has() call below.
const char* const MeleeSketch::gearNames[] = {
    "sword", "twinSwords", "axe",  "spear", "hammer", "shield", "helmet",    "plume", "horns",
    "crown", "halo",       "cape", "wings", "spikes", "aura",   "pauldrons", nullptr};

Sketch MeleeSketch::of(const UnitLevel& level) {
    Sketch s;
    // Where the hands are, mirrored across the facing axis. A fist drawn at the right group's
    // origin ends up at (0.16, -0.36) on the fighter.
    s.weaponR = {0.16f, -0.36f};
    s.weaponL = {0.16f, 0.36f};
    back(s, level);
    torso(s, level);
    head(s, level);

    std::string main = "sword";
    // The last match wins, so the list runs from lowest to highest priority: a level with both an
    // axe and a hammer holds the hammer. With none of the four the sword set above stays.
    for (const char* k : {"axe", "spear", "hammer", "sword"})
        if (has(level, k)) main = k;
    weapon(s, G::WeaponR, main, level);
    // Twin swords come before a shield, so a level with both shows no shield. Only the left hand
    // is decided here: twinSwords with an axe gives an axe on the right and a sword on the left.
    if (has(level, "twinSwords")) {
        s.twoHands = true;
        weapon(s, G::WeaponL, "sword", level);
    } else if (has(level, "shield")) {
        s.twoHands = true;
        shield(s, level);
    }
    return s;
}

// What shows behind the shoulders: the aura of the legends, wings, a cape.
void MeleeSketch::back(Sketch& s, const UnitLevel& level) {
    if (has(level, "aura")) {
        // Sixteen points are 22.5 degrees apart, so turning the second star by 11.25 sets its
        // points midway between those of the first.
        s.add(G::Body, Shape::star(16, 0.72f), {1.75f, 1.75f}, {}, gold.withAlpha(0.38f), -16);
        s.add(G::Body, Shape::star(16, 0.8f, 11.25f), {1.45f, 1.45f}, {}, Color::white().withAlpha(0.45f),
              -15);
    }
    if (has(level, "wings")) {
        // Feathered wings spread out past the shoulders: three feathers a side, longest at the front.
        Color feather = ShapeKit::lighter(level.body, 0.7f);
        Color edge = ShapeKit::darker(level.trim, 0.9f);
        for (float side : {-1.0f, 1.0f})
            for (int f = 0; f < 3; ++f) {
                // Going back from the front, the feathers shorten from 0.62 to 0.5 to 0.38 and
                // turn from 25 to 47 to 69 degrees. Their order rises with f, so each shorter
                // feather lies over the longer one before it. Multiplying by side mirrors both
                // offset and angle.
                float fi = static_cast<float>(f);
                auto& p = s.add(G::Body, Shape::capsule(), {0.62f - 0.12f * fi, 0.2f},
                                {-0.12f - 0.12f * fi, side * (0.5f + 0.06f * fi)}, feather, -9 + f,
                                side * (25 + 22 * fi));
                outlined(p, edge, line);
            }
    }
    if (has(level, "cape")) {
        // Corners lie in a unit square around the part's centre and are stretched by its size. The
        // cape runs from x -0.49 to 0.09 while the torso ends at -0.32, so about 0.17 shows behind
        // the back.
        std::vector<Vec2> cape{{0.5f, -0.42f}, {0.5f, 0.42f},  {-0.2f, 0.5f},
                               {-0.5f, 0.3f},  {-0.5f, -0.3f}, {-0.2f, -0.5f}};
        outlined(s.add(G::Body, Shape::convex(cape), {0.58f, 0.9f}, {-0.2f, 0}, level.trim, -6), ink, line);
        s.add(G::Body, Shape::roundedBox(0.02f), {0.04f, 0.6f}, {-0.3f, 0},
              ShapeKit::darker(level.trim, 0.8f), -5);
    }
}

// The shoulders in the body colour, with pauldrons and spikes on the higher tiers.
void MeleeSketch::torso(Sketch& s, const UnitLevel& level) {
    auto& body =
        outlined(s.add(G::Body, Shape::circle(), {0.6f, 0.9f}, {-0.02f, 0}, level.body, 0), ink, 0.065f);
    // The torso is the only part in this sketch that sets this flag.
    body.teamOutline = true;
    s.add(G::Body, Shape::circle(), {0.3f, 0.5f}, {0.04f, -0.12f}, Color::white().withAlpha(0.25f), 1);
    // Spikes bring the shoulder plates with them, even without pauldrons. The star is 0.42 across
    // and lies under a plate of about 0.33, so only its tips stick out.
    if (has(level, "pauldrons") || has(level, "spikes")) {
        Color plate =
            has(level, "spikes") ? ShapeKit::darker(level.trim, 0.9f) : ShapeKit::lighter(level.trim, 0.2f);
        for (float side : {-1.0f, 1.0f}) {
            if (has(level, "spikes"))
                outlined(s.add(G::Body, Shape::star(6, 0.55f, 30), {0.42f, 0.42f}, {-0.04f, side * 0.3f},
                               steelDark, 2),
                         ink, line);
            outlined(s.add(G::Body, Shape::circle(), {0.32f, 0.34f}, {-0.04f, side * 0.3f}, plate, 3), ink,
                     line);
            s.add(G::Body, Shape::circle(), {0.12f, 0.12f}, {0.0f, side * 0.26f},
                  Color::white().withAlpha(0.5f), 4);
        }
    }
}

// The head from above: bare, helmeted, horned, crowned or haloed; the eyes show the facing.
void MeleeSketch::head(Sketch& s, const UnitLevel& level) {
    // Horns count as a helmet, so a horned level never shows a bare head.
    bool helmet = has(level, "helmet") || has(level, "horns");
    // The plume does not depend on a helmet. Its order puts it under the head, which hides its
    // front end and leaves the rest trailing behind.
    if (has(level, "plume"))
        outlined(s.add(G::Body, Shape::circle(), {0.46f, 0.16f}, {-0.22f, 0},
                       ShapeKit::lighter(level.trim, 0.35f), 5),
                 ink, line);
    if (has(level, "horns")) {
        for (float side : {-1.0f, 1.0f}) {
            std::vector<Vec2> horn{{-0.5f, -0.5f * side}, {0.5f, 0.5f * side}, {-0.1f, -0.1f * side}};
            outlined(s.add(G::Body, Shape::convex(horn), {0.32f, 0.3f}, {0.1f, side * 0.26f}, ivory, 5), ink,
                     line);
        }
    }
    // The helmet replaces skin, hair and eyes entirely. Its dark face opening at x 0.24 then shows
    // the facing, as the eyes at x 0.2 do on a bare head.
    if (helmet) {
        Color metal = ShapeKit::lighter(level.body, 0.25f);
        outlined(s.add(G::Body, Shape::circle(), {0.48f, 0.48f}, {0.04f, 0}, metal, 6), ink, 0.035f);
        // The ridge front to back and the face opening at the front.
        s.add(G::Body, Shape::roundedBox(0.03f), {0.42f, 0.08f}, {0.0f, 0}, ShapeKit::darker(metal, 0.7f), 7);
        s.add(G::Body, Shape::roundedBox(0.04f), {0.09f, 0.3f}, {0.24f, 0}, Color::hex(0x343a40), 7);
    } else {
        outlined(s.add(G::Body, Shape::circle(), {0.44f, 0.44f}, {0.04f, 0}, skin, 6), ink, 0.035f);
        s.add(G::Body, Shape::circle(), {0.3f, 0.36f}, {-0.05f, 0}, Color::hex(0x7a4a1f), 7);  // hair
        s.add(G::Body, Shape::circle(), {0.06f, 0.06f}, {0.2f, 0.08f}, ink, 8);
        s.add(G::Body, Shape::circle(), {0.06f, 0.06f}, {0.2f, -0.08f}, ink, 8);
    }
    // The crown and the halo have orders above both kinds of head, so they go with either and can
    // be worn together.
    if (has(level, "crown")) {
        outlined(s.add(G::Body, Shape::star(5, 0.55f, 90), {0.38f, 0.38f}, {0.02f, 0}, gold, 9), ink, line);
        s.add(G::Body, Shape::circle(), {0.1f, 0.1f}, {0.02f, 0}, Color::hex(0xe64980), 10);
    }
    if (has(level, "halo"))
        outlined(s.add(G::Body, Shape::ring(0.22f), {0.62f, 0.62f}, {0.04f, 0}, gold, 11), Color::white(),
                 0.02f);
}

// A hand weapon, pointing forward from its hand.
void MeleeSketch::weapon(Sketch& s, SketchGroup hand, const std::string& kind, const UnitLevel& level) {
    // An unknown kind matches no branch and leaves just the fist.
    Color accent = level.trim;
    if (kind == "sword") {
        // The blade is 0.64 long and centred at 0.36, so it runs from 0.04, where the guard sits,
        // to 0.68. The pommel lies behind the hand at -0.08.
        outlined(
            s.add(hand,
                  Shape::convex({{-0.5f, -0.5f}, {0.35f, -0.5f}, {0.5f, 0}, {0.35f, 0.5f}, {-0.5f, 0.5f}}),
                  {0.64f, 0.12f}, {0.36f, 0}, steel, 12),
            ink, line);
        s.add(hand, Shape::roundedBox(0.01f), {0.48f, 0.03f}, {0.34f, 0.015f}, Color::white(), 13);
        outlined(s.add(hand, Shape::roundedBox(0.03f), {0.07f, 0.3f}, {0.04f, 0}, gold, 13), ink, line);
        s.add(hand, Shape::circle(), {0.1f, 0.1f}, {-0.08f, 0}, accent, 13);
    } else if (kind == "axe") {
        s.add(hand, Shape::roundedBox(0.03f), {0.74f, 0.08f}, {0.26f, 0}, wood, 11);
        outlined(s.add(hand,
                       Shape::convex({{-0.5f, -0.15f},
                                      {0.1f, -0.5f},
                                      {0.5f, -0.35f},
                                      {0.5f, 0.35f},
                                      {0.1f, 0.5f},
                                      {-0.5f, 0.15f}}),
                       {0.3f, 0.5f}, {0.56f, 0}, steel, 12),
                 ink, line);
        s.add(hand, Shape::roundedBox(0.01f), {0.04f, 0.38f}, {0.69f, 0}, Color::white(), 13);
    } else if (kind == "spear") {
        // The longest reach of the four: the tip ends at 1.07, against 0.71 for the axe and the
        // hammer and 0.68 for the sword. The tip begins at 0.77, before the shaft ends at 0.86, so
        // no gap shows.
        s.add(hand, Shape::roundedBox(0.03f), {1.0f, 0.065f}, {0.36f, 0}, wood, 11);
        outlined(s.add(hand, Shape::polygon(4, 0), {0.3f, 0.18f}, {0.92f, 0}, steel, 12), ink, line);
        s.add(hand, Shape::circle(), {0.12f, 0.16f}, {0.74f, 0}, accent, 12);
    } else if (kind == "hammer") {
        s.add(hand, Shape::roundedBox(0.03f), {0.66f, 0.08f}, {0.24f, 0}, wood, 11);
        outlined(s.add(hand, Shape::roundedBox(0.05f), {0.26f, 0.46f}, {0.58f, 0}, steelDark, 12), ink, line);
        s.add(hand, Shape::roundedBox(0.02f), {0.07f, 0.46f}, {0.58f, 0}, accent, 13);
        s.add(hand, Shape::roundedBox(0.02f), {0.18f, 0.06f}, {0.58f, 0.14f}, Color::white().withAlpha(0.6f),
              13);
    }
    // Drawn at the hand's origin with the highest order, so the fist closes over the grip of any
    // weapon. shield() adds no fist.
    outlined(s.add(hand, Shape::circle(), {0.15f, 0.15f}, {0.0f, 0}, skin, 14), ink, line);  // the fist
}

// A round shield held before the left shoulder: wood and iron for the first tiers, a gilded rim and a star
// for the higher ones.
void MeleeSketch::shield(Sketch& s, const UnitLevel& level) {
    // Other high-tier gear decides the gilding, not the shield's own name.
    bool gilded = has(level, "wings") || has(level, "aura") || has(level, "spikes");
    Color face = level.trim;
    Color rim = gilded ? gold : steelDark;
    float d = gilded ? 0.56f : 0.5f;
    outlined(s.add(G::WeaponL, Shape::circle(), {d, d}, {0.12f, 0.04f}, rim, 10), ink, line);
    // The face takes 0.8 of the diameter, so a plain shield of 0.5 has a face of 0.4 and a rim
    // 0.05 wide.
    s.add(G::WeaponL, Shape::circle(), {d * 0.8f, d * 0.8f}, {0.12f, 0.04f}, face, 11);
    if (gilded) {
        s.add(G::WeaponL, Shape::star(5, 0.45f), {d * 0.55f, d * 0.55f}, {0.12f, 0.04f}, gold, 12);
        // A gilded shield is finished with its star; the crossed bands and the boss below are for
        // the plain one.
        return;
    }
    Color band = ShapeKit::lighter(face, 0.3f);
    // The bands are as long as the face is wide, so their ends stop at the rim.
    s.add(G::WeaponL, Shape::roundedBox(0.01f), {0.06f, d * 0.8f}, {0.12f, 0.04f}, band, 12);
    s.add(G::WeaponL, Shape::roundedBox(0.01f), {d * 0.8f, 0.06f}, {0.12f, 0.04f}, band, 12);
    outlined(s.add(G::WeaponL, Shape::circle(), {0.13f, 0.13f}, {0.12f, 0.04f}, gold, 13), ink, 0.02f);
}
