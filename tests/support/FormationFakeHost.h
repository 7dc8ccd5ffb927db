#pragma once
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "levels/FormationHost.h"

// A FormationHost that records every enemy unit it creates in the formation notation: "F0:11" for a clamped
// creation (the index as the army manager clamps it), "M3:22×1.5" for a scaled one. Random numbers come from
// `draws` in order, then from a seeded generator.
class FormationFakeHost : public FormationHost {
  public:
    void generateClamped(bool melee, int index, const std::string& coord) override {
        index = std::max(std::min(std::min(index, fireSize - 1), meleeSize - 1), 0);
        created.push_back((melee ? "M" : "F") + std::to_string(index) + ":" + coord);
    }
    bool generateScaled(bool melee, int index, const std::string& coord, float scale) override {
        if (index < 0 || index >= (melee ? meleeSize : fireSize)) return false;
        char factor[32];
        std::snprintf(factor, sizeof factor, "%g", static_cast<double>(scale));
        created.push_back((melee ? "M" : "F") + std::to_string(index) + ":" + coord + "×" + factor);
        return true;
    }
    int meleeCatalogueSize() const override { return meleeSize; }
    int fireCatalogueSize() const override { return fireSize; }
    std::vector<int> playerPositions() const override { return player; }
    int playerArmyCount() const override {
        return playerCount >= 0 ? playerCount : static_cast<int>(player.size());
    }
    int enemyArmyCount() const override { return enemyBefore + static_cast<int>(created.size()); }
    int meleeMaxUp() const override { return bestMelee; }
    int fireMaxUp() const override { return bestFireId; }
    int savedLevel() const override { return level; }
    int randomRange(int minInclusive, int maxExclusive) override {
        ranges.emplace_back(minInclusive, maxExclusive);
        if (nextDraw < draws.size()) return draws[nextDraw++];
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(generator);
    }
    bool isFail() const override { return fail; }

    // The created units joined by single spaces, as a formation row reads.
    std::string row() const {
        std::string text;
        for (const std::string& unit : created) text += (text.empty() ? "" : " ") + unit;
        return text;
    }

    int meleeSize = 10;
    int fireSize = 10;
    std::vector<int> player;
    int playerCount = -1;  // below 0: the size of `player`
    int enemyBefore = 0;
    int bestMelee = 0;
    int bestFireId = 0;
    int level = 61;
    bool fail = false;
    std::vector<int> draws;
    std::size_t nextDraw = 0;
    std::mt19937 generator{12345};

    std::vector<std::string> created;
    std::vector<std::pair<int, int>> ranges;
};
