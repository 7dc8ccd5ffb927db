#pragma once
#include <string>

#include "app/harness/ScriptCommands.h"

class GameRunner;

inline constexpr const char* sellSpotTarget = "sellSpot";

// The script command `drag A B`: press on the player's fighter in cell A, move to the centre of cell B over
// 10 frames, release, then wait 0.3 s. Cells are those of the player's grid. A run without a game scene, a
// cell that does not exist or a cell A with no player fighter in it is a step error. B may be `sellSpot`
// (sellSpotTarget): the centre of the sell spot that the press brought up; a step error, the finger lifted
// where it pressed, when none shows.
StepResult dragFighter(GameRunner& runner, const std::string& fromCell, const std::string& toCell);
// The command table's entry point: args.words holds the two cells.
StepResult runDragCommand(GameRunner& runner, const ScriptArgs& args);
