#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

// Every remote setting the game knows, with its built-in default: the value every read gives until fetched
// values are activated. remoteSettings is the one place the key texts and defaults are written; it is in
// registration order, and game code reads a setting only by RemoteKey (RemoteSettings::getData), so a
// misspelt key does not compile.
//
// The economy's numbers (from goldstart on) are game-side settings: their defaults stay in the game instead
// of being registered with the service, so the service (and the state's list of values in force) knows them
// only once a server sends one, and a read of one never gives 0 for a key the service lacks. A sent value
// outside the setting's range is read as the nearer end of it.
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
    goldstart,               // the balance of a first run
    pricestep,               // a fighter's price: this times its purchase counter
    winfloor,                // the victory payment while the two prices sum to less than winthreshold
    winthreshold,            // from this sum of the prices on, the victory payment is the sum / windivisor
    windivisor,              // the divisor of that payment
    failfloor,               // the defeat payment while the dearer price is below failthreshold
    failthreshold,           // from this price on, the defeat payment is the price / faildivisor
    faildivisor,             // the divisor of that payment
    adfighters,              // first-level fighters a purchase button's rewarded ad gives
    wheel1,                  // the reward wheel's multiplier of its top segment
    wheel2,                  // ... and of each next one, clockwise
    wheel3,
    wheel4,
    wheel5,
    wheel6,
    wheel7,
    wheel8,
    wheel9,
    offlinemult,    // the offline gift: this times the victory payment
    offlineadmult,  // the offline gift claimed through a rewarded ad: this times the victory payment
};

struct RemoteSetting {
    RemoteKey key;
    std::string_view text;
    int32_t builtInDefault;
    bool registered = true;  // handed to the service as a default at start-up
    int32_t lowest = std::numeric_limits<int32_t>::min();
    int32_t highest = std::numeric_limits<int32_t>::max();
};

// A game-side setting (see above) and the values it may take.
constexpr RemoteSetting gameSide(RemoteKey key, std::string_view text, int32_t builtInDefault, int32_t lowest,
                                 int32_t highest) {
    return {key, text, builtInDefault, false, lowest, highest};
}

inline constexpr std::array<RemoteSetting, 37> remoteSettings{{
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
    gameSide(RemoteKey::goldstart, "goldstart", 50, 0, 1'000'000'000),
    gameSide(RemoteKey::pricestep, "pricestep", 50, 1, 1'000'000),
    gameSide(RemoteKey::winfloor, "winfloor", 100, 0, 1'000'000'000),
    gameSide(RemoteKey::winthreshold, "winthreshold", 300, 0, 1'000'000'000),
    gameSide(RemoteKey::windivisor, "windivisor", 3, 1, 100),
    gameSide(RemoteKey::failfloor, "failfloor", 50, 0, 1'000'000'000),
    gameSide(RemoteKey::failthreshold, "failthreshold", 150, 0, 1'000'000'000),
    gameSide(RemoteKey::faildivisor, "faildivisor", 3, 1, 100),
    gameSide(RemoteKey::adfighters, "adfighters", 2, 1, 15),
    gameSide(RemoteKey::wheel1, "wheel1", 1, 1, 100),
    gameSide(RemoteKey::wheel2, "wheel2", 2, 1, 100),
    gameSide(RemoteKey::wheel3, "wheel3", 3, 1, 100),
    gameSide(RemoteKey::wheel4, "wheel4", 4, 1, 100),
    gameSide(RemoteKey::wheel5, "wheel5", 5, 1, 100),
    gameSide(RemoteKey::wheel6, "wheel6", 2, 1, 100),
    gameSide(RemoteKey::wheel7, "wheel7", 3, 1, 100),
    gameSide(RemoteKey::wheel8, "wheel8", 4, 1, 100),
    gameSide(RemoteKey::wheel9, "wheel9", 5, 1, 100),
    gameSide(RemoteKey::offlinemult, "offlinemult", 2, 1, 100),
    gameSide(RemoteKey::offlineadmult, "offlineadmult", 4, 1, 100),
}};

// The table lists every key once, in the order of the enum, so a key's entry is found by its value.
constexpr bool inKeyOrder(const decltype(remoteSettings)& table) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (static_cast<std::size_t>(table[i].key) != i) return false;
    return true;
}
static_assert(inKeyOrder(remoteSettings), "remoteSettings: one entry per RemoteKey, in enum order");
static_assert(remoteSettings.back().key == RemoteKey::offlineadmult,
              "remoteSettings: a new key goes at the end of both the enum and the table");

constexpr const RemoteSetting& settingOf(RemoteKey key) {
    return remoteSettings[static_cast<std::size_t>(key)];
}
constexpr std::string_view textOf(RemoteKey key) {
    return settingOf(key).text;
}

constexpr bool defaultsInRange(const decltype(remoteSettings)& table) {
    for (const RemoteSetting& s : table)
        if (s.builtInDefault < s.lowest || s.builtInDefault > s.highest) return false;
    return true;
}
static_assert(defaultsInRange(remoteSettings), "remoteSettings: every default within its range");
