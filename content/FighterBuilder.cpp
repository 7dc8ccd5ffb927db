#include "content/FighterBuilder.h"

#include <algorithm>
#include <vector>

#include "battle/CharAI.h"
#include "battle/CharAnim.h"
#include "content/ShapeKit.h"
#include "content/TeamPaint.h"
#include "game/SceneTag.h"
#include "platform/engine/Scene.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

namespace {

const Color ink = Color::hex(0x1d2433, 0.75f);
const Color steel = Color::hex(0xe9ecef);
const Color wood = Color::hex(0x8b5a2b);
const Color gold = Color::hex(0xffd43b);

bool has(const UnitLevel& level, const std::string& gear) {
    return std::find(level.gear.begin(), level.gear.end(), gear) != level.gear.end();
}

GameObject* add(Scene& scene, GameObject* parent, const std::string& name, Shape shape, Vec2 size, Vec2 at,
                Color color, int order, float rotation = 0) {
    return ShapeKit::sprite(scene, parent, name,
                            ShapeKit::part(std::move(shape), size, at, color, order, rotation),
                            FighterBuilder::layer);
}

GameObject* outlined(GameObject* obj, float width = 0.03f) {
    ShapeKit::outline(obj, ink, width);
    return obj;
}

Shape hullShape(const std::string& hull) {
    if (hull == "square") return Shape::roundedBox(0.12f);
    if (hull == "hex") return Shape::polygon(6, 30);
    if (hull == "oct") return Shape::polygon(8, 22.5f);
    if (hull == "diamond") return Shape::polygon(4, 0);
    if (hull == "star") return Shape::star(6, 0.78f, 30);
    return Shape::circle();
}

}  // namespace

GameObject* FighterBuilder::root(Scene& scene, const UnitLevel& level, const std::string& name,
                                 float colliderRadius) const {
    GameObject* f = scene.createObject(name);
    setTag(*f, SceneTag::character);
    f->transform().setLocalScale({level.scale, level.scale, 1});
    f->addComponent<Rigidbody2D>();
    f->addComponent<CircleCollider2D>()->radius = colliderRadius;
    f->addComponent<CharAI>();
    f->addComponent<CharAnim>();
    TeamPaint* paint = f->addComponent<TeamPaint>();
    paint->ally = units_.allyTeam;
    paint->enemy = units_.enemyTeam;
    return f;
}

void FighterBuilder::teamBase(Scene& scene, GameObject* f, float radius) const {
    auto* paint = f->getComponent<TeamPaint>();
    add(scene, f, "shadow", Shape::circle(), {radius * 2.5f, radius * 2.5f}, {0, 0},
        Color::hex(0x000000, 0.16f), -20);
    GameObject* disc = add(scene, f, "teamDisc", Shape::circle(), {radius * 2.4f, radius * 2.4f}, {},
                           Color::white().withAlpha(0.32f), -12);
    GameObject* ring = add(scene, f, "teamRing", Shape::ring(0.2f), {radius * 2.45f, radius * 2.45f}, {},
                           Color::white(), -2);
    paint->sprites.push_back(disc->getComponent<SpriteRenderer>());
    paint->sprites.push_back(ring->getComponent<SpriteRenderer>());
}

void FighterBuilder::badge(Scene& scene, GameObject* f, int levelNumber) const {
    auto* paint = f->getComponent<TeamPaint>();
    GameObject* plate =
        add(scene, f, "badge", Shape::circle(), {0.36f, 0.36f}, {-0.34f, -0.34f}, Color::white(), 20);
    ShapeKit::outline(plate, Color::white(), 0.035f);
    paint->sprites.push_back(plate->getComponent<SpriteRenderer>());
    GameObject* label = scene.createObject("level", plate);
    auto* text = label->addComponent<TextMesh>();
    text->text = std::to_string(levelNumber);
    text->height = levelNumber >= 10 ? 0.2f : 0.24f;
    text->upright = true;
    text->outlineWidth = 0.025f;
    text->sortingLayer = badgeLayer;
    text->sortingOrder = 1;
}

// A hand weapon on one side (-1 right hand, +1 left hand, the fighter facing +x); its object is what pulses.
GameObject* FighterBuilder::weapon(Scene& scene, GameObject* rig, const std::string& kind,
                                   const UnitLevel& level, float side) const {
    GameObject* w = scene.createObject(kind, rig);
    w->transform().setLocalPosition({0.12f, side * 0.33f, 0});
    Color trim = level.trim;
    if (kind == "sword") {
        outlined(add(scene, w, "blade", Shape::roundedBox(0.04f), {0.62f, 0.11f}, {0.33f, 0}, steel, 4));
        add(scene, w, "edge", Shape::roundedBox(0.02f), {0.5f, 0.03f}, {0.36f, 0.02f}, Color::white(), 5);
        outlined(add(scene, w, "guard", Shape::roundedBox(0.03f), {0.07f, 0.28f}, {0.03f, 0}, gold, 5));
        add(scene, w, "grip", Shape::circle(), {0.12f, 0.12f}, {-0.04f, 0}, trim, 5);
    } else if (kind == "axe") {
        add(scene, w, "haft", Shape::roundedBox(0.03f), {0.7f, 0.08f}, {0.26f, 0}, wood, 4);
        outlined(add(scene, w, "head",
                     Shape::convex({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.2f, 0.1f}}),
                     {0.28f, 0.4f}, {0.5f, -side * 0.12f}, steel, 5));
    } else if (kind == "spear") {
        add(scene, w, "shaft", Shape::roundedBox(0.03f), {0.95f, 0.07f}, {0.32f, 0}, wood, 4);
        outlined(add(scene, w, "tip", Shape::polygon(3, -90), {0.26f, 0.2f}, {0.86f, 0}, steel, 5));
        add(scene, w, "tassel", Shape::circle(), {0.12f, 0.12f}, {0.7f, 0}, trim, 5);
    } else if (kind == "hammer") {
        add(scene, w, "handle", Shape::roundedBox(0.03f), {0.62f, 0.08f}, {0.24f, 0}, wood, 4);
        outlined(add(scene, w, "head", Shape::roundedBox(0.05f), {0.22f, 0.42f}, {0.56f, 0},
                     Color::hex(0xadb5bd), 5));
        add(scene, w, "band", Shape::roundedBox(0.02f), {0.06f, 0.42f}, {0.56f, 0}, trim, 6);
    } else if (kind == "shield") {
        w->transform().setLocalPosition({0.2f, side * 0.3f, 0});
        outlined(add(scene, w, "face", Shape::roundedBox(0.1f), {0.2f, 0.5f}, {}, trim, 5), 0.035f);
        add(scene, w, "boss", Shape::circle(), {0.13f, 0.13f}, {0.02f, 0}, gold, 6);
    }
    return w;
}

void FighterBuilder::meleeGear(Scene& scene, GameObject* rig, const UnitLevel& level) const {
    Color trim = level.trim;
    if (has(level, "aura"))
        add(scene, rig, "aura", Shape::star(12, 0.8f), {1.3f, 1.3f}, {}, gold.withAlpha(0.45f), -15);
    if (has(level, "spikes"))
        outlined(add(scene, rig, "spikes", Shape::star(8, 0.7f, 22.5f), {0.98f, 0.98f}, {},
                     ShapeKit::darker(level.body), -3));
    if (has(level, "cape"))
        outlined(add(scene, rig, "cape",
                     Shape::convex({{0.3f, -0.5f}, {0.3f, 0.5f}, {-0.5f, 0.4f}, {-0.5f, -0.4f}}),
                     {0.5f, 0.86f}, {-0.22f, 0}, trim, -2));
    if (has(level, "plume"))
        add(scene, rig, "plume", Shape::circle(), {0.42f, 0.2f}, {-0.3f, 0}, Color::hex(0xff6b6b), -1);

    GameObject* body = outlined(
        add(scene, rig, "body", Shape::circle(), {bodyRadius * 2, bodyRadius * 2}, {}, level.body, 0), 0.04f);
    (void)body;
    add(scene, rig, "shine", Shape::circle(), {0.26f, 0.2f}, {0.08f, 0.1f}, Color::white().withAlpha(0.35f),
        1);
    if (has(level, "helmet")) {
        outlined(add(scene, rig, "helmet", Shape::circle(), {0.5f, 0.5f}, {-0.04f, 0},
                     ShapeKit::lighter(trim, 0.15f), 2));
        add(scene, rig, "visor", Shape::roundedBox(0.02f), {0.08f, 0.34f}, {0.17f, 0}, ink, 3);
    }
    if (has(level, "horns")) {
        outlined(add(scene, rig, "hornL", Shape::polygon(3, 0), {0.2f, 0.3f}, {-0.02f, 0.34f},
                     Color::hex(0xfff4e6), 3));
        outlined(add(scene, rig, "hornR", Shape::polygon(3, 180), {0.2f, 0.3f}, {-0.02f, -0.34f},
                     Color::hex(0xfff4e6), 3));
    }
    if (has(level, "crown"))
        outlined(add(scene, rig, "crown", Shape::star(5, 0.55f, 90), {0.4f, 0.4f}, {-0.05f, 0}, gold, 4));
    // The eyes show where the fighter looks.
    add(scene, rig, "eyeL", Shape::circle(), {0.08f, 0.08f}, {0.22f, 0.1f}, ink, 3);
    add(scene, rig, "eyeR", Shape::circle(), {0.08f, 0.08f}, {0.22f, -0.1f}, ink, 3);
}

GameObject* FighterBuilder::melee(Scene& scene, const UnitLevel& level) const {
    GameObject* f = root(scene, level, "melee" + std::to_string(level.record.id + 1), 0.42f);
    teamBase(scene, f, bodyRadius + 0.04f);
    GameObject* rig = scene.createObject("rig", f);
    meleeGear(scene, rig, level);

    std::string main = "sword";
    for (const char* k : {"axe", "spear", "hammer", "sword"})
        if (has(level, k)) main = k;
    if (has(level, "twinSwords")) main = "sword";
    GameObject* right = weapon(scene, rig, main, level, -1);
    GameObject* left = right;
    if (has(level, "twinSwords"))
        left = weapon(scene, rig, "sword", level, 1);
    else if (has(level, "shield"))
        left = weapon(scene, rig, "shield", level, 1);
    badge(scene, f, level.record.id + 1);

    auto* anim = f->getComponent<CharAnim>();
    anim->charParts = {rig, right, left};
    anim->triggFreq = units_.meleeTriggFreq;
    anim->idleAnim = 4;
    anim->runAnim = 3;
    anim->attackAnim = 5;  // the lunge: the only kind that strikes
    anim->victoryAnim = 2;
    return f;
}

void FighterBuilder::rangedGear(Scene& scene, GameObject* rig, const UnitLevel& level) const {
    Color trim = level.trim;
    if (has(level, "aura"))
        add(scene, rig, "aura", Shape::star(12, 0.8f), {1.35f, 1.35f}, {}, gold.withAlpha(0.45f), -15);
    if (has(level, "tracks")) {
        for (float side : {-1.0f, 1.0f}) {
            GameObject* t = outlined(add(scene, rig, side < 0 ? "trackR" : "trackL", Shape::roundedBox(0.06f),
                                         {0.8f, 0.18f}, {0, side * 0.34f}, Color::hex(0x495057), -3));
            for (int i = 0; i < 4; ++i)
                add(scene, t, "tread", Shape::roundedBox(0.01f), {0.05f, 0.2f}, {-0.3f + 0.2f * i, 0},
                    Color::hex(0x343a40), -2);
        }
    }
    if (has(level, "fins")) {
        outlined(add(scene, rig, "finL", Shape::polygon(3, 90), {0.3f, 0.26f}, {-0.34f, 0.24f}, trim, -1));
        outlined(add(scene, rig, "finR", Shape::polygon(3, 90), {0.3f, 0.26f}, {-0.34f, -0.24f}, trim, -1));
    }
    if (has(level, "spikes"))
        outlined(add(scene, rig, "spikes", Shape::star(10, 0.75f), {0.96f, 0.96f}, {},
                     ShapeKit::darker(level.body), -1));
    outlined(
        add(scene, rig, "hull", hullShape(level.hull), {bodyRadius * 2, bodyRadius * 2}, {}, level.body, 0),
        0.04f);
    add(scene, rig, "shine", Shape::circle(), {0.26f, 0.18f}, {0.06f, 0.12f}, Color::white().withAlpha(0.35f),
        1);
    if (has(level, "stripe"))
        add(scene, rig, "stripe", Shape::roundedBox(0.02f), {0.1f, 0.56f}, {-0.12f, 0}, trim, 1);
    if (has(level, "antenna")) {
        add(scene, rig, "mast", Shape::roundedBox(0.01f), {0.36f, 0.04f}, {-0.3f, 0.2f}, ink, 2, 20);
        add(scene, rig, "tip", Shape::circle(), {0.09f, 0.09f}, {-0.46f, 0.26f}, Color::hex(0xff6b6b), 3);
    }
    if (has(level, "dome"))
        outlined(add(scene, rig, "dome", Shape::circle(), {0.36f, 0.36f}, {-0.06f, 0},
                     ShapeKit::lighter(trim, 0.2f), 6));
    if (has(level, "crown"))
        outlined(add(scene, rig, "crown", Shape::star(5, 0.55f, 90), {0.34f, 0.34f}, {-0.08f, 0}, gold, 7));
}

GameObject* FighterBuilder::ranged(Scene& scene, const UnitLevel& level) const {
    GameObject* f = root(scene, level, "ranged" + std::to_string(level.record.id - 1000 + 1), 0.42f);
    teamBase(scene, f, bodyRadius + 0.04f);
    GameObject* rig = scene.createObject("rig", f);
    rangedGear(scene, rig, level);

    // Barrels side by side across the turret, split into two pulsing groups.
    int n = std::clamp(level.record.namluCount, 1, 4);
    static const std::vector<std::vector<float>> across{
        {0}, {-0.13f, 0.13f}, {-0.2f, 0, 0.2f}, {-0.27f, -0.09f, 0.09f, 0.27f}};
    GameObject* gunR = scene.createObject("gunR", rig);
    GameObject* gunL = n > 1 ? scene.createObject("gunL", rig) : gunR;
    auto* ai = f->getComponent<CharAI>();
    GameObject** barrels[] = {&ai->namlu, &ai->namlu2, &ai->namlu3, &ai->namlu4};
    GameObject** points[] = {&ai->firePoint, &ai->firePoint2, &ai->firePoint3, &ai->firePoint4};
    float length = level.barrelLength;
    float width = n > 2 ? 0.1f : 0.13f;
    for (int k = 0; k < n; ++k) {
        float y = across[n - 1][k];
        GameObject* group = y <= 0 ? gunR : gunL;
        // Each barrel starts under the hull, so only its muzzle end shows.
        float full = length + 0.3f;
        GameObject* barrel =
            outlined(add(scene, group, "namlu" + std::to_string(k + 1), Shape::roundedBox(0.03f),
                         {full, width}, {full / 2, y}, Color::hex(0x495057), -1));
        add(scene, barrel, "muzzle", Shape::roundedBox(0.02f), {0.07f, width + 0.04f}, {full / 2 - 0.03f, 0},
            Color::hex(0x343a40), -1);
        add(scene, barrel, "band", Shape::roundedBox(0.01f), {0.05f, width + 0.01f}, {full / 2 - 0.16f, 0},
            level.trim, -1);
        GameObject* point = scene.createObject("firePoint" + std::to_string(k + 1), barrel);
        point->transform().setLocalPosition({full / 2 + 0.04f, 0, 0});
        *barrels[k] = barrel;
        *points[k] = point;
    }
    ai->namluCount = n;
    outlined(add(scene, rig, "turret", Shape::circle(), {0.3f, 0.3f}, {0.02f, 0},
                 ShapeKit::darker(level.body, 0.8f), 5));
    badge(scene, f, level.record.id - 1000 + 1);

    auto* anim = f->getComponent<CharAnim>();
    anim->charParts = {rig, gunR, gunL};
    anim->triggFreq = units_.fireTriggFreq;
    anim->idleAnim = 4;
    anim->runAnim = 4;
    anim->attackAnim = 3;  // recoil of both gun groups
    anim->victoryAnim = 2;
    return f;
}

GameObject* FighterBuilder::rocket(Scene& scene, const UnitLevel& level) const {
    GameObject* f = root(scene, level, "rocket", 0.36f);
    teamBase(scene, f, 0.34f);
    GameObject* rig = scene.createObject("rig", f);
    GameObject* flame = scene.createObject("flame", rig);
    add(scene, flame, "outer", Shape::polygon(3, 90), {0.36f, 0.26f}, {-0.5f, 0}, Color::hex(0xff922b), -2);
    add(scene, flame, "inner", Shape::polygon(3, 90), {0.22f, 0.14f}, {-0.46f, 0}, Color::hex(0xffe066), -1);
    outlined(add(scene, rig, "finL", Shape::polygon(3, 90), {0.28f, 0.24f}, {-0.3f, 0.18f}, level.trim, -1));
    outlined(add(scene, rig, "finR", Shape::polygon(3, 90), {0.28f, 0.24f}, {-0.3f, -0.18f}, level.trim, -1));
    outlined(add(scene, rig, "body", Shape::capsule(), {0.82f, 0.3f}, {0, 0}, level.body, 0), 0.035f);
    outlined(add(scene, rig, "nose", Shape::polygon(3, -90), {0.22f, 0.3f}, {0.44f, 0}, level.trim, 1));
    outlined(add(scene, rig, "window", Shape::circle(), {0.14f, 0.14f}, {0.1f, 0}, Color::hex(0x74c0fc), 2),
             0.02f);
    add(scene, rig, "stripe", Shape::roundedBox(0.01f), {0.06f, 0.3f}, {-0.14f, 0}, level.trim, 1);

    auto* anim = f->getComponent<CharAnim>();
    anim->charParts = {rig, flame, flame};
    anim->triggFreq = 0.6f;
    anim->idleAnim = 4;
    anim->runAnim = 4;
    anim->victoryAnim = 4;
    return f;
}
