/*
 * Takes the side from a FighterBrain or, failing that, a ProjectileMover, and tints the listed
 * sprites once; with neither component the ally colour applies.
 */
#include "content/TeamPaint.h"

#include "battle/FighterBrain.h"
#include "battle/ProjectileMover.h"
#include "platform/render/SpriteRenderer.h"

void TeamPaint::start() {
    bool enemySide = false;
    if (auto* ai = gameObject().getComponent<FighterBrain>())
        enemySide = ai->isEnemy();
    else if (auto* bullet = gameObject().getComponent<ProjectileMover>())
        enemySide = bullet->isEnemy();
    Color side = enemySide ? enemy : ally;
    for (SpriteRenderer* s : sprites) s->color = keepAlpha ? side.withAlpha(s->color.a) : side;
    // Four fifths of each channel, fully opaque: 0.5 becomes 0.4.
    Color shade{side.r * 0.8f, side.g * 0.8f, side.b * 0.8f, 1};
    for (SpriteRenderer* s : outlines) s->outlineColor = shade;
}
