#include "server/Assignment.h"

#include "server/Sha256.h"

const Variant* Assignment::variantOf(const Experiment& experiment, const std::string& install) {
    const uint64_t total = experiment.totalWeight();
    if (total == 0) return nullptr;
    std::string message = experiment.name;
    message += '\0';
    message += install;
    const Sha256::Digest digest = Sha256::of(message);
    uint64_t point = 0;
    for (size_t i = 0; i < 8; ++i) point = point << 8 | digest[i];
    // The bias of the modulo is below total / 2^64: nothing a share of installs could show.
    point %= total;
    for (const Variant& variant : experiment.variants) {
        if (point < variant.weight) return &variant;
        point -= variant.weight;
    }
    return nullptr;  // unreachable: the weights add up to total
}

Settings Assignment::settingsFor(const ExperimentSet& set, const std::string& install, int64_t now) {
    Settings settings = set.base;
    for (const Experiment& experiment : set.experiments) {
        if (!experiment.runsAt(now)) continue;
        if (const Variant* variant = variantOf(experiment, install))
            for (const auto& [key, value] : variant->settings) settings[key] = value;
    }
    return settings;
}
