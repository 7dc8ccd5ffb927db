#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class BackgroundTheme;

// Dresses the stage with the decorations of the colour theme in force (BackgroundTheme::levelColorIndex): a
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
    // The level's theme, handed over by the scene's builder.
    void wire(const BackgroundTheme* colors) { colors_ = colors; }
    // A decoration shown while one of themes is the level's, built by make each time it comes on.
    void add(std::vector<int> themes, std::function<GameObject*()> make) {
        entries_.push_back({std::move(themes), std::move(make), nullptr});
    }
    const std::vector<Entry>& entries() const { return entries_; }

  protected:
    void update() override;

  private:
    std::vector<Entry> entries_;
    const BackgroundTheme* colors_ = nullptr;
    int shown_ = -1;
};
