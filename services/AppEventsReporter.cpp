/*
 * Activates the app-events service when the component awakes and passes level and content events
 * on to it. The level methods differ in the event name they hand to logLevelEvent. The service is
 * looked up in the engine at each call rather than kept; without one, awake writes an error line
 * and the events are dropped silently.
 */
#include "services/AppEventsReporter.h"

#include "platform/analytics/AppEventsService.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

void AppEventsReporter::awake() {
    AppEventsService* events = service();
    if (!events) {
        Log::write("Error: app events are not available in this run");
        return;
    }
    if (events->isInitialized()) {
        events->activateApp();
        Log::debug("App events already initialised: app activated");
        return;
    }
    Log::debug("App events initialising");
    // Activation has to wait for the init callback, which captures the service pointer and not
    // this component.
    events->init([events] { events->activateApp(); });
}

void AppEventsReporter::logLevelStarted(const std::string& level) {
    logLevelEvent("Level Started", level);
}

void AppEventsReporter::logLevelRestart(const std::string& level) {
    logLevelEvent("Level Restart", level);
}

void AppEventsReporter::logLevelFailed(const std::string& level) {
    logLevelEvent("Level Failed", level);
}

void AppEventsReporter::logLevelComplete(const std::string& level) {
    logLevelEvent("Level Complete", level);
}

void AppEventsReporter::logContentUnlocked(const std::string& content) {
    if (AppEventsService* events = service())
        events->logAppEvent("Content Unlocked", std::nullopt, {{"content", content}});
}

void AppEventsReporter::logLevelEvent(const char* name, const std::string& level) {
    if (AppEventsService* events = service()) events->logAppEvent(name, std::nullopt, {{"level", level}});
}

AppEventsService* AppEventsReporter::service() const {
    return engine().services().appEvents;
}
