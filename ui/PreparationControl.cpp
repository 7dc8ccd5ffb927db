#include "ui/PreparationControl.h"

#include "flow/GlobalManager.h"

void PreparationControl::update() {
    GlobalManager* gm = controller;
    const float scale = gm && gm->fightStarted ? 0.0f : 1.0f;
    transform().setLocalScale({scale, scale, 1});
}
