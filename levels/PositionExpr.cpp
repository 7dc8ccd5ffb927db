/*
 * Turns position expressions from notation into values and back. read() fills a base, a number and
 * an offset; evaluate() later resolves them against the progress inputs and the chosen candidate,
 * and toString() writes the same notation again.
 */
#include "levels/PositionExpr.h"

#include "levels/NotationReader.h"

// Resolves the base first, then subtracts the offset. With chosen {4, 7, 9}, "c3-1" takes the
// third entry, 9, and gives 8.
int PositionExpr::evaluate(const AutoInputs& inputs, const std::vector<int>& chosen) const {
    int value = 0;
    switch (base) {
        case Base::melee:
            value = inputs.melee;
            break;
        case Base::fire:
            value = inputs.fire;
            break;
        case Base::best:
            value = inputs.best;
            break;
        case Base::bestPlus:
            value = inputs.bestPlus;
            break;
        case Base::meleePlus:
            value = inputs.meleePlus;
            break;
        case Base::firePlus:
            value = inputs.firePlus;
            break;
        case Base::fixed:
            value = number;
            break;
        case Base::chosen:
            // References count from 1, so both ends are checked before indexing.
            value = number >= 1 && number <= static_cast<int>(chosen.size()) ? chosen[number - 1] : 0;
            break;
    }
    // No lower bound is applied: "M-2" with a melee input of 1 gives -1.
    return value - minus;
}

std::string PositionExpr::toString() const {
    std::string text;
    switch (base) {
        case Base::melee:
            text = "M";
            break;
        case Base::fire:
            text = "F";
            break;
        case Base::best:
            text = "H";
            break;
        case Base::bestPlus:
            text = "H+";
            break;
        case Base::meleePlus:
            text = "M+";
            break;
        case Base::firePlus:
            text = "F+";
            break;
        case Base::fixed:
            text = std::to_string(number);
            break;
        case Base::chosen:
            text = "c" + std::to_string(number);
            break;
    }
    if (minus != 0) text += "-" + std::to_string(minus);
    return text;
}

bool PositionExpr::read(NotationReader& reader, PositionExpr& expr) {
    struct Name {
        const char* text;
        Base base;
    };
    // Longer names first, so "H+" is not read as "H".
    static const Name names[] = {{"H+", Base::bestPlus}, {"M+", Base::meleePlus}, {"F+", Base::firePlus},
                                 {"H", Base::best},      {"M", Base::melee},      {"F", Base::fire}};
    // Parsing into a local leaves expr untouched on failure. The reader may still have moved past
    // the parts that matched, such as the "c" of a reference without digits.
    PositionExpr parsed;
    bool named = false;
    for (const Name& name : names) {
        if (reader.consume(name.text)) {
            parsed.base = name.base;
            named = true;
            break;
        }
    }
    if (!named) {
        // Without a named base, a number is required: "c3" refers to a chosen entry, a plain "2"
        // is fixed.
        parsed.base = reader.consume("c") ? Base::chosen : Base::fixed;
        if (!reader.readInt(parsed.number)) return false;
    }
    // The offset is optional, but a minus sign must be followed by digits.
    if (reader.consume("-") && !reader.readInt(parsed.minus)) return false;
    expr = parsed;
    return true;
}
