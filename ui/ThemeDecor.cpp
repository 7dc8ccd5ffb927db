/*
 * Switches decorations on or off when the theme index differs from the last one applied, held in
 * shown_.
 */
#include "ui/ThemeDecor.h"

#include <algorithm>

#include "game/GlobalManager.h"
#include "ui/ColorManager.h"

void ThemeDecor::update() {
    GlobalManager* gm = GlobalManager::instance.get();
    if (!gm || !gm->colorManager) return;
    int theme = gm->colorManager->levelColorIndex();
    if (theme == shown_) return;
    shown_ = theme;
    for (const Entry& e : entries) {
        // With themes {1, 3}, index 3 shows the decoration and index 2 hides it.
        bool show = e.themes.empty() || std::find(e.themes.begin(), e.themes.end(), theme) != e.themes.end();
        if (e.decoration->activeSelf() != show) e.decoration->setActive(show);
    }
}
