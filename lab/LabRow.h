#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "lab/bot/FightRecord.h"

// One line of lab.csv: a fight of one run of a sweep.
struct LabRow {
    std::string settings;  // the run's swept values ("levelvariant=2"), or "defaults"
    uint64_t seed = 1;
    std::string policy;
    FightRecord fight;

    static const char* header();
    std::string toCsv() const;
    // nullopt for a line that is not a row of this layout.
    static std::optional<LabRow> fromCsv(const std::string& line);
};
