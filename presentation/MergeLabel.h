#pragma once
#include <string>

#include "platform/engine/Component.h"

class ArmyManager;

// Put on the merge effect: names the level the merge reached ("LEVEL 5!") over the fighter it made. The army
// manager lists the merge result last, just before it plays the effect in that fighter's cell, so the label
// takes the last player fighter standing where the effect plays.
class MergeLabel : public Component {
  public:
    // Handed over by the army manager as it plays the effect.
    void wire(const ArmyManager* army) { army_ = army; }

  protected:
    void start() override;

  private:
    static constexpr const char* prefix = "LEVEL ";
    const ArmyManager* army_ = nullptr;
};
