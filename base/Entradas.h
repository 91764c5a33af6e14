#pragma once

#include <cstdint>

/// A driver's four outputs of one step packed into the low four bits of a byte: what a
/// replay or a network peer stores for each human player and step. The packing takes any
/// driver with the four flags (a Control), so that the layers below the world can read it.
struct Entradas {
    static constexpr std::uint8_t ACELERAR = 1;
    static constexpr std::uint8_t FRENAR = 2;
    static constexpr std::uint8_t DERECHA = 4;
    static constexpr std::uint8_t IZQUIERDA = 8;
    static constexpr std::uint8_t TODAS = 15;

    template <class Conductor> static std::uint8_t Empaquetar(const Conductor& control) {
        return static_cast<std::uint8_t>(
            (control.acelerar ? ACELERAR : 0) | (control.frenar ? FRENAR : 0) |
            (control.derecha ? DERECHA : 0) | (control.izquierda ? IZQUIERDA : 0));
    }

    /// Sets the four outputs from a packed byte; bits above the fourth are ignored.
    template <class Conductor> static void Aplicar(std::uint8_t entradas, Conductor& control) {
        control.acelerar = (entradas & ACELERAR) != 0;
        control.frenar = (entradas & FRENAR) != 0;
        control.derecha = (entradas & DERECHA) != 0;
        control.izquierda = (entradas & IZQUIERDA) != 0;
    }
};
