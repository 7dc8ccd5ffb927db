#pragma once
#include <box2d/b2_world_callbacks.h>

#include <cstdint>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/physics/Collider2D.h"

// Physics-module internal: collects the trigger contacts that begin during a step. Box2D calls it while the
// world is locked, so it only records; PhysicsWorld dispatches after the step.
class TriggerListener : public b2ContactListener {
  public:
    struct Contact {
        Ref<Collider2D> a, b;
        uint32_t generationA = 0, generationB = 0;  // the attachments that touched
    };

    void BeginContact(b2Contact* contact) override;
    // A begin of touching found outside Box2D.
    void record(Collider2D& a, Collider2D& b);
    // Hands over what was collected since the last take.
    std::vector<Contact> take();

  private:
    std::vector<Contact> begun_;
};
