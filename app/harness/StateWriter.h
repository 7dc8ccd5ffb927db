#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class GameSession;

// Builds the headless state: one JSON object, one group of fields per function. The groups that report
// what happened "since the previous state" (log, sounds, haptics, urls, events) collect into buffers here, so
// a restart in between loses none of them and an `expect` can look without consuming them.
class StateWriter {
  public:
    using Json = nlohmann::ordered_json;

    // The state now. consume: the since-previous groups start empty again afterwards (the `state` command).
    Json build(GameSession& session, bool consume);
    // Moves what the session recorded into the buffers; call before the session is dropped.
    void collect(GameSession& session);

  private:
    void writeTime(Json& state, GameSession& session) const;   // t, frame
    void writeScene(Json& state, GameSession& session) const;  // scene
    void writeGame(Json& state, GameSession& session) const;   // level, fightStarted, isFail, device; the
                                                              // army's, battle's, levels', rewards'
    void writeScreen(Json& state, GameSession& session) const;  // screen, camera
    void writeUi(Json& state, GameSession& session) const;      // ui
    void writePrefs(Json& state, GameSession& session) const;   // prefs, attribution tokens by role
    void writeRemote(Json& state, GameSession& session) const;  // remote
    void writeSincePrevious(Json& state) const;                 // log, sounds, haptics, urls, events
    void collectEvents(GameSession& session);

    std::vector<std::string> log_, sounds_, urls_;
    Json events_ = Json::array();  // {service, name, params}; attribution tokens already shown by role
    int haptics_ = 0;
};
