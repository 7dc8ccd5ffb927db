#include "platform/engine/Sequence.h"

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
        if (item.tween && !item.done && !item.tween->targetAlive()) return false;
    return true;
}

// Plays the items due by localTime in the order they were added. Returns false when everything has played.
bool Sequence::play(double localTime) {
    bool pending = false;
    for (size_t i = 0; i < items_.size(); ++i) {
        Item& item = items_[i];
        if (item.done) continue;
        if (localTime + 1e-6 < item.at) {
            pending = true;
            continue;
        }
        if (item.callback) {
            item.done = true;
            auto callback = item.callback;  // a callback may add items; don't keep a reference into the vector
            callback();
        } else {
            auto tween = item.tween;
            bool running = tween->advanceTo(localTime - items_[i].at);
            if (tween->isKilled() && !tween->targetAlive()) {
                kill();
                return false;
            }
            if (!running) items_[i].done = true;
            else pending = true;
        }
    }
    return pending || localTime + 1e-6 < end_;
}

bool Sequence::advanceTo(double localTime) {
    if (isKilled() || isComplete()) return false;
    if (!targetAlive()) {
        kill();
        return false;
    }
    if (play(localTime)) return true;
    if (isKilled()) return false;
    finish();
    return false;
}
