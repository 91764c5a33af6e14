#pragma once

#include <allegro.h>

/// Whether pixel (x, y) of b shows the colour made with makecol (compared as red, green and
/// blue, so that it holds in any pixel layout of the 16-bit format).
inline bool PixelEs(BITMAP* b, int x, int y, int color) {
    const int p = getpixel(b, x, y);
    return getr(p) == getr(color) && getg(p) == getg(color) && getb(p) == getb(color);
}

/// Whether pixel (x, y) of b shows (r, g, bl) after the round trip through b's pixel format.
inline bool PixelEs(BITMAP* b, int x, int y, int r, int g, int bl) {
    return PixelEs(b, x, y, makecol(r, g, bl));
}
