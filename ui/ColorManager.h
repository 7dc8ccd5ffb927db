/*
 * Gives out the current level's theme colours; the three getters ask getLevelColor on each call
 * and keep no copy.
 */
#pragma once
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "ui/ColorTemplate.h"

class Material;

// The background colour theme of each stage of levels.
class ColorManager : public Component {
public:
    std::vector<ColorTemplate> templates;
    bool changingColors = false;

    const ColorTemplate& getLevelColor() const;
    // Alpha is replaced, not scaled: a template colour with alpha 0 still comes out opaque.
    Color getStart() const { return getLevelColor().start.withAlpha(1); }
    Color getColor1() const { return getLevelColor().custom1.withAlpha(1); }
    Color getColor2() const { return getLevelColor().custom2.withAlpha(1); }
    static void setGradient(Material& material, Color color1, Color color2);

protected:
    void awake() override { changingColors = true; }
};
