#pragma once

/// Two-dimensional vector of doubles: forces and impulses, world units per tick.
class Vector2D {
  public:
    Vector2D() : x(0.0), y(0.0) {}
    Vector2D(double x, double y) : x(x), y(y) {}
    Vector2D(const Vector2D&) = default;
    Vector2D& operator=(const Vector2D&) = default;
    virtual ~Vector2D() = default;

    /// Adds in place and returns a copy of the new value.
    Vector2D operator+=(const Vector2D& otro);
    Vector2D operator*(double s) const;
    /// Unit vector; the reciprocal of the length is formed once.
    Vector2D Normalizado() const;

    double x;
    double y;
};
