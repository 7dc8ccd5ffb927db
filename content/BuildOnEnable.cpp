/*
 * Moves the stored builder out before running it, so a nested or later enable finds nothing left
 * to build.
 */
#include "content/BuildOnEnable.h"

void BuildOnEnable::onEnable() {
    if (!build) return;
    auto once = std::move(build);
    build = nullptr;
    once(gameObject());
}
