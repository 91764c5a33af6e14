#include "world/Camara.h"

void Camara::Actualizar() {
    if (objetivo == nullptr)
        return;
    // Integer halves: a width of 321 centres at 160.
    x = objetivo->x - (ancho / 2);
    y = objetivo->y - (alto / 2);
}

void Camara::Dibujar(BITMAP*, Camara&) {}
