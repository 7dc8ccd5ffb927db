#pragma once
#include <cstdint>
#include <utility>

// libc++ before 14 (the web build's) has the coroutine support only under its pre-standard name.
#if __has_include(<coroutine>)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
#endif

class RoutineScheduler;

// Identifies a started routine; stopping one that has ended (or a default handle) is harmless.
struct RoutineHandle {
    uint64_t id = 0;
    bool operator==(const RoutineHandle&) const = default;
};

// A timed routine on C++20 coroutines. Write it as a member returning Routine and start it on a component:
//     Routine Foo::blink() { co_await Wait(0.5f); ... }
//     startRoutine(blink());
// It runs at once up to its first co_await. Wait(s) resumes after s seconds of game time, WaitRealtime(s)
// after s real seconds, NextFrame() on the next frame; all resume in the routine phase after update, never in
// the frame in which they suspended. An exception thrown inside is logged and ends the routine.
class Routine {
  public:
    struct promise_type {
        enum class Clock { Frame, Game, Real };
        RoutineScheduler* scheduler = nullptr;
        Clock clock = Clock::Frame;
        double resumeAt = 0;
        int64_t suspendedFrame = 0;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() { return std::exchange(handle_, {}); }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

namespace routine_detail {
void suspend(Routine::Handle h, Routine::promise_type::Clock clock, float seconds);
}

struct Wait {
    explicit Wait(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        routine_detail::suspend(h, Routine::promise_type::Clock::Game, seconds);
    }
    void await_resume() const noexcept {}
};
struct WaitRealtime {
    explicit WaitRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        routine_detail::suspend(h, Routine::promise_type::Clock::Real, seconds);
    }
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        routine_detail::suspend(h, Routine::promise_type::Clock::Frame, 0);
    }
    void await_resume() const noexcept {}
};
