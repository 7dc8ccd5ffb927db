#include "platform/engine/Scene.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Template.h"
#include "platform/physics/PhysicsWorld.h"

Scene::Scene(Engine& engine, int buildIndex)
    : engine_(engine),
      buildIndex_(buildIndex),
      physics_(std::make_unique<PhysicsWorld>(*this)),
      routines_(engine.time()),
      tweens_(engine.time()) {}

Scene::~Scene() {
    // No callbacks: just drop everything. Children first so no object outlives its parent pointer.
    tweens_.killAll();
    for (auto& o : objects_) o->children_.clear();
    objects_.clear();
}

Scene::Construction::Construction(Scene& scene) : scene_(scene) { ++scene_.constructionDepth_; }

Scene::Construction::~Construction() {
    if (--scene_.constructionDepth_ > 0) return;
    // Wake in creation order; waking may create more objects, which wake at once.
    std::vector<GameObject*> pending;
    pending.swap(scene_.unwoken_);
    for (GameObject* o : pending)
        if (o->activeInHierarchy()) scene_.wake(*o);
}

GameObject* Scene::createObject(std::string name, GameObject* parent) {
    auto obj = std::make_shared<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    objects_.push_back(std::move(obj));
    if (parent) raw->setParent(parent, false);
    if (constructing()) unwoken_.push_back(raw);
    return raw;
}

GameObject* Scene::instantiate(const Template& t, Vec3 position, float rotation, GameObject* parent) {
    GameObject* root = nullptr;
    {
        Construction building(*this);
        root = t.build(*this);
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
        if (parent) root->setParent(parent, true);
    }
    return root;
}

void Scene::destroy(GameObject* obj) {
    if (!obj || obj->markedForDestroy_) return;
    pendingDestroy_.push_back(obj);
    std::vector<GameObject*> stack{obj};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->markedForDestroy_ = true;
        for (GameObject* c : o->children_) stack.push_back(c);
    }
}

GameObject* Scene::find(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->parent_ && o->name_ == name) return o.get();
    return nullptr;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->tag_ == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (auto& o : objects_)
        if (o->tag_ == tag && o->activeInHierarchy()) found.push_back(o.get());
    return found;
}

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> r;
    for (auto& o : objects_)
        if (!o->parent_) r.push_back(o.get());
    return r;
}

// awake (once) then onEnable for every component of obj, in the order they were added.
void Scene::wake(GameObject& obj) {
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component* c = obj.components_[i].get();
        if (!obj.activeInHierarchy()) return;  // a callback may deactivate its own object
        if (!c->awoken_) {
            c->awoken_ = true;
            c->awake();
        }
        if (c->enabled_ && !c->live_ && obj.activeInHierarchy()) {
            c->live_ = true;
            c->onEnable();
        }
    }
}

void Scene::propagateEnable(GameObject& obj) {
    if (constructing()) return;  // the construction's end wakes it
    enableTree(obj);
}

void Scene::enableTree(GameObject& obj) {
    if (!obj.activeSelf_) return;
    wake(obj);
    for (size_t i = 0; i < obj.children_.size(); ++i) enableTree(*obj.children_[i]);
}

void Scene::propagateDisable(GameObject& obj) { disableTree(obj); }

void Scene::disableTree(GameObject& obj) {
    for (size_t i = 0; i < obj.children_.size(); ++i)
        if (obj.children_[i]->activeSelf_) disableTree(*obj.children_[i]);
    for (auto& c : obj.components_) {
        if (c->live_) {
            c->live_ = false;
            c->onDisable();
        }
        routines_.stopAllOf(c.get());
    }
}

void Scene::runStarts() {
    size_t count = objects_.size();
    for (size_t i = 0; i < count; ++i) {
        GameObject& o = *objects_[i];
        if (!o.activeInHierarchy()) continue;
        for (size_t k = 0; k < o.components_.size(); ++k) {
            Component* c = o.components_[k].get();
            if (c->live_ && !c->started_) {
                c->started_ = true;
                c->start();
            }
        }
    }
}

void Scene::fixedStep() {
    runStarts();
    size_t count = objects_.size();
    for (size_t i = 0; i < count; ++i) {
        GameObject& o = *objects_[i];
        if (!o.activeInHierarchy()) continue;
        for (size_t k = 0; k < o.components_.size(); ++k) {
            Component* c = o.components_[k].get();
            if (c->live_ && c->started_) c->fixedUpdate();
        }
    }
    physics_->step(Time::fixedDeltaTime);
}

void Scene::runUpdates() {
    size_t count = objects_.size();
    for (size_t i = 0; i < count; ++i) {
        GameObject& o = *objects_[i];
        if (!o.activeInHierarchy()) continue;
        for (size_t k = 0; k < o.components_.size(); ++k) {
            Component* c = o.components_[k].get();
            if (c->live_ && c->started_) c->update();
        }
    }
}

void Scene::frame() {
    Time& time = engine_.time();
    runStarts();
    int steps = time.takeFixedSteps();
    for (int i = 0; i < steps; ++i) {
        time.enterFixedStep(i);
        fixedStep();
        time.leaveFixedStep();
    }
    runStarts();
    runUpdates();
    routines_.resumeDue();
    tweens_.advance();
    removeDestroyed();
}

void Scene::destroyTree(GameObject& obj) {
    if (obj.tornDown_) return;
    obj.tornDown_ = true;
    for (size_t i = 0; i < obj.children_.size(); ++i) destroyTree(*obj.children_[i]);
    for (auto& c : obj.components_) {
        if (c->live_) {
            c->live_ = false;
            c->onDisable();
        }
        routines_.stopAllOf(c.get());
        if (c->awoken_) c->onDestroy();
    }
}

void Scene::removeDestroyed() {
    // onDisable/onDestroy may destroy more objects; keep going until nothing is pending.
    while (!pendingDestroy_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(pendingDestroy_);
        for (GameObject* root : batch) destroyTree(*root);
        for (GameObject* root : batch) {
            if (root->parent_) std::erase(root->parent_->children_, root);
            root->parent_ = nullptr;
        }
        std::erase_if(objects_, [](const std::shared_ptr<GameObject>& o) { return o->markedForDestroy_; });
    }
}

void Scene::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    for (GameObject* r : roots()) destroy(r);
    removeDestroyed();
}
