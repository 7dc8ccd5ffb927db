/*
 * Keeps a scene object's links to its parent and children, its cached active state and its
 * components. A change of active flag or parent first updates the cached state down the subtree,
 * and only afterwards, if this object's own state changed, is the scene told to propagate it.
 * Attaching a component likewise leaves the waking to the scene.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <cassert>

#include "platform/engine/Component.h"
#include "platform/engine/Scene.h"

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::refreshActiveInHierarchy() {
    bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // then nothing below changes either
    activeInHierarchy_ = now;
    for (GameObject* c : children_) c->refreshActiveInHierarchy();
}

// The whole tree knows its new state before the first callback runs, as callbacks may look anywhere in it.
void GameObject::setActive(bool active) {
    if (active == activeSelf_) return;
    // Under an inactive parent only activeSelf_ changes; the effective state stays the same and
    // the scene is not told.
    bool wasActive = activeInHierarchy_;
    activeSelf_ = active;
    refreshActiveInHierarchy();
    if (wasActive != activeInHierarchy_) propagateActivation(activeInHierarchy_);
}

void GameObject::propagateActivation(bool nowActive) {
    if (nowActive)
        scene_.propagateEnable(*this);
    else
        scene_.propagateDisable(*this);
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (GameObject* p = parent; p; p = p->parent_)
        assert(p != this && "an object can't become its own descendant");
    // Read before the links change, because these values are put back under the new parent below.
    Vec3 pos = transform_.position();
    float rot = transform_.rotation();
    Vec3 scale = transform_.lossyScale();
    bool wasActive = activeInHierarchy_;

    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (parent_ && parent_->tornDown_) scene_.noteChildOfTornDown();
    ++parentChanges_;
    transform_.touch();
    refreshActiveInHierarchy();

    if (worldPositionStays) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3::one();
        // The world scale divided by the parent's gives the local one: 6 under a parent of 2
        // becomes 3. On an axis where the parent's scale is 0 the world value is used undivided.
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        transform_.setLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    }
    // Comes last, so callbacks find the new links and the restored transform.
    if (wasActive != activeInHierarchy_) propagateActivation(activeInHierarchy_);
}

int GameObject::siblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

GameObject* GameObject::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    // Only the first child with a matching name is followed. If two are called "panel" and just
    // the second has a "button", "panel/button" gives nullptr.
    for (GameObject* c : children_) {
        if (c->name_ != head) continue;
        return slash == std::string_view::npos ? c : c->find(path.substr(slash + 1));
    }
    return nullptr;
}

GameObject* GameObject::findDeep(std::string_view name) const {
    for (GameObject* c : children_) {
        if (c->name_ == name) return c;
        if (GameObject* d = c->findDeep(name)) return d;
    }
    return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> component) {
    // The back pointer and slot are set before onAttach runs. The slot is the size before the
    // push, which is the component's index in the list.
    component->gameObject_ = this;
    component->slot_ = components_.size();
    Component& added = *component;
    components_.push_back(std::move(component));
    added.onAttach();
    if (scene_.constructing())
        scene_.deferWake(*this);
    else if (activeInHierarchy())
        scene_.wake(*this);
}
