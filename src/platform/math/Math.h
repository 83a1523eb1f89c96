/*
 * Provides the arithmetic for positions, areas and colours as plain values that are copied freely.
 * A rectangle derives its edges from centre and size on each call, so moving the centre moves all
 * four edges. Colour channels are floats, and 1 stands for a full byte of 255.
 */
#pragma once
// Small value types of the engine: 2D vectors, rectangles and colours in
// canvas units (origin at the canvas centre, y up).
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vp {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Multiplies x by x and y by y; this is not a dot product.
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

// Axis-aligned rectangle given by its centre and size.
struct Rect {
    Vec2 center;
    Vec2 size;
    float Left() const { return center.x - size.x / 2; }
    float Right() const { return center.x + size.x / 2; }
    float Bottom() const { return center.y - size.y / 2; }
    float Top() const { return center.y + size.y / 2; }
    bool Contains(Vec2 p) const {
        // Points on an edge count as inside.
        return p.x >= Left() && p.x <= Right() && p.y >= Bottom() && p.y <= Top();
    }
    // Squares of size 4 centred at x = 0 and x = 3 overlap from 1 to 2, giving centre 1.5 and
    // width 1.
    Rect Intersect(const Rect& o) const {
        float l = std::max(Left(), o.Left()), r = std::min(Right(), o.Right());
        float b = std::max(Bottom(), o.Bottom()), t = std::min(Top(), o.Top());
        // Rectangles that do not meet get size 0 on that axis instead of a negative size.
        if (r < l) r = l;
        if (t < b) t = b;
        return {{(l + r) / 2, (b + t) / 2}, {r - l, t - b}};
    }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static constexpr Color RGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    static constexpr Color Hex(uint32_t rgb, float a = 1.f) {
        // 0xFF8000 splits into 255, 128 and 0, so r is 1, g about 0.502 and b is 0.
        return {float((rgb >> 16) & 255) / 255.f, float((rgb >> 8) & 255) / 255.f, float(rgb & 255) / 255.f, a};
    }
    constexpr Color WithAlpha(float na) const { return {r, g, b, na}; }
    constexpr bool operator==(const Color&) const = default;
};

// t is not clamped; values outside 0 to 1 run past a or b.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace vp
