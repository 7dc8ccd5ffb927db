#pragma once

// A fighter's battle state.
struct FighterStatus {
    static constexpr int IDLE = 0;     // standing in its cell; every fighter before the fight starts
    static constexpr int RUN = 1;      // moving towards its target
    static constexpr int ATTACK = 2;   // attacking its target
    static constexpr int VICTORY = 3;  // no enemy left to target; final
};
