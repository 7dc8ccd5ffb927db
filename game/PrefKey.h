#pragma once
#include <string_view>

// Every preference key the game reads or writes. The texts are what the store holds on the device, so they
// never change; textOf is the one place they are written. Game code reaches the store only through Prefs,
// which takes these keys, so a misspelt key does not compile.
enum class PrefKey {
    savedLevel,              // int, default 1: the level being played
    sessionStart,            // int, default 0: start counter for the start-up analytics event; never written
    consent,                 // int, default 0: 0 not answered, 1 accepted, 2 refused
    rateus,                  // int, default 0: 1 once the player went to rate the game
    vibration,               // int, default 1: 1 on, 0 off
    sound,                   // int, default 1: 1 on, 0 off
    lastOfflineEarningTime,  // string, absent until offline earnings set a reference point
    gold,                    // int, default 50: the gold balance
    meleeCreate,             // int, default 1: melee purchase counter
    fireCreate,              // int, default 1: ranged purchase counter
    meleeMaxUp,              // int, default 0: best melee id reached by merging
    fireMaxUp,               // int, default 0: best ranged id reached by merging
    myarmy,                  // string (JSON): the saved army; absent until the default army is placed
    myarmyBackup,            // string: the newest saved army that could not be placed whole (unreadable, or
                             // with entries naming no free cell), kept so nothing the player had is lost
    myarmyBackup2,           // string: the backup before it
    myarmyBackup3,           // string: the oldest backup kept
    currentRockets,          // int, default the remote "rocketstartup": the rocket stock
    intcomp,                 // int, default 0: interstitial ads displayed
    rewardedcomp,            // int, default 0: rewards earned from rewarded ads
    rwdCompleted,            // int, default 0: rewards earned, for the attribution milestones
    playTime,                // int, default 0: seconds of play, counted up to 3600
    spentGold,               // int: gold paid for purchases and not yet paid back by sales; absent until
                             // the first sale
    installId,               // string: the install's random id, made at the first start whose deployment
                             // names our live-ops server; absent otherwise
};

constexpr std::string_view textOf(PrefKey key) {
    switch (key) {
        case PrefKey::savedLevel:
            return "savedLevel";
        case PrefKey::sessionStart:
            return "sessionStart";
        case PrefKey::consent:
            return "consent";
        case PrefKey::rateus:
            return "rateus";
        case PrefKey::vibration:
            return "vibration";
        case PrefKey::sound:
            return "sound";
        case PrefKey::lastOfflineEarningTime:
            return "lastOfflineEarningTime";
        case PrefKey::gold:
            return "gold";
        case PrefKey::meleeCreate:
            return "meleeCreate";
        case PrefKey::fireCreate:
            return "fireCreate";
        case PrefKey::meleeMaxUp:
            return "meleeMaxUp";
        case PrefKey::fireMaxUp:
            return "fireMaxUp";
        case PrefKey::myarmy:
            return "myarmy";
        case PrefKey::myarmyBackup:
            return "myarmy_backup";
        case PrefKey::myarmyBackup2:
            return "myarmy_backup_2";
        case PrefKey::myarmyBackup3:
            return "myarmy_backup_3";
        case PrefKey::currentRockets:
            return "currentRockets";
        case PrefKey::intcomp:
            return "intcomp";
        case PrefKey::rewardedcomp:
            return "rewardedcomp";
        case PrefKey::rwdCompleted:
            return "rwdCompleted";
        case PrefKey::playTime:
            return "playTime";
        case PrefKey::spentGold:
            return "spentGold";
        case PrefKey::installId:
            return "installId";
    }
    return {};  // not reached: -Wswitch names any key left out above
}

// Once-only attribution events are remembered under this prefix followed by the event token verbatim.
inline constexpr std::string_view attributionSentPrefix = "ADJUSTEVENT_";
