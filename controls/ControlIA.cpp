/*
 * Steers a car towards its next gate at a speed that grows with the distance left. Each refresh
 * gets a target point from Objetivo, compares the car's speed and its two angles with it, and sets
 * the outputs. Steering is decided afresh each time, while frenar can carry over from the last
 * refresh.
 */
#include "controls/ControlIA.h"

#include <cmath>

#include "world/Baliza.h"
#include "world/Circuito.h"
#include "world/Coche.h"

namespace {
constexpr double DOS_PI = 2.0 * M_PI;
constexpr double DIEZ_GRADOS = 0.17453292519943295;
constexpr double ALCANCE_PUERTA = 100.0;       // world units along the next gate
constexpr double VELOCIDAD_BASE = 0.5;         // units per tick
constexpr double VELOCIDAD_POR_UNIDAD = 0.005; // per world unit to go

double Normalizar(double a) {
    if (!std::isfinite(a))
        return 0.0; // the loops below would never end
    if (std::fabs(a) > 1e6)
        a = std::fmod(a, DOS_PI); // whole turns only; keeps the loops short
    while (a < 0.0)
        a += DOS_PI;
    while (a >= DOS_PI)
        a -= DOS_PI;
    return a;
}

// Brings the difference of two normalized angles within half a turn either way: 350 - 10 = 340
// degrees becomes -20. One correction is enough only because both angles already lie in [0, 2 pi).
double EnMedioGiro(double e) {
    if (e < -M_PI)
        e += DOS_PI;
    else if (e > M_PI)
        e -= DOS_PI;
    return e;
}
} // namespace

void ControlIA::Objetivo(const Circuito& circuito, int i, double& tx, double& ty) {
    if (i >= 0 && i < static_cast<int>(circuito.balizas.size())) {
        const Baliza* b = circuito.balizas[i];
        tx = b->x + ALCANCE_PUERTA * std::cos(b->angulo);
        ty = b->y + ALCANCE_PUERTA * std::sin(b->angulo);
    } else {
        // -1, or no such marker: head for the start line.
        tx = (circuito.salidaX1 + circuito.salidaX2) * 0.5;
        ty = (circuito.salidaY1 + circuito.salidaY2) * 0.5;
    }
}

void ControlIA::Actualizar() {
    if (coche == nullptr || circuito == nullptr)
        return;
    const double cx = coche->x;
    const double cy = coche->y;
    const double v = coche->velocidad;

    double tx, ty;
    Objetivo(*circuito, coche->siguienteBaliza, tx, ty);

    const double d = VELOCIDAD_BASE + VELOCIDAD_POR_UNIDAD *
                                          std::sqrt((tx - cx) * (tx - cx) + (ty - cy) * (ty - cy));
    if (v > 0.95 * d) {
        acelerar = false;
        // At 100 units d is 0.5 + 0.005 * 100 = 1.0, so braking starts above 1.5 and ends below
        // 1.3; in between frenar keeps its value and does not flicker.
        if (v > 1.5 * d)
            frenar = true;
        if (v < 1.3 * d)
            frenar = false;
    }
    if (v < 1.05 * d)
        acelerar = true;

    const double rumbo = Normalizar(std::atan2(ty - cy, tx - cx));
    const double e1 = EnMedioGiro(Normalizar(coche->angulo) - rumbo);
    const double e2 = EnMedioGiro(Normalizar(coche->orientacion) - rumbo);
    derecha = false;
    izquierda = false;
    // Right is withheld once orientacion is a quarter turn or more past the target direction; left
    // mirrors this.
    if (e1 < -DIEZ_GRADOS)
        derecha = e2 < M_PI / 2;
    else if (e1 > DIEZ_GRADOS)
        izquierda = e2 > -M_PI / 2;
}
