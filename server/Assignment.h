#pragma once
#include <string>

#include "server/Experiment.h"

// Which variant of an experiment an install falls in: the first 8 bytes of SHA-256 over the experiment's
// name and the install id pick a point on the variants' weights laid end to end. The same on every server,
// build and fetch; a different experiment name shuffles the installs anew.
class Assignment {
  public:
    // The variant, or nullptr for an experiment without weight.
    static const Variant* variantOf(const Experiment& experiment, const std::string& install);
    // The settings an install reads at `now`: the base settings, then the settings of its variant of each
    // running experiment.
    static Settings settingsFor(const ExperimentSet& set, const std::string& install, int64_t now);
};
