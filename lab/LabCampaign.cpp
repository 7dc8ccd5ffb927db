#include "lab/LabCampaign.h"

#include <sstream>

#include "app/harness/GameRunner.h"
#include "app/runtime/HeadlessDisplay.h"
#include "content/ContentLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "services/DeploymentSettings.h"

namespace {

std::string labFileUrl(const std::filesystem::path& file) {
    // The data dir is one the lab made itself under the temporary folder: no character needs escaping.
    return "file://" + std::filesystem::absolute(file).string();
}

// The shipped settings, or those of an install of our live-ops server: its config fetch and its collector.
DeploymentSettings campaignSettings(const CampaignSpec& spec) {
    DeploymentSettings settings = DeploymentSettings::defaults();
    if (spec.server.empty()) return settings;
    settings.remoteConfigUrl = spec.server + "/v1/config";
    settings.collectorUrl = spec.server + "/v1/collect";
    settings.liveOpsServer = true;
    settings.collectorWriteKey = spec.writeKey;
    return settings;
}

CampaignEnd playLevels(GameRunner& runner, const CampaignSpec& spec,
                       const std::function<void(const FightRecord&)>& onFight);

}  // namespace

CampaignEnd LabCampaign::play(const ContentLibrary& content, const CampaignSpec& spec,
                              const std::filesystem::path& dataDir,
                              const std::function<void(const FightRecord&)>& onFight) {
    const DeploymentSettings settings = campaignSettings(spec);
    SessionConfig config;
    config.dataDir = dataDir;
    config.seed = spec.seed;
    config.settings = &settings;
    // The server's address gets the install id the session makes in the fresh store.
    config.remoteUrl =
        spec.server.empty() ? labFileUrl(dataDir / "remote-server.json") : settings.remoteConfigUrl;
    config.registerScenes = [&content](SceneManager& scenes, GameContext& game) {
        content.registerScenes(scenes, game);
    };
    std::ostringstream nowhere;
    std::string error;
    auto runner = GameRunner::start(config, std::make_unique<HeadlessDisplay>(), nowhere, &error);
    if (!runner) return {CampaignEnd::Kind::failed, 0, error};
    if (spec.server.empty())
        for (const auto& [key, value] : spec.remote)
            if (!runner->setRemote(key, value, &error)) return {CampaignEnd::Kind::failed, 0, error};

    CampaignEnd end = playLevels(*runner, spec, onFight);
    if (!spec.server.empty() && end.kind != CampaignEnd::Kind::failed &&
        !runner->deliver(spec.deliverSeconds, &error))
        return {CampaignEnd::Kind::failed, end.level, "the events did not reach the server: " + error};
    return end;
}

namespace {

CampaignEnd playLevels(GameRunner& runner, const CampaignSpec& spec,
                       const std::function<void(const FightRecord&)>& onFight) {
    std::string error;
    BotPlayer bot(runner.session().engine(), runner.session().game(), spec.bot);
    double lastFight = 0;
    int session = 1, wonThisSession = 0;
    while (true) {
        bot.beforeFrame();
        runner.runFrames(1);
        Log::take();  // nobody reads the console here
        bot.noticeEvents(runner.session().events().take());
        double now = runner.session().engine().time().time();
        bool breakNow = false;
        for (const FightRecord& fight : bot.takeFights()) {
            lastFight = now;
            onFight(fight);
            if (fight.won && spec.sessionLevels > 0 && ++wonThisSession >= spec.sessionLevels)
                breakNow = true;
            if (fight.won && fight.level >= spec.lastLevel) return {CampaignEnd::Kind::done, fight.level, ""};
            if (!fight.won && fight.retries + 1 >= spec.maxRetries)
                // Which wall: the enemy was too strong, or the bot could do nothing (the grid full, no pair
                // to merge, nothing left to sell this preparation).
                return {CampaignEnd::Kind::wall, fight.level,
                        "level " + std::to_string(fight.level) + " lost " + std::to_string(spec.maxRetries) +
                            " times, " +
                            (fight.stuck ? "stuck (grid full, no pair to merge)" : "a wall of strength")};
        }
        if (breakNow) {
            // The player closes the game and comes back later: the device's clock has gone on, the game
            // starts afresh on its save (the fail count starts at 0 again, offline earnings are offered).
            runner.advanceClock(spec.breakSeconds);
            if (!runner.restart(&error)) return {CampaignEnd::Kind::failed, bot.level(), error};
            bot.rebind(runner.session().engine(), runner.session().game());
            bot.setSession(++session);
            wonThisSession = 0;
            lastFight = 0;
            continue;
        }
        if (now - lastFight > LabCampaign::stallSeconds)
            return {CampaignEnd::Kind::stalled, bot.level(),
                    "no fight finished in " + std::to_string(static_cast<int>(LabCampaign::stallSeconds)) +
                        " game seconds at level " + std::to_string(bot.level()) + " (the bot was " +
                        bot.doing() + ")"};
    }
}

}  // namespace
