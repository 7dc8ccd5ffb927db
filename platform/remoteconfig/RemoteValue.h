#pragma once
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

// One configuration value as the service holds it. Server documents may carry any JSON value; only a JSON
// number, or a text that reads wholly as a number, is a number. Everything else is kept as text so the
// state dump can show it, and readers that want a number can tell it isn't one.
struct RemoteValue {
    bool isNumber = false;
    double number = 0;  // meaningful when isNumber
    std::string text;   // the value as text: the number written shortest, or the JSON text

    static RemoteValue fromNumber(double number);
    static RemoteValue fromJson(const nlohmann::json& value);
    // A text that is a number from its first character to its last ("2.9", "-1e3", "inf"); else nullopt.
    static std::optional<double> parseNumber(const std::string& text);
};
