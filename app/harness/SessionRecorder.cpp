/*
 * Turns a running session into script text that the script commands can parse and replay. begin
 * writes the head and the starting data and must come first; after that the calls append lines in
 * the order they arrive. Frames with an unchanged finger are only counted, and the count is
 * written out before the next line of another kind, so the file keeps the session's order. finish
 * writes the last count and reports failed writes.
 */
#include "app/harness/SessionRecorder.h"

#include <charconv>

#include "platform/engine/FloatChars.h"
#include "platform/engine/LogText.h"
#include "platform/store/PrefStore.h"

namespace {

// unsigned char matters: as signed values, the bytes of UTF-8 letters would be negative and be
// taken for control characters.
bool isOneWord(const std::string& text) {
    if (text.empty()) return false;
    for (unsigned char c : text)
        if (c <= ' ' || c == 127) return false;
    return true;
}

bool fitsOnALine(const std::string& text) {
    return text.find_first_of("\r\n") == std::string::npos;
}

std::string pointText(Vec2 p) {
    return SessionRecorder::exact(p.x) + " " + SessionRecorder::exact(p.y);
}

}  // namespace

std::string SessionRecorder::exact(double value) {
    char text[64];
    auto [end, ec] = FloatChars::toChars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : "0";
}

std::unique_ptr<SessionRecorder> SessionRecorder::open(const std::filesystem::path& file,
                                                       std::string* error) {
    auto recorder = std::unique_ptr<SessionRecorder>(new SessionRecorder());
    recorder->file_ = file;
    recorder->out_.open(file, std::ios::binary | std::ios::trunc);
    if (!recorder->out_) {
        *error = "cannot write the recording " + file.string();
        return nullptr;
    }
    return recorder;
}

bool SessionRecorder::begin(uint64_t seed, int screenWidth, int screenHeight, const PrefStore& store,
                            const nlohmann::json& remoteServer, std::string* error) {
    write("# A session of Merge Army, recorded frame by frame. It replays headless to the same states on a");
    write("# data dir of its own: mergearmy --headless --data-dir NEW_FOLDER --script THIS_FILE");
    write("seed " + std::to_string(seed));
    write("screen " + std::to_string(screenWidth) + "x" + std::to_string(screenHeight));
    // Remembered so that screen writes nothing until the size differs from this one.
    width_ = screenWidth;
    height_ = screenHeight;
    for (const PrefStore::Entry& e : store.all()) {
        if (!isOneWord(e.key) || (!e.isInt && !fitsOnALine(e.stringValue))) {
            *error = "cannot record: the stored key '" + LogText::shown(e.key, 40) +
                     "' can't be written as a script line";
            return false;
        }
        // The quotes keep outer blanks and empty texts alive through restFrom, which takes off
        // just one pair: a "b" is written as "a "b"" and comes back unchanged.
        write("pref set " + e.key +
              (e.isInt ? " int " + std::to_string(e.intValue) : " str \"" + e.stringValue + "\""));
    }
    if (remoteServer.is_object()) {
        for (const auto& [key, value] : remoteServer.items()) {
            // dump without an indent stays on one line and escapes line breaks inside strings.
            std::string text = value.is_string() ? value.get<std::string>() : value.dump();
            if (!isOneWord(key) || !fitsOnALine(text)) {
                *error = "cannot record: the remote server's key '" + LogText::shown(key, 40) +
                         "' can't be written as a script line";
                return false;
            }
            write("remote " + key + " " + (value.is_string() ? "\"" + text + "\"" : text));
        }
    }
    return true;
}

void SessionRecorder::clockMoved(double seconds) {
    flushIdleFrames();
    // The parser of clock insists on a sign: 3600 becomes +3600, while a negative number brings
    // its own.
    write("clock " + std::string(seconds < 0 ? "" : "+") + exact(seconds));
}

void SessionRecorder::screen(int width, int height) {
    if (width == width_ && height == height_) return;
    flushIdleFrames();
    write("screen " + std::to_string(width) + "x" + std::to_string(height));
    width_ = width;
    height_ = height;
}

void SessionRecorder::frame(bool held, Vec2 pixel) {
    // The frame in which the finger changes is written as a pointer line and isn't counted. A
    // press at 10,20 held for three more frames and then lifted there gives "down 10 20", "frames
    // 3", "up".
    if (held == held_ && pixel == pixel_) {
        ++idleFrames_;
        return;
    }
    flushIdleFrames();
    if (held && !held_)
        write("down " + pointText(pixel));
    else if (!held && held_)
        write(pixel == pixel_ ? "up" : "up " + pointText(pixel));
    else
        write("move " + pointText(pixel));
    held_ = held;
    pixel_ = pixel;
}

void SessionRecorder::command(const std::string& text) {
    flushIdleFrames();
    write(text);
    // A restarted game starts with the finger up, in the replay as in the session.
    if (text == "restart") held_ = false;
}

// write doesn't test the stream, but a stream that has failed stays failed, so one look after the
// flush covers the earlier lines too.
bool SessionRecorder::finish(std::string* error) {
    flushIdleFrames();
    out_.flush();
    if (!out_) {
        *error = "the recording " + file_.string() + " could not be written to the end";
        return false;
    }
    return true;
}

void SessionRecorder::flushIdleFrames() {
    if (idleFrames_ == 0) return;
    write("frames " + std::to_string(idleFrames_));
    idleFrames_ = 0;
}

void SessionRecorder::write(const std::string& line) {
    out_ << line << '\n';
}
