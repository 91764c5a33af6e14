#pragma once

#include <vector>

class Coche;

/// Watches the cars of a race after every world step and measures each one: its lap
/// times, its longest wait between two steps of progress (a marker passed, or the start
/// line after the last marker), and its loops: the direction of travel turning through a
/// full circle, either way, between two steps of progress.
class MedicionCarrera {
  public:
    /// Below this speed the direction of travel means nothing (at rest it reads 0).
    static constexpr double VELOCIDAD_MINIMA = 0.05; ///< units per tick

    /// Best, median and worst of a set of values; all 0 when there are none.
    struct Resumen {
        double mejor = 0.0;
        double mediana = 0.0; ///< mean of the two middle values of an even count
        double peor = 0.0;
        int cuantos = 0;
    };
    static Resumen Resumir(std::vector<double> valores);

    explicit MedicionCarrera(int coches);

    /// Takes note of car number i as it stands after the world step of tick t (from 1).
    /// Once the car has finished, later notes change nothing.
    void Observar(int i, int t, const Coche& c);

    const std::vector<int>& TiemposVuelta(int i) const { return coches[i].tiempos; } ///< ticks
    int Llegada(int i) const { return coches[i].llegada; }       ///< tick of finishing, -1 if not
    int PeorEspera(int i) const { return coches[i].peorEspera; } ///< ticks
    int BalizaEsperada(int i) const { return coches[i].balizaPeorEspera; } ///< -1: the line
    int Bucles(int i) const { return coches[i].bucles; }
    /// Loops per completed lap; a car with no lap completed counts its loops as one lap's.
    double BuclesPorVuelta(int i) const;
    int Coches() const { return static_cast<int>(coches.size()); }

  private:
    struct Estado {
        std::vector<int> tiempos;
        int vueltas = 0;
        int finVuelta = 0; ///< tick the last lap ended
        int siguienteBaliza = 0;
        int ultimoAvance = 0; ///< tick of the last progress
        int peorEspera = 0;
        int balizaPeorEspera = 0;
        bool conRumbo = false; ///< whether rumbo holds a direction already
        double rumbo = 0.0;    ///< last direction of travel, radians
        double giro = 0.0;     ///< turned since the last progress, radians, clockwise positive
        int bucles = 0;
        int llegada = -1;
    };
    void Girar(Estado& e, const Coche& c);

    std::vector<Estado> coches;
};
