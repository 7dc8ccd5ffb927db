/*
 * Turns taps and drags into a queue of per-frame pointer states, which feed hands to the input one
 * a frame.
 */
#include "lab/bot/BotFinger.h"

#include "platform/input/Input.h"

void BotFinger::tap(Vec2 at) {
    frames_.push_back({true, at});
    frames_.push_back({false, at});
}

void BotFinger::drag(Vec2 from, Vec2 to) {
    frames_.push_back({true, from});
    // With 8 steps the first lies an eighth of the way and the last at `to`.
    for (int i = 1; i <= dragFrames; ++i)
        frames_.push_back({true, from + (to - from) * (static_cast<float>(i) / dragFrames)});
    frames_.push_back({true, to});
    frames_.push_back({false, to});
}

void BotFinger::feed(Input& input, int screenHeight) {
    if (frames_.empty()) {
        input.setPointer(false, rest_, screenHeight);
        return;
    }
    Frame f = frames_.front();
    frames_.pop_front();
    rest_ = f.at;
    input.setPointer(f.held, f.at, screenHeight);
}
