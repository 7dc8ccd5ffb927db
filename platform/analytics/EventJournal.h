#pragma once
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// What the event services recorded, in call order across all of them, kept until taken: the headless state
// reports the events since its previous dump from here. Bounded like the console: the oldest entries go
// first once maxKept are waiting.
class EventJournal {
  public:
    struct Entry {
        std::string service;            // "analytics", "attribution" or "appevents"
        std::string name;               // the event's name (attribution: its token)
        nlohmann::ordered_json params;  // an object, in the order given
        bool operator==(const Entry&) const = default;
    };
    static constexpr size_t maxKept = 10000;

    void record(Entry entry);
    // The entries recorded since the last take, oldest first; forgets them.
    std::vector<Entry> take();

  private:
    std::mutex mutex_;
    std::deque<Entry> entries_;
};
