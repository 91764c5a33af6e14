#pragma once

#include <allegro.h>

#include <cstddef>

#include "base/Fuentes.h"

class Carrera;
class Circuito;
class SuperposicionCarrera;
class Coche;
class Camara;
class Video;

/// Draws one race frame: the players' viewports with background and world, the
/// clock, each player's readouts and minimap, and the closing prompt. It reads the
/// race and keeps nothing but the viewports of the frame in progress.
class PantallaCarrera {
  public:
    using Fuentes = ::Fuentes;

    static constexpr int LADO_MINIMAPA = 96;        ///< pixels
    static constexpr double ESCALA_MINIMAPA = 0.03; ///< minimap pixels per world unit
    static constexpr int RADIO_PUNTO = 3;           ///< minimap dots, pixels
    static constexpr int ALFA_MINIMAPA = 128;       ///< of 255

    explicit PantallaCarrera(const Fuentes& fuentes);
    ~PantallaCarrera();
    PantallaCarrera(const PantallaCarrera&) = delete;
    PantallaCarrera& operator=(const PantallaCarrera&) = delete;

    /// Draws the frame on the draw bitmap; the viewports it cuts out of it stay
    /// alive until LiberarVistas, since they must outlive the frame's presentation.
    /// The race is only read (the world drawing takes non-const references).
    void Dibujar(BITMAP* destino, Carrera& carrera);
    void LiberarVistas();
    /// The start lights the next frames show over each viewport (CuentaAtras::Luz): 3 to 1
    /// red lights lit, 0 all green, -1 none (the default).
    void PonerLuz(int luz) { this->luz = luz; }
    /// What the next frames draw over the world in each viewport (not owned; null: nothing).
    void PonerSuperposicion(const SuperposicionCarrera* s) { superposicion = s; }
    /// One frame on the screen: drawn into the video's bitmap, presented, its viewports freed.
    void Mostrar(Video& video, Carrera& carrera);

    /// Where the world point (x, y) falls on the minimap of the viewport that camara shows.
    static void PuntoMinimapa(const Camara& camara, double x, double y, int& mx, int& my);
    /// Draws the lines and dots of a player's minimap onto a cleared 96x96 bitmap.
    /// With no markers only the start dot and the car's own dot are drawn.
    static void DibujarMinimapa(BITMAP* minimapa, const Circuito& circuito, const Coche& coche,
                                const Camara& camara);

    // Texts of the display, cut to the buffer's size whatever their length (times:
    // FormatearTiempo, base/FormatearTiempo.h).
    static void FormatearVelocidad(char* texto, std::size_t tam, double velocidad);
    static void FormatearVuelta(char* texto, std::size_t tam, const char* palabra, int vuelta,
                                int totalVueltas);
    static void FormatearPosicion(char* texto, std::size_t tam, const char* palabra, int posicion);

    BITMAP* vistas[4] = {nullptr, nullptr, nullptr, nullptr};

  private:
    void DibujarReloj(BITMAP* destino, int reloj);
    void DibujarJugador(BITMAP* vista, Carrera& carrera, int jugador);
    void DibujarMinimapaTranslucido(BITMAP* vista, Carrera& carrera, int jugador);
    void DibujarLuces(BITMAP* vista) const;

    Fuentes fuentes;
    int luz = -1;
    const SuperposicionCarrera* superposicion = nullptr;
};
