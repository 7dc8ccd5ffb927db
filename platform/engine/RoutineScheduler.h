#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/Routine.h"

class Component;
class Time;

// Runs the routines of one scene. Each routine belongs to a component; the scene stops a component's
// routines when its object is deactivated or destroyed.
class RoutineScheduler {
  public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle start(Component* owner, Routine routine);
    void stop(RoutineHandle handle);
    void stopAllOf(const Component* owner);
    void stopAll();
    // The routine phase of a frame: resumes every routine whose wait is over.
    void resumeDue();
    bool isRunning(RoutineHandle handle) const;
    size_t runningCount() const;
    const Time& time() const { return time_; }

  private:
    struct Entry {
        uint64_t id;
        Component* owner;
        Routine::Handle handle;
        bool stopped;
    };
    bool due(const Entry& e) const;
    void resume(size_t index);
    template <class Match>
    void markStopped(Match match);
    void sweep();

    const Time& time_;
    std::vector<Entry> entries_;
    static inline uint64_t nextId_ = 1;  // shared by all scenes: a handle from an old scene matches nothing
    uint64_t resumingId_ = 0;
};
