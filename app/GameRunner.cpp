/*
 * Drives a game session frame by frame, from a script or from a window, on a clock that outlives
 * the session. start makes the clock first, because the session reads it through config_. Engine
 * frames then run through frame(): the pointer calls, the waits and the interactive loop all end
 * up there, and it sets closed_ when the window goes, which stops the loops. restart replaces only
 * the session, so ad settings reach the next one through config_ and remote values through the
 * data dir.
 */
#include "app/GameRunner.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <thread>

#include "app/Display.h"
#include "app/Script.h"
#include "app/ScriptCommands.h"
#include "platform/ads/AdNetwork.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LocalClock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/remoteconfig/RemoteValue.h"
#include "platform/widgets/Canvas.h"

namespace {

std::string stateText(const StateWriter::Json& state) {
    // Store keys and console lines may hold any bytes: show broken UTF-8 as U+FFFD rather than fail.
    return state.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

GameRunner::GameRunner(SessionConfig config, std::unique_ptr<Display> display, std::ostream& out)
    : config_(std::move(config)), display_(std::move(display)), out_(out) {}

std::unique_ptr<GameRunner> GameRunner::start(SessionConfig config, std::unique_ptr<Display> display,
                                              std::ostream& out, std::string* error) {
    auto runner = std::unique_ptr<GameRunner>(new GameRunner(std::move(config), std::move(display), out));
    // The virtual clock begins at a fixed moment, so what depends on the date does not vary with
    // the day of the run.
    runner->clock_ = std::make_unique<LocalClock>(
        runner->config_.headless ? LocalClock::virtualAt(DateTime::fromFields(2026, 6, 1, 10, 0, 0))
                                 : LocalClock::real());
    // Kept in config_ so that restart hands the same clock to the next session.
    runner->config_.clock = runner->clock_.get();
    Log::take();  // the state reports this run's console lines only
    runner->session_ = GameSession::start(runner->config_, error);
    if (!runner->session_) return nullptr;
    return runner;
}

GameRunner::~GameRunner() {
    // The session uses clock_ through a raw pointer. That member is destroyed only after this
    // body, so it is still there while the session shuts down.
    session_.reset();
    display_.reset();
}

int GameRunner::runScript(const Script& script, std::ostream& err) {
    drivesPointer_ = true;
    for (const ScriptStep& step : script.steps()) {
        StepResult result = step.command->run(*this, step.args);
        // Tested before the result: a step cut short by the closing window may report an error,
        // but a closed window ends the script with 0.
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

int GameRunner::runInteractive() {
    while (!closed_) frame();
    return 0;
}

float GameRunner::frameSeconds() {
    if (!display_->windowed()) return static_cast<float>(headlessFrameSeconds);
    using Clock = std::chrono::steady_clock;
    int fps = session_->engine().targetFrameRate();
    // The wait is counted from the start of the previous frame, so the work done since then is
    // part of it: at 50 frames a second and 8 ms of work, about 12 ms are slept. A target of 0 or
    // less, or no previous frame, means no wait.
    if (fps > 0 && lastFrame_)
        std::this_thread::sleep_until(*lastFrame_ + std::chrono::duration<double>(1.0 / fps));
    Clock::time_point now = Clock::now();
    float dt = lastFrame_ ? std::chrono::duration<float>(now - *lastFrame_).count() : 1.0f / 60.0f;
    lastFrame_ = now;
    return std::min(dt, maxFrameSeconds);
}

void GameRunner::frame() {
    Engine& engine = session_->engine();
    float dt = frameSeconds();  // in a window: waits for the frame's turn first, so input is fresh
    // A closed window still lets this frame finish; the loops test closed_ before they begin
    // another.
    if (display_->windowed() && !display_->pumpEvents(engine)) closed_ = true;
    // Comes after pumpEvents, so the runner's pointer has the last word over the window's events.
    if (drivesPointer_) engine.input().setPointer(pointerHeld_, pointer_, engine.screenHeight());
    engine.frame(dt);
    // Virtual time moves after the engine's frame, so code inside a frame reads the time at its
    // start: the first one sees 10:00:00, not 1/60 s later.
    if (!display_->windowed()) clock_->advance(headlessFrameSeconds);
    if (display_->windowed() && engine.scene()) display_->present(*engine.scene());
}

void GameRunner::runFrames(int64_t count) {
    for (int64_t i = 0; i < count && !closed_; ++i) frame();
}

void GameRunner::waitSeconds(double seconds) {
    if (!display_->windowed()) {
        // Rounded rather than cut off: 0.3 s is 18 frames even if the division lands just below
        // 18. Less than half a frame, such as 0.005 s, runs none.
        runFrames(std::llround(seconds / headlessFrameSeconds));
        return;
    }
    double waited = 0;
    while (waited < seconds && !closed_) {
        frame();
        waited += session_->engine().time().unscaledDeltaTime();
    }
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

void GameRunner::pointerUp() {
    drivesPointer_ = true;
    // pointer_ keeps its value, so the release happens at the last position given.
    pointerHeld_ = false;
    frame();
}

std::optional<Vec2> GameRunner::visibleControlCentre(const std::string& name) {
    Engine& engine = session_->engine();
    if (!engine.scene()) return std::nullopt;
    // Names need not be unique: the first visible match in the order of allWidgets is taken.
    for (Widget* widget : Canvas::allWidgets(*engine.scene())) {
        if (widget->gameObject().name() != name || !widget->isVisible()) continue;
        Vec2 centre = widget->screenRect().centre();
        // The widget's rectangle counts y from the bottom, the pointer calls from the top: on a
        // screen 1920 high, a centre at y 500 becomes 1420.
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
    if (!clock_->isVirtual()) Log::write("app: clock +S moves only the virtual clock of headless runs");
    clock_->advance(seconds);
}

bool GameRunner::restart(std::string* error) {
    // Has to run while the old session exists; after the reset below there is nothing left to
    // collect from.
    state_.collect(*session_);
    // The window may have been resized; the new process opens on the screen as it is now.
    config_.screenWidth = session_->engine().screenWidth();
    config_.screenHeight = session_->engine().screenHeight();
    // The old session is gone before the new one starts, so two never have the data dir's store
    // open at once.
    session_.reset();
    pointerHeld_ = false;
    // Without this the time spent restarting would count as part of the first frame; frameSeconds
    // now uses 1/60 s for it.
    lastFrame_.reset();
    session_ = GameSession::start(config_, error);
    // After false there is no session, so nothing that dereferences session_ may be called.
    return session_ != nullptr;
}

bool GameRunner::setRemote(const std::string& key, const std::string& value, std::string* error) {
    std::filesystem::path file = config_.dataDir / "remote-server.json";
    // A missing file, or one that does not parse to an object, leaves this empty document;
    // otherwise the keys already in the file are kept and only this one changes.
    nlohmann::json document = nlohmann::json::object();
    if (std::ifstream in(file); in) {
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
        if (parsed.is_object()) document = std::move(parsed);
    }
    // Finite numbers are stored as JSON numbers. The library writes infinity and NaN as null, so
    // such a value stays the text it was given as.
    if (auto number = RemoteValue::parseNumber(value); number && std::isfinite(*number))
        document[key] = *number;
    else
        document[key] = value;
    // Written aside and renamed, so a fetch never reads half a document.
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        // The stream closes at the end of this block, so its buffer is written out before the
        // rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        if (!out) {
            *error = "cannot write " + temporary.string();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        *error = "cannot write " + file.string() + " (" + ec.message() + ")";
        return false;
    }
    return true;
}

PrefStore& GameRunner::store() {
    return session_->store();
}

void GameRunner::setAdFillRate(double rate) {
    // config_ carries the rate into later sessions. The running network gets a copy of its own
    // settings with this one field changed, so the others survive; the two setters below work the
    // same way.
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
