#pragma once
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Signal.h"
#include "presentation/ColorTemplate.h"

class GameObject;
class LevelGenerator;
class Material;
class PermData;

// The background colour theme of each stage of levels.
class ColorManager : public Component {
  public:
    std::vector<ColorTemplate> templates;
    bool changingColors = false;
    // Collaborators, handed over by the scene's builder.
    const PermData* permData = nullptr;              // the saved level
    const LevelGenerator* levelGenerator = nullptr;  // the level period

    // The template of the current saved level: ((savedLevel - 1) / levelPeriod) mod the number of templates.
    const ColorTemplate& getLevelColor() const;
    int levelColorIndex() const;
    // The level's colours, always opaque.
    Color getStart() const { return getLevelColor().start.withAlpha(1); }
    Color getColor1() const { return getLevelColor().custom1.withAlpha(1); }
    Color getColor2() const { return getLevelColor().custom2.withAlpha(1); }
    // Sets "_Color" and "_Color2" of a two-colour gradient material.
    static void setGradient(Material& material, Color color1, Color color2);
    // Tints the background pieces of every level the generator places in the level's colours.
    void listenTo(LevelGenerator& levels);

  protected:
    void awake() override { changingColors = true; }

  private:
    void tint(GameObject& lower, GameObject& upper) const;

    Subscription backgroundPlaced_;
};
