#pragma once

#include <allegro.h>

#include <string>
#include <vector>

#include "race/PantallaCarrera.h"

class Carrera;

/// The floor of a race frame: the very Allegro calls that PantallaCarrera makes for
/// one race state, with every coordinate, colour and text worked out beforehand
/// (Preparar), replayed with no game code at all (Ejecutar).
class Suelo {
  public:
    /// Works out the calls of the frame of this race state on a w x h draw bitmap.
    void Preparar(const Carrera& carrera, const BITMAP* fondo,
                  const PantallaCarrera::Fuentes& fuentes, int w, int h);
    /// Makes the calls on B, sub-bitmaps and minimaps created and destroyed as the frame does.
    void Ejecutar(BITMAP* B) const;

    /// Number of Allegro calls replayed.
    std::size_t Llamadas() const { return ordenes.size(); }

  private:
    enum Tipo {
        LIMPIAR_B,
        CREAR_VISTA,
        BLIT_FONDO,
        TRANSLUCIDO,
        SOLIDO,
        VLINE,
        HLINE,
        LINEA,
        CIRCULO_LLENO,
        CIRCULO,
        RECTANGULO,
        RECTANGULO_LLENO,
        TEXTO,
        TEXTO_CENTRADO,
        CREAR_MINIMAPA,
        LIMPIAR_MINIMAPA,
        SPRITE_TRANSLUCIDO,
        DESTRUIR_MINIMAPA,
        DESTRUIR_VISTAS
    };
    static constexpr int EN_B = -1;        // destination: the draw bitmap
    static constexpr int EN_MINIMAPA = -2; // destination: the minimap in progress

    struct Orden {
        Tipo tipo;
        int destino; // EN_B, EN_MINIMAPA or a viewport's index
        int a, b, c, d, color;
        const FONT* fuente;
        std::string texto;
    };

    void Agregar(Tipo tipo, int destino, int a = 0, int b = 0, int c = 0, int d = 0, int color = 0,
                 const FONT* fuente = nullptr, std::string texto = {});
    void Monoespaciado(int destino, const FONT* f, const std::string& texto, int x, int y,
                       int color);
    void Mundo(const Carrera& carrera, int i, int w, int h);
    void Jugador(const Carrera& carrera, int i, int w, int h);
    void Minimapa(const Carrera& carrera, int i, int w, int h);

    std::vector<Orden> ordenes;
    const BITMAP* fondo = nullptr;
    PantallaCarrera::Fuentes fuentes{};
};
