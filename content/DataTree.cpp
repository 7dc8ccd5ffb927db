/*
 * Holds JSON as a flat array in which each value records where its subtree ends, so a reader can
 * hop from sibling to sibling without child lists. `read` runs a strict one-pass Reader over the
 * text and gives nothing at the first doubt, while `of` fills the same layout from a parsed
 * document. Both append a value, then its contents, and set `end` last. `children`, `find` and
 * `pathTo` rely on that order: the first child sits at the place after its parent, and the next
 * sibling at a value's `end`.
 */
#include "content/DataTree.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>

namespace {

using Value = DataTree::Value;
using Kind = DataTree::Kind;

// The bytes after a lead byte of well-formed UTF-8 (Unicode's table of them), or 0 when `s` does not start
// with a well-formed sequence.
size_t utf8Length(std::string_view s) {
    // Past the end this gives 0, which lies outside every range tested below, so a sequence cut
    // short is refused without a length check.
    auto byte = [&](size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    auto within = [&](size_t i, unsigned lo, unsigned hi) { return byte(i) >= lo && byte(i) <= hi; };
    const unsigned lead = byte(0);
    if (lead >= 0xC2 && lead <= 0xDF) return within(1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After E0 a byte below A0 would spell a character that fits two bytes, and after ED one
        // above 9F would be a surrogate: ED A0 80 (U+D800) gives 0.
        const unsigned lo = lead == 0xE0 ? 0xA0 : 0x80, hi = lead == 0xED ? 0x9F : 0xBF;
        return within(1, lo, hi) && within(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // The same for four bytes: F0 needs 90 or more to rule out shorter characters, F4 8F or
        // less to stay within U+10FFFF.
        const unsigned lo = lead == 0xF0 ? 0x90 : 0x80, hi = lead == 0xF4 ? 0x8F : 0xBF;
        return within(1, lo, hi) && within(2, 0x80, 0xBF) && within(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

// One pass over the text, each value appended as it is met. Any doubt is a refusal: the general reader then
// decides, with its own messages.
class Reader {
  public:
    Reader(std::string_view text, int maxDepth, std::vector<Value>& values, std::deque<std::string>& owned)
        : text_(text), maxDepth_(maxDepth), values_(values), owned_(owned) {}

    bool document() {
        skipSpace();
        if (!value({}, 0)) return false;
        skipSpace();
        return at_ == text_.size();
    }

  private:
    // The '\0' given at the end matches no token, so callers need no end check of their own.
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    void skipSpace() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }
    bool take(char c) {
        if (peek() != c) return false;
        ++at_;
        return true;
    }
    bool word(std::string_view w) {
        if (text_.substr(at_, w.size()) != w) return false;
        at_ += w.size();
        return true;
    }

    bool value(std::string_view key, int depth) {
        // Kept as an index and not a reference: values appended for the contents can move the
        // array.
        const auto place = static_cast<uint32_t>(values_.size());
        values_.emplace_back().key = key;
        bool ok = false;
        switch (peek()) {
            // Only lists and objects count towards the depth: with maxDepth 2, `[[1]]` passes and
            // a third bracket is refused.
            case '{':
                ok = depth < maxDepth_ && object(place, depth + 1);
                break;
            case '[':
                ok = depth < maxDepth_ && list(place, depth + 1);
                break;
            case '"': {
                std::optional<std::string_view> s = string();
                ok = s.has_value();
                if (ok) {
                    values_[place].kind = Kind::text;
                    values_[place].text = *s;
                }
                break;
            }
            case 't':
            case 'f':
                values_[place].kind = Kind::boolean;
                values_[place].truth = peek() == 't';
                ok = word(values_[place].truth ? "true" : "false");
                break;
            case 'n':
                ok = word("null");
                break;
            default:
                ok = number(values_[place]);
        }
        // Set after the contents are in, so it covers them all: `[1,[2]]` gives ends 4, 2, 4, 4,
        // and a plain or empty value ends at place + 1.
        values_[place].end = static_cast<uint32_t>(values_.size());
        return ok;
    }

    bool object(uint32_t place, int depth) {
        values_[place].kind = Kind::object;
        ++at_;
        skipSpace();
        if (take('}')) return true;
        for (;;) {
            if (peek() != '"') return false;
            std::optional<std::string_view> key = string();
            skipSpace();
            if (!key || !take(':')) return false;
            skipSpace();
            if (!value(*key, depth)) return false;
            skipSpace();
            if (take('}')) return true;
            // After a comma the loop demands another key, so `{"a":1,}` is refused.
            if (!take(',')) return false;
            skipSpace();
        }
    }

    bool list(uint32_t place, int depth) {
        values_[place].kind = Kind::list;
        ++at_;
        skipSpace();
        if (take(']')) return true;
        for (;;) {
            if (!value({}, depth)) return false;
            skipSpace();
            if (take(']')) return true;
            if (!take(',')) return false;
            skipSpace();
        }
    }

    // A text in quotes, pointing into the file unless it has escapes (then decoded into `owned_`).
    std::optional<std::string_view> string() {
        const size_t start = ++at_;
        std::string decoded;
        bool escaped = false;
        while (at_ < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                std::string_view plain = text_.substr(start, at_ - start);
                ++at_;
                if (!escaped) return plain;
                // A deque never moves its elements as it grows at the end, so views handed out
                // earlier stay good.
                return owned_.emplace_back(std::move(decoded));
            }
            if (c < 0x20) return std::nullopt;
            if (c == '\\') {
                // The first escape copies the plain stretch before it; from then on each character
                // is appended. `ab\nc` starts as `ab`, gains a line feed, then `c`.
                if (!escaped) decoded.assign(text_.substr(start, at_ - start));
                escaped = true;
                const char e = at_ + 1 < text_.size() ? text_[at_ + 1] : '\0';
                const char* const plainEscapes = "\"\\/bfnrt";
                const char* const meanings = "\"\\/\b\f\n\r\t";
                const char* found = e ? std::char_traits<char>::find(plainEscapes, 8, e) : nullptr;
                if (!found) return std::nullopt;  // \u and anything else: the general reader
                decoded += meanings[found - plainEscapes];
                at_ += 2;
                continue;
            }
            size_t length = 1;
            if (c >= 0x80 && (length = utf8Length(text_.substr(at_))) == 0) return std::nullopt;
            if (escaped) decoded.append(text_.substr(at_, length));
            at_ += length;
        }
        return std::nullopt;
    }

    // JSON's number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?. A whole number must fit 64 bits and a
    // real one a double.
    bool number(Value& into) {
        const size_t start = at_;
        auto digits = [&] {
            const size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
            return at_ > from;
        };
        take('-');
        // A leading 0 takes no digits after it: `01` stops at the 0, and the caller then refuses
        // the leftover 1. Anything that starts no other kind of value also ends up here and fails.
        if (!take('0') && !(peek() >= '1' && peek() <= '9' && digits())) return false;
        bool whole = true;
        if (take('.')) {
            whole = false;
            if (!digits()) return false;
        }
        if (peek() == 'e' || peek() == 'E') {
            whole = false;
            ++at_;
            if (!take('+')) take('-');
            if (!digits()) return false;
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + at_;
        if (whole) {
            // Out of range fails here: 9223372036854775807 is read, one more is refused.
            auto [end, error] = std::from_chars(first, last, into.whole);
            if (error != std::errc() || end != last) return false;
            into.kind = Kind::integer;
            into.number = static_cast<double>(into.whole);
            return true;
        }
        // strtod, as the general reader reads a real number (the browser's library has no from_chars for
        // one); a real out of a double's range, above or below, is left to the general reader.
        const std::string token(first, last);
        char* end = nullptr;
        // strtod sets errno but never clears it, so an old ERANGE would refuse a good number.
        errno = 0;
        into.number = std::strtod(token.c_str(), &end);
        if (errno == ERANGE || end != token.c_str() + token.size()) return false;
        into.kind = Kind::real;
        return true;
    }

    std::string_view text_;
    const int maxDepth_;
    std::vector<Value>& values_;
    std::deque<std::string>& owned_;
    size_t at_ = 0;
};

}  // namespace

std::optional<DataTree> DataTree::read(std::string_view text, int maxDepth) {
    DataTree tree;
    tree.values_.reserve(text.size() / 8);
    if (!Reader(text, maxDepth, tree.values_, tree.owned_).document()) return std::nullopt;
    return tree;
}

// Every text and key is copied into `owned_`, so unlike `read` the result needs neither the
// document nor a file's text to stay alive.
DataTree DataTree::of(const nlohmann::json& json) {
    DataTree tree;
    tree.add(json, {});
    return tree;
}

void DataTree::add(const nlohmann::json& json, std::string_view key) {
    const auto place = static_cast<uint32_t>(values_.size());
    values_.emplace_back().key = key;
    // Good only until the next append: the recursion below may move the array, which is why `end`
    // is set through `place`.
    Value& v = values_.back();
    if (json.is_boolean()) {
        v.kind = Kind::boolean;
        v.truth = json.get<bool>();
    } else if (json.is_number_integer()) {
        // Asked before is_number, which is true of integers as well.
        v.kind = Kind::integer;
        v.whole = json.get<int64_t>();
        v.number = json.get<double>();
    } else if (json.is_number()) {
        v.kind = Kind::real;
        v.number = json.get<double>();
    } else if (json.is_string()) {
        v.kind = Kind::text;
        v.text = owned_.emplace_back(json.get<std::string>());
    } else if (json.is_object()) {
        v.kind = Kind::object;
        // The library keeps members sorted by key, so their places follow that order and not the
        // written one.
        for (auto it = json.begin(); it != json.end(); ++it) add(it.value(), owned_.emplace_back(it.key()));
    } else if (json.is_array()) {
        v.kind = Kind::list;
        for (const nlohmann::json& entry : json) add(entry, {});
    }
    values_[place].end = static_cast<uint32_t>(values_.size());
}

std::vector<uint32_t> DataTree::children(uint32_t at) const {
    std::vector<uint32_t> out;
    for (uint32_t i = at + 1; i < values_[at].end; i = values_[i].end) out.push_back(i);
    return out;
}

uint32_t DataTree::find(uint32_t at, std::string_view key) const {
    uint32_t found = none;
    for (uint32_t i = at + 1; i < values_[at].end; i = values_[i].end)
        if (values_[i].key == key) found = i;
    return found;
}

std::string DataTree::pathTo(uint32_t at) const {
    std::string path;
    uint32_t here = 0;
    while (here != at) {
        size_t index = 0;
        uint32_t child = here + 1;
        // Skips siblings that end at or before `at`; the first to end beyond it holds the target.
        // In `{"a":{"b":[5,6]}}` the 6 is at place 4: `a`, then `.b`, then past the 5 (end 4) to
        // `[1]`, giving `a.b[1]`. `at` must be a place in the tree.
        while (values_[child].end <= at) {
            child = values_[child].end;
            ++index;
        }
        if (values_[here].kind == Kind::list) {
            path += "[" + std::to_string(index) + "]";
        } else {
            if (!path.empty()) path += '.';
            path += values_[child].key;
        }
        here = child;
    }
    return path;
}
