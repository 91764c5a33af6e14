#pragma once

#include <cstddef>
#include <cstdio>

#include "base/Ritmo.h"

/// Writes a race time, given in ticks of 1/100 s, as minutes, seconds and hundredths
/// ("%02d:%02d:%02d"), cut to the buffer's size: the one format of every time shown.
inline void FormatearTiempo(char* texto, std::size_t tam, int ticks) {
    constexpr int TICKS_POR_MINUTO = 60 * TICKS_POR_SEGUNDO;
    std::snprintf(texto, tam, "%02d:%02d:%02d", ticks / TICKS_POR_MINUTO,
                  (ticks / TICKS_POR_SEGUNDO) % 60, ticks % TICKS_POR_SEGUNDO);
}
