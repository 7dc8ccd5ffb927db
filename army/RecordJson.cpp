/*
 * Converts one placed fighter to a JSON object and back, as the per-item step of the header's
 * toJson and fromJson templates. Reading is strict about id, cell and flag: the first bad one
 * throws a FormatError naming its place, such as Items[2].coord, and the whole array is refused
 * with it.
 */
#include "army/RecordJson.h"

#include <limits>

namespace {

std::string where(size_t index, const char* member) {
    return "Items[" + std::to_string(index) + "]." + member;
}

// The result refers into object, so it must not outlive it. A const operator[] would be undefined
// for an absent key, hence find.
const nlohmann::json& memberAt(const nlohmann::json& object, const char* name, size_t index) {
    auto it = object.find(name);
    if (it == object.end()) throw RecordJson::FormatError(where(index, name) + " is missing");
    return *it;
}

}  // namespace

nlohmann::ordered_json RecordJson::toJsonValue(const PlacedFighter& unit) {
    nlohmann::ordered_json value = nlohmann::ordered_json::object();
    value["charId"] = unit.charId;
    value["coord"] = unit.coord;
    value["isMelee"] = unit.isMelee;
    value["scaleFact"] = unit.scaleFact;
    return value;
}

template <>
PlacedFighter RecordJson::fromJsonValue<PlacedFighter>(const nlohmann::json& value, size_t index) {
    if (!value.is_object()) throw FormatError("Items[" + std::to_string(index) + "] is not an object");
    PlacedFighter unit;
    const nlohmann::json& id = memberAt(value, "charId", index);
    if (!id.is_number_integer()) throw FormatError(where(index, "charId") + " is not an integer");
    // Unsigned values are capped before the cast: 18446744073709551615 would otherwise wrap to -1
    // and pass the range check below, while the capped value fails it.
    int64_t wide = id.is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(
                                                 id.get<uint64_t>(), std::numeric_limits<int64_t>::max()))
                                           : id.get<int64_t>();
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
        throw FormatError(where(index, "charId") + " is out of range");
    unit.charId = static_cast<int32_t>(wide);
    const nlohmann::json& coord = memberAt(value, "coord", index);
    if (!coord.is_string()) throw FormatError(where(index, "coord") + " is not a string");
    unit.coord = coord.get<std::string>();
    const nlohmann::json& melee = memberAt(value, "isMelee", index);
    if (!melee.is_boolean()) throw FormatError(where(index, "isMelee") + " is not a boolean");
    unit.isMelee = melee.get<bool>();
    // Written as zero for the player's army and ignored by readers: any number, or none, will do.
    if (auto it = value.find("scaleFact"); it != value.end() && it->is_number())
        unit.scaleFact = it->get<float>();
    return unit;
}
