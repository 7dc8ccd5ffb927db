#include "app/GameSession.h"

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LocalClock.h"
#include "platform/os/Os.h"
#include "platform/remoteconfig/RemoteConfigService.h"
#include "platform/store/PrefStore.h"
#include "platform/widgets/Canvas.h"
#include "services/RemoteDataManager.h"

GameSession::GameSession(const SessionConfig& config) : config_(config) {}

std::unique_ptr<GameSession> GameSession::start(const SessionConfig& config, std::string* error) {
    auto session = std::unique_ptr<GameSession>(new GameSession(config));
    session->store_ = PrefStore::open(config.dataDir / "prefs.db", error);
    if (!session->store_) return nullptr;
    session->os_ = std::make_unique<Os>(!config.headless);

    auto engine =
        std::make_unique<Engine>(config.seed, config.screenWidth, config.screenHeight, config.headless);
    session->audio_ = config.headless ? AudioSystem::recording(engine->time()) : AudioSystem::live(nullptr);

    RemoteConfigService::Options remote;
    remote.url = config.remoteUrl;
    remote.dataDir = config.dataDir;
    remote.deterministic = config.headless;
    LocalClock* clock = config.clock;
    remote.now = [clock] { return clock->now(); };
    session->remote_ = std::make_unique<RemoteConfigService>(std::move(remote));
    RemoteDataManager::setService(session->remote_.get());

    EngineServices services;
    services.store = session->store_.get();
    services.os = session->os_.get();
    services.audio = session->audio_.get();
    services.remote = session->remote_.get();
    services.clock = config.clock;
    engine->setServices(services);
    engine->inputPhase = Canvas::dispatchPointer;
    // Deterministic service work lands at the start of a frame, the same frame in every run.
    if (config.headless) engine->beforeFrame = [r = session->remote_.get()] { r->settle(); };

    config.registerScenes(engine->scenes());
    session->engine_ = std::move(engine);
    session->engine_->scenes().loadNow(0);
    return session;
}

GameSession::~GameSession() {
    // The remote service goes first: live fetches still finishing call back into scene components, which
    // must still be there. Then the engine drops its scene without callbacks, as a killed process would.
    RemoteDataManager::setService(nullptr);
    remote_.reset();
    engine_.reset();
    audio_.reset();
}
