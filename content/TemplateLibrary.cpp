/*
 * Stores recipes, not objects: each template gets a name, a function that builds the object in
 * whatever scene it is given, and a set of named marker positions. The constructor fills them all,
 * so no template is added or replaced afterwards. Fighters and the rocket are passed on to
 * fighters_, while the projectile, effects, coin and background piece are assembled here. Sprites
 * go through add(), canvas pictures through uiImage(), and a timed effect starts from
 * effectRoot(), with burst() and debris() supplying its flying pieces.
 */
#include "content/TemplateLibrary.h"

#include <cmath>

#include "battle/ProjectileMover.h"
#include "content/ShapeKit.h"
#include "content/TeamPaint.h"
#include "game/SceneTag.h"
#include "platform/engine/Scene.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/widgets/Image.h"
#include "presentation/Debris.h"
#include "presentation/EffectPlayer.h"
#include "presentation/MergeLabel.h"
#include "presentation/Trail.h"

namespace {

// Sprites overlap by `order` within their layer, so the numbers passed by the builders below
// decide what covers what.
GameObject* add(Scene& scene, GameObject* parent, const std::string& name, Shape shape, Vec2 size, Vec2 at,
                Color color, int order, const char* layer, float rotation = 0) {
    return ShapeKit::sprite(scene, parent, name,
                            ShapeKit::part(std::move(shape), size, at, color, order, rotation), layer);
}

Image* uiImage(Scene& scene, GameObject* parent, const std::string& name, Shape shape, Vec2 size, Vec2 at,
               Color color) {
    GameObject* obj = scene.createObject(name, parent);
    obj->transform().setLocalPosition({at.x, at.y, 0});
    auto* image = obj->addComponent<Image>();
    image->shape = std::move(shape);
    image->size = size;
    image->color = color;
    // Purely decorative, so a coin in flight does not take a tap meant for a control under it.
    image->raycastTarget = false;
    return image;
}

struct EffectLook {
    float lifetime, startScale, endScale;
};

// The player is configured before the caller adds any picture, so the parts must be hung under the
// returned root in the same build function.
GameObject* effectRoot(Scene& scene, const char* name, EffectLook look) {
    GameObject* root = scene.createObject(name);
    auto* player = root->addComponent<EffectPlayer>();
    player->play({.lifetime = look.lifetime, .startScale = look.startScale, .endScale = look.endScale});
    return root;
}

}  // namespace

// The stored functions keep `this` and addresses inside the catalogue, so the catalogue must
// outlive the library and its levels must not move in memory.
TemplateLibrary::TemplateLibrary(const UnitCatalogueData& units, const ArenaLook& arena) : fighters_(units) {
    for (const FighterFamily& family : fighterFamilies) {
        // A deque does not move its elements when it grows at the end, so a pointer to an earlier
        // template stays valid while later ones are added.
        std::deque<Template>& made = familyTemplates_[indexOf(family.id)];
        // fighter() finds a template by the order of this loop, while the name takes its number
        // from positionOf() plus one: position 0 gets the stem followed by 1. Levels must
        // therefore be listed in position order for the two to agree.
        for (const UnitLevel& level : units.levels(family.id))
            made.push_back(
                {std::string(family.templateStem) + std::to_string(positionOf(level.record.id, family) + 1),
                 [this, &level](Scene& s) { return fighters_.fighter(s, level); },
                 {}});
    }
    const UnitLevel* rocketLevel = &units.rocket;
    rocket_ = {"rocket", [this, rocketLevel](Scene& s) { return fighters_.rocket(s, *rocketLevel); }, {}};
    makeBullet(units);
    makeEffects();
    makeFreearea(arena.pieceSize);
}

void TemplateLibrary::makeBullet(const UnitCatalogueData& units) {
    // Captured by value below, so the projectile's function needs nothing from the catalogue when
    // it runs.
    Color ally = units.allyShot, enemy = units.enemyShot;
    bullet_ = {"bullet",
               [ally, enemy](Scene& s) {
                   GameObject* b = s.createObject("bullet");
                   setTag(*b, SceneTag::bullet);
                   b->addComponent<Rigidbody2D>()->setBodyType(BodyType::Kinematic);
                   // The hit circle is 0.2 across, just inside the drawn core of 0.22; the glow of
                   // 0.4 is only for show.
                   b->addComponent<CircleCollider2D>()->radius = 0.1f;
                   b->addComponent<ProjectileMover>();
                   auto* paint = b->addComponent<TeamPaint>();
                   paint->ally = ally;
                   paint->enemy = enemy;
                   // The streak behind the shot: two layers, the inner one narrower and brighter.
                   const float widths[] = {0.22f, 0.1f};
                   const float alphas[] = {0.35f, 0.75f};
                   // The first pass makes the wide, faint layer at order -2 and the second the
                   // narrow, bright one at -1, both behind the glow at 0 and the core at 1. Only
                   // the wide layer is listed for painting, so the inner streak stays white.
                   for (int i = 0; i < 2; ++i) {
                       GameObject* layer = add(s, b, "trail", Shape::capsule(), {0.55f, widths[i]}, {},
                                               Color::white().withAlpha(alphas[i]), -2 + i, bulletLayer);
                       if (i == 0) paint->sprites.push_back(layer->getComponent<SpriteRenderer>());
                   }
                   b->addComponent<Trail>();
                   GameObject* glow = add(s, b, "glow", Shape::circle(), {0.4f, 0.4f}, {},
                                          Color::white().withAlpha(0.45f), 0, bulletLayer);
                   GameObject* core =
                       add(s, b, "core", Shape::circle(), {0.22f, 0.22f}, {}, Color::white(), 1, bulletLayer);
                   ShapeKit::outline(core, Color::hex(0x1d2433, 0.6f), 0.025f);
                   // TeamPaint keeps each sprite's alpha by default, so the glow takes the side's
                   // colour but stays at 0.45. The white given above is just a placeholder until
                   // the side is known.
                   paint->sprites.push_back(glow->getComponent<SpriteRenderer>());
                   paint->sprites.push_back(core->getComponent<SpriteRenderer>());
                   return b;
               },
               {}};
}

namespace {

// Pieces flung out by a Debris component: n shapes of the given colours, sizes between lo and hi.
void debris(Scene& s, GameObject* parent, int n, std::initializer_list<Color> colours, float lo, float hi,
            Shape shape, int order) {
    // Copied into a vector because an initializer_list cannot be indexed. It must hold at least
    // one colour, since the loop takes a remainder by its size.
    std::vector<Color> c(colours);
    for (int i = 0; i < n; ++i) {
        // Sizes cycle through low, middle and high: 0.1 to 0.2 gives 0.1, 0.15, 0.2 and then 0.1
        // again. With three colours both cycles run in step, so each colour keeps one size; with
        // two, the pairs vary.
        float size = lo + (hi - lo) * static_cast<float>(i % 3) / 2;
        // Every piece starts at the parent's origin, turned by a different multiple of 37 so that
        // equal shapes do not look stamped. The shape is copied each time because the next piece
        // needs it too.
        add(s, parent, "chip", shape, {size, size}, {}, c[static_cast<size_t>(i) % c.size()], order,
            TemplateLibrary::effectLayer, static_cast<float>(i) * 37);
    }
}

// Returns an empty holder for debris() to fill. The holder is a child of the effect's root, so its
// lifetime should not exceed the root's, or the pieces would vanish with the root in mid-flight;
// the effects below keep to this, for example 0.62 under a root of 0.65.
GameObject* burst(Scene& s, GameObject* parent, const char* name, float lifetime, float speedMin,
                  float speedMax) {
    GameObject* g = s.createObject(name, parent);
    g->addComponent<Debris>()->fly({.lifetime = lifetime, .speedMin = speedMin, .speedMax = speedMax});
    return g;
}

}  // namespace

void TemplateLibrary::makeEffects() {
    hit_ = {
        "hitEffect",
        [](Scene& s) {
            // The braces hold lifetime, start scale and end scale, in that order, as in the other
            // effects.
            GameObject* e = effectRoot(s, "hitEffect", {0.22f, 0.5f, 1.35f});
            add(s, e, "flash", Shape::star(8, 0.4f), {0.8f, 0.8f}, {}, Color::hex(0xfff3bf), 0, effectLayer);
            add(s, e, "core", Shape::circle(), {0.34f, 0.34f}, {}, Color::white(), 1, effectLayer);
            return e;
        },
        {}};
    destroy_ = {"destroyEffect",
                [](Scene& s) {
                    GameObject* e = effectRoot(s, "destroyEffect", {0.6f, 0.45f, 1.9f});
                    const Vec2 puffs[] = {{0.3f, 0.1f},     {-0.28f, 0.2f},  {0.05f, -0.32f},
                                          {-0.22f, -0.22f}, {0.26f, -0.22f}, {0, 0.3f}};
                    // Gives the six puffs orders 0 to 5, so they overlap in a fixed way. The
                    // burst, flash, ring and chips follow at 10 to 13, which leaves room for four
                    // more puffs.
                    int i = 0;
                    for (Vec2 at : puffs)
                        add(s, e, "puff", Shape::circle(), {0.55f, 0.55f}, at, Color::hex(0xf1f3f5, 0.95f),
                            i++, effectLayer);
                    add(s, e, "burst", Shape::star(10, 0.5f), {1.3f, 1.3f}, {}, Color::hex(0xffd43b, 0.95f),
                        10, effectLayer);
                    add(s, e, "flash", Shape::circle(), {0.8f, 0.8f}, {}, Color::white(), 11, effectLayer);
                    add(s, e, "ring", Shape::ring(0.1f), {1.5f, 1.5f}, {}, Color::white(), 12, effectLayer);
                    // Chips of the fallen fighter and of its gear, flung wide.
                    GameObject* chips = burst(s, e, "chips", 0.6f, 2.5f, 5.5f);
                    debris(s, chips, 9, {Color::hex(0x868e96), Color::hex(0xe9ecef), Color::hex(0xffd43b)},
                           0.1f, 0.2f, Shape::polygon(3), 13);
                    return e;
                },
                {}};
    blast_ = {
        "destroyEffectRocket",
        [](Scene& s) {
            // The smoke lies at -2, behind everything else; fire, heat, core and ring stack
            // upwards from 0 to 3, with the shards at 4 and the embers at 5 on top.
            GameObject* e = effectRoot(s, "destroyEffectRocket", {0.85f, 0.3f, 3.4f});
            add(s, e, "smoke", Shape::star(14, 0.7f), {2.0f, 2.0f}, {}, Color::hex(0x868e96, 0.7f), -2,
                effectLayer);
            add(s, e, "fire", Shape::star(12, 0.55f), {1.7f, 1.7f}, {}, Color::hex(0xff922b), 0, effectLayer);
            add(s, e, "heat", Shape::star(12, 0.6f, 15), {1.2f, 1.2f}, {}, Color::hex(0xffd43b), 1,
                effectLayer);
            add(s, e, "core", Shape::circle(), {0.7f, 0.7f}, {}, Color::hex(0xfff9db), 2, effectLayer);
            add(s, e, "ring", Shape::ring(0.08f), {2.3f, 2.3f}, {}, Color::white(), 3, effectLayer);
            GameObject* shards = burst(s, e, "shards", 0.75f, 4.0f, 8.0f);
            debris(s, shards, 12, {Color::hex(0xff922b), Color::hex(0xffd43b), Color::hex(0x495057)}, 0.14f,
                   0.26f, Shape::polygon(3), 4);
            GameObject* embers = burst(s, e, "embers", 0.85f, 1.5f, 3.5f);
            debris(s, embers, 8, {Color::hex(0xfff3bf), Color::hex(0xffa94d)}, 0.1f, 0.16f, Shape::circle(),
                   5);
            return e;
        },
        {}};
    upgrade_ = {
        "upgradeEffect",
        [](Scene& s) {
            GameObject* e = effectRoot(s, "upgradeEffect", {0.65f, 0.4f, 2.1f});
            e->addComponent<MergeLabel>();
            add(s, e, "flash", Shape::circle(), {1.3f, 1.3f}, {}, Color::white().withAlpha(0.9f), 0,
                effectLayer);
            add(s, e, "rays", Shape::star(12, 0.35f), {1.9f, 1.9f}, {}, Color::hex(0xffe066, 0.85f), 1,
                effectLayer);
            add(s, e, "ring", Shape::ring(0.12f), {1.5f, 1.5f}, {}, Color::hex(0xffe066), 2, effectLayer);
            for (int k = 0; k < 6; ++k) {
                // 1.0472 is a sixth of a full turn in radians, so the six sparks stand evenly on a
                // circle of radius 0.75: the first at (0.75, 0), the second near (0.375, 0.65).
                float a = static_cast<float>(k) * 1.0472f;
                add(s, e, "spark", Shape::star(4, 0.35f), {0.3f, 0.3f},
                    {0.75f * std::cos(a), 0.75f * std::sin(a)}, Color::white(), 3, effectLayer);
            }
            GameObject* sparks = burst(s, e, "sparks", 0.62f, 2.0f, 4.0f);
            debris(s, sparks, 10, {Color::hex(0xffe066), Color::white(), Color::hex(0xffd43b)}, 0.22f, 0.34f,
                   Shape::star(4, 0.4f), 4);
            return e;
        },
        {}};
    // The coin and its burst fly on the interface canvas, over the panels: images, not sprites.
    coin_ = {"goldTemplate",
             [](Scene& s) {
                 // Sizes here are in canvas units, hence 76 where a sprite has 0.8. The coin gets
                 // no EffectPlayer, unlike its burst, so nothing in this template ends it: whoever
                 // creates it must also move and remove it.
                 GameObject* c = s.createObject("coin");
                 Image* face = uiImage(s, c, "face", Shape::circle(), {76, 76}, {}, Color::hex(0xffd43b));
                 face->outlineWidth = 6;
                 face->outlineColor = Color::hex(0xe67700);
                 uiImage(s, c, "inner", Shape::ring(0.2f), {48, 48}, {}, Color::hex(0xfab005));
                 uiImage(s, c, "shine", Shape::circle(), {18, 12}, {-12, 14}, Color::white().withAlpha(0.8f));
                 return c;
             },
             {}};
    coinBurst_ = {"goldPatlama",
                  [](Scene& s) {
                      GameObject* e = effectRoot(s, "goldPatlama", {0.3f, 0.5f, 1.6f});
                      uiImage(s, e, "burst", Shape::star(8, 0.45f), {220, 220}, {}, Color::hex(0xffe066));
                      uiImage(s, e, "ring", Shape::ring(0.12f), {240, 240}, {}, Color::white());
                      return e;
                  },
                  {}};
}

void TemplateLibrary::makeFreearea(Vec2 pieceSize) {
    // The piece is centred on its origin, so its end lies half a length away.
    float half = pieceSize.x / 2;
    freearea_ = {"freearea",
                 [pieceSize, half](Scene& s) {
                     GameObject* piece = s.createObject("freearea");
                     auto* r = piece->addComponent<SpriteRenderer>();
                     r->size = pieceSize;
                     r->sortingLayer = backgroundLayer;
                     // Each piece gets its own material: the level generator colours the two differently.
                     r->material = Material::gradient(Color::white(), Color::white());
                     // The child sits on local x, while the marker below gives the same point
                     // after the quarter turn, on y. For a length of 20 the child is at (10, 0)
                     // and the marker at (0, 10); both must change together.
                     s.createObject("top", piece)->transform().setLocalPosition({half, 0, 0});
                     return piece;
                 },
                 {{"top", {0, half, 0}}}};
}
