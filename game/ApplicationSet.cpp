/*
 * Passes the header's constant to the engine once, on awake.
 */
#include "game/ApplicationSet.h"

#include "platform/engine/Engine.h"

void ApplicationSet::awake() {
    engine().setTargetFrameRate(targetFrameRate);
}
