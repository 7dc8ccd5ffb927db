#pragma once
#include <nlohmann/json.hpp>

class GameController;

// The level generator's part of the headless state: statue (name of the stage decoration shown, "" for
// none), colorTemplate (index of the colour theme in force), wincount and failCount. Reads
// the game controller; without a game scene the statue is "" and the figures are 0.
void addLevelStateFields(nlohmann::json& state, const GameController* controller);
void addLevelStateFields(nlohmann::ordered_json& state, const GameController* controller);
