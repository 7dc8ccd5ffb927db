/*
 * Logs a missing reference before the assert can stop a debug build, then throws the same text.
 */
#include "game/Wiring.h"

#include <cassert>
#include <string>

#include "platform/engine/Log.h"

void missingWiring(const char* what) {
    std::string line = std::string("missing ") + what;
    Log::write(line);
    assert(!"missing wiring: the scene builder must set every reference the game uses");
    throw WiringError(line);
}
