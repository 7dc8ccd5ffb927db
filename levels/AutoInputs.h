#pragma once

class FormationHost;

// What the automatic formations are built from: the player's best positions and the strengthening rounds.
struct AutoInputs {
    int melee = 0;      // M: best melee position reached
    int fire = 0;       // F: best ranged position reached (-1000 before the first ranged unit)
    int best = 0;       // H: the larger of M and F
    int bestPlus = 0;   // H+: H + 1 while that is still a melee catalogue position, else H
    int meleePlus = 0;  // M+: M + 1 while that is still a melee catalogue position, else M
    int firePlus = 0;   // F+: F + 1 while that is still a ranged catalogue position, else F
    int back = 0;       // B: strengthening rounds of a ladder of candidates

    static AutoInputs make(int maxMelee, int maxFire, int maxBack, const FormationHost& host);
};
