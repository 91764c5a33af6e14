#pragma once

#include <cstdio>

struct Opciones;

/// How the game shows its frames: what the command line says, else the configuration's
/// [game] keys, else the defaults, which leave the game as it is without either. Read once
/// by the shell and handed to Video, the menu and the race as plain values.
struct AjustesPantalla {
    int escala = 1;         ///< [game] scale, --scale: the window is 640*escala x 480*escala
    bool enVentana = false; ///< [game] windowed, --windowed: ask for a window
    int fotogramas =
        0; ///< [game] frame_limit, --fps: at most this many frames a second; 0 no limit
    bool mostrarFps = false; ///< [game] show_fps: the frame-rate overlay

    /// Reads the configuration (Allegro's, section "game") for whatever the options left
    /// unset. A key with a bad value keeps the default and gets one line on errores, the
    /// value shown with its control characters escaped.
    static AjustesPantalla Leer(const Opciones& opciones, std::FILE* errores);

    /// A scale whose picture a screen of ancho x alto pixels cannot show falls back to the
    /// largest that fits (at least 1), with one line on errores.
    void AjustarAPantalla(int ancho, int alto, std::FILE* errores);
};
