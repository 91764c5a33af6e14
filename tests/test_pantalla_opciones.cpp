// The Options screen as a table of ticks (keys in, state out), its values, its language row
// and its drawing.

#include "base/Disposicion.h"
#include "frontend/PantallaOpciones.h"
#include "tests/support/AllegroFixture.h"
#include "tests/test_idioma_directorio.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using Pagina = PantallaOpciones::Pagina;
using Aviso = PantallaOpciones::Aviso;
/// A setting's value; of section "game" unless it says otherwise.
struct Cambio {
    std::string clave, valor;
    std::string seccion = "game";
};
using Cambios = std::vector<Cambio>;

/// Keys held in one tick: 'U' Up, 'D' Down, 'E' Enter, 'X' Esc, 'L' Left, 'R' Right, 'C' the
/// close button, a lower-case letter that letter's key. As Menu::LeerTeclado, tecla is the
/// lowest key code held.
Menu::Teclas T(const std::string& s) {
    Menu::Teclas t;
    auto tener = [&](int codigo) {
        if (t.tecla == 0 || codigo < t.tecla)
            t.tecla = codigo;
    };
    for (char c : s) {
        switch (c) {
        case 'U':
            t.arriba = true;
            tener(KEY_UP);
            break;
        case 'D':
            t.abajo = true;
            tener(KEY_DOWN);
            break;
        case 'E':
            t.intro = true;
            tener(KEY_ENTER);
            break;
        case 'X':
            t.escape = true;
            tener(KEY_ESC);
            break;
        case 'L':
            t.izquierda = true;
            tener(KEY_LEFT);
            break;
        case 'R':
            t.derecha = true;
            tener(KEY_RIGHT);
            break;
        case 'C':
            t.cerrar = true;
            break;
        default:
            if (c >= 'a' && c <= 'z')
                tener(KEY_A + (c - 'a'));
        }
    }
    return t;
}

/// Every setting at its default, with some set otherwise.
PantallaOpciones::Valores Con(const Cambios& otros = {}) {
    PantallaOpciones::Valores v;
    for (const Ajustes::Definicion* d = Ajustes::Inicio(); d != Ajustes::Fin(); ++d)
        v[{d->seccion, d->clave}] = d->porDefecto;
    for (const Cambio& c : otros)
        v[{c.seccion, c.clave}] = c.valor;
    return v;
}

// From the main page: to player n's page (1 to 4), to the display page, to the sound page.
std::vector<std::string> AJugador(int n) {
    std::vector<std::string> t = {"E", ""};
    for (int i = 1; i < n; ++i) {
        t.push_back("D");
        t.push_back("");
    }
    t.push_back("E");
    t.push_back("");
    return t;
}
const std::vector<std::string> A_PANTALLA = {"D", "", "E", ""};
const std::vector<std::string> A_SONIDO = {"D", "", "D", "", "E", ""};

std::vector<std::string> Y(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Caso {
    const char* nombre;
    Cambios valores; // set before, beside the defaults
    std::vector<std::string> ticks;
    Pagina pagina;
    int fila;
    bool esperandoTecla;
    Aviso aviso;
    Cambios cambios; // every setting changed, and to what
    bool terminada = false;
};

class PantallaOpcionesTick : public AllegroTest {};

} // namespace

TEST_F(PantallaOpcionesTick, FollowsTheStateTable) {
    const Caso casos[] = {
        {"no key stays on controls", {}, {"", ""}, Pagina::PRINCIPAL, 0, false, Aviso::NINGUNO, {}},
        {"enter on controls opens the players",
         {},
         {"E"},
         Pagina::CONTROLES,
         0,
         false,
         Aviso::NINGUNO,
         {}},
        {"held enter opens one page only",
         {},
         {"E", "E", "E"},
         Pagina::CONTROLES,
         0,
         false,
         Aviso::NINGUNO,
         {}},
        {"display page", {}, A_PANTALLA, Pagina::PANTALLA, 0, false, Aviso::NINGUNO, {}},
        {"up from controls wraps to back",
         {},
         {"U"},
         Pagina::PRINCIPAL,
         4,
         false,
         Aviso::NINGUNO,
         {}},
        {"back on the main page leaves",
         {},
         {"U", "", "E"},
         Pagina::PRINCIPAL,
         4,
         false,
         Aviso::NINGUNO,
         {},
         true},
        {"esc on the main page leaves",
         {},
         {"X"},
         Pagina::PRINCIPAL,
         0,
         false,
         Aviso::NINGUNO,
         {},
         true},
        {"held esc goes back one page only",
         {},
         Y(AJugador(2), {"X", "X", "X"}),
         Pagina::CONTROLES,
         1,
         false,
         Aviso::NINGUNO,
         {}},
        {"back from display returns to its row",
         {},
         Y(A_PANTALLA, {"U", "", "E"}),
         Pagina::PRINCIPAL,
         1,
         false,
         Aviso::NINGUNO,
         {}},
        {"the close button leaves from any page",
         {},
         Y(AJugador(1), {"C"}),
         Pagina::JUGADOR,
         0,
         false,
         Aviso::NINGUNO,
         {},
         true},
        {"a key set's page: driver, four keys, back",
         {},
         Y(AJugador(1), {"U"}),
         Pagina::JUGADOR,
         5,
         false,
         Aviso::NINGUNO,
         {}},
        {"a joystick's page: driver and back",
         {},
         Y(AJugador(3), {"U"}),
         Pagina::JUGADOR,
         1,
         false,
         Aviso::NINGUNO,
         {}},
        {"right on a player's row changes the driver",
         {},
         {"E", "", "D", "", "R"},
         Pagina::CONTROLES,
         1,
         false,
         Aviso::NINGUNO,
         {{"player2", "joy1"}}},
        {"left from key set 1 wraps to joystick 4",
         {},
         Y(AJugador(1), {"L"}),
         Pagina::JUGADOR,
         0,
         false,
         Aviso::NINGUNO,
         {{"player1", "joy4"}}},
        {"enter on the driver advances it",
         {},
         Y(AJugador(4), {"E"}),
         Pagina::JUGADOR,
         0,
         false,
         Aviso::NINGUNO,
         {{"player4", "joy3"}}},
        {"the computer's driver goes to key set 1",
         {{"player1", ""}},
         Y(AJugador(1), {"R"}),
         Pagina::JUGADOR,
         0,
         false,
         Aviso::NINGUNO,
         {{"player1", "keyb1"}}},
        {"enter on a key waits for one",
         {},
         Y(AJugador(1), {"D", "", "E"}),
         Pagina::JUGADOR,
         1,
         true,
         Aviso::PULSA_TECLA,
         {}},
        {"the enter that chose it is not taken",
         {},
         Y(AJugador(1), {"D", "", "E", "E", "E"}),
         Pagina::JUGADOR,
         1,
         true,
         Aviso::PULSA_TECLA,
         {}},
        {"a free key is taken",
         {},
         Y(AJugador(1), {"D", "", "E", "", "w", ""}),
         Pagina::JUGADOR,
         1,
         false,
         Aviso::NINGUNO,
         {{"keyb1_accelerate", "W"}}},
        {"a key pressed before enter is let go",
         {},
         Y(AJugador(1), {"D", "", "E", "Ew"}),
         Pagina::JUGADOR,
         1,
         false,
         Aviso::NINGUNO,
         {{"keyb1_accelerate", "W"}}},
        {"a navigation key is a key like any",
         {},
         Y(AJugador(1), {"D", "", "D", "", "E", "", "U"}),
         Pagina::JUGADOR,
         2,
         true,
         Aviso::TECLA_USADA,
         {}},
        {"the key the action has is taken again",
         {},
         Y(AJugador(1), {"D", "", "E", "", "U", ""}),
         Pagina::JUGADOR,
         1,
         false,
         Aviso::NINGUNO,
         {{"keyb1_accelerate", "UP"}}},
        {"a key of the other key set is refused",
         {},
         Y(AJugador(1), {"D", "", "E", "", "x"}),
         Pagina::JUGADOR,
         1,
         true,
         Aviso::TECLA_USADA,
         {}},
        {"another key after a refusal",
         {},
         Y(AJugador(1), {"D", "", "E", "", "x", "", "q"}),
         Pagina::JUGADOR,
         1,
         false,
         Aviso::NINGUNO,
         {{"keyb1_accelerate", "Q"}}},
        {"a key of the same set's other action is refused",
         {},
         Y(AJugador(2), {"D", "", "D", "", "E", "", "s"}),
         Pagina::JUGADOR,
         2,
         true,
         Aviso::TECLA_USADA,
         {}},
        {"player 2 sets key set 2's keys",
         {},
         Y(AJugador(2), {"U", "", "U", "", "E", "", "m"}),
         Pagina::JUGADOR,
         4,
         false,
         Aviso::NINGUNO,
         {{"keyb2_right", "M"}}},
        {"enter is reserved",
         {},
         Y(AJugador(1), {"D", "", "E", "", "E"}),
         Pagina::JUGADOR,
         1,
         true,
         Aviso::TECLA_RESERVADA,
         {}},
        {"esc cancels the wait and stays",
         {},
         Y(AJugador(1), {"D", "", "E", "", "X", ""}),
         Pagina::JUGADOR,
         1,
         false,
         Aviso::NINGUNO,
         {}},
        {"moving clears a refusal's message",
         {},
         Y(AJugador(1), {"D", "", "E", "", "x", "", "X", "", "D"}),
         Pagina::JUGADOR,
         2,
         false,
         Aviso::NINGUNO,
         {}},
        {"scale: enter advances",
         {},
         Y(A_PANTALLA, {"E"}),
         Pagina::PANTALLA,
         0,
         false,
         Aviso::NINGUNO,
         {{"scale", "2"}}},
        {"scale: left from 1 wraps to 4",
         {},
         Y(A_PANTALLA, {"L"}),
         Pagina::PANTALLA,
         0,
         false,
         Aviso::NINGUNO,
         {{"scale", "4"}}},
        {"scale: right from 4 wraps to 1",
         {{"scale", "4"}},
         Y(A_PANTALLA, {"R"}),
         Pagina::PANTALLA,
         0,
         false,
         Aviso::NINGUNO,
         {{"scale", "1"}}},
        {"windowed: on and off again",
         {},
         Y(A_PANTALLA, {"D", "", "E", "", "R"}),
         Pagina::PANTALLA,
         1,
         false,
         Aviso::NINGUNO,
         {{"windowed", "0"}}},
        {"windowed: on",
         {},
         Y(A_PANTALLA, {"D", "", "L"}),
         Pagina::PANTALLA,
         1,
         false,
         Aviso::NINGUNO,
         {{"windowed", "1"}}},
        {"frame limit: off to 30",
         {},
         Y(A_PANTALLA, {"D", "", "D", "", "R"}),
         Pagina::PANTALLA,
         2,
         false,
         Aviso::NINGUNO,
         {{"frame_limit", "30"}}},
        {"frame limit: off back to 144",
         {},
         Y(A_PANTALLA, {"D", "", "D", "", "L"}),
         Pagina::PANTALLA,
         2,
         false,
         Aviso::NINGUNO,
         {{"frame_limit", "144"}}},
        {"frame limit: 144 on to off",
         {{"frame_limit", "144"}},
         Y(A_PANTALLA, {"D", "", "D", "", "E"}),
         Pagina::PANTALLA,
         2,
         false,
         Aviso::NINGUNO,
         {{"frame_limit", "0"}}},
        {"frame limit: 75 by hand, up to 100",
         {{"frame_limit", "75"}},
         Y(A_PANTALLA, {"D", "", "D", "", "R"}),
         Pagina::PANTALLA,
         2,
         false,
         Aviso::NINGUNO,
         {{"frame_limit", "100"}}},
        {"frame limit: 75 by hand, down to 60",
         {{"frame_limit", "75"}},
         Y(A_PANTALLA, {"D", "", "D", "", "L"}),
         Pagina::PANTALLA,
         2,
         false,
         Aviso::NINGUNO,
         {{"frame_limit", "60"}}},
        {"frame limit: 1000 by hand, up to off",
         {{"frame_limit", "1000"}},
         Y(A_PANTALLA, {"D", "", "D", "", "R"}),
         Pagina::PANTALLA,
         2,
         false,
         Aviso::NINGUNO,
         {{"frame_limit", "0"}}},
        {"show frame rate",
         {},
         Y(A_PANTALLA, {"U", "", "U", "", "E"}),
         Pagina::PANTALLA,
         3,
         false,
         Aviso::NINGUNO,
         {{"show_fps", "1"}}},
        {"sound page", {}, A_SONIDO, Pagina::SONIDO, 0, false, Aviso::NINGUNO, {}},
        {"a sound page: effects, music, back",
         {},
         Y(A_SONIDO, {"U"}),
         Pagina::SONIDO,
         2,
         false,
         Aviso::NINGUNO,
         {}},
        {"back from sound returns to its row",
         {},
         Y(A_SONIDO, {"U", "", "E"}),
         Pagina::PRINCIPAL,
         2,
         false,
         Aviso::NINGUNO,
         {}},
        {"esc from sound returns to its row",
         {},
         Y(A_SONIDO, {"X"}),
         Pagina::PRINCIPAL,
         2,
         false,
         Aviso::NINGUNO,
         {}},
        {"effects: right raises them one step",
         {},
         Y(A_SONIDO, {"R"}),
         Pagina::SONIDO,
         0,
         false,
         Aviso::NINGUNO,
         {{"effects", "8", "sound"}}},
        {"effects: held right is one step",
         {},
         Y(A_SONIDO, {"R", "R", "R"}),
         Pagina::SONIDO,
         0,
         false,
         Aviso::NINGUNO,
         {{"effects", "8", "sound"}}},
        {"effects: enter raises them too",
         {},
         Y(A_SONIDO, {"E"}),
         Pagina::SONIDO,
         0,
         false,
         Aviso::NINGUNO,
         {{"effects", "8", "sound"}}},
        {"effects: left lowers them",
         {},
         Y(A_SONIDO, {"L", "", "L"}),
         Pagina::SONIDO,
         0,
         false,
         Aviso::NINGUNO,
         {{"effects", "5", "sound"}}},
        {"effects: from 1 down to 0",
         {{"effects", "1", "sound"}},
         Y(A_SONIDO, {"L"}),
         Pagina::SONIDO,
         0,
         false,
         Aviso::NINGUNO,
         {{"effects", "0", "sound"}}},
        {"effects: 0 holds at left",
         {{"effects", "0", "sound"}},
         Y(A_SONIDO, {"L"}),
         Pagina::SONIDO,
         0,
         false,
         Aviso::NINGUNO,
         {}},
        {"effects: 10 holds at right and at enter",
         {{"effects", "10", "sound"}},
         Y(A_SONIDO, {"R", "", "E"}),
         Pagina::SONIDO,
         0,
         false,
         Aviso::NINGUNO,
         {}},
        {"music: 10 holds at right",
         {},
         Y(A_SONIDO, {"D", "", "R"}),
         Pagina::SONIDO,
         1,
         false,
         Aviso::NINGUNO,
         {}},
        {"music: left lowers it",
         {},
         Y(A_SONIDO, {"D", "", "L"}),
         Pagina::SONIDO,
         1,
         false,
         Aviso::NINGUNO,
         {{"music", "9", "sound"}}},
        {"music: 0 up to 1",
         {{"music", "0", "sound"}},
         Y(A_SONIDO, {"D", "", "R"}),
         Pagina::SONIDO,
         1,
         false,
         Aviso::NINGUNO,
         {{"music", "1", "sound"}}},
        {"both volumes",
         {},
         Y(A_SONIDO, {"L", "", "D", "", "L", "", "L"}),
         Pagina::SONIDO,
         1,
         false,
         Aviso::NINGUNO,
         {{"effects", "6", "sound"}, {"music", "8", "sound"}}},
        {"a game key's name in the sound section is not a game setting",
         {{"scale", "3", "sound"}},
         Y(A_PANTALLA, {"R"}),
         Pagina::PANTALLA,
         0,
         false,
         Aviso::NINGUNO,
         {{"scale", "2"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        PantallaOpciones p(Con(c.valores), 1);
        for (const std::string& t : c.ticks)
            p.Actualizar(T(t));
        EXPECT_EQ(c.pagina, p.pagina);
        EXPECT_EQ(c.fila, p.fila);
        EXPECT_EQ(c.esperandoTecla, p.esperandoTecla);
        EXPECT_EQ(c.aviso, p.aviso);
        EXPECT_EQ(c.terminada, p.Terminada());
        Ajustes esperados;
        for (const Cambio& cambio : c.cambios) {
            ASSERT_TRUE(esperados.Poner(cambio.seccion, cambio.clave, cambio.valor))
                << cambio.clave;
            EXPECT_EQ(cambio.valor, p.Valor(cambio.seccion, cambio.clave)) << cambio.clave;
        }
        EXPECT_TRUE(esperados == p.Cambios()) << p.Cambios().Escribir();
    }
}

// Right on a row goes through every value it may hold, in order, and back to the first.
TEST_F(PantallaOpcionesTick, EveryValueComesRoundInOrder) {
    const struct {
        const char* nombre;
        std::vector<std::string> hasta; // ticks to the row
        const char* clave;
        std::vector<std::string> valores; // from the default on
    } casos[] = {
        {"player 1's driver",
         AJugador(1),
         "player1",
         {"keyb1", "keyb2", "joy1", "joy2", "joy3", "joy4", "keyb1"}},
        {"scale", A_PANTALLA, "scale", {"1", "2", "3", "4", "1"}},
        {"windowed", Y(A_PANTALLA, {"D", ""}), "windowed", {"0", "1", "0"}},
        {"frame limit",
         Y(A_PANTALLA, {"D", "", "D", ""}),
         "frame_limit",
         {"0", "30", "60", "100", "144", "0"}},
        {"show frame rate",
         Y(A_PANTALLA, {"D", "", "D", "", "D", ""}),
         "show_fps",
         {"0", "1", "0"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        PantallaOpciones p(Con(), 0);
        for (const std::string& t : c.hasta)
            p.Actualizar(T(t));
        for (std::size_t i = 0; i < c.valores.size(); ++i) {
            EXPECT_EQ(c.valores[i], p.Valor("game", c.clave)) << "after " << i << " presses";
            p.Actualizar(T("R"));
            p.Actualizar(T(""));
        }
    }
}

// A volume goes one step a press from its limit to the other and holds there; the sound is
// handed both volumes at every step that changes one, and at no other time.
TEST_F(PantallaOpcionesTick, AVolumeStepsToItsLimitsAndEachStepIsApplied) {
    const struct {
        const char* nombre;
        Cambios valores;
        std::vector<std::string> hasta; // ticks to the row
        const char* tecla;
        std::vector<AjustesSonido> aplicados; // {efectos, musica} after each press that changed
        int pulsaciones;
    } casos[] = {
        {"effects up from 0",
         {{"effects", "0", "sound"}, {"music", "4", "sound"}},
         A_SONIDO,
         "R",
         {{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}, {9, 4}, {10, 4}},
         12},
        {"effects down from 3",
         {{"effects", "3", "sound"}},
         A_SONIDO,
         "L",
         {{2, 10}, {1, 10}, {0, 10}},
         5},
        {"music down from 10",
         {{"effects", "2", "sound"}},
         Y(A_SONIDO, {"D", ""}),
         "L",
         {{2, 9}, {2, 8}, {2, 7}, {2, 6}, {2, 5}, {2, 4}, {2, 3}, {2, 2}, {2, 1}, {2, 0}},
         11},
        {"music up from 10", {}, Y(A_SONIDO, {"D", ""}), "R", {}, 3},
        {"no other row applies a volume", {}, Y(A_PANTALLA, {"D", ""}), "R", {}, 4},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        std::vector<AjustesSonido> aplicados;
        PantallaOpciones::Sonido sonido;
        sonido.aplicar = [&](const AjustesSonido& a) { aplicados.push_back(a); };
        PantallaOpciones p(Con(c.valores), 0, sonido);
        for (const std::string& t : c.hasta)
            p.Actualizar(T(t));
        for (int i = 0; i < c.pulsaciones; ++i) {
            p.Actualizar(T(c.tecla));
            p.Actualizar(T(""));
        }
        ASSERT_EQ(c.aplicados.size(), aplicados.size());
        for (std::size_t i = 0; i < aplicados.size(); ++i) {
            EXPECT_EQ(c.aplicados[i].efectos, aplicados[i].efectos) << "step " << i;
            EXPECT_EQ(c.aplicados[i].musica, aplicados[i].musica) << "step " << i;
        }
        if (!aplicados.empty()) {
            EXPECT_EQ(std::to_string(aplicados.back().efectos), p.Valor("sound", "effects"));
            EXPECT_EQ(std::to_string(aplicados.back().musica), p.Valor("sound", "music"));
        }
    }
}

TEST_F(PantallaOpcionesTick, KeysHeldWhenItOpensCountOnlyOnceReleased) {
    PantallaOpciones p(Con(), 0);
    p.IgnorarTeclasPulsadas(T("E"));
    p.Actualizar(T("E"));
    EXPECT_EQ(Pagina::PRINCIPAL, p.pagina) << "the Enter that chose Options";
    p.Actualizar(T(""));
    p.Actualizar(T("E"));
    EXPECT_EQ(Pagina::CONTROLES, p.pagina);
}

namespace {

class PantallaOpcionesIdioma : public AllegroTest {
  protected:
    void SetUp() override {
        IniciarTextos();
        set_config_data("", 0);
    }
    void TearDown() override {
        set_config_data("", 0);
        if (tablaIdioma)
            strtab_unload(tablaIdioma);
        tablaIdioma = nullptr;
        strtab_select(nullptr);
    }
};

} // namespace

TEST_F(PantallaOpcionesIdioma, TheLanguageRowLoadsTheNextOneAndNotesIt) {
    DirectorioIdiomas dir("lang_dos");
    const char* configuracion = "[game]\nlanguage=uno.txt\n";
    set_config_data(configuracion, static_cast<int>(strlen(configuracion)));
    PantallaOpciones p(Con(), 0);
    p.idioma.ElegirIdiomaConfigurado();
    ASSERT_EQ("Uno", p.idioma.nombreIdioma);
    for (const char* t : {"D", "", "D", "", "D", "", "E"})
        p.Actualizar(T(t));
    EXPECT_EQ("Dos", p.idioma.nombreIdioma);
    EXPECT_EQ("dos.txt", *p.Cambios().Valor("game", "language"));
    for (const char* t : {"", "L"})
        p.Actualizar(T(t));
    EXPECT_EQ("Uno", p.idioma.nombreIdioma);
    EXPECT_EQ("uno.txt", *p.Cambios().Valor("game", "language"));
    EXPECT_EQ(Pagina::PRINCIPAL, p.pagina);
}

// The values in use come from both sections of the configuration (the settings file's
// overrides first), each key from its own section; one it may not hold shows the default.
TEST_F(PantallaOpcionesIdioma, TheValuesInUseComeFromBothSections) {
    const char* configuracion = "[game]\nscale = 3\neffects = 1\n[sound]\neffects = 2\n"
                                "music = 11\nscale = 4\n";
    set_config_data(configuracion, static_cast<int>(strlen(configuracion)));
    const std::string ajustes = "[sound]\nmusic = 5\n";
    override_config_data(ajustes.c_str(), static_cast<int>(ajustes.size()));
    PantallaOpciones p(PantallaOpciones::ValoresConfigurados(), 0);
    override_config_data("", 0);
    EXPECT_EQ("3", p.Valor("game", "scale"));
    EXPECT_EQ("2", p.Valor("sound", "effects"));
    EXPECT_EQ("5", p.Valor("sound", "music")) << "the settings file's";
    EXPECT_EQ("", p.Valor("game", "effects")) << "not a setting";
    EXPECT_EQ("0", p.Valor("game", "windowed")) << "the default";

    const std::string fuera = "[sound]\nmusic = 11\n";
    set_config_data(fuera.c_str(), static_cast<int>(fuera.size()));
    const PantallaOpciones::Valores valores = PantallaOpciones::ValoresConfigurados();
    const PantallaOpciones::Clave musica = {"sound", "music"};
    EXPECT_EQ("10", valores.at(musica)) << "a value it may not hold shows the default";
}

// The sound page says when the effects cannot be heard now (muted at start-up, so no device
// was opened; or none could be) and when the music has no output; the other pages do not.
TEST_F(PantallaOpcionesIdioma, TheSoundPageSaysWhyItIsSilent) {
    using D = SalidaSonido::Dispositivo;
    DirectorioIdiomas dir("");
    dir.Escribir("en.txt", "language_name=English\nopt_sound_next_start=next start\n"
                           "opt_no_sound_device=no device\nopt_no_midi=no midi\n");
    const struct {
        const char* nombre;
        D digital;
        bool midi;
        const char* efectos;            // at start
        std::vector<std::string> ticks; // on the sound page
        std::vector<std::string> notas;
    } casos[] = {
        {"all heard", D::ABIERTO, true, "7", {}, {}},
        {"all heard, effects muted", D::ABIERTO, true, "0", {}, {}},
        {"effects muted at start-up", D::SIN_ABRIR, true, "0", {}, {}},
        {"effects raised from 0", D::SIN_ABRIR, true, "0", {"R"}, {"next start"}},
        {"effects raised and muted again", D::SIN_ABRIR, true, "0", {"R", "", "L"}, {}},
        {"effects raised on an earlier visit", D::SIN_ABRIR, true, "5", {}, {"next start"}},
        {"no device", D::NINGUNO, true, "7", {}, {"no device"}},
        {"no device, effects muted", D::NINGUNO, true, "0", {}, {"no device"}},
        {"no MIDI output", D::ABIERTO, false, "7", {}, {"no midi"}},
        {"neither", D::NINGUNO, false, "7", {"L"}, {"no device", "no midi"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        PantallaOpciones::Sonido sonido;
        sonido.digital = c.digital;
        sonido.midi = c.midi;
        PantallaOpciones p(Con({{"effects", c.efectos, "sound"}}), 0, sonido);
        p.idioma.ElegirIdiomaConfigurado();
        EXPECT_TRUE(p.Notas().empty()) << "the main page";
        for (const std::string& t : Y(A_SONIDO, c.ticks))
            p.Actualizar(T(t));
        ASSERT_EQ(Pagina::SONIDO, p.pagina);
        EXPECT_EQ(c.notas, p.Notas());
    }
}

namespace {

// Drawing on memory bitmaps, with Allegro's built-in font standing in for the game's fonts.
class PantallaOpcionesDibujo : public PantallaOpcionesIdioma {
  protected:
    void SetUp() override {
        PantallaOpcionesIdioma::SetUp();
        destino = create_bitmap(640, 480);
        antes = create_bitmap(640, 480);
        titulo = create_bitmap(640, 480);
        clear_to_color(titulo, makecol(10, 40, 90));
    }
    void TearDown() override {
        destroy_bitmap(destino);
        destroy_bitmap(antes);
        destroy_bitmap(titulo);
        PantallaOpcionesIdioma::TearDown();
    }
    void Dibujar(const PantallaOpciones& p) {
        blit(destino, antes, 0, 0, 0, 0, 640, 480);
        p.Dibujar(destino, titulo, fuentes);
    }
    /// The rows of pixels that changed since the drawing before.
    std::vector<int> FilasCambiadas() const {
        std::vector<int> filas;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (getpixel(antes, x, y) != getpixel(destino, x, y)) {
                    filas.push_back(y);
                    break;
                }
        return filas;
    }
    bool EsBlanco(int x, int y) const { return getpixel(destino, x, y) == makecol(255, 255, 255); }

    BITMAP* destino = nullptr;
    BITMAP* antes = nullptr;
    BITMAP* titulo = nullptr;
    const Fuentes fuentes{font, font, font};
};

} // namespace

TEST_F(PantallaOpcionesDibujo, TheFrameFollowsTheRowAndAChangeRedrawsOnlyItsRow) {
    using namespace disposicion::opciones;
    DirectorioIdiomas dir("lang_dos");
    PantallaOpciones p(Con(), 0);
    p.idioma.ElegirIdiomaConfigurado();
    for (const char* t : {"D", "", "E", ""}) // the display page
        p.Actualizar(T(t));
    for (int fila = 0; fila < 5; ++fila) {
        p.fila = fila;
        Dibujar(p);
        for (int otra = 0; otra < 5; ++otra) {
            EXPECT_EQ(otra == fila,
                      EsBlanco(MARCO_IZQUIERDA, MARCO_ARRIBA + SEPARACION_FILAS * otra))
                << fila << " " << otra;
            EXPECT_EQ(otra == fila, EsBlanco(MARCO_DERECHA, MARCO_ABAJO + SEPARACION_FILAS * otra));
        }
        EXPECT_EQ(getpixel(titulo, 5, 5), getpixel(destino, 5, 5)) << "the picture shows around";
        EXPECT_NE(getpixel(titulo, CENTRO_X, PANEL_ARRIBA + 2),
                  getpixel(destino, CENTRO_X, PANEL_ARRIBA + 2))
            << "the panel covers it";
    }
    p.fila = 2;
    Dibujar(p);
    p.Actualizar(T("R")); // frame limit: 30
    Dibujar(p);
    const int y = PRIMERA_FILA_Y + SEPARACION_FILAS * 2;
    const std::vector<int> cambiadas = FilasCambiadas();
    ASSERT_FALSE(cambiadas.empty());
    EXPECT_GE(cambiadas.front(), y);
    EXPECT_LT(cambiadas.back(), y + text_height(font));
}

// Whether the joystick of a player's driver is present shows under its rows; the notes of
// a key set's page are none.
TEST_F(PantallaOpcionesDibujo, AJoysticksPageSaysWhetherItIsPresent) {
    using namespace disposicion::opciones;
    DirectorioIdiomas dir("");
    dir.Escribir("en.txt", "language_name=English\nopt_joy_present=present %0\n"
                           "opt_joy_absent=absent %0\nopt_joy_buttons=buttons\n");
    auto notas = [&](int joysticks, int jugador) {
        PantallaOpciones p(Con(), joysticks);
        p.idioma.ElegirIdiomaConfigurado();
        for (const std::string& t : AJugador(jugador))
            p.Actualizar(T(t));
        clear_to_color(destino, 0);
        p.Dibujar(destino, titulo, fuentes);
        BITMAP* b = create_sub_bitmap(destino, PANEL_IZQUIERDA + 1, NOTA_Y,
                                      PANEL_DERECHA - PANEL_IZQUIERDA - 1, 2 * SEPARACION_NOTAS);
        std::vector<int> pixeles;
        for (int yy = 0; yy < b->h; ++yy)
            for (int xx = 0; xx < b->w; ++xx)
                pixeles.push_back(getpixel(b, xx, yy));
        destroy_bitmap(b);
        return pixeles;
    };
    const auto presente = notas(1, 3), ausente = notas(0, 3), teclas = notas(1, 1);
    EXPECT_NE(presente, ausente) << "joystick 1 with one joystick and with none";
    EXPECT_EQ(presente, notas(4, 3)) << "joystick 1 with four joysticks";
    EXPECT_NE(notas(1, 4), notas(2, 4)) << "joystick 2 with one joystick and with two";
    const int panel = makecol(10, 13, 27);
    EXPECT_TRUE(std::all_of(teclas.begin(), teclas.end(), [&](int c) { return c == panel; }))
        << "a key set's page has no notes";
}
