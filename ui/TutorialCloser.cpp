#include "ui/TutorialCloser.h"

#include <string>

#include "army/CharacterManager.h"
#include "flow/GlobalManager.h"
#include "game/PermData.h"

void TutorialCloser::update() {
    GlobalManager* gm = controller;
    if (!gm || !gm->permData || !gm->charManager) return;
    const std::string& name = gameObject().name();
    const int32_t level = gm->permData->savedLevel;
    if (name.find("tutorialhand2") != std::string::npos) {
        if (level > 1 || gm->fightStarted) gameObject().setActive(false);
    } else if (name.find("tutorialhand3") != std::string::npos) {
        // Hand 3 points at the purchase buttons: its moment has passed once any fighter has been bought.
        bool bought = false;
        for (const FamilyStock& own : gm->charManager->families) bought = bought || own.created > 1;
        bool passed = level == 1 || level > 2 || gm->fightStarted || bought;
        if (passed && gameObject().parent()) gameObject().parent()->setActive(false);
    }
}
