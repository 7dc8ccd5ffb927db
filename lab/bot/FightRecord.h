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
    // The level generator's estimate of this enemy against this army (fighters only, as the generator
    // judges an army before a rocket is placed), with the player's best position ever as its step limit.
    bool predictedEnemyWin = false;
    int playerFighters = 0, enemyFighters = 0;  // when the fight began; the player's include a rocket
    int meleeBought = 0, rangedBought = 0;      // in the preparation, by gold or by ad
    bool rocketPlaced = false;
    bool wheelClaimed = false;  // paid through the reward wheel and a rewarded ad, not the plain payment

    // From the previous fight's payment to this one's: preparation, fight, panels, ads and pop-ups.
    double playSeconds = 0;
    int session = 1;  // the game's start this fight was played in (1: the first)
    // Rewarded ads watched to their reward, by what they paid for; interstitials shown; the revenue the
    // "ad_impression" events reported.
    int rewardedWheel = 0, rewardedMelee = 0, rewardedRanged = 0, rewardedOffline = 0;
    int interstitials = 0;
    double adRevenue = 0;
    // Gold earned by source and spent by sink. `goldAds` is what rewarded ads paid besides the wheel (the
    // doubled offline earnings); `goldOther` and `spentOther` take changes the bot can't tie to an action of
    // its own (zero in a sound run).
    int32_t goldVictory = 0, goldDefeat = 0, goldWheel = 0, goldOffline = 0, goldAds = 0, goldOther = 0;
    int32_t spentMelee = 0, spentRanged = 0, spentOther = 0;
    // When FIGHT! was pressed: the gold on hand and the cheaper of the two prices.
    int32_t goldAtFight = 0, nextPrice = 0;
    // When FIGHT! was pressed the grid was full and held no equal pair: nothing could be bought or merged.
    bool stuck = false;
    // The estimate's own figures (StrengthEstimate::Trace): the player's fighters it left unmatched, the
    // enemy units (in first-level units) it left over, and the steps it ran. The enemy is predicted to win
    // exactly when it matched every player fighter and had units left.
    int64_t estimatePlayerLeft = 0, estimateEnemyLeft = 0;
    int estimateSteps = 0;
    // Fighters sold on the sell spot in the preparation, and the gold their sales paid.
    int sold = 0;
    int32_t goldSold = 0;
};
