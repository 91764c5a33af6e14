#pragma once

#include <allegro.h>

#include <cstddef>

#include "base/Fuentes.h"

class VisorRepeticion;

/// Draws the replay viewer's controls over a race frame: the timeline bar along the bottom
/// (what has been shown, the leader's lap ends, the position), the state (paused or the speed,
/// with the position and the length) under the clock while it matters, and the keys for the
/// first seconds and after F1. It only reads the viewer.
class PantallaVisor {
  public:
    static constexpr int BARRA_IZQUIERDA = 20; ///< pixels, the timeline's ends and band
    static constexpr int BARRA_DERECHA = 619;
    static constexpr int BARRA_ARRIBA = 470;
    static constexpr int BARRA_ABAJO = 477;
    static constexpr int ESTADO_Y = 90;  ///< top of the state line, centred
    static constexpr int AYUDA_Y = 414;  ///< top of the first line of keys, centred
    static constexpr int LINEA_AYUDA = 16;

    explicit PantallaVisor(const Fuentes& fuentes) : fuentes(fuentes) {}

    void Dibujar(BITMAP* destino, const VisorRepeticion& visor) const;

    /// The timeline's x for step paso of pasos (the left end for an empty recording).
    static int XDePaso(long long paso, long long pasos);
    /// "Paused  00:05:00 / 02:14:33", or the speed ("x1/4") in place of the word.
    static void FormatearEstado(char* texto, std::size_t tam, const VisorRepeticion& visor);

  private:
    void DibujarBarra(BITMAP* destino, const VisorRepeticion& visor) const;
    void DibujarTexto(BITMAP* destino, const FONT* fuente, const char* texto, int y) const;

    Fuentes fuentes;
};
