/*
 * Looks up a value in the JSON state by a dotted path and tests it against an expected text. holds
 * ties the steps together: it calls find for the value, compares as numbers when both sides are
 * numbers and otherwise by textOf, and explains a failure in *why.
 */
#include "app/harness/StateQuery.h"

#include <charconv>
#include <cmath>

#include "platform/engine/FloatChars.h"
#include "platform/engine/LogText.h"

namespace {

using Json = nlohmann::ordered_json;

const char* const operators[] = {"==", "!=", "<", "<=", ">", ">="};

bool readExpectedNumber(const std::string& text, double* value) {
    auto [end, ec] = FloatChars::fromChars(text.data(), text.data() + text.size(), *value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

bool readIndex(const std::string& text, size_t* index) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *index);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// An operator not named here falls through to >=, so op must have passed isOperator; a new one has
// to be added both to operators and here.
template <class T>
bool compare(const T& a, const std::string& op, const T& b) {
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    return a >= b;
}

}  // namespace

bool StateQuery::isOperator(const std::string& op) {
    for (const char* o : operators)
        if (op == o) return true;
    return false;
}

std::optional<Json> StateQuery::find(const Json& state, const std::string& path) {
    const Json* at = &state;
    size_t pos = 0;
    while (true) {
        size_t dot = path.find('.', pos);
        std::string part = path.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        size_t index = 0;
        // contains comes first because operator[] on a const object requires the key to be there.
        // A path such as a.0.b steps into member a, then its item 0, then that item's member b;
        // "length" gives a size only as the last part.
        if (at->is_object() && at->contains(part)) {
            at = &(*at)[part];
        } else if (at->is_array() && readIndex(part, &index) && index < at->size()) {
            at = &(*at)[index];
        } else if (part == "length" && (at->is_array() || at->is_object()) && dot == std::string::npos) {
            return Json(at->size());
        } else {
            return std::nullopt;
        }
        if (dot == std::string::npos) return *at;
        pos = dot + 1;
    }
}

std::string StateQuery::textOf(const Json& value) {
    // Store keys and texts may hold any bytes: broken UTF-8 shows as U+FFFD, as in the printed state.
    return value.is_string() ? value.get<std::string>()
                             : value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A missing path fails even with !=. If the state holds the number 5, an expected 5.0 is equal, as
// both are numbers; the string "5" is compared as text, so it differs from 5.0 and can't be
// ordered with < or >.
bool StateQuery::holds(const Json& state, const std::string& path, const std::string& op,
                       const std::string& expected, std::string* why) {
    std::optional<Json> value = find(state, path);
    if (!value) {
        *why = "the state has no '" + LogText::shown(path) + "'";
        return false;
    }
    double wanted = 0;
    bool ordering = op != "==" && op != "!=";
    bool ok = false;
    if (value->is_number() && readExpectedNumber(expected, &wanted)) {
        ok = compare(value->get<double>(), op, wanted);
    } else if (ordering) {
        *why = LogText::shown(path) + " is " + LogText::shown(textOf(*value)) +
               ", which can't be ordered against '" + LogText::shown(expected) + "'";
        return false;
    } else {
        ok = compare(textOf(*value), op, expected);
    }
    if (!ok)
        *why = LogText::shown(path) + " is " + LogText::shown(textOf(*value)) + ", not " + op + " " +
               LogText::shown(expected);
    return ok;
}
