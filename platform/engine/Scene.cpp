#include "platform/engine/Scene.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "platform/engine/Callback.h"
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
    // No callbacks: just drop everything. Routine frames go first, as their locals may point into objects;
    // links are cut so that no component's destructor can follow a pointer to a freed object.
    tweens_.killAll();
    routines_.stopAll();
    for (auto& o : objects_) {
        o->children_.clear();
        o->parent_ = nullptr;
    }
    auto dropped = std::move(objects_);
    objects_.clear();
    dropped.clear();
}

Scene::Construction::Construction(Scene& scene) : scene_(scene) {
    ++scene_.constructionDepth_;
}

Scene::Construction::~Construction() {
    if (--scene_.constructionDepth_ > 0) return;
    // Wake in creation order; waking may create more objects, which wake at once.
    std::vector<GameObject*> pending;
    pending.swap(scene_.unwoken_);
    for (GameObject* o : pending) {
        o->awaitingWake_ = false;
        if (o->activeInHierarchy()) scene_.wake(*o);
    }
}

GameObject* Scene::createObject(std::string name, GameObject* parent) {
    auto obj = std::make_shared<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    raw->creationIndex_ = createdCount_++;
    objects_.push_back(std::move(obj));
    if (constructing()) deferWake(*raw);
    if (parent) raw->setParent(parent, false);
    return raw;
}

GameObject* Scene::instantiate(const Template& t, Vec3 position, float rotation, GameObject* parent) {
    assert(t.build && "template without a builder");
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
    if (!obj || obj->destroyRequested_ || obj->tornDown_) return;
    assert(&obj->scene_ == this && "destroy an object through its own scene");
    obj->destroyRequested_ = true;
    pendingDestroy_.push_back(obj);
    std::vector<GameObject*> stack{obj};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->markedForDestroy_ = true;
        marked_.push_back(o);
        for (GameObject* c : o->children_) stack.push_back(c);
    }
}

GameObject* Scene::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->parent_ || o->name_ != head) continue;
        if (slash == std::string_view::npos) return o.get();
        if (GameObject* found = o->find(path.substr(slash + 1))) return found;
    }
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

void Scene::deferWake(GameObject& obj) {
    if (obj.awaitingWake_) return;
    obj.awaitingWake_ = true;
    unwoken_.push_back(&obj);
}

// awake (once) then onEnable for every component of obj, in the order they were added.
void Scene::wake(GameObject& obj) {
    if (obj.awaitingWake_ || obj.tornDown_) return;  // the construction's end wakes it; the dead stay asleep
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component* c = obj.components_[i].get();
        if (!obj.activeInHierarchy()) return;  // a callback may deactivate its own object
        if (!c->awoken_) {
            c->awoken_ = true;
            Callback::run("awake", obj.name(), [c] { c->awake(); });
        }
        if (c->enabled_ && !c->live_ && obj.activeInHierarchy()) {
            setLive(*c, true);
            if (!c->started_) awaitStart(obj);
            Callback::run("onEnable", obj.name(), [c] { c->onEnable(); });
        }
    }
}

void Scene::propagateEnable(GameObject& obj) {
    enableTree(obj);
}

void Scene::enableTree(GameObject& obj) {
    if (!obj.activeSelf_) return;
    wake(obj);
    for (size_t i = 0; i < obj.children_.size(); ++i) enableTree(*obj.children_[i]);
}

void Scene::propagateDisable(GameObject& obj) {
    disableTree(obj);
}

// Children first, the reverse of enabling.
void Scene::disableTree(GameObject& obj) {
    for (size_t i = 0; i < obj.children_.size(); ++i)
        if (obj.children_[i]->activeSelf_) disableTree(*obj.children_[i]);
    for (size_t k = 0; k < obj.components_.size(); ++k) {
        Component* c = obj.components_[k].get();
        if (c->live_) {
            setLive(*c, false);
            Callback::run("onDisable", obj.name(), [c] { c->onDisable(); });
        }
        if (c->startedRoutines_) routines_.stopAllOf(c);
    }
}

void Scene::awaitStart(GameObject& obj) {
    awaitingStart_.push_back(&obj);
}

void Scene::setLive(Component& c, bool live) {
    c.live_ = live;
    listIn(updaters_, c, c.inUpdaters_, live && !c.noUpdate_);
    listIn(fixedUpdaters_, c, c.inFixedUpdaters_, live && !c.noFixedUpdate_);
}

void Scene::listIn(ComponentList& list, Component& c, bool& member, bool wanted) {
    if (member == wanted) return;
    member = wanted;
    if (wanted)
        list.add(c);
    else
        list.remove(c);
}

// Only objects with a component gone live since the last pass are visited, in creation order, so starts run
// as a walk over all objects would run them. Objects woken during the pass wait for the next one.
void Scene::runStarts() {
    if (awaitingStart_.empty()) return;
    std::vector<GameObject*> batch;
    batch.swap(awaitingStart_);
    std::sort(batch.begin(), batch.end(),
              [](const GameObject* a, const GameObject* b) { return a->creationIndex_ < b->creationIndex_; });
    batch.erase(std::unique(batch.begin(), batch.end()), batch.end());
    for (GameObject* o : batch) {
        if (!o->activeInHierarchy()) continue;
        for (size_t k = 0; k < o->components_.size(); ++k) {
            Component* c = o->components_[k].get();
            if (c->live_ && !c->started_) {
                c->started_ = true;
                Callback::run("start", o->name(), [c] { c->start(); });
            }
        }
    }
}

// Objects created during the pass wait for the next one, as do components that have not started yet.
template <class Call>
void Scene::runOnStarted(ComponentList& list, bool Component::*member, const char* what, Call call,
                         bool Component::*skipped) {
    list.pass(createdCount_, [&](Component& c) {
        if (!c.started_ || !c.live_ || !c.gameObject_->activeInHierarchy()) return;
        Callback::run(what, c.gameObject_->name(), [&c, &call] { call(c); });
        if (c.*skipped) listIn(list, c, c.*member, false);
    });
}

void Scene::fixedStep() {
    runStarts();
    runOnStarted(
        fixedUpdaters_, &Component::inFixedUpdaters_, "fixedUpdate", [](Component& c) { c.fixedUpdate(); },
        &Component::noFixedUpdate_);
    physics_->step(Time::fixedDeltaTime);
}

void Scene::frame() {
    Time& time = engine_.time();
    inFrame_ = true;
    runStarts();
    int steps = time.takeFixedSteps();
    for (int i = 0; i < steps; ++i) {
        time.enterFixedStep(i);
        fixedStep();
        time.leaveFixedStep();
    }
    runStarts();
    runOnStarted(
        updaters_, &Component::inUpdaters_, "update", [](Component& c) { c.update(); },
        &Component::noUpdate_);
    routines_.resumeDue();
    tweens_.advance();
    removeDestroyed();
    inFrame_ = false;
}

// Adds obj's tree (children before parents) to the objects being torn down, once each.
void Scene::collectTree(GameObject& obj, std::vector<GameObject*>& out) {
    if (obj.tornDown_) return;
    std::vector<GameObject*> tree{&obj};
    obj.tornDown_ = true;
    for (size_t i = 0; i < tree.size(); ++i)
        for (GameObject* c : tree[i]->children_) {
            if (c->tornDown_) continue;
            c->tornDown_ = true;
            tree.push_back(c);
        }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        (*it)->markedForDestroy_ = true;
        out.push_back(*it);
    }
}

// Everything destroyed together goes inactive first, then every awoken component hears onDestroy.
void Scene::tearDown(std::span<GameObject* const> objects) {
    for (GameObject* o : objects)
        for (size_t k = 0; k < o->components_.size(); ++k) {
            Component* c = o->components_[k].get();
            if (c->live_) {
                setLive(*c, false);
                Callback::run("onDisable", o->name(), [c] { c->onDisable(); });
            }
            if (c->startedRoutines_) routines_.stopAllOf(c);
        }
    for (GameObject* o : objects)
        for (size_t k = 0; k < o->components_.size(); ++k) {
            Component* c = o->components_[k].get();
            if (!c->awoken_) continue;
            c->awoken_ = false;  // once
            Callback::run("onDestroy", o->name(), [c] { c->onDestroy(); });
        }
}

// A child given to an object after that object's teardown must go with it, or it would keep a freed parent.
void Scene::destroyOrphans() {
    if (!orphansPossible_) return;
    orphansPossible_ = false;
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (!o->tornDown_ && o->parent_ && o->parent_->tornDown_) destroy(o);
    }
}

void Scene::removeDestroyed() {
    if (pendingDestroy_.empty()) return;
    std::vector<GameObject*> dead;
    // onDisable/onDestroy may destroy more objects; keep going until nothing is pending.
    do {
        while (!pendingDestroy_.empty()) {
            std::vector<GameObject*> batch;
            batch.swap(pendingDestroy_);
            size_t from = dead.size();
            for (GameObject* root : batch) collectTree(*root, dead);
            tearDown(std::span(dead).subspan(from));
        }
        destroyOrphans();
    } while (!pendingDestroy_.empty());

    auto isDead = [](const GameObject* o) { return o->tornDown_; };
    std::erase_if(awaitingStart_, isDead);
    for (GameObject* o : marked_)
        if (!o->tornDown_) o->markedForDestroy_ = false;  // moved out of a destroyed tree in time
    marked_.clear();
    // Each surviving parent drops its dead children in one pass (a container may lose hundreds a frame).
    std::vector<GameObject*> parents;
    for (GameObject* o : dead)
        if (o->parent_ && !o->parent_->tornDown_) parents.push_back(o->parent_);
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (GameObject* p : parents) std::erase_if(p->children_, isDead);

    // The list is in creation order and what dies is mostly young (projectiles, effects), so it is compacted
    // from the oldest of the dead on.
    uint64_t oldest = std::numeric_limits<uint64_t>::max();
    for (const GameObject* o : dead) oldest = std::min(oldest, o->creationIndex_);
    auto first = std::lower_bound(objects_.begin(), objects_.end(), oldest,
                                  [](const auto& o, uint64_t index) { return o->creationIndex_ < index; });
    std::vector<std::shared_ptr<GameObject>> removed;
    auto kept = first;
    for (auto it = first; it != objects_.end(); ++it) {
        if ((*it)->tornDown_)
            removed.push_back(std::move(*it));
        else
            *kept++ = std::move(*it);
    }
    objects_.erase(kept, objects_.end());
    for (auto& o : removed) {
        o->parent_ = nullptr;
        o->children_.clear();
    }
    removed.clear();  // components' destructors run here, with the scene's lists settled
}

void Scene::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    for (GameObject* r : roots()) destroy(r);
    removeDestroyed();
}
