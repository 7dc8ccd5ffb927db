#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

class Collider2D;
class Engine;

// A behaviour attached to a scene object. The engine drives it in this order (written down once, honoured
// everywhere): onAttach as it is added to its object, awake when the object is created active (or first
// activated), onEnable right after awake and on every activation, start once before its first fixedUpdate or
// update, fixedUpdate every 0.02 s of game time, onTriggerEnter after the physics step in which its collider
// began touching another, update every frame, onDisable on deactivation and before destruction, onDestroy
// when removed at the end of the frame. Enabling walks a tree parents first; disabling and destroying walk it
// children first.
class Component {
  public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const { return gameObject_->transform(); }
    Scene& scene() const { return gameObject_->scene(); }
    Engine& engine() const;

    // A disabled component gets no update/fixedUpdate; its object stays as it is.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

    // Starts a routine owned by this component: it runs at once up to its first wait. It stops when stopped
    // by handle, when it returns, or when this object is deactivated or destroyed.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);  // harmless for a routine that has ended
    void stopAllRoutines();

    // Right after the component is added to its object (active or not), before awake: for modules that
    // index their components. Most components need nothing here.
    virtual void onAttach() {}
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // The defaults do no work but note that this component has no such callback, so that the scene stops
    // calling it: a frame costs only the components that do something in it.
    virtual void fixedUpdate() { noFixedUpdate_ = true; }
    virtual void update() { noUpdate_ = true; }
    virtual void onTriggerEnter(Collider2D& other) { (void)other; }
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Engine side: the place of this component among those of its object (they are never removed singly).
    size_t slotOnObject() const { return slot_; }

  private:
    friend class GameObject;
    friend class Scene;
    GameObject* gameObject_ = nullptr;
    size_t slot_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // onEnable has run and onDisable has not
    bool started_ = false;
    bool noUpdate_ = false;       // the default update ran: this component has none
    bool noFixedUpdate_ = false;  // likewise fixedUpdate
    bool startedRoutines_ = false;
    bool inUpdaters_ = false;       // in the scene's update list; likewise fixedUpdate
    bool inFixedUpdaters_ = false;  // only then may the scheduler hold routines of this component
};
