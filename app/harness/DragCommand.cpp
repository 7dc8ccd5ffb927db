/*
 * Carries out a scripted drag with the runner's pointer, so the game's own input handling moves
 * the fighter. dragFighter checks the scene, the cells and the fighter before it presses, so those
 * errors leave the game untouched. Each pointer call runs a frame, which lets the game react
 * between the steps. A result of next means that the gesture was made, not that the game accepted
 * the move.
 */
#include "app/harness/DragCommand.h"

#include <optional>

#include "app/harness/GameRunner.h"
#include "army/ArmyManager.h"
#include "battle/FighterBrain.h"
#include "flow/GameController.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"

namespace {

constexpr int moveFrames = 10;
constexpr double settleSeconds = 0.3;

// A world point as the runner's pointer pixels, measured from the top-left.
Vec2 pixelOf(const Camera& cam, const Engine& engine, Vec3 world) {
    Vec3 screen = cam.worldToScreen(world);
    return {screen.x, static_cast<float>(engine.screenHeight()) - screen.y};
}

GameObject* playerFighterIn(GameObject* cell) {
    if (!cell) return nullptr;
    // The search begins at the second child and takes the first player's fighter that is not about
    // to be destroyed.
    for (size_t i = 1; i < cell->childCount(); ++i) {
        GameObject* unit = cell->child(i);
        FighterBrain* ai = unit->getComponent<FighterBrain>();
        if (ai && !ai->isEnemy() && !unit->markedForDestroy()) return unit;
    }
    return nullptr;
}

}  // namespace

StepResult dragFighter(GameRunner& runner, const std::string& fromCell, const std::string& toCell) {
    GameController* gm = runner.session().game().controller.get();
    Scene* scene = runner.session().engine().scene();
    Camera* cam = scene ? Camera::main(*scene) : nullptr;
    if (!gm || !gm->parts().theGrid || !cam)
        return StepResult::error("drag needs the game scene with its grids");
    GameObject* from = ArmyManager::findCell(gm->parts().theGrid, fromCell);
    // The sell spot is not a cell: to stays null, and its place is looked up after the press.
    const bool toSpot = toCell == sellSpotTarget;
    GameObject* to = toSpot ? nullptr : ArmyManager::findCell(gm->parts().theGrid, toCell);
    if (!from || (!to && !toSpot))
        return StepResult::error("no cell '" + (from ? toCell : fromCell) + "' on the player's grid");
    GameObject* fighter = playerFighterIn(from);
    if (!fighter) return StepResult::error("no player fighter in cell '" + fromCell + "'");

    Engine& engine = runner.session().engine();
    Vec2 start = pixelOf(*cam, engine, fighter->transform().position());
    runner.pointerDown(start);
    Vec2 end = start;
    if (toSpot) {
        // The spot is drawn once the fighter is held: the press's frame has brought it up.
        std::optional<Vec2> centre = runner.visibleControlCentre(sellSpotTarget);
        if (!centre) {
            // Lets go before returning, so the runner is not left holding the fighter.
            runner.pointerUp();
            return StepResult::error("no sell spot shows while the fighter in cell '" + fromCell +
                                     "' is held");
        }
        end = *centre;
    } else {
        end = pixelOf(*cam, engine, to->transform().position());
    }
    for (int i = 1; i <= moveFrames; ++i) {
        // The press was already at start, so the steps begin at 1/10 and the tenth reaches the
        // target: from x 100 to 300 they go 120, 140 and so on to 300.
        float f = static_cast<float>(i) / moveFrames;
        runner.pointerMove(start + (end - start) * f);
    }
    runner.pointerUp();
    // Headless, 0.3 s is 18 frames, which run after the release and before the next script step.
    runner.waitSeconds(settleSeconds);
    return StepResult::next();
}

StepResult runDragCommand(GameRunner& runner, const ScriptArgs& args) {
    return dragFighter(runner, args.words.at(0), args.words.at(1));
}
