#pragma once
// A fighter's drawing as plain data, before it becomes sprites in the arena or images on its card. The
// fighter faces +x; +y is its left. Lengths are sketch units: the body's radius is `bodyRadius`, whatever
// the fighter's drawn size, so every level is sketched at one size and grown by the builder.
#include <vector>

#include "content/ContentModel.h"

// Which part of the fighter a piece moves with.
enum class SketchGroup {
    Body,     // the rig: lunges towards the target
    WeaponR,  // the right hand's weapon: pulses in the attack and idle animations
    WeaponL,  // the left hand's weapon or shield
};

struct SketchPart {
    PartLook look;  // at: relative to the group's origin
    SketchGroup group = SketchGroup::Body;
    Color outline{0, 0, 0, 0};
    float outlineWidth = 0;
    bool teamOutline = false;  // the outline is painted in the side's colour
};

struct Sketch {
    static constexpr float bodyRadius = 0.36f;
    std::vector<SketchPart> parts;
    Vec2 weaponR{0.12f, -0.33f}, weaponL{0.12f, 0.33f};  // the hands, relative to the body
    bool twoHands = false;                               // the left hand holds something of its own

    // A piece in a group; returns it for outlining.
    SketchPart& add(SketchGroup group, Shape shape, Vec2 size, Vec2 at, Color color, int order,
                    float rotation = 0) {
        SketchPart p;
        p.look.shape = std::move(shape);
        p.look.size = size;
        p.look.at = at;
        p.look.color = color;
        p.look.order = order;
        p.look.rotation = rotation;
        p.group = group;
        parts.push_back(std::move(p));
        return parts.back();
    }
};

// Outlines a piece; a fluent helper for the sketchers.
inline SketchPart& outlined(SketchPart& p, Color color, float width) {
    p.outline = color;
    p.outlineWidth = width;
    return p;
}
