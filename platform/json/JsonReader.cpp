#include "platform/json/JsonReader.h"

#include <vector>

#include "platform/engine/LogText.h"

namespace {

using Json = nlohmann::json;

constexpr size_t maxShownKey = 40;
constexpr size_t maxShownPath = 160;

// Builds the document like nlohmann's own parser, but refuses to nest deeper than the limit and keeps the
// path to the value being read, so a failure can say where it is.
class BoundedBuilder {
  public:
    explicit BoundedBuilder(int maxDepth) : maxDepth_(maxDepth) {}

    bool null() { return leaf(Json(nullptr)); }
    bool boolean(bool value) { return leaf(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return leaf(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return leaf(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return leaf(Json(value)); }
    bool string(Json::string_t& value) { return leaf(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return leaf(Json::binary(std::move(value))); }
    bool start_object(size_t) { return open(Json::object()); }
    bool start_array(size_t) { return open(Json::array()); }
    bool key(Json::string_t& key) {
        // Keys arrive only inside an open object, so frames_ is not empty here. The key waits in
        // the frame until place stores its value, and where() reads it for the path.
        frames_.back().key = std::move(key);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception& error) {
        if (error.id == 406) {  // nlohmann's "number overflow"
            problem_ = where() + " is a number beyond the range of a double";
        } else {
            // problem_ stays empty in this case, which tells parse to report the position instead.
            errorPosition_ = position;
        }
        return false;
    }

    Json& root() { return root_; }
    const std::string& problem() const { return problem_; }
    size_t errorPosition() const { return errorPosition_; }

  private:
    // One open container; frames_ lists them from the outermost in. The pointer stays valid
    // because a parent gets no new element while a child container is open, so its storage does
    // not move.
    struct Frame {
        Json* container;
        std::string key;  // objects: the key of the member being read
    };

    // The path to the value being read, as the content readers write paths: "a.b[3].c".
    std::string where() const {
        std::string path;
        for (const Frame& frame : frames_) {
            if (frame.container->is_array()) {
                // An open array's last element is the one being read, unless the value is not placed yet.
                const bool placed = &frame != &frames_.back();
                // With three elements in the innermost array, the value being read is the coming
                // one, [3]; an outer array of three is inside its last element, [2].
                path += "[" + std::to_string(frame.container->size() - (placed ? 1 : 0)) + "]";
            } else {
                if (!path.empty()) path += '.';
                path += LogText::shown(frame.key, maxShownKey);
            }
        }
        return path.empty() ? "the top level" : "field " + LogText::shown(path, maxShownPath);
    }

    // A member's key is handed over to the object when nothing will be read below it (a leaf); an open
    // container's stays in its frame, for where() to name the values inside.
    Json* place(Json value, bool leaf) {
        if (frames_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Frame& parent = frames_.back();
        if (parent.container->is_array()) {
            parent.container->push_back(std::move(value));
            return &parent.container->back();
        }
        auto& members = parent.container->get_ref<Json::object_t&>();
        // A repeated key keeps its last value.
        auto placed = leaf ? members.insert_or_assign(std::move(parent.key), std::move(value))
                           : members.insert_or_assign(parent.key, std::move(value));
        return &placed.first->second;
    }

    bool leaf(Json value) {
        place(std::move(value), true);
        return true;
    }
    bool open(Json container) {
        if (static_cast<int>(frames_.size()) >= maxDepth_) {
            problem_ = where() + " is nested deeper than " + std::to_string(maxDepth_) + " levels";
            return false;
        }
        Json* placed = place(std::move(container), false);
        frames_.push_back({placed, {}});
        return true;
    }
    bool close() {
        frames_.pop_back();
        return true;
    }

    const int maxDepth_;
    Json root_;
    std::vector<Frame> frames_;
    std::string problem_;
    size_t errorPosition_ = 0;
};

std::string lineAndColumn(std::string_view text, size_t position) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < position && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string tooLarge(size_t maxBytes) {
    return "is larger than " + std::to_string(maxBytes) + " bytes";
}

}  // namespace

// problem is written only on failure, and then without a null check, so callers must pass a real
// string.
std::optional<Json> JsonReader::parse(std::string_view text, const JsonLimits& limits, std::string* problem) {
    if (text.size() > limits.maxBytes) {
        *problem = "the text " + tooLarge(limits.maxBytes);
        return std::nullopt;
    }
    BoundedBuilder builder(limits.maxDepth);
    // sax_parse is strict by default: text left over after the first value fails too, and the root
    // built by then is dropped with the builder.
    if (Json::sax_parse(text, &builder)) return std::move(builder.root());
    *problem = !builder.problem().empty()
                   ? builder.problem()
                   : "not valid JSON (" + lineAndColumn(text, builder.errorPosition()) + ")";
    return std::nullopt;
}
