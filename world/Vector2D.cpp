/*
 * Implements plain vector arithmetic; Normalizado needs a nonzero length, which
 * Objeto::DireccionHacia checks before calling it.
 */
#include "world/Vector2D.h"

#include <cmath>

Vector2D Vector2D::operator+=(const Vector2D& otro) {
    x += otro.x;
    y += otro.y;
    return *this;
}

Vector2D Vector2D::operator*(double s) const {
    return Vector2D(x * s, y * s);
}

Vector2D Vector2D::Normalizado() const {
    const double k = 1.0 / std::sqrt(x * x + y * y);
    return Vector2D(x * k, y * k);
}
