/*
 * Reads the experiments file into an ExperimentSet and keeps the last one that held up. On a
 * changed stamp, current reads the text and hands it to parse, which works down through
 * experimentOf, variantOf and settingsOf. Any of these can end the whole reading through refuse,
 * whose exception parse turns into its phrase. One mutex guards the stamp and the set in force,
 * while callers share ownership of the set they were given and keep it unchanged when a newer one
 * takes its place.
 */
#include "server/ExperimentFile.h"

#include <cctype>
#include <cmath>
#include <set>

#include "platform/engine/LogText.h"
#include "platform/json/JsonReader.h"
#include "platform/os/RegularFile.h"
#include "server/UtcTime.h"

namespace {

using Json = nlohmann::json;

// The message in nameOf spells out this 64 as well.
constexpr size_t maxNameBytes = 64;

// Serves setting keys as well as names. Whatever passes holds no quotes, spaces or line breaks, so
// later messages can include it as it stands.
bool isName(const std::string& text) {
    if (text.empty() || text.size() > maxNameBytes) return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
    return true;
}

// A type of its own, not derived from std::exception, so the catch in parse takes refusals and
// nothing else.
struct Problem {
    std::string text;
};

// Being noreturn, it lets callers go on as if the check had passed, as member does when it
// dereferences `found`.
[[noreturn]] void refuse(const std::string& text) {
    throw Problem{text};
}

// The reference points into `object`, so it is valid only as long as the document is.
const Json& member(const Json& object, const char* key, const std::string& where) {
    const auto found = object.find(key);
    if (found == object.end()) refuse(where + " has no \"" + key + "\"");
    return *found;
}

Settings settingsOf(const Json& value, const std::string& where) {
    if (!value.is_object()) refuse(where + " is not an object");
    Settings settings;
    for (const auto& [key, number] : value.items()) {
        // This key failed the check and may hold anything, so it goes through LogText before it
        // reaches a message.
        if (!isName(key)) refuse(where + " has a key that is not a plain name: " + LogText::shown(key, 40));
        // Whole numbers and fractions both pass and are stored as double, so 60 becomes 60.0.
        if (!number.is_number() || !std::isfinite(number.get<double>()))
            refuse(where + "." + key + " is not a finite number");
        settings[key] = number.get<double>();
    }
    return settings;
}

std::string nameOf(const Json& object, const std::string& where) {
    const Json& name = member(object, "name", where);
    if (!name.is_string() || !isName(name.get<std::string>()))
        refuse(where + ".name is not a name of 1 to 64 letters, digits, '_', '-' or '.'");
    return name.get<std::string>();
}

int64_t timeOf(const Json& object, const char* key, const std::string& where) {
    const Json& value = member(object, key, where);
    std::optional<int64_t> seconds;
    // A value that is not a string and a string that is not a time both leave `seconds` empty and
    // share one message.
    if (value.is_string()) seconds = UtcTime::parse(value.get<std::string>());
    if (!seconds) refuse(where + "." + key + " is not a time like \"2027-01-31T12:00:00Z\"");
    return *seconds;
}

Variant variantOf(const Json& value, const std::string& where) {
    if (!value.is_object()) refuse(where + " is not an object");
    Variant variant;
    variant.name = nameOf(value, where);
    const Json& weight = member(value, "weight", where);
    // Zero is allowed and gives the variant no share. The upper bound keeps the sum in totalWeight
    // far from overflowing.
    if (!weight.is_number_unsigned() || weight.get<uint64_t>() > 1000000)
        refuse(where + ".weight is not a whole number from 0 to 1000000");
    variant.weight = weight.get<uint64_t>();
    // Settings may be left out; the variant then changes nothing in the base settings.
    if (value.contains("settings")) variant.settings = settingsOf(value["settings"], where + ".settings");
    return variant;
}

Experiment experimentOf(const Json& value, const std::string& where) {
    if (!value.is_object()) refuse(where + " is not an object");
    Experiment experiment;
    experiment.name = nameOf(value, where);
    // Until the name is known, messages give the position in the list; from here on they give the
    // name.
    const std::string named = "experiment " + experiment.name;
    experiment.start = timeOf(value, "start", named);
    experiment.stop = timeOf(value, "stop", named);
    // An equal start and stop is refused too: the stop is excluded, so such an experiment would
    // never run.
    if (experiment.stop <= experiment.start) refuse(named + " stops before it starts");
    const Json& variants = member(value, "variants", named);
    if (!variants.is_array() || variants.empty()) refuse(named + ".variants is not a list of variants");
    std::set<std::string> names;
    for (size_t i = 0; i < variants.size(); ++i) {
        Variant variant = variantOf(variants[i], named + ".variants[" + std::to_string(i) + "]");
        if (!names.insert(variant.name).second) refuse(named + " has two variants named " + variant.name);
        experiment.variants.push_back(std::move(variant));
    }
    // Weights count against their total, so a total of 0 would leave no variant for any install.
    if (experiment.totalWeight() == 0) refuse(named + " has no variant with a weight above 0");
    return experiment;
}

// Two experiments that run at the same time may not set the same key: which one an install reads would
// depend on the file's order, and neither experiment would measure what it claims.
void checkNoSharedKeys(const std::vector<Experiment>& experiments) {
    // Starting b after a compares each pair once and no experiment with itself.
    for (size_t a = 0; a < experiments.size(); ++a)
        for (size_t b = a + 1; b < experiments.size(); ++b) {
            const Experiment& x = experiments[a];
            const Experiment& y = experiments[b];
            // The stop is excluded, so an experiment that starts at the very second another stops
            // does not overlap it and may set the same keys.
            if (x.stop <= y.start || y.stop <= x.start) continue;
            // Collected over all variants of x: a key set by just one of them already clashes.
            std::set<std::string> keys;
            for (const Variant& v : x.variants)
                for (const auto& setting : v.settings) keys.insert(setting.first);
            for (const Variant& v : y.variants)
                for (const auto& setting : v.settings)
                    if (keys.count(setting.first))
                        refuse("experiments " + x.name + " and " + y.name + " both set " + setting.first +
                               " while both run");
        }
}

}  // namespace

// Starts with an empty set in force, so current has something to return, never null, before any
// file was read.
ExperimentFile::ExperimentFile(std::filesystem::path path, Log log)
    : path_(std::move(path)), log_(std::move(log)), current_(std::make_shared<ExperimentSet>()) {}

std::shared_ptr<const ExperimentSet> ExperimentFile::current() {
    // Held through the reading and parsing as well, so one change is read once, and other callers
    // wait for the result.
    std::lock_guard lock(mutex_);
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(path_, error);
    // Skipped after a failure, because a successful file_size would clear the error that the next
    // line tests.
    const uintmax_t size = error ? 0 : std::filesystem::file_size(path_, error);
    std::optional<Stamp> stamp;
    if (!error) stamp = Stamp{modified, size};
    if (stamp == seen_) return current_;
    // Noted before the reading, so a file that doesn't hold up is tried and logged once, not on
    // every call. An edit made during the reading differs from this stamp and is picked up by the
    // next call.
    seen_ = stamp;
    std::string problem;
    std::optional<std::string> text = RegularFile::read(path_, JsonLimits{}.maxBytes, &problem);
    std::optional<ExperimentSet> set;
    if (text) set = parse(*text, &problem);
    // Either the reading or the parsing failed; `problem` holds the phrase of whichever it was.
    if (!set) {
        if (log_)
            log_("server: experiments file " + LogText::shown(path_.string(), 160) + " " + problem +
                 "; keeping the experiments in force");
        return current_;
    }
    // Puts a new set in place instead of changing the old one, which other threads may still be
    // reading without the lock.
    current_ = std::make_shared<const ExperimentSet>(std::move(*set));
    if (log_)
        log_("server: experiments file read: " + std::to_string(current_->experiments.size()) +
             " experiment(s)");
    return current_;
}

std::optional<ExperimentSet> ExperimentFile::parse(const std::string& text, std::string* problem) {
    std::optional<Json> document = JsonReader::parse(text, JsonLimits{}, problem);
    if (!document) return std::nullopt;
    try {
        if (!document->is_object()) refuse("is not a JSON object");
        ExperimentSet set;
        // Both top-level members may be missing, so {} is a valid file with no settings and no
        // experiments.
        if (document->contains("base")) set.base = settingsOf((*document)["base"], "base");
        if (document->contains("experiments")) {
            const Json& list = (*document)["experiments"];
            if (!list.is_array()) refuse("experiments is not a list");
            std::set<std::string> names;
            for (size_t i = 0; i < list.size(); ++i) {
                Experiment experiment = experimentOf(list[i], "experiments[" + std::to_string(i) + "]");
                if (!names.insert(experiment.name).second)
                    refuse("has two experiments named " + experiment.name);
                set.experiments.push_back(std::move(experiment));
            }
        }
        // Needs the complete list, since a clash can be between any two experiments.
        checkNoSharedKeys(set.experiments);
        return set;
    } catch (const Problem& p) {
        *problem = p.text;
        return std::nullopt;
    }
}

// Has to get through parse itself; it gives the same empty set as {} but shows the operator where
// to write.
const char* ExperimentFile::starterText() {
    return "{\n  \"base\": {},\n  \"experiments\": []\n}\n";
}
