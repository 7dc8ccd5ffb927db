#pragma once
#include <deque>

#include "platform/engine/Vec2.h"

class Input;

// The bot's finger: gestures as the pointer of one frame after another, in screen pixels from the
// top-left, fed to the engine's input the way a backend feeds a real finger. Main thread only.
class BotFinger {
  public:
    // Frames a drag takes to slide from its start to its end.
    static constexpr int dragFrames = 8;

    // Down on the point for a frame, then up there: a press of whatever is on top at that point.
    void tap(Vec2 at);
    // Down on `from`, slides to `to`, rests there for a frame (so a physics step sees it arrive), then up.
    void drag(Vec2 from, Vec2 to);
    bool busy() const { return !frames_.empty(); }

    // The pointer of the frame about to run: the gesture's next one, or the finger resting up where it was.
    void feed(Input& input, int screenHeight);

  private:
    struct Frame {
        bool held;
        Vec2 at;
    };
    std::deque<Frame> frames_;
    Vec2 rest_{};
};
