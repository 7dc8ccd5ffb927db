#pragma once
#include <map>
#include <string>

#include "content/DataFile.h"
#include "platform/engine/Color.h"
#include "platform/engine/Vec2.h"

// One laid-out control: where it sits in its parent (anchor -1..1 per axis plus an offset in canvas units),
// its size and its colour.
struct UiBox {
    Vec2 anchor{};
    Vec2 at{};
    Vec2 size{100, 100};
    Color color;
    float fontSize = 56;
};

// The interface's layout, colours and texts from ui.json, looked up by name. Every name the builder asks
// for is checked when the file is read, so a missing one stops the game at start-up, not mid-build.
struct UiLook {
    std::map<std::string, UiBox> boxes;
    std::map<std::string, Color> colors;
    std::map<std::string, std::string> texts;

    const UiBox& box(const std::string& name) const { return boxes.at(name); }
    Color color(const std::string& name) const { return colors.at(name); }
    const std::string& text(const std::string& name) const { return texts.at(name); }
};
