// fontgrid: renders TrueType/OpenType faces with FreeType into the 8-bit grid
// pictures that Allegro's dat tool grabs as mono fonts, one picture per
// character range, plus the grabber script that joins the ranges.
//
//   fontgrid FONTLIST OUTDIR
//
// FONTLIST is a text file of blocks (see assets/fonts.txt):
//   font NAME            starts a font; writes OUTDIR/NAME.txt and NAME_<k>.pcx
//   face FILE PACKAGE [FIRST-LAST...]
//                        a font file under /usr/share/fonts and the Debian
//                        package that installs it, optionally limited to some
//                        characters; the first face that has a character draws it
//   pixels N             FreeType pixel size
//   cell N               fixed cell width: each face is narrowed so that its
//                        '0' is N pixels wide, every cell is N wide
//   threshold T          0: hinted monochrome rendering; 1..255: anti-aliased
//                        rendering cut at this coverage
//   ascent N|auto        most ink rows above the baseline; taller glyphs
//                        (accented capitals) are flattened to fit. auto: the
//                        tallest glyph of 0x20..0x7E
//   nohinting            exact outlines (keeps segment digits aligned cell to cell)
//   embolden N           outline strengthening, in 1/64 pixel
//   tracking N           extra pixels after every character
//   range FIRST LAST     character codes (Latin-1 = Unicode here)
// Grid format (Allegro's bitmap font import): cells separated by colour 255,
// background 0, ink 1, every cell as tall as the font.
#include <allegro.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int BORDE = 255; // grid colour between cells
constexpr int FONDO = 0;   // cell background
constexpr int TINTA = 1;   // the one ink colour of a mono font
constexpr int CELDAS_POR_FILA = 16;

struct Rango {
    int primero, ultimo;
};

struct Cara {
    std::string archivo, paquete, ruta;
    std::vector<Rango> solo; // empty: every character the face has
    FT_Face face = nullptr;
    double escalaX = 1.0;
};

constexpr int ASCENSO_LIBRE = -1;      // no limit above the baseline
constexpr int ASCENSO_AUTOMATICO = -2; // limit taken from the ASCII glyphs

struct Fuente {
    std::string nombre;
    std::vector<Cara> caras;
    int pixeles = 0;
    int celda = 0;
    int umbral = 0;
    int engrosar = 0;
    int espaciado = 0;
    int ascenso = ASCENSO_LIBRE;
    bool sinHinting = false;
    std::vector<Rango> rangos;
};

/// One rendered character: its cell width and ink rows, relative to the baseline.
struct Glifo {
    int codigo = 0;
    int ancho = 1;
    int izquierda = 0; // x of the ink's first column inside the cell
    int arriba = 0;    // rows of ink above the baseline
    int columnas = 0, filas = 0;
    std::vector<unsigned char> tinta; // columnas * filas, 1 = ink
};

[[noreturn]] void Fallar(const std::string& mensaje) {
    throw std::runtime_error(mensaje);
}

std::string BuscarArchivoFuente(const std::string& archivo, const std::string& paquete) {
    const std::vector<fs::path> raices = {"/usr/share/fonts", "/usr/local/share/fonts"};
    for (const fs::path& raiz : raices) {
        std::error_code ec;
        if (!fs::is_directory(raiz, ec))
            continue;
        for (auto it = fs::recursive_directory_iterator(
                 raiz, fs::directory_options::follow_directory_symlink, ec);
             !ec && it != fs::end(it); it.increment(ec)) {
            if (it->path().filename() == archivo)
                return it->path().string();
        }
    }
    Fallar("font file " + archivo +
           " not found under /usr/share/fonts: install the Debian package " + paquete +
           " (apt-get install " + paquete + ", or run scripts/deps.sh)");
}

int LeerEntero(std::istringstream& in, const std::string& que) {
    std::string t;
    if (!(in >> t))
        Fallar("missing number after '" + que + "'");
    size_t fin = 0;
    int v = std::stoi(t, &fin, 0);
    if (fin != t.size())
        Fallar("bad number '" + t + "' after '" + que + "'");
    return v;
}

std::vector<Fuente> LeerLista(const std::string& ruta) {
    std::ifstream in(ruta);
    if (!in)
        Fallar("cannot read " + ruta);
    std::vector<Fuente> fuentes;
    std::string linea;
    int numero = 0;
    while (std::getline(in, linea)) {
        ++numero;
        linea = linea.substr(0, linea.find('#'));
        std::istringstream campos(linea);
        std::string clave;
        if (!(campos >> clave))
            continue;
        try {
            if (clave == "font") {
                fuentes.emplace_back();
                campos >> fuentes.back().nombre;
                continue;
            }
            if (fuentes.empty())
                Fallar("'" + clave + "' before any 'font'");
            Fuente& f = fuentes.back();
            if (clave == "face") {
                Cara c;
                if (!(campos >> c.archivo >> c.paquete))
                    Fallar("'face' needs a file name and a Debian package");
                std::string tramo;
                while (campos >> tramo) {
                    size_t guion = tramo.find('-');
                    if (guion == std::string::npos)
                        Fallar("face limits are written FIRST-LAST");
                    c.solo.push_back(Rango{std::stoi(tramo.substr(0, guion), nullptr, 0),
                                           std::stoi(tramo.substr(guion + 1), nullptr, 0)});
                }
                f.caras.push_back(c);
            } else if (clave == "pixels") {
                f.pixeles = LeerEntero(campos, clave);
            } else if (clave == "cell") {
                f.celda = LeerEntero(campos, clave);
            } else if (clave == "threshold") {
                f.umbral = LeerEntero(campos, clave);
            } else if (clave == "ascent") {
                std::string v;
                campos >> v;
                f.ascenso = v == "auto" ? ASCENSO_AUTOMATICO : std::stoi(v, nullptr, 0);
            } else if (clave == "nohinting") {
                f.sinHinting = true;
            } else if (clave == "embolden") {
                f.engrosar = LeerEntero(campos, clave);
            } else if (clave == "tracking") {
                f.espaciado = LeerEntero(campos, clave);
            } else if (clave == "range") {
                Rango r;
                r.primero = LeerEntero(campos, clave);
                r.ultimo = LeerEntero(campos, clave);
                if (r.primero < 0x20 || r.ultimo > 0xFF || r.ultimo < r.primero)
                    Fallar("range must lie within 0x20..0xFF");
                f.rangos.push_back(r);
            } else {
                Fallar("unknown keyword '" + clave + "'");
            }
        } catch (const std::logic_error&) {
            Fallar(ruta + ":" + std::to_string(numero) + ": bad number");
        } catch (const std::runtime_error& e) {
            Fallar(ruta + ":" + std::to_string(numero) + ": " + e.what());
        }
    }
    for (const Fuente& f : fuentes) {
        if (f.nombre.empty() || f.caras.empty() || f.pixeles <= 0 || f.rangos.empty())
            Fallar(ruta + ": font '" + f.nombre + "' needs a name, a face, pixels and a range");
    }
    return fuentes;
}

void CargarGlifo(const Fuente& f, const Cara& c, FT_UInt indice, double escalaY) {
    FT_Matrix m = {static_cast<FT_Fixed>(std::lround(c.escalaX * 65536.0)), 0, 0,
                   static_cast<FT_Fixed>(std::lround(escalaY * 65536.0))};
    FT_Set_Transform(c.face, &m, nullptr);
    FT_Int32 carga = f.umbral == 0 ? (FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) : FT_LOAD_DEFAULT;
    if (f.sinHinting)
        carga |= FT_LOAD_NO_HINTING;
    if (FT_Load_Glyph(c.face, indice, carga))
        Fallar("FreeType cannot load a glyph of " + c.archivo);
    FT_GlyphSlot s = c.face->glyph;
    if (f.engrosar > 0 && s->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_Embolden(&s->outline, f.engrosar);
    if (FT_Render_Glyph(s, f.umbral == 0 ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL))
        Fallar("FreeType cannot render a glyph of " + c.archivo);
}

/// Copies the rendered glyph slot into a Glifo (ink only, no placement yet).
Glifo LeerSlot(const Fuente& f, FT_GlyphSlot s, int codigo) {
    Glifo g;
    g.codigo = codigo;
    const FT_Bitmap& b = s->bitmap;
    g.columnas = static_cast<int>(b.width);
    g.filas = static_cast<int>(b.rows);
    g.tinta.assign(g.columnas * g.filas, 0);
    for (int y = 0; y < g.filas; ++y) {
        const unsigned char* fila = b.buffer + y * b.pitch;
        for (int x = 0; x < g.columnas; ++x) {
            bool on = b.pixel_mode == FT_PIXEL_MODE_MONO ? (fila[x >> 3] >> (7 - (x & 7))) & 1
                                                         : fila[x] >= f.umbral;
            g.tinta[y * g.columnas + x] = on;
        }
    }
    g.izquierda = s->bitmap_left;
    g.arriba = s->bitmap_top;
    return g;
}

bool TieneTinta(const Glifo& g) {
    return std::any_of(g.tinta.begin(), g.tinta.end(), [](unsigned char v) { return v != 0; });
}

bool EsBlanco(int codigo) {
    return codigo == 0x20 || codigo == 0xA0;
}

bool Dibuja(const Cara& c, int codigo) {
    if (c.solo.empty())
        return true;
    return std::any_of(c.solo.begin(), c.solo.end(), [codigo](const Rango& r) {
        return codigo >= r.primero && codigo <= r.ultimo;
    });
}

/// Renders a glyph; one taller than `ascenso` rows is rendered again flattened to fit.
Glifo RenderizarCara(const Fuente& f, const Cara& c, FT_UInt indice, int codigo, int ascenso) {
    CargarGlifo(f, c, indice, 1.0);
    Glifo g = LeerSlot(f, c.face->glyph, codigo);
    for (double escala = 1.0; ascenso > 0 && g.arriba > ascenso && escala > 0.5;) {
        escala *= (ascenso - 0.25) / g.arriba;
        CargarGlifo(f, c, indice, escala);
        g = LeerSlot(f, c.face->glyph, codigo);
    }
    return g;
}

Glifo Renderizar(const Fuente& f, int codigo, int ascenso) {
    for (const Cara& c : f.caras) {
        FT_UInt indice = FT_Get_Char_Index(c.face, codigo);
        if (indice == 0 || !Dibuja(c, codigo))
            continue;
        Glifo g = RenderizarCara(f, c, indice, codigo, ascenso);
        FT_GlyphSlot s = c.face->glyph;
        if (!TieneTinta(g) && !EsBlanco(codigo))
            continue; // an empty design (e.g. a soft hyphen): try the next face
        int avance = static_cast<int>((s->advance.x + 32) >> 6) + f.espaciado;
        if (f.celda > 0) {
            // Centre the face's advance box in the fixed cell, keeping the
            // side bearings so that segment digits line up with '8'.
            int desplazar = (f.celda - static_cast<int>((s->advance.x + 32) >> 6)) / 2;
            g.izquierda += desplazar;
            g.ancho = f.celda;
        } else {
            // Ink that overhangs the advance widens the cell, never gets cut.
            int izquierda = std::min(0, g.izquierda);
            g.izquierda -= izquierda;
            g.ancho = std::max(avance - izquierda, g.izquierda + g.columnas);
        }
        g.ancho = std::max(g.ancho, 1);
        return g;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", codigo);
    Fallar("font '" + f.nombre + "': no face draws character " + hex);
}

void AbrirCaras(Fuente& f, FT_Library ft) {
    for (Cara& c : f.caras) {
        c.ruta = BuscarArchivoFuente(c.archivo, c.paquete);
        if (FT_New_Face(ft, c.ruta.c_str(), 0, &c.face))
            Fallar("FreeType cannot open " + c.ruta);
        if (FT_Set_Pixel_Sizes(c.face, 0, f.pixeles))
            Fallar("FreeType cannot size " + c.ruta);
        if (f.celda > 0) {
            FT_UInt cero = FT_Get_Char_Index(c.face, '0');
            if (cero == 0 || FT_Load_Glyph(c.face, cero, FT_LOAD_NO_HINTING))
                Fallar(c.archivo + " has no '0' to size the cell by");
            double avance = c.face->glyph->linearHoriAdvance / 65536.0;
            c.escalaX = std::min(1.0, f.celda / avance);
        }
    }
}

BITMAP* DibujarRejilla(const std::vector<Glifo>& glifos, int arriba, int alto) {
    int filas = (static_cast<int>(glifos.size()) + CELDAS_POR_FILA - 1) / CELDAS_POR_FILA;
    int anchoMax = 0;
    for (int r = 0; r < filas; ++r) {
        int w = 1;
        for (int i = r * CELDAS_POR_FILA;
             i < std::min<int>(glifos.size(), (r + 1) * CELDAS_POR_FILA); ++i)
            w += glifos[i].ancho + 1;
        anchoMax = std::max(anchoMax, w);
    }
    BITMAP* bmp = create_bitmap_ex(8, anchoMax + 1, filas * (alto + 1) + 2);
    if (!bmp)
        Fallar("out of memory for the grid picture");
    clear_to_color(bmp, BORDE);
    for (size_t i = 0; i < glifos.size(); ++i) {
        const Glifo& g = glifos[i];
        int r = static_cast<int>(i) / CELDAS_POR_FILA;
        int x0 = 1;
        for (size_t j = r * CELDAS_POR_FILA; j < i; ++j)
            x0 += glifos[j].ancho + 1;
        int y0 = 1 + r * (alto + 1);
        rectfill(bmp, x0, y0, x0 + g.ancho - 1, y0 + alto - 1, FONDO);
        for (int y = 0; y < g.filas; ++y) {
            int cy = arriba - g.arriba + y;
            for (int x = 0; x < g.columnas; ++x) {
                int cx = g.izquierda + x;
                if (g.tinta[y * g.columnas + x] && cx >= 0 && cx < g.ancho && cy >= 0 && cy < alto)
                    putpixel(bmp, x0 + cx, y0 + cy, TINTA);
            }
        }
    }
    return bmp;
}

int AscensoAscii(const Fuente& f) {
    int arriba = 0;
    for (int c = 0x20; c <= 0x7E; ++c)
        arriba = std::max(arriba, Renderizar(f, c, ASCENSO_LIBRE).arriba);
    return arriba;
}

void GenerarFuente(Fuente& f, FT_Library ft, const fs::path& salida) {
    AbrirCaras(f, ft);
    int ascenso = f.ascenso == ASCENSO_AUTOMATICO ? AscensoAscii(f) : f.ascenso;
    std::vector<std::vector<Glifo>> porRango;
    int arriba = 0, abajo = 0; // ink rows above and below the baseline, over all glyphs
    for (const Rango& r : f.rangos) {
        porRango.emplace_back();
        for (int c = r.primero; c <= r.ultimo; ++c) {
            Glifo g = Renderizar(f, c, ascenso);
            if (g.filas > 0) {
                arriba = std::max(arriba, g.arriba);
                abajo = std::max(abajo, g.filas - g.arriba);
            }
            porRango.back().push_back(std::move(g));
        }
    }
    int alto = arriba + abajo;
    PALETTE pal;
    for (int i = 0; i < PAL_SIZE; ++i)
        pal[i] = RGB{0, 0, 0, 0};
    pal[TINTA] = RGB{63, 63, 63, 0};
    pal[BORDE] = RGB{63, 0, 63, 0};

    std::ofstream guion(salida / (f.nombre + ".txt"));
    for (size_t k = 0; k < f.rangos.size(); ++k) {
        std::string archivo = f.nombre + "_" + std::to_string(k) + ".pcx";
        BITMAP* bmp = DibujarRejilla(porRango[k], arriba, alto);
        int ok = save_bitmap((salida / archivo).string().c_str(), bmp, pal);
        destroy_bitmap(bmp);
        if (ok != 0)
            Fallar("cannot write " + (salida / archivo).string());
        char linea[64];
        std::snprintf(linea, sizeof linea, " 0x%02X 0x%02X\n", f.rangos[k].primero,
                      f.rangos[k].ultimo);
        guion << archivo << linea;
    }
    if (!guion)
        Fallar("cannot write the script of " + f.nombre);
    Glifo cero = Renderizar(f, '0', ascenso);
    std::printf("fontgrid: %s: height %d px (%d above the baseline), '0' %d px wide and %d high\n",
                f.nombre.c_str(), alto, arriba, cero.ancho, cero.arriba);
    for (Cara& c : f.caras)
        FT_Done_Face(c.face);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fontgrid FONTLIST OUTDIR\n");
        return 2;
    }
    try {
        if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
            Fallar("cannot start Allegro");
        std::vector<Fuente> fuentes = LeerLista(argv[1]);
        fs::create_directories(argv[2]);
        FT_Library ft;
        if (FT_Init_FreeType(&ft))
            Fallar("cannot start FreeType");
        for (Fuente& f : fuentes)
            GenerarFuente(f, ft, argv[2]);
        FT_Done_FreeType(ft);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fontgrid: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
