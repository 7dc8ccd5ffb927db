/*
 * Drives the start-up as a chain of continuations: startAttempt asks for the dependency check,
 * dependenciesChecked goes on to fetchIt, and fetchComplete records the outcome and lets
 * reportLastFetch activate the values. Each continuation locks the shared guard and looks for an
 * owner before it touches the object. Each step also loads service_ afresh, so the chain stops
 * quietly once serviceGone has cleared it.
 */
#include "services/RemoteSettingsStartup.h"

#include <exception>

#include "platform/engine/Log.h"
#include "services/RemoteKey.h"
#include "services/RemoteSettings.h"

RemoteSettingsStartup::RemoteSettingsStartup(RemoteConfigService* service)
    : guard_(std::make_shared<Guard>()), service_(service) {
    guard_->owner = this;
}

RemoteSettingsStartup::~RemoteSettingsStartup() {
    std::lock_guard lock(guard_->mutex);
    guard_->owner = nullptr;
}

const std::vector<std::pair<std::string, int32_t>>& RemoteSettingsStartup::defaultConfigs() {
    static const std::vector<std::pair<std::string, int32_t>> table = [] {
        std::vector<std::pair<std::string, int32_t>> rows;
        // Game-side settings are left out; gameSideValue supplies their defaults at the read.
        for (const RemoteSetting& setting : remoteSettings)
            if (setting.registered) rows.emplace_back(std::string(setting.text), setting.builtInDefault);
        return rows;
    }();
    return table;
}

void RemoteSettingsStartup::setDefaultConfigs() {
    // Loaded once, so the null check and the call see the same pointer even if serviceGone runs in
    // between.
    RemoteConfigService* service = service_;
    if (service == nullptr) return;
    std::map<std::string, double> defaults;
    for (const auto& [key, value] : defaultConfigs()) defaults[key] = value;
    service->setDefaults(std::move(defaults));
}

void RemoteSettingsStartup::startAttempt() {
    // Stays false if the attempt ends early: no service, an exception, or unavailable
    // dependencies.
    fetchCompleted_ = false;
    // Either way the game goes on with the defaults.
    RemoteConfigService* service = service_;
    if (service == nullptr) {
        Log::write("Remote settings could not start: no remote configuration service");
        return;
    }
    try {
        // The lock is held through dependenciesChecked and fetchIt; the mutex is recursive, so a
        // fetch completing inline on this thread can lock it again.
        service->checkDependencies([guard = guard_](DependencyStatus status) {
            std::lock_guard lock(guard->mutex);
            if (guard->owner) guard->owner->dependenciesChecked(status);
        });
    } catch (const std::exception& e) {
        Log::write(std::string("Remote settings could not start: ") + e.what());
    }
}

void RemoteSettingsStartup::dependenciesChecked(DependencyStatus status) {
    if (status == DependencyStatus::Available) {
        Log::debug("***Remote settings ready to fetch");
        fetchIt();
    } else {
        Log::write(std::string("Error: could not resolve all remote settings dependencies: ") +
                   toString(status));
    }
}

void RemoteSettingsStartup::remoteInit() {
    if (fetchedOK_) {
        Log::debug("***ALREADY FETCHED!");
        return;
    }
    startAttempt();
}

void RemoteSettingsStartup::fetchIt() {
    RemoteConfigService* service = service_;
    if (service == nullptr) return;
    service->fetch(0, [guard = guard_](TaskOutcome outcome) {
        std::lock_guard lock(guard->mutex);
        if (guard->owner) guard->owner->fetchComplete(outcome);
    });
}

void RemoteSettingsStartup::fetchComplete(TaskOutcome outcome) {
    switch (outcome) {
        case TaskOutcome::Cancelled:
            Log::debug("Fetch canceled.");
            break;
        case TaskOutcome::Faulted:
            Log::debug("Fetch encountered an error.");
            break;
        case TaskOutcome::Completed:
            Log::debug("Fetch completed successfully!");
            // Follows the task's outcome alone, whatever status reportLastFetch finds; from here
            // on remoteInit refuses until start() clears the flag.
            fetchedOK_ = true;
            break;
    }
    if (RemoteConfigService* service = service_) reportLastFetch(*service);
    // Set last: whoever sees true also finds fetchedOK_ settled and any activation done.
    fetchCompleted_ = true;
}

void RemoteSettingsStartup::reportLastFetch(RemoteConfigService& service) {
    const RemoteConfigService::FetchInfo info = service.info();
    switch (info.status) {
        case LastFetchStatus::Pending:
            Log::debug("Latest Fetch call still pending.");
            break;
        case LastFetchStatus::Failure:
            if (info.reason == FetchFailureReason::Throttled)
                Log::debug("Fetch throttled until " + info.throttledEnd.format());
            else if (info.reason == FetchFailureReason::Error)
                Log::debug("Fetch failed for unknown reason");
            break;
        case LastFetchStatus::Success:
            // Only this branch activates, so a pending or failed fetch leaves the values in force
            // alone.
            service.activate();
            Log::debug(" Last Fetch Date: " + info.fetchTime.format());
            Log::debug("Remote data loaded and ready.");
            break;
    }
}
