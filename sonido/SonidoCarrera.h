#pragma once

#include <allegro.h>

#include "sonido/Altavoz.h"
#include "sonido/Efecto.h"

class Circuito;
class Coche;

/// What a race sounds like, worked out from the world after each step; it only reads the
/// world, so a race sounds the same whether its cars are driven by people or by a replay.
///
/// Each player on this machine (an oyente: the car a viewport follows) has an engine voice:
/// its pitch follows the car's speed, its volume the engine force (the accelerator), its pan
/// the viewport's side of the screen. The nearest other cars within OIDO of a player's car
/// get the VOCES_OTROS other engine voices, quieter with distance; a voice with no car near
/// is stopped, so that the mixer spends nothing on it. A contact plays the thump,
/// louder the faster the impact, quieter for a car far from every player. Passing a marker,
/// a lap and the finish play theirs for the players' own cars only. The start lights beep:
/// low at each red light, high at green. Every voice is reserved by Empezar: a step
/// allocates nothing.
class SonidoCarrera {
  public:
    static constexpr int MAX_OYENTES = 4;
    static constexpr int VOCES_OTROS = 2;
    static constexpr int MAX_COCHES = 16; ///< cars heard; the rest are left silent
    static constexpr double OIDO = 500.0; ///< world units: how far a player hears other cars
    static constexpr int CENTRO = 128;    ///< the pan of the screen's middle

    /// A player on this machine: the car followed and the pan of its viewport's side.
    struct Oyente {
        const Coche* coche = nullptr;
        int pan = CENTRO;
    };

    /// muestras: the effects' samples by Efecto (null: that effect stays silent); volumen
    /// 0..255 scales every sound.
    SonidoCarrera(Altavoz& altavoz, const SAMPLE* const (&muestras)[NUM_EFECTOS], int volumen);
    ~SonidoCarrera();
    SonidoCarrera(const SonidoCarrera&) = delete;
    SonidoCarrera& operator=(const SonidoCarrera&) = delete;

    /// Starts the engines of the players' cars (up to MAX_OYENTES) and notes the world's
    /// state, from which the next Paso tells what happened.
    void Empezar(const Circuito& circuito, const Oyente* oyentes, int numOyentes);

    /// After each world step: contacts, markers, laps, finishes; engines follow the cars.
    void Paso();

    /// The start lights as CuentaAtras::Luz shows them now; a change beeps.
    void Luz(int luz);

    /// The pan of a viewport whose middle is at x on a screen ancho pixels wide.
    static int PanDeVista(int x, int ancho);

  private:
    struct Motor {
        int voz = -1;
        bool sonando = false;
    };
    struct Seguido {
        double vx = 0.0, vy = 0.0; ///< velocity after the last step, units per tick
        int destello = 0;
    };
    struct Progreso {
        int baliza = 0, vueltas = 0;
        bool terminado = false;
    };

    void Tocar(Efecto efecto, int volumen, int pan);
    /// A voice for an engine, started when empezar; -1 when none is free.
    int ReservarMotor(bool empezar);
    void Parar();
    void NotarCoches();
    void Contactos();
    void Progresos();
    void Motores();
    void MotoresOtros();
    void PonerMotor(int voz, const Coche& coche, int volumen, int pan);
    /// The player nearest to c (-1: none within OIDO) and the distance to it.
    int OyenteCercano(const Coche& c, double& distancia) const;
    /// Volume factor of a sound at car c, 1 for a player's own car, 0 out of hearing; pan.
    double Cercania(const Coche& c, int& pan) const;
    bool EsOyente(const Coche* c) const;

    Altavoz& altavoz;
    const SAMPLE* muestras[NUM_EFECTOS];
    int volumen;
    const Circuito* circuito = nullptr;
    Oyente oyentes[MAX_OYENTES];
    int numOyentes = 0;
    Motor motores[MAX_OYENTES];
    Motor motoresOtros[VOCES_OTROS];
    const Coche* coches[MAX_COCHES] = {};
    Seguido seguidos[MAX_COCHES];
    int numCoches = 0;
    Progreso progresos[MAX_OYENTES];
    int luz = -1; ///< the start lights last seen; -1 none
};
