#include "app/harness/StateWriter.h"

#include <cmath>
#include <string_view>
#include <unordered_map>

#include "app/harness/AdsState.h"
#include "app/harness/ArmyState.h"
#include "app/harness/BattleState.h"
#include "app/harness/InterfaceState.h"
#include "app/harness/LevelState.h"
#include "app/harness/RewardsState.h"
#include "app/runtime/GameSession.h"
#include "app/runtime/InstallId.h"
#include "flow/GameController.h"
#include "game/PlayerSettings.h"
#include "game/PrefKey.h"
#include "platform/analytics/EventJournal.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/os/Os.h"
#include "platform/remoteconfig/RemoteConfigService.h"
#include "platform/store/PrefStore.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Text.h"
#include "services/TokenMask.h"

namespace {

template <class T>
void append(std::vector<T>& to, std::vector<T> from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// A text widget's own string; for a button, the first text inside it; nothing for other controls.
std::string shownText(const GameObject& obj) {
    if (const Text* text = obj.getComponent<Text>()) return text->text();
    if (!obj.getComponent<Button>()) return "";
    const Text* label = obj.getComponentInChildren<Text>();
    return label ? label->text() : "";
}

// Game seconds to the microsecond: enough to tell frames apart, short to read.
double millionths(double seconds) {
    return std::round(seconds * 1e6) / 1e6;
}

}  // namespace

StateWriter::Json StateWriter::build(GameSession& session, bool consume) {
    collect(session);
    Json state = Json::object();
    writeTime(state, session);
    writeScene(state, session);
    writeGame(state, session);
    writeScreen(state, session);
    writeUi(state, session);
    writePrefs(state, session);
    writeRemote(state, session);
    addAdsStateFields(state, session.ads(), session.game().controller.get());
    writeSincePrevious(state);
    if (consume) {
        log_.clear();
        sounds_.clear();
        urls_.clear();
        haptics_ = 0;
        events_ = Json::array();
    }
    return state;
}

void StateWriter::collect(GameSession& session) {
    append(log_, Log::take());
    append(sounds_, session.audio().takeSounds());
    append(urls_, session.os().takeUrls());
    for (const std::string& permission : session.os().takePermissions())
        urls_.push_back("permission:" + permission);
    haptics_ += session.os().takeHaptics();
    collectEvents(session);
}

// An attribution event is named by its token, and a once-only one carries it again as its transaction id:
// both are shown by role. Ad unit ids (the "ad_unit_name" of "ad_impression") are shown by kind.
void StateWriter::collectEvents(GameSession& session) {
    const TokenMask mask(session.config().settings);
    for (EventJournal::Entry& entry : session.events().take()) {
        Json params = entry.params;
        for (Json& value : params)
            if (value.is_string()) value = mask.shownValue(value.get<std::string>());
        if (entry.service == "attribution") {
            entry.name = mask.roleOf(entry.name);
            if (params.contains("transaction_id") && params["transaction_id"].is_string())
                params["transaction_id"] = mask.roleOf(params["transaction_id"].get<std::string>());
        }
        events_.push_back({{"service", entry.service}, {"name", entry.name}, {"params", std::move(params)}});
    }
}

void StateWriter::writeTime(Json& state, GameSession& session) const {
    state["t"] = millionths(session.engine().time().time());
    state["frame"] = session.engine().time().frameCount();
}

void StateWriter::writeScene(Json& state, GameSession& session) const {
    Scene* scene = session.engine().scene();
    state["scene"] = scene ? scene->buildIndex() : -1;
}

// The game controller's figures; zeros and empty lists while there is none (the start scene).
void StateWriter::writeGame(Json& state, GameSession& session) const {
    const GameController* gm = session.game().controller.get();
    state["level"] = gm && gm->managers().playerSettings ? gm->managers().playerSettings->savedLevel() : 0;
    state["fightStarted"] = gm ? gm->fightRunning() : false;
    state["isFail"] = gm ? gm->lastFightLost() : false;
    state["device"] = std::string(textOf(gm ? gm->deviceClass() : DeviceClass::none));
    addArmyStateFields(state, gm);       // gold, meleeCost, fireCost, my, enemy
    addBattleStateFields(state, gm);     // rockets, projectiles
    addLevelStateFields(state, gm);      // statue, colorTemplate, wincount, failCount
    addInterfaceStateFields(state, gm);  // rateUs
    addRewardsStateFields(state, gm);    // wheel, coins
}

void StateWriter::writeScreen(Json& state, GameSession& session) const {
    Engine& engine = session.engine();
    Scene* scene = engine.scene();
    state["screen"] = {{"w", engine.screenWidth()}, {"h", engine.screenHeight()}};
    Json camera = {{"x", 0.0}, {"y", 0.0}};
    if (GameObject* cam = scene ? scene->findWithTag("MainCamera") : nullptr) {
        Vec3 p = cam->transform().position();
        camera = {{"x", millionths(p.x)}, {"y", millionths(p.y)}};
    }
    state["camera"] = camera;
}

void StateWriter::writeUi(Json& state, GameSession& session) const {
    struct Shown {
        const std::string* name;
        bool visible;
        std::string text;
    };
    // In the order the names first appear; the index finds a name again without a walk of the object
    // (an ordered JSON object looks a key up one member at a time, and a scene has hundreds of widgets).
    std::vector<Shown> shown;
    std::unordered_map<std::string_view, size_t> at;
    Scene* scene = session.engine().scene();
    for (Widget* widget : scene ? Canvas::allWidgets(*scene) : std::vector<Widget*>()) {
        const GameObject& obj = widget->gameObject();
        bool visible = widget->isVisible();
        auto [entry, added] = at.try_emplace(obj.name(), shown.size());
        if (added) {
            shown.push_back({&obj.name(), visible, shownText(obj)});
            continue;
        }
        // Where several objects share a name, the visible one speaks for it.
        Shown& earlier = shown[entry->second];
        if (earlier.visible || !visible) continue;
        earlier = {&obj.name(), visible, shownText(obj)};
    }
    // The names are distinct by now: the members go straight onto the end of the object.
    Json ui = Json::object();
    auto& members = static_cast<Json::object_t::Container&>(ui.get_ref<Json::object_t&>());
    members.reserve(shown.size());
    for (Shown& s : shown)
        members.emplace_back(*s.name, Json{{"visible", s.visible}, {"text", std::move(s.text)}});
    state["ui"] = std::move(ui);
}

void StateWriter::writePrefs(Json& state, GameSession& session) const {
    Json prefs = Json::object();
    const TokenMask mask(session.config().settings);
    for (const PrefStore::Entry& e : session.store().all()) {
        const std::string key = mask.shownKey(e.key);
        if (e.isInt)
            prefs[key] = e.intValue;
        else if (e.key == textOf(PrefKey::installId) && InstallId::isId(e.stringValue))
            prefs[key] = InstallId::shown;  // random: a run's lines must not depend on it
        else
            prefs[key] = e.stringValue;
    }
    state["prefs"] = prefs;
}

void StateWriter::writeRemote(Json& state, GameSession& session) const {
    Json remote = Json::object();
    for (const auto& [key, text] : session.remote().snapshot()) {
        auto value = session.remote().getValue(key);
        if (value && value->isNumber)
            remote[key] = value->number;
        else
            remote[key] = text;
    }
    state["remote"] = remote;
}

void StateWriter::writeSincePrevious(Json& state) const {
    state["log"] = log_;
    state["sounds"] = sounds_;
    state["haptics"] = haptics_;
    state["urls"] = urls_;
    state["events"] = events_;
}
