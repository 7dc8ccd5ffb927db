/*
 * Deactivates its own object once an assigned loader goes inactive.
 */
#include "content/SplashScreen.h"

void SplashScreen::update() {
    if (loader && !loader->activeInHierarchy()) gameObject().setActive(false);
}
