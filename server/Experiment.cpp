/*
 * Sums variant weights and finds experiments by exact name, giving a pointer into the set's own
 * vector or null.
 */
#include "server/Experiment.h"

uint64_t Experiment::totalWeight() const {
    uint64_t total = 0;
    for (const Variant& variant : variants) total += variant.weight;
    return total;
}

const Experiment* ExperimentSet::find(const std::string& name) const {
    for (const Experiment& experiment : experiments)
        if (experiment.name == name) return &experiment;
    return nullptr;
}
