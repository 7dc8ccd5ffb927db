#pragma once
#include <exception>
#include <string>

#include "platform/engine/Log.h"

// Runs one engine-driven callback (a lifecycle call, a trigger contact, a button press, a tween callback).
// An exception it throws is logged with the callback and the object it belongs to, and ends only that
// callback: the frame and the rest of the game go on.
class Callback {
  public:
    template <class F>
    static void run(const char* what, const std::string& owner, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            Log::write(std::string("error in ") + what + " of \"" + owner + "\": " + e.what());
        } catch (...) {
            Log::write(std::string("error in ") + what + " of \"" + owner + "\": unknown exception");
        }
    }
};
