#pragma once

#include <allegro.h>

#include <cstdint>
#include <string>
#include <vector>

/// The one door to the graphics library's private state: its X window, its colour converter,
/// its 16-bit blender and its background thread. Used for speed only; each use has a public
/// way that gives the same pixels, taken whenever the door is closed.
///
/// The door opens only if the library running is the one the game was built against (its id
/// string, version numbers included) and the private structures it reads have, in the
/// library's own symbol table, the sizes the game was compiled with; later checks (the X
/// window's state, the blender's results) may close it. VUELTA_SIN_INTERNOS=1 keeps it
/// closed. Closing prints one line on standard error, once per run.
class InternosAllegro {
  public:
    /// Whether the private state may be used; the first call checks (before allegro_init is
    /// fine).
    static bool EnUso();

    /// Closes the door for the rest of the run, saying why (once) on standard error.
    static void Cerrar(const std::string& motivo);

    using FuncionFondo = void (*)(int);
    /// The library's background thread, as a table of its operations.
    struct HiloFondo {
        int (*iniciar)();
        void (*terminar)();
        int (*registrar)(FuncionFondo);
        int (*quitar)(FuncionFondo);
        void (*habilitar)();
        void (*deshabilitar)();
        int (*deshabilitado)();
    };
    /// Puts a thread in place of the library's own. Call before allegro_init. False, and the
    /// library keeps its thread, with the door closed.
    static bool SustituirHiloFondo(const HiloFondo& hilo);

    /// The library's 16-bit translucency blender as set_trans_blender(r, g, b, alfa) left it,
    /// or null with the door closed (or when the blender does not give the pixels the library
    /// gives): the caller then draws through the library in DRAW_MODE_TRANS.
    static BLENDER_FUNC MezclaTranslucida16(int alfa);

    /// The 32-bit pixel of every 16-bit colour (1 << 16 entries) by the converter the library
    /// has set up, or empty when it has none or the door is closed.
    static std::vector<std::uint32_t> TablaColores16a32();

    /// The library's X image, where its window's pixels are kept before they are sent.
    struct ImagenX {
        char* datos;
        int bytesPorFila;
    };
    /// True when the library shows a 16-bit screen through a 32-bit X image of at least
    /// ancho x alto with the converter whose table is given, as checked on a few pixels
    /// drawn through the library (the screen's top row, put back after). Call in solid
    /// drawing mode, from the thread that draws.
    static bool VentanaXDirecta(int ancho, int alto, const std::vector<std::uint32_t>& tabla);
    /// Valid once VentanaXDirecta succeeded, while the screen is acquired.
    static ImagenX ImagenDeLaVentana();
    /// Sends the ancho x alto top-left corner of the X image to the window, while the screen
    /// is acquired. True when X events wait in Xlib's queue.
    static bool EnviarImagen(int ancho, int alto);
    /// The X connection's descriptor, or -1 with no X display.
    static int ConexionX();
};
