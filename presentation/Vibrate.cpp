/*
 * Reaches the haptics through the player data's engine, so that data is needed for more than the
 * setting.
 */
#include "presentation/Vibrate.h"

#include "game/PlayerSettings.h"
#include "platform/engine/Engine.h"
#include "platform/os/Os.h"

void Vibrate::vibrate(long milliseconds) const {
    (void)milliseconds;
    if (!permData_ || permData_->vibration() != 1) return;
    permData_->engine().os().hapticPulse();
}
