#include "ui/Vibrate.h"

#include "game/GlobalManager.h"
#include "game/PermData.h"
#include "platform/engine/Engine.h"
#include "platform/os/Os.h"

// Asks the platform for a pulse, and does nothing while the manager or its saved data is missing.
void Vibrate::vibrate(long milliseconds) const {
    (void)milliseconds;
    GlobalManager* gm = GlobalManager::instance.get();
    if (!gm || !gm->permData || gm->permData->vibration != 1) return;
    gm->engine().os().hapticPulse();
}
