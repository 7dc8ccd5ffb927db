#pragma once
#include <vector>

#include "platform/engine/Component.h"

// Shows the stage decorations of the colour theme in force (ColorManager::levelColorIndex) and hides the
// others: a desert gets cacti, the ice stage pines under snow. Decorations with no theme show always. Looks
// at the theme every frame, so a new stage is dressed the frame its level begins.
class ThemeDecor : public Component {
  public:
    struct Entry {
        GameObject* decoration;
        std::vector<int> themes;  // empty: every theme
    };
    std::vector<Entry> entries;

  protected:
    void update() override;

  private:
    int shown_ = -1;
};
