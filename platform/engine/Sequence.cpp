#include "platform/engine/Sequence.h"
#include "platform/engine/Callback.h"

#include <algorithm>

void Sequence::add(float at, std::shared_ptr<Tween> tween) {
    tween->setNested();
    lastStart_ = at;
    end_ = std::max(end_, at + tween->duration());
    items_.push_back({at, std::move(tween), nullptr});
}

Sequence& Sequence::append(std::shared_ptr<Tween> tween) {
    add(end_, std::move(tween));
    return *this;
}
Sequence& Sequence::join(std::shared_ptr<Tween> tween) {
    add(lastStart_, std::move(tween));
    return *this;
}
Sequence& Sequence::insert(float atTime, std::shared_ptr<Tween> tween) {
    add(std::max(0.0f, atTime), std::move(tween));
    return *this;
}
Sequence& Sequence::appendCallback(std::function<void()> callback) {
    items_.push_back({end_, nullptr, std::move(callback)});
    return *this;
}
Sequence& Sequence::insertCallback(float atTime, std::function<void()> callback) {
    items_.push_back({std::max(0.0f, atTime), nullptr, std::move(callback)});
    end_ = std::max(end_, atTime);
    return *this;
}
Sequence& Sequence::appendInterval(float seconds) {
    end_ += std::max(0.0f, seconds);
    return *this;
}

bool Sequence::targetAlive() const {
    for (auto& item : items_)
        if (item.tween && !item.done && !item.tween->alive()) return false;
    return true;
}

namespace {
constexpr double slack = 1e-6;  // frame times are floats; an item due at 0.2 s plays on the frame at 0.2 s
}

// The next item due by localTime and not yet visited in this pass: the earliest, ties in the order added.
size_t Sequence::nextDue(double localTime, uint64_t pass) const {
    size_t next = items_.size();
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        if (item.done || item.visitedIn == pass || localTime + slack < item.at) continue;
        if (next == items_.size() || item.at < items_[next].at) next = i;
    }
    return next;
}

// Plays the items due by localTime in time order. Returns false when everything has played.
// Each pass marks what it played with its own number, so a pass started from inside another (by a callback)
// keeps its marks apart, and a mark needs no memory of its own.
bool Sequence::play(double localTime) {
    const uint64_t pass = ++passes_;
    for (size_t i = nextDue(localTime, pass); i < items_.size(); i = nextDue(localTime, pass)) {
        items_[i].visitedIn = pass;
        double at = items_[i].at;
        if (items_[i].callback) {
            items_[i].done = true;
            auto callback =
                items_[i].callback;  // a callback may add items; keep no reference into the vector
            Callback::run("sequence callback", "sequence", callback);
        } else {
            auto tween = items_[i].tween;
            bool running = tween->advanceTo(localTime - at);
            if (!tween->alive()) {
                kill();
                return false;
            }
            if (!running) items_[i].done = true;
        }
        if (isKilled()) return false;  // a callback killed its own sequence
    }
    bool pending = std::any_of(items_.begin(), items_.end(), [](const Item& item) { return !item.done; });
    return pending || localTime + slack < end_;
}

bool Sequence::advanceTo(double localTime) {
    if (isKilled() || isComplete()) return false;
    if (!alive()) {
        kill();
        return false;
    }
    if (play(localTime)) return true;
    if (isKilled()) return false;
    finish();
    return false;
}
