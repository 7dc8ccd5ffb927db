#pragma once
#include "platform/engine/Component.h"

// The pointing hands of the first two levels. The hands' flow comes later.
class TutorialManager : public Component {
  public:
    GameObject* hand3 = nullptr;
    void init() {}
};
