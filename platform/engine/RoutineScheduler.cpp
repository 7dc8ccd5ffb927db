#include "platform/engine/RoutineScheduler.h"

#include <exception>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::write(std::string("routine: ") + e.what());
    } catch (...) {
        Log::write("routine: unknown exception");
    }
}

namespace routine_detail {
void suspend(Routine::Handle h, Routine::promise_type::Clock clock, float seconds) {
    auto& p = h.promise();
    const Time& time = p.scheduler->time();
    p.clock = clock;
    p.suspendedFrame = time.frameCount();
    p.resumeAt = (clock == Routine::promise_type::Clock::Real ? time.realtime() : time.time()) + seconds;
}
}  // namespace routine_detail

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_) e.handle.destroy();
}

RoutineHandle RoutineScheduler::start(Component* owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    h.promise().scheduler = this;
    RoutineHandle handle{nextId_++};
    entries_.push_back({handle.id, owner, h, false});
    resume(entries_.size() - 1);  // may start more routines, so entries_.back() is not ours afterwards
    return handle;
}

// Stopping marks; frames are destroyed at once unless a routine is running (then the routine phase does it).
// Only a stop that marked something sweeps: most objects that go away own no routine.
template <class Match>
void RoutineScheduler::markStopped(Match match) {
    bool marked = false;
    for (auto& e : entries_)
        if (!e.stopped && match(e)) {
            e.stopped = true;
            marked = true;
        }
    if (marked && resumingId_ == 0) sweep();
}

void RoutineScheduler::stop(RoutineHandle handle) {
    markStopped([&](const Entry& e) { return e.id == handle.id; });
}

void RoutineScheduler::stopAllOf(const Component* owner) {
    markStopped([&](const Entry& e) { return e.owner == owner; });
}

void RoutineScheduler::stopAll() {
    markStopped([](const Entry&) { return true; });
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const {
    for (auto& e : entries_)
        if (e.id == handle.id) return !e.stopped && !e.handle.done();
    return false;
}

size_t RoutineScheduler::runningCount() const {
    size_t n = 0;
    for (auto& e : entries_) n += !e.stopped && !e.handle.done();
    return n;
}

bool RoutineScheduler::due(const Entry& e) const {
    const auto& p = e.handle.promise();
    if (p.suspendedFrame >= time_.frameCount()) return false;
    using Clock = Routine::promise_type::Clock;
    constexpr double slack = 1e-6;  // frame times are floats; don't miss a wait by a rounding error
    switch (p.clock) {
        case Clock::Frame:
            return true;
        case Clock::Game:
            return time_.time() + slack >= p.resumeAt;
        case Clock::Real:
            return time_.realtime() + slack >= p.resumeAt;
    }
    return true;
}

void RoutineScheduler::resume(size_t index) {
    // Entries may be appended while the routine runs (the vector may move), so nothing refers into it across
    // the call.
    uint64_t outer = resumingId_;
    resumingId_ = entries_[index].id;
    Routine::Handle h = entries_[index].handle;
    h.resume();
    resumingId_ = outer;
}

void RoutineScheduler::resumeDue() {
    size_t count = entries_.size();  // routines started during this phase wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (e.stopped || e.handle.done() || !due(e)) continue;
        resume(i);
    }
    sweep();
}

void RoutineScheduler::sweep() {
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.stopped || e.handle.done()) {
            e.handle.destroy();
            continue;
        }
        entries_[kept++] = e;
    }
    entries_.resize(kept);
}
