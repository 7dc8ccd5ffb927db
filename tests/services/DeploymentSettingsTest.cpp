/*
 * Checks how deployment settings are read from JSON, refused, and turned into an address to ask.
 * The parser tests take the shipped file as a Json value, change a field or two and send it back
 * as text, so that one edit decides the outcome. A refusal is judged by its error line, which must
 * name the file and the field, stay short and leave secrets out. Others write files for load() or
 * set a field on the struct itself.
 */
#include "services/DeploymentSettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "TempDir.h"
#include "content/ContentLibrary.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path shippedFile = ContentLibrary::defaultDir() / "deployment.json";

// Reads the file anew at each call, so every case breaks a copy of its own. A missing file ends
// the test with an exception, since the JSON library throws on an empty stream.
Json shippedJson() {
    std::ifstream in(shippedFile);
    return Json::parse(in);
}

// Goes through text so that the real parser is tested; test.json is the name that the expected
// error lines carry.
std::optional<DeploymentSettings> parseJson(const Json& json, std::string* error) {
    return DeploymentSettings::parse(json.dump(), "test.json", error);
}

// Ties the shipped file to the defaults compiled into the program: a value changed in one place
// and not in the other fails here.
TEST(DeploymentSettingsTest, ShippedFileLoadsAndEqualsTheDefaults) {
    std::string error;
    const std::optional<DeploymentSettings> loaded = DeploymentSettings::load(shippedFile, &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(*loaded, DeploymentSettings::defaults());
}

TEST(DeploymentSettingsTest, DefaultsHaveTheShapesEveryServiceReliesOn) {
    const DeploymentSettings s = DeploymentSettings::defaults();
    EXPECT_EQ(s.adSdkKey.size(), 86u);
    EXPECT_EQ(s.attributionAppToken.size(), 12u);
    EXPECT_EQ(DeploymentSettings::attributionEventRoles().size(), 36u);
    // A set drops duplicates, so 36 roles leave 36 entries only if no two share a token; one token
    // used twice would leave 35.
    std::set<std::string> distinct;
    for (const std::string& role : DeploymentSettings::attributionEventRoles()) {
        EXPECT_EQ(s.attributionEventToken(role).size(), 6u) << role;
        distinct.insert(s.attributionEventToken(role).reveal());
    }
    EXPECT_EQ(distinct.size(), 36u) << "each role needs its own token";
    EXPECT_EQ(s.bannerAdUnitId.size(), 16u);
    // An unknown role throws and gives no empty token back. The parser refuses the same role in a
    // file.
    EXPECT_THROW(s.attributionEventToken("level_6"), std::out_of_range);
}

// GoogleTest prints both sides of a failed comparison this way, so secrets that differ show only
// their lengths in a test log.
TEST(DeploymentSettingsTest, SecretsNeverPrintTheirText) {
    const Secret secret("abcdef");
    EXPECT_EQ(::testing::PrintToString(secret), "Secret(6 chars)");
}

// Each case breaks one field of the shipped file; the error must name the file and that field.
TEST(DeploymentSettingsTest, EveryBadFieldIsNamed) {
    struct Case {
        std::string field;
        std::function<void(Json&)> breakIt;
    };
    // Many cases are right in all but one point, so the refusal must come from that point. For
    // ad_sdk_key, 85 characters are one short of 86, and 85 plus an exclamation mark have the
    // length but a wrong character. Both bad ad unit ids have the full 16 characters, and
    // Placeholder1 the 12 of an app token. The text 0.5 would be in range as a number and fails by
    // its type.
    const std::vector<Case> cases{
        {"ad_sdk_key", [](Json& j) { j["ad_sdk_key"] = std::string(85, 'a'); }},
        {"ad_sdk_key", [](Json& j) { j["ad_sdk_key"] = std::string(85, 'a') + "!"; }},
        {"ad_units.banner", [](Json& j) { j["ad_units"]["banner"] = "000000000000000G"; }},
        {"ad_units.rewarded", [](Json& j) { j["ad_units"]["rewarded"] = "00000000000000AB"; }},
        {"ad_units.interstitial", [](Json& j) { j["ad_units"].erase("interstitial"); }},
        {"ad_units", [](Json& j) { j["ad_units"] = "banner"; }},
        {"ad_platform", [](Json& j) { j["ad_platform"] = 3; }},
        {"attribution.app_token", [](Json& j) { j["attribution"]["app_token"] = "Placeholder1"; }},
        {"attribution.events.play_time_60",
         [](Json& j) { j["attribution"]["events"].erase("play_time_60"); }},
        {"attribution.events.rewards_2", [](Json& j) { j["attribution"]["events"]["rewards_2"] = "abc12"; }},
        {"attribution.events.level_6", [](Json& j) { j["attribution"]["events"]["level_6"] = "abc123"; }},
        {"contact_email", [](Json& j) { j["contact_email"] = "contact.example.com"; }},
        {"privacy_page.scheme", [](Json& j) { j["privacy_page"]["scheme"] = "ftp"; }},
        {"privacy_page.host", [](Json& j) { j["privacy_page"]["host"] = "example.com/privacy"; }},
        {"package_id", [](Json& j) { j["package_id"] = "mergearmy"; }},
        {"remote_config_url", [](Json& j) { j["remote_config_url"] = "ftp://example.com/c.json"; }},
        {"collector_url", [](Json& j) { j["collector_url"] = "file:///tmp/x"; }},
        {"ad_simulation.fill_rate", [](Json& j) { j["ad_simulation"]["fill_rate"] = 1.5; }},
        {"ad_simulation.load_latency_seconds",
         [](Json& j) { j["ad_simulation"]["load_latency_seconds"] = -1; }},
        {"ad_simulation.fill_rate", [](Json& j) { j["ad_simulation"]["fill_rate"] = "0.5"; }},
        {"ad_simulation.revenue_usd.rewarded",
         [](Json& j) { j["ad_simulation"]["revenue_usd"]["rewarded"] = -0.01; }},
        {"ad_simulation.consent_dialog_state",
         [](Json& j) { j["ad_simulation"]["consent_dialog_state"] = 1.5; }},
        {"ad_simulation.consent_dialog_state",
         [](Json& j) { j["ad_simulation"]["consent_dialog_state"] = 3; }},
        {"live_ops_server", [](Json& j) { j["live_ops_server"] = 1; }},
        {"collector_write_key",
         [](Json& j) {
             // The shipped file has this flag off. A later case shows a 20-character key refused
             // without the flag, so it is set here to have the key itself judged.
             j["live_ops_server"] = true;
             j["collector_write_key"] = "short";
         }},
        {"collector_write_key",
         [](Json& j) {
             j["live_ops_server"] = true;
             j["collector_write_key"] = "a key with blanks in it";
         }},
        {"collector_write_key",
         [](Json& j) {
             j["live_ops_server"] = true;
             j["collector_write_key"] = std::string(257, 'k');
         }},
        {"collector_write_key", [](Json& j) { j["collector_write_key"] = "0123456789abcdef0123"; }},
        {"collector_write_key",
         [](Json& j) {
             // The key is missing here, not malformed: our server with a collector address needs
             // one. With an empty address the same flag passes without a key.
             j["live_ops_server"] = true;
             j["collector_url"] = "http://127.0.0.1:8080/v1/collect";
         }},
    };
    for (const Case& c : cases) {
        Json json = shippedJson();
        c.breakIt(json);
        std::string error;
        EXPECT_FALSE(parseJson(json, &error)) << c.field;
        EXPECT_NE(error.find("test.json"), std::string::npos) << error;
        // The quotes matter: a line that names ad_units.banner must not pass for one that names
        // ad_units.
        EXPECT_NE(error.find("\"" + c.field + "\""), std::string::npos) << error;
    }
}

// The secrets are near misses. almostKey is one character short, while sdkKey has all 86 (40 + 1 +
// 45) and token the 6 of an event token, as if pasted on the wrong side of the colon. An error
// that named the entry, as the one for level_6 does, would print them.
TEST(DeploymentSettingsTest, ErrorsNeverQuoteTheBadValue) {
    const std::string almostKey = std::string(85, 'k');
    const std::string token = "tok999", sdkKey = std::string(40, 'K') + "-" + std::string(45, 'q');
    const std::string writeKey = "write key with a blank";
    const std::pair<std::string, std::function<void(Json&)>> cases[] = {
        {almostKey, [&](Json& j) { j["ad_sdk_key"] = almostKey; }},
        {writeKey,
         [&](Json& j) {
             j["live_ops_server"] = true;
             j["collector_write_key"] = writeKey;
         }},
        // Tokens and keys put where a role name belongs.
        {token, [&](Json& j) { j["attribution"]["events"][token] = "level5"; }},
        {sdkKey, [&](Json& j) { j["attribution"]["events"][sdkKey] = "abcdef"; }},
    };
    for (const auto& [secret, change] : cases) {
        Json json = shippedJson();
        change(json);
        std::string error;
        // The refusal is checked too, because a file accepted by mistake might leave the error
        // empty, and an empty text holds no secret either.
        EXPECT_FALSE(parseJson(json, &error));
        EXPECT_EQ(error.find(secret), std::string::npos) << error;
    }
}

// Texts the JSON parser can't hold, and names made to flood the line, still give the usual short line.
TEST(DeploymentSettingsTest, HostileTextsNameTheFieldInOneShortLine) {
    // The marker includes its quotes, so replacing it can leave 1e400 in the text as a bare
    // number. A Json value can't carry that: it would be infinity as a double, which dump() writes
    // as null.
    const std::string marker = "\"@@\"";
    const struct {
        std::function<void(Json&)> change;  // sets a field to "@@", replaced by `raw` in the text
        std::string raw;
        std::string message;
    } cases[] = {
        {[](Json& j) { j["ad_simulation"]["fill_rate"] = "@@"; }, "1e400",
         "deployment settings test.json: field ad_simulation.fill_rate is a number beyond the range of a "
         "double"},
        {[](Json& j) { j["attribution"]["events"]["@@"] = "abcdef"; }, "",  // the marker is a key here
         "deployment settings test.json: field \"attribution.events\" holds an entry that is no role"},
        {[](Json& j) { j["ad_units"] = "@@"; }, std::string(100'000, '[') + std::string(100'000, ']'),
         "deployment settings test.json: field ad_units[0][0][0]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Json json = shippedJson();
        c.change(json);
        std::string text = json.dump();
        // An empty raw stands for a quoted name of 900,000 letters. If a change stopped writing
        // the marker, find() would return npos and replace() would throw, so no case passes
        // untested.
        text.replace(text.find(marker), marker.size(),
                     c.raw.empty() ? "\"" + std::string(900'000, 'r') + "\"" : c.raw);
        std::string error;
        EXPECT_FALSE(DeploymentSettings::parse(text, "test.json", &error));
        // rfind at position 0 tests for a prefix. The nesting case needs that: its message gives
        // the first three indexes of 100,000 levels, and what follows is left open.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error.substr(0, 300);
        EXPECT_LT(error.size(), 300u);
    }
}

TEST(DeploymentSettingsTest, UnreadableFilesGiveOneClearLine) {
    TempDir temp("deployment");
    const fs::path dir = temp.path();
    // The text stops after 15 characters, so the parser runs out of input at column 16, as the
    // expected message says.
    std::ofstream(dir / "bad.json") << "{\"ad_sdk_key\": ";
    std::ofstream(dir / "array.json") << "[]";
    struct Case {
        fs::path path;
        std::string expected;
    };
    std::vector<Case> cases = {
        {dir / "absent.json", "deployment settings " + (dir / "absent.json").string() + ": cannot be read"},
        {dir, "deployment settings " + dir.string() + ": is not a regular file"},
        {dir / "bad.json",
         "deployment settings " + (dir / "bad.json").string() + ": not valid JSON (line 1, column 16)"},
        {dir / "array.json", "deployment settings " + (dir / "array.json").string() +
                                 ": field \"(top level)\" must be an object"},
    };
    // A pipe would block a plain read forever (a browser's file system makes a plain file of it).
    if (::mkfifo((dir / "pipe.json").c_str(), 0600) == 0 && fs::is_fifo(dir / "pipe.json"))
        cases.push_back({dir / "pipe.json",
                         "deployment settings " + (dir / "pipe.json").string() + ": is not a regular file"});
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(DeploymentSettings::load(c.path, &error));
        EXPECT_EQ(error, c.expected);
    }
    // With a null pointer the caller learns only that loading failed; the message must not be
    // written through it.
    EXPECT_FALSE(DeploymentSettings::load(dir / "absent.json", nullptr)) << "the error line is optional";
}

TEST(DeploymentSettingsTest, EmptyCollectorAndFileRemoteAreAccepted) {
    Json json = shippedJson();
    json["collector_url"] = "";
    json["remote_config_url"] = "file:///var/data/remote.json";
    json["ad_simulation"]["fill_rate"] = 0;
    std::string error;
    const std::optional<DeploymentSettings> s = parseJson(json, &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->remoteConfigUrl, "file:///var/data/remote.json");
    EXPECT_EQ(s->adSimulation.fillRate, 0);
}

// Addresses are held to what an HTTP client is built for: a host as long as DNS allows, a URL of a few KB.
// A longer one is refused with the usual one line, never handed on (a 20,000-character host used to crash
// the client).
TEST(DeploymentSettingsTest, AddressesAreBoundedForEveryAddressField) {
    // 249 letters and the 4 characters of .com make 253, the longest host accepted; the x makes it
    // 254. longPath has 8201 characters, past the URL limit of 8192 by itself.
    const std::string host253 = std::string(249, 'h') + ".com";
    const std::string host254 = "x" + host253;
    const std::string longPath = "/" + std::string(8200, 'p');
    // The cases also fix which problem is reported first. A host of 20,000 letters breaks both
    // limits and is reported by the URL's length; with 8000 letters the URL has 8009 characters,
    // within 8192, so the host is named. In [::1]:8080 the colons inside the brackets must not be
    // taken for the start of a port.
    const struct {
        std::string url;
        std::string problem;  // empty: accepted
    } cases[] = {
        {"https://" + host253 + "/c.json", ""},
        {"http://" + host253 + ":65535/c.json", ""},
        {"http://[::1]:8080/c.json", ""},
        {"http://127.0.0.1/" + std::string(8000, 'p'), ""},
        {"https://" + host254 + "/c.json", "has a host longer than 253 characters"},
        {"https://" + host254, "has a host longer than 253 characters"},
        {"http://" + std::string(20'000, 'a') + "/x", "is longer than 8192 characters"},
        {"http://" + std::string(8000, 'a') + "/x", "has a host longer than 253 characters"},
        {"http://" + host253 + ":123456/x", "has a port longer than 5 characters"},
        {"http://:80/x", "has no host"},
        {"http://example.com" + longPath, "is longer than 8192 characters"},
    };
    for (const std::string field : {"remote_config_url", "collector_url"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(field + " " + c.url.substr(0, 60));
            Json json = shippedJson();
            json[field] = c.url;
            std::string error;
            const bool accepted = parseJson(json, &error).has_value();
            EXPECT_EQ(accepted, c.problem.empty()) << error;
            if (c.problem.empty()) continue;
            EXPECT_EQ(error, "deployment settings test.json: field \"" + field + "\" " + c.problem);
        }
    }
    Json json = shippedJson();
    // The length limit holds for file addresses as well: 7 + 8201 = 8208 characters.
    json["remote_config_url"] = "file://" + longPath;
    std::string error;
    EXPECT_FALSE(parseJson(json, &error));
    EXPECT_EQ(error,
              "deployment settings test.json: field \"remote_config_url\" is longer than 8192 characters");
    json = shippedJson();
    // This field is a host alone, so the same 254 characters get a broader message. The error
    // string is used again and must be replaced, not added to.
    json["privacy_page"]["host"] = host254;
    EXPECT_FALSE(parseJson(json, &error));
    EXPECT_EQ(error, "deployment settings test.json: field \"privacy_page.host\" must be a host name");
}

// The shipped placeholder address, and any other on a name reserved for examples, is never asked: a browser
// would send the request to whoever holds the name.
TEST(DeploymentSettingsTest, RemoteAddressesOnExampleNamesAreNotFetched) {
    EXPECT_EQ(DeploymentSettings::defaults().remoteConfigAddress(), "");
    // The end of the host decides, by whole labels. Capitals, a port, a user before @, a final dot
    // or a query without a slash must not hide a reserved name. notexample.com only shares the
    // last letters, example.com.mergearmy.com only begins with the name, and the last two have it
    // in the path.
    const std::pair<std::string, bool> cases[] = {
        {"https://config.example.com/mergearmy/remote-config.json", false},
        {"http://EXAMPLE.org:8080/c.json", false},
        {"https://user@cdn.example.net./c.json", false},
        {"https://config.game.example/c.json", false},
        {"https://nowhere.invalid?x=1", false},
        {"https://config.mergearmy.com/c.json", true},
        {"https://notexample.com/c.json", true},
        {"https://example.com.mergearmy.com/c.json", true},
        {"http://127.0.0.1:8080/example.com/c.json", true},
        {"file:///srv/example.com/c.json", true},
    };
    for (const auto& [url, fetched] : cases) {
        DeploymentSettings s = DeploymentSettings::defaults();
        s.remoteConfigUrl = url;
        EXPECT_EQ(s.remoteConfigAddress(), fetched ? url : "") << url;
    }
}

TEST(DeploymentSettingsTest, AdSimulationReadsRevenueAndConsentStateAndDefaultsWhenAbsent) {
    Json json = shippedJson();
    json["ad_simulation"]["revenue_usd"] = {{"banner", 0.001}, {"interstitial", 0.02}, {"rewarded", 0.05}};
    json["ad_simulation"]["consent_dialog_state"] = 1;
    std::string error;
    std::optional<DeploymentSettings> s = parseJson(json, &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->adSimulation.bannerRevenue, 0.001);
    EXPECT_EQ(s->adSimulation.interstitialRevenue, 0.02);
    EXPECT_EQ(s->adSimulation.rewardedRevenue, 0.05);
    EXPECT_EQ(s->adSimulation.consentDialogState, 1);

    // A file from before these fields still loads.
    json["ad_simulation"].erase("revenue_usd");
    json["ad_simulation"].erase("consent_dialog_state");
    s = parseJson(json, &error);
    ASSERT_TRUE(s) << error;
    // Compared with a default-built AdSimulation and not with written numbers, so the defaults can
    // change without touching this test.
    EXPECT_EQ(s->adSimulation.rewardedRevenue, AdSimulation{}.rewardedRevenue);
    EXPECT_EQ(s->adSimulation.consentDialogState, AdSimulation{}.consentDialogState);
}

// Our own server is named by a flag; its write key is a secret beside the collector's address. Files from
// before both load as a deployment of some other server.
TEST(DeploymentSettingsTest, LiveOpsServerAndItsWriteKeyAreReadAndOptional) {
    Json json = shippedJson();
    std::string error;
    std::optional<DeploymentSettings> s = parseJson(json, &error);
    ASSERT_TRUE(s) << error;
    EXPECT_FALSE(s->liveOpsServer);
    EXPECT_TRUE(s->collectorWriteKey.empty());

    // Flag, address and key go in together, because the parser refuses the flag and the address
    // without the key.
    json["live_ops_server"] = true;
    json["collector_url"] = "http://127.0.0.1:8080/v1/collect";
    json["collector_write_key"] = "0123456789abcdef0123456789abcdef";
    s = parseJson(json, &error);
    ASSERT_TRUE(s) << error;
    EXPECT_TRUE(s->liveOpsServer);
    EXPECT_EQ(s->collectorWriteKey.reveal(), "0123456789abcdef0123456789abcdef");

    // Only the remote settings from our server: no batches, so no key is needed.
    json["collector_url"] = "";
    json.erase("collector_write_key");
    s = parseJson(json, &error);
    ASSERT_TRUE(s) << error;
    EXPECT_TRUE(s->liveOpsServer);
    EXPECT_TRUE(s->collectorWriteKey.empty());
}

}  // namespace
