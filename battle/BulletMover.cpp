#include "battle/BulletMover.h"

#include "game/GlobalManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"

void BulletMover::start() {
    GlobalManager* gm = GlobalManager::instance.get();
    Camera* found = gm ? nullptr : Camera::main(scene());
    GameObject* camera = gm ? gm->mainCamera() : found ? &found->gameObject() : nullptr;
    if (!camera) return;
    GameObject& c = *camera;
    destroyx1 = c.find("destroypointx1");
    destroyx2 = c.find("destroypointx2");
    destroyy1 = c.find("destroypointy1");
    destroyy2 = c.find("destroypointy2");
}

void BulletMover::update() {
    transform().translate(direction * (speed * engine().time().deltaTime()));
    if (outside()) scene().destroy(&gameObject());
}

bool BulletMover::outside() const {
    // Strict comparisons: a projectile exactly on a border stays. A missing marker bounds nothing.
    Vec3 p = transform().position();
    if (GameObject* m = destroyx1.get(); m && p.x < m->transform().position().x) return true;
    if (GameObject* m = destroyx2.get(); m && p.x > m->transform().position().x) return true;
    if (GameObject* m = destroyy1.get(); m && p.y < m->transform().position().y) return true;
    if (GameObject* m = destroyy2.get(); m && p.y > m->transform().position().y) return true;
    return false;
}
