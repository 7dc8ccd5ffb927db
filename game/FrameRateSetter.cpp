/*
 * Hands the engine its target frame rate when awake runs.
 */
#include "game/FrameRateSetter.h"

#include "platform/engine/Engine.h"

void FrameRateSetter::awake() {
    engine().setTargetFrameRate(targetFrameRate);
}
