#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/Vec2.h"

class PrefStore;

// Writes a session down as a script that replays it headless to the same states: the seed and the screen,
// the store and the local remote server's answers as they were at the start, then, frame by frame, the
// finger as the game got it, every move of the local clock and the commands that act outside the frames.
// Frames in which the finger did not change become one `frames N`. Numbers are written so that they read
// back to the same bits. The file grows as the session goes, so a crash leaves a script of everything up to
// it. Main thread only.
class SessionRecorder {
  public:
    // nullptr with *error set when the file can't be written.
    static std::unique_ptr<SessionRecorder> open(const std::filesystem::path& file, std::string* error);

    // Before the first frame. remoteServer is what the data dir's remote server answers (an object, or null
    // when it answers nothing). False with *error set when a stored key or value can't be written as a
    // script line (a blank in a key, a line break in a text).
    bool begin(uint64_t seed, int screenWidth, int screenHeight, const PrefStore& store,
               const nlohmann::json& remoteServer, std::string* error);
    // The local clock moved by seconds outside the frames' own 1/60 s.
    void clockMoved(double seconds);
    // The screen's size for the frame about to run; a change is written down as a `screen` line.
    void screen(int width, int height);
    // The finger the frame about to run got, in screen pixels from the top-left.
    void frame(bool held, Vec2 pixel);
    // A script line that replays as it was written (a store edit, a restart, a state line, ...).
    void command(const std::string& text);
    // Writes what is pending; false with *error set when the file could not be written.
    bool finish(std::string* error);

    // The shortest decimal text that reads back as exactly this number.
    static std::string exact(double value);

  private:
    SessionRecorder() = default;
    void flushIdleFrames();
    void write(const std::string& line);

    std::filesystem::path file_;
    std::ofstream out_;
    int64_t idleFrames_ = 0;
    bool held_ = false;  // the finger as the replay's runner will have it
    Vec2 pixel_{};
    int width_ = 0, height_ = 0;
};
