#pragma once
#include <utility>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Signal.h"
#include "presentation/ColorTemplate.h"

class GameObject;
class LevelGenerator;
class Material;
class PlayerSettings;

// The background colour theme of each stage of levels.
class BackgroundTheme : public Component {
  public:
    // Collaborators, handed over by the scene's builder: the saved level and the level period.
    void wire(const PlayerSettings* data, const LevelGenerator* levels) {
        permData_ = data;
        levelGenerator_ = levels;
    }
    // The themes, in the order the stages take them; set once by the scene's builder.
    void useThemes(std::vector<ColorTemplate> themes) { templates_ = std::move(themes); }
    const std::vector<ColorTemplate>& themes() const { return templates_; }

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

  private:
    void tint(GameObject& lower, GameObject& upper) const;

    std::vector<ColorTemplate> templates_;
    const PlayerSettings* permData_ = nullptr;
    const LevelGenerator* levelGenerator_ = nullptr;
    Subscription backgroundPlaced_;
};
