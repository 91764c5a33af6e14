// muestra: renders the preview pictures of docs/ with the game's own classes, in the game's
// 16-bit mode, so that no preview shows what the game does not draw: every glyph of the three
// fonts with the clock and speed readouts as the race draws them, the title menu as Menu draws
// it, and race frames as PantallaCarrera draws them on the shipped track, raced headless by
// the computer drivers; and the track editor on El Ocho with its live test.
//
//   muestra GAMEDIR LANGFILE OUTDIR
//
// LANGFILE names the translation (its file name, e.g. lang/en.txt, is looked up in
// GAMEDIR/lang/). Writes OUTDIR/fonts.png, OUTDIR/title.png, OUTDIR/race.png (one player at
// the end of the race), OUTDIR/race2p.png (two players a few seconds after the start) and
// OUTDIR/editor.png.
#include <allegro.h>
#include <loadpng.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>

#include "base/FicheroCircuito.h"
#include "base/FormatearTiempo.h"
#include "base/Fuentes.h"
#include "editor/Editor.h"
#include "editor/PantallaEditor.h"
#include "editor/PruebaEnVivo.h"
#include "frontend/Menu.h"
#include "race/Carrera.h"
#include "race/PantallaCarrera.h"
#include "race/TextoMonoespaciado.h"
#include "text/strtab.h"
#include "video/Video.h"
#include "world/PlanoCircuito.h"

namespace {

constexpr int ANCHO = 640; // pixels, the game's screen
constexpr int ALTO = 480;
const char* const DATOS = "data.dat";
const char* const PISTA = "tracks/test.trk";
// The computer drives every car: no player name matches a driver.
const char* const SIN_CONTROLES = "player1=muestra\nplayer2=muestra\n";
constexpr int TICKS_TRAS_LLEGADA = 150;      // the finished car still rolls near the line
constexpr int TICKS_DOS_JUGADORES = 499;     // 00:04:99, the pack still close together
constexpr int TICKS_MAXIMOS = 60 * 60 * 100; // an hour of race: the track is broken

[[noreturn]] void Fallar(const std::string& m) {
    throw std::runtime_error(m);
}

struct BorrarBitmap {
    void operator()(BITMAP* b) const { destroy_bitmap(b); }
};
using Bitmap = std::unique_ptr<BITMAP, BorrarBitmap>;

Bitmap CrearBitmap(int ancho, int alto) {
    Bitmap b(create_bitmap(ancho, alto));
    if (!b)
        Fallar("cannot create a bitmap");
    return b;
}

struct BorrarDato {
    void operator()(DATAFILE* d) const { unload_datafile_object(d); }
};
using Dato = std::unique_ptr<DATAFILE, BorrarDato>;

Dato CargarFuente(const char* nombre) {
    Dato d(load_datafile_object(DATOS, nombre));
    if (!d || d->type != DAT_FONT)
        Fallar(std::string("no font ") + nombre + " in " + DATOS);
    return d;
}

void Guardar(BITMAP* b, const std::string& ruta) {
    if (save_png(ruta.c_str(), b, nullptr) != 0)
        Fallar("cannot write " + ruta);
}

/// The game's configuration for the previews: the language and the computer on every car.
void Configurar(const std::string& idioma) {
    const std::string datos = "[game]\nlanguage=" + idioma + "\n" + SIN_CONTROLES;
    set_config_data(datos.c_str(), static_cast<int>(datos.size()));
}

void MuestraFuentes(const Fuentes& f, const std::string& salida) {
    const FONT* nt = f.newtown;
    const FONT* sf = f.smallFont;
    const FONT* cr = f.crystal;
    Bitmap lienzo = CrearBitmap(ANCHO, 600);
    BITMAP* b = lienzo.get();
    clear_to_color(b, makecol(16, 20, 36));
    int y = 6;
    auto filas = [&](const FONT* fuente, const char* titulo, int desde, int hasta, int porFila) {
        textout_ex(b, sf, titulo, 8, y, makecol(140, 160, 200), -1);
        y += text_height(sf) + 2;
        for (int c = desde; c <= hasta; c += porFila) {
            std::string s;
            for (int k = c; k < std::min(hasta + 1, c + porFila); ++k)
                s += static_cast<char>(k);
            textout_ex(b, fuente, s.c_str(), 8, y, makecol(255, 255, 255), -1);
            y += text_height(fuente) + 1;
        }
        y += 4;
    };
    filas(nt, "newtown", 0x20, 0x7E, 32);
    filas(nt, "newtown (Latin-1)", 0xA0, 0xFF, 32);
    filas(sf, "small_font", 0x20, 0x7E, 64);
    filas(sf, "small_font (Latin-1)", 0xA0, 0xFF, 64);
    textout_ex(b, sf, "crystal", 8, y, makecol(140, 160, 200), -1);
    y += text_height(sf) + 4;

    // The clock and speed readouts, drawn and formatted as the race draws them.
    const int apagado = makecol(0, 92, 92);
    const int encendido = makecol(0, 224, 224);
    char texto[32];
    rectfill(b, 8, y - 4, 8 + 140, y + 36, 0);
    TextoMonoespaciado(b, cr, "88:88:88", 8 + 13, y + 6, apagado, '0');
    FormatearTiempo(texto, sizeof texto, 8345);
    TextoMonoespaciado(b, cr, texto, 8 + 13, y + 6, encendido, '0');
    PantallaCarrera::FormatearVelocidad(texto, sizeof texto, 2.5);
    TextoMonoespaciado(b, cr, texto, 170, y + 6, encendido, '0');
    TextoMonoespaciado(b, cr, "6789", 330, y + 6, encendido, '0');
    std::string resto;
    for (int c = 'A'; c <= 'Z'; ++c)
        resto += static_cast<char>(c);
    textout_ex(b, cr, resto.c_str(), 8, y + 44, encendido, -1);
    const int alto = std::min(b->h, y + 44 + text_height(cr) + 6);
    Bitmap usado(create_sub_bitmap(b, 0, 0, b->w, alto));
    if (!usado)
        Fallar("cannot create a sub-bitmap of the font sample");
    Guardar(usado.get(), salida + "/fonts.png");
}

void MuestraTitulo(Video& video, Menu& menu, const Fuentes& fuentes, const std::string& salida) {
    Bitmap titulo(video.CargarPng(std::string(DATOS) + "#title", TIPO_MEMORIA));
    Bitmap b = CrearBitmap(ANCHO, ALTO);
    menu.opcion = menu.Posicion(Menu::JUGADORES);
    // The shipped track in the panel, with sample records.
    menu.circuitos.Listar();
    if (menu.circuitos.Vacia())
        Fallar("no loadable track in tracks/");
    menu.circuitos.Elegir("test.trk");
    const Marcas::Clave clave = menu.circuitos.Actual().clave;
    // Records proved by their replays, as a player's are: the panel shows no note on them.
    for (const auto& [tipo, tiempo, desde] :
         {std::tuple{Marcas::VUELTA, 2345, 2400}, std::tuple{Marcas::CARRERA, 7108, 0}}) {
        Marcas::Marca m;
        m.tiempo = tiempo;
        m.fecha = "2026-12-16";
        m.coche = 0;
        m.desde = desde;
        m.hasta = desde + tiempo;
        menu.marcas.Proponer(clave, tipo, m);
    }
    menu.marcas.Verificar(
        [](const Marcas::Clave&, Marcas::Tipo, const Marcas::Marca&) { return true; });
    menu.Dibujar(b.get(), titulo.get(), 2, fuentes);
    Guardar(b.get(), salida + "/title.png");
}

/// A race on the shipped track, with the computer on every car.
void PrepararCarrera(Carrera& carrera, Video& video, int jugadores) {
    carrera.fondo = video.CargarPng(std::string(DATOS) + "#back", TIPO_MEMORIA);
    std::string texto, error;
    if (!FicheroCircuito::Leer(PISTA, texto, error))
        Fallar(error);
    carrera.Preparar(jugadores, texto, FicheroCircuito::Nombre(PISTA), ANCHO, ALTO);
}

void Fotograma(Carrera& carrera, const Fuentes& fuentes, const std::string& ruta) {
    Bitmap b = CrearBitmap(ANCHO, ALTO);
    PantallaCarrera pantalla(fuentes);
    pantalla.Dibujar(b.get(), carrera);
    pantalla.LiberarVistas();
    Guardar(b.get(), ruta);
}

/// One player, just after the finish: the banner with place and time, and the prompt.
void MuestraCarreraTerminada(Video& video, const Fuentes& fuentes, const std::string& salida) {
    Carrera carrera;
    PrepararCarrera(carrera, video, 1);
    while (!carrera.cochesCarrera[0].terminado) {
        if (carrera.reloj >= TICKS_MAXIMOS)
            Fallar("the first car does not finish on " + std::string(PISTA));
        carrera.Paso();
    }
    for (int t = 0; t < TICKS_TRAS_LLEGADA; ++t)
        carrera.Paso();
    carrera.ComprobarFinal();
    Fotograma(carrera, fuentes, salida + "/race.png");
}

/// Two players a few seconds into the race.
void MuestraDosJugadores(Video& video, const Fuentes& fuentes, const std::string& salida) {
    Carrera carrera;
    PrepararCarrera(carrera, video, 2);
    while (carrera.reloj < TICKS_DOS_JUGADORES)
        carrera.Paso();
    carrera.ComprobarFinal();
    Fotograma(carrera, fuentes, salida + "/race2p.png");
}

/// The track editor on El Ocho, its live test raced to the end, a marker chosen.
void MuestraEditor(const Fuentes& fuentes, const std::string& salida) {
    const char* const ocho = "tracks/ocho.trk";
    std::string texto, error;
    if (!FicheroCircuito::Leer(ocho, texto, error))
        Fallar(error);
    ModeloEditor modelo(PlanoCircuito::Leer(texto, FicheroCircuito::Nombre(ocho)));
    modelo.Seleccionar(2);
    Editor editor(modelo);
    EntradaEditor raton;
    raton.x = 250;
    raton.y = 330;
    editor.Paso(raton);
    PruebaEnVivo prueba;
    prueba.Empezar(texto);
    prueba.Terminar();
    Bitmap b = CrearBitmap(ANCHO, ALTO);
    PantallaEditor(fuentes).Dibujar(b.get(), editor, prueba);
    Guardar(b.get(), salida + "/editor.png");
}

void Iniciar() {
    set_uformat(U_ASCII);
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        Fallar("cannot start Allegro");
    set_color_depth(16);
    set_color_conversion(COLORCONV_TOTAL);
    strtab_init();
    // As the game does: every text background is transparent.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    text_mode(-1);
#pragma GCC diagnostic pop
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: muestra GAMEDIR LANGFILE OUTDIR\n");
        return 2;
    }
    try {
        const std::string salida = std::filesystem::absolute(argv[3]).string();
        const std::string idioma = std::filesystem::path(argv[2]).filename().string();
        // The game reads everything from its own folder.
        if (chdir(argv[1]) != 0)
            Fallar(std::string("cannot enter ") + argv[1]);
        Iniciar();
        Configurar(idioma);
        const Dato newtown = CargarFuente("newtown");
        const Dato smallFont = CargarFuente("small_font");
        const Dato crystal = CargarFuente("crystal");
        const Fuentes fuentes{static_cast<FONT*>(crystal->dat), static_cast<FONT*>(newtown->dat),
                              static_cast<FONT*>(smallFont->dat)};
        Video video; // never set up: pictures load as memory bitmaps
        Menu menu;   // its language stays the current one for the race frames
        menu.idioma.ElegirIdiomaConfigurado();
        if (menu.idioma.idiomas[menu.idioma.idiomaActual] != idioma)
            Fallar("no usable translation " + idioma + " in " + argv[1] + "/lang");

        MuestraFuentes(fuentes, salida);
        MuestraTitulo(video, menu, fuentes, salida);
        MuestraCarreraTerminada(video, fuentes, salida);
        MuestraDosJugadores(video, fuentes, salida);
        MuestraEditor(fuentes, salida);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "muestra: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
