/*
 * Runs each frame in a fixed order: hook, clock, pointer, current scene, then the scene manager's
 * follow-up, which happens even without a scene.
 */
#include "platform/engine/Engine.h"

#include "platform/engine/Scene.h"

Engine::Engine(uint64_t seed, int screenWidth, int screenHeight, bool headless)
    : random_(seed),
      screenWidth_(screenWidth),
      screenHeight_(screenHeight),
      headless_(headless),
      scenes_(*this) {
    time_.setVirtualCounter(headless);
}

Engine::~Engine() {
    // Scenes go while all the engine's members still exist.
    scenes_.drop();
}

void Engine::frame(float realDt) {
    if (beforeFrame) beforeFrame();
    time_.beginFrame(realDt);
    input_.beginFrame();
    if (Scene* s = scene()) {
        if (inputPhase) inputPhase(*s);
        s->frame();
    }
    scenes_.afterFrame();
}
