// muestra: renders previews of the generated data in the game's 16-bit mode,
// to look at them: every glyph of the three fonts, the title picture with the
// menu and the track panel drawn where the menu draws them, and the race backdrop with the grid,
// the start line, cars, markers and readouts drawn the way the race draws them.
//
//   muestra GAMEDIR LANGFILE OUTDIR
//
// Writes OUTDIR/fonts.png, OUTDIR/title.png and OUTDIR/race.png.
#include <allegro.h>
#include <loadpng.h>

#include "frontend/ListaCircuitos.h"
#include "frontend/PanelCircuito.h"
#include "text/ClavesTraduccion.h"
#include "text/strtab.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void Fallar(const std::string& m) {
    throw std::runtime_error(m);
}

FONT* CargarFuente(const std::string& dat, const char* nombre) {
    DATAFILE* d = load_datafile_object(dat.c_str(), nombre);
    if (!d)
        Fallar(std::string("no font ") + nombre + " in " + dat);
    return static_cast<FONT*>(d->dat);
}

BITMAP* CargarPng(const std::string& nombre) {
    BITMAP* b = load_png(nombre.c_str(), nullptr);
    if (!b)
        Fallar("cannot load " + nombre);
    return b;
}

/// key=value texts of a translation file (the preview's own small reader).
std::map<std::string, std::string> LeerIdioma(const std::string& ruta) {
    std::map<std::string, std::string> t;
    std::ifstream in(ruta);
    std::string linea;
    while (std::getline(in, linea)) {
        size_t igual = linea.find('=');
        if (linea.empty() || linea[0] == '#' || igual == std::string::npos)
            continue;
        t[linea.substr(0, igual)] = linea.substr(igual + 1);
    }
    return t;
}

/// Each character centred in a cell as wide as `referencia`, as the race draws its clock.
void Monoespaciado(BITMAP* b, FONT* f, const std::string& s, int x, int y, int color,
                   char referencia) {
    char uno[2] = {referencia, 0};
    int c = text_length(f, uno);
    for (size_t k = 0; k < s.size(); ++k) {
        uno[0] = s[k];
        textout_centre_ex(b, f, uno, x + c / 2 + static_cast<int>(k) * c, y, color, -1);
    }
}

void Guardar(BITMAP* b, const std::string& ruta) {
    if (save_png(ruta.c_str(), b, nullptr) != 0)
        Fallar("cannot write " + ruta);
}

void TodosLosGlifos(FONT* nt, FONT* sf, FONT* cr, const std::string& salida) {
    BITMAP* b = create_bitmap(640, 600);
    clear_to_color(b, makecol(16, 20, 36));
    int y = 6;
    auto filas = [&](FONT* f, const char* titulo, int desde, int hasta, int porFila) {
        textout_ex(b, sf, titulo, 8, y, makecol(140, 160, 200), -1);
        y += text_height(sf) + 2;
        for (int c = desde; c <= hasta; c += porFila) {
            std::string s;
            for (int k = c; k < std::min(hasta + 1, c + porFila); ++k)
                s += static_cast<char>(k);
            textout_ex(b, f, s.c_str(), 8, y, makecol(255, 255, 255), -1);
            y += text_height(f) + 1;
        }
        y += 4;
    };
    filas(nt, "newtown", 0x20, 0x7E, 32);
    filas(nt, "newtown (Latin-1)", 0xA0, 0xFF, 32);
    filas(sf, "small_font", 0x20, 0x7E, 64);
    filas(sf, "small_font (Latin-1)", 0xA0, 0xFF, 64);
    textout_ex(b, sf, "crystal", 8, y, makecol(140, 160, 200), -1);
    y += text_height(sf) + 4;
    rectfill(b, 8, y - 4, 8 + 140, y + 36, 0);
    Monoespaciado(b, cr, "88:88:88", 8 + 13, y + 6, makecol(0, 92, 92), '0');
    Monoespaciado(b, cr, "01:23:45", 8 + 13, y + 6, makecol(0, 224, 224), '0');
    Monoespaciado(b, cr, "0300 Km/h", 170, y + 6, makecol(0, 224, 224), '0');
    Monoespaciado(b, cr, "6789", 330, y + 6, makecol(0, 224, 224), '0');
    std::string resto;
    for (int c = 'A'; c <= 'Z'; ++c)
        resto += static_cast<char>(c);
    textout_ex(b, cr, resto.c_str(), 8, y + 44, makecol(0, 224, 224), -1);
    BITMAP* usado = create_sub_bitmap(b, 0, 0, b->w, std::min(b->h, y + 44 + text_height(cr) + 6));
    Guardar(usado, salida + "/fonts.png");
    destroy_bitmap(usado);
    destroy_bitmap(b);
}

/// The track panel as the menu draws it, for the shipped test.trk with sample records; the
/// panel's texts come from the translation loaded with strtab.
void PanelDeMuestra(BITMAP* b, const std::string& juego, FONT* nt, FONT* sf) {
    ListaCircuitos lista;
    lista.Listar(juego + "tracks/");
    if (lista.Vacia())
        Fallar("no loadable track in " + juego + "tracks/");
    lista.Elegir("test.trk");
    Marcas marcas;
    marcas.Proponer(lista.Actual().clave, Marcas::VUELTA, 2345, "2026-12-16");
    marcas.Proponer(lista.Actual().clave, Marcas::CARRERA, 7108, "2026-12-16");
    const Fuentes fuentes{nullptr, nt, sf};
    PanelCircuito::Dibujar(b, lista.Actual(), marcas, fuentes);
}

void Titulo(const std::string& dat, FONT* nt, FONT* sf, std::map<std::string, std::string>& t,
            const std::string& salida) {
    BITMAP* titulo = CargarPng(dat + "#title");
    BITMAP* b = create_bitmap(640, 480);
    blit(titulo, b, 0, 0, 0, 0, b->w, b->h);
    int blanco = makecol(255, 255, 255);
    textout_centre_ex(b, nt, t["start"].c_str(), 450, 220, blanco, -1);
    textout_centre_ex(b, nt, (t["players"] + ": 2").c_str(), 450, 260, blanco, -1);
    textout_centre_ex(b, nt, (t["language"] + ": " + t["language_name"]).c_str(), 450, 300, blanco,
                      -1);
    textout_centre_ex(b, nt, t["exit"].c_str(), 450, 340, blanco, -1);
    rect(b, 300, 255, 600, 285, blanco);
    std::string credito = t["translated_by"];
    for (auto [marca, valor] :
         {std::pair<std::string, std::string>{"%0", t["language_name"]}, {"%1", t["author"]}}) {
        size_t p = credito.find(marca);
        if (p != std::string::npos)
            credito.replace(p, 2, valor);
    }
    textout_right_ex(b, sf, credito.c_str(), 620, 450, makecol(192, 192, 192), -1);
    PanelDeMuestra(b, dat.substr(0, dat.rfind('/') + 1), nt, sf);
    Guardar(b, salida + "/title.png");
    destroy_bitmap(b);
    destroy_bitmap(titulo);
}

void Carrera(const std::string& dat, FONT* nt, FONT* sf, FONT* cr,
             std::map<std::string, std::string>& t, const std::string& salida) {
    BITMAP* fondo = CargarPng(dat + "#back");
    BITMAP* b = create_bitmap(640, 480);
    blit(fondo, b, 0, 0, 0, 0, 640, 480);
    // Grid of a camera at (100, 37), as the world drawing scrolls it.
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    set_trans_blender(0, 0, 0, 64);
    for (int x = (-100) % 64; x < 640; x += 64)
        vline(b, x, 0, 480, makecol(200, 255, 200));
    for (int y = (-37) % 64; y < 480; y += 64)
        hline(b, 0, y, 640, makecol(200, 255, 200));
    solid_mode();
    line(b, 100, 163, 100, 413, makecol(255, 255, 0));
    struct Auto {
        int x, y;
        double ang;
        int destello;
    };
    for (Auto a : {Auto{130, 200, 0.0, 0}, Auto{160, 260, 0.2, 160}, Auto{190, 300, -0.3, 0},
                   Auto{320, 240, 0.0, 0}, Auto{360, 250, 1.2, 90}}) {
        line(b, a.x, a.y, a.x + static_cast<int>(10 * std::cos(a.ang)),
             a.y + static_cast<int>(10 * std::sin(a.ang)), makecol(255, 255, 255));
        circlefill(b, a.x, a.y, 5, makecol(255, 0, 0));
        if (a.destello > 0) {
            set_trans_blender(0, 0, 0, a.destello);
            drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
            circle(b, a.x, a.y, 20, makecol(92, 255, 255));
            solid_mode();
        }
    }
    for (int k = 0; k < 4; ++k) {
        int x = 420 + k * 50, y = 140 + k * 60;
        circlefill(b, x, y, 4, makecol(0, 255, 0));
        line(b, x, y, x + 14, y + 14, makecol(255, 255, 0));
    }
    rect(b, 0, 0, 639, 479, 0);
    // Readouts.
    rectfill(b, 250, 0, 390, 40, 0);
    Monoespaciado(b, cr, "88:88:88", 263, 10, makecol(0, 92, 92), '0');
    Monoespaciado(b, cr, "01:07:54", 263, 10, makecol(0, 224, 224), '0');
    Monoespaciado(b, cr, "0300 Km/h", 10, 450, makecol(0, 224, 224), '0');
    rectfill(b, 150, 460, 210, 470, makecol(200, 64, 64));
    textout_ex(b, nt, (t["lap"] + ": 2/3").c_str(), 10, 50, makecol(255, 255, 255), -1);
    textout_centre_ex(b, sf, (t["position"] + ": 3").c_str(), 320, 50, makecol(255, 255, 255), -1);
    textout_centre_ex(b, sf, t["FINISHED"].c_str(), 320, 160, makecol(255, 255, 255), -1);
    textout_centre_ex(b, nt, "2", 320, 175, makecol(255, 255, 255), -1);
    textout_centre_ex(b, nt, "01:07:54", 320, 320, makecol(0, 224, 224), -1);
    textout_centre_ex(b, nt, t["press_enter_to_continue"].c_str(), 320, 220, makecol(255, 255, 255),
                      -1);
    Guardar(b, salida + "/race.png");
    destroy_bitmap(b);
    destroy_bitmap(fondo);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: muestra GAMEDIR LANGFILE OUTDIR\n");
        return 2;
    }
    try {
        set_uformat(U_ASCII);
        if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
            Fallar("cannot start Allegro");
        set_color_depth(16);
        set_color_conversion(COLORCONV_TOTAL);
        std::string dat = std::string(argv[1]) + "/data.dat";
        FONT* nt = CargarFuente(dat, "newtown");
        FONT* sf = CargarFuente(dat, "small_font");
        FONT* cr = CargarFuente(dat, "crystal");
        std::map<std::string, std::string> textos = LeerIdioma(argv[2]);
        strtab_init();
        strtab* tabla = strtab_load(&clavesTraduccion, argv[2], 0);
        if (!tabla)
            Fallar(std::string("cannot load ") + argv[2]);
        strtab_select(tabla);
        TodosLosGlifos(nt, sf, cr, argv[3]);
        Titulo(dat, nt, sf, textos, argv[3]);
        Carrera(dat, nt, sf, cr, textos, argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "muestra: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
