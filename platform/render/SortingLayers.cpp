/*
 * Resolves sorting layer names to list positions by a linear search, which the renderer uses as
 * the first sort field.
 */
#include "platform/render/SortingLayers.h"

#include <algorithm>

#include "platform/engine/Log.h"

int SortingLayers::defaultOrder() const {
    auto it = std::find(layers_.begin(), layers_.end(), "Default");
    // Without a "Default" in the list, unknown names share position 0.
    return it == layers_.end() ? 0 : static_cast<int>(it - layers_.begin());
}

void SortingLayers::define(std::vector<std::string> namesBackToFront) {
    layers_ = std::move(namesBackToFront);
    // Names logged against the old list may be reported again.
    reported_.clear();
}

int SortingLayers::order(std::string_view name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i] == name) return static_cast<int>(i);
    if (!reported_.contains(name)) {
        reported_.emplace(name);
        Log::write("render: unknown sorting layer \"" + std::string(name) + "\", drawn as \"Default\"");
    }
    return defaultOrder();
}
