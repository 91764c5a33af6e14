#pragma once

#include <atomic>
#include <functional>

#include "base/Fuentes.h"
#include "race/CuentaAtras.h"
#include "race/ModoCarrera.h"

class Carrera;
class LimiteFotogramas;
class SonidoCarrera;
class SuperposicionCarrera;
class Video;

/// The one loop of every race shown in the window. Each turn reads the keys, lets the mode
/// spend the due ticks, then draws a frame and rests as the frame limit says. With a limit,
/// a turn in which neither the world, nor the start lights, nor the mode's own picture
/// (ModoCarrera::Cambios) moved draws nothing: it waits for the next tick instead, so every
/// frame shows something new and an idle loop sleeps. While
/// the start lights count down, the ticks are theirs: the mode's turns get none (the network
/// goes on, nothing steps) and Enter means nothing; Esc leaves as in the race.
class BucleCarrera {
  public:
    /// The loop's parts that touch the window, replaceable by tests.
    struct Ventana {
        std::function<TeclasCarrera()> leerTeclas;
        std::function<void(int luz)> dibujar; ///< luz: CuentaAtras::Luz now
    };

    /// The picture behind every race, in the datafile beside the game.
    static constexpr const char* IMAGEN_FONDO = "data.dat#back";

    /// Runs carrera through modo in the game's window until the mode leaves: the keyboard
    /// (Esc and the close button leave, Enter), PantallaCarrera's frames on video, after the
    /// start lights when cuentaAtras, and the race's sound when the game plays effects. Loads the
    /// race's background first and drops the ticks counted while loading. superposicion (not
    /// owned) draws over the world in each viewport.
    static void Jugar(Video& video, Carrera& carrera, ModoCarrera& modo, const Fuentes& fuentes,
                      std::atomic<int>& ticks, const std::atomic<bool>& cerrarVentana,
                      LimiteFotogramas& limite, bool cuentaAtras,
                      const SuperposicionCarrera* superposicion = nullptr);

    /// Starts the race's sound: each viewport's car heard, panned to the viewport's side of
    /// a screen ancho x alto.
    static void EmpezarSonido(SonidoCarrera& sonido, const Carrera& carrera, int ancho, int alto);

    /// The keys of a turn as the keyboard and the window's close button give them.
    static TeclasCarrera LeerTeclado(const std::atomic<bool>& cerrarVentana);

    /// The loop itself, on any window.
    static void Correr(const Carrera& carrera, ModoCarrera& modo, CuentaAtras& cuenta,
                       std::atomic<int>& ticks, LimiteFotogramas& limite, const Ventana& ventana);
};
