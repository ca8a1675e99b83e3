/*
 * Provides small float value types for vectors, colours and rectangles, plus linear interpolation.
 * Vector arithmetic works component by component and, apart from +=, returns a new value. Equality
 * is exact, so results that differ only by rounding compare unequal.
 */
#pragma once
#include <algorithm>
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
};

// The default is 1 in all four channels, opaque white on a 0 to 1 scale; no range is enforced.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

// Axis-aligned rectangle by centre and size.
struct Rect {
    Vec2 center;
    Vec2 size;
    // A centre of 2 and a width of 4 give edges at 0 and 4. Y grows upward, so bottom() is the
    // smaller value.
    constexpr float left() const { return center.x - size.x * 0.5f; }
    constexpr float right() const { return center.x + size.x * 0.5f; }
    constexpr float bottom() const { return center.y - size.y * 0.5f; }
    constexpr float top() const { return center.y + size.y * 0.5f; }
    // Edges count as inside, so a point on a border shared by two rectangles is in both. A
    // negative size contains nothing.
    constexpr bool contains(Vec2 p) const {
        return p.x >= left() && p.x <= right() && p.y >= bottom() && p.y <= top();
    }
};

// t is not clamped: from 10 to 20, a t of 1.5 gives 25.
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace engine
