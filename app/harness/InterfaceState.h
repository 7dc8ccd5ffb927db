#pragma once
#include <nlohmann/json.hpp>

class GameController;

// The interface's part of the headless state that the `ui` group does not show: rateUs, the rate-us
// dialog's rating (lastClicked) and the opacity of its five stars, left to right, to the thousandth.
// Reads the game controller; without a game scene the rating is 0 and the list is empty.
void addInterfaceStateFields(nlohmann::json& state, const GameController* controller);
void addInterfaceStateFields(nlohmann::ordered_json& state, const GameController* controller);
