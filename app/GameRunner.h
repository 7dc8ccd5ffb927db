#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/GameSession.h"
#include "app/StateWriter.h"
#include "platform/engine/Vec2.h"

class Display;
class Script;

// Runs the game on one data dir for a whole process: the session (rebuilt by `restart`), its frames in
// virtual time (headless: exactly 1/60 s each) or real time (a window), the scripted pointer and the state.
// The script commands act through it.
class GameRunner {
  public:
    static constexpr double headlessFrameSeconds = 1.0 / 60.0;
    static constexpr float maxFrameSeconds = 1.0f / 3.0f;  // a stalled window frame counts as this much

    // The runner brings its own local clock (config.clock is replaced): virtual from 01.06.2026 10:00:00
    // and moving with the frames when headless, the machine's in a window; it is kept across restarts, as
    // a device's clock goes on while the game is killed. out gets the state lines. On failure (the store
    // can't be opened) returns nullptr and sets *error.
    static std::unique_ptr<GameRunner> start(SessionConfig config, std::unique_ptr<Display> display,
                                             std::ostream& out, std::string* error);
    ~GameRunner();
    GameRunner(const GameRunner&) = delete;
    GameRunner& operator=(const GameRunner&) = delete;

    // The whole script; returns the process exit code (0 done or quit, 2 a step failed, 3 an expect failed).
    int runScript(const Script& script, std::ostream& err);
    // The desktop without a script: frames until the window closes. Returns the exit code.
    int runInteractive();

    // ---- what script commands do ----
    void runFrames(int64_t count);
    // Headless: the frames of that many seconds at 60 a second; in a window: frames until that much real
    // time has passed.
    void waitSeconds(double seconds);
    // The pointer in screen pixels from the top-left; each simulates one frame. From the first of these calls
    // (or the start of a script) the runner's pointer is the engine's, in place of the window's.
    void pointerDown(Vec2 pixel);
    void pointerMove(Vec2 pixel);
    void pointerUp();
    // Centre of the visible control named name, in screen pixels from the top-left.
    std::optional<Vec2> visibleControlCentre(const std::string& name);
    void printState();
    StateWriter::Json peekState();
    bool shot(const std::filesystem::path& file, std::string* error);
    void advanceClock(double seconds);
    // Drops the game as a killed process and starts it again on the same data dir.
    bool restart(std::string* error);
    // The value the remote-config server answers for key from the next fetch on (the data dir's
    // remote-server.json, which headless runs fetch from).
    bool setRemote(const std::string& key, const std::string& value, std::string* error);
    PrefStore& store();
    // The simulated ad network from now on and after restarts: fill rate and load latency from its next
    // load, the consent-dialog state from its next initialisation.
    void setAdFillRate(double rate);
    void setAdLoadLatency(double seconds);
    void setAdConsentDialogState(int state);

    GameSession& session() { return *session_; }
    bool closed() const { return closed_; }

  private:
    GameRunner(SessionConfig config, std::unique_ptr<Display> display, std::ostream& out);
    void frame();
    float frameSeconds();

    SessionConfig config_;
    std::unique_ptr<LocalClock> clock_;
    std::unique_ptr<Display> display_;
    std::ostream& out_;
    StateWriter state_;
    std::unique_ptr<GameSession> session_;
    bool drivesPointer_ = false;
    bool pointerHeld_ = false;
    Vec2 pointer_{};
    bool closed_ = false;
    std::optional<std::chrono::steady_clock::time_point> lastFrame_;
};
