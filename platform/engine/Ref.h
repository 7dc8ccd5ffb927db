#pragma once
#include <memory>

#include "platform/engine/GameObject.h"

// A non-owning handle to a scene object or to one of its components. It reads as absent (get() == nullptr,
// false in a condition) from the moment the object is removed at the end of the frame in which it was
// destroyed, so a stale handle can never dangle.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    template <class U>
    Ref(const Ref<U>& other) : object_(other.objectHandle()), target_(other.get()) {}

    T* get() const { return object_.expired() ? nullptr : target_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    const std::weak_ptr<GameObject>& objectHandle() const { return object_; }

  private:
    void reset(T* target) {
        target_ = target;
        if (!target) return;
        if constexpr (std::is_base_of_v<GameObject, T>)
            object_ = target->weak_from_this();
        else
            object_ = target->gameObject().weak_from_this();
    }
    std::weak_ptr<GameObject> object_;
    T* target_ = nullptr;
};
