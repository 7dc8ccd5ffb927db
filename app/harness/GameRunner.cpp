#include "app/harness/GameRunner.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/harness/Script.h"
#include "app/harness/ScriptCommands.h"
#include "app/harness/SessionRecorder.h"
#include "app/runtime/Display.h"
#include "platform/ads/AdNetwork.h"
#include "platform/analytics/CollectorSender.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LocalClock.h"
#include "platform/engine/Log.h"
#include "platform/engine/LogText.h"
#include "platform/engine/Scene.h"
#include "platform/json/JsonReader.h"
#include "platform/os/PrivateFiles.h"
#include "platform/os/RegularFile.h"
#include "platform/remoteconfig/RemoteValue.h"
#include "platform/store/PrefStore.h"
#include "platform/widgets/Canvas.h"

namespace {

std::string stateText(const StateWriter::Json& state) {
    // Store keys and console lines may hold any bytes: show broken UTF-8 as U+FFFD rather than fail.
    return state.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// A JSON file of the data dir within the bounds of any JSON from outside; null when it can't be had.
nlohmann::json readJsonFile(const std::filesystem::path& file) {
    std::string problem;
    const std::optional<std::string> text = RegularFile::read(file, JsonLimits{}.maxBytes, &problem);
    if (!text) return nullptr;
    std::optional<nlohmann::json> json = JsonReader::parse(*text, JsonLimits{}, &problem);
    return json ? std::move(*json) : nlohmann::json();
}

}  // namespace

DateTime GameRunner::virtualClockStart() {
    return DateTime::fromFields(2026, 6, 1, 10, 0, 0);
}

GameRunner::GameRunner(SessionConfig config, std::unique_ptr<Display> display, std::ostream& out)
    : config_(std::move(config)), display_(std::move(display)), out_(out) {}

std::unique_ptr<GameRunner> GameRunner::start(SessionConfig config, std::unique_ptr<Display> display,
                                              std::ostream& out, std::string* error) {
    auto runner = std::unique_ptr<GameRunner>(new GameRunner(std::move(config), std::move(display), out));
    runner->clock_ = std::make_unique<LocalClock>(LocalClock::virtualAt(virtualClockStart()));
    if (runner->display_->windowed())
        runner->clock_->advance(runner->wall_.now().secondsSince(virtualClockStart()));
    runner->config_.clock = runner->clock_.get();
    Log::take();  // the state reports this run's console lines only
    runner->session_ = GameSession::start(runner->config_, error);
    if (!runner->session_) return nullptr;
    return runner;
}

GameRunner::~GameRunner() {
    session_.reset();
    display_.reset();
}

bool GameRunner::record(std::unique_ptr<SessionRecorder> recorder, std::string* error) {
    Engine& engine = session_->engine();
    if (engine.time().frameCount() != 0) {
        *error = "a recording starts before the first frame";
        return false;
    }
    nlohmann::json server = readJsonFile(config_.dataDir / "remote-server.json");
    if (!recorder->begin(config_.seed, engine.screenWidth(), engine.screenHeight(), session_->store(), server,
                         error))
        return false;
    double start = clock_->now().secondsSince(virtualClockStart());
    if (start != 0) recorder->clockMoved(start);
    recorder_ = std::move(recorder);
    return true;
}

bool GameRunner::finishRecording(std::string* error) {
    if (!recorder_) return true;
    bool ok = recorder_->finish(error);
    recorder_.reset();
    return ok;
}

int GameRunner::runScript(const Script& script, std::ostream& err) {
    drivesPointer_ = true;
    const ScriptHead& head = script.head();
    bool seedDiffers = head.seed && *head.seed != config_.seed;
    bool screenDiffers = head.screenWidth && (*head.screenWidth != session_->engine().screenWidth() ||
                                              *head.screenHeight != session_->engine().screenHeight());
    if (seedDiffers || screenDiffers) {
        err << "mergearmy: the script's seed and screen lines set up a run as it starts; this one runs "
               "already"
            << std::endl;
        return 2;
    }
    for (const ScriptStep& step : script.steps()) {
        if (step.head) continue;
        if (recorder_ && step.command->recordedAsWritten) recorder_->command(step.text);
        StepResult result = step.command->run(*this, step.args);
        if (closed_) return 0;
        switch (result.kind) {
            case StepResult::Kind::Next:
                break;
            case StepResult::Kind::Quit:
                return 0;
            case StepResult::Kind::Error:
                err << "mergearmy: " << step.where() << result.message << std::endl;
                return 2;
            case StepResult::Kind::ExpectFailed:
                err << "mergearmy: " << step.where() << result.message << std::endl;
                return 3;
        }
    }
    return 0;
}

#ifdef __EMSCRIPTEN__
namespace {
GameRunner* pageRunner = nullptr;
std::string pageAnswer;  // what the last hook returned, kept until the next call
}  // namespace

// For the page's browser test and for a look from the browser's console (Module.ccall): the state as the
// script command `state` prints it, without taking the since-last fields, and the centre of a visible
// control in canvas pixels ("x y", "" when none is visible).
extern "C" EMSCRIPTEN_KEEPALIVE const char* mergearmy_state() {
    pageAnswer = pageRunner ? stateText(pageRunner->peekState()) : "";
    return pageAnswer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* mergearmy_control(const char* name) {
    pageAnswer.clear();
    if (pageRunner && name) {
        if (std::optional<Vec2> centre = pageRunner->visibleControlCentre(name))
            pageAnswer = std::to_string(centre->x) + " " + std::to_string(centre->y);
    }
    return pageAnswer.c_str();
}

// The browser calls each frame from its own loop, at the display's rate. This never returns, and the
// callers' stack is given up to later calls without running any destructor: what the running game points to
// must live on the heap (App::runChecked).
int GameRunner::runInteractive() {
    pageRunner = this;
    emscripten_set_main_loop_arg([](void* runner) { static_cast<GameRunner*>(runner)->pageRefresh(); }, this,
                                 0, 1);
    return 0;
}

// One refresh of the browser's display, which may come faster or slower than the game's fixed steps: the
// steps that are due by now, the last of them drawn (keepPace leaves a late one undrawn).
void GameRunner::pageRefresh() {
    using Clock = std::chrono::steady_clock;
    const int maxSteps = static_cast<int>(std::ceil(maxLagSeconds / frameStepSeconds)) + 1;
    for (int i = 0; i < maxSteps && (!nextTurn_ || Clock::now() >= *nextTurn_); ++i) frame();
}
#else
int GameRunner::runInteractive() {
    while (!closed_) frame();
    return 0;
}
#endif

bool GameRunner::keepPace() {
    using Clock = std::chrono::steady_clock;
    const auto step =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameStepSeconds));
    const auto maxLag =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(maxLagSeconds));
    Clock::time_point now = Clock::now();
    Clock::time_point turn = nextTurn_.value_or(now);
    nextTurn_ = turn + step;
    if (now <= turn) {
#ifndef __EMSCRIPTEN__  // a page never sleeps: it steps only when a frame is due (pageRefresh)
        std::this_thread::sleep_until(turn);
#endif
        return true;
    }
    if (now - turn > maxLag) {
        nextTurn_ = now + step;
        return true;
    }
    return now - turn < step;
}

void GameRunner::followWallClock() {
    double drift = wall_.now().secondsSince(clock_->now()) + clockMoves_;
    if (std::abs(drift) > maxClockDriftSeconds) moveClock(drift);
}

void GameRunner::moveClock(double seconds) {
    clock_->advance(seconds);
    if (recorder_) recorder_->clockMoved(seconds);
}

void GameRunner::frame() {
    Engine& engine = session_->engine();
    bool draw = true;
    if (display_->windowed()) {
        draw = keepPace();  // waits for the frame's turn first, so input is fresh
        if (!display_->pumpEvents(engine)) closed_ = true;
        followWallClock();
    }
    if (drivesPointer_) engine.input().setPointer(pointerHeld_, pointer_, engine.screenHeight());
    if (recorder_) {
        recorder_->screen(engine.screenWidth(), engine.screenHeight());
        recorder_->frame(engine.input().rawHeld(), engine.input().rawPixel());
    }
    engine.frame(static_cast<float>(frameStepSeconds));
    clock_->advance(frameStepSeconds);
    if (display_->windowed() && draw && engine.scene()) display_->present(*engine.scene());
}

void GameRunner::runFrames(int64_t count) {
    for (int64_t i = 0; i < count && !closed_; ++i) frame();
}

void GameRunner::waitSeconds(double seconds) {
    runFrames(std::llround(seconds / frameStepSeconds));
}

void GameRunner::pointerDown(Vec2 pixel) {
    drivesPointer_ = true;
    pointerHeld_ = true;
    pointer_ = pixel;
    frame();
}

void GameRunner::pointerMove(Vec2 pixel) {
    drivesPointer_ = true;
    pointer_ = pixel;
    frame();
}

void GameRunner::pointerUp(std::optional<Vec2> at) {
    drivesPointer_ = true;
    pointerHeld_ = false;
    if (at) pointer_ = *at;
    frame();
}

std::optional<Vec2> GameRunner::visibleControlCentre(const std::string& name) {
    Engine& engine = session_->engine();
    if (!engine.scene()) return std::nullopt;
    for (Widget* widget : Canvas::allWidgets(*engine.scene())) {
        if (widget->gameObject().name() != name || !widget->isVisible()) continue;
        Vec2 centre = widget->screenRect().centre();
        return Vec2{centre.x, static_cast<float>(engine.screenHeight()) - centre.y};
    }
    return std::nullopt;
}

void GameRunner::printState() {
    out_ << stateText(state_.build(*session_, true)) << std::endl;
}

StateWriter::Json GameRunner::peekState() {
    return state_.build(*session_, false);
}

bool GameRunner::shot(const std::filesystem::path& file, std::string* error) {
    Scene* scene = session_->engine().scene();
    if (!scene) {
        *error = "there is no scene to draw";
        return false;
    }
    return display_->shot(*scene, file, error);
}

void GameRunner::advanceClock(double seconds) {
    // The script's own move: recorded as its line, and a window's clock keeps it when set right.
    clock_->advance(seconds);
    clockMoves_ += seconds;
}

bool GameRunner::resizeScreen(int width, int height, std::string* error) {
    if (display_->windowed()) {
        *error = "screen resizes only a headless run; a window has the size of the window";
        return false;
    }
    session_->engine().setScreenSize(width, height);
    return true;
}

bool GameRunner::restart(std::string* error) {
    state_.collect(*session_);
    // The window may have been resized; the new process opens on the screen as it is now.
    config_.screenWidth = session_->engine().screenWidth();
    config_.screenHeight = session_->engine().screenHeight();
    session_.reset();
    pointerHeld_ = false;
    session_ = GameSession::start(config_, error);
    return session_ != nullptr;
}

bool GameRunner::deliver(double seconds, std::string* error) {
    CollectorSender* sender = session_->collector();
    if (!sender) {
        *error = "deliver needs a collector, and the deployment settings name none";
        return false;
    }
    const auto timeout = std::chrono::milliseconds(static_cast<int64_t>(std::ceil(seconds * 1000)));
#ifndef __EMSCRIPTEN__
    if (sender->waitDelivered(timeout)) return true;
#else
    (void)timeout;  // the web build has no sender thread: its sessions never have a collector to wait for
#endif
    std::ostringstream shown;
    shown << seconds;
    *error = "the collector has not taken every event within " + shown.str() + " s";
    return false;
}

bool GameRunner::setRemote(const std::string& key, const std::string& value, std::string* error) {
    std::filesystem::path file = config_.dataDir / "remote-server.json";
    nlohmann::json document = nlohmann::json::object();
    // What the server answered so far, read within the bounds of a fetch; anything else starts over.
    std::string problem;
    if (auto text = RegularFile::read(file, JsonLimits{}.maxBytes, &problem)) {
        auto parsed = JsonReader::parse(*text, JsonLimits{}, &problem);
        if (parsed && parsed->is_object()) document = std::move(*parsed);
    }
    if (auto number = RemoteValue::parseNumber(value); number && std::isfinite(*number))
        document[key] = *number;
    else
        document[key] = value;
    // Written aside and renamed, so a fetch never reads half a document.
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    const std::string text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!PrivateFiles::write(temporary, text, &problem)) {
        *error = "cannot write " + LogText::shown(temporary.string(), 240);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        *error = "cannot write " + LogText::shown(file.string(), 240) + " (" + ec.message() + ")";
        return false;
    }
    return true;
}

PrefStore& GameRunner::store() {
    return session_->store();
}

void GameRunner::setAdFillRate(double rate) {
    config_.ads.fillRate = rate;
    AdSimulation sim = session_->ads().simulation();
    sim.fillRate = rate;
    session_->ads().setSimulation(sim);
}

void GameRunner::setAdLoadLatency(double seconds) {
    config_.ads.loadLatencySeconds = seconds;
    AdSimulation sim = session_->ads().simulation();
    sim.loadLatencySeconds = seconds;
    session_->ads().setSimulation(sim);
}

void GameRunner::setAdConsentDialogState(int state) {
    config_.ads.consentDialogState = state;
    AdSimulation sim = session_->ads().simulation();
    sim.consentDialogState = state;
    session_->ads().setSimulation(sim);
}
