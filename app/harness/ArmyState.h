#pragma once
#include <nlohmann/json.hpp>

class GameController;

// The army's part of the headless state: gold, meleeCost, fireCost, and my and enemy with one entry per
// fighter in list order (id, cell, life, status, scaleFact, x, y, name). Reads the game controller;
// without a game scene the figures are 0 and the lists empty.
void addArmyStateFields(nlohmann::json& state, const GameController* controller);
void addArmyStateFields(nlohmann::ordered_json& state, const GameController* controller);
