#pragma once

#include <allegro.h>

#include <string>

#include "base/Fuentes.h"

class Carrera;
class Video;

/// Draws the results table of a race, in the title menu's style: the track's name and lap
/// count, one row per car (place, who drove it, total time or the lap it is on, best lap and
/// its number, a record set in this race), this machine's players' rows highlighted, the
/// file name of the replay saved, and the keys. It reads the race and keeps nothing.
class PantallaResultados {
  public:
    explicit PantallaResultados(const Fuentes& fuentes) : fuentes(fuentes) {}

    /// repeticion: the saved replay's file name, empty when none was saved.
    void Dibujar(BITMAP* destino, const Carrera& carrera, const std::string& repeticion) const;
    /// One frame on the screen.
    void Mostrar(Video& video, const Carrera& carrera, const std::string& repeticion) const;

    /// Who drove car `coche` of carrera, as the table names it: "Player N" for this machine's
    /// players, else "Computer". Written into texto (cut to tam).
    static void NombrarPiloto(char* texto, std::size_t tam, const Carrera& carrera, int coche);

  private:
    void DibujarFilas(BITMAP* destino, const Carrera& carrera) const;

    Fuentes fuentes;
};
