#pragma once
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class ColorManager;

// Dresses the stage with the decorations of the colour theme in force (ColorManager::levelColorIndex): a
// desert gets cacti, the ice stage pines under snow. Only the theme in force is built; the others' are
// removed, so a stage carries no hidden objects. Looks at the theme every frame, so a new stage is dressed
// the frame its level begins.
class ThemeDecor : public Component {
  public:
    struct Entry {
        std::vector<int> themes;            // the themes it shows in
        std::function<GameObject*()> make;  // builds it
        Ref<GameObject> made;               // while shown
    };
    std::vector<Entry> entries;
    const ColorManager* colors = nullptr;  // the level's theme; handed over by the scene's builder

  protected:
    void update() override;

  private:
    int shown_ = -1;
};
