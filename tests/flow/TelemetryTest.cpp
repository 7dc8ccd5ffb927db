// What the game reports to the event analytics, attribution and app-events services, as the files in the
// data dir and the state's `events` show it.
#include <fstream>

#include "CollectorServer.h"
#include "GameFixture.h"
#include "content/ContentLibrary.h"
#include "game/PlayerSettings.h"
#include "game/Prefs.h"
#include "platform/ads/AdNetwork.h"
#include "platform/analytics/AppEventsService.h"
#include "platform/analytics/CollectorSender.h"
#include "platform/analytics/EventFile.h"
#include "platform/engine/LocalClock.h"
#include "services/AdService.h"
#include "services/AppEventsReporter.h"
#include "services/GameTelemetry.h"
#include "services/TokenMask.h"
#include "ui/GameButtonManager.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Results are read back from two places: the .jsonl files under the data dir's events folder,
// which hold the raw tokens and unit ids, and the state's `events`, which show roles instead. The
// helpers turn both into lists of names, so a test compares whole sequences and an extra, missing
// or reordered event fails it.
class TelemetryTest : public GameFixture {
  protected:
    GameTelemetry& events() { return *gm().managers().telemetry; }

    fs::path eventFile(const std::string& service) { return dataDir() / "events" / (service + ".jsonl"); }
    // The lines of a service's file, their parameters in the order written.
    std::vector<nlohmann::ordered_json> fileLines(const std::string& service) {
        // A file that is not there gives an empty list: the stream fails to open and getline stops
        // at once. Tests use this to ask for events before a service has written its first line.
        std::ifstream in(eventFile(service));
        // ordered_json keeps keys as they stand in the line, where plain json would sort them and
        // hide a change of parameter order.
        std::vector<nlohmann::ordered_json> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
        return lines;
    }
    // Makes tracking fail while call runs: a folder stands where the attribution file was.
    void withAttributionUnwritable(const std::function<void()>& call) {
        const fs::path file = eventFile("attribution"), aside = file.string() + ".aside";
        // The attribution file must already exist, since this rename throws when there is nothing
        // to move. A test therefore tracks something before it calls this helper.
        fs::rename(file, aside);
        fs::create_directories(file);
        call();
        // fs::remove deletes a folder only while it is empty, and it has to be gone before the
        // real file can take its name back. The events tracked earlier are then in place again, so
        // line counts go on from where they were.
        fs::remove(file);
        fs::rename(aside, file);
    }
    // The attribution file's events by role, from the index-th line on.
    std::vector<std::string> attributionRoles(size_t from = 0) {
        // Built anew on each call, so the roles follow the tokens `deployment` holds now,
        // including those a test has replaced.
        const TokenMask mask(&deployment);
        std::vector<std::string> roles;
        const auto lines = fileLines("attribution");
        for (size_t i = from; i < lines.size(); ++i) roles.push_back(mask.roleOf(lines[i]["event"]));
        return roles;
    }
    // What one call adds to the attribution file.
    std::vector<std::string> rolesSentBy(const std::function<void()>& call) {
        const size_t before = fileLines("attribution").size();
        call();
        return attributionRoles(before);
    }
    // The names of the state's events of one service, oldest first; the revenue of the banner, which
    // comes whenever it loads, left out.
    std::vector<std::string> stateNames(const std::string& service) {
        std::vector<std::string> names;
        // Held in a variable because looping straight over state()["events"] would refer into a
        // temporary already destroyed when the loop starts.
        const StateWriter::Json now = state();
        for (const auto& event : now["events"])
            if (event["service"] == service && event["name"] != "ad_impression")
                names.push_back(event["name"]);
        return names;
    }
    // The stored flag is keyed by the event's token, not by its role, so the key has to be derived
    // from the deployment in use.
    std::string onceKey(const std::string& role) {
        return Prefs::attributionKey(deployment.attributionEventToken(role).reveal());
    }
    using Roles = std::vector<std::string>;
};

TEST_F(TelemetryTest, LevelMilestonesGoOutOnceBesideTheCompletedEventEvenAcrossARestart) {
    reachLevel();
    struct Case {
        int level;
        Roles sent;
    };
    // The cases run in this order against one store, and the second level 5 depends on the first
    // having set its flag. Levels 6 and 101 show that a milestone needs the exact level, not
    // merely one at or above it.
    const std::vector<Case> cases{
        {3, {"level_completed"}},  // the tutorial event is the controller's, see below
        {5, {"level_completed", "level_5"}},
        {6, {"level_completed"}},
        {5, {"level_completed"}},  // sent before
        {100, {"level_completed", "level_100"}},
        {101, {"level_completed"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rolesSentBy([&] { events().trackLevel(c.level); }), c.sent) << "level " << c.level;
    EXPECT_EQ(store().getInt(onceKey("level_5")), 1);

    // The store outlives the restart, so the level_5 flag still holds in the new process and only
    // the repeatable event goes out.
    restartGame();
    reachStartup();
    EXPECT_EQ(rolesSentBy([&] { events().trackLevel(5); }), Roles{"level_completed"});
    // Winning level 2 raises the level to 3: the completed event and the tutorial.
    gm().managers().playerSettings->setSavedLevel(2);
    EXPECT_EQ(rolesSentBy([&] { gm().nextLevel(); }), (Roles{"level_completed", "tutorial_completed"}));
    // The win above has already set the tutorial's flag, so a direct call adds no line.
    EXPECT_EQ(rolesSentBy([&] { events().trackTutorialCompleted(); }), Roles{});
}

TEST_F(TelemetryTest, AFailedTrackStoresNothingAndTheNextTriggerSendsAgain) {
    reachLevel();
    events().trackLevel(2);  // the file exists
    // Empties the log, so that the search below finds only what the failing calls wrote.
    takeLog();
    withAttributionUnwritable([&] {
        events().trackTutorialCompleted();
        events().trackInterstitialCompleted();
    });
    // The flag may be stored only after a successful write. Set earlier, it would mark the event
    // as sent and the milestone would be lost for good.
    EXPECT_FALSE(store().has(onceKey("tutorial_completed")));
    const auto log = takeLog();
    EXPECT_TRUE(logged(log, "Error: the attribution event interstitial_completed was not tracked"))
        << testing::PrintToString(log);

    // With the file back in place the same trigger sends the event and sets the flag, and the call
    // after that is silent again.
    EXPECT_EQ(rolesSentBy([&] { events().trackTutorialCompleted(); }), Roles{"tutorial_completed"});
    EXPECT_EQ(store().getInt(onceKey("tutorial_completed")), 1);
    EXPECT_EQ(rolesSentBy([&] { events().trackTutorialCompleted(); }), Roles{});
}

TEST_F(TelemetryTest, RewardMilestonesCountEveryEarnedReward) {
    launch();
    store().setInt("rwdCompleted", 3);  // before the game scene starts, as a stored count
    reachStartup();
    EXPECT_EQ(events().rewardsEarned(), 3);
    // The stored 3 becomes 4, which is no milestone; the next reward makes it 5 and adds rewards_5
    // after the plain event.
    EXPECT_EQ(rolesSentBy([&] { events().trackRewardedCompleted(); }), Roles{"rewarded_completed"});
    EXPECT_EQ(rolesSentBy([&] { events().trackRewardedCompleted(); }),
              (Roles{"rewarded_completed", "rewards_5"}));
    EXPECT_EQ(store().getInt("rwdCompleted"), 5);

    // The running game has already read its count, so the new value takes effect only through the
    // restart. From 1, the next reward reaches 2 and sends rewards_2, and the one after that makes
    // 3 and sends just the plain event.
    store().setInt("rwdCompleted", 1);
    restartGame();
    reachStartup();
    EXPECT_EQ(rolesSentBy([&] { events().trackRewardedCompleted(); }),
              (Roles{"rewarded_completed", "rewards_2"}));
    EXPECT_EQ(rolesSentBy([&] { events().trackRewardedCompleted(); }), Roles{"rewarded_completed"});
    EXPECT_EQ(rolesSentBy([&] { events().trackInterstitialCompleted(); }), Roles{"interstitial_completed"});
}

TEST_F(TelemetryTest, TheFirstMinuteOfPlayIsReportedOnceAtTheFirstCheckAfterIt) {
    reachStartup();
    waitUntil(startTime + 59.9);
    EXPECT_EQ(attributionRoles(), Roles{});
    // Play time is stored in steps of five seconds, so at 59.9 the last stored value is 55. The
    // check at 60 is the first to see a full minute.
    EXPECT_EQ(store().getInt("playTime"), 55);
    waitUntil(startTime + 60.1);
    EXPECT_EQ(attributionRoles(), Roles{"play_time_1"});
    waitUntil(startTime + 125);
    EXPECT_EQ(store().getInt("playTime"), 125);

    restartGame();
    reachStartup();
    EXPECT_EQ(events().playTime(), 125);  // stored at every fifth second, so nothing was lost
    // Takes the play time well past 125 in the second process, where the minute must not be
    // reported again.
    wait(30);
    EXPECT_EQ(attributionRoles(), Roles{"play_time_1"});
}

TEST_F(TelemetryTest, TheLastPlayTimeMilestoneEndsTheTrackerForGood) {
    launch();
    // One step of five seconds short of the hour: the check at second 5 brings 3595 to 3600 and
    // sends the last milestone.
    store().setInt("playTime", 3595);
    reachStartup();
    waitUntil(startTime + 4.9);
    EXPECT_EQ(attributionRoles(), Roles{});
    waitUntil(startTime + 5.1);
    EXPECT_EQ(attributionRoles(), Roles{"play_time_60"});
    EXPECT_EQ(store().getInt("playTime"), 3600);
    // Four more steps would make 3620 if the tracker still ran; the count stays at 3600, and after
    // the restart as well.
    wait(20);
    EXPECT_EQ(events().playTime(), 3600);

    restartGame();
    reachStartup();
    wait(20);
    EXPECT_EQ(events().playTime(), 3600);
    EXPECT_EQ(attributionRoles(), Roles{"play_time_60"});
}

TEST_F(TelemetryTest, LevelEventsCarryTheLevelTheirMomentNames) {
    reachLevel();
    gm().managers().playerSettings->setSavedLevel(4);
    // The finished event names level 4, the one just won, although the saved level is already 5
    // when the call returns. The failed event below names the saved level as it stands.
    gm().nextLevel();  // after winning level 4
    ASSERT_EQ(gm().managers().playerSettings->savedLevel(), 5);
    gm().managers().gameButtonManager->showFailPanel();  // losing level 5
    EXPECT_EQ(stateNames("analytics"), (Roles{"finished_level_4", "failed_level_5"}));
}

// A defeat announced twice (two fighters falling on an empty side) opens the panel and reports the level
// once.
TEST_F(TelemetryTest, AResultPanelAlreadyUpIsNotReportedAgain) {
    reachLevel();
    gm().managers().playerSettings->setSavedLevel(5);
    gm().managers().gameButtonManager->showFailPanel();
    gm().managers().gameButtonManager->showFailPanel();
    EXPECT_EQ(stateNames("analytics"), (Roles{"failed_level_5"}));
}

// The ad manager's events, from a watched rewarded ad and a shown interstitial.
TEST_F(TelemetryTest, AdEventsNameTheSavedLevelAndCountTheRewards) {
    reachLevel();
    AdService& ads = *gm().managers().ads;
    AdNetwork& network = engine().ads();
    gm().managers().playerSettings->setSavedLevel(7);
    takeLog();
    // Two rounds, because the second reward is the one that reaches the rewards_2 milestone.
    for (int round = 0; round < 2; ++round) {
        // Steps frames until the ad has loaded, but at most 600, so an ad that never loads fails
        // the assertion below instead of hanging the test.
        for (int i = 0; i < 600 && !ads.isRewardedReady(); ++i) frames(1);
        ASSERT_TRUE(ads.isRewardedReady());
        gm().managers().gameButtonManager->adAction(FamilyId::melee);
        // Goes just past the ad's length before closing it, so that it counts as watched and the
        // reward is earned.
        wait(network.simulation().rewardedSeconds + 0.1);
        ASSERT_TRUE(network.closeShowing());
        frames(2);
    }
    for (int i = 0; i < 600 && !ads.isInterstitialReady(); ++i) frames(1);
    gm().managers().playerSettings->setInterstitialTime(3600);
    ASSERT_TRUE(ads.showInterstitialWithCheck());
    frames(2);

    // Each round gives three events: one with the level for the ad itself, then two for the
    // reward. The level is 7 both times because nothing here changes the saved level.
    EXPECT_EQ(stateNames("analytics"),
              (Roles{"rewarded_level_7", "rwd_completed", "rwd_lvl_completed_7", "rewarded_level_7",
                     "rwd_completed", "rwd_lvl_completed_7", "interstitial_shown"}));
    EXPECT_EQ(attributionRoles(),
              (Roles{"rewarded_completed", "rewarded_completed", "rewards_2", "interstitial_completed"}));

    // The revenue of each ad, its unit id in the file and its kind in the state.
    const StateWriter::Json now = state();
    // In the state an ad unit appears by its role, rewarded_ad_unit, while the file keeps the real
    // id that the service needs.
    std::vector<std::string> shownUnits;
    for (const auto& event : now["events"])
        if (event["name"] == "ad_impression") shownUnits.push_back(event["params"]["ad_unit_name"]);
    EXPECT_NE(std::find(shownUnits.begin(), shownUnits.end(), "rewarded_ad_unit"), shownUnits.end());
    // Other ads write revenue lines too, so a single line with the rewarded unit is enough; the
    // order and number checks in the loop apply to every revenue line.
    bool rewardedUnitInFile = false;
    for (const auto& line : fileLines("analytics")) {
        if (line["event"] != "ad_impression") continue;
        std::vector<std::string> names;
        for (const auto& [name, value] : line["params"].items()) names.push_back(name);
        EXPECT_EQ(names,
                  (Roles{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"}));
        EXPECT_TRUE(line["params"]["value"].is_number());
        rewardedUnitInFile =
            rewardedUnitInFile || line["params"]["ad_unit_name"] == deployment.rewardedAdUnitId;
    }
    EXPECT_TRUE(rewardedUnitInFile);
    // Searches the whole state as text, so the id may not turn up in any other field either.
    EXPECT_EQ(now.dump().find(deployment.rewardedAdUnitId), std::string::npos);
}

TEST_F(TelemetryTest, CounterReportsNameTheirCounts) {
    launch();
    // The counts are stored between launch and startup, so they are in place before the game scene
    // starts. Each is reported as stored: 7 gives app_start_7.
    store().setInt("sessionStart", 7);
    store().setInt("rewardedcomp", 3);
    store().setInt("intcomp", 12);
    reachStartup();
    events().reportAppStarts();
    events().reportRewardedCount();
    events().reportInterstitialCount();
    EXPECT_EQ(stateNames("analytics"), (Roles{"app_start_7", "rwd_cnt_3", "int_cnt12"}));
}

TEST_F(TelemetryTest, AppEventsActivateAtEachStartAndTakeTheLevelEvents) {
    reachStartup();
    auto& fb = *scene().find("FBManager")->getComponent<AppEventsReporter>();
    fb.logLevelStarted("4");
    fb.logLevelRestart("4");
    fb.logLevelFailed("4");
    fb.logLevelComplete("4");
    fb.logContentUnlocked("rocket");
    // The game scene again in the same process: the service is initialised already.
    takeLog();
    // Loading the scene again starts its components a second time while the service lives on,
    // which a restart of the game would not show.
    engine().scenes().loadNow(ContentLibrary::gameScene);
    frames(2);
    EXPECT_TRUE(logged(takeLog(), "App events already initialised: app activated"));

    std::vector<std::pair<std::string, std::string>> seen;
    // The parameters are compared as text, so the level has to stay the string "4" and not become
    // a number.
    for (const auto& line : fileLines("appevents")) seen.emplace_back(line["event"], line["params"].dump());
    // The activation event stands first and last, one for each start of the game scene, with the
    // level events in call order between them.
    const std::vector<std::pair<std::string, std::string>> expected{
        {AppEventsService::activationEvent, "{}"}, {"Level Started", R"({"level":"4"})"},
        {"Level Restart", R"({"level":"4"})"},     {"Level Failed", R"({"level":"4"})"},
        {"Level Complete", R"({"level":"4"})"},    {"Content Unlocked", R"({"content":"rocket"})"},
        {AppEventsService::activationEvent, "{}"},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(TelemetryTest, AnalyticsParametersKeepTheirOrderAndTypes) {
    reachStartup();
    GameTelemetry::logEvent(engine().services().analytics, "ad_impression",
                            {{"ad_platform", std::string("vendor")},
                             {"ad_source", std::string("network")},
                             {"ad_unit_name", std::string("0000000000000002")},
                             {"ad_format", std::string("interstitial")},
                             {"value", 0.004},
                             {"currency", std::string("USD")}});
    const auto lines = fileLines("analytics");
    // A single line also means that startup itself wrote nothing to the analytics file.
    ASSERT_EQ(lines.size(), 1u);
    // The compact dump fixes order and types at once: 0.004 stays a number, and the unit id stays
    // a string with its leading zeros.
    EXPECT_EQ(lines[0]["params"].dump(), R"({"ad_platform":"vendor","ad_source":"network",)"
                                         R"("ad_unit_name":"0000000000000002","ad_format":"interstitial",)"
                                         R"("value":0.004,"currency":"USD"})");
}

// Recognisable fake tokens: none of them may show in a console line or in the state, while the files hold
// them for the collector and the state shows every event and stored key by role.
TEST_F(TelemetryTest, TokensNeverShowInTheConsoleOrTheState) {
    // The tokens are replaced before the game is launched, so everything it sends or stores is
    // built from them.
    deployment.attributionAppToken = Secret("zqxappzqxapp");
    int n = 0;
    for (auto& [role, token] : deployment.attributionEventTokens) {
        const std::string digits = std::to_string(++n);
        // Pads the counter to three digits, so the tokens run zqx001, zqx002 and so on. They must
        // differ for the mask to find the role, and the padding works for up to 999 of them.
        token = Secret("zqx" + std::string(3 - digits.size(), '0') + digits);
    }
    reachLevel();
    gm().managers().playerSettings->setSavedLevel(4);
    gm().nextLevel();
    events().trackRewardedCompleted();
    events().trackRewardedCompleted();
    events().trackInterstitialCompleted();
    withAttributionUnwritable([&] { events().trackLevel(10); });  // fails, and says so
    store().setInt(Prefs::attributionKey("zqxold"), 1);           // a token of an earlier deployment
    // Carries the play time over the first minute, which is why play_time_1 comes last in the
    // list.
    wait(61);

    const StateWriter::Json now = state();
    std::vector<std::string> shown;
    for (const auto& event : now["events"])
        if (event["service"] == "attribution") shown.push_back(event["name"]);
    // No event for level 10 appears: a track that failed is left out of the state as well as the
    // file.
    EXPECT_EQ(shown, (Roles{"level_completed", "level_5", "rewarded_completed", "rewarded_completed",
                            "rewards_2", "interstitial_completed", "play_time_1"}));
    EXPECT_EQ(attributionRoles(), shown);
    EXPECT_EQ(now["prefs"]["ADJUSTEVENT_level_5"], 1);
    EXPECT_EQ(now["prefs"]["ADJUSTEVENT_rewards_2"], 1);
    // A stored key whose token matches no role is shown as unknown, so even an outdated token
    // stays hidden.
    EXPECT_EQ(now["prefs"]["ADJUSTEVENT_unknown"], 1);

    std::string text = now.dump();
    for (const std::string& line : takeLog()) text += line + "\n";
    // Shows that the failure message is part of the searched text; without it, finding no token
    // below would prove little.
    EXPECT_NE(text.find("was not tracked"), std::string::npos);
    // One search covers all the fake tokens, since the app token, the event tokens and the
    // outdated one share this prefix.
    EXPECT_EQ(text.find("zqx"), std::string::npos) << text;
    EXPECT_EQ(fileLines("attribution").front()["event"],
              deployment.attributionEventToken("level_completed").reveal())
        << "the file keeps the token for delivery";
}

// The collector is down while the first process runs; the next one delivers everything, each event once and
// in order, with the attribution stream naming its app.
TEST_F(TelemetryTest, TheCollectorGetsEveryEventOnceInOrderThoughItWasDownAtFirst) {
    // The port is picked now but nothing listens on it until the second process runs, so the first
    // one's deliveries fail.
    const int port = CollectorServer::freePort();
    deployment.collectorUrl = CollectorServer::url(port);
    reachLevel();
    gm().nextLevel();
    gm().nextLevel();
    wait(2);
    EXPECT_EQ(EventFile::readAck(eventFile("analytics")), 0u);  // nothing got through
    restartGame();
    CollectorServer server(port);
    ASSERT_TRUE(server.listening());
    reachLevel();
    gm().nextLevel();
    events().trackRewardedCompleted();

    std::map<std::string, std::vector<Json>> expected;
    // Each line is parsed again as plain Json, the type the server keeps, so the comparison does
    // not depend on key order.
    for (const char* service : {"analytics", "attribution", "appevents"})
        for (const auto& line : fileLines(service)) expected[service].push_back(Json::parse(line.dump()));
    ASSERT_GE(expected["analytics"].size(), 3u);  // the levels won, and the banner's revenue
    // One activation from each of the two processes.
    ASSERT_EQ(expected["appevents"].size(), 2u);
    const bool complete = server.waitFor([&](const auto& received) {
        for (const auto& [stream, lines] : expected) {
            auto got = received.find(stream);
            // Waits for at least as many events as expected. An event delivered twice gets past
            // this check and is caught by the exact comparison below.
            if ((got == received.end() ? 0 : got->second.size()) < lines.size()) return false;
        }
        return true;
    });
    ASSERT_TRUE(complete);
    EXPECT_EQ(server.events(), expected);
    for (const Json& batch : server.batches()) {
        if (batch["stream"] != "attribution") continue;
        EXPECT_EQ(batch["app_token"], deployment.attributionAppToken.reveal());
        EXPECT_EQ(batch["environment"], "production");
    }
    // The server having the events is not enough: the sender must also regard them as delivered,
    // and gets up to 20 seconds for it.
    EXPECT_TRUE(session().collector()->waitDelivered(std::chrono::seconds(20)));
}

}  // namespace
