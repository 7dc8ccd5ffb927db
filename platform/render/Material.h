#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/engine/Color.h"

// How a sprite is coloured beyond its tint: colour properties by name. A plain material multiplies the
// tint by "_Color"; a vertical gradient runs from "_Color" at the bottom of the sprite to "_Color2" at its
// top, in screen terms (a turned sprite keeps its gradient upright), times the tint. Share a material
// between sprites by sharing the pointer.
class Material {
  public:
    enum class Kind { Plain, VerticalGradient };

    explicit Material(Kind kind = Kind::Plain) : kind_(kind) {}
    static std::shared_ptr<Material> gradient(Color bottom, Color top);

    Kind kind() const { return kind_; }
    void setColor(const std::string& property, Color color) { colors_[property] = color; }
    // White for a property never set.
    Color color(const std::string& property) const;
    bool hasColor(const std::string& property) const { return colors_.contains(property); }

  private:
    Kind kind_;
    std::map<std::string, Color> colors_;
};
