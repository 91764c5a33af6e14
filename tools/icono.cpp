// icono: draws the game's desktop icon with Allegro on a memory bitmap and
// saves it as a PNG file with transparent corners.
//
//   icono SIZE OUT.png
//
// The picture: a rounded dark tile with an oval circuit, a chequered start line
// and a red car on the near straight. It is drawn at SS times its size on a
// 32-bit bitmap whose untouched pixels keep a mask colour; averaging down gives
// both smooth edges and the alpha channel (the share of covered samples).
#include <allegro.h>
#include <loadpng.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

constexpr int SS = 4;             // supersampling factor
constexpr double DISENO = 256.0;  // the design space, units per side
constexpr int TAMANO_MINIMO = 16; // icon sizes accepted, pixels
constexpr int TAMANO_MAXIMO = 1024;

[[noreturn]] void Fallar(const std::string& m) {
    throw std::runtime_error(m);
}

/// A canvas in design units: every coordinate is scaled to the supersampled bitmap.
struct Lienzo {
    BITMAP* bmp;
    double k; // pixels per design unit
    int vacio;

    int X(double v) const { return static_cast<int>(std::lround(v * k)); }

    void Rectangulo(double x1, double y1, double x2, double y2, int c) const {
        rectfill(bmp, X(x1), X(y1), X(x2) - 1, X(y2) - 1, c);
    }
    void Circulo(double x, double y, double r, int c) const {
        circlefill(bmp, X(x), X(y), X(r), c);
    }
    void Elipse(double x, double y, double rx, double ry, int c) const {
        ellipsefill(bmp, X(x), X(y), X(rx), X(ry), c);
    }
    /// A rectangle with round corners of radius r.
    void Redondeado(double x1, double y1, double x2, double y2, double r, int c) const {
        Rectangulo(x1 + r, y1, x2 - r, y2, c);
        Rectangulo(x1, y1 + r, x2, y2 - r, c);
        Circulo(x1 + r, y1 + r, r, c);
        Circulo(x2 - r, y1 + r, r, c);
        Circulo(x1 + r, y2 - r, r, c);
        Circulo(x2 - r, y2 - r, r, c);
    }
};

void Dibujar(const Lienzo& l) {
    // The tile: a vertical gradient from night blue to near black, clipped to a rounded square.
    BITMAP* tile = create_bitmap_ex(32, l.bmp->w, l.bmp->h);
    if (!tile)
        Fallar("out of memory for the tile");
    for (int y = 0; y < tile->h; ++y) {
        double t = y / double(tile->h);
        hline(tile, 0, y, tile->w - 1,
              makecol32(static_cast<int>(28 - 14 * t), static_cast<int>(44 - 26 * t),
                        static_cast<int>(84 - 50 * t)));
    }
    l.Redondeado(8, 8, 248, 248, 44, makecol32(255, 255, 255));
    for (int y = 0; y < tile->h; ++y)
        for (int x = 0; x < tile->w; ++x)
            if (getpixel(l.bmp, x, y) != l.vacio)
                putpixel(l.bmp, x, y, getpixel(tile, x, y));
    destroy_bitmap(tile);

    // The circuit: a grass oval, the asphalt ring, kerbs, and the infield again.
    int asfalto = makecol32(74, 78, 88), hierba = makecol32(40, 120, 60);
    l.Elipse(128, 132, 108, 84, makecol32(28, 92, 46));
    l.Elipse(128, 132, 100, 76, asfalto);
    for (int i = 0; i < 36; ++i) {
        double a = i * 2 * M_PI / 36;
        l.Circulo(128 + 72 * std::cos(a), 132 + 50 * std::sin(a), 5,
                  i % 2 ? makecol32(230, 40, 40) : makecol32(240, 240, 240));
    }
    l.Elipse(128, 132, 70, 48, hierba);

    // The start line across the near straight: two rows of chequers.
    for (int fila = 0; fila < 2; ++fila)
        for (int i = 0; i < 4; ++i) {
            double y = 182 + i * 6.5;
            int c = (i + fila) % 2 ? makecol32(20, 20, 20) : makecol32(250, 250, 250);
            l.Rectangulo(150 + fila * 7, y, 157 + fila * 7, y + 6.5, c);
        }

    // The car, seen from above, heading left along the near straight.
    int negro = makecol32(16, 16, 20), rojo = makecol32(220, 30, 36);
    l.Rectangulo(82, 178, 96, 184, negro); // wheels
    l.Rectangulo(82, 206, 96, 212, negro);
    l.Rectangulo(122, 178, 136, 184, negro);
    l.Rectangulo(122, 206, 136, 212, negro);
    l.Redondeado(72, 182, 142, 208, 9, rojo);
    l.Rectangulo(70, 186, 76, 204, makecol32(250, 210, 60));      // front wing
    l.Rectangulo(138, 184, 146, 206, makecol32(150, 18, 24));     // rear wing
    l.Redondeado(96, 187, 114, 203, 5, makecol32(120, 190, 240)); // windscreen
    l.Rectangulo(114, 193, 136, 197, makecol32(250, 250, 250));   // stripe
}

/// Averages the canvas down to SIZE x SIZE: colour of the covered samples, alpha their share.
BITMAP* Reducir(const Lienzo& l, int tamano) {
    BITMAP* out = create_bitmap_ex(32, tamano, tamano);
    if (!out)
        Fallar("out of memory for the icon");
    for (int y = 0; y < tamano; ++y)
        for (int x = 0; x < tamano; ++x) {
            int r = 0, g = 0, b = 0, n = 0;
            for (int sy = 0; sy < SS; ++sy)
                for (int sx = 0; sx < SS; ++sx) {
                    int c = getpixel(l.bmp, x * SS + sx, y * SS + sy);
                    if (c == l.vacio)
                        continue;
                    r += getr32(c), g += getg32(c), b += getb32(c), ++n;
                }
            int a = (n * 255 + SS * SS / 2) / (SS * SS);
            putpixel(out, x, y, n ? makeacol32(r / n, g / n, b / n, a) : makeacol32(0, 0, 0, 0));
        }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: icono SIZE OUT.png\n");
        return 2;
    }
    try {
        char* fin = nullptr;
        long tamano = std::strtol(argv[1], &fin, 10);
        if (*fin != '\0' || tamano < TAMANO_MINIMO || tamano > TAMANO_MAXIMO)
            Fallar(std::string("size '") + argv[1] + "' is not a number of pixels in " +
                   std::to_string(TAMANO_MINIMO) + ".." + std::to_string(TAMANO_MAXIMO));
        if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
            Fallar("cannot start Allegro");
        set_color_depth(32);
        int lado = static_cast<int>(tamano) * SS;
        BITMAP* grande = create_bitmap_ex(32, lado, lado);
        if (!grande)
            Fallar("out of memory for the canvas");
        // A mask colour no drawing uses marks the samples left transparent.
        int vacio = makecol32(255, 0, 255);
        clear_to_color(grande, vacio);
        Lienzo l{grande, lado / DISENO, vacio};
        Dibujar(l);
        BITMAP* icono = Reducir(l, static_cast<int>(tamano));
        destroy_bitmap(grande);
        int r = save_png(argv[2], icono, nullptr);
        destroy_bitmap(icono);
        if (r != 0)
            Fallar(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "icono: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
