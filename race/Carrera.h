#pragma once

#include <allegro.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "controls/ControlIA.h"
#include "controls/ControlJoystick.h"
#include "controls/ControlTeclado.h"
#include "world/Camara.h"
#include "world/Circuito.h"
#include "world/Coche.h"
#include "world/Marcas.h"

class ArchivoMarcas;

/// The state of one race and its logic, without any window: the world and its
/// drivers, the cameras, the clock and the finishing order. JugarCarrera wires it
/// to the keyboard, the tick counter and the video output.
///
/// Members are declared in creation order, so that they are destroyed in the
/// reverse order: names, cameras, computer drivers, joysticks, keyboards, cars and
/// the circuit last.
class Carrera {
  public:
    static constexpr int MAX_JUGADORES = 4;
    static constexpr int NUM_COCHES = 8;
    static constexpr int TICKS_AVISO_RECORD = 300; ///< the new lap record note shows 3 s

    /// A viewport's place on the screen, pixels.
    struct Vista {
        int x, y, ancho, alto;
    };

    Carrera() = default;
    ~Carrera();
    Carrera(const Carrera&) = delete;
    Carrera& operator=(const Carrera&) = delete;

    /// Viewport i of the layout for the given number of players (clamped to 1..4).
    static Vista Disposicion(int jugadores, int i, int anchoPantalla, int altoPantalla);

    /// Links the objects, chooses the drivers from the configuration (section "game"),
    /// loads the track from its text and resets the race state. Throws what
    /// Circuito::Cargar(textoCircuito, origenCircuito) throws.
    void Preparar(int jugadores, const std::string& textoCircuito,
                  const std::string& origenCircuito, int anchoPantalla, int altoPantalla);
    /// As above, but player i's car is driven by controles[i] (not owned; null leaves it to
    /// the computer) instead of the driver the configuration names: replays and network
    /// peers feed the cars this way. nombresControl is then left empty.
    void Preparar(int jugadores, const std::string& textoCircuito,
                  const std::string& origenCircuito, int anchoPantalla, int altoPantalla,
                  Control* const (&controles)[MAX_JUGADORES]);
    /// A race of people on several machines (or its replay): the first `jugadores` cars (1 to
    /// NUM_COCHES) are the people's, car i driven by controles[i] (null: the computer's); this
    /// machine's viewports (1 to MAX_JUGADORES) follow cars primeraVista, primeraVista + 1...
    void PrepararVarios(int jugadores, int primeraVista, int vistas,
                        const std::string& textoCircuito, const std::string& origenCircuito,
                        int anchoPantalla, int altoPantalla,
                        Control* const (&controles)[NUM_COCHES]);

    /// A time trial: only the players' cars are on the track, no computer cars. Call before
    /// Preparar; a replay records it (Repeticion::contraReloj).
    void PonerContraReloj(bool solo) { contraReloj = solo; }
    bool ContraReloj() const { return contraReloj; }
    /// Cars on the track: every car, or in a time trial the players' only.
    int CochesEnPista() const { return contraReloj ? jugadores : NUM_COCHES; }

    /// The car's driver becomes the computer's from the next step on (a person who left a
    /// race of several machines); a car that has finished keeps having none.
    void CederAlOrdenador(int coche);

    /// Makes this race's state that of otra, a race prepared the same way (same track, people
    /// and viewports) and stepped further or less far: the cars, the computer drivers'
    /// outputs, the cameras, the order, the clock and the times. A car driven by a person in
    /// otra is driven here by the driver this race was prepared with for it (a wrapping
    /// driver added later, like a recording's, is dropped). Allocates nothing once both
    /// races have stepped alike. Network races keep a predicted race beside the confirmed one.
    void CopiarEstado(const Carrera& otra);

    /// Whether the loop is left at the top of a turn.
    bool DebeSalir(bool esc, bool enter) const;

    /// One world step: world, human cameras, finish bookkeeping, clock.
    void Paso();

    /// Sets carreraTerminada once every human player's car has finished.
    void ComprobarFinal();

    /// The logic of one loop turn: false when the race is left (no step is then
    /// performed); otherwise every due tick is spent on a step before returning.
    bool Turno(bool esc, bool enter, std::atomic<int>& ticks);

    /// Place of the car in clasificacion counted from 1, -1 when absent.
    int Posicion(const Coche* coche) const;

    /// Finishing place (from 1) and time of the car; false when it has not finished.
    bool Llegada(const Coche* coche, int& puesto, int& tiempo) const;

    /// A player's lap or race that beats the track's records, with where its replay proves
    /// it (marca.coche, desde, hasta: the race clock at its start and end).
    struct MarcaPendiente {
        Marcas::Tipo tipo = Marcas::VUELTA;
        Marcas::Marca marca;
    };

    /// Measures the human players' laps and races against the records of the track known by
    /// clave (read only), from the next step on; nullptr keeps no records. One that beats
    /// them is a record of this race (the note, PusoRecord) and waits in
    /// TomarMarcasPendientes: it is written only once its replay has proved it.
    void UsarMarcas(const ArchivoMarcas* archivo, const Marcas::Clave& clave);
    /// The records set since the last call, in the order they were set.
    std::vector<MarcaPendiente> TomarMarcasPendientes();

    /// Whether player i's viewport shows the new lap record note now.
    bool AvisoRecord(int jugador) const;

    /// Whether a person's driver drove the car from the start (the computer may drive it
    /// since: a person who left).
    bool DePersona(int coche) const;
    /// Whether the car set a lap or race record of the track in this race.
    bool PusoRecord(int coche) const;

    /// A hash of everything the next steps depend on: every car's motion, progress, flash
    /// and whether it still has a driver, the computer drivers' outputs (the brake is kept
    /// from step to step), the race order and finishing order (by car number, never by
    /// address), the clock and the track. Equal states give equal hashes; the smallest
    /// difference in a double changes it. The cameras are left out: they follow the cars
    /// and their size is the window's, which may differ between two runs of one race; so is
    /// carreraTerminada, which the loop sets between turns of as many steps as the frame
    /// rate allows.
    std::uint64_t HashEstado() const;

    /// The driver the configuration names for player i (0..3) of this machine, null when it
    /// names none; its keys are set by Preparar.
    Control* ControlConfigurado(int jugador);

    /// Number of the car in cochesCarrera, -1 for another pointer.
    int NumeroCoche(const Coche* coche) const;

    Circuito circuito;
    Coche cochesCarrera[NUM_COCHES];
    ControlTeclado teclado1;
    ControlTeclado teclado2;
    ControlJoystick joystick1;
    ControlJoystick joystick2;
    ControlJoystick joystick3;
    ControlJoystick joystick4;
    ControlIA pilotos[NUM_COCHES];
    Camara camaras[MAX_JUGADORES];
    std::string nombresControl[NUM_COCHES];

    BITMAP* fondo = nullptr; ///< background picture, owned: destroyed with the race
    int jugadores = 1;       ///< human players, 1..4 (1..8 on several machines)
    int vistas = 1;          ///< viewports on this screen, 1..4: jugadores in a local race
    int primeraVista = 0;    ///< the car the first viewport follows
    bool carreraTerminada = false;
    int reloj = 0; ///< race time, ticks of 1/100 s
    std::list<Coche*> llegadas;
    std::list<int> tiemposLlegada;
    /// Called at the end of every Paso, after the clock has advanced (recording, checks).
    std::function<void()> trasPaso;

    /// Each car's lap times in ticks, in order, the first from the start of the race; a lap
    /// ends in the step in which the car crosses the line, timed like a finish. Laps past
    /// the track's lap count are not noted. Room for them all is reserved by Preparar, so
    /// noting a lap allocates nothing.
    std::vector<int> tiemposVuelta[NUM_COCHES];

  private:
    friend class FotoCarrera; // copies the race state out and back in

    void PrepararCon(int jugadores, int primeraVista, int vistas, const std::string& textoCircuito,
                     const std::string& origenCircuito, int anchoPantalla, int altoPantalla,
                     Control* const* controles);
    // The steps of Preparar, in order.
    void PrepararControles();            ///< key sets and joystick numbers
    void LeerNombresControl(bool dados); ///< none read when the drivers are given
    void PrepararCamaras(int anchoPantalla, int altoPantalla);
    void EnlazarCoches(); ///< every car on the circuit with its computer driver
    void AsignarJugadores(Control* const* controles);
    void ReiniciarEstado();

    Control* ControlPorNombre(const std::string& nombre);
    bool Anotado(const Coche* coche) const;
    /// Notes the laps completed in this step and offers the humans' to the records.
    void AnotarVueltas();
    void Proponer(int coche, Marcas::Tipo tipo, int tiempo);

    bool humano[NUM_COCHES] = {};   ///< driven by a player's own driver
    int finVuelta[NUM_COCHES] = {}; ///< reloj when the car's last lap ended
    const ArchivoMarcas* archivoMarcas = nullptr;
    Marcas::Clave claveMarcas;
    std::vector<MarcaPendiente> pendientes;
    Marcas mejoresPendientes;                 ///< the best of this race so far, ahead of the file's
    int avisoRecordHasta[MAX_JUGADORES] = {}; ///< reloj until which the note shows
    bool recordPuesto[NUM_COCHES] = {};       ///< set a record in this race
    bool dePersona[NUM_COCHES] = {};          ///< humano as the race was set up
    bool contraReloj = false;
    Control* controlPersona[NUM_COCHES] = {}; ///< the person's driver the race was set up with
};
