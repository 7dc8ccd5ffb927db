#pragma once
#include <cstdint>

// One fight the bot played, with the round of preparation before it and the payment after it.
struct FightRecord {
    int level = 0;
    bool won = false;
    int retries = 0;             // fights lost on this level before this one
    double fightSeconds = 0;     // game seconds from the press of FIGHT! to the fall that emptied a side
    int32_t goldBefore = 0;      // when the preparation began
    int32_t goldAfter = 0;       // when the next preparation began, the payment made
    int64_t playerStrength = 0;  // first-level units by the strength estimate's split, when the fight began
    int64_t enemyStrength = 0;
    bool predictedEnemyWin = false;             // the game's own estimate of this enemy against this army
    int playerFighters = 0, enemyFighters = 0;  // when the fight began; the player's include a rocket
    int meleeBought = 0, rangedBought = 0;      // in the preparation, by gold or by ad
    bool rocketPlaced = false;
    bool wheelClaimed = false;  // paid through the reward wheel and a rewarded ad, not the plain payment
};
