#pragma once

#include <allegro.h>

class Carrera;

/// Something a way of playing draws into each player's viewport over the world, under the
/// readouts (a time trial's ghost and split times). A normal race has none, and its frame is
/// drawn exactly as without this.
class SuperposicionCarrera {
  public:
    virtual ~SuperposicionCarrera() = default;

    /// Draws into viewport `jugador` (0..3) of carrera; changes nothing of the race.
    virtual void Dibujar(BITMAP* vista, const Carrera& carrera, int jugador) const = 0;
    /// Draws onto that viewport's minimap, over its own lines and dots, before it is blended
    /// in (PantallaCarrera::PuntoMinimapa places a world point on it).
    virtual void DibujarMinimapa(BITMAP* minimapa, const Carrera& carrera, int jugador) const = 0;
};
