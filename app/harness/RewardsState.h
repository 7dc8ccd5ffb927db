#pragma once
#include <nlohmann/json.hpp>

class GameController;

// The rewards' part of the headless state:
//   wheel   {angle, amount, movable} of the reward wheel on the result panel that is up: the spinner's
//           angle in degrees (0 to 360, clockwise turning counts down), the gold a claim would get at this
//           moment, whether it turns; null while no result panel is up
//   coins   coins of the coin fly effect in the air
void addRewardsStateFields(nlohmann::ordered_json& state, const GameController* controller);
