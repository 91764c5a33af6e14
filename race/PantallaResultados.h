#pragma once

#include <allegro.h>

#include <array>
#include <string>

#include "base/Fuentes.h"
#include "race/Carrera.h"
#include "text/ClavesTraduccion.h"

class Video;

/// Draws the results table of a race, in the title menu's style: the track's name and lap
/// count, one row per car (place, who drove it, total time or the lap it is on, best lap and
/// its number, a record set in this race), this machine's players' rows highlighted, the
/// file name of the replay saved, and the keys. It reads the race and keeps nothing.
class PantallaResultados {
  public:
    /// Who drove a car of a race over the network: the machine (0 the host) and its person
    /// (from 0); maquina -1 for the computer's cars.
    struct PilotoRed {
        int maquina = -1;
        int persona = 0;
    };
    using PilotosRed = std::array<PilotoRed, Carrera::NUM_COCHES>;

    explicit PantallaResultados(const Fuentes& fuentes) : fuentes(fuentes) {}

    /// A race over the network, seen from machine yo: the other machines' people are named
    /// by machine and number.
    void NombrarEnRed(int yo, const PilotosRed& pilotos);
    /// The keys line (a key of the translations that takes nothing).
    void PonerTeclas(ClaveTraduccion clave) { claveTeclas = clave; }

    /// repeticion: the saved replay's file name, empty when none was saved.
    void Dibujar(BITMAP* destino, const Carrera& carrera, const std::string& repeticion) const;
    /// One frame on the screen.
    void Mostrar(Video& video, const Carrera& carrera, const std::string& repeticion) const;

    /// Who drove car `coche` of carrera, as the table names it: "Player N" for this machine's
    /// players; over the network the host's and the joining machines' people by machine and
    /// number; else "Computer". Written into texto (cut to tam).
    void NombrarPiloto(char* texto, std::size_t tam, const Carrera& carrera, int coche) const;

  private:
    void DibujarFilas(BITMAP* destino, const Carrera& carrera) const;

    Fuentes fuentes;
    bool enRed = false;
    int yo = 0;
    PilotosRed pilotos{};
    ClaveTraduccion claveTeclas = CLAVE_RESULTS_KEYS;
};
