#pragma once
#include <string>

#include "platform/engine/Component.h"

// Gameplay events for analytics and attribution. The reporting itself comes later.
class EventController : public Component {
  public:
    void trackLevel(int level) { (void)level; }
    void trackTutorialCompleted() {}
    // An event reported straight to the event analytics service.
    static void logEvent(const std::string& name) { (void)name; }
};
