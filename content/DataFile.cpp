/*
 * Reads JSON content files into checked values and turns the first bad one into a one-line
 * ContentError. A DataFile reads and parses its text on construction, then hands out DataNodes
 * that point into its name and its JSON tree. Each step down, by key or by list index, makes a new
 * node with a longer path, so that fail can say where the trouble is. The typed readers check the
 * kind first, then the range, and convert last. The optional readers use their fallback only for
 * an absent key: a member present as null still fails its check.
 */
#include "content/DataFile.h"

#include <cmath>
#include <optional>
#include <sstream>

#include "platform/json/JsonReader.h"
#include "platform/os/RegularFile.h"

using Json = nlohmann::json;

namespace {
// Top-level keys get no leading dot: "melee" stays as it is, and "levels" under it becomes
// "melee.levels".
std::string joinedPath(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}
std::string numberText(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
}  // namespace

DataNode DataNode::operator[](const std::string& key) const {
    if (!value_->is_object()) fail("must be an object");
    auto it = value_->find(key);
    // A missing member has no value of its own, so a temporary node borrows the parent's value
    // just to carry the longer path. The error then names the absent field, not its parent. fail
    // doesn't return, so the end iterator below is never dereferenced.
    if (it == value_->end()) DataNode(*file_, joinedPath(path_, key), *value_).fail("is missing");
    return DataNode(*file_, joinedPath(path_, key), *it);
}

std::vector<DataNode> DataNode::list(size_t minCount) const {
    if (!value_->is_array()) fail("must be a list");
    if (value_->size() < minCount) fail("must hold at least " + std::to_string(minCount) + " entries");
    std::vector<DataNode> out;
    // Indexes in the path count from zero: the first entry under "melee.levels" reports as
    // "melee.levels[0]".
    for (size_t i = 0; i < value_->size(); ++i)
        out.emplace_back(*file_, path_ + "[" + std::to_string(i) + "]", (*value_)[i]);
    return out;
}

double DataNode::number() const {
    if (!value_->is_number() || !std::isfinite(value_->get<double>())) fail("must be a number");
    return value_->get<double>();
}

float DataNode::number(double min, double max) const {
    double v = number();
    // Both ends are allowed. The comparison is made in double, before the value is narrowed to
    // float.
    if (v < min || v > max) fail("must be from " + numberText(min) + " to " + numberText(max));
    return static_cast<float>(v);
}

float DataNode::positive() const {
    double v = number();
    if (!(v > 0)) fail("must be a positive number");
    return static_cast<float>(v);
}

int DataNode::integer(int min, int max) const {
    // A number held as floating point is refused even when it has no fraction, as 3.0.
    if (!value_->is_number_integer()) fail("must be a whole number");
    // Compared at 64 bits before narrowing, so 4294967297 fails the range instead of wrapping
    // round to 1.
    auto v = value_->get<int64_t>();
    if (v < min || v > max) fail("must be from " + std::to_string(min) + " to " + std::to_string(max));
    return static_cast<int>(v);
}

bool DataNode::boolean() const {
    if (!value_->is_boolean()) fail("must be true or false");
    return value_->get<bool>();
}

std::string DataNode::text() const {
    if (!value_->is_string()) fail("must be a text");
    return value_->get<std::string>();
}

Color DataNode::color() const {
    std::string t = value_->is_string() ? value_->get<std::string>() : "";
    // The digits are checked here because stoul would also take signs, spaces or a "0x" prefix. A
    // value that isn't a string became empty text above and fails the same test.
    bool hex = (t.size() == 7 || t.size() == 9) && t[0] == '#' &&
               t.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!hex) fail("must be a colour \"#rrggbb\" or \"#rrggbbaa\"");
    auto rgb = static_cast<uint32_t>(std::stoul(t.substr(1, 6), nullptr, 16));
    // "#ff000080" has alpha 0x80, 128 / 255 or about 0.5; without the last pair the colour is
    // opaque.
    float alpha = t.size() == 9 ? static_cast<float>(std::stoul(t.substr(7, 2), nullptr, 16)) / 255.0f : 1.0f;
    return Color::hex(rgb, alpha);
}

Vec2 DataNode::vec2() const {
    // The size is tested before the entries are touched, so a short list fails with the message
    // below.
    bool pair =
        value_->is_array() && value_->size() == 2 && (*value_)[0].is_number() && (*value_)[1].is_number();
    if (!pair) fail("must be a pair of numbers [x, y]");
    double x = (*value_)[0].get<double>(), y = (*value_)[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y)) fail("must be a pair of numbers [x, y]");
    return {static_cast<float>(x), static_cast<float>(y)};
}

// The fallback is returned as given, without the range check.
float DataNode::number(const std::string& key, float fallback, double min, double max) const {
    return has(key) ? (*this)[key].number(min, max) : fallback;
}

int DataNode::integer(const std::string& key, int fallback, int min, int max) const {
    return has(key) ? (*this)[key].integer(min, max) : fallback;
}

bool DataNode::boolean(const std::string& key, bool fallback) const {
    return has(key) ? (*this)[key].boolean() : fallback;
}

std::string DataNode::text(const std::string& key, const std::string& fallback) const {
    return has(key) ? (*this)[key].text() : fallback;
}

std::vector<std::string> DataNode::texts(const std::string& key) const {
    std::vector<std::string> out;
    if (!has(key)) return out;
    for (const DataNode& n : (*this)[key].list()) out.push_back(n.text());
    return out;
}

void DataNode::fail(const std::string& why) const {
    std::string where = path_.empty() ? "the top level" : "field " + path_;
    throw ContentError("content: " + *file_ + ": " + where + " " + why);
}

Json DataFile::parse(const std::string& name, const std::string& text) {
    std::string problem;
    std::optional<Json> json = JsonReader::parse(text, JsonLimits{}, &problem);
    if (!json) throw ContentError("content: " + name + ": " + problem);
    if (!json->is_object()) throw ContentError("content: " + name + ": the top level is not an object");
    return std::move(*json);
}

DataFile::DataFile(const std::filesystem::path& dir, std::string name) : name_(std::move(name)) {
    std::string problem;
    std::optional<std::string> text = RegularFile::read(dir / name_, JsonLimits{}.maxBytes, &problem);
    if (!text) {
        const std::string file = (dir / name_).string();
        // Any problem text other than "cannot be read" is appended after the file's path, so it
        // has to read as the end of that sentence.
        throw ContentError("content: " + name_ + ": " +
                           (problem == "cannot be read" ? "cannot read the file " + file
                                                        : "the file " + file + " " + problem));
    }
    json_ = parse(name_, *text);
}
