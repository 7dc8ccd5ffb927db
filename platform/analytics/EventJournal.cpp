/*
 * Keeps a bounded queue under one mutex: record() drops the oldest entry to make room, and take()
 * moves everything out before clearing the emptied entries.
 */
#include "platform/analytics/EventJournal.h"

void EventJournal::record(Entry entry) {
    std::lock_guard lock(mutex_);
    if (entries_.size() >= maxKept) entries_.pop_front();
    entries_.push_back(std::move(entry));
}

std::vector<EventJournal::Entry> EventJournal::take() {
    std::lock_guard lock(mutex_);
    std::vector<Entry> out(std::make_move_iterator(entries_.begin()),
                           std::make_move_iterator(entries_.end()));
    entries_.clear();
    return out;
}
