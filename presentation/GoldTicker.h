#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/Component.h"

class Text;

// Makes a gold figure count its way to a new value instead of jumping: when the text changes from one gold
// figure to another, the drawn figure runs through the values in between for `seconds` (real time, so a
// paused game still counts). The text itself holds the new figure at once; only what is drawn runs.
class GoldTicker : public Component {
  public:
    // The gold figure to watch, set once by its builder.
    void watch(Text* text) { text_ = text; }

    // A figure as the number formatter writes it ("950", "1.2k", "3.4M") read back; nothing for other texts.
    static std::optional<int64_t> valueOf(const std::string& figure);

  protected:
    void start() override;
    void update() override;

  private:
    int64_t current() const;
    static constexpr float seconds = 0.5f;
    Text* text_ = nullptr;
    std::string seen_;
    int64_t from_ = 0, to_ = 0;
    float elapsed_ = 0;
    bool running_ = false;
};
