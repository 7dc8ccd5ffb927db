/*
 * Passes app activation and level or content events on to the app-events service, which is looked
 * up anew for each call. Waking the component activates the app, directly or once initialisation
 * calls back. Without a service, waking logs an error, while the event calls do nothing and log
 * nothing.
 */
#include "services/FBManager.h"

#include "platform/analytics/AppEventsService.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

void FBManager::awake() {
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
    // The callback captures the service pointer and not this component, so it relies on the
    // service alone still existing when initialisation finishes.
    events->init([events] { events->activateApp(); });
}

void FBManager::LogLevelStartedEvent(const std::string& level) {
    logLevelEvent("Level Started", level);
}

void FBManager::LogLevelRestartEvent(const std::string& level) {
    logLevelEvent("Level Restart", level);
}

void FBManager::LogLevelFailedEvent(const std::string& level) {
    logLevelEvent("Level Failed", level);
}

void FBManager::LogLevelCompleteEvent(const std::string& level) {
    logLevelEvent("Level Complete", level);
}

void FBManager::LogContentUnlockedEvent(const std::string& content) {
    if (AppEventsService* events = service())
        events->logAppEvent("Content Unlocked", std::nullopt, {{"content", content}});
}

void FBManager::logLevelEvent(const char* name, const std::string& level) {
    if (AppEventsService* events = service()) events->logAppEvent(name, std::nullopt, {{"level", level}});
}

AppEventsService* FBManager::service() const {
    return engine().services().appEvents;
}
