#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/remoteconfig/RemoteConfigService.h"

// Start-up of the remote settings: registers the built-in defaults at creation, then checks the service and
// fetches the server values once when the component starts, and activates them on success. Nothing waits
// for it; readers go through RemoteSettings::getData and see the defaults until activation.
//
// The continuations may run on a service thread: they touch only the two flags, the service and the log.
class RemoteSettingsStartup : public Component {
  public:
    // The completion handler of the current attempt has run.
    bool fetchCompleted() const { return fetchCompleted_; }
    // A fetch task completed cleanly since the component started.
    bool fetchedOK() const { return fetchedOK_; }

    // service: the game's remote settings (Engine::services().remote); nullptr in a run without them.
    explicit RemoteSettingsStartup(RemoteConfigService* service);
    ~RemoteSettingsStartup() override;

    // The service is about to go (the game is shutting down): completions still arriving report nothing
    // more.
    void serviceGone() { service_ = nullptr; }

    void awake() override { setDefaultConfigs(); }
    void start() override {
        fetchedOK_ = false;
        startAttempt();
    }

    // The built-in defaults, in registration order.
    static const std::vector<std::pair<std::string, int32_t>>& defaultConfigs();

    void setDefaultConfigs();
    void startAttempt();  // one start-up attempt: dependency check, then fetchIt
    void remoteInit();    // a new attempt, refused once a fetch has succeeded
    void fetchIt();
    void fetchComplete(TaskOutcome outcome);

  private:
    // Continuations hold the guard rather than the manager, so a manager destroyed while a task runs is
    // never called; the destructor waits for a continuation that is running.
    struct Guard {
        std::recursive_mutex mutex;
        RemoteSettingsStartup* owner;
    };

    void dependenciesChecked(DependencyStatus status);
    void reportLastFetch(RemoteConfigService& service);

    std::atomic<bool> fetchCompleted_{false};
    std::atomic<bool> fetchedOK_{false};
    std::shared_ptr<Guard> guard_;
    std::atomic<RemoteConfigService*> service_;
};
