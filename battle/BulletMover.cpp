#include "battle/BulletMover.h"

#include <array>

#include "army/FightStage.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"

void BulletMover::start() {
    FightStage* gm = controller;
    Camera* found = gm ? nullptr : Camera::main(scene());
    GameObject* camera = gm ? gm->mainCamera() : found ? &found->gameObject() : nullptr;
    if (!camera) return;
    GameObject& c = *camera;
    destroyx1 = c.find("destroypointx1");
    destroyx2 = c.find("destroypointx2");
    destroyy1 = c.find("destroypointy1");
    destroyy2 = c.find("destroypointy2");
}

namespace {
// The rectangle of the four markers as the projectiles of one frame see it. The markers hang under the
// camera, which moves only in the tween and routine phases (its rise, its shakes), never while the
// projectiles update: so one reading per frame serves them all, however many are in flight.
struct Borders {
    const Engine* engine = nullptr;
    int64_t frame = -1;
    Ref<GameObject> markers[4];  // left, right, lower, upper; the cache holds while these are the same
    float at[4] = {};            // x, x, y, y of each present marker
};

const Borders& bordersOf(Engine& engine, const std::array<GameObject*, 4>& markers) {
    static Borders cache;
    int64_t frame = engine.time().frameCount();
    bool same = cache.engine == &engine && cache.frame == frame;
    for (int i = 0; i < 4 && same; ++i) same = cache.markers[i].get() == markers[i];
    if (same) return cache;
    cache.engine = &engine;
    cache.frame = frame;
    for (int i = 0; i < 4; ++i) {
        cache.markers[i] = markers[i];
        if (GameObject* m = markers[i]) {
            Vec3 p = m->transform().position();
            cache.at[i] = i < 2 ? p.x : p.y;
        }
    }
    return cache;
}

// A parent at the world origin, unturned and unscaled, with no parent of its own (the projectile container
// spawnAreaBullets): the local position is the world position, to the last bit.
bool plainRoot(const GameObject* parent) {
    if (!parent) return true;
    const Transform& t = parent->transform();
    return !parent->parent() && t.localPosition() == Vec3{} && t.localRotation() == 0 &&
           t.localScale() == Vec3::one();
}
}  // namespace

void BulletMover::update() {
    Vec3 step = direction * (speed * engine().time().deltaTime());
    Transform& t = transform();
    if (plainRoot(gameObject().parent())) {
        Vec3 p = t.localPosition() + step;
        t.setLocalPosition(p);
        if (outside(p)) scene().destroy(&gameObject());
        return;
    }
    t.translate(step);
    if (outside(t.position())) scene().destroy(&gameObject());
}

bool BulletMover::outside(Vec3 p) const {
    // Strict comparisons: a projectile exactly on a border stays. A missing marker bounds nothing.
    std::array<GameObject*, 4> markers{destroyx1.get(), destroyx2.get(), destroyy1.get(), destroyy2.get()};
    const Borders& b = bordersOf(engine(), markers);
    if (markers[0] && p.x < b.at[0]) return true;
    if (markers[1] && p.x > b.at[1]) return true;
    if (markers[2] && p.y < b.at[2]) return true;
    if (markers[3] && p.y > b.at[3]) return true;
    return false;
}
