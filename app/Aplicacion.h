#pragma once

#include <allegro.h>

#include <atomic>

/// Game ticks elapsed and not yet consumed; ContarTick adds one 100 times a second.
extern std::atomic<int> ticksPendientes;

/// Set when the user closes the window; the menu and the race leave as if Esc/exit was chosen.
extern std::atomic<bool> cerrarVentana;

/// The three shared fonts and the datafile objects that hold them.
extern FONT* fuenteNewtown;
extern FONT* fuenteSmallFont;
extern FONT* fuenteCrystal;
extern DATAFILE* datoNewtown;
extern DATAFILE* datoSmallFont;
extern DATAFILE* datoCrystal;

/// Timer callback: counts one game tick, nothing else.
void ContarTick();

struct Opciones;

// The steps of the shell's start-up and shut-down that Aplicacion runs in this order.

/// Loads the three fonts from data.dat in the working directory; throws Excepcion naming
/// the missing file or font.
void CargarFuentes();
/// Starts ContarTick at 100 Hz.
void InstalarTick();
/// Removes the tick and unloads the sound effects, then unloads the fonts (crystal, newtown,
/// small_font) and clears their pointers. Safe after a partial start-up too.
void LiberarRecursos();

/// Holds SIGTERM and SIGINT back on this thread and those it starts, until
/// AtenderPeticionesDeFin. Call before allegro_init: the library installs handlers of its own
/// there, which abort a start-up they interrupt.
void RetenerPeticionesDeFin();

/// Puts the game's handler for SIGTERM and SIGINT in place of the library's and lets through
/// what was held back: a request to stop then ends the game like closing its window, and a
/// second one ends it at once. Call right after allegro_init.
void AtenderPeticionesDeFin();

/// Runs the title menu and the races until the player leaves. Every error that ends the game
/// (an Excepcion, or any other std::exception, running out of memory included) is reported
/// here: resources freed, graphics mode left, the message on standard error and in a message
/// box. Returns the exit status: EXIT_SUCCESS, or EXIT_FAILURE after such an error.
int Aplicacion(const Opciones& opciones);

class ArchivoAjustes;

/// The same with the user's settings file already read and applied (main does so before the
/// sound starts, whose volumes it may set); the Options screen saves its changes there.
int Aplicacion(const Opciones& opciones, ArchivoAjustes& ajustesUsuario);
