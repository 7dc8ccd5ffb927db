#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

// Text drawn in the world (a label on a sprite), centred on its object and sorted with the sprites.
// height is the font size in world units at scale 1; the object's world scale scales it.
class TextMesh : public Component {
  public:
    TextMesh();

    std::string text;
    float height = 0.4f;
    Color color = Color::white();
    bool bold = true;
    Color outlineColor = Color::hex(0x1d2433);
    float outlineWidth = 0.04f;  // world units; 0 = none
    bool upright = false;        // true: stays level whatever its object's rotation
    Vec2 offset{};               // world units added to the object's world position, not turned or scaled
    std::string sortingLayer = "Default";
    int sortingOrder = 0;

    uint64_t serial() const { return serial_; }

  private:
    uint64_t serial_;
};
