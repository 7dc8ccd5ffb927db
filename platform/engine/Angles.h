#pragma once
// Transforms keep their angles in degrees; the maths and Box2D want radians. Both factors are the float
// nearest the exact value, so every conversion rounds the same wherever it is made.
inline constexpr float degToRad = 0.017453292519943295f;
inline constexpr float radToDeg = 57.29577951308232f;
