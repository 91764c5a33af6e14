// Every translation shipped in lang/ is complete, is 8-bit Latin-1, has a glyph for each of its
// characters and fits where the game shows it, measured with the game's own fonts.

#include "base/Disposicion.h"
#include "base/FicheroCircuito.h"
#include "controls/ControlFijo.h"
#include "editor/Editor.h"
#include "editor/PantallaEditor.h"
#include "frontend/Idioma.h"
#include "frontend/ListaCircuitos.h"
#include "frontend/PanelCircuito.h"
#include "play/PantallaRepeticiones.h"
#include "race/Carrera.h"
#include "race/PantallaCarrera.h"
#include "race/PantallaResultados.h"
#include "tests/support/AllegroFixture.h"
#include "tests/test_idioma_directorio.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// Room on screen, in pixels (640x480 screen; the narrowest race viewport is 320 wide).
constexpr int MARCO_ITEMS = 298;     // inside the selection frame x 300..600, centred at 450
constexpr int CREDITO_DERECHA = 620; // credit line right-aligned here, must start at x >= 0
constexpr int VISTA_ANCHO = 320;     // narrowest viewport
constexpr int VUELTA_X = 10;         // lap line's left edge
constexpr int PANTALLA_ANCHO = 640;
constexpr int NUMERO_VUELTAS = 3; // laps of the shipped track
constexpr int COCHES = 8;
constexpr int LADO_MINIMAPA = 96; // the minimap in a viewport's bottom-right corner
// The new lap record note is centred in the viewport level with the minimap's top rows.
constexpr int AVISO_RECORD = 2 * (VISTA_ANCHO - LADO_MINIMAPA - VISTA_ANCHO / 2);
constexpr int PANEL_ANCHO = PanelCircuito::DERECHA - PanelCircuito::IZQUIERDA;

struct Fuentes {
    DATAFILE* newtown = nullptr;
    DATAFILE* smallFont = nullptr;
};

Fuentes& Cargadas() {
    static Fuentes f = [] {
        IniciarAllegroSinPantalla();
        const std::string datos = std::string(VUELTA_GAME_DIR) + "/data.dat";
        Fuentes r;
        r.newtown = load_datafile_object(datos.c_str(), "newtown");
        r.smallFont = load_datafile_object(datos.c_str(), "small_font");
        return r;
    }();
    return f;
}

struct Idioma {
    std::string archivo;
    std::vector<std::string> textos; // by key index
};

std::vector<Idioma> LeerIdiomas() {
    IniciarTextos();
    std::vector<Idioma> lista;
    for (const auto& entrada :
         std::filesystem::directory_iterator(std::string(VUELTA_SOURCE_DIR) + "/lang")) {
        if (entrada.path().extension() != ".txt")
            continue;
        Idioma idioma{entrada.path().filename().string(), {}};
        strtab* tabla = strtab_load(&clavesTraduccion, entrada.path().c_str(), 0);
        EXPECT_NE(nullptr, tabla) << idioma.archivo << " line " << strtab_line;
        if (!tabla)
            continue;
        for (int i = 0; i < clavesTraduccion.key_count; ++i) {
            EXPECT_NE(nullptr, tabla->texts[i])
                << idioma.archivo << " lacks " << clavesTraduccion.keys[i].name;
            idioma.textos.push_back(tabla->texts[i] ? tabla->texts[i] : "");
        }
        strtab_unload(tabla);
        lista.push_back(idioma);
    }
    return lista;
}

bool TieneGlifo(FONT* f, unsigned char c) {
    for (int r = 0; r < get_font_ranges(f); ++r)
        if (c >= get_font_range_begin(f, r) && c <= get_font_range_end(f, r))
            return true;
    return false;
}

/// One text as the game shows it: the words, the font, and the room it has.
struct Hueco {
    std::string slot;
    std::string texto;
    FONT* fuente;
    int espacio;
};

/// The widest text seen per slot, printed for the record.
struct Maximo {
    std::string texto;
    int ancho = -1;
    int espacio = 0;
};

class Textos : public AllegroTest {
  protected:
    void SetUp() override {
        ASSERT_NE(nullptr, Cargadas().newtown)
            << "fonts missing from " VUELTA_GAME_DIR "/data.dat (build target data)";
        ASSERT_NE(nullptr, Cargadas().smallFont);
        newtown = static_cast<FONT*>(Cargadas().newtown->dat);
        smallFont = static_cast<FONT*>(Cargadas().smallFont->dat);
    }
    FONT* newtown = nullptr;
    FONT* smallFont = nullptr;
};

/// Makes the language of the file in lang/ the current table, as the game does, for the
/// game's own formatting (strtab_get with its arguments); unloaded when it goes.
class TablaActual {
  public:
    explicit TablaActual(const std::string& archivo) {
        IniciarTextos();
        const std::string ruta = std::string(VUELTA_SOURCE_DIR) + "/lang/" + archivo;
        tabla = strtab_load(&clavesTraduccion, ruta.c_str(), 0);
        EXPECT_NE(nullptr, tabla) << ruta;
        strtab_select(tabla);
    }
    ~TablaActual() {
        if (tabla)
            strtab_unload(tabla);
    }
    TablaActual(const TablaActual&) = delete;
    TablaActual& operator=(const TablaActual&) = delete;

  private:
    strtab* tabla = nullptr;
};

} // namespace

TEST(Traducciones, TheLanguagesShippedAreCompleteAndInLatin1) {
    const auto idiomas = LeerIdiomas();
    std::vector<std::string> nombres;
    for (const auto& i : idiomas)
        nombres.push_back(i.archivo);
    for (const char* requerido : {"en.txt", "es.txt"})
        EXPECT_NE(nombres.end(), std::find(nombres.begin(), nombres.end(), requerido)) << requerido;
    EXPECT_GE(idiomas.size(), 6u);

    for (const auto& idioma : idiomas) {
        SCOPED_TRACE(idioma.archivo);
        for (size_t k = 0; k < idioma.textos.size(); ++k) {
            const std::string& t = idioma.textos[k];
            EXPECT_FALSE(t.empty()) << clavesTraduccion.keys[k].name;
            for (size_t i = 0; i < t.size(); ++i) {
                const auto c = static_cast<unsigned char>(t[i]);
                EXPECT_TRUE(c >= 0x20 && (c < 0x7f || c >= 0xa0))
                    << "byte " << int(c) << " in " << t;
                // UTF-8 would show Latin-1 letters as 0xC3 followed by a continuation byte.
                if (c == 0xc3 && i + 1 < t.size()) {
                    EXPECT_FALSE((static_cast<unsigned char>(t[i + 1]) & 0xc0) == 0x80)
                        << "UTF-8 in " << t;
                }
            }
        }
        const std::string& credito = idioma.textos[CLAVE_TRANSLATED_BY];
        EXPECT_NE(std::string::npos, credito.find("%0")) << credito;
        EXPECT_NE(std::string::npos, credito.find("%1")) << credito;
    }
}

TEST_F(Textos, EveryTextHasItsGlyphsAndFitsItsPlace) {
    std::map<std::string, Maximo> maximos;
    for (const auto& idioma : LeerIdiomas()) {
        SCOPED_TRACE(idioma.archivo);
        const auto& t = idioma.textos;
        std::vector<Hueco> huecos = {
            {"menu start (newtown)", t[CLAVE_START], newtown, MARCO_ITEMS},
            {"menu exit (newtown)", t[CLAVE_EXIT], newtown, MARCO_ITEMS},
            {"menu language (newtown)", t[CLAVE_LANGUAGE] + ": " + t[CLAVE_LANGUAGE_NAME], newtown,
             MARCO_ITEMS},
            {"FINISHED (small_font)", t[CLAVE_FINISHED], smallFont, VISTA_ANCHO},
            {"prompt (newtown)", t[CLAVE_PRESS_ENTER_TO_CONTINUE], newtown, PANTALLA_ANCHO},
            {"track header (small_font)", t[CLAVE_TRACK], smallFont, PANEL_ANCHO},
            {"track laps (small_font)", t[CLAVE_LAPS] + ": 99", smallFont, PANEL_ANCHO},
            {"best lap label (small_font)", t[CLAVE_BEST_LAP], smallFont,
             PanelCircuito::AnchoEtiqueta(smallFont)},
            {"best race label (small_font)", t[CLAVE_BEST_RACE], smallFont,
             PanelCircuito::AnchoEtiqueta(smallFont)},
            {"new lap record (small_font)", t[CLAVE_NEW_LAP_RECORD], smallFont, AVISO_RECORD},
            {"unverified record (small_font)", t[CLAVE_UNVERIFIED], smallFont,
             PanelCircuito::AnchoSinVerificar(smallFont)},
        };
        const TablaActual actual(idioma.archivo);
        {
            // The network status line with its widest values, formatted by the game.
            auto poner = [&](const char* texto) {
                huecos.push_back({"network status (small_font)", texto, smallFont,
                                  disposicion::menu::ESTADO_RED_ANCHO});
            };
            poner(strtab_get(CLAVE_NET_HOSTING, 65535, 8, 8, 8));
            poner(strtab_get(CLAVE_NET_CONNECTING, "host-name-of-forty-letters.example.org"));
            poner(strtab_get(CLAVE_NET_CONNECTED, 8, 8));
            poner(strtab_get(CLAVE_NET_READY));
            poner(strtab_get(CLAVE_NET_REFUSED_VERSION, "10.10.10", "10.10.10"));
            poner(strtab_get(CLAVE_NET_REFUSED_FULL));
            poner(strtab_get(CLAVE_NET_NO_CONNECTION));
            poner(strtab_get(CLAVE_NET_HOST_ENDED));
            poner(strtab_get(CLAVE_NET_DIVERGED, 8640000));
            poner(strtab_get(CLAVE_NET_BAD_MESSAGE));
            poner(strtab_get(CLAVE_NET_BAD_TRACK));
            poner(strtab_get(CLAVE_NET_MACHINE_LEFT));
            poner(strtab_get(CLAVE_NET_PORT_TAKEN, 65535));
            // The host's panel of joining machines, narrower than the status line.
            auto panel = [&](const char* texto) {
                huecos.push_back({"host's machines (small_font)", texto, smallFont,
                                  disposicion::menu::MAQUINAS_RED_ANCHO});
            };
            panel(strtab_get(CLAVE_NET_MACHINES));
            panel(strtab_get(CLAVE_NET_MACHINE_READY, 7, "255.255.255.255", 4));
            panel(strtab_get(CLAVE_NET_MACHINE_WAITING, 7, "255.255.255.255", 4));
            // The status lines that show a round trip, with it.
            for (const std::string& linea :
                 {std::string(strtab_get(CLAVE_NET_HOSTING, 65535, 8, 8, 8)),
                  std::string(strtab_get(CLAVE_NET_CONNECTED, 8, 8)),
                  std::string(strtab_get(CLAVE_NET_READY))})
                poner(strtab_get(CLAVE_NET_WITH_ROUND_TRIP, linea.c_str(), 999));
            // Over a race's viewport: the machine waited for, centred; the figures under the
            // lap count.
            huecos.push_back({"network wait (small_font)", strtab_get(CLAVE_NET_WAITING_MACHINE, 7),
                              smallFont, VISTA_ANCHO});
            huecos.push_back({"network wait (small_font)", strtab_get(CLAVE_NET_WAITING_HOST),
                              smallFont, VISTA_ANCHO});
            huecos.push_back({"network figures (small_font)",
                              strtab_get(CLAVE_NET_FIGURES, 999, 60, 60), smallFont,
                              VISTA_ANCHO - 2 * VUELTA_X});
        }
        {
            // The results table, formatted by the game, in its columns.
            using namespace disposicion::resultados;
            auto poner = [&](const char* slot, const char* texto, int espacio) {
                huecos.push_back({slot, texto, smallFont, espacio});
            };
            const int margen = 8;
            poner("results keys", strtab_get(CLAVE_RESULTS_KEYS), ANCHO_TEXTO);
            poner("results keys", strtab_get(CLAVE_RESULTS_KEYS_JOINER), ANCHO_TEXTO);
            poner("results keys", strtab_get(CLAVE_RESULTS_KEYS_READY), ANCHO_TEXTO);
            poner("results replay", strtab_get(CLAVE_RESULTS_REPLAY, "2026-12-16_22-30-00_20.vrp"),
                  ANCHO_TEXTO);
            poner("results place", strtab_get(CLAVE_RESULTS_PLACE),
                  PUESTO_DERECHA - PANEL_IZQUIERDA - margen);
            poner("results driver", strtab_get(CLAVE_RESULTS_DRIVER), TIEMPO_X - PILOTO_X - margen);
            poner("results driver", strtab_get(CLAVE_RESULTS_COMPUTER),
                  TIEMPO_X - PILOTO_X - margen);
            poner("results driver", strtab_get(CLAVE_RESULTS_PLAYER, 4),
                  TIEMPO_X - PILOTO_X - margen);
            poner("results driver", strtab_get(CLAVE_RESULTS_HOST_PLAYER, 4),
                  TIEMPO_X - PILOTO_X - margen);
            poner("results driver", strtab_get(CLAVE_RESULTS_MACHINE_PLAYER, 7, 4),
                  TIEMPO_X - PILOTO_X - margen);
            poner("results time", strtab_get(CLAVE_RESULTS_TIME), MEJOR_X - TIEMPO_X - margen);
            char vuelta[128];
            PantallaCarrera::FormatearVuelta(vuelta, sizeof vuelta, t[CLAVE_LAP].c_str(), 99, 99);
            poner("results time", vuelta, MEJOR_X - TIEMPO_X - margen);
            poner("results best lap", t[CLAVE_BEST_LAP].c_str(), PANEL_DERECHA - MEJOR_X - margen);
            poner("results record", strtab_get(CLAVE_RESULTS_RECORD),
                  PANEL_DERECHA - MEJOR_X - text_length(smallFont, "00:00:00 (00)  ") - margen);
        }
        {
            // The replay viewer's lines over the race, and the Replays screen's columns.
            using P = PantallaRepeticiones;
            const int margen = 8;
            huecos.push_back({"replay keys (small_font)", t[CLAVE_REPLAY_KEYS], smallFont,
                              PANTALLA_ANCHO - margen});
            huecos.push_back({"replay keys (small_font)", t[CLAVE_REPLAY_KEYS_MORE], smallFont,
                              PANTALLA_ANCHO - margen});
            huecos.push_back({"replay state (newtown)",
                              t[CLAVE_REPLAY_PAUSED] + "  88:88:88 / 88:88:88", newtown,
                              PANTALLA_ANCHO - margen});
            huecos.push_back(
                {"replays title (newtown)", t[CLAVE_REPLAYS_TITLE], newtown, PANTALLA_ANCHO});
            huecos.push_back({"replays date", t[CLAVE_REPLAYS_DATE], smallFont,
                              P::CIRCUITO_X - P::IZQUIERDA - margen});
            huecos.push_back({"replays date", "2026-12-16 22:30:05", smallFont,
                              P::CIRCUITO_X - P::IZQUIERDA - margen});
            huecos.push_back({"replays track", "Circuito de la Costa", smallFont,
                              P::JUGADORES_X - P::CIRCUITO_X - margen});
            huecos.push_back({"replays track", t[CLAVE_TRACK], smallFont,
                              P::JUGADORES_X - P::CIRCUITO_X - margen});
            huecos.push_back({"replays unreadable", t[CLAVE_REPLAYS_UNREADABLE], smallFont,
                              P::JUGADORES_X - P::CIRCUITO_X - margen});
            huecos.push_back({"replays players", t[CLAVE_PLAYERS], smallFont,
                              P::TIEMPO_X - P::JUGADORES_X - margen});
            huecos.push_back(
                {"replays winner", t[CLAVE_REPLAYS_WINNER], smallFont, P::DERECHA - P::TIEMPO_X});
            huecos.push_back({"replays none", t[CLAVE_REPLAYS_NONE], smallFont, PANTALLA_ANCHO});
            huecos.push_back({"replays keys", t[CLAVE_REPLAYS_KEYS], smallFont, PANTALLA_ANCHO});
        }
        {
            // The track editor's panel, its question and its keys' box, formatted by the game
            // with its widest values.
            using P = PantallaEditor;
            auto poner = [&](const char* slot, const std::string& texto, int espacio,
                             FONT* fuente) {
                huecos.push_back({slot, texto, fuente, espacio});
            };
            poner("editor title (newtown)", strtab_get(CLAVE_EDITOR_TITLE), P::ANCHO_TEXTO,
                  newtown);
            for (ClaveTraduccion k : {CLAVE_EDITOR_NAME, CLAVE_EDITOR_GRID_ON,
                                      CLAVE_EDITOR_GRID_OFF, CLAVE_EDITOR_TEST})
                poner("editor panel", strtab_get(k), P::ANCHO_TEXTO, smallFont);
            poner("editor panel", strtab_get(CLAVE_EDITOR_MARKERS, 1000), P::ANCHO_TEXTO,
                  smallFont);
            poner("editor panel", strtab_get(CLAVE_EDITOR_RACING, "10:00:00"), P::ANCHO_TEXTO,
                  smallFont);
            poner("editor panel", strtab_get(CLAVE_EDITOR_FINISHED, 8, 8), P::ANCHO_TEXTO,
                  smallFont);
            // The laps' row leaves room for its buttons.
            poner("editor laps", t[CLAVE_LAPS] + ": 1000", Editor::MENOS_X - Editor::NOMBRE_X - 4,
                  smallFont);
            // A figure's label, a space and its value on one row.
            const int valor = text_length(smallFont, " 10:00:00");
            for (ClaveTraduccion k : {CLAVE_BEST_LAP, CLAVE_EDITOR_MEDIAN_LAP,
                                      CLAVE_EDITOR_LONGEST_WAIT, CLAVE_EDITOR_LOOPS})
                poner("editor figure label", strtab_get(k), P::ANCHO_TEXTO - valor, smallFont);
            poner("editor question (newtown)", strtab_get(CLAVE_EDITOR_UNSAVED),
                  P::ANCHO_PREGUNTA - 2 * P::MARGEN, newtown);
            for (ClaveTraduccion k : {CLAVE_EDITOR_UNSAVED_KEYS, CLAVE_EDITOR_UNSAVED_KEYS_NEW})
                poner("editor question keys", strtab_get(k), P::ANCHO_PREGUNTA - 2 * P::MARGEN,
                      smallFont);
            for (ClaveTraduccion k :
                 {CLAVE_EDITOR_KEYS_ADD, CLAVE_EDITOR_KEYS_TURN, CLAVE_EDITOR_KEYS_DELETE,
                  CLAVE_EDITOR_KEYS_UNDO, CLAVE_EDITOR_KEYS_VIEW, CLAVE_EDITOR_KEYS_SAVE,
                  CLAVE_EDITOR_KEYS_NEW})
                poner("editor keys' box", strtab_get(k), P::ANCHO_TECLAS, smallFont);
            poner("menu: your track (small_font)", strtab_get(CLAVE_EDITOR_YOUR_TRACK), PANEL_ANCHO,
                  smallFont);
            // Wrapped texts: the verdict and a save's note get the rows between the figures
            // and the key help: room for a note and three rows of verdict.
            const int filas = (P::ArribaAyuda(smallFont) - P::ArribaVeredicto(smallFont)) /
                              (text_height(smallFont) + 3);
            EXPECT_GE(filas, P::FILAS_MENSAJE + 3) << "rows for the verdict and a note";
            EXPECT_LE(P::Ayuda(smallFont).size(), 3u) << "the panel's key help";
            const std::string motivos = std::string(strtab_get(CLAVE_EDITOR_WARNING)) + " " +
                                        strtab_get(CLAVE_EDITOR_NOT_FINISHED, 8) + "; " +
                                        strtab_get(CLAVE_EDITOR_WAITED, "01:09:52") + "; " +
                                        strtab_get(CLAVE_EDITOR_LOOPS_TOO_MANY);
            EXPECT_LE(P::Partir(smallFont, motivos, P::ANCHO_TEXTO).size(),
                      static_cast<size_t>(filas))
                << motivos;
            const std::string nota = strtab_get(
                CLAVE_EDITOR_SAVED, "a_name_of_forty_eight_letters_at_most_xxxxxxxxxx.trk");
            EXPECT_LE(P::Partir(smallFont, nota, P::ANCHO_TEXTO).size(),
                      static_cast<size_t>(P::FILAS_MENSAJE))
                << nota;
        }
        {
            // The menu's Options item and the Options screen's headings, rows and notes, with
            // their widest values.
            huecos.push_back({"menu options (newtown)", t[CLAVE_OPTIONS], newtown, MARCO_ITEMS});
            for (int modo : {CLAVE_MODE_RACE, CLAVE_MODE_TIME_TRIAL})
                huecos.push_back({"menu mode (newtown)", t[CLAVE_MENU_MODE] + ": " + t[modo],
                                  newtown, MARCO_ITEMS});
            for (int item : {CLAVE_MENU_REPLAYS, CLAVE_MENU_EDITOR})
                huecos.push_back({"menu item (newtown)", t[item], newtown, MARCO_ITEMS});
            using namespace disposicion::opciones;
            auto fila = [&](const std::string& texto) {
                huecos.push_back({"options row (newtown)", texto, newtown, ANCHO_FILA});
            };
            auto nota = [&](const char* texto) {
                huecos.push_back({"options note (small_font)", texto, smallFont, ANCHO_NOTA});
            };
            std::vector<std::string> conductores = {t[CLAVE_RESULTS_COMPUTER]};
            for (int i = 1; i <= 2; ++i)
                conductores.push_back(strtab_get(CLAVE_OPT_KEY_SET, i));
            for (int i = 1; i <= 4; ++i)
                conductores.push_back(strtab_get(CLAVE_OPT_JOYSTICK, i));
            for (const std::string& c : conductores) {
                fila(std::string(strtab_get(CLAVE_RESULTS_PLAYER, 4)) + ": " + c);
                fila(t[CLAVE_OPT_DRIVER] + ": " + c);
            }
            for (int clave :
                 {CLAVE_OPT_ACCELERATE, CLAVE_OPT_BRAKE, CLAVE_OPT_LEFT, CLAVE_OPT_RIGHT})
                for (const char* tecla : {"CLOSEBRACE", "BACKSLASH2", "EQUALS_PAD", "CIRCUMFLEX"})
                    fila(t[clave] + ": " + tecla);
            for (int clave : {CLAVE_OPTIONS, CLAVE_OPT_CONTROLS, CLAVE_OPT_DISPLAY, CLAVE_OPT_SOUND,
                              CLAVE_OPT_BACK})
                fila(t[clave]);
            for (int clave : {CLAVE_OPT_EFFECTS, CLAVE_OPT_MUSIC}) {
                fila(t[clave] + ": 10");
                fila(t[clave] + ": " + t[CLAVE_OPT_OFF]);
            }
            fila(t[CLAVE_LANGUAGE] + ": " + t[CLAVE_LANGUAGE_NAME]);
            fila(t[CLAVE_OPT_SCALE] + ": 4");
            for (int clave : {CLAVE_OPT_WINDOWED, CLAVE_OPT_SHOW_FPS})
                for (int valor : {CLAVE_OPT_YES, CLAVE_OPT_NO})
                    fila(t[clave] + ": " + t[valor]);
            fila(t[CLAVE_OPT_FRAME_LIMIT] + ": 1000");
            fila(t[CLAVE_OPT_FRAME_LIMIT] + ": " + t[CLAVE_OPT_OFF]);
            for (int i = 1; i <= 4; ++i) {
                nota(strtab_get(CLAVE_OPT_JOY_PRESENT, i));
                nota(strtab_get(CLAVE_OPT_JOY_ABSENT, i));
            }
            for (int clave :
                 {CLAVE_OPT_JOY_BUTTONS, CLAVE_OPT_NEXT_START, CLAVE_OPT_PRESS_KEY,
                  CLAVE_OPT_KEY_USED, CLAVE_OPT_KEY_RESERVED, CLAVE_OPT_KEYS,
                  CLAVE_OPT_SOUND_NEXT_START, CLAVE_OPT_NO_SOUND_DEVICE, CLAVE_OPT_NO_MIDI})
                nota(strtab_get(clave));
        }
        for (int j = 1; j <= 4; ++j)
            huecos.push_back({"menu players (newtown)", t[CLAVE_PLAYERS] + ": " + std::to_string(j),
                              newtown, MARCO_ITEMS});
        huecos.push_back({"credit (small_font)",
                          strtab_get(CLAVE_TRANSLATED_BY, t[CLAVE_LANGUAGE_NAME].c_str(),
                                     t[CLAVE_AUTHOR].c_str()),
                          smallFont, CREDITO_DERECHA});

        for (const Hueco& h : huecos) {
            for (unsigned char c : h.texto)
                EXPECT_TRUE(TieneGlifo(h.fuente, c))
                    << h.slot << ": no glyph for byte " << int(c) << " in " << h.texto;
            const int ancho = text_length(h.fuente, h.texto.c_str());
            EXPECT_LE(ancho, h.espacio) << h.slot << ": \"" << h.texto << "\"";
            Maximo& m = maximos[h.slot];
            if (ancho > m.ancho)
                m = {idioma.archivo + " \"" + h.texto + "\"", ancho, h.espacio};
        }

        // Race: the lap line from x 10 must end left of the position line centred in the
        // viewport, whatever the lap (a finished car shows 4/3) and the place.
        std::string lapMasAncha, posMasAncha;
        for (int vuelta = 1; vuelta <= NUMERO_VUELTAS + 1; ++vuelta) {
            char lap[128];
            PantallaCarrera::FormatearVuelta(lap, sizeof lap, t[CLAVE_LAP].c_str(), vuelta,
                                             NUMERO_VUELTAS);
            if (lapMasAncha.empty() ||
                text_length(newtown, lap) > text_length(newtown, lapMasAncha.c_str()))
                lapMasAncha = lap;
        }
        for (int puesto = 1; puesto <= COCHES; ++puesto) {
            char pos[128];
            PantallaCarrera::FormatearPosicion(pos, sizeof pos, t[CLAVE_POSITION].c_str(), puesto);
            if (posMasAncha.empty() ||
                text_length(smallFont, pos) > text_length(smallFont, posMasAncha.c_str()))
                posMasAncha = pos;
        }
        const int finVuelta = VUELTA_X + text_length(newtown, lapMasAncha.c_str());
        const int inicioPuesto = VISTA_ANCHO / 2 - text_length(smallFont, posMasAncha.c_str()) / 2;
        // At least one space of small_font between them, so that they read as two texts.
        EXPECT_LE(finVuelta + text_length(smallFont, " "), inicioPuesto)
            << "\"" << lapMasAncha << "\" runs into \"" << posMasAncha << "\"";
        Maximo& m = maximos["lap end | position start"];
        if (m.ancho < 0 || finVuelta - inicioPuesto > m.ancho - m.espacio)
            m = {idioma.archivo + " \"" + lapMasAncha + "\" | \"" + posMasAncha + "\"", finVuelta,
                 inicioPuesto};
        for (unsigned char c : t[CLAVE_LAP])
            EXPECT_TRUE(TieneGlifo(newtown, c)) << t[CLAVE_LAP];
        for (unsigned char c : t[CLAVE_POSITION])
            EXPECT_TRUE(TieneGlifo(smallFont, c)) << t[CLAVE_POSITION];
    }
    for (const auto& [slot, m] : maximos)
        std::printf("%-26s widest %4d px of %4d: %s\n", slot.c_str(), m.ancho, m.espacio,
                    m.texto.c_str());
}

// The shipped tracks' names fit between the arrows of the menu's track panel, in the newtown
// font (longer names fall back to small_font).
TEST_F(Textos, ShippedTrackNamesFitTheTrackPanel) {
    ListaCircuitos lista;
    lista.Listar(std::string(VUELTA_SOURCE_DIR) + "/tracks/", "");
    EXPECT_GE(lista.fichas.size(), 7u);
    for (const FichaCircuito& f : lista.fichas) {
        for (unsigned char c : f.nombre)
            EXPECT_TRUE(TieneGlifo(newtown, c)) << f.fichero;
        EXPECT_LE(text_length(newtown, f.nombre.c_str()), PanelCircuito::AnchoNombre(newtown))
            << f.fichero << ": \"" << f.nombre << "\"";
    }
}

// Over the network the table names the other machines' people by machine and number, seen
// from any machine; this machine's people stay "Player N" and the computer's cars "Computer".
TEST_F(Textos, TheResultsTableNamesEveryMachinesPeople) {
    TablaActual ingles("en.txt");
    std::string texto, error;
    ASSERT_TRUE(FicheroCircuito::Leer(VUELTA_SOURCE_DIR "/tracks/test.trk", texto, error)) << error;
    // The host with one person (car 0), machine 1 with two (cars 1 and 2), machine 2 with one.
    PantallaResultados::PilotosRed pilotos{};
    pilotos[0] = {0, 0};
    pilotos[1] = {1, 0};
    pilotos[2] = {1, 1};
    pilotos[3] = {2, 0};
    struct Caso {
        int yo, primera, vistas;
        std::vector<std::string> nombres; // cars 0 to 4
    };
    for (const Caso& caso : {
             Caso{0,
                  0,
                  1,
                  {"Player 1", "Machine 1, player 1", "Machine 1, player 2", "Machine 2, player 1",
                   "Computer"}},
             Caso{1,
                  1,
                  2,
                  {"Host, player 1", "Player 1", "Player 2", "Machine 2, player 1", "Computer"}},
         }) {
        SCOPED_TRACE(caso.yo);
        ControlFijo fijos[4];
        Control* controles[Carrera::NUM_COCHES] = {&fijos[0], &fijos[1], &fijos[2], &fijos[3]};
        Carrera carrera;
        carrera.PrepararVarios(4, caso.primera, caso.vistas, texto, "test.trk", 640, 480,
                               controles);
        PantallaResultados pantalla({nullptr, newtown, smallFont});
        pantalla.NombrarEnRed(caso.yo, pilotos);
        for (int coche = 0; coche < 5; ++coche) {
            char nombre[64];
            pantalla.NombrarPiloto(nombre, sizeof nombre, carrera, coche);
            EXPECT_EQ(caso.nombres[coche], nombre) << "car " << coche;
        }
    }
}
