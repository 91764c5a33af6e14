// The replay viewer: every position it shows is the world the plain replay reaches at that step
// (after seeks forward and back, steps back, speeds), its keys as a table of turns, and the
// Replays screen's list of the saved replays.
#include <gtest/gtest.h>

#include <allegro.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "play/ModoVisor.h"
#include "play/PantallaRepeticiones.h"
#include "play/PantallaVisor.h"
#include "race/Carrera.h"
#include "replay/CarpetaRepeticiones.h"
#include "replay/ListaRepeticiones.h"
#include "replay/Repeticion.h"
#include "replay/Reproduccion.h"
#include "replay/VisorRepeticion.h"
#include "tests/support/AllegroFixture.h"
#include "text/strtab.h"

namespace {

const std::string DORADAS = std::string(VUELTA_SOURCE_DIR) + "/tests/replays/";

Repeticion Cargar(const std::string& nombre) {
    Repeticion r;
    std::string error;
    EXPECT_TRUE(Repeticion::LeerFichero(DORADAS + nombre, r, error)) << error;
    return r;
}

/// What a viewer's frame depends on beyond the hash: lap times and finishes as shown.
struct Vista {
    std::uint64_t huella;
    std::vector<int> vueltas[Carrera::NUM_COCHES];
    bool terminada;
    bool operator==(const Vista& o) const {
        for (int i = 0; i < Carrera::NUM_COCHES; ++i)
            if (vueltas[i] != o.vueltas[i])
                return false;
        return huella == o.huella && terminada == o.terminada;
    }
};

Vista Ver(const Carrera& c) {
    Vista v{c.HashEstado(), {}, c.carreraTerminada};
    for (int i = 0; i < Carrera::NUM_COCHES; ++i)
        v.vueltas[i] = c.tiemposVuelta[i];
    return v;
}

/// The replay played plainly, step by step, and `mas` steps on past its end: the state after
/// every step (index: the step).
std::vector<Vista> Jugada(const Repeticion& r, int mas = 0) {
    Reproduccion reproduccion;
    auto carrera = std::make_unique<Carrera>();
    reproduccion.Preparar(r, "plain", *carrera, 640, 480);
    std::vector<Vista> vistas;
    vistas.push_back(Ver(*carrera));
    while (static_cast<int>(vistas.size()) <= static_cast<int>(r.pasos) + mas) {
        carrera->Paso();
        carrera->ComprobarFinal();
        vistas.push_back(Ver(*carrera));
    }
    EXPECT_FALSE(reproduccion.Diverge());
    return vistas;
}

/// A viewer over a golden replay, with what it needs kept alive in the right order.
struct Visor {
    explicit Visor(const Repeticion& r) : repeticion(r) {
        reproduccion.Preparar(repeticion, "viewer", *carrera, 640, 480);
        visor =
            std::make_unique<VisorRepeticion>(*carrera, reproduccion, repeticion.pasos, 640, 480);
    }
    const Repeticion& repeticion;
    Reproduccion reproduccion;
    std::unique_ptr<Carrera> carrera = std::make_unique<Carrera>();
    std::unique_ptr<VisorRepeticion> visor;
};

} // namespace

TEST(VisorRepeticion, EverySeekShowsTheWorldPlainPlayingReachesThere) {
    for (const char* nombre : {"serpentina_4j.vrp", "costa_2j_corta.vrp", "ocho_3j.vrp"}) {
        SCOPED_TRACE(nombre);
        const Repeticion r = Cargar(nombre);
        const std::vector<Vista> plana = Jugada(r);
        ASSERT_EQ(r.pasos + 1, plana.size());
        Visor v(r);
        ASSERT_EQ(0, v.visor->Paso());
        EXPECT_TRUE(plana[0] == Ver(*v.carrera)) << "the viewer opens at the start";
        const int n = static_cast<int>(r.pasos);
        const int i = v.visor->Intervalo();
        // Forward and back, onto, beside and between snapshots, the ends and past them.
        const int destinos[] = {n,         1,         i - 1,     i,         i + 1, n / 2,
                                n / 2 - 1, 3 * i + 7, 3 * i + 6, 3 * i + 5, n - 1, 0,
                                n + 500,   -5,        n / 3,     2 * n / 3, n / 3};
        for (int destino : destinos) {
            v.visor->IrA(destino);
            const int esperado = std::clamp(destino, 0, n);
            ASSERT_EQ(esperado, v.visor->Paso());
            EXPECT_TRUE(plana[esperado] == Ver(*v.carrera)) << "after a seek to " << destino;
        }
        // Steps back one at a time across a snapshot: each the plain world of that step.
        v.visor->IrA(2 * i + 3);
        for (int k = 0; k < 6; ++k) {
            v.visor->Tecla(KEY_COMMA);
            EXPECT_TRUE(plana[2 * i + 2 - k] == Ver(*v.carrera))
                << "stepped back to " << 2 * i + 2 - k;
        }
        // Played on from a seek back to the end: every stored hash still matches.
        const int antes = v.reproduccion.Comprobadas();
        v.visor->IrA(n / 4);
        v.visor->Tecla(KEY_SPACE); // paused by the steps back: play again
        while (v.visor->Paso() + 37 <= n)
            v.visor->Avanzar(37);
        v.visor->IrA(n);
        EXPECT_FALSE(v.reproduccion.Diverge());
        EXPECT_GT(v.reproduccion.Comprobadas(), antes);
        EXPECT_EQ(r.huellaFinal, v.carrera->HashEstado());
    }
}

TEST(VisorRepeticion, TheTimelineMarksTheLeadersLapEnds) {
    const Repeticion r = Cargar("serpentina_4j.vrp");
    const std::vector<Vista> plana = Jugada(r);
    Visor v(r);
    const std::vector<int>& fines = v.visor->FinesVuelta();
    ASSERT_EQ(3u, fines.size()); // serpentina: three laps
    // Each mark is the first step at which some car has completed that many laps.
    for (std::size_t k = 0; k < fines.size(); ++k) {
        auto completas = [&](int paso) {
            for (const std::vector<int>& t : plana[paso].vueltas)
                if (t.size() > k)
                    return true;
            return false;
        };
        EXPECT_TRUE(completas(fines[k])) << "lap " << k + 1;
        EXPECT_FALSE(completas(fines[k] - 1)) << "lap " << k + 1;
    }
}

TEST(VisorRepeticion, ADifferingRecordingIsRefusedWhenOpened) {
    Repeticion r = Cargar("test_1j.vrp");
    r.huellas[2] ^= 1; // the hash after step 300
    Reproduccion reproduccion;
    auto carrera = std::make_unique<Carrera>();
    reproduccion.Preparar(r, "cambiada.vrp", *carrera, 640, 480);
    try {
        VisorRepeticion visor(*carrera, reproduccion, r.pasos, 640, 480);
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("cambiada.vrp"));
        EXPECT_NE(std::string::npos, std::string(e.what()).find("at step 300 "));
    }
}

// ------------------------------------------------------------------ keys, turn by turn

TEST(ModoVisor, KeysAsATableOfTurns) {
    const Repeticion r = Cargar("serpentina_4j.vrp");
    constexpr int MAS = 300; // steps past the end of the recording
    const std::vector<Vista> plana = Jugada(r, MAS);
    Visor v(r);
    std::set<int> abajo = {KEY_ENTER}; // still held from the list that chose the replay
    ModoVisor modo(
        *v.visor, [&](int k) { return abajo.count(k) > 0; }, [] { return 0; });
    const int n = static_cast<int>(r.pasos);
    struct Turno {
        std::set<int> teclas; // down during this turn
        int ticks;
        int paso; // shown after the turn
        bool pausado;
        int velocidad; // index: 0 x1/4 ... 2 x1 ... 4 x4
        int seguido;
    };
    const Turno turnos[] = {
        {{KEY_ENTER}, 10, 10, false, 2, -1},              // the held Enter neither leaves nor acts
        {{}, 10, 20, false, 2, -1},                       // x1: a step a tick
        {{KEY_UP}, 10, 40, false, 3, -1},                 // x2
        {{KEY_UP}, 10, 60, false, 3, -1},                 // held: acts once
        {{}, 0, 60, false, 3, -1},                        //
        {{KEY_UP}, 10, 100, false, 4, -1},                // x4
        {{KEY_UP}, 0, 100, false, 4, -1},                 // held
        {{}, 0, 100, false, 4, -1},                       //
        {{KEY_UP}, 1, 104, false, 4, -1},                 // x4 is the fastest
        {{KEY_DOWN}, 0, 104, false, 3, -1},               //
        {{}, 0, 104, false, 3, -1},                       //
        {{KEY_DOWN}, 0, 104, false, 2, -1},               //
        {{}, 0, 104, false, 2, -1},                       //
        {{KEY_DOWN}, 0, 104, false, 1, -1},               // x1/2
        {{}, 0, 104, false, 1, -1},                       //
        {{KEY_DOWN}, 3, 104, false, 0, -1},               // x1/4: three quarters of a step owed
        {{}, 0, 104, false, 0, -1},                       //
        {{KEY_DOWN}, 1, 105, false, 0, -1},               // the slowest already: the fourth quarter
        {{}, 0, 105, false, 0, -1},                       //
        {{KEY_UP}, 1, 105, false, 1, -1},                 // a change drops what was owed: x1/2
        {{}, 1, 106, false, 1, -1},                       //
        {{KEY_DOWN}, 0, 106, false, 0, -1},               //
        {{KEY_SPACE}, 100, 106, true, 0, -1},             // paused: ticks go by, nothing moves
        {{}, 0, 106, true, 0, -1},                        //
        {{KEY_STOP}, 5, 107, true, 0, -1},                // a step forward
        {{}, 0, 107, true, 0, -1},                        //
        {{KEY_STOP}, 0, 108, true, 0, -1},                //
        {{}, 0, 108, true, 0, -1},                        //
        {{KEY_COMMA}, 0, 107, true, 0, -1},               // and back
        {{}, 0, 107, true, 0, -1},                        //
        {{KEY_COMMA}, 0, 106, true, 0, -1},               //
        {{}, 0, 106, true, 0, -1},                        //
        {{KEY_RIGHT}, 0, 606, true, 0, -1},               // 5 s on
        {{}, 0, 606, true, 0, -1},                        //
        {{KEY_LEFT}, 0, 106, true, 0, -1},                // 5 s back
        {{}, 0, 106, true, 0, -1},                        //
        {{KEY_LEFT}, 0, 0, true, 0, -1},                  // not before the start
        {{}, 0, 0, true, 0, -1},                          //
        {{KEY_COMMA}, 0, 0, true, 0, -1},                 // nor a step before it
        {{KEY_3}, 0, 0, true, 0, 2},                      // one view following car 3
        {{KEY_8}, 0, 0, true, 0, 7},                      //
        {{KEY_0}, 0, 0, true, 0, -1},                     // the recorded views again
        {{KEY_SPACE, KEY_UP}, 8, 4, false, 1, -1},        // two keys in one turn: on, at x1/2
        {{}, 0, 4, false, 1, -1},                         //
        {{KEY_RIGHT}, 0, 504, false, 1, -1},              // a seek while playing goes on playing
        {{}, 0, 504, false, 1, -1},                       //
        {{KEY_HOME}, 2, 1, false, 1, -1},                 // the start, then on
        {{KEY_STOP}, 0, 2, true, 1, -1},                  // a step pauses first
        {{}, 0, 2, true, 1, -1},                          //
        {{KEY_RIGHT}, 0, 502, true, 1, -1},               //
        {{KEY_RIGHT, KEY_SPACE}, 0, 502, false, 1, -1},   // Right still held: only Space acts
        {{}, 2 * (n + MAS - 502), n + MAS, false, 1, -1}, // on past the recording's end
        {{KEY_RIGHT}, 0, n + MAS, false, 1, -1},          // not past the furthest step shown
        {{}, 0, n + MAS, false, 1, -1},                   //
        {{KEY_LEFT}, 0, n + MAS - 500, false, 1, -1},     //
        {{KEY_SPACE}, 0, n + MAS - 500, true, 1, -1},     //
        {{KEY_RIGHT}, 0, n + MAS, true, 1, -1},           // back to the furthest
        {{KEY_HOME}, 0, 0, true, 1, -1},                  //
        {{KEY_RIGHT}, 0, 500, true, 1, -1},               //
    };
    std::atomic<int> ticks{0};
    int fila = 0;
    for (const Turno& t : turnos) {
        SCOPED_TRACE("turn " + std::to_string(fila++));
        abajo = t.teclas;
        ticks = t.ticks;
        TeclasCarrera teclas;
        teclas.enter = abajo.count(KEY_ENTER) > 0;
        ASSERT_TRUE(modo.Turno(teclas, ticks));
        EXPECT_EQ(0, ticks.load()) << "every due tick is spent";
        EXPECT_EQ(t.paso, v.visor->Paso());
        EXPECT_EQ(t.pausado, v.visor->Pausado());
        EXPECT_EQ(t.velocidad, v.visor->Velocidad());
        EXPECT_EQ(t.seguido, v.visor->Seguido());
        EXPECT_TRUE(plana[t.paso] == Ver(*v.carrera)) << "the world at step " << t.paso;
        const int coche = t.seguido < 0 ? 0 : t.seguido;
        EXPECT_EQ(&v.carrera->cochesCarrera[coche], v.carrera->camaras[0].objetivo);
        EXPECT_EQ(t.seguido < 0 ? 4 : 1, v.carrera->vistas);
        EXPECT_EQ(t.seguido < 0 ? 320 : 640, v.carrera->camaras[0].ancho);
    }
    // Enter pressed anew leaves, and Esc at once.
    TeclasCarrera enter;
    abajo = {};
    ASSERT_TRUE(modo.Turno(enter, ticks));
    abajo = {KEY_ENTER};
    enter.enter = true;
    EXPECT_FALSE(modo.Turno(enter, ticks));
    TeclasCarrera esc;
    esc.salir = true;
    EXPECT_FALSE(modo.Turno(esc, ticks));
}

TEST(ModoVisor, BufferedPressesCatchTapsAndLeaveOutRepeats) {
    const Repeticion r = Cargar("test_1j.vrp");
    Visor v(r);
    std::set<int> abajo;
    std::deque<int> buffer = {KEY_SPACE, KEY_3}; // pressed on the screen before
    ModoVisor modo(
        *v.visor, [&](int k) { return abajo.count(k) > 0; },
        [&] {
            if (buffer.empty())
                return 0;
            const int k = buffer.front();
            buffer.pop_front();
            return k;
        });
    std::atomic<int> ticks{0};
    const TeclasCarrera nada;
    ASSERT_TRUE(modo.Turno(nada, ticks));
    EXPECT_FALSE(v.visor->Pausado()) << "presses from before the viewer are dropped";
    EXPECT_EQ(-1, v.visor->Seguido());
    buffer = {KEY_SPACE}; // down and up between two turns
    ASSERT_TRUE(modo.Turno(nada, ticks));
    EXPECT_TRUE(v.visor->Pausado()) << "a tap acts";
    buffer = {KEY_STOP};
    abajo = {KEY_STOP}; // pressed and still held: one step, not two
    ASSERT_TRUE(modo.Turno(nada, ticks));
    EXPECT_EQ(1, v.visor->Paso());
    buffer = {KEY_STOP, KEY_STOP, KEY_STOP}; // the keyboard's repeats while it is held
    ASSERT_TRUE(modo.Turno(nada, ticks));
    EXPECT_EQ(1, v.visor->Paso());
    abajo = {};
    buffer = {KEY_STOP}; // a repeat read in the turn that sees the key released
    ASSERT_TRUE(modo.Turno(nada, ticks));
    EXPECT_EQ(1, v.visor->Paso());
    buffer = {KEY_STOP, KEY_STOP}; // then two taps within one turn: one press
    ASSERT_TRUE(modo.Turno(nada, ticks));
    EXPECT_EQ(2, v.visor->Paso());
    buffer = {KEY_ESC + 200, -1}; // no scancode: ignored
    ASSERT_TRUE(modo.Turno(nada, ticks));
    EXPECT_EQ(2, v.visor->Paso());
}

TEST(ModoVisor, EveryChangeOfThePictureBesidesTheClockIsCounted) {
    const Repeticion r = Cargar("test_1j.vrp");
    Visor v(r);
    ModoVisor modo(
        *v.visor, [](int) { return false; }, [] { return 0; });
    int antes = modo.Cambios();
    for (int tecla : {KEY_SPACE, KEY_UP, KEY_DOWN, KEY_3, KEY_0, KEY_F1}) {
        v.visor->Tecla(tecla);
        EXPECT_NE(antes, modo.Cambios()) << "scancode " << tecla;
        antes = modo.Cambios();
    }
    v.visor->Tecla(KEY_Q); // no key of the viewer
    EXPECT_EQ(antes, modo.Cambios());
    // The notes going away is a change too, and so is the help shown at first.
    EXPECT_TRUE(v.visor->MostrarAyuda());
    v.visor->Avanzar(VisorRepeticion::TICKS_AYUDA);
    EXPECT_FALSE(v.visor->MostrarAyuda());
    EXPECT_NE(antes, modo.Cambios());
}

// ------------------------------------------------------------------ the list of saved replays

namespace {

class Carpeta : public ::testing::Test {
  protected:
    void SetUp() override {
        raiz = std::filesystem::temp_directory_path() /
               ("vuelta_lista_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(raiz);
        std::filesystem::create_directories(raiz);
    }
    void TearDown() override { std::filesystem::remove_all(raiz); }
    void Copiar(const std::string& dorada, const std::string& nombre) {
        std::filesystem::copy_file(DORADAS + dorada, raiz / nombre);
    }
    void Escribir(const std::string& nombre, const std::string& bytes) {
        std::ofstream(raiz / nombre, std::ios::binary) << bytes;
    }
    std::filesystem::path raiz;
};

} // namespace

TEST_F(Carpeta, NewestFirstWithTrackPlayersAndWinningTime) {
    Copiar("anillo_2j.vrp", "2026-12-16_09-00-00.vrp");
    Copiar("serpentina_4j.vrp", "2026-12-16_22-30-05.vrp");
    Copiar("costa_2j_corta.vrp", "2026-12-16_22-30-05_2.vrp"); // the same second, later
    Copiar("test_1j.vrp", "2025-01-31_23-59-59.vrp");
    Copiar("ocho_3j.vrp", "last.vrp");         // the newest again: not listed
    Copiar("ocho_3j.vrp", "my best race.vrp"); // the user's own: not listed
    std::filesystem::create_directory(raiz / "2026-12-17_00-00-00.vrp"); // not a file
    const auto lista = ListaRepeticiones::Leer(raiz.string());
    struct Esperada {
        const char* fecha;
        const char* dorada;
        const char* circuito;
        int jugadores;
    };
    const Esperada esperadas[] = {
        {"2026-12-16 22:30:05", "costa_2j_corta.vrp", "Circuito de la Costa", 2},
        {"2026-12-16 22:30:05", "serpentina_4j.vrp", "Serpentina", 4},
        {"2026-12-16 09:00:00", "anillo_2j.vrp", "Anillo Veloz", 2},
        {"2025-01-31 23:59:59", "test_1j.vrp", "vuelta", 1},
    };
    ASSERT_EQ(std::size(esperadas), lista.size());
    for (std::size_t i = 0; i < lista.size(); ++i) {
        SCOPED_TRACE(esperadas[i].dorada);
        const Repeticion r = Cargar(esperadas[i].dorada);
        EXPECT_EQ(esperadas[i].fecha, lista[i].fecha);
        EXPECT_TRUE(lista[i].legible) << lista[i].error;
        EXPECT_EQ(esperadas[i].circuito, lista[i].circuito);
        EXPECT_EQ(esperadas[i].jugadores, lista[i].jugadores);
        int ganador = -1;
        for (const Repeticion::Llegada& l : r.llegadas)
            if (ganador < 0 || l.tiempo < ganador)
                ganador = l.tiempo;
        EXPECT_EQ(ganador, lista[i].tiempoGanador);
    }
    EXPECT_EQ(-1, lista[0].tiempoGanador) << "left mid-race: nobody finished";
    EXPECT_GT(lista[1].tiempoGanador, 0);
}

TEST_F(Carpeta, BadFilesAreListedUnreadableWithTheReason) {
    Copiar("test_1j.vrp", "2026-01-01_10-00-00.vrp");
    std::string cortada;
    {
        std::ifstream f(DORADAS + "anillo_2j.vrp", std::ios::binary);
        cortada.assign(std::istreambuf_iterator<char>(f), {});
    }
    struct Mala {
        const char* nombre;
        std::string bytes;
    };
    const Mala malas[] = {
        {"2026-01-01_10-00-01.vrp", ""},
        {"2026-01-01_10-00-02.vrp", "not a replay"},
        {"2026-01-01_10-00-03.vrp", cortada.substr(0, cortada.size() / 2)},
        {"2026-01-01_10-00-04.vrp", std::string(1000, '\xff')},
    };
    for (const Mala& m : malas)
        Escribir(m.nombre, m.bytes);
    mkfifo((raiz / "2026-01-01_10-00-05.vrp").c_str(), 0600); // never opened: not regular
    const auto lista = ListaRepeticiones::Leer(raiz.string());
    ASSERT_EQ(5u, lista.size());
    for (std::size_t i = 0; i < 4; ++i) {
        const Mala& m = malas[3 - i];
        SCOPED_TRACE(m.nombre);
        EXPECT_EQ(raiz.string() + "/" + m.nombre, lista[i].ruta);
        EXPECT_FALSE(lista[i].legible);
        EXPECT_NE(std::string::npos, lista[i].error.find(m.nombre)) << lista[i].error;
        EXPECT_TRUE(lista[i].circuito.empty());
    }
    EXPECT_TRUE(lista[4].legible);
    EXPECT_TRUE(ListaRepeticiones::Leer((raiz / "missing").string()).empty());
}

// ------------------------------------------------------------------ the Replays screen

namespace {

ListaRepeticiones::Entrada Entrada(const char* fecha, bool legible) {
    ListaRepeticiones::Entrada e;
    e.ruta = std::string("/replays/") + fecha + ".vrp";
    e.fecha = fecha;
    e.legible = legible;
    if (legible) {
        e.circuito = "Anillo Veloz";
        e.jugadores = 2;
        e.tiempoGanador = 12345;
    } else {
        e.error = e.ruta + ": not a replay";
    }
    return e;
}

} // namespace

TEST(PantallaRepeticiones, KeysAsATable) {
    using A = PantallaRepeticiones::Accion;
    const int n = PantallaRepeticiones::FILAS_VISIBLES + 5; // more than fit: it scrolls
    std::vector<ListaRepeticiones::Entrada> lista;
    for (int i = 0; i < n; ++i)
        lista.push_back(Entrada(("2026-12-16 10:00:" + std::to_string(10 + i)).c_str(), i != 1));
    PantallaRepeticiones pantalla(lista);
    const int ultima = n - 1, pagina = PantallaRepeticiones::FILAS_VISIBLES;
    struct Fila {
        int tecla;
        A accion;
        int elegida, primera;
    };
    const Fila filas[] = {
        {KEY_UP, A::NADA, 0, 0},            // not above the first
        {KEY_ENTER, A::VER, 0, 0},          // a readable replay
        {KEY_DOWN, A::NADA, 1, 0},          //
        {KEY_ENTER, A::NADA, 1, 0},         // an unreadable one is not watched
        {KEY_ENTER_PAD, A::NADA, 1, 0},     //
        {KEY_DOWN, A::NADA, 2, 0},          //
        {KEY_ENTER_PAD, A::VER, 2, 0},      //
        {KEY_PGDN, A::NADA, 2 + pagina, 3}, // scrolled to keep it in view
        {KEY_END, A::NADA, ultima, ultima - pagina + 1},
        {KEY_DOWN, A::NADA, ultima, ultima - pagina + 1}, // not below the last
        {KEY_UP, A::NADA, ultima - 1, ultima - pagina + 1},
        {KEY_PGUP, A::NADA, ultima - 1 - pagina, ultima - 1 - pagina},
        {KEY_HOME, A::NADA, 0, 0},  //
        {KEY_SPACE, A::NADA, 0, 0}, // no key of the screen
        {KEY_ESC, A::SALIR, 0, 0},  //
    };
    int i = 0;
    for (const Fila& f : filas) {
        SCOPED_TRACE("row " + std::to_string(i++));
        EXPECT_EQ(f.accion, pantalla.Tecla(f.tecla));
        EXPECT_EQ(f.elegida, pantalla.Elegida());
        EXPECT_EQ(f.primera, pantalla.Primera());
    }
    // The viewer refused the selected replay: it is unreadable from now on.
    pantalla.MarcarIlegible("replays/x.vrp: the race differs from the recording at step 300");
    EXPECT_EQ(A::NADA, pantalla.Tecla(KEY_ENTER));
    EXPECT_FALSE(pantalla.Lista()[0].legible);
    EXPECT_NE(std::string::npos, pantalla.Lista()[0].error.find("step 300"));

    PantallaRepeticiones vacia({});
    EXPECT_EQ(-1, vacia.Elegida());
    for (int tecla : {KEY_DOWN, KEY_END, KEY_PGDN, KEY_ENTER})
        EXPECT_EQ(A::NADA, vacia.Tecla(tecla));
    vacia.MarcarIlegible("nothing to mark");
    EXPECT_EQ(A::SALIR, vacia.Tecla(KEY_ESC));
}

// ------------------------------------------------------------------ drawing

namespace {

class Dibujo : public AllegroTest {
  protected:
    static void SetUpTestSuite() {
        AllegroTest::SetUpTestSuite();
        strtab_init();
    }
    void SetUp() override { destino = create_bitmap(640, 480); }
    void TearDown() override { destroy_bitmap(destino); }
    int Pixel(int x, int y) const { return getpixel(destino, x, y); }
    BITMAP* destino = nullptr;
};

} // namespace

TEST_F(Dibujo, TheTimelineShowsThePositionAndTheLapEnds) {
    const Repeticion r = Cargar("serpentina_4j.vrp");
    Visor v(r);
    v.visor->IrA(r.pasos / 3);
    clear_to_color(destino, makecol(1, 2, 3));
    PantallaVisor(Fuentes{nullptr, nullptr, nullptr}).Dibujar(destino, *v.visor);
    using P = PantallaVisor;
    const int x = P::XDePaso(v.visor->Paso(), r.pasos);
    EXPECT_EQ(makecol(255, 255, 255), Pixel(x, P::BARRA_ARRIBA - 2)) << "the position";
    for (int fin : v.visor->FinesVuelta())
        EXPECT_EQ(makecol(255, 220, 64), Pixel(P::XDePaso(fin, r.pasos), P::BARRA_ARRIBA - 2))
            << "the end of a lap at step " << fin;
    EXPECT_EQ(makecol(0, 140, 140), Pixel((P::BARRA_IZQUIERDA + x) / 2, P::BARRA_ARRIBA + 3))
        << "shown";
    EXPECT_EQ(makecol(24, 24, 32), Pixel((x + P::BARRA_DERECHA) / 2 + 1, P::BARRA_ARRIBA + 3))
        << "still to come";
    EXPECT_EQ(P::BARRA_IZQUIERDA, P::XDePaso(0, r.pasos));
    EXPECT_EQ(P::BARRA_DERECHA, P::XDePaso(r.pasos, r.pasos));
    EXPECT_EQ(P::BARRA_IZQUIERDA, P::XDePaso(5, 0)) << "an empty recording";
    // The state line, while paused: the word and the position of the length.
    v.visor->Tecla(KEY_SPACE);
    char estado[128];
    P::FormatearEstado(estado, sizeof estado, *v.visor);
    EXPECT_NE(nullptr, std::strstr(estado, " / 03:08:23")) << estado;
    v.visor->Tecla(KEY_SPACE);
    v.visor->Tecla(KEY_DOWN);
    P::FormatearEstado(estado, sizeof estado, *v.visor);
    EXPECT_EQ(0, std::strncmp(estado, "x1/2  ", 6)) << estado;
}

TEST_F(Dibujo, TheReplaysScreenFramesTheSelectedRow) {
    PantallaRepeticiones pantalla(
        {Entrada("2026-12-16 10:00:01", true), Entrada("2026-12-16 10:00:00", false)});
    using P = PantallaRepeticiones;
    const int amarillo = makecol(255, 220, 64);
    auto enmarcada = [&](int fila) {
        return Pixel(P::DERECHA, P::PRIMERA_FILA_Y + fila * P::SEPARACION_FILAS - 3) == amarillo;
    };
    pantalla.Dibujar(destino, Fuentes{nullptr, nullptr, nullptr});
    EXPECT_TRUE(enmarcada(0));
    EXPECT_FALSE(enmarcada(1));
    pantalla.Tecla(KEY_DOWN);
    pantalla.Dibujar(destino, Fuentes{nullptr, nullptr, nullptr});
    EXPECT_FALSE(enmarcada(0));
    EXPECT_TRUE(enmarcada(1));
    // The unreadable row's reason is written in its own colour below the list.
    bool razon = false;
    for (int x = P::IZQUIERDA; x < 200 && !razon; ++x)
        for (int y = P::ERROR_Y; y < P::ERROR_Y + 10 && !razon; ++y)
            razon = Pixel(x, y) == makecol(255, 120, 120);
    EXPECT_TRUE(razon);
}
