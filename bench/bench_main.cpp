// Vuelta's benchmarks: the world step, a whole computer-only race, the race frame
// for 1 to 4 players and the title menu's frame, each frame set against two
// references measured in the same run: one full-screen blit, and the frame's
// floor (the same Allegro calls replayed with no game code, bench/Suelo.h).
// Every benchmark also counts heap allocations per iteration (bench/Asignaciones.h).
#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/FicheroCircuito.h"
#include "bench/Asignaciones.h"
#include "bench/Suelo.h"
#include "frontend/Idioma.h"
#include "frontend/Menu.h"
#include "race/Carrera.h"
#include "race/PantallaCarrera.h"
#include "race/TextoMonoespaciado.h"
#include "replay/Repeticion.h"
#include "replay/Reproduccion.h"
#include "text/strtab.h"
#include "video/ConversorColor.h"
#include "video/PresentacionX.h"
#include "video/Video.h"

namespace {

// Runs each benchmark against one shared set of bitmaps, fonts and texts, loaded once before any
// is registered. A benchmark function stores its figures under a readable name; the frame
// benchmarks time themselves and store medians, while the others leave their times to the console
// reporter, which keeps them by benchmark name. After the run, the summary joins the two by name
// prefix and prints one row per result with its budget verdict. Race scenes and results are cached
// in maps, because the library calls one benchmark function several times with growing iteration
// counts. A floor is checked pixel for pixel against its frame before the two are compared.
constexpr int ANCHO = 640; // draw bitmap, pixels
constexpr int ALTO = 480;
const char* const CIRCUITO = "tracks/test.trk";
constexpr int PASOS_A_MEDIA_CARRERA = 1200; // 12 s after the start: the field spread out
constexpr int VENTANA_PASOS = 3000;         // steps timed from one mid-race state
// At 100 steps a second this allows 2000 s of race before HastaElFinal gives up.
constexpr int PASOS_MAXIMOS = 200000;       // a race that lasts longer is reported as stuck

// Budgets.
constexpr double MAX_X_SUELO = 1.3;
// 20 us. The budget texts in Resumen spell these limits out by hand, so a change here needs the
// same change there.
constexpr double MAX_PASO_NS = 20000.0;
constexpr double MAX_CARRERA_S = 0.1;
constexpr double MAX_REPETICION_S = 0.05; // verifying a three-lap replay
// A three-lap one-player golden replay.
const char* const REPETICION = VUELTA_SOURCE_DIR "/tests/replays/test_1j.vrp";

/// Seconds of this thread's processor time: on a machine shared with other jobs the
/// wall clock also counts the time other processes held the processor.
double Cpu() {
    // Whole seconds and nanoseconds are joined into one double: 2 s and 500000000 ns give 2.5.
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Monotonic, so a change of the system's date during a run cannot make an interval negative or too
// long.
double Pared() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Partly reorders the caller's vector, as only the middle element has to land in its place. With
// an even count it takes the upper of the two middle values: of four samples, the third smallest.
// An empty vector gives 0.
double Mediana(std::vector<double>& v) {
    if (v.empty())
        return 0.0;
    auto medio = v.begin() + v.size() / 2;
    std::nth_element(v.begin(), medio, v.end());
    return *medio;
}

// ------------------------------------------------------------------ shared data

struct Datos {
    // Everything here is loaded by Iniciar and stays until the process ends, since the object is
    // never deleted.
    Video video; // only its picture loader is used: no graphics mode is set
    BITMAP* fondo = nullptr;
    BITMAP* titulo = nullptr;
    BITMAP* B = nullptr; // the 640x480 16-bit draw bitmap
    // The three datafile objects are kept because `fuentes` points at the font data inside them.
    DATAFILE* crystal = nullptr;
    DATAFILE* newtown = nullptr;
    DATAFILE* small = nullptr;
    Fuentes fuentes{};
    Idioma idioma;             // the configured language, loaded once
    std::string textoCircuito; // CIRCUITO's text, read once
};
// Null until Iniciar has run; the benchmarks use it without checking.
Datos* datos = nullptr;

// Never returns, so callers go straight on as if the failed case were gone. It leaves through
// exit, which still runs the cleanup Allegro registered with atexit.
[[noreturn]] void Fallo(const std::string& motivo) {
    std::fprintf(stderr, "vuelta_bench: %s\n", motivo.c_str());
    std::exit(1);
}

// The result is never null: a missing font ends the program with the name that was looked for.
DATAFILE* Fuente(const char* nombre) {
    DATAFILE* d = load_datafile_object("data.dat", nombre);
    if (!d)
        Fallo(std::string("no font \"") + nombre + "\" in data.dat (build the target data)");
    return d;
}

void Iniciar() {
    // First of all, because data.dat and the track are named by paths relative to the game folder.
    if (chdir(VUELTA_GAME_DIR) != 0)
        Fallo("cannot enter the staged game folder " VUELTA_GAME_DIR);
    // The text encoding has to be chosen before Allegro starts.
    set_uformat(U_ASCII);
    // No system driver: memory bitmaps and drawing work without a window or a display.
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        Fallo("Allegro does not start");
    // Depth and conversion mode are set before any picture is loaded, so that pictures are turned
    // into 16-bit on loading and the later blits convert nothing.
    set_color_depth(16);
    set_color_conversion(COLORCONV_TOTAL);
    strtab_init();

    datos = new Datos;
    datos->idioma.ElegirIdiomaConfigurado();
    std::string error;
    // Read once here so that preparing a race later does not touch the disk for it.
    if (!FicheroCircuito::Leer(CIRCUITO, datos->textoCircuito, error))
        Fallo(error);
    datos->crystal = Fuente("crystal");
    datos->newtown = Fuente("newtown");
    datos->small = Fuente("small_font");
    datos->fuentes = {static_cast<FONT*>(datos->crystal->dat),
                      static_cast<FONT*>(datos->newtown->dat),
                      static_cast<FONT*>(datos->small->dat)};
    datos->fondo = datos->video.CargarPng("data.dat#back", TIPO_VIDEO);
    datos->titulo = datos->video.CargarPng("data.dat#title", TIPO_VIDEO);
    datos->B = create_bitmap(ANCHO, ALTO);
    // MismosPixeles counts two bytes per pixel, and the blit reference is meant to copy between
    // equal depths.
    if (bitmap_color_depth(datos->fondo) != 16 || bitmap_color_depth(datos->B) != 16)
        Fallo("the bitmaps are not 16-bit");
}

// ------------------------------------------------------------------ races

/// A race in which the computer drives all eight cars, the players' cars included.
std::unique_ptr<Carrera> NuevaCarrera(int jugadores) {
    // Built on the heap, so the addresses of its cars and drivers stay the same when the pointer
    // is moved into a scene.
    auto c = std::make_unique<Carrera>();
    c->Preparar(jugadores, datos->textoCircuito, FicheroCircuito::Nombre(CIRCUITO), ANCHO, ALTO);
    // Done after Preparar, so that it replaces whatever control the players' cars were given
    // there.
    for (int i = 0; i < Carrera::NUM_COCHES; ++i)
        c->cochesCarrera[i].PonerControl(&c->pilotos[i]);
    return c;
}

// Stops at the first car still racing, so it is cheap for nearly the whole race.
bool TodosTerminados(const Carrera& c) {
    for (const Coche& coche : c.cochesCarrera)
        if (!coche.terminado)
            return false;
    return true;
}

// The final check runs once after all the steps, not after each one, as in HastaElFinal.
void Avanzar(Carrera& c, int pasos) {
    for (int i = 0; i < pasos; ++i)
        c.Paso();
    c.ComprobarFinal();
}

/// Runs the race until every car has finished; returns the steps, or -1 if stuck.
int HastaElFinal(Carrera& c) {
    int pasos = 0;
    // Tested before each step: a race already over returns 0 steps.
    while (!TodosTerminados(c)) {
        // The count goes up before the step, so exactly PASOS_MAXIMOS steps may run; the next
        // attempt returns -1 without the final check.
        if (++pasos > PASOS_MAXIMOS)
            return -1;
        c.Paso();
    }
    c.ComprobarFinal();
    return pasos;
}

// ------------------------------------------------------------------ results

struct Resultado {
    // Zero in the times and ratios means not measured. Resumen prints a dash for such a ratio, and
    // its time budgets demand a value above zero.
    double ns = 0;      // processor time per iteration
    double nsPared = 0; // wall-clock time per iteration
    double xBlit = 0;   // 0: not measured
    double xSuelo = 0;
    double asignaciones = 0;
    // Starts at -1 rather than 0, because a floor that allocates nothing is a real measurement.
    double asignacionesSuelo = -1;
    double extra = 0; // e.g. steps of a race
};
// The map finds a result by name, the vector keeps the order of first appearance for the summary.
// Rows come from the vector alone, so an entry made in the map by a plain lookup adds no row.
std::map<std::string, Resultado> resultados;
std::vector<std::string> ordenResultados;

// A repeated call for the same name returns the same entry, so the last and longest run of a
// benchmark overwrites the earlier ones. The reference stays valid when other results are added.
Resultado& Anotar(const std::string& nombre) {
    if (!resultados.count(nombre))
        ordenResultados.push_back(nombre);
    return resultados[nombre];
}

// ------------------------------------------------------------------ frame scenes

/// One fixed race state to draw, with its floor.
struct Escena {
    // The race is never stepped once the scene is built; otherwise the floor, prepared from this
    // state, would no longer match the frame.
    std::unique_ptr<Carrera> carrera;
    std::unique_ptr<PantallaCarrera> pantalla;
    Suelo suelo;
};
// Keyed by player count and kind, as "2m" for two players in mid-race and "2f" for two players
// finished.
std::map<std::string, Escena> escenas;

// Both bitmaps must be 16-bit and of the same size. Rows are compared one by one through their
// line pointers, w * 2 bytes each, which for 640 pixels is 1280.
bool MismosPixeles(BITMAP* a, BITMAP* b) {
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(a->line[y], b->line[y], a->w * 2) != 0)
            return false;
    return true;
}

/// `final`: every car finished, so the banners and the prompt show as well.
Escena& EscenaDe(int jugadores, bool final) {
    const std::string clave = std::to_string(jugadores) + (final ? "f" : "m");
    // Running a race to its end just to draw it is slow, so each scene is built once and shared by
    // the floor and frame benchmarks.
    auto it = escenas.find(clave);
    if (it != escenas.end())
        return it->second;
    // Filled in place; a map's references survive later insertions, so callers may hold on to the
    // scene.
    Escena& e = escenas[clave];
    e.carrera = NuevaCarrera(jugadores);
    if (final) {
        if (HastaElFinal(*e.carrera) < 0)
            Fallo("the computer-only race never ends");
    } else {
        Avanzar(*e.carrera, PASOS_A_MEDIA_CARRERA);
    }
    e.carrera->fondo = datos->fondo; // shared: taken back in Terminar
    e.pantalla = std::make_unique<PantallaCarrera>(datos->fuentes);
    // Only now, with the race at its final state and its background set, can the floor work out
    // what the frame will draw.
    e.suelo.Preparar(*e.carrera, datos->fondo, datos->fuentes, ANCHO, ALTO);

    // The floor must make the frame's very picture, or it is no floor of it.
    BITMAP* copia = create_bitmap(ANCHO, ALTO);
    // Both bitmaps start from the same odd colour: pixels that neither drawing touches compare
    // equal, and one missed by a single side shows up.
    clear_to_color(datos->B, makecol(1, 2, 3));
    clear_to_color(copia, makecol(1, 2, 3));
    e.pantalla->Dibujar(datos->B, *e.carrera);
    e.pantalla->LiberarVistas();
    e.suelo.Ejecutar(copia);
    const bool iguales = MismosPixeles(datos->B, copia);
    destroy_bitmap(copia);
    if (!iguales)
        Fallo("the floor of the " + clave + " frame draws another picture than the frame");
    return e;
}

// ------------------------------------------------------------------ references

void BM_Blit(benchmark::State& state) {
    // The same copy that Muestras::Medir takes as its reference, here on its own and timed by the
    // library.
    BITMAP* B = datos->B;
    const long a0 = AsignacionesHechas();
    for (auto _ : state) {
        blit(datos->fondo, B, 0, 0, 0, 0, ANCHO, ALTO);
        // Makes the compiler treat the pixels as read, so that it cannot drop the drawing as
        // useless.
        benchmark::ClobberMemory();
    }
    Resultado& r = Anotar("blit 640x480 16-bit");
    // Divided as doubles, so rare allocations still show: 3 in 1000 iterations give 0.003.
    r.asignaciones = double(AsignacionesHechas() - a0) / state.iterations();
    state.counters["allocs"] = r.asignaciones;
}

void BM_Suelo(benchmark::State& state, bool final) {
    // Building the scene, which may run a whole race, happens before the loop and before the
    // allocation count starts.
    Escena& e = EscenaDe(state.range(0), final);
    const long a0 = AsignacionesHechas();
    for (auto _ : state) {
        e.suelo.Ejecutar(datos->B);
        benchmark::ClobberMemory();
    }
    // Kept only in the console counters: the summary takes the floor's figures from the frame
    // benchmarks.
    const double asign = double(AsignacionesHechas() - a0) / state.iterations();
    state.counters["allocs"] = asign;
    state.counters["calls"] = double(e.suelo.Llamadas());
}

// ------------------------------------------------------------------ frames

/// Per-iteration times of a frame and of its references, taken alternately in the
/// same loop so that the load of the machine weighs on all of them alike; the
/// ratios are of medians of processor time.
struct Muestras {
    // One sample per iteration in each, in seconds; `copia` is the full-screen blit and `pared`
    // the wall time of the frame.
    std::vector<double> cuadro, suelo, copia, pared;
    long asignCuadro = 0, asignSuelo = 0;
    explicit Muestras(benchmark::State& state) {
        // Room for every iteration is taken in advance, so that no vector grows and moves its
        // samples in the middle of the measured loop.
        cuadro.reserve(state.max_iterations);
        suelo.reserve(state.max_iterations);
        copia.reserve(state.max_iterations);
        pared.reserve(state.max_iterations);
    }
    // Each iteration draws the frame, then its floor, then the blit, all on the same bitmap. Every
    // clock reading closes one span and opens the next, and the allocation counter is read at the
    // same borders. The wall-clock readings enclose the processor ones, so they do not count as
    // the frame's processor time.
    template <class Cuadro, class Piso>
    void Medir(benchmark::State& state, Cuadro dibujar, Piso piso) {
        BITMAP* B = datos->B;
        for (auto _ : state) {
            const long a0 = AsignacionesHechas();
            const double p0 = Pared();
            const double t0 = Cpu();
            dibujar();
            const double t1 = Cpu();
            const double p1 = Pared();
            const long a1 = AsignacionesHechas();
            piso();
            const double t2 = Cpu();
            const long a2 = AsignacionesHechas();
            blit(datos->fondo, B, 0, 0, 0, 0, ANCHO, ALTO);
            benchmark::ClobberMemory();
            const double t3 = Cpu();
            asignCuadro += a1 - a0;
            asignSuelo += a2 - a1;
            cuadro.push_back(t1 - t0);
            suelo.push_back(t2 - t1);
            copia.push_back(t3 - t2);
            pared.push_back(p1 - p0);
            // Required by UseManualTime: the library then reports the frame alone, not the floor
            // and the blit that share the iteration.
            state.SetIterationTime(t1 - t0);
        }
    }
    void Informar(benchmark::State& state, const std::string& nombre) {
        const double n = double(state.iterations());
        // Medians, so that a few disturbed iterations do not shift the ratios. A frame of 600 us
        // over a floor of 500 us gives an x_floor of 1.2, within the 1.3 allowed.
        const double mc = Mediana(cuadro), ms = Mediana(suelo), mb = Mediana(copia);
        Resultado& r = Anotar(nombre);
        r.ns = mc * 1e9;
        r.nsPared = Mediana(pared) * 1e9;
        r.xBlit = mc / mb;
        r.xSuelo = mc / ms;
        // Allocations are averaged instead, so an occasional one is not hidden as it would be by a
        // median.
        r.asignaciones = asignCuadro / n;
        r.asignacionesSuelo = asignSuelo / n;
        state.counters["x_blit"] = r.xBlit;
        state.counters["x_floor"] = r.xSuelo;
        state.counters["floor_us"] = ms * 1e6;
        state.counters["blit_us"] = mb * 1e6;
        state.counters["allocs"] = r.asignaciones;
        state.counters["allocs_floor"] = r.asignacionesSuelo;
    }
};

void BM_Cuadro(benchmark::State& state, bool final) {
    const int jugadores = static_cast<int>(state.range(0));
    Escena& e = EscenaDe(jugadores, final);
    Muestras m(state);
    m.Medir(
        state,
        [&] {
            // The views are released inside the timed part, as they belong to the cost of every
            // frame.
            e.pantalla->Dibujar(datos->B, *e.carrera);
            e.pantalla->LiberarVistas();
        },
        [&] { e.suelo.Ejecutar(datos->B); });
    m.Informar(state, std::string(final ? "race frame, finished, " : "race frame, mid-race, ") +
                          std::to_string(jugadores) + "P");
}

/// The menu's floor: its picture, five item texts, the frame and the credit line.
struct SueloMenu {
    std::string items[5];
    std::string credito;
    int blanco = 0, gris = 0;
    void Preparar(int jugadores, const Menu& menu) {
        const std::string& nombreIdioma = menu.idioma.nombreIdioma;
        const std::string& autorIdioma = menu.idioma.autorIdioma;
        blanco = makecol(255, 255, 255);
        gris = makecol(192, 192, 192);
        items[0] = strtab_get(CLAVE_START);
        items[1] = std::string(strtab_get(CLAVE_PLAYERS)) + ": " + std::to_string(jugadores);
        items[2] = std::string(strtab_get(CLAVE_LANGUAGE)) + ": " + nombreIdioma;
        items[3] = strtab_get(CLAVE_OPTIONS);
        items[4] = strtab_get(CLAVE_EXIT);
        credito = strtab_get(CLAVE_TRANSLATED_BY, nombreIdioma.c_str(), autorIdioma.c_str());
    }
    void Ejecutar(BITMAP* B, BITMAP* titulo, int opcion) const {
        blit(titulo, B, 0, 0, 0, 0, B->w, B->h);
        for (int i = 0; i < 5; ++i)
            textout_centre_ex(B, datos->fuentes.newtown, items[i].c_str(), 450, 211 + 40 * i,
                              blanco, -1);
        rect(B, 300, 206 + 40 * opcion, 600, 236 + 40 * opcion, blanco);
        textout_right_ex(B, datos->fuentes.smallFont, credito.c_str(), 620, 450, gris, -1);
    }
};

void BM_Menu(benchmark::State& state) {
    Menu menu;
    menu.idioma = datos->idioma;
    menu.opcion = menu.Posicion(Menu::JUGADORES);
    const int jugadores = 2;
    SueloMenu suelo;
    suelo.Preparar(jugadores, menu);
    BITMAP* copia = create_bitmap(ANCHO, ALTO);
    menu.Dibujar(datos->B, datos->titulo, jugadores, datos->fuentes);
    suelo.Ejecutar(copia, datos->titulo, menu.opcion);
    const bool iguales = MismosPixeles(datos->B, copia);
    destroy_bitmap(copia);
    if (!iguales)
        Fallo("the floor of the menu frame draws another picture than the frame");
    Muestras m(state);
    m.Medir(
        state, [&] { menu.Dibujar(datos->B, datos->titulo, jugadores, datos->fuentes); },
        [&] { suelo.Ejecutar(datos->B, datos->titulo, menu.opcion); });
    m.Informar(state, "title menu frame");
}

// ------------------------------------------------------------------ world

void BM_PasoMundo(benchmark::State& state) {
    // Starts from the spread-out field, where the cars are under way, instead of the start line.
    std::unique_ptr<Carrera> c = NuevaCarrera(1);
    Avanzar(*c, PASOS_A_MEDIA_CARRERA);
    int pasos = 0;
    long asign = 0;
    for (auto _ : state) {
        const long a0 = AsignacionesHechas();
        // Times the track's update directly, not Carrera::Paso, which only serves to reach the
        // starting state.
        c->circuito.Actualizar();
        // Counted around the single call, so the allocations of rebuilding the race below stay
        // out.
        asign += AsignacionesHechas() - a0;
        // The timed steps are thus the 1201st to the 4200th of a race, over and over.
        if (++pasos == VENTANA_PASOS) {
            // Back to the same mid-race state, so that no car is ever timed finished.
            state.PauseTiming();
            c = NuevaCarrera(1);
            Avanzar(*c, PASOS_A_MEDIA_CARRERA);
            pasos = 0;
            state.ResumeTiming();
        }
    }
    Resultado& r = Anotar("world step, 8 computer cars");
    r.asignaciones = double(asign) / state.iterations();
    state.counters["allocs"] = r.asignaciones;
    // The time per step is filled in from the reporter (it knows the real time).
}

void BM_Carrera(benchmark::State& state) {
    long asign = 0;
    int pasos = 0;
    for (auto _ : state) {
        // Preparing the race is left out of the time; only the steps and the final check count.
        state.PauseTiming();
        std::unique_ptr<Carrera> c = NuevaCarrera(1);
        state.ResumeTiming();
        const long a0 = AsignacionesHechas();
        pasos = HastaElFinal(*c);
        asign += AsignacionesHechas() - a0;
        state.PauseTiming();
        // Freed by hand while the clock is stopped; left to the end of the scope, the destruction
        // would be timed.
        c.reset();
        state.ResumeTiming();
        if (pasos < 0) {
            state.SkipWithError("the computer-only race never ends");
            break;
        }
    }
    Resultado& r = Anotar("whole 3-lap race, 8 computer cars");
    // The maximum avoids dividing by zero when the run is cut short before completing an
    // iteration.
    r.asignaciones = double(asign) / std::max<double>(1, state.iterations());
    // The steps of the last race run, shown beside the verdict.
    r.extra = pasos;
    state.counters["steps"] = pasos;
    state.counters["allocs"] = r.asignaciones;
}

/// Verifying a replay headless, as trackcheck --replay does: set-up (on the embedded track's
/// text) and every step with its hash checks.
void BM_VerificarRepeticion(benchmark::State& state) {
    Repeticion repeticion;
    std::string error;
    // The file is read once, outside the loop, so disk access is not part of the figure.
    if (!Repeticion::LeerFichero(REPETICION, repeticion, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    long asign = 0;
    for (auto _ : state) {
        // Taken before the player and the race are built: here set-up counts both in the time and
        // in the allocations, unlike in BM_Carrera.
        const long a0 = AsignacionesHechas();
        Reproduccion reproduccion;
        auto c = std::make_unique<Carrera>();
        reproduccion.Preparar(repeticion, REPETICION, *c, ANCHO, ALTO);
        const bool bien = reproduccion.Correr();
        asign += AsignacionesHechas() - a0;
        // A replay that fails to verify may have stopped early, so its time would mean nothing.
        if (!bien) {
            state.SkipWithError("the golden replay does not verify");
            break;
        }
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
    Resultado& r = Anotar("verify a 3-lap 1-player replay");
    r.asignaciones = double(asign) / std::max<double>(1, state.iterations());
    r.extra = repeticion.pasos;
    state.counters["steps"] = repeticion.pasos;
}

// ------------------------------------------------------------------ presentation

const char* const NOMBRES_CAMINO[] = {"table", "SSSE3", "AVX2"};

// The path's numeric value indexes the table of names, so both must keep the same order.
// BM_Convertir and Resumen both build the name here, which is what lets the summary find the
// result.
std::string NombreConversion(ConversorColor::Camino camino) {
    return std::string("16 to 32-bit 640x480, ") + NOMBRES_CAMINO[static_cast<int>(camino)];
}

/// Converting a race frame for the X window (PresentacionX) by each path the processor has.
void BM_Convertir(benchmark::State& state, ConversorColor::Camino camino) {
    // Leaving before Anotar keeps an unavailable path out of the summary altogether.
    if (!ConversorColor::Disponible(camino)) {
        state.SkipWithError("this processor has not that path");
        return;
    }
    // The library's table exists once it has set up its converter.
    COLORCONV_BLITTER_FUNC* biblioteca = _get_colorconv_blitter(16, 32);
    // Copied into a vector of our own before the converter is released.
    std::vector<std::uint32_t> tabla = PresentacionX::TablaDeLaBiblioteca();
    _release_colorconv_blitter(biblioteca);
    if (tabla.empty()) {
        state.SkipWithError("the library's private state is not used (VUELTA_SIN_INTERNOS)");
        return;
    }
    const ConversorColor conversor(std::move(tabla), camino);
    // The converter can settle on a path other than the one asked for; timing it then would file
    // the figure under the wrong name.
    if (conversor.CaminoUsado() != camino) {
        state.SkipWithError("the path does not give the library's pixels");
        return;
    }
    // A real mid-race picture is converted, drawn once before the loop.
    Escena& e = EscenaDe(1, false);
    e.pantalla->Dibujar(datos->B, *e.carrera);
    e.pantalla->LiberarVistas();
    std::vector<std::uint32_t> imagen(ANCHO * ALTO);
    const long a0 = AsignacionesHechas();
    for (auto _ : state) {
        // The target is packed, with no padding between rows: 640 pixels of 4 bytes make a row of
        // 2560 bytes.
        PresentacionX::Convertir(datos->B, conversor, reinterpret_cast<char*>(imagen.data()),
                                 ANCHO * 4, ANCHO, ALTO);
        benchmark::ClobberMemory();
    }
    Resultado& r = Anotar(NombreConversion(camino));
    r.asignaciones = double(AsignacionesHechas() - a0) / state.iterations();
    state.counters["allocs"] = r.asignaciones;
}

// ------------------------------------------------------------------ text

void BM_StrtabGet(benchmark::State& state) {
    // The plain lookup without arguments; DoNotOptimize keeps the otherwise unused result from
    // being discarded along with the call.
    const long a0 = AsignacionesHechas();
    for (auto _ : state)
        benchmark::DoNotOptimize(strtab_get(CLAVE_LAP));
    Resultado& r = Anotar("strtab_get(lap)");
    r.asignaciones = double(AsignacionesHechas() - a0) / state.iterations();
    state.counters["allocs"] = r.asignaciones;
}

// The same lookup with two strings to insert, so its difference from BM_StrtabGet shows what the
// formatting costs.
void BM_StrtabGetArgumentos(benchmark::State& state) {
    const long a0 = AsignacionesHechas();
    for (auto _ : state)
        benchmark::DoNotOptimize(strtab_get(CLAVE_TRANSLATED_BY, datos->idioma.nombreIdioma.c_str(),
                                            datos->idioma.autorIdioma.c_str()));
    Resultado& r = Anotar("strtab_get(translated_by, 2 strings)");
    r.asignaciones = double(AsignacionesHechas() - a0) / state.iterations();
    state.counters["allocs"] = r.asignaciones;
}

// Draws repeatedly at the same place without clearing, as only the cost of the call matters.
void BM_TextoMonoespaciado(benchmark::State& state) {
    const int cian = makecol(0, 224, 224);
    const long a0 = AsignacionesHechas();
    for (auto _ : state) {
        TextoMonoespaciado(datos->B, datos->fuentes.crystal, "01:23:45", 263, 10, cian, '0');
        benchmark::ClobberMemory();
    }
    Resultado& r = Anotar("TextoMonoespaciado(\"01:23:45\")");
    r.asignaciones = double(AsignacionesHechas() - a0) / state.iterations();
    state.counters["allocs"] = r.asignaciones;
}

// ------------------------------------------------------------------ summary

/// Takes each benchmark's processor and real time per iteration, in nanoseconds.
class Informe : public benchmark::ConsoleReporter {
  public:
    // The base class still prints its table. The library gives times in each benchmark's own unit,
    // so they are brought to nanoseconds: for one in milliseconds the factor is 1e9 / 1e3, and 80
    // ms become 80000000 ns.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const double aNs = benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                               benchmark::GetTimeUnitMultiplier(run.time_unit);
            tiempos[run.benchmark_name()] = {run.GetAdjustedCPUTime() * aNs,
                                             run.GetAdjustedRealTime() * aNs};
        }
    }
    std::map<std::string, std::pair<double, double>> tiempos;
};

const char* Veredicto(bool bien) {
    return bien ? "ok" : "MISSED";
}

void Resumen(const Informe& informe) {
    // Finds the first benchmark whose name begins with the prefix, since the library may add
    // suffixes. With no match both times are -1, which fails any budget that asks for a time above
    // zero.
    auto tiempo = [&](const std::string& prefijo) {
        for (const auto& [nombre, ns] : informe.tiempos)
            if (nombre.rfind(prefijo, 0) == 0)
                return ns;
        return std::pair<double, double>(-1.0, -1.0);
    };
    // Benchmarks timed by the library itself (the frames time themselves).
    const std::pair<std::string, const char*> propios[] = {
        {"world step, 8 computer cars", "BM_PasoMundo"},
        {"whole 3-lap race, 8 computer cars", "BM_Carrera"},
        {"verify a 3-lap 1-player replay", "BM_VerificarRepeticion"},
        {"blit 640x480 16-bit", "BM_Blit"},
        {"strtab_get(lap)", "BM_StrtabGet/"},
        {"strtab_get(translated_by, 2 strings)", "BM_StrtabGetArgumentos"},
        {"TextoMonoespaciado(\"01:23:45\")", "BM_TextoMonoespaciado"},
        {NombreConversion(ConversorColor::Camino::TABLA), "BM_Convertir/table"},
        {NombreConversion(ConversorColor::Camino::SSSE3), "BM_Convertir/SSSE3"},
        {NombreConversion(ConversorColor::Camino::AVX2), "BM_Convertir/AVX2"}};
    for (const auto& [resultado, benchmark] : propios)
        if (resultados.count(resultado))
            std::tie(resultados[resultado].ns, resultados[resultado].nsPared) = tiempo(benchmark);

    std::printf("\nSummary: cpu = processor time of this thread per op (median for frames),\n"
                "real = wall-clock time per op; ratios x_blit and x_floor are of processor time,\n"
                "measured alternately in the same loop; allocs = heap allocations per op\n"
                "(floor: those of the frame's floor).\n");
    std::printf("%-40s %12s %12s %7s %7s %9s %6s  %s\n", "", "cpu ns/op", "real ns/op", "x_blit",
                "x_floor", "allocs", "floor", "budget");
    // Budgets are chosen by the start of the result's name, so renaming a result in its benchmark
    // silently drops its verdict. Names that match no branch print an empty budget.
    for (const std::string& nombre : ordenResultados) {
        const Resultado& r = resultados[nombre];
        std::string presupuesto;
        if (r.xSuelo > 0 && nombre.rfind("race frame", 0) == 0) {
            // Both conditions must hold: a frame at 1.25 times its floor still misses if it
            // allocates more than the floor does.
            const bool bien = r.xSuelo <= MAX_X_SUELO && r.asignaciones <= r.asignacionesSuelo;
            presupuesto = std::string("x_floor <= 1.3, no allocs beyond floor: ") + Veredicto(bien);
        } else if (nombre.rfind("title menu", 0) == 0) {
            presupuesto = std::string("no allocs beyond floor: ") +
                          Veredicto(r.asignaciones <= r.asignacionesSuelo);
        } else if (nombre.rfind("world step", 0) == 0) {
            presupuesto = std::string("cpu < 20 us, 0 allocs: ") +
                          Veredicto(r.ns > 0 && r.ns < MAX_PASO_NS && r.asignaciones == 0);
        } else if (nombre.rfind("whole", 0) == 0) {
            presupuesto = std::string("cpu < 0.1 s, <= 16 allocs (2 per finished car): ") +
                          Veredicto(r.ns > 0 && r.ns < MAX_CARRERA_S * 1e9 &&
                                    r.asignaciones <= 2 * Carrera::NUM_COCHES) +
                          " (" + std::to_string(int(r.extra)) + " steps)";
        } else if (nombre.rfind("16 to 32-bit", 0) == 0) {
            // If the table path was not run, this lookup adds an empty entry; its time is 0 and
            // the ratio is left out. `r` stays valid, as a map does not move its elements. The
            // table's own row shows 1.00.
            const Resultado& tabla = resultados[NombreConversion(ConversorColor::Camino::TABLA)];
            char x[64] = "";
            if (tabla.ns > 0 && r.ns > 0)
                std::snprintf(x, sizeof x, "%.2f x the table's time", r.ns / tabla.ns);
            presupuesto = x;
        } else if (nombre.rfind("verify", 0) == 0) {
            // The race is a yardstick for the replay, whose extra cost is its set-up and hash
            // checks; without a race time the ratio is omitted.
            const Resultado& carrera = resultados["whole 3-lap race, 8 computer cars"];
            char x[64] = "";
            if (carrera.ns > 0)
                std::snprintf(x, sizeof x, ", %.2f x the whole race", r.ns / carrera.ns);
            presupuesto = std::string("cpu < 50 ms: ") +
                          Veredicto(r.ns > 0 && r.ns < MAX_REPETICION_S * 1e9) + " (" +
                          std::to_string(int(r.extra)) + " steps" + x + ")";
        }
        // A dash stands for what a benchmark did not measure.
        char xb[16] = "-", xs[16] = "-", as[16] = "-";
        if (r.xBlit > 0)
            std::snprintf(xb, sizeof xb, "%.3f", r.xBlit);
        if (r.xSuelo > 0)
            std::snprintf(xs, sizeof xs, "%.3f", r.xSuelo);
        if (r.asignacionesSuelo >= 0)
            std::snprintf(as, sizeof as, "%.2f", r.asignacionesSuelo);
        std::printf("%-40s %12.0f %12.0f %7s %7s %9.2f %6s  %s\n", nombre.c_str(), r.ns, r.nsPared,
                    xb, xs, r.asignaciones, as, presupuesto.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    // Before anything else, as every benchmark relies on the shared data. It also changes folder,
    // so relative paths given on the command line are taken from the game folder.
    Iniciar();

    // References first, then the frames, the world and the text.
    benchmark::RegisterBenchmark("BM_Blit", BM_Blit);
    for (int p = 1; p <= 4; ++p)
        benchmark::RegisterBenchmark("BM_Suelo/mid", BM_Suelo, false)->Arg(p);
    // Manual time, because one iteration also draws the floor and the blit.
    for (int p = 1; p <= 4; ++p)
        benchmark::RegisterBenchmark("BM_Cuadro/mid", BM_Cuadro, false)->Arg(p)->UseManualTime();
    for (int p = 1; p <= 4; ++p)
        benchmark::RegisterBenchmark("BM_Cuadro/finished", BM_Cuadro, true)
            ->Arg(p)
            ->UseManualTime();
    benchmark::RegisterBenchmark("BM_Menu", BM_Menu)->UseManualTime();
    benchmark::RegisterBenchmark("BM_PasoMundo", BM_PasoMundo);
    // In milliseconds for the console only; Informe converts back to nanoseconds.
    benchmark::RegisterBenchmark("BM_Carrera", BM_Carrera)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_VerificarRepeticion", BM_VerificarRepeticion)
        ->Unit(benchmark::kMillisecond);
    // The trailing slash keeps the summary's prefix search from also matching
    // BM_StrtabGetArgumentos.
    benchmark::RegisterBenchmark("BM_StrtabGet/", BM_StrtabGet);
    benchmark::RegisterBenchmark("BM_StrtabGetArgumentos", BM_StrtabGetArgumentos);
    benchmark::RegisterBenchmark("BM_TextoMonoespaciado", BM_TextoMonoespaciado);
    for (const auto camino : {ConversorColor::Camino::TABLA, ConversorColor::Camino::SSSE3,
                              ConversorColor::Camino::AVX2})
        benchmark::RegisterBenchmark(
            (std::string("BM_Convertir/") + NOMBRES_CAMINO[static_cast<int>(camino)]).c_str(),
            BM_Convertir, camino);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Has to outlive the run, as Resumen reads the times it gathered.
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    Resumen(informe);
    benchmark::Shutdown();

    // The race scenes share the background: take it back before they go.
    for (auto& [clave, e] : escenas)
        e.carrera->fondo = nullptr;
    return 0;
}
