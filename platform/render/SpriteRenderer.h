#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"
#include "platform/render/Material.h"
#include "platform/render/Shape.h"

// Draws a shape centred on its object, turned and scaled with it: size in world units times the object's
// world scale, tinted by color. Sprites are drawn by (sorting layer, sortingOrder, creation order), back to
// front. A disabled renderer, an inactive object or a zero scale draws nothing.
class SpriteRenderer : public Component {
  public:
    SpriteRenderer();

    Shape shape = Shape::box();
    Vec2 size{1, 1};  // world units at scale 1
    Color color = Color::white();
    Color outlineColor = Color::hex(0x000000, 0.5f);
    float outlineWidth = 0;  // world units around the shape; 0 = no outline
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
    std::shared_ptr<Material> material;  // optional
    bool upright = false;                // true: drawn level whatever its object's rotation
    Vec2 offset{};  // world units added to the object's world position, not turned or scaled

    // Increases with every renderer made: the last tie-break of the drawing order.
    uint64_t serial() const { return serial_; }
    // The next number of the drawing order, shared with the world texts. Main thread only.
    static uint64_t takeSerial();

  private:
    uint64_t serial_;
};
