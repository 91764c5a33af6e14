// pinta: draws the game's two pictures with Allegro on memory bitmaps and
// saves them as PNG files.
//
//   pinta FONTDIR back.png title.png
//
// "back" is the static asphalt under every race viewport; "title" is the menu
// picture (name and art on the left, a calm dark panel where the menu draws its
// white items on the right). Both are drawn at SS times their size and then
// averaged down, which gives smooth edges, and are dithered to the 5-6-5 levels
// of the game's 16-bit mode so that gradients do not band there.
#include <allegro.h>
#include <ft2build.h>
#include <loadpng.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Disposicion.h"

namespace {

constexpr int ANCHO = 640; // picture size, pixels
constexpr int ALTO = 480;
// Supersampling factor. With 3 the canvas is 1920x1440 and each saved pixel is the mean of 9
// canvas pixels. Drawing calls take picture pixels and scale by SS themselves; masks, blur radii
// and Pintar offsets are in canvas pixels, so callers multiply those by SS.
constexpr int SS = 3; // supersampling factor
constexpr double PI = 3.14159265358979323846;

[[noreturn]] void Fallar(const std::string& m) {
    throw std::runtime_error(m);
}

struct Color {
    double r, g, b;
};

// Linear mix: t = 0 gives a, t = 1 gives b. t is not clamped here, so callers keep it in 0..1.
Color Mezcla(Color a, Color b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Rounds and clamps to a byte: 127.5 gives 128, 300 gives 255, -3 gives 0. Colour arithmetic may
// therefore overshoot freely until the colour is packed.
int A8(double v) {
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}
// Packs for a 32-bit bitmap whatever the current colour depth is, so the result fits the canvas
// but not the 24-bit output picture.
int Col(Color c) {
    return makecol32(A8(c.r), A8(c.g), A8(c.b));
}

/// Small deterministic generator: the same pictures on every build.
struct Azar {
    // Xorshift state, which must start nonzero: from 0 the shifts and xors give 0 for ever.
    uint32_t s;
    uint32_t Siguiente() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Keeps the low 24 bits and divides by 2^24, so the result can be 0 but never reaches 1.
    double Uniforme() { return (Siguiente() & 0xFFFFFF) / double(0x1000000); }
};

/// Smooth value noise on a lattice, in 0..1.
double Hash(int x, int y, uint32_t semilla) {
    // The unsigned casts make negative lattice coordinates and overflowing products wrap in a
    // defined way, so the same point and seed give the same value on each run.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 semilla * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Folds the high bits down and keeps 16 of them; dividing by 65535 makes both 0 and 1
    // reachable.
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double Ruido(double x, double y, uint32_t semilla) {
    // floor, not a plain cast: a cast would round -0.5 to 0 and make the fraction negative.
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    double fx = x - ix, fy = y - iy;
    // Smoothstep weights have zero slope at 0 and 1, so the noise has no visible creases along the
    // lattice lines.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    double a = Hash(ix, iy, semilla), b = Hash(ix + 1, iy, semilla);
    double c = Hash(ix, iy + 1, semilla), d = Hash(ix + 1, iy + 1, semilla);
    // Mixes the upper pair of corners by fx, then the lower pair, and then the two results by fy.
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Sums octaves of halving weight and rising frequency. Dividing by the total weight keeps the
// result in 0..1: three octaves weigh 0.5 + 0.25 + 0.125 = 0.875. At least one octave is required,
// or the division is 0/0.
double Fractal(double x, double y, uint32_t semilla, int octavas) {
    double suma = 0, peso = 0.5, total = 0;
    for (int o = 0; o < octavas; ++o) {
        // Each octave takes its own seed, and the factor 2.03 instead of 2 keeps most lattice
        // points of successive octaves from coinciding.
        suma += Ruido(x, y, semilla + o) * peso;
        total += peso;
        x *= 2.03;
        y *= 2.03;
        peso *= 0.5;
    }
    return suma / total;
}

struct P {
    double x, y;
};
P operator+(P a, P b) {
    return {a.x + b.x, a.y + b.y};
}
P operator-(P a, P b) {
    return {a.x - b.x, a.y - b.y};
}
P operator*(P a, double k) {
    return {a.x * k, a.y * k};
}
double Largo(P a) {
    return std::hypot(a.x, a.y);
}
// Rotates by ang radians. As y grows downwards, a positive angle turns clockwise on screen: (1, 0)
// turned by PI/2 becomes (0, 1), which points down.
P Girar(P a, double ang) {
    return {a.x * std::cos(ang) - a.y * std::sin(ang), a.x * std::sin(ang) + a.y * std::cos(ang)};
}

/// A canvas SS times the picture size; coordinates given in picture pixels.
class Lienzo {
  public:
    // The depth is fixed at 32 bits because Mezclar, Leer and Escribir access the rows directly as
    // uint32_t.
    Lienzo() : bmp(create_bitmap_ex(32, ANCHO * SS, ALTO * SS)) {
        if (!bmp)
            Fallar("out of memory for the canvas");
    }
    ~Lienzo() { destroy_bitmap(bmp); }
    // The canvas owns its bitmap; a copy would make two destructors free the same one.
    Lienzo(const Lienzo&) = delete;
    Lienzo& operator=(const Lienzo&) = delete;

    BITMAP* bmp;

    /// Opacity 0..1 for the primitives that follow.
    void Opacidad(double a) {
        // The drawing mode is global to Allegro, not part of the canvas, so each primitive sets it
        // through here and returns to solid mode when done. Without that, a translucent shape
        // would leak its opacity into the next direct Allegro call.
        if (a >= 1.0) {
            solid_mode();
        } else {
            set_trans_blender(0, 0, 0, A8(a * 255));
            drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
        }
    }
    void Poligono(const std::vector<P>& pts, Color c, double a = 1.0) {
        std::vector<int> v;
        for (P p : pts) {
            // Vertices snap to canvas pixels, that is to thirds of a picture pixel; the later
            // averaging turns these steps into smooth edges.
            v.push_back(static_cast<int>(std::lround(p.x * SS)));
            v.push_back(static_cast<int>(std::lround(p.y * SS)));
        }
        Opacidad(a);
        polygon(bmp, static_cast<int>(pts.size()), v.data(), Col(c));
        solid_mode();
    }
    void Circulo(P p, double r, Color c, double a = 1.0) {
        Opacidad(a);
        circlefill(bmp, static_cast<int>(std::lround(p.x * SS)),
                   static_cast<int>(std::lround(p.y * SS)),
                   std::max(0, static_cast<int>(std::lround(r * SS))), Col(c));
        solid_mode();
    }
    /// A straight stroke of the given width with square ends.
    void Trazo(P a, P b, double ancho, Color c, double alfa = 1.0) {
        P d = b - a;
        double l = Largo(d);
        // A stroke of no length has no direction, and the division by l below would fail.
        if (l <= 0)
            return;
        // The unit normal scaled to half the width. From (0, 0) to (10, 0) with width 2, n is (0,
        // 1) and the corners are (0, 1), (10, 1), (10, -1) and (0, -1).
        P n = P{-d.y / l, d.x / l} * (ancho / 2);
        Poligono({a + n, b + n, b - n, a - n}, c, alfa);
    }
    /// Blends colour c into one canvas pixel with coverage a.
    void Mezclar(int x, int y, Color c, double a) {
        // Pixels outside the canvas are dropped, which lets Pintar shift a mask past the edges
        // without checks of its own.
        if (x < 0 || y < 0 || x >= bmp->w || y >= bmp->h || a <= 0)
            return;
        uint32_t* fila = reinterpret_cast<uint32_t*>(bmp->line[y]);
        int v = fila[x];
        a = std::min(a, 1.0);
        Color d{double(getr32(v)), double(getg32(v)), double(getb32(v))};
        fila[x] = Col(Mezcla(d, c, a));
    }
    // Unlike Mezclar, Leer and Escribir do no bounds check: x and y must lie inside the canvas.
    Color Leer(int x, int y) const {
        int v = reinterpret_cast<uint32_t*>(bmp->line[y])[x];
        return {double(getr32(v)), double(getg32(v)), double(getb32(v))};
    }
    void Escribir(int x, int y, Color c) { reinterpret_cast<uint32_t*>(bmp->line[y])[x] = Col(c); }
};

/// A coverage mask over the canvas (for text, glows and soft shadows).
struct Mascara {
    // One float per canvas pixel, 0 for empty and 1 for full. The size is fixed to that of Lienzo,
    // so mask and canvas coordinates match one to one.
    int w = ANCHO * SS, h = ALTO * SS;
    std::vector<float> v = std::vector<float>(static_cast<size_t>(ANCHO * SS) * ALTO * SS, 0.0f);
    // Unchecked access: callers clip first. Get is the tolerant reader that treats everything
    // outside as empty.
    float& At(int x, int y) { return v[static_cast<size_t>(y) * w + x]; }
    float Get(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return 0.0f;
        return v[static_cast<size_t>(y) * w + x];
    }
};

/// Separable box blur, repeated: close to a Gaussian.
void Desenfocar(Mascara& m, int radio, int pasadas) {
    // Each pass blurs the rows into tmp, swaps, then blurs the columns of that result and swaps
    // back, so the final data ends in m.v.
    std::vector<float> tmp(m.v.size());
    for (int p = 0; p < pasadas; ++p) {
        for (int y = 0; y < m.h; ++y) {
            double suma = 0;
            // Fills the window centred on pixel 0. From there a running sum makes the cost per
            // pixel independent of the radius.
            for (int x = -radio; x <= radio; ++x)
                suma += m.Get(x, y);
            for (int x = 0; x < m.w; ++x) {
                tmp[static_cast<size_t>(y) * m.w + x] = static_cast<float>(suma / (2 * radio + 1));
                // Slides the window one pixel: the one entering on the right is added and the one
                // leaving on the left is taken away. With radius 1, a row 0 0 3 0 0 becomes 0 1 1
                // 1 0. Get supplies 0 past the edges, so coverage fades there.
                suma += m.Get(x + radio + 1, y) - m.Get(x - radio, y);
            }
        }
        m.v.swap(tmp);
        for (int x = 0; x < m.w; ++x) {
            double suma = 0;
            for (int y = -radio; y <= radio; ++y)
                suma += m.Get(x, y);
            for (int y = 0; y < m.h; ++y) {
                tmp[static_cast<size_t>(y) * m.w + x] = static_cast<float>(suma / (2 * radio + 1));
                suma += m.Get(x, y + radio + 1) - m.Get(x, y - radio);
            }
        }
        m.v.swap(tmp);
    }
}

/// Grows the mask by a disc of the given radius (canvas pixels).
Mascara Engordar(const Mascara& m, int radio) {
    // The result starts empty in a mask of its own: growing in place would make freshly covered
    // pixels grow again as the scan reached them.
    Mascara r;
    std::vector<P> disco;
    for (int dy = -radio; dy <= radio; ++dy)
        for (int dx = -radio; dx <= radio; ++dx)
            if (dx * dx + dy * dy <= radio * radio)
                disco.push_back({double(dx), double(dy)});
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            // Skipping empty pixels matters for speed, since each covered one visits the whole
            // disc.
            if (m.v[static_cast<size_t>(y) * m.w + x] <= 0)
                continue;
            float c = m.v[static_cast<size_t>(y) * m.w + x];
            for (P d : disco) {
                int xx = x + int(d.x), yy = y + int(d.y);
                // Keeping the maximum lets the soft edge of a glyph grow without lowering a
                // neighbour that is already full. The disc includes its centre, so the original
                // shape survives.
                if (xx >= 0 && yy >= 0 && xx < r.w && yy < r.h)
                    r.At(xx, yy) = std::max(r.At(xx, yy), c);
            }
        }
    return r;
}

// Paints the mask with the colour that `color` returns for each point. The function receives the
// unshifted position in picture pixels, while dx and dy move the painted result in canvas pixels;
// a gradient thus stays tied to the shape and not to its offset.
template <class F>
void Pintar(Lienzo& l, const Mascara& m, F color, double alfa = 1.0, int dx = 0, int dy = 0) {
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float c = m.v[static_cast<size_t>(y) * m.w + x];
            if (c > 0)
                l.Mezclar(x + dx, y + dy, color(x / double(SS), y / double(SS)), c * alfa);
        }
}

/// Writes text into a mask with FreeType: left edge x, baseline y, slanted by `inclinacion`.
void Texto(Mascara& m, FT_Face face, const std::string& texto, double x, double y, double pixeles,
           double inclinacion, double espaciado = 0) {
    // The glyphs are rendered at canvas scale, so they are averaged down like everything else.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(pixeles * SS)));
    // A shear in 16.16 fixed point: x grows by inclinacion times the height above the baseline.
    // With 0.22, a point 100 pixels up moves 22 to the right, while the baseline stays put.
    FT_Matrix mat = {0x10000, static_cast<FT_Fixed>(std::lround(inclinacion * 65536.0)), 0,
                     0x10000};
    FT_Set_Transform(face, &mat, nullptr);
    double pluma = x * SS;
    // Each byte is taken as one character code, so multi-byte UTF-8 text would come out as
    // separate characters. The unsigned type keeps bytes above 127 from turning negative.
    for (unsigned char ch : texto) {
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER | FT_LOAD_NO_HINTING))
            Fallar("FreeType cannot render the title");
        FT_GlyphSlot s = face->glyph;
        int ox = static_cast<int>(std::lround(pluma)) + s->bitmap_left;
        // bitmap_top counts upwards from the baseline and rows count downwards, hence the
        // subtraction.
        int oy = static_cast<int>(std::lround(y * SS)) - s->bitmap_top;
        for (unsigned r = 0; r < s->bitmap.rows; ++r)
            for (unsigned c = 0; c < s->bitmap.width; ++c) {
                int xx = ox + int(c), yy = oy + int(r);
                // Clips to the mask and keeps the larger coverage: the boxes of slanted letters
                // may overlap, and a plain write would let the blank corner of one erase part of
                // the previous one.
                if (xx >= 0 && yy >= 0 && xx < m.w && yy < m.h)
                    m.At(xx, yy) =
                        std::max(m.At(xx, yy), s->bitmap.buffer[r * s->bitmap.pitch + c] / 255.0f);
            }
        // The advance comes in 1/64 pixel. The pen stays fractional and is rounded per glyph, so
        // rounding errors do not add up along the word.
        pluma += s->advance.x / 64.0 + espaciado * SS;
    }
    // The transform stays with the face, so it is reset for later users.
    FT_Set_Transform(face, nullptr, nullptr);
}

/// Averages the canvas down to the picture, with ordered dithering to 5-6-5.
BITMAP* Reducir(const Lienzo& l) {
    static const int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The caller owns the returned bitmap and has to destroy it.
    BITMAP* out = create_bitmap_ex(24, ANCHO, ALTO);
    if (!out)
        Fallar("out of memory for the picture");
    for (int y = 0; y < ALTO; ++y)
        for (int x = 0; x < ANCHO; ++x) {
            double r = 0, g = 0, b = 0;
            for (int sy = 0; sy < SS; ++sy)
                for (int sx = 0; sx < SS; ++sx) {
                    Color c = l.Leer(x * SS + sx, y * SS + sy);
                    r += c.r, g += c.g, b += c.b;
                }
            // The threshold runs from 0.5/16 to 15.5/16 in a pattern that repeats every 4 pixels.
            // It is added before rounding down, so the fraction of a level decides how many pixels
            // of each 4x4 cell go up.
            double n = SS * SS, umbral = (BAYER[y & 3][x & 3] + 0.5) / 16.0;
            auto nivel = [umbral](double v, int bits) {
                int maximo = (1 << bits) - 1;
                // For v = 128 at 5 bits the level is 15.56: 9 of the 16 thresholds lift it to 16
                // and 7 leave it at 15, a mean of 15.56. Pure black and pure white stay untouched,
                // as the threshold is above 0 and below 1.
                int q = std::clamp(static_cast<int>(std::floor(v / 255.0 * maximo + umbral)), 0,
                                   maximo);
                // Widens the level to 8 bits by repeating its top bits below, so 31 becomes 255
                // and 16 becomes 132. Dropping the low bits again gives back the same level, so
                // the dither pattern survives a 5-6-5 conversion.
                return (q << (8 - bits)) | (q >> (2 * bits - 8));
            };
            putpixel(out, x, y, makecol24(nivel(r / n, 5), nivel(g / n, 6), nivel(b / n, 5)));
        }
    return out;
}

void Guardar(const Lienzo& l, const std::string& ruta) {
    BITMAP* out = Reducir(l);
    int r = save_png(ruta.c_str(), out, nullptr);
    // Freed before the result is checked, so that a failed save does not leak the picture.
    destroy_bitmap(out);
    if (r != 0)
        Fallar("cannot write " + ruta);
}

// ---------------------------------------------------------------- back

void DibujarFondo(Lienzo& l) {
    const Color asfalto{50, 55, 58};
    Azar azar{0x5EED1234u};
    for (int y = 0; y < l.bmp->h; ++y)
        for (int x = 0; x < l.bmp->w; ++x) {
            double px = x / double(SS), py = y / double(SS);
            // Large soft patches, then the grain of the tarmac.
            double manchas = Fractal(px / 90.0, py / 90.0, 11, 4) - 0.5;
            double grano = Fractal(px / 2.2, py / 2.2, 29, 2) - 0.5;
            // Both noises are centred on 0 here, so the brightness factor stays within 1 ± 0.19.
            double k = 1.0 + manchas * 0.22 + grano * 0.16;
            // Vignette: darker towards the corners, as under stadium lights.
            double dx = (px - ANCHO / 2.0) / (ANCHO / 2.0), dy = (py - ALTO / 2.0) / (ALTO / 2.0);
            // The squared distance is 2 in a corner, hence the halving. The factor is 1 in the
            // centre, about 0.67 in the middle of an edge and 0.24 in a corner.
            double v = 1.0 - 0.38 * std::pow(std::min(1.0, (dx * dx + dy * dy) / 2.0), 1.2) * 2.0;
            Color c{asfalto.r * k * v, asfalto.g * k * v, asfalto.b * k * v};
            l.Escribir(x, y, c);
        }
    // Stones in the tarmac: small light and dark specks, kept faint.
    for (int i = 0; i < 16000; ++i) {
        // Each stone takes five numbers from the generator in a fixed order: x, y, tone, radius
        // and opacity. Adding or moving a draw changes all the stones after it.
        P p{azar.Uniforme() * ANCHO, azar.Uniforme() * ALTO};
        bool claro = azar.Uniforme() < 0.5;
        double r = 0.3 + azar.Uniforme() * 0.45;
        l.Circulo(p, r, claro ? Color{118, 122, 120} : Color{16, 18, 20},
                  0.10 + azar.Uniforme() * 0.22);
    }
    // Faint worn racing line and old rubber, too soft to compete with the cars.
    Mascara goma;
    for (int y = 0; y < goma.h; ++y)
        for (int x = 0; x < goma.w; ++x) {
            double px = x / double(SS), py = y / double(SS);
            double f = Fractal(px / 40.0, py / 40.0, 71, 3);
            // Noise up to 0.58 leaves no mark, so the rubber forms separate patches: 0.7 gives a
            // coverage of 0.19, and the highest possible is 0.67.
            goma.At(x, y) = static_cast<float>(std::max(0.0, f - 0.58) * 1.6);
        }
    Pintar(
        l, goma,
        [](double, double) {
            return Color{22, 24, 26};
        },
        0.9);
}

// ---------------------------------------------------------------- title

/// Closed Catmull-Rom curve through the control points, resampled every `paso` pixels.
std::vector<P> Curva(const std::vector<P>& c, double paso) {
    std::vector<P> denso;
    size_t n = c.size();
    for (size_t i = 0; i < n; ++i) {
        // The indices wrap round to close the curve. Adding n before subtracting 1 keeps the
        // unsigned index from going below zero at i = 0.
        P p0 = c[(i + n - 1) % n], p1 = c[i], p2 = c[(i + 1) % n], p3 = c[(i + 2) % n];
        // t stops short of 1 because the next span starts on that very point. At t = 0 the formula
        // reduces to p1, so the curve passes through each control point.
        for (int k = 0; k < 64; ++k) {
            double t = k / 64.0, t2 = t * t, t3 = t2 * t;
            denso.push_back((p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
                             (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
                            0.5);
        }
    }
    std::vector<P> r{denso[0]};
    double acumulado = 0;
    // Runs one step past the end so that the closing segment, from the last dense point to the
    // first, is walked too.
    for (size_t i = 1; i <= denso.size(); ++i) {
        P a = denso[i - 1], b = denso[i % denso.size()];
        acumulado += Largo(b - a);
        // Distance left over carries into the next segment, which keeps the spacing even. With
        // paso 2 and a segment of length 3 from a fresh start, 1 remains, t is 2/3 and the new
        // point lies 2 pixels along. A segment of zero length adds nothing, so it never reaches
        // the division.
        while (acumulado >= paso) {
            acumulado -= paso;
            double t = 1 - acumulado / Largo(b - a);
            r.push_back(a + (b - a) * t);
        }
    }
    return r;
}

// Takes the direction from the previous to the next point and turns it a quarter, giving a unit
// vector to the right of travel on screen. The two neighbours must differ, or the length is zero.
P Normal(const std::vector<P>& c, size_t i) {
    P d = c[(i + 1) % c.size()] - c[(i + c.size() - 1) % c.size()];
    double l = Largo(d);
    return {-d.y / l, d.x / l};
}

/// A band between offsets d1 and d2 from the curve, coloured per segment.
template <class F>
void Banda(Lienzo& l, const std::vector<P>& c, double d1, double d2, F color, double alfa = 1.0) {
    for (size_t i = 0; i < c.size(); ++i) {
        size_t j = (i + 1) % c.size();
        // Each quad uses the normals of both its ends, so neighbouring quads share an edge and
        // bends show no gaps. The last one joins back to the first point.
        P ni = Normal(c, i), nj = Normal(c, j);
        l.Poligono({c[i] + ni * d1, c[j] + nj * d1, c[j] + nj * d2, c[i] + ni * d2}, color(i),
                   alfa);
    }
}

void Coche(Lienzo& l, P centro, double ang, Color pintura) {
    // Car shapes are given with the nose along +x and the centre at the origin; T turns and moves
    // them into place. It takes the points by value, so the original outline is left alone.
    auto T = [&](std::vector<P> pts) {
        for (P& p : pts)
            p = centro + Girar(p, ang);
        return pts;
    };
    Color oscuro{12, 12, 16};
    // Shadow.
    std::vector<P> sombra = T({{-13, -7.5}, {13, -7.5}, {15, 0}, {13, 7.5}, {-13, 7.5}});
    // Shifted after the rotation, so the shadows of all cars fall the same way whatever their
    // heading.
    for (P& p : sombra)
        p = p + P{1.5, 2.5};
    l.Poligono(sombra, {0, 0, 0}, 0.45);
    // Wheels.
    for (double sx : {-8.0, 8.0})
        for (double sy : {-6.8, 6.8})
            l.Poligono(
                T({{sx - 3, sy - 1.8}, {sx + 3, sy - 1.8}, {sx + 3, sy + 1.8}, {sx - 3, sy + 1.8}}),
                oscuro);
    // Body: a wedge nose and a square tail with rounded corners.
    std::vector<P> cuerpo = {{-12, -5},   {-11, -6}, {4, -6}, {11, -4.2}, {13.5, -1.8},
                             {13.5, 1.8}, {11, 4.2}, {4, 6},  {-11, 6},   {-12, 5}};
    l.Poligono(T(cuerpo), pintura);
    Color claro = Mezcla(pintura, {255, 255, 255}, 0.35);
    l.Poligono(T({{-11, -5.5}, {4, -5.5}, {10, -3.8}, {10, -2.5}, {-11, -2.5}}), claro, 0.55);
    // Racing stripes.
    l.Poligono(T({{-12, -1.2}, {13.5, -1.2}, {13.5, -0.3}, {-12, -0.3}}), {245, 245, 245}, 0.9);
    l.Poligono(T({{-12, 0.3}, {13.5, 0.3}, {13.5, 1.2}, {-12, 1.2}}), {245, 245, 245}, 0.9);
    // Cockpit and windscreen.
    l.Poligono(T({{-5, -4.2}, {2, -4.2}, {5.5, -3}, {5.5, 3}, {2, 4.2}, {-5, 4.2}}), {20, 26, 40});
    l.Poligono(T({{2.5, -3.4}, {5, -2.6}, {5, 2.6}, {2.5, 3.4}}), {120, 170, 220}, 0.8);
    // Rear wing.
    l.Poligono(T({{-13.5, -6.5}, {-11.5, -6.5}, {-11.5, 6.5}, {-13.5, 6.5}}),
               Mezcla(pintura, oscuro, 0.5));
}

/// Night sky gradient with a warm glow behind the name and a cool one under the track.
void CieloNocturno(Lienzo& l) {
    for (int y = 0; y < l.bmp->h; ++y)
        for (int x = 0; x < l.bmp->w; ++x) {
            double px = x / double(SS), py = y / double(SS);
            // The exponent below 1 makes the sky darken faster near the top than near the bottom.
            Color c = Mezcla({16, 20, 44}, {4, 5, 12}, std::pow(py / ALTO, 0.8));
            // An elliptical Gaussian: full strength at (190, 95), down to 1/e at 230 pixels
            // sideways or 90 up or down.
            double calido =
                std::exp(-(std::pow((px - 190) / 230, 2) + std::pow((py - 95) / 90, 2)));
            double frio =
                std::exp(-(std::pow((px - 150) / 170, 2) + std::pow((py - 330) / 130, 2)));
            c = Mezcla(c, {150, 40, 20}, 0.45 * calido);
            c = Mezcla(c, {20, 70, 90}, 0.35 * frio);
            // The same offset of up to ±3 goes to the three channels, so the grain changes
            // brightness and not hue. Values pushed out of range are clamped when packed.
            double grano = (Fractal(px / 1.5, py / 1.5, 5, 1) - 0.5) * 6;
            l.Escribir(x, y, {c.r + grano, c.g + grano, c.b + grano});
        }
}

/// Speed streaks across the left half.
void Estelas(Lienzo& l) {
    Azar azar{0xC0FFEEu};
    for (int i = 0; i < 70; ++i) {
        double y = 20 + azar.Uniforme() * 420;
        double x = -20 + azar.Uniforme() * 260;
        double largo = 60 + azar.Uniforme() * 200;
        double grueso = 0.4 + azar.Uniforme() * 1.2;
        Color c = azar.Uniforme() < 0.5 ? Color{120, 200, 255} : Color{255, 190, 120};
        // Eight pieces end to end, with opacity rising from 0.02 at the left to 0.195 at the
        // right, so the streak seems to head right.
        for (int k = 0; k < 8; ++k) // fades towards its tail
            l.Trazo({x + largo * k / 8, y}, {x + largo * (k + 1) / 8, y}, grueso, c,
                    0.02 + 0.025 * k);
    }
}

/// The track: a stylised circuit in the lower left.
std::vector<P> PistaTitulo(Lienzo& l) {
    std::vector<P> control = {{40, 250},  {90, 205},  {200, 210}, {262, 250},
                              {250, 300}, {190, 318}, {176, 360}, {240, 392},
                              {232, 436}, {130, 444}, {52, 420},  {34, 340}};
    for (P& p : control) // keep clear of the menu panel and the bottom kerb
        p = P{148, 322} + (p - P{148, 322}) * 0.9;
    // Points lie 2 pixels apart, so an index is also a distance: the stripes, dashes, start line
    // and cars are all placed by index. Changing this step moves or stretches every one of them.
    std::vector<P> pista = Curva(control, 2.0);
    Mascara sombra;
    for (P p : pista) {
        // Stamps a disc of radius 19 at each point, one pixel more than the half width of the
        // track. The overlapping stamps form one continuous band.
        int cx = int(p.x * SS), cy = int(p.y * SS), r = 19 * SS;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (dx * dx + dy * dy <= r * r && cx + dx >= 0 && cy + dy >= 0 &&
                    cx + dx < sombra.w && cy + dy < sombra.h)
                    sombra.At(cx + dx, cy + dy) = 1.0f;
    }
    // Softened once and used twice: first as a bluish glow in place, then as a black shadow
    // shifted right and down.
    Desenfocar(sombra, 6 * SS, 2);
    Pintar(
        l, sombra,
        [](double, double) {
            return Color{60, 200, 230};
        },
        0.25, -0, 0);
    Pintar(
        l, sombra,
        [](double, double) {
            return Color{0, 0, 0};
        },
        0.6, 4 * SS, 6 * SS);
    // The bands are stacked from the bottom up: a darker base, the lighter road, then the kerbs
    // over the rim and the centre line.
    Banda(l, pista, -18, 18, [](size_t) { return Color{48, 52, 60}; });
    Banda(l, pista, -16.5, 16.5, [](size_t) { return Color{58, 62, 70}; });
    // Red and white kerbs on both edges, white edge lines, dashed middle.
    auto bordillo = [](size_t i) {
        // The colour changes every 4 points, about 8 pixels of track.
        return (i / 4) % 2 ? Color{230, 40, 40} : Color{240, 240, 240};
    };
    Banda(l, pista, -18, -15.5, bordillo);
    Banda(l, pista, 15.5, 18, bordillo);
    Banda(l, pista, -0.6, 0.6, [](size_t i) {
        // Odd groups take the colour of the road and so read as the gaps between dashes.
        return (i / 5) % 2 ? Color{58, 62, 70} : Color{200, 200, 190};
    });
    return pista;
}

/// Checkered start line.
void LineaDeSalida(Lienzo& l, const std::vector<P>& pista) {
    // An index into the resampled track, about 80 pixels from its first point. It is not wrapped,
    // so the track needs more than 40 points.
    size_t i0 = 40;
    P n = Normal(pista, i0);
    // Turning the normal back by a quarter gives the direction of travel, along which the two rows
    // are laid.
    P t = P{n.y, -n.x};
    for (int fila = 0; fila < 2; ++fila)
        for (int k = 0; k < 9; ++k) {
            // Nine squares fill the 31 pixels between the inner edges of the kerbs, from -15.5 to
            // 15.5.
            const double lado = 31.0 / 9;
            double a = -15.5 + k * lado, b = a + lado;
            P base = pista[i0] + t * (fila * lado);
            Color c = (k + fila) % 2 ? Color{20, 20, 20} : Color{250, 250, 250};
            l.Poligono(
                {base + n * a, base + n * b, base + n * b + t * lado, base + n * a + t * lado}, c);
        }
}

/// Cars along the track, each with a short blur trail.
void CochesEnPista(Lienzo& l, const std::vector<P>& pista) {
    struct Puesto {
        size_t i;
        double carril;
        Color c;
    };
    const Puesto puestos[] = {{52, -6, {225, 30, 30}},
                              {70, 6, {30, 110, 235}},
                              {150, -5, {245, 200, 20}},
                              {250, 5, {40, 190, 90}},
                              {330, -4, {230, 230, 235}}};
    for (const Puesto& p : puestos) {
        // The wrap keeps a position valid if the track becomes shorter than the index.
        size_t i = p.i % pista.size();
        P d = pista[(i + 1) % pista.size()] - pista[(i + pista.size() - 1) % pista.size()];
        double ang = std::atan2(d.y, d.x);
        P n = Normal(pista, i);
        P pos = pista[i] + n * p.carril;
        // Six strokes run from points 3 to 18 steps behind up to the car, the longest being the
        // thinnest. They pile up near the car, where 0.06 each adds up to an opacity of about
        // 0.31, and thin out behind it.
        for (int k = 1; k <= 6; ++k) {
            size_t j = (i + pista.size() - k * 3) % pista.size();
            P q = pista[j] + Normal(pista, j) * p.carril;
            l.Trazo(q, pos, 9 - k, p.c, 0.06);
        }
        Coche(l, pos, ang, p.c);
    }
}

/// The name, slanted forward, with a dark outline, a shadow and a hot gradient.
void NombreDelJuego(Lienzo& l, FT_Face rotulo) {
    Mascara nombre;
    const std::string titulo = "VUELTA";
    // Sized to leave room below it for the track panel on the left.
    double tam = 100, incl = 0.22;
    Texto(nombre, rotulo, titulo, 28, 108, tam, incl, 2);
    Mascara contorno = Engordar(nombre, 4 * SS);
    // A copy, because the blur works in place and the outline itself must stay sharp.
    Mascara sombraNombre = contorno;
    Desenfocar(sombraNombre, 4 * SS, 2);
    Pintar(
        l, sombraNombre,
        [](double, double) {
            return Color{0, 0, 0};
        },
        0.85, 6 * SS, 8 * SS);
    Pintar(l, contorno, [](double, double) { return Color{20, 10, 24}; });
    Pintar(l, nombre, [](double, double y) {
        // Runs from 0 at y = 38 to 1 at the baseline, y = 108, with the middle colour at y = 73.
        // Moving the text means moving these numbers as well.
        double t = std::clamp((y - 38) / 70, 0.0, 1.0);
        Color arriba{255, 236, 120}, medio{255, 170, 30}, abajo{235, 60, 20};
        return t < 0.5 ? Mezcla(arriba, medio, t * 2) : Mezcla(medio, abajo, (t - 0.5) * 2);
    });
    // A bright streak through the upper part of the letters.
    Mascara brillo = nombre;
    // Clears all but a strip 4 pixels high that climbs gently to the right: centred on y = 60 at x
    // = 0 and on y = 50 at x = 250. As a copy of the letter mask, it cannot spill outside them.
    for (int y = 0; y < brillo.h; ++y)
        for (int x = 0; x < brillo.w; ++x)
            if (std::abs(y / double(SS) - 60 + x / double(SS) * 0.04) > 2)
                brillo.At(x, y) = 0;
    Pintar(
        l, brillo,
        [](double, double) {
            return Color{255, 255, 240};
        },
        0.5);
}

/// Red and white kerb under the name.
void BordilloBajoNombre(Lienzo& l) {
    for (int k = 0; k < 11; ++k) {
        double x0 = 36 + k * 22;
        Color c = k % 2 ? Color{240, 240, 240} : Color{220, 30, 30};
        // The slanted ends meet exactly: the right edge, x0 + 26 above and x0 + 22 below, is the
        // left edge of the next block 22 pixels on.
        l.Poligono({{x0 + 4, 118}, {x0 + 26, 118}, {x0 + 22, 126}, {x0, 126}}, c);
    }
}

/// Chequered flag on a pole, waving, top right.
void Bandera(Lienzo& l) {
    P pie{452, 196};
    l.Trazo({452, 40}, pie, 3.2, {150, 155, 165});
    l.Trazo({451.2, 40}, {451.2, 196}, 0.8, {230, 232, 240});
    l.Circulo({452, 38}, 4, {240, 200, 60});
    const int cols = 7, filas = 5;
    const double lado = 19;
    auto punto = [&](int i, int j) {
        double u = i * lado;
        // The wave grows with the distance u from the pole and is zero at u = 0, so the cloth
        // stays attached there.
        double ola = std::sin(u / 32.0 - 0.6) * (u / 9.0) * 1.1;
        return P{454 + u * 0.98, 44 + j * lado * 0.92 + ola + u * 0.10};
    };
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < filas; ++j) {
            // The cosine has the phase of the wave's sine, so the light follows the slope of the
            // folds, between about 0.44 and 1.
            double luz = 0.72 + 0.28 * std::cos(i * lado / 32.0 - 0.6);
            Color c = (i + j) % 2 ? Color{235 * luz, 235 * luz, 240 * luz}
                                  : Color{25 * luz, 25 * luz, 30 * luz};
            // Neighbouring squares compute their shared corners with the same call, so the waving
            // cloth has no gaps.
            l.Poligono({punto(i, j), punto(i + 1, j), punto(i + 1, j + 1), punto(i, j + 1)}, c);
        }
}

/// The menu's panel and, on the left, the chosen track's: calm and dark so that white text
/// reads well.
void PanelMenu(Lienzo& l) {
    using namespace disposicion::titulo;
    // Left, top, right and bottom in picture pixels, taken from the shared layout constants. They
    // must lie inside the picture, as the fill below writes to the mask without a bounds check.
    const double cajas[2][4] = {
        {ITEMS_IZQUIERDA, ITEMS_ARRIBA, ITEMS_DERECHA, ITEMS_ABAJO},
        {CIRCUITO_IZQUIERDA, CIRCUITO_ARRIBA, CIRCUITO_DERECHA, CIRCUITO_ABAJO}};
    for (const double* caja : cajas) {
        Mascara panel;
        double x0 = caja[0], y0 = caja[1], x1 = caja[2], y1 = caja[3], r = 10;
        for (int y = int(y0 * SS); y < int(y1 * SS); ++y)
            for (int x = int(x0 * SS); x < int(x1 * SS); ++x) {
                double px = x / double(SS), py = y / double(SS);
                // Distance past the box inset by r, zero between its sides. In the outermost
                // corner both distances are 10, and their length of 14.1 exceeds r, so it stays
                // empty; 3 pixels further in they are 7 and 9.9 is inside.
                double qx = std::max({x0 + r - px, 0.0, px - (x1 - r)});
                double qy = std::max({y0 + r - py, 0.0, py - (y1 - r)});
                panel.At(x, y) = std::hypot(qx, qy) <= r ? 1.0f : 0.0f;
            }
        // Grown by one picture pixel and painted first, so that a thin light border remains
        // visible round the panel.
        Mascara halo = Engordar(panel, 1 * SS);
        Pintar(
            l, halo,
            [](double, double) {
                return Color{90, 120, 170};
            },
            0.55);
        Pintar(
            l, panel,
            [&](double, double y) {
                return Mezcla({14, 18, 36}, {6, 8, 18}, (y - y0) / (y1 - y0));
            },
            0.92);
    }
}

/// Kerb along the bottom edge, under the credit line.
void BordilloInferior(Lienzo& l) {
    // The blocks are 20 pixels wide and start left of the picture; 34 of them cover all 640 pixels
    // despite the slant, and Allegro clips the rest.
    for (int k = 0; k < 34; ++k) {
        Color c = k % 2 ? Color{235, 235, 235} : Color{210, 30, 30};
        l.Poligono(
            {{k * 20.0 - 4, 472}, {k * 20.0 + 16, 472}, {k * 20.0 + 12, 480}, {k * 20.0 - 8, 480}},
            c);
    }
}

// Paints from back to front, so the order decides what covers what. The track is built once, and
// its points then place the start line and the cars. The panels come after the scenery to keep the
// area behind the menu text dark.
void DibujarTitulo(Lienzo& l, FT_Face rotulo) {
    CieloNocturno(l);
    Estelas(l);
    const std::vector<P> pista = PistaTitulo(l);
    LineaDeSalida(l, pista);
    CochesEnPista(l, pista);
    NombreDelJuego(l, rotulo);
    BordilloBajoNombre(l);
    Bandera(l);
    PanelMenu(l);
    BordilloInferior(l);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: pinta FONTFILE back.png title.png\n");
        return 2;
    }
    try {
        // No system driver is needed, as everything is drawn on memory bitmaps; this lets the tool
        // run without a display.
        if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
            Fallar("cannot start Allegro");
        FT_Library ft;
        FT_Face rotulo;
        if (FT_Init_FreeType(&ft) || FT_New_Face(ft, argv[1], 0, &rotulo))
            Fallar(std::string("FreeType cannot open ") + argv[1]);
        {
            // The inner scopes free each canvas, about 11 MB, before the next one is created.
            Lienzo fondo;
            DibujarFondo(fondo);
            Guardar(fondo, argv[2]);
        }
        {
            Lienzo titulo;
            DibujarTitulo(titulo, rotulo);
            Guardar(titulo, argv[3]);
        }
        // The face belongs to the library, so it is released first.
        FT_Done_Face(rotulo);
        FT_Done_FreeType(ft);
    } catch (const std::exception& e) {
        // Errors raised through Fallar end here with status 1; wrong usage gives 2, so a build
        // script can tell them apart.
        std::fprintf(stderr, "pinta: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
