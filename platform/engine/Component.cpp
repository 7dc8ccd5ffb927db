/*
 * Switches a component on or off while its object is active, and passes its routines to the
 * scene's scheduler with the component as owner, so that they can be stopped together.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Callback.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

Engine& Component::engine() const {
    return scene().engine();
}

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // On an inactive object, or before awake, only the flag changes and no callback runs.
    if (!gameObject_->activeInHierarchy() || !awoken_) return;
    if (enabled && !live_) {
        // The scene is told before the callback runs, so an exception there, which Callback
        // catches, cannot skip that step.
        scene().setLive(*this, true);
        if (!started_) scene().awaitStart(*gameObject_);
        Callback::run("onEnable", gameObject_->name(), [this] { onEnable(); });
    } else if (!enabled && live_) {
        scene().setLive(*this, false);
        Callback::run("onDisable", gameObject_->name(), [this] { onDisable(); });
    }
}

RoutineHandle Component::startRoutine(Routine routine) {
    // A routine on an inactive object would never be stopped by its deactivation; refuse it as such.
    if (!gameObject_->activeInHierarchy()) {
        Log::write("routine: not started, object \"" + gameObject_->name() + "\" is inactive");
        return {};
    }
    startedRoutines_ = true;
    return scene().routines().start(this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) {
    scene().routines().stop(handle);
}

void Component::stopAllRoutines() {
    scene().routines().stopAllOf(this);
}
