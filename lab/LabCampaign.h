#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "lab/bot/BotPlayer.h"
#include "lab/bot/FightRecord.h"
#include "platform/engine/Secret.h"

class ContentLibrary;

// One run of the balance lab: a fresh game on a data dir of its own, headless, its remote settings served
// from the start, played by the bot from level 1 until it has won `lastLevel`.
struct CampaignSpec {
    uint64_t seed = 1;
    BotOptions bot;
    std::map<std::string, std::string> remote;  // what the local remote server answers, by key
    int lastLevel = 1;
    int maxRetries = 30;    // a level lost this often is a wall: the campaign ends there
    int sessionLevels = 0;  // levels won in a session before the player quits and comes back; 0: one session
    double breakSeconds = 8 * 3600.0;  // how long the player is away between two sessions
    // Our live-ops server (its address, without a trailing '/'), or empty: the campaign is then an install
    // of it, which fetches its settings from there (`remote` is not served) and delivers its events.
    std::string server;
    Secret writeKey;
    double deliverSeconds = 120;  // how long the end waits for the server to have taken every event
};

struct CampaignEnd {
    enum class Kind { done, wall, stalled, failed };
    Kind kind = Kind::done;
    int level = 0;        // where it ended
    std::string message;  // for a wall, a stall or a failure: one line saying why
};

class LabCampaign {
  public:
    // Game seconds without a finished fight after which a campaign counts as stuck.
    static constexpr double stallSeconds = 600;

    // Plays it; every fight finished goes to onFight as it happens. The data dir must exist and be empty.
    // Against a server, a campaign that played to its end waits until its events are delivered; one that
    // can't deliver them in time fails.
    static CampaignEnd play(const ContentLibrary& content, const CampaignSpec& spec,
                            const std::filesystem::path& dataDir,
                            const std::function<void(const FightRecord&)>& onFight);
};
