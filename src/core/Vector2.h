#pragma once
// A point or offset in canvas units (or any 2-D float pair); the one small
// vector type of the app, so records, layout and input all speak the same.

struct Vector2 {
    float x = 0.f;
    float y = 0.f;

    friend bool operator==(const Vector2&, const Vector2&) = default;
    friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
};
