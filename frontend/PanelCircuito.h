#pragma once

#include <allegro.h>

#include "base/Fuentes.h"
#include "frontend/FichaCircuito.h"
#include "world/Marcas.h"

/// The title menu's panel of the chosen track, on the left of the screen: its name between
/// arrows that tell Left and Right choose it, an outline of the course (the start line and
/// the markers in order, scaled into a box), its lap count and its best lap and best race (a
/// record its replay does not prove says "unverified" beside its date).
class PanelCircuito {
  public:
    // Layout on the 640x480 screen, pixels, inside the title picture's dark panel
    // (disposicion::titulo::CIRCUITO_*).
    static constexpr int CENTRO_X = 146;
    static constexpr int IZQUIERDA = 24; ///< left edge of the arrows, labels and outline
    static constexpr int DERECHA = 268;  ///< right edge of the same
    static constexpr int CABECERA_Y = 150;
    static constexpr int NOMBRE_Y = 166;
    static constexpr int CONTORNO_ARRIBA = 198;
    static constexpr int CONTORNO_ABAJO = 316;
    static constexpr int VUELTAS_Y = 324;
    static constexpr int MEJOR_VUELTA_Y = 348;
    static constexpr int MEJOR_CARRERA_Y = 386;
    static constexpr int FECHA_DEBAJO = 16; ///< a record's date, below its line
    static constexpr int MARGEN_CONTORNO = 6;
    static constexpr int RADIO_BALIZA = 2;
    static constexpr int RADIO_SALIDA = 3;

    /// Room for the track's name between the two arrows. A name wider than that in the
    /// newtown font is drawn in small_font, and cut at the arrows if still too wide.
    static int AnchoNombre(const FONT* newtown);
    /// Room for a record's label beside its time "00:00:00".
    static int AnchoEtiqueta(const FONT* smallFont);
    /// Room for the note that a record is unverified, beside its date.
    static int AnchoSinVerificar(const FONT* smallFont);

    /// flechas: Left and Right choose the track here (else the arrows are left out: the
    /// track is another machine's choice).
    static void Dibujar(BITMAP* destino, const FichaCircuito& ficha, const Marcas& marcas,
                        const Fuentes& fuentes, bool flechas = true);

    /// Draws the course scaled into the box (x0, y0)-(x1, y1), centred, keeping its shape.
    static void DibujarContorno(BITMAP* destino, const FichaCircuito& ficha, int x0, int y0, int x1,
                                int y1);
};
