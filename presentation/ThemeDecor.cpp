/*
 * Compares the theme with the one last shown and goes through the entries only when it has
 * changed, building what the new theme needs and destroying the rest. A decoration listed for both
 * the old and the new theme stays as it is.
 */
#include "presentation/ThemeDecor.h"

#include <algorithm>

#include "platform/engine/Scene.h"
#include "presentation/BackgroundTheme.h"

void ThemeDecor::update() {
    if (!colors_) return;
    int theme = colors_->levelColorIndex();
    // An entry added after this theme was shown is not built until the theme changes again.
    if (theme == shown_) return;
    shown_ = theme;
    for (Entry& e : entries_) {
        bool show = std::find(e.themes.begin(), e.themes.end(), theme) != e.themes.end();
        if (show && !e.made && e.make) e.made = e.make();
        if (!show && e.made) {
            scene().destroy(e.made.get());
            e.made = nullptr;
        }
    }
}
