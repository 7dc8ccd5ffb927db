/*
 * Picks a colour theme from the saved level and paints it onto the two background pieces the level
 * generator announces. The theme is worked out afresh at each placement, so a changed saved level
 * shows with the next pieces placed.
 */
#include "presentation/BackgroundTheme.h"

#include "game/PlayerSettings.h"
#include "levels/LevelGenerator.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"

int BackgroundTheme::levelColorIndex() const {
    if (templates_.empty()) return 0;
    // With nothing wired this counts as level 1, with 5 levels per theme.
    int level = permData_ ? permData_->savedLevel() : 1;
    int period = levelGenerator_ ? levelGenerator_->levelPeriod() : 5;
    int count = static_cast<int>(templates_.size());
    // With 5 levels per theme and 3 themes, level 16 gives 15 / 5 = 3, which wraps to theme 0.
    int index = ((level - 1) / period) % count;
    return index < 0 ? index + count
                     : index;  // the remainder keeps the sign; a level below 1 still finds a theme
}

const ColorTemplate& BackgroundTheme::getLevelColor() const {
    static const ColorTemplate fallback{};
    if (templates_.empty())
        return fallback;  // content guarantees a theme; this keeps a broken scene drawable
    return templates_[static_cast<size_t>(levelColorIndex())];
}

void BackgroundTheme::listenTo(LevelGenerator& levels) {
    backgroundPlaced_ = levels.backgroundPlaced.subscribe(
        [this](GameObject& lower, GameObject& upper) { tint(lower, upper); });
}

void BackgroundTheme::tint(GameObject& lower, GameObject& upper) const {
    // The lower piece's second colour is the upper's first, so the two gradients share custom1.
    if (auto* r = lower.getComponentInChildren<SpriteRenderer>(); r && r->material)
        setGradient(*r->material, getStart(), getColor1());
    if (auto* r = upper.getComponentInChildren<SpriteRenderer>(); r && r->material)
        setGradient(*r->material, getColor1(), getColor2());
}

void BackgroundTheme::setGradient(Material& material, Color color1, Color color2) {
    material.setColor("_Color", color1);
    material.setColor("_Color2", color2);
}
