#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Every remote setting the game knows, with its built-in default: the value every read gives until fetched
// values are activated. remoteSettings is the one place the key texts and defaults are written; it is in
// registration order, and game code reads a setting only by RemoteKey (RemoteDataManager::getData), so a
// misspelt key does not compile.
enum class RemoteKey {
    rateus1,                 // first saved level at which the rate-us panel is offered
    rateus2,                 // second such level
    rateus3,                 // third such level
    intfreq,                 // minimum seconds between two interstitial ads
    reducefaillevel,         // fail count the retry reduction must exceed
    reducestartlevel,        // level number the retry reduction must exceed
    levelvariant,            // family of hand-made formations up to level 60
    autolevelvariant,        // automatic formation generator beyond
    hybridvariant,           // 1: switch between two automatic generators by win count
    hybridvariantwincount,   // win count of that switch
    rocketon,                // 1: the rocket button may be shown
    rocketstartlevel,        // first saved level with the rocket button
    rocketstartup,           // rockets before any stock was stored
    offlineearningson,       // 1: offline earnings on
    offlineearningsminutes,  // minutes since the last offline-earnings time before the offer
    offlineearningval,       // registered only; the game never reads it
    offlineearningsnotion,   // registered only; the game never reads it
};

struct RemoteSetting {
    RemoteKey key;
    std::string_view text;
    int32_t builtInDefault;
};

inline constexpr std::array<RemoteSetting, 17> remoteSettings{{
    {RemoteKey::rateus1, "rateus1", 3},
    {RemoteKey::rateus2, "rateus2", 25},
    {RemoteKey::rateus3, "rateus3", 35},
    {RemoteKey::intfreq, "intfreq", 60},
    {RemoteKey::reducefaillevel, "reducefaillevel", 14},
    {RemoteKey::reducestartlevel, "reducestartlevel", 50},
    {RemoteKey::levelvariant, "levelvariant", 1},
    {RemoteKey::autolevelvariant, "autolevelvariant", 2},
    {RemoteKey::hybridvariant, "hybridvariant", 1},
    {RemoteKey::hybridvariantwincount, "hybridvariantwincount", 6},
    {RemoteKey::rocketon, "rocketon", 1},
    {RemoteKey::rocketstartlevel, "rocketstartlevel", 7},
    {RemoteKey::rocketstartup, "rocketstartup", 1},
    {RemoteKey::offlineearningson, "offlineearningson", 1},
    {RemoteKey::offlineearningsminutes, "offlineearningsminutes", 120},
    {RemoteKey::offlineearningval, "offlineearningval", 150},
    {RemoteKey::offlineearningsnotion, "offlineearningsnotion", 0},
}};

// The table lists every key once, in the order of the enum, so a key's entry is found by its value.
constexpr bool inKeyOrder(const decltype(remoteSettings)& table) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (static_cast<std::size_t>(table[i].key) != i) return false;
    return true;
}
static_assert(inKeyOrder(remoteSettings), "remoteSettings: one entry per RemoteKey, in enum order");
static_assert(remoteSettings.back().key == RemoteKey::offlineearningsnotion,
              "remoteSettings: a new key goes at the end of both the enum and the table");

constexpr const RemoteSetting& settingOf(RemoteKey key) {
    return remoteSettings[static_cast<std::size_t>(key)];
}
constexpr std::string_view textOf(RemoteKey key) {
    return settingOf(key).text;
}
