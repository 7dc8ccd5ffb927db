#pragma once
#include <cmath>

#include "platform/engine/Vec2.h"

// A 3D vector of floats: x right, y up, z depth (world units).
struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 scaled(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec2 xy() const { return {x, y}; }
    static Vec3 one() { return {1, 1, 1}; }
};
