/*
 * Draws a marker, passes on circular contacts as pushes, and tells whether one step of movement
 * crosses the marker's gate. The crossing test solves for where the line of the move meets the
 * line of the gate, then checks that the point lies on both.
 */
#include "world/Baliza.h"

#include <cmath>

#include "world/Camara.h"

namespace {
constexpr double EMPUJE = 0.8;       // fraction of the pushed object's own speed
constexpr int RADIO_PUNTO = 4;       // pixels
constexpr double LARGO_TRAZO = 20.0; // world units along the gate
} // namespace

void Baliza::Dibujar(BITMAP* destino, Camara& camara) {
    const double sx = x - camara.x;
    const double sy = y - camara.y;
    const int ix = static_cast<int>(sx);
    const int iy = static_cast<int>(sy);
    circlefill(destino, ix, iy, RADIO_PUNTO, makecol(0, 255, 0));
    line(destino, ix, iy, static_cast<int>(sx + LARGO_TRAZO * std::cos(angulo)),
         static_cast<int>(sy + LARGO_TRAZO * std::sin(angulo)), makecol(255, 255, 0));
}

bool Baliza::Colisiona(Objeto* otro) {
    return ContactoCircular(otro);
}

void Baliza::Empujar(Objeto* otro) {
    Vector2D d;
    if (!DireccionHacia(otro, d))
        return;
    // The push grows with the speed of the object pushed, so one at rest gets none.
    otro->RecibirImpulso((d * otro->velocidad) * EMPUJE);
}

bool Baliza::Cruza(double x0, double y0, double x1, double y1) const {
    const double co = std::cos(angulo);
    const double si = std::sin(angulo);
    // Zero when the move runs parallel to the gate or has no length.
    const double o = co * (y0 - y1) + si * (x1 - x0);
    if (o == 0.0)
        return false;
    const double r = co * (y1 - y0) + si * (x0 - x1);
    if (r == 0.0)
        return false;
    const double s = (co * (y0 - y) + si * (x - x0)) / o;
    if (s < 0.0 || s > 1.0)
        return false;
    const double t = (y * (x1 - x0) - y0 * x1 + x * (y0 - y1) + y1 * x0) / r;
    // t is the distance along the gate and has no upper limit. For a gate at (0, 0) with angle 0,
    // a move from (5, -1) to (5, 1) gives s = 0.5 and t = 5, a crossing; at x = -5, t is -5 and it
    // is none.
    return !(t < 0.0);
}
