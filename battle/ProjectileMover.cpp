/*
 * Carries a projectile along a fixed direction and destroys it once it passes a border marker.
 * launch() only stores values, and start() uses the stored stage to find the camera and its
 * markers, so launch() must come first. Each update() moves the object and passes its world
 * position to outside(), which compares it with a border reading.
 */
#include "battle/ProjectileMover.h"

#include <array>

#include "army/FightStage.h"
#include "battle/ShotBorders.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"

void ProjectileMover::launch(const CatalogueEntry* owner, bool enemy, Vec3 direction, float speed,
                             FightStage* stage) {
    owner_ = owner;
    enemy_ = enemy;
    direction_ = direction;
    speed_ = speed;
    stage_ = stage;
}

void ProjectileMover::start() {
    // Without a ShotBorders on the parent, outside() falls back to the projectile's own reading.
    if (GameObject* container = gameObject().parent())
        sharedBorders_ = container->getComponent<ShotBorders>();
    FightStage* gm = stage_;
    Camera* found = gm ? nullptr : Camera::main(scene());
    // The scene's camera is looked up only when there is no stage. With no camera the markers stay
    // empty and no border ends the flight.
    GameObject* camera = gm ? gm->mainCamera() : found ? &found->gameObject() : nullptr;
    if (!camera) return;
    GameObject& c = *camera;
    leftMarker_ = c.find("destroypointx1");
    rightMarker_ = c.find("destroypointx2");
    lowerMarker_ = c.find("destroypointy1");
    upperMarker_ = c.find("destroypointy2");
}

namespace {
// A parent at the world origin, unturned and unscaled, with no parent of its own (the projectile container
// spawnAreaBullets): the local position is the world position, to the last bit.
bool plainRoot(const GameObject* parent) {
    if (!parent) return true;
    const Transform& t = parent->transform();
    return !parent->parent() && t.localPosition() == Vec3{} && t.localRotation() == 0 &&
           t.localScale() == Vec3::one();
}
}  // namespace

void ProjectileMover::update() {
    Vec3 step = direction_ * (speed_ * engine().time().deltaTime());
    Transform& t = transform();
    // Local and world position agree here, so the new position can be tested without working out
    // the world one.
    if (plainRoot(gameObject().parent())) {
        Vec3 p = t.localPosition() + step;
        t.setLocalPosition(p);
        if (outside(p)) scene().destroy(&gameObject());
        return;
    }
    t.translate(step);
    if (outside(t.position())) scene().destroy(&gameObject());
}

bool ProjectileMover::outside(Vec3 p) {
    // Strict comparisons: a projectile exactly on a border stays. A missing marker bounds nothing.
    std::array<GameObject*, 4> markers{leftMarker_.get(), rightMarker_.get(), lowerMarker_.get(),
                                       upperMarker_.get()};
    ShotBorders* shared = sharedBorders_.get();
    const ShotBorders::Reading& b = (shared ? shared->reading() : ownBorders_).of(engine(), markers);
    // The reading leaves the value of a missing marker untouched, so each marker must be checked
    // before its number is used.
    if (markers[0] && p.x < b.at[0]) return true;
    if (markers[1] && p.x > b.at[1]) return true;
    if (markers[2] && p.y < b.at[2]) return true;
    if (markers[3] && p.y > b.at[3]) return true;
    return false;
}
