#pragma once

#include <allegro.h>

#include "race/SuperposicionCarrera.h"
#include "replay/Fantasma.h"
#include "replay/ParcialesFantasma.h"

class Carrera;

/// A ghost in a race on this machine: it times a player's car against the ghost after every
/// step (the split times) and draws, in that player's viewport, the ghost as a translucent
/// car and the last split time. It reads the race and changes nothing in it.
class FantasmaEnCarrera : public SuperposicionCarrera {
  public:
    static constexpr int ALFA = 112; ///< of 255: the ghost shows the track through it
    static constexpr int RADIO_MINIMAPA = 2; ///< its dot on the minimap, pixels

    /// porVuelta: the ghost is one lap, raced again every lap (ParcialesFantasma).
    FantasmaEnCarrera(Fantasma fantasma, bool porVuelta, const FONT* fuente);
    FantasmaEnCarrera(const FantasmaEnCarrera&) = delete;
    FantasmaEnCarrera& operator=(const FantasmaEnCarrera&) = delete;

    /// Follows car `jugador` of carrera from its next step on; call after every other hook of
    /// its steps is in place (Grabacion::Conectar), as this one calls the hook it finds.
    void Conectar(Carrera& carrera, int jugador = 0);

    void Dibujar(BITMAP* vista, const Carrera& carrera, int jugador) const override;
    /// The ghost as a dot of its own colour on the player's minimap.
    void DibujarMinimapa(BITMAP* minimapa, const Carrera& carrera, int jugador) const override;

    /// Where the ghost stands at the race clock reloj; false when it is not shown then.
    bool PoseVisible(const Carrera& carrera, Fantasma::Pose& pose) const;
    const ParcialesFantasma& Parciales() const { return parciales; }

  private:
    Fantasma fantasma;
    ParcialesFantasma parciales;
    bool porVuelta;
    const FONT* fuente;
    int jugador = 0;
};
