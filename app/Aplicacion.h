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
/// Removes the tick, then unloads the fonts (crystal, newtown, small_font) and clears their
/// pointers. Safe after a partial start-up too.
void LiberarRecursos();

/// Runs the title menu and the races until the player leaves; reports any Excepcion.
void Aplicacion(const Opciones& opciones);
