#include "world/Coche.h"

#include <cmath>

#include "world/Baliza.h"
#include "world/Camara.h"
#include "world/Circuito.h"
#include "world/Control.h"

namespace {
constexpr double RADIO_CUADRADO = 400.0;   // contact radius 20, squared
constexpr double ARRASTRE = 0.003;         // per tick, fraction of velocity
constexpr double SUBIDA_POTENCIA = 0.01;   // fraction of the gap to the maximum, per tick
constexpr double CAIDA_POTENCIA = 0.0001;  // per tick, accelerator released
constexpr double FRENO = 0.005;            // units per tick per tick, against the heading
constexpr double GIRO_FUERZA_X = 0.005;    // steering force, x factor
constexpr double GIRO_FUERZA_Y = 0.01;     // steering force, y factor (not the same)
constexpr double GIRO_AMORTIGUACION = 0.5; // giro kept per tick
constexpr double GIRO_POR_TICK = 0.01;     // radians of heading per unit of giro
constexpr double CUARTO_PI = 0.7853981633974483;
constexpr double EMPUJE = 0.8; // fraction of the car's own speed
constexpr int DESTELLO_MAXIMO = 255;
constexpr int RADIO_DESTELLO = 20; // pixels
} // namespace

Coche::Coche() {
    radioCuadrado = RADIO_CUADRADO;
}

Coche::~Coche() = default;

void Coche::PonerControl(Control* nuevo) {
    control = nuevo;
}

void Coche::Actualizar() {
    if (destello > 0)
        --destello;

    bool acelerar = false, frenar = false, derecha = false, izquierda = false;
    // Without a control all four switches stay false and the car coasts, as it does after
    // finishing.
    if (control != nullptr) {
        control->Actualizar();
        acelerar = control->acelerar;
        frenar = control->frenar;
        derecha = control->derecha;
        izquierda = control->izquierda;
    }

    // Taken before the turn below, so all of this tick's forces use the old heading.
    const double theta = orientacion;
    Vector2D total;
    total += Vector2D(-ARRASTRE * velocidadX, -ARRASTRE * velocidadY);

    if (acelerar) {
        // Closes one hundredth of the gap each tick, so power climbs quickly at first and then
        // levels off: from 0 it goes to 0.0002, then 0.000398.
        potencia = potencia + SUBIDA_POTENCIA * (POTENCIA_MAXIMA - potencia);
        if (potencia > POTENCIA_MAXIMA)
            potencia = POTENCIA_MAXIMA;
    } else {
        // Falls by a fixed amount instead, so full power takes about 200 ticks to die away.
        potencia = potencia - CAIDA_POTENCIA;
        if (potencia < 0.0)
            potencia = 0.0;
    }
    total += Vector2D(potencia * std::cos(theta), potencia * std::sin(theta));

    // The brake acts against the heading, not against the motion, so holding it at rest with no
    // power drives the car backwards.
    if (frenar)
        total += Vector2D(-FRENO * std::cos(theta), -FRENO * std::sin(theta));

    // Half the turn carries over, so a held key gives 1, 1.5, 1.75 and approaches 2, or 0.02
    // radians per tick. Holding both keys cancels the turn.
    giro = giro * GIRO_AMORTIGUACION;
    if (derecha) {
        giro += 1.0;
        total += Vector2D(GIRO_FUERZA_X * std::cos(theta + CUARTO_PI),
                          GIRO_FUERZA_Y * std::sin(theta + CUARTO_PI));
    }
    if (izquierda) {
        giro -= 1.0;
        total += Vector2D(GIRO_FUERZA_X * std::cos(theta - CUARTO_PI),
                          GIRO_FUERZA_Y * std::sin(theta - CUARTO_PI));
    }

    orientacion += GIRO_POR_TICK * giro;

    for (const Vector2D& impulso : impulsos)
        total += impulso;

    velocidadX += total.x;
    velocidadY += total.y;
    velocidad = std::sqrt(velocidadX * velocidadX + velocidadY * velocidadY);
    // angulo is the direction of travel, while orientacion is where the nose points; the two
    // differ when the car slides.
    angulo = std::atan2(velocidadY, velocidadX);

    const double x0 = x;
    const double y0 = y;
    x += velocidadX;
    y += velocidadY;

    if (circuito == nullptr)
        return;
    AvanzarProgreso(x0, y0);
    // The car loses its control for good but goes on being moved and can still be pushed.
    if (vueltas >= circuito->numeroVueltas) {
        control = nullptr;
        terminado = true;
    }
}

void Coche::AvanzarProgreso(double x0, double y0) {
    const Baliza* siguiente = circuito->SiguienteBaliza(*this);
    if (siguiente == nullptr) {
        // The start line comes next: an empty marker list, or a number outside it, counts
        // as every marker passed.
        siguienteBaliza = -1;
        if (circuito->CruzaSalida(x0, y0, x, y)) {
            ++vueltas;
            // A new lap begins with the first marker; crossing the line again before all markers
            // are passed counts for nothing.
            siguienteBaliza = 0;
        }
        return;
    }
    // Only the marker that is due is tested, and at most one is passed per tick. With 3 markers
    // the number goes 0, 1, 2, then 3, which becomes -1 below to call for the start line.
    if (siguiente->Cruza(x0, y0, x, y))
        ++siguienteBaliza;
    if (siguienteBaliza == static_cast<int>(circuito->balizas.size()))
        siguienteBaliza = -1;
}

void Coche::Dibujar(BITMAP* destino, Camara& camara) {
    const int sx = static_cast<int>(x - camara.x);
    const int sy = static_cast<int>(y - camara.y);
    line(destino, sx, sy, static_cast<int>(sx + LARGO_MORRO * std::cos(orientacion)),
         static_cast<int>(sy + LARGO_MORRO * std::sin(orientacion)), makecol(255, 255, 255));
    circlefill(destino, sx, sy, RADIO_DIBUJO, makecol(255, 0, 0));
    if (destello > 0) {
        set_trans_blender(0, 0, 0, destello);
        drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
        circle(destino, sx, sy, RADIO_DESTELLO, makecol(92, 255, 255));
        solid_mode();
    }
}

bool Coche::Colisiona(Objeto* otro) {
    return ContactoCircular(otro);
}

void Coche::Empujar(Objeto* otro) {
    Vector2D d;
    if (DireccionHacia(otro, d))
        otro->RecibirImpulso((d * velocidad) * EMPUJE);
    // Lights the ring even when no direction was found and no push was given.
    destello = DESTELLO_MAXIMO;
}
