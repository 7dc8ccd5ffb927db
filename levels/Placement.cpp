/*
 * Places one unit through the host and converts units and scales to notation text. The optional
 * scale picks the host call, and only the scaled call reports refusal, which is logged using
 * toString().
 */
#include "levels/Placement.h"

#include <charconv>

#include "levels/FormationHost.h"
#include "platform/engine/FloatChars.h"
#include "platform/engine/Log.h"

void Placement::place(FormationHost& host) const {
    if (!scale) {
        host.generateClamped(melee, index, cell);
        return;
    }
    if (!host.generateScaled(melee, index, cell, *scale)) {
        Log::write("levels: skipped " + toString() + ": position " + std::to_string(index) +
                   " is outside the catalogue, cell " + cell + " stays empty");
    }
}

std::string Placement::toString() const {
    std::string text = (melee ? "M" : "F") + std::to_string(index) + ":" + cell;
    if (scale) text += "×" + formatScale(*scale);
    return text;
}

bool Placement::isGridCell(std::string_view code) {
    // The length test comes first so both characters exist: "24" passes, "30" and "15" do not.
    return code.size() == 2 && code[0] >= '0' && code[0] <= '2' && code[1] >= '0' && code[1] <= '4';
}

std::string Placement::formatScale(float scale) {
    char buffer[32];
    auto [end, error] = FloatChars::toChars(buffer, buffer + sizeof buffer, scale);
    // The returned end pointer bounds the text; a failed conversion gives "?".
    return error == std::errc() ? std::string(buffer, end) : std::string("?");
}
