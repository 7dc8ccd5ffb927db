#pragma once
// The events the collector tests deliver: lines {"event": "eN"} numbered on from a first one, appended to a
// stream's file, and the names a collector should get back for them, in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/analytics/EventFile.h"

namespace numberedevents {

inline void append(const std::filesystem::path& file, int from, int count) {
    EventFile events(file);
    std::string problem;
    for (int i = from; i < from + count; ++i)
        ASSERT_TRUE(events.append(nlohmann::json{{"event", "e" + std::to_string(i)}}.dump(), &problem))
            << problem;
}

inline std::vector<std::string> names(int from, int count) {
    std::vector<std::string> out;
    for (int i = from; i < from + count; ++i) out.push_back("e" + std::to_string(i));
    return out;
}

}  // namespace numberedevents
