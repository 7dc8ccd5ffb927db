/*
 * Writes the gold, the fighter costs and both armies into the state, with one template serving
 * both JSON types. addFields reaches the managers through the controller and checks each for null
 * on its own. armyList and fighterEntry then turn the fighter references into entries.
 */
#include "app/harness/ArmyState.h"

#include <cmath>

#include "army/ArmyManager.h"
#include "battle/FighterBrain.h"
#include "economy/GoldManager.h"
#include "flow/GameController.h"

namespace {

// Rounds to four decimals in double, so a float 0.1 is printed as 0.1 and not as
// 0.10000000149011612.
double tenThousandths(float value) {
    return std::round(static_cast<double>(value) * 1e4) / 1e4;
}

template <class Json>
Json fighterEntry(const GameObject& unit) {
    Json entry = Json::object();
    const FighterBrain* ai = unit.getComponent<FighterBrain>();
    Vec3 p = unit.transform().position();
    // -1 stands for a unit without a brain or without a record; the other figures taken from the
    // brain fall back to 0.
    entry["id"] = ai && ai->record() ? ai->record()->id : -1;
    entry["cell"] = unit.parent() ? unit.parent()->name() : "";
    entry["life"] = ai ? ai->life() : 0;
    entry["status"] = ai ? ai->status() : 0;
    entry["scaleFact"] = ai ? tenThousandths(ai->sizeFactor()) : 0.0;
    entry["x"] = tenThousandths(p.x);
    entry["y"] = tenThousandths(p.y);
    entry["name"] = unit.name();
    return entry;
}

template <class Json>
Json armyList(const std::vector<Ref<GameObject>>& army) {
    Json list = Json::array();
    // Empty references are skipped, so the list can be shorter than the army.
    for (const Ref<GameObject>& unit : army)
        if (unit) list.push_back(fighterEntry<Json>(*unit));
    return list;
}

template <class Json>
void addFields(Json& state, const GameController* gm) {
    GoldManager* gold = gm ? gm->managers().goldManager : nullptr;
    ArmyManager* army = gm ? gm->managers().armyManager : nullptr;
    state["gold"] = gold ? gold->balance() : 0;
    // The keys come from the family table, so a family added there gets its cost field without a
    // change here.
    for (const FighterFamily& f : fighterFamilies)
        state[std::string(f.costName)] = gold ? gold->cost(f.id) : 0;
    state["my"] = army ? armyList<Json>(army->playerFighters()) : Json::array();
    state["enemy"] = army ? armyList<Json>(army->enemyFighters()) : Json::array();
}

}  // namespace

void addArmyStateFields(nlohmann::json& state, const GameController* controller) {
    addFields(state, controller);
}
void addArmyStateFields(nlohmann::ordered_json& state, const GameController* controller) {
    addFields(state, controller);
}
