#pragma once
#include <string>
#include <vector>

#include "levels/AutoInputs.h"

class NotationReader;

// A unit position of an automatic formation, written relative to the player's progress: a base minus an
// offset, as in "F-1", "H+", "M+", "c3-1" or the fixed "2".
struct PositionExpr {
    enum class Base { melee, fire, best, bestPlus, meleePlus, firePlus, fixed, chosen };

    Base base = Base::fixed;
    int number = 0;  // the fixed position, or k of ck (1-based)
    int minus = 0;

    // `chosen` holds the positions of a balanced row's chosen candidate in pattern order; a reference past
    // its end reads as position 0.
    int evaluate(const AutoInputs& inputs, const std::vector<int>& chosen) const;
    std::string toString() const;
    // Reads one expression; false when the text does not start with one.
    static bool read(NotationReader& reader, PositionExpr& expr);
};
