#pragma once

#include <allegro.h>

/// Draws texto one character per cell, each cell as wide as the character
/// referencia and each character centred in its cell, so that digits do not
/// shift as numbers change. (x, y) is the first cell's left edge and the top.
void TextoMonoespaciado(BITMAP* destino, const FONT* fuente, const char* texto, int x, int y,
                        int color, char referencia);
