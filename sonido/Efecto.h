#pragma once

/// The game's sound effects. Each is a sample in the datafile, named by NombreEfecto, made by
/// tools/sonidos.
enum class Efecto {
    MOTOR,       ///< the engine, a seamless loop
    GOLPE,       ///< a contact's thump
    BALIZA,      ///< a marker passed
    VUELTA,      ///< a lap completed
    META,        ///< the race finished
    PITIDO_BAJO, ///< start lights: a red light
    PITIDO_ALTO, ///< start lights: green
    MENU_MOVER,  ///< the menu's selection or a value moved
    MENU_ELEGIR, ///< a menu item chosen
};

constexpr int NUM_EFECTOS = 9;

/// The datafile object that holds the effect's sample.
inline const char* NombreEfecto(Efecto efecto) {
    // Named to sort after the fonts and before the title picture, which stays the datafile's
    // last object.
    static const char* const NOMBRES[NUM_EFECTOS] = {
        "sonido_motor",       "sonido_golpe",       "sonido_baliza",
        "sonido_vuelta",      "sonido_meta",        "sonido_pitido_bajo",
        "sonido_pitido_alto", "sonido_menu_mover",  "sonido_menu_elegir"};
    return NOMBRES[static_cast<int>(efecto)];
}
