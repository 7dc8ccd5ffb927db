#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "army/PlacedFighter.h"
#include "platform/json/JsonReader.h"

// Arrays of records to JSON text and back, wrapped in an object with the single array member "Items".
// Members are written in declaration order, compactly unless asked to pretty-print.
class RecordJson {
  public:
    template <class T>
    struct Wrapper {
        std::vector<T> Items;
    };

    // Text that is not JSON, or JSON not of the wrapper's shape; what() says which and where.
    class FormatError : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };

    template <class T>
    static std::string toJson(const std::vector<T>& array) {
        return toJson(array, false);
    }

    template <class T>
    static std::string toJson(const std::vector<T>& array, bool prettyPrint) {
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        for (const T& item : array) items.push_back(toJsonValue(item));
        nlohmann::ordered_json wrapper = nlohmann::ordered_json::object();
        wrapper["Items"] = std::move(items);
        return prettyPrint ? wrapper.dump(4) : wrapper.dump();
    }

    // Throws FormatError for text that is not a wrapper of T, or lies outside JsonLimits (the stored text
    // comes from a file on the device, which anything may have written).
    template <class T>
    static std::vector<T> fromJson(const std::string& json) {
        std::string problem;
        std::optional<nlohmann::json> document = JsonReader::parse(json, JsonLimits{}, &problem);
        if (!document) throw FormatError(problem);
        const nlohmann::json& parsed = *document;
        if (!parsed.is_object()) throw FormatError("not a JSON object");
        auto items = parsed.find("Items");
        if (items == parsed.end() || !items->is_array()) throw FormatError("no \"Items\" array");
        std::vector<T> result;
        result.reserve(items->size());
        for (size_t i = 0; i < items->size(); ++i) result.push_back(fromJsonValue<T>((*items)[i], i));
        return result;
    }

    // The record kinds the game stores.
    static nlohmann::ordered_json toJsonValue(const PlacedFighter& unit);
    template <class T>
    static T fromJsonValue(const nlohmann::json& value, size_t index);
};

template <>
PlacedFighter RecordJson::fromJsonValue<PlacedFighter>(const nlohmann::json& value, size_t index);
