#include "platform/engine/TweenManager.h"

#include "platform/engine/Time.h"

void TweenManager::add(std::shared_ptr<Tween> tween) {
    entries_.push_back({std::move(tween), 0.0, time_.frameCount()});
}

void TweenManager::advance() {
    size_t count = entries_.size();  // tweens added by callbacks below wait for the next frame
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        // Entries are only added while this runs (their list may move, the tweens don't): a plain pointer.
        Tween* tween = entries_[i].tween.get();
        if (tween->nested() || !tween->isActive()) continue;
        if (entries_[i].createdFrame >= time_.frameCount()) continue;
        entries_[i].elapsed += time_.deltaTime();
        tween->advanceTo(entries_[i].elapsed);
    }
    std::erase_if(entries_, [](const Entry& e) { return e.tween->nested() || !e.tween->isActive(); });
}

size_t TweenManager::activeCount() const {
    size_t n = 0;
    for (auto& e : entries_) n += !e.tween->nested() && e.tween->isActive();
    return n;
}

void TweenManager::killAll() {
    for (auto& e : entries_) e.tween->kill();
    entries_.clear();
}
