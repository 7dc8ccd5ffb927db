/*
 * Empties the whole preference store when enabled, then logs one line.
 */
#include "game/StoreWiper.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/store/PrefStore.h"

void StoreWiper::onEnable() {
    engine().store().deleteAll();
    Log::write("DATA REMOVED!");
}
