#pragma once

#include <allegro.h>

#include <string>

#include "race/SuperposicionCarrera.h"

class CarreraRed;
class SesionRed;

/// What a race over the network draws in each viewport over the world: while the race shown
/// waits at the rollback window, the machine it waits for; with the frame-rate overlay on
/// (show_fps), the round trip and how deep the race shown went back, in the last second and
/// at most. It reads the race's driver and session and changes nothing.
class SuperposicionRed : public SuperposicionCarrera {
  public:
    SuperposicionRed(const CarreraRed& red, const SesionRed& sesion, const FONT* fuente,
                     bool cifras);

    void Dibujar(BITMAP* vista, const Carrera& carrera, int jugador) const override;
    void DibujarMinimapa(BITMAP*, const Carrera&, int) const override {}

    /// "Waiting for the host" or "... machine N" in the current language; empty for -1.
    static std::string TextoEspera(int maquina);
    /// The figures' line in the current language.
    std::string TextoCifras() const;

  private:
    const CarreraRed& red;
    const SesionRed& sesion;
    const FONT* fuente;
    bool cifras;
};
