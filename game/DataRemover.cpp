/*
 * Empties the whole preference store on each enable, then logs it.
 */
#include "game/DataRemover.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/store/PrefStore.h"

void DataRemover::onEnable() {
    engine().store().deleteAll();
    Log::write("DATA REMOVED!");
}
