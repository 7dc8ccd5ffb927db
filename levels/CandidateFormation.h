#pragma once
#include <vector>

// A candidate enemy formation written as catalogue positions. `levelPoints` keeps the order in which the
// formation places its units; `theArmy` is the same positions strongest first, the order the strength
// estimate reads. Neither changes after construction.
class CandidateFormation {
  public:
    explicit CandidateFormation(std::vector<int> points);

    std::vector<int> levelPoints;
    std::vector<int> theArmy;
};
