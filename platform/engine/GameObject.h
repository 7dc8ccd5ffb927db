#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Transform.h"

class Component;
class Scene;

// A scene object: name, tag, active flag, parent and ordered children, a transform and components.
// Objects are owned by their Scene and created through it; hold them across frames with Ref<GameObject>,
// which reads as absent once the object has been destroyed.
class GameObject : public std::enable_shared_from_this<GameObject> {
  public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    // This object and every ancestor are active. Kept up to date by setActive and setParent.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Deactivating calls onDisable on the components of this object and its active descendants and stops
    // their routines; activating calls awake (first time) and onEnable.
    void setActive(bool active);

    GameObject* parent() const { return parent_; }
    // Keeps the world position, rotation and scale unless worldPositionStays is false. A null parent makes
    // the object a root. Refuses (asserts) to make an object its own descendant.
    void setParent(GameObject* parent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    const std::vector<GameObject*>& children() const { return children_; }
    int siblingIndex() const;
    // Direct child by exact name, or a slash path ("panel/button"); nullptr when none.
    GameObject* find(std::string_view path) const;
    // First descendant (depth first, in child order) with the exact name.
    GameObject* findDeep(std::string_view name) const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return scene_; }

    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren() const {  // this object first, then descendants depth first
        if (auto* t = getComponent<T>()) return t;
        for (GameObject* ch : children_)
            if (auto* t = ch->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool markedForDestroy() const { return markedForDestroy_; }
    unsigned parentChanges() const { return parentChanges_; }
    // Order of creation in the scene: earlier objects have lower numbers.
    uint64_t creationIndex() const { return creationIndex_; }

  private:
    friend class Scene;
    void attach(std::unique_ptr<Component> component);
    void propagateActivation(bool nowActive);
    // Recomputes activeInHierarchy here and, where it changed, below.
    void refreshActiveInHierarchy();

    Scene& scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool markedForDestroy_ = false;
    bool destroyRequested_ = false;  // destroy() was called on this very object
    bool tornDown_ = false;          // onDisable/onDestroy have run; removed at the end of the frame
    bool awaitingWake_ = false;      // built inside a construction whose end has not come yet
    unsigned parentChanges_ = 0;
    uint64_t creationIndex_ = 0;  // order of creation in the scene
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};
