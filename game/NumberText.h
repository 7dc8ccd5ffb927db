#pragma once
#include <cstdint>
#include <string>

// Counts as the interface shows them: "950", "1.2k", "3.4M" (rounded down to a tenth).
class NumberText {
  public:
    static std::string shortForm(int32_t val);
};
