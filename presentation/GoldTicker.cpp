/*
 * Watches a text for changes and, when both the old and the new string read as figures, draws an
 * eased count between them through the text's shown override. valueOf() turns strings into
 * numbers, update() starts and advances the count, and current() gives the value at this moment.
 */
#include "presentation/GoldTicker.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "game/NumberText.h"
#include "platform/engine/Engine.h"
#include "platform/widgets/Text.h"

std::optional<int64_t> GoldTicker::valueOf(const std::string& figure) {
    if (figure.empty()) return std::nullopt;
    int64_t unit = 1;
    std::string digits = figure;
    if (digits.back() == 'k' || digits.back() == 'M') {
        unit = digits.back() == 'k' ? 1000 : 1000000;
        digits.pop_back();
    }
    size_t dot = digits.find('.');
    std::string whole = digits.substr(0, dot), tenth = dot == std::string::npos ? "" : digits.substr(dot + 1);
    // Accepts one decimal at most, and only with a unit: "1.2k" gives 1 * 1000 + 2 * 1000 / 10 =
    // 1200, while "1.25k", "12.5" and "k" are refused.
    if (whole.empty() || tenth.size() > 1 || (unit == 1 && !tenth.empty())) return std::nullopt;
    int64_t w = 0, t = 0;
    auto [p, e] = std::from_chars(whole.data(), whole.data() + whole.size(), w);
    // The whole string must be digits, so labels with other characters, negative numbers and
    // overflowing ones give nothing.
    if (e != std::errc() || p != whole.data() + whole.size() || w < 0) return std::nullopt;
    if (!tenth.empty()) {
        auto [q, f] = std::from_chars(tenth.data(), tenth.data() + 1, t);
        if (f != std::errc() || q != tenth.data() + 1) return std::nullopt;
    }
    return w * unit + t * unit / 10;
}

void GoldTicker::start() {
    // The text present at the start counts as already seen and is not counted up to.
    if (text_) seen_ = text_->text();
}

int64_t GoldTicker::current() const {
    float t = seconds > 0 ? elapsed_ / seconds : 1;
    // Halfway through the time, three quarters of the way is done: 1000 to 2000 shows 1750.
    float eased = 1 - (1 - t) * (1 - t);  // quick at first, easing in on the figure
    return from_ + static_cast<int64_t>(std::llround(static_cast<double>(to_ - from_) * eased));
}

void GoldTicker::update() {
    if (!text_) return;
    if (text_->text() != seen_) {
        // A change while counting runs on from the figure drawn now.
        auto before = running_ ? std::optional<int64_t>(current()) : valueOf(seen_);
        // before has to be taken first, since seen_, from_ and to_ are overwritten below. If
        // either side is no figure, the count stops and the new text shows at once.
        auto after = valueOf(text_->text());
        seen_ = text_->text();
        running_ = before && after && *before != *after && seconds > 0;
        if (running_) {
            from_ = *before;
            to_ = *after;
            elapsed_ = 0;
        }
    }
    if (!running_) {
        text_->shown.reset();
        return;
    }
    elapsed_ = std::min(seconds, elapsed_ + engine().time().unscaledDeltaTime());
    text_->shown = NumberText::shortForm(static_cast<int32_t>(std::clamp<int64_t>(current(), 0, INT32_MAX)));
    // Dropping the override in the same update leaves the text's own figure on screen.
    if (elapsed_ >= seconds) {
        running_ = false;
        text_->shown.reset();
    }
}
