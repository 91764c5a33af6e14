#pragma once

#include <cstdint>
#include <vector>

#include "race/FotoCarrera.h"
#include "replay/Reproduccion.h"

class Carrera;

/// A recorded race watched with controls: play and pause, five speeds, steps forward and back,
/// seeks, and the car the view follows. Every position shown is reached through the exact
/// world: the race is put back to the nearest snapshot at or before it and stepped from there.
/// The snapshots are taken by one headless run of the whole recording when the viewer opens
/// (which also checks the recording and finds where the laps end), one every Intervalo() steps.
///
/// The keys (Allegro scancodes), also listed on screen and in the README:
/// Space pause / resume; Down / Up slower / faster
/// (x1/4, x1/2, x1, x2, x4); ',' / '.' one step back / forward (pausing first); Left / Right
/// 5 s back / forward; Home the start; 1 to 8 one viewport following that car, 0 the
/// recorded viewports again; F1 the key help again.
class VisorRepeticion {
  public:
    static constexpr int SALTO = 500;              ///< ticks, a seek of 5 s
    static constexpr int INTERVALO_MINIMO = 100;   ///< steps between snapshots at least
    static constexpr int FOTOS_MAXIMAS = 2000;     ///< more steps widen the interval instead
    static constexpr int TICKS_AYUDA = 500;        ///< the key help shows 5 s
    static constexpr int TICKS_AVISO = 200;        ///< a changed speed shows 2 s
    static constexpr int NUMERO_VELOCIDADES = 5;
    /// Steps per tick, in quarters: x1/4, x1/2, x1, x2, x4.
    static constexpr int CUARTOS[NUMERO_VELOCIDADES] = {1, 2, 4, 8, 16};
    static constexpr int VELOCIDAD_NORMAL = 2; ///< index of x1

    /// carrera was just prepared by reproduccion from a recording of pasos steps; both outlive
    /// the viewer; anchoPantalla x altoPantalla is the frame a single viewport fills. Runs the
    /// whole recording once and puts the race back at its start. Throws Excepcion (naming the
    /// step) when the race differs from the recording.
    VisorRepeticion(Carrera& carrera, Reproduccion& reproduccion, std::uint32_t pasos,
                    int anchoPantalla, int altoPantalla);

    /// One key pressed (an Allegro scancode); unknown keys do nothing.
    void Tecla(int scancode);
    /// Spends ticks of real time: steps as many as the speed makes of them (a fraction is
    /// kept for the next call), none while paused. After the last recorded step the race goes
    /// on with no player input, as the game would have run it.
    void Avanzar(int ticks);
    /// Shows the race at step paso, exactly as played there; clamped to 0 and to the end of the
    /// recording or the furthest step shown, whichever is later.
    void IrA(std::int64_t paso);
    /// Viewports follow the recorded players again (-1) or one viewport follows car coche.
    void Seguir(int coche);

    bool Pausado() const { return pausado; }
    int Velocidad() const { return velocidad; } ///< index into CUARTOS
    int Paso() const;                           ///< the step shown: the race clock
    std::uint32_t Pasos() const { return pasos; }
    int Seguido() const { return seguido; } ///< the car followed, -1: the recorded viewports
    int Intervalo() const { return intervalo; }
    std::size_t Fotos() const { return fotos.size(); }
    /// Bytes one snapshot holds, heap included (the largest of those taken).
    std::size_t BytesPorFoto() const;
    /// Steps at which the leading car completed each lap, in order.
    const std::vector<int>& FinesVuelta() const { return finesVuelta; }
    bool MostrarAyuda() const { return tiempo < ayudaHasta; }
    bool MostrarVelocidad() const { return pausado || velocidad != VELOCIDAD_NORMAL || tiempo < avisoHasta; }
    /// Counts every change of what is shown besides the race clock (pause, speed, car, help).
    int Cambios() const { return cambios; }

  private:
    struct Foto {
        FotoCarrera carrera;
        Reproduccion::Estado reproduccion;
    };

    void Pausar(bool pausa);
    void CambiarVelocidad(int delta);
    /// One step forward, a snapshot taken when it lands on one not taken yet.
    void Dar();
    void Tomar(Foto& foto) const;
    void Volver(const Foto& foto);
    void Avisar();
    /// IrA without the upper bound.
    void Ir(std::int64_t paso);

    Carrera& carrera;
    Reproduccion& reproduccion;
    std::uint32_t pasos;
    int anchoPantalla, altoPantalla;
    int intervalo = INTERVALO_MINIMO;
    std::vector<Foto> fotos; ///< fotos[k]: the race at step k * intervalo
    std::vector<int> finesVuelta;
    // The recorded viewports, put back by Seguir(-1).
    int vistas = 1, primeraVista = 0;
    int anchoVista[Carrera::MAX_JUGADORES] = {}, altoVista[Carrera::MAX_JUGADORES] = {};

    bool pausado = false;
    int velocidad = VELOCIDAD_NORMAL;
    int cuartos = 0; ///< quarter steps owed by the speed
    int seguido = -1;
    int alcanzado = 0; ///< the furthest step run
    int tiempo = 0; ///< ticks of real time the viewer has been open
    int ayudaHasta = TICKS_AYUDA;
    int avisoHasta = 0;
    int cambios = 0;
};
