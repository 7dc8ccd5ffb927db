/*
 * The shared generator takes over even if the part has already made its own; own generators start
 * from seed 1, so parts without a shared one draw the same sequence.
 */
#include "presentation/VisualRandom.h"

float VisualRandom::range(VisualRandom* shared, std::unique_ptr<Random>& own, float lo, float hi) {
    if (shared) return shared->range(lo, hi);
    if (!own) own = std::make_unique<Random>(1);
    return own->range(lo, hi);
}
