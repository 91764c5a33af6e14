#pragma once

#include <string>
#include <vector>

#include "controls/ControlIA.h"
#include "world/Circuito.h"
#include "world/Coche.h"
#include "world/MedicionCarrera.h"

/// A track raced headless by computer drivers, as trackcheck and the track editor's live
/// test race it: loaded from its text, stepped in slices of any size (the result does not
/// depend on them), then measured and judged by one rule.
class PruebaCircuito {
  public:
    static constexpr int COCHES = 8;
    static constexpr int TICKS_POR_SEGUNDO = 100;
    static constexpr int TICKS_POR_DEFECTO = 60000; ///< ten minutes of game time
    static constexpr int PASO_RASTRO = 5;           ///< ticks between recorded path points
    // What the check refuses.
    static constexpr int ESPERA_MAXIMA = 25 * TICKS_POR_SEGUNDO; ///< ticks waiting for a marker
    static constexpr double BUCLES_POR_VUELTA_MAXIMOS = 1.0;     ///< of the median car

    /// Red, green, blue of each car's path where a picture draws them.
    static constexpr unsigned char COLORES_RASTRO[COCHES][3] = {
        {255, 80, 80},  {80, 160, 255},  {255, 160, 0},  {200, 80, 255},
        {80, 255, 200}, {255, 255, 255}, {160, 120, 60}, {255, 120, 200}};

    struct Punto {
        double x, y; ///< world units
    };

    /// The figures of one raced track, for the check and the tables.
    struct Cifras {
        std::string fichero, nombre;
        int vueltas = 0;
        double largo = 0.0;               ///< a lap along the aim points, world units
        MedicionCarrera::Resumen tiempos; ///< lap times, ticks
        int peorEspera = 0;               ///< ticks
        int bucles = 0;
        double buclesMediana = 0.0; ///< a lap, of the median car
        int sinLlegar = 0;          ///< cars that did not finish
        bool finito = true;

        bool EsperaExcesiva() const { return peorEspera > ESPERA_MAXIMA; }
        bool BuclesExcesivos() const { return buclesMediana > BUCLES_POR_VUELTA_MAXIMOS; }
        /// Why the check fails the track, in English; empty when it passes.
        std::string Fallos() const;
    };

    /// numeroCoches: 1 to COCHES; the race ends when all have finished or after ticksMaximos.
    explicit PruebaCircuito(int numeroCoches = COCHES, int ticksMaximos = TICKS_POR_DEFECTO);
    PruebaCircuito(const PruebaCircuito&) = delete;
    PruebaCircuito& operator=(const PruebaCircuito&) = delete;

    /// Loads the track; false with the loader's reason (naming origen) when it is refused.
    bool Cargar(const std::string& texto, const std::string& origen, std::string& error);
    /// Runs at most n more ticks; true once the race is over.
    bool Avanzar(int n);
    bool Terminada() const;
    Cifras Medir(const std::string& fichero) const;

    const Circuito& Pista() const { return circuito; }
    const MedicionCarrera& Medicion() const { return medicion; }
    int Coches() const { return numeroCoches; }
    /// Car i's path on its first lap, a point every PASO_RASTRO ticks.
    const std::vector<Punto>& Rastro(int i) const { return rastros[i]; }
    int ChoquesPoste() const { return choquesPoste; }
    int ChoquesCoche() const { return choquesCoche; }
    int Adelantamientos() const { return adelantamientos; }
    bool Finito() const { return finito; }

    /// One lap as the computer driver aims it: from the start line's middle through every
    /// marker's aim point and back, world units.
    static double LargoVuelta(const Circuito& circuito);

  private:
    void Paso();

    int numeroCoches;
    int ticksMaximos;
    int tick = 0;
    bool cargado = false;
    Circuito circuito;
    Coche coches[COCHES];
    ControlIA pilotos[COCHES];
    MedicionCarrera medicion;
    std::vector<Punto> rastros[COCHES];
    std::vector<const Coche*> ordenAnterior;
    int choquesPoste = 0;    ///< ticks a car spent touching a marker
    int choquesCoche = 0;    ///< ticks a pair of cars spent touching
    int adelantamientos = 0; ///< changes of position, counted once per pair
    bool finito = true;
    bool todosLlegaron = false;
};
