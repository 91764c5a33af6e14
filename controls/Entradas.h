#pragma once

#include <cstdint>

#include "world/Control.h"

/// A driver's four outputs of one step packed into the low four bits of a byte: what a
/// replay or a network peer stores for each human player and step.
struct Entradas {
    static constexpr std::uint8_t ACELERAR = 1;
    static constexpr std::uint8_t FRENAR = 2;
    static constexpr std::uint8_t DERECHA = 4;
    static constexpr std::uint8_t IZQUIERDA = 8;
    static constexpr std::uint8_t TODAS = 15;

    static std::uint8_t Empaquetar(const Control& control) {
        return static_cast<std::uint8_t>(
            (control.acelerar ? ACELERAR : 0) | (control.frenar ? FRENAR : 0) |
            (control.derecha ? DERECHA : 0) | (control.izquierda ? IZQUIERDA : 0));
    }

    /// Sets the four outputs from a packed byte; bits above the fourth are ignored.
    static void Aplicar(std::uint8_t entradas, Control& control) {
        control.acelerar = (entradas & ACELERAR) != 0;
        control.frenar = (entradas & FRENAR) != 0;
        control.derecha = (entradas & DERECHA) != 0;
        control.izquierda = (entradas & IZQUIERDA) != 0;
    }
};
