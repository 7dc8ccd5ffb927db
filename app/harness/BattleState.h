#pragma once
#include <nlohmann/json.hpp>

// The battle's part of the headless state, read from GlobalManager::instance: `rockets` (the stock) and
// `projectiles` (projectiles in flight). Writes zeros when there is no game controller (start scene).
void addBattleStateFields(nlohmann::json& state);
void addBattleStateFields(nlohmann::ordered_json& state);
