/*
 * Loads a scene in the background for the start scene: start and loadLevel both begin the loadSync
 * routine, which checks the operation once per frame.
 */
#include "game/StartSceneLoader.h"

#include <algorithm>
#include <charconv>

#include "platform/engine/Engine.h"
#include "platform/engine/FloatChars.h"
#include "platform/engine/Log.h"

namespace {

std::string shortest(float value) {
    char buffer[32];
    auto [end, ec] = FloatChars::toChars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

}  // namespace

void StartSceneLoader::start() {
    startRoutine(loadSync(1));
}

void StartSceneLoader::loadLevel(int sceneIndex) {
    startRoutine(loadSync(sceneIndex));
}

Routine StartSceneLoader::loadSync(int sceneIndex) {
    auto operation = engine().scenes().loadAsync(sceneIndex);
    while (!operation->isDone) {
        // A progress of 0.45 is written as 0.5, and 0.9 or more as 1.
        float progress = std::clamp(operation->progress / 0.9f, 0.0f, 1.0f);
        Log::debug(shortest(progress));
        co_await NextFrame();
    }
}
