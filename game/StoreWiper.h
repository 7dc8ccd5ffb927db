#pragma once
#include "platform/engine/Component.h"

// Wipes the preference store each time it is enabled, so the next start is a first run. Values other
// components already read stay as they are in memory.
class StoreWiper : public Component {
  public:
    void onEnable() override;
};
