#pragma once
#include <cstdint>
#include <string>

// One placed fighter, for saving the player's army and for replaying the enemy's formation.
struct PlacedFighter {
    int32_t charId = 0;    // the fighter's id: its family's id base + its position
    std::string coord;     // the cell it stands in
    bool isMelee = false;  // the family's stored flag (FighterFamily::storedFlag)
    float scaleFact = 0;   // size factor the fighter was created with; left at 0 in the saved player army
};
