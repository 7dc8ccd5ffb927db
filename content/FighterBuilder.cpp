/*
 * Assembles a fighter's object tree: a root with physics, brain and paint, a base on the ground, a
 * rig holding the drawn body and weapons, and a hud. `fighter` and `sketchOf` go through
 * FamilyArt, which calls back into `melee`, `ranged` or `rangedSketch`; `rocket` is built
 * directly. `root` must come first, since `base` and `hud` fetch the components it adds. The root
 * carries the level's scale, base and hud carry its inverse to keep a fixed world size, and the
 * body of a family's fighter gets a factor that turns sketch units into its drawn radius.
 */
#include "content/FighterBuilder.h"

#include <algorithm>

#include "battle/FighterAnimation.h"
#include "battle/FighterBrain.h"
#include "content/FamilyArt.h"
#include "content/MeleeSketch.h"
#include "content/RangedSketch.h"
#include "content/ShapeKit.h"
#include "content/TeamPaint.h"
#include "game/SceneTag.h"
#include "platform/engine/Scene.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "presentation/FighterLook.h"
#include "presentation/HitReaction.h"
#include "presentation/LifeBar.h"
#include "presentation/SmokeTrail.h"

namespace {

const Color ink = Color::hex(0x1d2433, 0.8f);
constexpr float smallest = 0.27f, largest = 0.4f;  // drawn body radius, world units

// How far from a gun's centre its drawn muzzles reach, world units.
float muzzleReach(float drawnRadius) {
    // Grows with the body: 0.513 for the smallest, 0.76 for the largest. Arena and card both take
    // it from here, so a gun's reach is limited alike in both.
    return drawnRadius * 1.9f;
}

SpriteRenderer* spriteOf(GameObject* obj) {
    return obj->getComponent<SpriteRenderer>();
}

// A sprite in world units under an object that cancels the fighter's scale: level and offset fixed on screen.
SpriteRenderer* upright(Scene& scene, GameObject* parent, const std::string& name, Shape shape, Vec2 size,
                        Vec2 offset, Color color, const char* layer, int order) {
    GameObject* obj = ShapeKit::sprite(scene, parent, name,
                                       ShapeKit::part(std::move(shape), size, {}, color, order), layer);
    SpriteRenderer* s = spriteOf(obj);
    s->upright = true;
    s->offset = offset;
    return s;
}

}  // namespace

float FighterBuilder::drawnRadius(int position, int count) {
    // Even steps from smallest to largest: position 2 of 5, counted from 0, gives t = 0.5 and
    // radius 0.335. A family of one gets the smallest, which also avoids dividing by zero.
    float t =
        count > 1 ? std::clamp(static_cast<float>(position) / static_cast<float>(count - 1), 0.0f, 1.0f) : 0;
    return smallest + (largest - smallest) * t;
}

int FighterBuilder::positionOf(const UnitLevel& level) const {
    // The leading :: is needed: the method hides the free function of the same name. The result
    // counts from 0.
    return ::positionOf(level.record.id, familyOf(level.record.family));
}

GameObject* FighterBuilder::fighter(Scene& scene, const UnitLevel& level) const {
    return FamilyArt::build(*this, scene, level);
}

GameObject* FighterBuilder::root(Scene& scene, const UnitLevel& level, const std::string& name,
                                 float collider) const {
    GameObject* f = scene.createObject(name);
    setTag(*f, SceneTag::character);
    // Everything below inherits this scale, and callers divide by it to undo it, so it must not be
    // 0.
    f->transform().setLocalScale({level.scale, level.scale, 1});
    f->addComponent<Rigidbody2D>();
    f->addComponent<CircleCollider2D>()->radius = collider;
    f->addComponent<FighterBrain>();
    f->addComponent<FighterAnimation>();
    TeamPaint* paint = f->addComponent<TeamPaint>();
    paint->ally = units_.allyTeam;
    paint->enemy = units_.enemyTeam;
    f->addComponent<FighterLook>();
    f->addComponent<HitReaction>();
    return f;
}

// The side's disc on the ground, the ground shadow, and the bigger shadow of a fighter held up.
void FighterBuilder::base(Scene& scene, GameObject* f, float radius, float unscale) const {
    auto* paint = f->getComponent<TeamPaint>();
    auto* look = f->getComponent<FighterLook>();
    GameObject* b = scene.createObject("base", f);
    // `unscale` is 1 / level.scale: a fighter at 0.5 gets a base at 2, so the sizes below are
    // plain world units.
    b->transform().setLocalScale({unscale, unscale, 1});
    float d = radius * 2;
    // Wider, darker and further off than the ground shadow, and lowest in drawing order.
    // FighterLook gets it together with the base.
    GameObject* held = &upright(scene, b, "heldShadow", Shape::circle(), {d + 0.5f, d + 0.42f},
                                {0.16f, -0.24f}, Color::hex(0x000000, 0.22f), layer, -30)
                            ->gameObject();
    look->standOn(b, held);
    upright(scene, b, "shadow", Shape::circle(), {d + 0.42f, d + 0.34f}, {0.05f, -0.08f},
            Color::hex(0x000000, 0.18f), layer, -25);
    // Disc and ring are white because their colour comes from TeamPaint, which keeps the sprites
    // listed here.
    paint->sprites.push_back(upright(scene, b, "teamDisc", Shape::circle(), {d + 0.3f, d + 0.3f}, {},
                                     Color::white().withAlpha(0.45f), layer, -22));
    paint->sprites.push_back(upright(scene, b, "teamRing", Shape::ring(0.2f), {d + 0.38f, d + 0.38f}, {},
                                     Color::white(), layer, -21));
}

void FighterBuilder::hud(Scene& scene, GameObject* f, int levelNumber, float unscale) const {
    auto* paint = f->getComponent<TeamPaint>();
    GameObject* h = scene.createObject("hud", f);
    h->transform().setLocalScale({unscale, unscale, 1});
    f->getComponent<FighterLook>()->showHud(h);
    const char* top = FighterLook::hudLayer;

    GameObject* bar = scene.createObject("lifeBar", h);
    auto* life = f->addComponent<LifeBar>();
    // Larger than the fill by 0.08 across and 0.07 up, which leaves a rim of about 0.04 all round.
    SpriteRenderer* back = upright(scene, bar, "back", Shape::capsule(), {0.86f, 0.15f}, barAt,
                                   Color::hex(0x1d2433, 0.85f), top, 0);
    (void)back;
    // Same size and place as the fill but one step beneath, so it shows only where the fill is
    // shorter.
    SpriteRenderer* chip =
        upright(scene, bar, "chip", Shape::capsule(), {0.78f, 0.08f}, barAt, Color::hex(0xfff3bf), top, 1);
    SpriteRenderer* fill =
        upright(scene, bar, "fill", Shape::capsule(), {0.78f, 0.08f}, barAt, Color::white(), top, 2);
    life->drawWith({.bar = bar, .fill = fill, .chip = chip, .width = 0.78f});
    paint->sprites.push_back(fill);

    // A number of 0 or less, as the rocket passes, means a life bar and no badge.
    if (levelNumber <= 0) return;
    SpriteRenderer* plate =
        upright(scene, h, "badge", Shape::circle(), {0.34f, 0.34f}, badgeAt, Color::white(), top, 3);
    plate->outlineColor = Color::white();
    plate->outlineWidth = 0.035f;
    paint->sprites.push_back(plate);
    GameObject* label = scene.createObject("level", h);
    auto* text = label->addComponent<TextMesh>();
    text->text = std::to_string(levelNumber);
    text->height = levelNumber >= 10 ? 0.19f : 0.23f;
    text->upright = true;
    text->offset = badgeAt;
    text->outlineWidth = 0.025f;
    text->sortingLayer = top;
    text->sortingOrder = 4;
}

void FighterBuilder::draw(Scene& scene, const Sketch& sketch, GameObject* body, GameObject* weaponR,
                          GameObject* weaponL, TeamPaint& paint) const {
    int i = 0;
    for (const SketchPart& p : sketch.parts) {
        GameObject* parent = p.group == SketchGroup::WeaponR   ? weaponR
                             : p.group == SketchGroup::WeaponL ? weaponL
                                                               : body;
        // A group without an object is left out, not drawn on the body; `i` moves on only for
        // drawn parts, so names run p0, p1, p2 without gaps.
        if (!parent) continue;
        GameObject* obj = ShapeKit::sprite(scene, parent, "p" + std::to_string(i++), p.look, layer);
        if (p.outlineWidth > 0) ShapeKit::outline(obj, p.outline, p.outlineWidth);
        if (p.teamOutline) paint.outlines.push_back(spriteOf(obj));
    }
}

Sketch FighterBuilder::sketchOf(const UnitLevel& level) const {
    return FamilyArt::sketch(*this, level);
}

Sketch FighterBuilder::rangedSketch(const UnitLevel& level) const {
    Sketch s = RangedSketch::of(level);
    float r = drawnRadius(positionOf(level), static_cast<int>(units_.levels(FamilyId::ranged).size()));
    float toSketch = Sketch::bodyRadius / r;  // world units to sketch units
    // The reach comes out as 1.9 body radii for every level, since the drawn radius cancels; the
    // factor before it takes the level's own units to sketch units.
    RangedSketch::barrels(s, level, level.scale * toSketch, muzzleReach(r) * toSketch);
    return s;
}

GameObject* FighterBuilder::melee(Scene& scene, const UnitLevel& level) const {
    GameObject* f = root(scene, level, "melee" + std::to_string(positionOf(level) + 1), colliderRadius);
    float r = drawnRadius(positionOf(level), static_cast<int>(units_.levels(FamilyId::melee).size()));
    base(scene, f, r, 1 / level.scale);
    GameObject* rig = scene.createObject("rig", f);
    GameObject* body = scene.createObject("look", rig);
    // Divided by level.scale because the root applies it again: the product is r / bodyRadius, so
    // the sketch's body comes out at radius r whatever the scale.
    float k = r / Sketch::bodyRadius / level.scale;
    body->transform().setLocalScale({k, k, 1});

    Sketch sketch = MeleeSketch::of(level);
    GameObject* right = scene.createObject("weaponR", body);
    right->transform().setLocalPosition({sketch.weaponR.x, sketch.weaponR.y, 0});
    // With one hand both names mean the same object, so the animation still gets three parts;
    // `draw` gets null for the left instead, which drops left-hand parts.
    GameObject* left = right;
    if (sketch.twoHands) {
        left = scene.createObject("weaponL", body);
        left->transform().setLocalPosition({sketch.weaponL.x, sketch.weaponL.y, 0});
    }
    draw(scene, sketch, body, right, sketch.twoHands ? left : nullptr, *f->getComponent<TeamPaint>());
    hud(scene, f, positionOf(level) + 1, 1 / level.scale);

    auto* look = f->getComponent<FighterLook>();
    look->drawWith(rig, body);
    auto* anim = f->getComponent<FighterAnimation>();
    FighterAnimation::Moves moves{.parts = {rig, right, left},
                                  .cycleSeconds = units_.families[indexOf(FamilyId::melee)].triggFreq};
    moves.idle = 4;
    moves.run = 3;
    moves.attack = 5;  // the lunge: the only kind that strikes
    moves.victory = 2;
    anim->setMoves(std::move(moves));
    return f;
}

GameObject* FighterBuilder::ranged(Scene& scene, const UnitLevel& level) const {
    GameObject* f = root(scene, level, "ranged" + std::to_string(positionOf(level) + 1), colliderRadius);
    float r = drawnRadius(positionOf(level), static_cast<int>(units_.levels(FamilyId::ranged).size()));
    base(scene, f, r, 1 / level.scale);
    GameObject* rig = scene.createObject("rig", f);
    GameObject* body = scene.createObject("look", rig);
    float k = r / Sketch::bodyRadius / level.scale;
    body->transform().setLocalScale({k, k, 1});
    TeamPaint& paint = *f->getComponent<TeamPaint>();
    // Only the body: the barrels are objects of their own below, so that they can recoil and fire.
    draw(scene, RangedSketch::of(level), body, nullptr, nullptr, paint);

    // Barrels side by side across the turret, split into two pulsing groups. Where they sit is where shots
    // leave from, so they keep the catalogue's layout at the fighter's own scale; only their drawing follows
    // the drawn size (their width).
    int n = std::clamp(level.record.barrelCount, 1, 4);
    GameObject* gunR = scene.createObject("gunR", rig);
    // With one barrel both groups are the same object, so the side chosen below does not matter.
    GameObject* gunL = n > 1 ? scene.createObject("gunL", rig) : gunR;
    auto* ai = f->getComponent<FighterBrain>();
    float full = level.barrelLength + 0.3f;  // each barrel starts under the turret
    const std::vector<float>& across = RangedSketch::across(n);
    for (int b = 0; b < n; ++b) {
        float y = across[static_cast<size_t>(b)];
        GameObject* barrel = scene.createObject("namlu" + std::to_string(b + 1), y <= 0 ? gunR : gunL);
        barrel->transform().setLocalPosition({full / 2, y, 0});
        // Drawn shorter than that when long, so that a gun stays within its cell; its shots still leave from
        // the fire point, their streak reaching back to the muzzle.
        float drawn = std::min(full, muzzleReach(r) / level.scale);
        Sketch look;
        // Shifted back so that a shortened barrel keeps its rear end in place: with full 1.5 and
        // drawn 1.0 the shift is -0.25, and it spans 0 to 1.0 from the turret's centre. The width
        // is multiplied by k because the barrel hangs under the rig, not under the scaled body.
        RangedSketch::barrel(look, SketchGroup::Body, {drawn / 2 - full / 2, 0}, drawn,
                             RangedSketch::barrelWidth(n) * k);
        draw(scene, look, barrel, nullptr, nullptr, paint);
        GameObject* point = scene.createObject("firePoint" + std::to_string(b + 1), barrel);
        // Measured from the full length, not the drawn one: with full 1.5 it lies 0.79 from the
        // barrel's middle, 1.54 from the turret's centre.
        point->transform().setLocalPosition({full / 2 + 0.04f, 0, 0});
        ai->mountBarrel(b, barrel, point);
    }
    ai->setBarrelsInUse(n);
    hud(scene, f, positionOf(level) + 1, 1 / level.scale);

    auto* look = f->getComponent<FighterLook>();
    look->drawWith(rig, body);
    auto* anim = f->getComponent<FighterAnimation>();
    FighterAnimation::Moves moves{.parts = {rig, gunR, gunL},
                                  .cycleSeconds = units_.families[indexOf(FamilyId::ranged)].triggFreq};
    moves.idle = 4;
    moves.run = 4;
    moves.attack = 3;  // recoil of both gun groups
    moves.victory = 2;
    anim->setMoves(std::move(moves));
    return f;
}

GameObject* FighterBuilder::rocket(Scene& scene, const UnitLevel& level) const {
    // The rocket takes no position in a family, so its name, collider and base radius are fixed;
    // its body gets no factor k, so the sizes below grow with level.scale.
    GameObject* f = root(scene, level, "rocket", 0.36f);
    base(scene, f, 0.3f, 1 / level.scale);
    GameObject* rig = scene.createObject("rig", f);
    GameObject* body = scene.createObject("look", rig);
    // Its own object, so that the animation can move it apart from the hull and the smoke can
    // start from it.
    GameObject* flame = scene.createObject("flame", body);
    auto add = [&](GameObject* parent, const char* name, Shape shape, Vec2 size, Vec2 at, Color color,
                   int order) {
        return ShapeKit::sprite(scene, parent, name, ShapeKit::part(std::move(shape), size, at, color, order),
                                layer);
    };
    add(flame, "outer", Shape::polygon(3, 90), {0.42f, 0.3f}, {-0.54f, 0}, Color::hex(0xff922b), -2);
    add(flame, "inner", Shape::polygon(3, 90), {0.26f, 0.16f}, {-0.48f, 0}, Color::hex(0xffe066), -1);
    // One fin each side, mirrored in y, at order -1 so that the hull at 0 covers their roots.
    for (float side : {-1.0f, 1.0f})
        ShapeKit::outline(add(body, side < 0 ? "finR" : "finL", Shape::polygon(3, 90), {0.3f, 0.26f},
                              {-0.3f, side * 0.19f}, level.trim, -1),
                          ink, 0.03f);
    GameObject* hull = add(body, "body", Shape::capsule(), {0.86f, 0.3f}, {0, 0}, level.body, 0);
    ShapeKit::outline(hull, ink, 0.04f);
    // On the hull only the outline takes the side's paint; its fill stays the level's body colour.
    f->getComponent<TeamPaint>()->outlines.push_back(spriteOf(hull));
    ShapeKit::outline(add(body, "nose", Shape::polygon(3, -90), {0.24f, 0.3f}, {0.46f, 0}, level.trim, 1),
                      ink, 0.03f);
    ShapeKit::outline(
        add(body, "window", Shape::circle(), {0.14f, 0.14f}, {0.1f, 0}, Color::hex(0x74c0fc), 2), ink, 0.02f);
    add(body, "stripe", Shape::roundedBox(0.01f), {0.06f, 0.3f}, {-0.14f, 0}, level.trim, 1);
    hud(scene, f, 0, 1 / level.scale);
    f->addComponent<SmokeTrail>()->puffFrom(flame);

    auto* look = f->getComponent<FighterLook>();
    look->drawWith(rig, body);
    auto* anim = f->getComponent<FighterAnimation>();
    // The flame fills both weapon places, as there is no second part to move; attack keeps its
    // default.
    FighterAnimation::Moves moves{.parts = {rig, flame, flame}, .cycleSeconds = 0.6f};
    moves.idle = 4;
    moves.run = 4;
    moves.victory = 4;
    anim->setMoves(std::move(moves));
    return f;
}
