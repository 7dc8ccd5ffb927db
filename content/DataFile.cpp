/*
 * Opens a JSON content file, keeps it as a tree of values, and gives checked access to each value.
 * DataFile owns the text and the tree; a DataNode is a file pointer and an index, so looking up a
 * member or entry makes another small node on the same file. The typed readers test kind and range
 * before converting, and every failure ends in failAt, which throws the one-line message. Optional
 * readers test has first and then use the same checked path.
 */
#include "content/DataFile.h"

#include <cmath>
#include <optional>
#include <sstream>

#include "platform/json/JsonReader.h"
#include "platform/os/RegularFile.h"

using Kind = DataTree::Kind;

namespace {
// A top-level member has no parent path, so "camera" gets no leading dot.
std::string joinedPath(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}
std::string numberText(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
bool isNumber(const DataTree::Value& v) {
    return v.kind == Kind::integer || v.kind == Kind::real;
}
}  // namespace

const DataTree::Value& DataNode::value() const {
    return file_->tree()[at_];
}

std::string DataNode::path() const {
    return file_->tree().pathTo(at_);
}

// False for a value that is not an object, so optional readers give their fallback there. A member
// of the wrong kind still counts as present and fails when read.
bool DataNode::has(const std::string& key) const {
    return value().kind == Kind::object && file_->tree().find(at_, key) != DataTree::none;
}

DataNode DataNode::operator[](const std::string& key) const {
    if (value().kind != Kind::object) fail("must be an object");
    const uint32_t member = file_->tree().find(at_, key);
    // A missing member has no node to ask for its path, so the path is put together from the
    // parent's and the key.
    if (member == DataTree::none) failAt(joinedPath(path(), key), "is missing");
    return DataNode(*file_, member);
}

std::vector<DataNode> DataNode::list(size_t minCount) const {
    if (value().kind != Kind::list) fail("must be a list");
    const std::vector<uint32_t> entries = file_->tree().children(at_);
    if (entries.size() < minCount) fail("must hold at least " + std::to_string(minCount) + " entries");
    std::vector<DataNode> out;
    out.reserve(entries.size());
    for (uint32_t entry : entries) out.emplace_back(*file_, entry);
    return out;
}

double DataNode::number() const {
    const DataTree::Value& v = value();
    if (!isNumber(v) || !std::isfinite(v.number)) fail("must be a number");
    return v.number;
}

float DataNode::number(double min, double max) const {
    double v = number();
    // Both ends are allowed. The comparison is made in double, before narrowing to float, so a
    // written 0.05 meets a minimum of 0.05 exactly.
    if (v < min || v > max) fail("must be from " + numberText(min) + " to " + numberText(max));
    return static_cast<float>(v);
}

float DataNode::positive() const {
    double v = number();
    if (!(v > 0)) fail("must be a positive number");
    return static_cast<float>(v);
}

int DataNode::integer(int min, int max) const {
    if (value().kind != Kind::integer) fail("must be a whole number");
    // Kept in 64 bits until the range is checked: 4294967297 would otherwise narrow to 1 and pass.
    const int64_t v = value().whole;
    if (v < min || v > max) fail("must be from " + std::to_string(min) + " to " + std::to_string(max));
    return static_cast<int>(v);
}

bool DataNode::boolean() const {
    if (value().kind != Kind::boolean) fail("must be true or false");
    return value().truth;
}

std::string DataNode::text() const {
    if (value().kind != Kind::text) fail("must be a text");
    // Returns a copy, so the text stays valid after the DataFile is gone.
    return std::string(value().text);
}

Color DataNode::color() const {
    // A value of another kind becomes an empty view, which fails the length test before its first
    // character is read. One message then covers wrong kinds and bad digits.
    std::string_view t = value().kind == Kind::text ? value().text : std::string_view();
    bool hex = (t.size() == 7 || t.size() == 9) && t[0] == '#' &&
               t.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!hex) fail("must be a colour \"#rrggbb\" or \"#rrggbbaa\"");
    // The digits are already checked, so stoul can't throw. "#ff800080" gives rgb 0xff8000 and
    // alpha 128 / 255, about 0.5; without the last two digits alpha is 1.
    auto rgb = static_cast<uint32_t>(std::stoul(std::string(t.substr(1, 6)), nullptr, 16));
    float alpha = t.size() == 9
                      ? static_cast<float>(std::stoul(std::string(t.substr(7, 2)), nullptr, 16)) / 255.0f
                      : 1.0f;
    return Color::hex(rgb, alpha);
}

Vec2 DataNode::vec2() const {
    const DataTree& tree = file_->tree();
    // Anything but a list counts as having no entries, so it fails the same pair test as a list of
    // the wrong length.
    const std::vector<uint32_t> entries =
        value().kind == Kind::list ? tree.children(at_) : std::vector<uint32_t>();
    bool pair = entries.size() == 2 && isNumber(tree[entries[0]]) && isNumber(tree[entries[1]]);
    if (!pair) fail("must be a pair of numbers [x, y]");
    double x = tree[entries[0]].number, y = tree[entries[1]].number;
    if (!std::isfinite(x) || !std::isfinite(y)) fail("must be a pair of numbers [x, y]");
    return {static_cast<float>(x), static_cast<float>(y)};
}
// The range applies to a value from the file; the fallback is returned unchecked.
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
    // An absent key gives an empty result, but a present one must be a list of texts, which may
    // itself be empty.
    if (!has(key)) return out;
    for (const DataNode& n : (*this)[key].list()) out.push_back(n.text());
    return out;
}

void DataNode::fail(const std::string& why) const {
    failAt(path(), why);
}

// Builds, for example, "content: units.json: field melee.levels[3].attack must be a whole number".
void DataNode::failAt(const std::string& path, const std::string& why) const {
    std::string where = path.empty() ? "the top level" : "field " + path;
    throw ContentError("content: " + file_->name() + ": " + where + " " + why);
}

// Either leaves a tree whose top value is an object or throws, so root can rely on index 0 being
// an object.
DataFile::DataFile(const std::filesystem::path& dir, std::string name) : name_(std::move(name)) {
    const JsonLimits limits;
    std::string problem;
    std::optional<std::string> text = RegularFile::read(dir / name_, limits.maxBytes, &problem);
    if (!text) {
        const std::string file = (dir / name_).string();
        throw ContentError("content: " + name_ + ": " +
                           (problem == "cannot be read" ? "cannot read the file " + file
                                                        : "the file " + file + " " + problem));
    }
    // The text must reach its final place before it is parsed, since the tree's texts point into
    // text_. Changing text_ afterwards would leave them dangling.
    text_ = std::move(*text);
    // Content as it is written is read in one pass; anything else (and every malformed file) goes through
    // the general reader, whose messages say what is wrong and where.
    std::optional<DataTree> plain =
        text_.size() <= limits.maxBytes ? DataTree::read(text_, limits.maxDepth) : std::nullopt;
    // A file that parses but has another kind of value at the top also goes on to the general
    // reader, which leads to the proper message.
    if (plain && (*plain)[0].kind == Kind::object) {
        tree_ = std::move(*plain);
        return;
    }
    std::optional<nlohmann::json> json = JsonReader::parse(text_, limits, &problem);
    if (!json) throw ContentError("content: " + name_ + ": " + problem);
    if (!json->is_object()) throw ContentError("content: " + name_ + ": the top level is not an object");
    // Reached by files that the quick reader turned down but the general one accepts.
    tree_ = DataTree::of(*json);
}
