/*
 * Adds the level figures to a JSON state, reading the level generator and the background theme
 * through the controller's managers. Both overloads share one template, and each key is written
 * even when its source is null, so a reader finds the same keys in every state.
 */
#include "app/harness/LevelState.h"

#include "flow/GameController.h"
#include "levels/LevelGenerator.h"
#include "presentation/BackgroundTheme.h"

namespace {

template <class Json>
void addLevelFields(Json& state, const GameController* gm) {
    LevelGenerator* levels = gm ? gm->managers().levelGenerator : nullptr;
    std::string statue;
    if (levels) {
        // From stage 14 on a later statue may be shown beside the last one; the first shown names the stage.
        for (GameObject* s : levels->collaborators().statues) {
            if (s && s->activeSelf()) {
                statue = s->name();
                break;
            }
        }
    }
    state["statue"] = statue;
    // Depends on the theme alone, so it can be other than 0 while there is no level generator.
    state["colorTemplate"] =
        gm && gm->managers().backgroundTheme ? gm->managers().backgroundTheme->levelColorIndex() : 0;
    state["wincount"] = levels ? levels->winCount() : 0;
    state["failCount"] = levels ? levels->failCount() : 0;
}

}  // namespace

void addLevelStateFields(nlohmann::json& state, const GameController* controller) {
    addLevelFields(state, controller);
}
void addLevelStateFields(nlohmann::ordered_json& state, const GameController* controller) {
    addLevelFields(state, controller);
}
