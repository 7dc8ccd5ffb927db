#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdSimulation.h"
#include "platform/engine/Secret.h"

// What differs between deployments of the game: service keys and tokens, ad units, addresses, the remote
// configuration source and the simulated ad network. Read once at start-up from one JSON file
// (--deployment FILE); runs without that flag use defaults(), the shipped placeholder values of
// content/data/deployment.json. Keys and tokens are Secrets and never reach a log.
class DeploymentSettings {
  public:
    Secret adSdkKey;             // 86 characters: letters, digits, '-' and '_'
    std::string bannerAdUnitId;  // 16 lower-case hex digits each
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string adPlatform;      // vendor text of the "ad_platform" analytics parameter
    Secret attributionAppToken;  // 12 lower-case letters or digits
    // One token of 6 lower-case letters or digits per role of attributionEventRoles().
    std::map<std::string, Secret> attributionEventTokens;
    std::string contactEmail;
    std::string privacyScheme;    // "http" or "https"
    std::string privacyHost;      // host name, optionally with ":port"
    std::string packageId;        // reverse-domain application identifier, e.g. "com.example.game"
    std::string remoteConfigUrl;  // http://, https:// or file://
    std::string collectorUrl;     // http:// or https://; empty: events stay in local files
    // The two addresses are our own live-ops server (`mergearmy serve`): the config fetch names the install
    // (?install=ID) and every batch carries the install id and collectorWriteKey; a batch it refuses as
    // conflicting with what it stored (409) is passed over instead of retried.
    bool liveOpsServer = false;
    Secret collectorWriteKey;  // that server's write key: 16 to 256 printable ASCII characters, no blanks
    // The simulated ad network: fill rate, load latency, revenue per format, the consent rules it reports.
    AdSimulation adSimulation;

    bool operator==(const DeploymentSettings&) const = default;

    // The 36 attribution roles in a fixed order: "level_completed", "level_5" ... "level_100",
    // "tutorial_completed", "interstitial_completed", "rewarded_completed", "rewards_2" ... "rewards_50",
    // "play_time_1" ... "play_time_60".
    static const std::vector<std::string>& attributionEventRoles();
    // The token of a role from attributionEventRoles(); throws std::out_of_range for any other name.
    const Secret& attributionEventToken(const std::string& role) const;

    // Reads and validates a settings file. On failure returns nullopt and, when error is given, one line
    // naming the file and the field (never the value).
    static std::optional<DeploymentSettings> load(const std::filesystem::path& path, std::string* error);
    // The same from text; source names the origin in error lines.
    static std::optional<DeploymentSettings> parse(const std::string& text, const std::string& source,
                                                   std::string* error);
    // The shipped placeholder values, equal to content/data/deployment.json.
    static DeploymentSettings defaults();

    // Where the game fetches its remote configuration: remoteConfigUrl, or empty (nothing is fetched) when it
    // is on a name reserved for examples, as the shipped placeholder address is (config.example.com).
    std::string remoteConfigAddress() const;
};
