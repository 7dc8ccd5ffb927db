#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/harness/StateWriter.h"
#include "app/runtime/GameSession.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/LocalClock.h"
#include "platform/engine/Vec2.h"

class Display;
class Script;
class SessionRecorder;

// Runs the game on one data dir for a whole process: the session (rebuilt by `restart`), its frames, the
// scripted pointer and the state. The script commands act through it.
//
// Every frame advances the game by exactly 1/60 s, headless and in a window alike, so a session plays the
// same whatever the machine does. Headless, frames run as fast as they can. In a window each frame has its
// turn on the wall clock, 1/60 s after the one before: on time, it waits for its turn and is drawn; late by
// more than a frame, it is not drawn, so the frames catch up; late by more than maxLagSeconds (a stall), the
// backlog is given up and the game runs slower than the wall clock instead of racing.
class GameRunner {
  public:
    static constexpr double headlessFrameSeconds = 1.0 / 60.0;
    static constexpr double frameStepSeconds = headlessFrameSeconds;  // every frame, in a window too
    static constexpr double maxLagSeconds = 1.0 / 3.0;
    // A window's local clock is set right when it strays further than this from the machine's.
    static constexpr double maxClockDriftSeconds = 1.0;

    // Where the virtual local clock starts: 01.06.2026 10:00:00.
    static DateTime virtualClockStart();

    // The runner brings its own local clock (config.clock is replaced), virtual from virtualClockStart()
    // and moving 1/60 s with every frame. Headless it moves only so (and by `clock`); in a window it is
    // first set to the machine's local time and set right again whenever it strays further than
    // maxClockDriftSeconds from it. It is kept across restarts, as a device's clock goes on while the game is
    // killed. out gets the state lines. On failure (the store can't be opened) returns nullptr and sets
    // *error.
    static std::unique_ptr<GameRunner> start(SessionConfig config, std::unique_ptr<Display> display,
                                             std::ostream& out, std::string* error);
    ~GameRunner();
    GameRunner(const GameRunner&) = delete;
    GameRunner& operator=(const GameRunner&) = delete;

    // The whole script; returns the process exit code (0 done or quit, 2 a step failed, 3 an expect failed).
    int runScript(const Script& script, std::ostream& err);
    // The desktop without a script: frames until the window closes. Returns the exit code.
    int runInteractive();
    // Writes the session down from here on (call before the first frame): the header now, then every
    // frame. False with *error set when the start can't be written.
    bool record(std::unique_ptr<SessionRecorder> recorder, std::string* error);
    // Ends the recording; false with *error set when it could not be written completely.
    bool finishRecording(std::string* error);

    // ---- what script commands do ----
    void runFrames(int64_t count);
    // The frames of that many seconds, 60 a second (in a window they take that long).
    void waitSeconds(double seconds);
    // The pointer in screen pixels from the top-left; each simulates one frame. From the first of these calls
    // (or the start of a script) the runner's pointer is the engine's, in place of the window's.
    void pointerDown(Vec2 pixel);
    void pointerMove(Vec2 pixel);
    // Lifts the finger where it is, or at `at` (it moved there in the same frame).
    void pointerUp(std::optional<Vec2> at = std::nullopt);
    // Centre of the visible control named name, in screen pixels from the top-left.
    std::optional<Vec2> visibleControlCentre(const std::string& name);
    void printState();
    StateWriter::Json peekState();
    bool shot(const std::filesystem::path& file, std::string* error);
    void advanceClock(double seconds);
    // Headless: the screen from the next frame on. A window's size is the window's: false with *error set.
    bool resizeScreen(int width, int height, std::string* error);
    // Drops the game as a killed process and starts it again on the same data dir.
    bool restart(std::string* error);
    // Waits, in real time and without a frame, up to `seconds` for the collector sender to have taken
    // every event written so far. False with *error when there is no sender, or it has not by then.
    bool deliver(double seconds, std::string* error);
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
#ifdef __EMSCRIPTEN__
    void pageRefresh();
#endif
    // Waits for this frame's turn on the wall clock; false when the frame is late and should not be drawn.
    bool keepPace();
    // In a window: sets the local clock right when it strays from the machine's.
    void followWallClock();
    void moveClock(double seconds);

    SessionConfig config_;
    std::unique_ptr<LocalClock> clock_;
    LocalClock wall_ = LocalClock::real();
    double clockMoves_ = 0;  // what `clock` lines moved the local clock by, in a window
    std::unique_ptr<SessionRecorder> recorder_;
    std::unique_ptr<Display> display_;
    std::ostream& out_;
    StateWriter state_;
    std::unique_ptr<GameSession> session_;
    bool drivesPointer_ = false;
    bool pointerHeld_ = false;
    Vec2 pointer_{};
    bool closed_ = false;
    std::optional<std::chrono::steady_clock::time_point> nextTurn_;
};
