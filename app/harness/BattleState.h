#pragma once
#include <nlohmann/json.hpp>

class GameController;

// The battle's part of the headless state, read from the game controller: `rockets` (the stock) and
// `projectiles` (projectiles in flight). Writes zeros when there is no game controller (start scene).
void addBattleStateFields(nlohmann::json& state, const GameController* controller);
void addBattleStateFields(nlohmann::ordered_json& state, const GameController* controller);
