#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "flow/GameContext.h"
#include "platform/analytics/CollectorQueue.h"

class AdNetwork;
class AnalyticsService;
class AppEventsService;
class AttributionService;
class AudioSystem;
class CollectorPump;
class CollectorSender;
class DeploymentSettings;
class Engine;
class EventJournal;
class LocalClock;
class Os;
class PrefStore;
class RemoteConfigService;
class SceneManager;

// What a script has changed of the simulated ad network; kept across restarts.
struct AdOverrides {
    std::optional<double> fillRate;
    std::optional<double> loadLatencySeconds;
    std::optional<int> consentDialogState;
};

// What one game process needs to know to start on a data dir.
struct SessionConfig {
    std::filesystem::path dataDir;  // exists; holds prefs.db and the service files
    uint64_t seed = 1;
    int screenWidth = 1080, screenHeight = 1920;
    bool headless = true;  // no window: recorded audio and OS requests
    // Remote-configuration work completes at the start of a frame (as headless runs always have it), so
    // the run can be replayed; a recorded window session asks for it.
    bool settledRemote = false;
    const DeploymentSettings* settings = nullptr;  // outlives the session
    std::string remoteUrl;                         // where remote configuration is fetched from
    // Registers the builders of the scenes by build number; the session starts at build number 0. The
    // game scene's builder fills the session's game context.
    std::function<void(SceneManager&, GameContext&)> registerScenes;
    LocalClock* clock = nullptr;  // outlives the session; kept across restarts
    AdOverrides ads;              // over the deployment settings' ad simulation
};

// One run of the game on one data dir, as one process of it: the store, the OS, audio, remote
// configuration, the ad network, the three event services (their files in DATA/events/, delivered when the
// settings name a collector: by a sender on its own thread, or in a page by a pump driven from the frames)
// and the engine with the scenes of the content, started from the start scene.
// Destroying a session is a killed process: no onDisable/onDestroy runs, and nothing is flushed that
// a store set had not already committed.
class GameSession {
  public:
    // On failure (the store can't be opened) returns nullptr and sets *error.
    static std::unique_ptr<GameSession> start(const SessionConfig& config, std::string* error);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    Engine& engine() { return *engine_; }
    PrefStore& store() { return *store_; }
    Os& os() { return *os_; }
    AudioSystem& audio() { return *audio_; }
    RemoteConfigService& remote() { return *remote_; }
    AdNetwork& ads() { return *ads_; }
    EventJournal& events() { return *journal_; }
    // Null when the deployment settings name no collector, and in a page.
    CollectorSender* collector() { return collector_.get(); }
    const SessionConfig& config() const { return config_; }
    // The running game as its scene's builder wired it.
    GameContext& game() { return game_; }

  private:
    explicit GameSession(const SessionConfig& config);
    bool usesLiveOpsServer() const;
    void takeInstallId();
    std::string remoteAddress() const;
    CollectorQueue::Options collectorRules() const;
    void startEventServices();

    SessionConfig config_;
    GameContext game_;
    std::unique_ptr<PrefStore> store_;
    std::string installId_;  // for our live-ops server only; empty for other deployments
    std::unique_ptr<Os> os_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<AudioSystem> audio_;  // plays on the engine's clock; outlives the engine's sources
    std::unique_ptr<RemoteConfigService> remote_;
    std::unique_ptr<AdNetwork> ads_;  // runs on the engine's clock; outlives the components that use it
    std::unique_ptr<EventJournal> journal_;
    // Before the services, which tell them of new lines. At most one of the two: a page has no threads.
    std::unique_ptr<CollectorSender> collector_;
    std::unique_ptr<CollectorPump> collectorPump_;
    std::unique_ptr<AnalyticsService> analytics_;
    std::unique_ptr<AttributionService> attribution_;
    std::unique_ptr<AppEventsService> appEvents_;
};
