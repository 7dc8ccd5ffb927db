/*
 * Adds the rocket stock and the number of flying projectiles to the state, through one template
 * for both JSON types.
 */
#include "app/harness/BattleState.h"

#include "battle/ProjectileMover.h"
#include "battle/RocketManager.h"
#include "flow/GameController.h"
#include "platform/engine/Scene.h"

namespace {

int projectilesInFlight(Scene& scene) {
    int n = 0;
    // An object marked for destruction can still be in the scene's list, so it is left out, as are
    // objects inactive themselves or through a parent.
    for (const auto& obj : scene.objects())
        if (!obj->markedForDestroy() && obj->activeInHierarchy() && obj->getComponent<ProjectileMover>()) ++n;
    return n;
}

template <class Json>
void write(Json& state, const GameController* gm) {
    state["rockets"] = gm && gm->managers().rocketManager ? gm->managers().rocketManager->stock() : 0;
    state["projectiles"] = gm ? projectilesInFlight(gm->scene()) : 0;
}

}  // namespace

void addBattleStateFields(nlohmann::json& state, const GameController* controller) {
    write(state, controller);
}
void addBattleStateFields(nlohmann::ordered_json& state, const GameController* controller) {
    write(state, controller);
}
