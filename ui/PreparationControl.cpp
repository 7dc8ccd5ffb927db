/*
 * Rewrites the scale on every update; with no loop wired it stays 1.
 */
#include "ui/PreparationControl.h"

#include "ui/LevelLoop.h"

void PreparationControl::update() {
    const float scale = loop && loop->fightRunning() ? 0.0f : 1.0f;
    transform().setLocalScale({scale, scale, 1});
}
