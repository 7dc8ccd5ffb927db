#include "app/runtime/GameSession.h"

#include <algorithm>
#include <chrono>

#include "platform/ads/AdNetwork.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/analytics/AppEventsService.h"
#include "platform/analytics/AttributionService.h"
#include "platform/analytics/CollectorPump.h"
#include "platform/analytics/CollectorSender.h"
#include "platform/analytics/EventJournal.h"
#ifdef __EMSCRIPTEN__
#include "platform/analytics/FetchPoster.h"
#else
#include "platform/analytics/HttplibPoster.h"
#endif
#include "app/runtime/InstallId.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LocalClock.h"
#include "platform/engine/Log.h"
#include "platform/os/Os.h"
#include "platform/remoteconfig/RemoteConfigService.h"
#include "platform/store/PrefStore.h"
#include "platform/widgets/Canvas.h"
#include "services/DeploymentSettings.h"
#include "services/GameTelemetry.h"
#include "services/RemoteSettingsStartup.h"
#include "services/TokenMask.h"

namespace {

// Our server's config fetch names the install: ADDRESS?install=ID (or &install=ID after a query of its own).
// The id is hex digits, which need no escaping.
std::string withInstall(const std::string& url, const std::string& installId) {
    const size_t fragment = std::min(url.find('#'), url.size());
    const std::string head = url.substr(0, fragment);
    const char joint = head.find('?') == std::string::npos ? '?' : '&';
    return head + joint + "install=" + installId + url.substr(fragment);
}

bool isHttpAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

GameSession::GameSession(const SessionConfig& config) : config_(config) {}

bool GameSession::usesLiveOpsServer() const {
    return config_.settings && config_.settings->liveOpsServer;
}

// Made only for our own server, which keys everything by it; other deployments store nothing new.
void GameSession::takeInstallId() {
    if (!usesLiveOpsServer()) return;
    std::string problem;
    if (std::optional<std::string> id = InstallId::ensure(*store_, &problem)) {
        installId_ = *id;
        return;
    }
    Log::echo("live-ops server: no install id (" + problem +
              "); this run neither fetches its settings nor delivers its events, which stay in the files");
}

std::string GameSession::remoteAddress() const {
    if (!usesLiveOpsServer() || !isHttpAddress(config_.remoteUrl)) return config_.remoteUrl;
    return installId_.empty() ? std::string() : withInstall(config_.remoteUrl, installId_);
}

CollectorQueue::Options GameSession::collectorRules() const {
    CollectorQueue::Options rules;
    if (!usesLiveOpsServer()) return rules;
    rules.batchFields["install"] = installId_;
    if (!config_.settings->collectorWriteKey.empty())
        rules.batchFields["write_key"] = config_.settings->collectorWriteKey.reveal();
    rules.passOverConflicts = true;
    return rules;
}

void GameSession::startEventServices() {
    const std::filesystem::path folder = config_.dataDir / "events";
    journal_ = std::make_unique<EventJournal>();
    EventDelivery* delivery = nullptr;
    const bool deliverable = !usesLiveOpsServer() || !installId_.empty();
    if (config_.settings && !config_.settings->collectorUrl.empty() && deliverable) {
#ifdef __EMSCRIPTEN__
        // A page has one thread: the browser's fetch posts, and the frames drive the delivery.
        if (FetchPoster::available()) {
            CollectorPump::Options pumped;
            static_cast<CollectorQueue::Options&>(pumped) = collectorRules();
            pumped.url = config_.settings->collectorUrl;
            pumped.poster = std::make_unique<FetchPoster>(pumped.postDeadlineSeconds);
            pumped.now = [] {
                return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                    .count();
            };
            pumped.report = [](const std::string& line) { Log::echo(line); };
            collectorPump_ = std::make_unique<CollectorPump>(std::move(pumped));
            delivery = collectorPump_.get();
        } else {
            Log::write(
                "analytics: this build has no browser to reach the collector through; the events stay "
                "in " +
                folder.string());
        }
#else
        CollectorSender::Options threaded;
        static_cast<CollectorQueue::Options&>(threaded) = collectorRules();
        threaded.url = config_.settings->collectorUrl;
        threaded.poster = std::make_unique<HttplibPoster>();
        // Echoed, not kept: when the network answers must not change what a headless run reports.
        threaded.report = [](const std::string& line) { Log::echo(line); };
        collector_ = std::make_unique<CollectorSender>(std::move(threaded));
        delivery = collector_.get();
#endif
    }
    LocalClock* clock = config_.clock;
    auto sink = [&](const char* service, const char* file) {
        EventSink::Options options;
        options.service = service;
        options.file = folder / file;
        options.now = [clock] { return clock->now(); };
        options.journal = journal_.get();
        options.sender = delivery;
        return options;
    };
    analytics_ = std::make_unique<AnalyticsService>(sink("analytics", "analytics.jsonl"));
    attribution_ = std::make_unique<AttributionService>(sink("attribution", "attribution.jsonl"));
    appEvents_ = std::make_unique<AppEventsService>(sink("appevents", "appevents.jsonl"));
    // The attribution stream joins once the service has started with its app token.
    if (delivery) {
        delivery->addStream("analytics", folder / "analytics.jsonl");
        delivery->addStream("appevents", folder / "appevents.jsonl");
    }
}

std::unique_ptr<GameSession> GameSession::start(const SessionConfig& config, std::string* error) {
    auto session = std::unique_ptr<GameSession>(new GameSession(config));
    session->store_ = PrefStore::open(config.dataDir / "prefs.db", error);
    if (!session->store_) return nullptr;
    // Once-only attribution keys carry a token; the store's console lines show its role instead.
    session->store_->setLogKeyFilter(
        [mask = TokenMask(config.settings)](const std::string& key) { return mask.shownKey(key); });
    session->os_ = std::make_unique<Os>(!config.headless);
    session->takeInstallId();

    auto engine =
        std::make_unique<Engine>(config.seed, config.screenWidth, config.screenHeight, config.headless);
    // Frames are fixed steps in a window too, so the high-resolution counter follows them there as well: a
    // replay names its fighters as the session did.
    engine->time().setVirtualCounter(true);
    const bool settled = config.headless || config.settledRemote;
    session->audio_ = config.headless ? AudioSystem::recording(engine->time()) : AudioSystem::live(nullptr);

    RemoteConfigService::Options remote;
    remote.url = session->remoteAddress();
    remote.dataDir = config.dataDir;
    remote.deterministic = settled;
    LocalClock* clock = config.clock;
    remote.now = [clock] { return clock->now(); };
    session->remote_ = std::make_unique<RemoteConfigService>(std::move(remote));
    session->game_.settings = config.settings;

    AdSimulation ads = config.settings ? config.settings->adSimulation : AdSimulation{};
    if (config.ads.fillRate) ads.fillRate = *config.ads.fillRate;
    if (config.ads.loadLatencySeconds) ads.loadLatencySeconds = *config.ads.loadLatencySeconds;
    if (config.ads.consentDialogState) ads.consentDialogState = *config.ads.consentDialogState;
    // Real time of the game: virtual frames headless, the wall clock in a window.
    Engine* clockOwner = engine.get();
    session->ads_ =
        std::make_unique<AdNetwork>(ads, config.seed, [clockOwner] { return clockOwner->time().realtime(); });
    session->startEventServices();

    EngineServices services;
    services.store = session->store_.get();
    services.os = session->os_.get();
    services.audio = session->audio_.get();
    services.remote = session->remote_.get();
    services.clock = config.clock;
    services.ads = session->ads_.get();
    services.attribution = session->attribution_.get();
    services.appEvents = session->appEvents_.get();
    services.analytics = session->analytics_.get();
    engine->setServices(services);
    engine->inputPhase = Canvas::dispatchPointer;
    // Service work lands at the start of a frame, on the main thread; deterministic work in the same
    // frame of every run. A browser page has no worker threads, so its remote-config work waits for the
    // next frame too.
#ifdef __EMSCRIPTEN__
    const bool settleRemote = true;
#else
    const bool settleRemote = settled;
#endif
    RemoteConfigService* remoteService = settleRemote ? session->remote_.get() : nullptr;
    engine->beforeFrame = [remoteService, network = session->ads_.get(),
                           pump = session->collectorPump_.get()] {
        if (remoteService) remoteService->settle();
        network->pump();
        if (pump) pump->pump();
    };

    config.registerScenes(engine->scenes(), session->game_);
    session->engine_ = std::move(engine);
    session->engine_->scenes().loadNow(0);
    return session;
}

GameSession::~GameSession() {
    // The remote service goes first: live fetches still finishing call back into scene components, which
    // must still be there. Then the engine drops its scene without callbacks, as a killed process would.
    if (game_.remoteSettings) game_.remoteSettings->serviceGone();
    remote_.reset();
    // The engine goes before the network its scene's components still hold; no event is delivered in
    // between, since only a frame pumps the network.
    engine_.reset();
    ads_.reset();
    audio_.reset();
    appEvents_.reset();
    attribution_.reset();
    analytics_.reset();
    collector_.reset();  // waits for a post in flight
    collectorPump_.reset();
}
