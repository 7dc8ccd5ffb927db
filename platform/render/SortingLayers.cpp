/*
 * Maps layer names to drawing positions through a list and a set of names already reported, both
 * shared by the whole program. order() searches from the back, so a name listed twice counts at
 * its first position.
 */
#include "platform/render/SortingLayers.h"

#include <algorithm>
#include <set>

#include "platform/engine/Log.h"

namespace {
std::vector<std::string>& layers() {
    static std::vector<std::string> list{"Default"};
    return list;
}
std::set<std::string, std::less<>>& reported() {
    static std::set<std::string, std::less<>> names;
    return names;
}
int defaultOrder() {
    auto& list = layers();
    auto it = std::find(list.begin(), list.end(), "Default");
    // A list without "Default" sends unknown names to position 0.
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}
}  // namespace

void SortingLayers::define(std::vector<std::string> namesBackToFront) {
    layers() = std::move(namesBackToFront);
    // A name unknown to the new list is worth a fresh log line, even if it was reported before.
    reported().clear();
}

const std::vector<std::string>& SortingLayers::names() {
    return layers();
}

int SortingLayers::order(std::string_view name) {
    auto& list = layers();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int>(i);
    if (!reported().contains(name)) {
        reported().emplace(name);
        Log::write("render: unknown sorting layer \"" + std::string(name) + "\", drawn as \"Default\"");
    }
    return defaultOrder();
}
