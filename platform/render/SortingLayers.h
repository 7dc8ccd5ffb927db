#pragma once
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The drawing layers by name, back to front: one list per engine (Engine::sortingLayers()). The content
// defines the list as it registers its scenes; until then the only layer is "Default". A name not in the list
// logs one line (once per name and list) and draws as "Default". Main thread only.
class SortingLayers {
  public:
    void define(std::vector<std::string> namesBackToFront);
    const std::vector<std::string>& names() const { return layers_; }
    // Position of the layer in the list (0 = furthest back).
    int order(std::string_view name) const;

  private:
    int defaultOrder() const;

    std::vector<std::string> layers_{"Default"};
    mutable std::set<std::string, std::less<>> reported_;  // unknown names already logged
};
