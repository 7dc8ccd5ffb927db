#pragma once
#include <string>
#include <string_view>
#include <vector>

// The drawing layers by name, back to front. The content defines the list once at start-up; until then the
// only layer is "Default". A name not in the list logs one line (once per name) and draws as "Default".
// Main thread only.
class SortingLayers {
  public:
    static void define(std::vector<std::string> namesBackToFront);
    static const std::vector<std::string>& names();
    // Position of the layer in the list (0 = furthest back).
    static int order(std::string_view name);
};
