/*
 * Compares the saved level, the fight state and the purchase counters on each update, and only
 * ever switches objects off.
 */
#include "ui/TutorialCloser.h"

#include <string>

#include "army/ArmyManager.h"
#include "game/PlayerSettings.h"
#include "ui/LevelLoop.h"

void TutorialCloser::update() {
    if (!loop_ || !data_ || !army_) return;
    const std::string& name = gameObject().name();
    const int32_t level = data_->savedLevel();
    if (name.find("tutorialhand2") != std::string::npos) {
        if (level > 1 || loop_->fightRunning()) gameObject().setActive(false);
    } else if (name.find("tutorialhand3") != std::string::npos) {
        // Hand 3 points at the purchase buttons: its moment has passed once any fighter has been bought.
        bool bought = false;
        // A created count of 1 does not yet count as bought; 2 in any one family does.
        for (const FighterFamily& f : fighterFamilies) bought = bought || army_->stock(f.id).created > 1;
        // Level 1 counts as passed too, so the hint stays only on level 2.
        bool passed = level == 1 || level > 2 || loop_->fightRunning() || bought;
        if (passed && gameObject().parent()) gameObject().parent()->setActive(false);
    }
}
