#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "game/PrefKey.h"
#include "platform/store/PrefStore.h"

class Engine;

// The game's view of the preference store: every read and write names a PrefKey, so a misspelt key is a
// compile error instead of a silent 0. The store itself keeps its generic string API for the tools (the
// script's `pref` command, the state). Every set is written through at once. Main thread only.
class Prefs {
  public:
    explicit Prefs(PrefStore& store) : store_(store) {}
    // The store of a running game.
    static Prefs of(Engine& engine);

    bool has(PrefKey key) const;
    // The stored integer; def when the key is absent or holds a string.
    int32_t getInt(PrefKey key, int32_t def) const;
    // The same, brought into [lo, hi]: a stored value outside what the game can use (from an old version, a
    // broken device or a hand-edited store) is replaced in memory, with one console line; the store keeps it
    // until the game next writes the key.
    int32_t getIntWithin(PrefKey key, int32_t def, int32_t lo, int32_t hi) const;
    // The stored string; def when the key is absent or holds an integer.
    std::string getString(PrefKey key, const std::string& def = "") const;
    // False (and one log line from the store) when the write failed; the store keeps its previous value.
    bool setInt(PrefKey key, int32_t value);
    bool setString(PrefKey key, const std::string& value);
    void remove(PrefKey key);
    // The writes of one step, committed together when the returned batch goes out of scope: a killed
    // process keeps all of them or none (PrefStore::Batch).
    [[nodiscard]] PrefStore::Batch batch() { return PrefStore::Batch(store_); }

    // Once-only attribution events: the key "ADJUSTEVENT_" + token holds 1 once the event was sent.
    static std::string attributionKey(std::string_view eventToken);
    bool attributionSent(std::string_view eventToken) const;
    void markAttributionSent(std::string_view eventToken);

  private:
    static std::string text(PrefKey key) { return std::string(textOf(key)); }
    PrefStore& store_;
};
