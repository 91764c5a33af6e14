#include "base/Disposicion.h"
#include "frontend/Idioma.h"
#include "frontend/Menu.h"
#include "frontend/PanelCircuito.h"
#include "tests/support/AllegroFixture.h"
#include "tests/support/Pixeles.h"
#include "tests/test_idioma_directorio.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace disposicion::menu;

/// Keys held in one tick: 'U' Up, 'D' Down, 'E' Enter, 'X' Esc, 'L' Left, 'R' Right, a
/// digit n the F key Fn.
Menu::Teclas T(const std::string& s) {
    Menu::Teclas t;
    // With several digits the last one in the string wins: "14" gives 4. The digits 0, 8 and 9 are
    // skipped and leave funcion at its initial value.
    for (char c : s)
        if (c >= '1' && c <= '7')
            t.funcion = c - '0';
    // The place of a letter in the string means nothing, so "DE" and "ED" are the same tick.
    // Whether the move or Enter takes effect first is decided by Actualizar.
    t.arriba = s.find('U') != std::string::npos;
    t.abajo = s.find('D') != std::string::npos;
    t.intro = s.find('E') != std::string::npos;
    t.escape = s.find('X') != std::string::npos;
    t.izquierda = s.find('L') != std::string::npos;
    t.derecha = s.find('R') != std::string::npos;
    return t;
}

/// The four items the title menu had before Options: their positions are their actions.
const std::vector<Menu::Accion> CUATRO = {Menu::EMPEZAR, Menu::JUGADORES, Menu::IDIOMA,
                                          Menu::SALIR};

// One row of the state table: the state before, the keys of the successive ticks, and the state
// expected after the last of them. Nothing is checked between ticks.
struct Caso {
    const char* nombre;
    int opcion;                     // selected item before the first tick
    int jugadores;                  // before the first tick
    std::vector<std::string> ticks; // keys held in each tick
    int opcionFinal;
    // True once the menu is over; opcionFinal then tells whether it ended on start or on exit.
    bool elegidoFinal;
    int jugadoresFinal;
    // Last and with a default, so that rows without an F key can leave it out and still check that
    // no removal was asked for.
    int quitarFinal = 0; // the network machine whose F key was pressed
};

// Items are 0 start, 1 players, 2 language and 3 exit, and moves wrap around, so Up from 0 gives
// 3. A move is applied before Enter: "DE" from start lands on players and raises the count from 1
// to 2. In the row with "E" and then "ED", the first tick chooses start; the new Down then moves
// to players, where the Enter still held acts once, giving 2 players and a menu no longer ended.
// Enter on language is tested with MenuIdioma, which sets up the texts.
const Caso CASOS[] = {
    {"no key stays on start", 0, 1, {"", "", ""}, 0, false, 1},
    {"up from start wraps to exit", 0, 1, {"U"}, 3, false, 1},
    {"down from exit wraps to start", 3, 1, {"D"}, 0, false, 1},
    {"down pressed four times goes round", 0, 1, {"D", "", "D", "", "D", "", "D"}, 0, false, 1},
    {"up pressed twice", 0, 1, {"U", "", "U"}, 2, false, 1},
    {"held down moves once", 0, 1, {"D", "D", "D", "D"}, 1, false, 1},
    {"up and down together cancel", 2, 1, {"UD"}, 2, false, 1},
    {"enter on players advances", 1, 2, {"E"}, 1, false, 3},
    {"players 4 is followed by 1", 1, 4, {"E"}, 1, false, 1},
    {"held enter advances once", 1, 1, {"E", "E", "E", "E"}, 1, false, 2},
    {"enter pressed again advances again", 1, 1, {"E", "", "E"}, 1, false, 3},
    {"enter on start ends", 0, 2, {"E"}, 0, true, 2},
    {"enter on exit ends", 3, 2, {"E"}, 3, true, 2},
    {"held esc ends with exit", 1, 2, {"X"}, 3, true, 2},
    {"esc held for many ticks", 2, 2, {"X", "X", "X"}, 3, true, 2},
    {"esc wins over enter on players", 1, 2, {"EX"}, 3, true, 2},
    {"down with enter acts on players", 0, 1, {"DE"}, 1, false, 2},
    {"up with enter acts on exit", 0, 1, {"UE"}, 3, true, 1},
    {"a later move acts on the new item", 0, 1, {"E", "ED"}, 1, false, 2},
    {"start chosen stays chosen", 0, 1, {"E", "E", ""}, 0, true, 1},
    {"F2 asks to remove machine 2", 0, 1, {"2"}, 0, false, 1, 2},
    {"the last F key pressed counts", 1, 1, {"1", "1", "4"}, 1, false, 1, 4},
    {"an F key with enter on start", 0, 1, {"E5"}, 0, true, 1, 5},
    {"no F key asks for nothing", 2, 1, {"D", "", "U"}, 2, false, 1, 0},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Caso.
// Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nombre;
}

// Adds to the Allegro fixture the parameter source from which GetParam takes the row.
class MenuTick : public AllegroTest, public ::testing::WithParamInterface<Caso> {};

} // namespace

TEST_P(MenuTick, FollowsTheStateTable) {
    const Caso& c = GetParam();
    Menu menu(CUATRO);
    menu.opcion = c.opcion;
    int jugadores = c.jugadores;
    for (const std::string& t : c.ticks)
        menu.Actualizar(T(t), jugadores);
    EXPECT_EQ(c.opcionFinal, menu.opcion);
    EXPECT_EQ(c.elegidoFinal, menu.elegido);
    EXPECT_EQ(c.jugadoresFinal, jugadores);
    EXPECT_EQ(c.quitarFinal, menu.quitar);
}

/// An F key held counts once, also when the menu opens with it held.
TEST(MenuQuitar, AnFKeyHeldCountsOnce) {
    // Both ways end alike, and only the first tick differs: F3 asks for machine 3 when pressed in
    // the menu, but for nothing when it was already down at opening.
    for (bool alAbrir : {false, true}) {
        SCOPED_TRACE(alAbrir ? "held when the menu opens" : "pressed in the menu");
        Menu menu;
        int jugadores = 1;
        if (alAbrir)
            menu.IgnorarTeclasPulsadas(T("3"));
        menu.Actualizar(T("3"), jugadores);
        EXPECT_EQ(menu.quitar, alAbrir ? 0 : 3);
        // The caller takes the request by setting it to zero. Without this, the 3 left from the
        // first tick would look like a repeat in the next check.
        menu.quitar = 0; // taken
        menu.Actualizar(T("3"), jugadores);
        EXPECT_EQ(menu.quitar, 0) << "held, it counts again";
        // An empty tick is the release; only after it does the same key count as a new press.
        menu.Actualizar(T(""), jugadores);
        menu.Actualizar(T("3"), jugadores);
        EXPECT_EQ(menu.quitar, 3) << "pressed again";
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so "F2 asks to remove
// machine 2" becomes "F2_asks_to_remove_machine_2". Names must also be unique: two rows that
// differ only in punctuation would clash. The cast is needed because isalnum is undefined for
// negative char values.
INSTANTIATE_TEST_SUITE_P(Casos, MenuTick, ::testing::ValuesIn(CASOS), [](const auto& info) {
    std::string n = info.param.nombre;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

TEST(MenuTeclado, ReadsAllegrosKeyArray) {
    IniciarAllegroSinPantalla();
    std::atomic<bool> cerrarVentana{false};
    // Pairs a key code with the field it should set, as a pointer to member, so that one loop can
    // check the six keys.
    const struct {
        int codigo;
        bool Menu::Teclas::*campo;
    } teclas[] = {{KEY_UP, &Menu::Teclas::arriba},      {KEY_DOWN, &Menu::Teclas::abajo},
                  {KEY_ENTER, &Menu::Teclas::intro},    {KEY_ESC, &Menu::Teclas::escape},
                  {KEY_LEFT, &Menu::Teclas::izquierda}, {KEY_RIGHT, &Menu::Teclas::derecha}};
    for (const auto& pulsada : teclas) {
        key[pulsada.codigo] = 1;
        const Menu::Teclas leidas = Menu::LeerTeclado(cerrarVentana);
        // The other five fields are checked as well as the expected one, so a key that sets the
        // wrong field, or two fields, is noticed.
        for (const auto& t : teclas)
            EXPECT_EQ(t.codigo == pulsada.codigo, leidas.*t.campo) << "key " << pulsada.codigo;
        // The key array is global: a key left down would show up in the next turn of the loop and
        // in later tests.
        key[pulsada.codigo] = 0;
    }
    EXPECT_FALSE(Menu::LeerTeclado(cerrarVentana).escape);
    EXPECT_FALSE(Menu::LeerTeclado(cerrarVentana).cerrar);
    EXPECT_EQ(Menu::LeerTeclado(cerrarVentana).funcion, 0);
    // Allegro numbers F1 to F12 consecutively, so KEY_F1 + i walks through them: i = 0 is F1 and
    // reads as 1, i = 6 is F7 and reads as 7.
    for (int i = 0; i < 7; ++i) {
        key[KEY_F1 + i] = 1;
        EXPECT_EQ(Menu::LeerTeclado(cerrarVentana).funcion, i + 1);
        key[KEY_F1 + i] = 0;
    }
    key[KEY_F8] = 1; // no eighth machine
    EXPECT_EQ(Menu::LeerTeclado(cerrarVentana).funcion, 0);
    key[KEY_F8] = 0;
    // Done last because the flag stays set; the checks above need it false.
    cerrarVentana = true;
    EXPECT_TRUE(Menu::LeerTeclado(cerrarVentana).cerrar);
}

// The key that left a race may still be down when the menu opens: it counts only after
// it has been released, while the close button always ends the menu.
TEST(MenuTeclasRetenidas, CountOnlyOnceReleased) {
    const struct {
        const char* nombre;
        const char* alAbrir;            // keys down when the menu opens
        std::vector<std::string> ticks; // keys held in each tick
        int opcionFinal;
        bool elegidoFinal;
    } casos[] = {
        {"held Esc is ignored", "X", {"X", "X", "X"}, 0, false},
        {"Esc released and pressed again quits", "X", {"X", "", "", "", "", "", "X"}, 3, true},
        {"an instant's lift of a held Esc (key repeat) is no release",
         "X",
         {"X", "", "X", "X"},
         0,
         false},
        {"held Enter does not start a race", "E", {"E", "E"}, 0, false},
        {"Enter released and pressed again starts", "E", {"E", "", "E"}, 0, true},
        {"held Down does not move", "D", {"D", "D"}, 0, false},
        {"nothing held: Esc quits at once", "", {"X"}, 3, true},
    };
    for (const auto& c : casos) {
        Menu menu(CUATRO);
        menu.IgnorarTeclasPulsadas(T(c.alAbrir));
        int jugadores = 1;
        for (const auto& tick : c.ticks)
            menu.Actualizar(T(tick), jugadores);
        EXPECT_EQ(c.opcionFinal, menu.opcion) << c.nombre;
        EXPECT_EQ(c.elegidoFinal, menu.elegido) << c.nombre;
    }

    Menu menu;
    menu.IgnorarTeclasPulsadas(T("X"));
    Menu::Teclas cerrar = T("X");
    cerrar.cerrar = true;
    int jugadores = 1;
    menu.Actualizar(cerrar, jugadores);
    EXPECT_TRUE(menu.elegido);
    EXPECT_EQ(Menu::SALIR, menu.Elegida());
}

// The title menu's items come from a list: Mode, Options, Replays and Editor sit between
// Language and Exit; the mode acts in place, the others end the menu when chosen, and Esc
// still chooses Exit wherever it is.
TEST(MenuLista, TheTitleItemsFollowTheStateTable) {
    const std::vector<Menu::Accion> titulo = Menu::ItemsTitulo();
    ASSERT_EQ(titulo, (std::vector<Menu::Accion>{Menu::EMPEZAR, Menu::JUGADORES, Menu::IDIOMA,
                                                 Menu::MODO, Menu::OPCIONES, Menu::REPETICIONES,
                                                 Menu::EDITOR, Menu::SALIR}));
    const std::vector<std::string> ochoAbajo = {"D", "", "D", "", "D", "", "D", "",
                                                "D", "", "D", "", "D", "", "D"};
    const struct {
        const char* nombre;
        std::vector<Menu::Accion> items;
        int opcion;
        std::vector<std::string> ticks;
        Menu::Accion accionFinal;
        bool elegidoFinal;
        int jugadoresFinal;
    } casos[] = {
        {"no key stays on start", titulo, 0, {"", ""}, Menu::EMPEZAR, false, 1},
        {"down three times reaches the mode",
         titulo,
         0,
         {"D", "", "D", "", "D"},
         Menu::MODO,
         false,
         1},
        {"enter on the mode acts in place", titulo, 3, {"E"}, Menu::MODO, false, 1},
        {"enter on options ends the menu", titulo, 4, {"E"}, Menu::OPCIONES, true, 1},
        {"enter on replays ends the menu", titulo, 5, {"E"}, Menu::REPETICIONES, true, 1},
        {"enter on the editor ends the menu", titulo, 6, {"E"}, Menu::EDITOR, true, 1},
        {"up from start wraps to exit, the last", titulo, 0, {"U"}, Menu::SALIR, false, 1},
        {"down from exit wraps to start", titulo, 7, {"D"}, Menu::EMPEZAR, false, 1},
        {"down eight times goes round", titulo, 0, ochoAbajo, Menu::EMPEZAR, false, 1},
        {"esc on options chooses exit", titulo, 4, {"X"}, Menu::SALIR, true, 1},
        {"up with enter on exit leaves", titulo, 0, {"UE"}, Menu::SALIR, true, 1},
        {"players still acts in place", titulo, 1, {"E", "", "E"}, Menu::JUGADORES, false, 3},
        {"the network list has no options", Menu::ItemsRed(), 2, {"D"}, Menu::SALIR, false, 1},
        {"exit first in another list",
         {Menu::SALIR, Menu::EMPEZAR},
         1,
         {"X"},
         Menu::SALIR,
         true,
         1},
        {"a list of one item", {Menu::SALIR}, 0, {"D", "", "U"}, Menu::SALIR, false, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Menu menu(c.items);
        menu.opcion = c.opcion;
        int jugadores = 1;
        for (const auto& tick : c.ticks)
            menu.Actualizar(T(tick), jugadores);
        EXPECT_EQ(c.accionFinal, menu.Elegida());
        EXPECT_EQ(c.elegidoFinal, menu.elegido);
        EXPECT_EQ(c.jugadoresFinal, jugadores);
    }
    // The values MenuPrincipal returns: a race 0 and leaving 3, as before the list.
    EXPECT_EQ(0, Menu::EMPEZAR);
    EXPECT_EQ(3, Menu::SALIR);
    EXPECT_EQ(-1, Menu(CUATRO).Posicion(Menu::OPCIONES));
}

// The mode item switches between races and time trials with each Enter, and stays put.
TEST(MenuLista, TheModeItemSwitchesRacesAndTimeTrials) {
    Menu menu(Menu::ItemsTitulo());
    menu.opcion = menu.Posicion(Menu::MODO);
    int jugadores = 2;
    EXPECT_FALSE(menu.contraReloj);
    for (bool esperado : {true, false, true}) {
        menu.Actualizar(T("E"), jugadores);
        menu.Actualizar(T(""), jugadores);
        EXPECT_EQ(esperado, menu.contraReloj);
        EXPECT_FALSE(menu.elegido);
        EXPECT_EQ(Menu::MODO, menu.Elegida());
    }
    EXPECT_EQ(2, jugadores);
}

namespace {

/// A menu offering three tracks (their files need not exist to be chosen).
Menu MenuConTresPistas() {
    Menu menu(CUATRO);
    for (const char* n : {"a.trk", "b.trk", "c.trk"}) {
        FichaCircuito f;
        f.fichero = n;
        f.nombre = n;
        f.balizas = {{0, 0}};
        menu.circuitos.fichas.push_back(f);
    }
    return menu;
}

} // namespace

// Left and Right choose the track, newly pressed, whatever item is selected; the items,
// the player count and the ending of the menu are as without them.
TEST(MenuCircuito, LeftAndRightFollowTheStateTable) {
    // Track numbers run from 0 to 2 and wrap: Left from 0 gives 2, and three presses of Right come
    // back to 0. The track moves independently of the other keys in the same tick: "RE" on start
    // ends the menu on track 1, "RX" ends it on exit with the track moved too, and "RE" on players
    // changes both the track and the count.
    const struct {
        const char* nombre;
        int opcion;
        const char* alAbrir;            // keys down when the menu opens
        std::vector<std::string> ticks; // keys held in each tick
        int circuitoFinal;
        int opcionFinal;
        bool elegidoFinal;
        int jugadoresFinal;
    } casos[] = {
        {"no key keeps the first", 0, "", {"", ""}, 0, 0, false, 1},
        {"right chooses the next", 0, "", {"R"}, 1, 0, false, 1},
        {"left from the first wraps to the last", 0, "", {"L"}, 2, 0, false, 1},
        {"right from the last wraps to the first", 0, "", {"R", "", "R", "", "R"}, 0, 0, false, 1},
        {"held right moves once", 0, "", {"R", "R", "R"}, 1, 0, false, 1},
        {"left and right together cancel", 0, "", {"LR"}, 0, 0, false, 1},
        {"right on players keeps the item and the count", 1, "", {"R"}, 1, 1, false, 1},
        {"right on language", 2, "", {"", "R"}, 1, 2, false, 1},
        {"right with enter on start starts on the new track", 0, "", {"RE"}, 1, 0, true, 1},
        {"right with enter on players", 1, "", {"RE"}, 1, 1, false, 2},
        {"right with esc leaves", 0, "", {"RX"}, 1, 3, true, 1},
        {"right with down", 0, "", {"RD"}, 1, 1, false, 1},
        {"held right from the race does not move", 0, "R", {"R", "R"}, 0, 0, false, 1},
        {"released and pressed again moves", 0, "L", {"L", "", "L"}, 2, 0, false, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Menu menu = MenuConTresPistas();
        menu.opcion = c.opcion;
        // Called for rows with nothing held too; an empty set of keys leaves the first tick free
        // to act.
        menu.IgnorarTeclasPulsadas(T(c.alAbrir));
        int jugadores = 1;
        for (const auto& tick : c.ticks)
            menu.Actualizar(T(tick), jugadores);
        EXPECT_EQ(c.circuitoFinal, menu.circuitos.actual);
        EXPECT_EQ(c.opcionFinal, menu.opcion);
        EXPECT_EQ(c.elegidoFinal, menu.elegido);
        EXPECT_EQ(c.jugadoresFinal, jugadores);
    }
}

namespace {

// Fixture for tests that load language files. The loaded table is global, so TearDown has to
// release it before another test loads its own.
class MenuIdioma : public AllegroTest {
  protected:
    void SetUp() override {
        IniciarTextos();
        // Replaces Allegro's current configuration, so that a language= line set by another test
        // does not decide the language here.
        set_config_data("", 0);
    }
    void TearDown() override {
        if (tablaIdioma)
            strtab_unload(tablaIdioma);
        // Cleared so that the next TearDown, whose test may load no language, does not unload the
        // same table twice.
        tablaIdioma = nullptr;
        strtab_select(nullptr);
    }
};

} // namespace

TEST_F(MenuIdioma, EnterOnLanguageLoadsTheNextAndStaysOpen) {
    DirectorioIdiomas dir("lang_dos");
    Menu menu;
    menu.idioma.ElegirIdiomaConfigurado();
    const std::string antes = menu.idioma.nombreIdioma;
    menu.opcion = menu.Posicion(Menu::IDIOMA);
    int jugadores = 1;
    menu.Actualizar(T("E"), jugadores);
    EXPECT_EQ(Menu::IDIOMA, menu.Elegida());
    EXPECT_FALSE(menu.elegido);
    EXPECT_NE(antes, menu.idioma.nombreIdioma);
    menu.Actualizar(T("E"), jugadores); // held: no second switch
    menu.Actualizar(T(""), jugadores);
    menu.Actualizar(T("E"), jugadores);
    EXPECT_EQ(antes, menu.idioma.nombreIdioma);
}

// Drawing on a memory bitmap, with Allegro's built-in font standing in for the game's fonts.
class MenuDibujo : public MenuIdioma {
  protected:
    void SetUp() override {
        MenuIdioma::SetUp();
        destino = create_bitmap(640, 480);
        titulo = create_bitmap(640, 480);
        // The title picture is one flat colour, different from the white of the items and the
        // frame and the grey of the credit line, so a pixel of this colour means that nothing was
        // drawn over it.
        fondo = makecol(10, 40, 90);
        clear_to_color(titulo, fondo);
    }
    // Reverse order of SetUp: the bitmaps go first, then what the base fixture holds.
    void TearDown() override {
        destroy_bitmap(destino);
        destroy_bitmap(titulo);
        MenuIdioma::TearDown();
    }

    bool Es(int x, int y, int r, int g, int b) const { return PixelEs(destino, x, y, r, g, b); }
    bool EsBlanco(int x, int y) const { return Es(x, y, 255, 255, 255); }

    /// Leftmost and rightmost columns of pixels of colour (r,g,b) in rows y0..y1, or {-1,-1}.
    std::pair<int, int> Extension(int y0, int y1, int r, int g, int b, int x0 = 0,
                                  int x1 = 639) const {
        std::pair<int, int> e{-1, -1};
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (Es(x, y, r, g, b)) {
                    // Rows are scanned from the top, so a later row may reach further left than
                    // the first hit: pixels at x 40 and then at x 12 give 12.
                    if (e.first < 0 || x < e.first)
                        e.first = x;
                    e.second = std::max(e.second, x);
                }
        return e;
    }

    BITMAP* destino = nullptr;
    BITMAP* titulo = nullptr;
    int fondo = 0;
    // The built-in font has cells of 8 by 8 pixels, which lets the tests work out text sizes: 39
    // letters are 312 pixels wide.
    const Fuentes fuentes{font, font, font};
};

TEST_F(MenuDibujo, FrameAroundTheSelectedItemOnly) {
    DirectorioIdiomas dir("lang_dos");
    const int items = static_cast<int>(Menu::ItemsTitulo().size());
    const int separacion = SeparacionItems(items);
    for (int opcion = 0; opcion < items; ++opcion) {
        SCOPED_TRACE(opcion);
        Menu menu;
        menu.idioma.ElegirIdiomaConfigurado();
        menu.opcion = opcion;
        menu.Dibujar(destino, titulo, 1, fuentes);
        // The selected item's outline; with many items it crosses its neighbours' rows.
        const int arribaElegido = MARCO_ARRIBA + separacion * opcion;
        const int abajoElegido = MARCO_ABAJO + separacion * opcion;
        auto enMarco = [&](int x, int y) {
            const bool lado = (x == MARCO_IZQUIERDA || x == MARCO_DERECHA) && y >= arribaElegido &&
                              y <= abajoElegido;
            const bool tapa = (y == arribaElegido || y == abajoElegido) && x >= MARCO_IZQUIERDA &&
                              x <= MARCO_DERECHA;
            return lado || tapa;
        };
        for (int item = 0; item < items; ++item) {
            SCOPED_TRACE(item);
            const int arriba = MARCO_ARRIBA + separacion * item;
            const int abajo = MARCO_ABAJO + separacion * item;
            for (const auto& [x, y] : {std::pair<int, int>{MARCO_IZQUIERDA, arriba},
                                       {MARCO_DERECHA, abajo},
                                       {CENTRO_ITEMS_X, arriba},
                                       {MARCO_IZQUIERDA, (arriba + abajo) / 2}})
                EXPECT_EQ(enMarco(x, y), EsBlanco(x, y)) << x << ", " << y;
            EXPECT_FALSE(EsBlanco(MARCO_IZQUIERDA - 1, arriba));
            EXPECT_FALSE(EsBlanco(MARCO_DERECHA + 1, abajo));
        }
        // An outline: inside, off the text, the title picture shows.
        EXPECT_TRUE(Es(MARCO_IZQUIERDA + 2, MARCO_ARRIBA + 2 + separacion * opcion, 10, 40, 90));
        EXPECT_TRUE(Es(5, 5, 10, 40, 90));
    }
}

// As many items as the panel is made for: each frame stays in the title picture's items panel
// and clears its neighbours' text (the rows the game's newtown font inks).
TEST_F(MenuDibujo, TheMostItemsFitTheItemsPanel) {
    DirectorioIdiomas dir("lang_dos");
    std::vector<Menu::Accion> ocho = Menu::ItemsTitulo();
    while (static_cast<int>(ocho.size()) < ITEMS_MAXIMOS)
        ocho.push_back(Menu::JUGADORES);
    const int separacion = SeparacionItems(ITEMS_MAXIMOS);
    for (int opcion = 0; opcion < ITEMS_MAXIMOS; ++opcion) {
        SCOPED_TRACE(opcion);
        Menu menu(ocho);
        menu.idioma.ElegirIdiomaConfigurado();
        menu.opcion = opcion;
        menu.Dibujar(destino, titulo, 1, fuentes);
        const int arriba = MARCO_ARRIBA + separacion * opcion;
        const int abajo = MARCO_ABAJO + separacion * opcion;
        EXPECT_TRUE(EsBlanco(MARCO_IZQUIERDA, arriba));
        EXPECT_TRUE(EsBlanco(MARCO_DERECHA, abajo));
        EXPECT_GE(arriba, disposicion::titulo::ITEMS_ARRIBA + disposicion::titulo::ITEMS_MARGEN);
        EXPECT_LE(abajo, disposicion::titulo::ITEMS_ABAJO - disposicion::titulo::ITEMS_MARGEN);
        EXPECT_LT(abajo, PRIMER_ITEM_Y + separacion * (opcion + 1) + TINTA_ARRIBA);
        EXPECT_GT(arriba, PRIMER_ITEM_Y + separacion * (opcion - 1) + TINTA_ABAJO);
    }
    EXPECT_EQ(SEPARACION_MAXIMA, SeparacionItems(4)) << "four or five items keep their spacing";
    EXPECT_EQ(SEPARACION_MAXIMA, SeparacionItems(5));
}

TEST_F(MenuDibujo, ItemsCentredAndCreditRightAligned) {
    DirectorioIdiomas dir("lang_dos");
    const char* configuracion = "[game]\nlanguage=uno.txt\n";
    set_config_data(configuracion, static_cast<int>(strlen(configuracion)));
    Menu menu;
    menu.idioma.ElegirIdiomaConfigurado();
    menu.opcion = menu.Posicion(Menu::SALIR);
    menu.Dibujar(destino, titulo, 3, fuentes);
    const int alto = text_height(font);
    const std::string items[] = {"uno-start",          "uno-players: 3", "uno-language: Uno",
                                 "uno-mode: uno-race", "uno-options",    "uno-replays",
                                 "uno-editor",         "uno-exit"};
    ASSERT_EQ(8, menu.Items());
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(items[i]);
        const int y = PRIMER_ITEM_Y + SeparacionItems(menu.Items()) * i;
        const auto e =
            Extension(y, y + alto - 1, 255, 255, 255, MARCO_IZQUIERDA + 1, MARCO_DERECHA - 1);
        ASSERT_GE(e.first, 0);
        const int ancho = text_length(font, items[i].c_str());
        EXPECT_GE(e.first, CENTRO_ITEMS_X - ancho / 2 - 1);
        EXPECT_LE(e.second, CENTRO_ITEMS_X + ancho / 2);
        EXPECT_GE(e.second - e.first + 1, ancho - 8); // the last glyph column may be blank
    }
    const auto credito = Extension(CREDITO_Y, CREDITO_Y + alto - 1, 192, 192, 192);
    const int ancho = text_length(font, "Uno / Ana");
    EXPECT_LE(credito.second, CREDITO_DERECHA_X - 1);
    EXPECT_GE(credito.second, CREDITO_DERECHA_X - 1 - 8);
    EXPECT_GE(credito.first, CREDITO_DERECHA_X - ancho);
}

TEST_F(MenuDibujo, PlayerCountAndLanguageShowInTheirRowsOnly) {
    DirectorioIdiomas dir("lang_dos");
    Menu menu;
    menu.idioma.ElegirIdiomaConfigurado();
    menu.Dibujar(destino, titulo, 1, fuentes);
    BITMAP* antes = create_bitmap(640, 480);
    blit(destino, antes, 0, 0, 0, 0, 640, 480);

    auto filasCambiadas = [&]() {
        std::vector<bool> cambiada(480, false);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640 && !cambiada[y]; ++x)
                cambiada[y] = getpixel(antes, x, y) != getpixel(destino, x, y);
        return cambiada;
    };
    auto soloEntre = [](const std::vector<bool>& cambiada, int y0, int y1) {
        bool alguna = false;
        for (int y = 0; y < 480; ++y) {
            if (cambiada[y] && (y < y0 || y > y1))
                return false;
            alguna = alguna || cambiada[y];
        }
        return alguna;
    };

    // The players item's text rows (the built-in font is 8 pixels high).
    const int separacion = SeparacionItems(menu.Items());
    const int jugadoresY = PRIMER_ITEM_Y + separacion * menu.Posicion(Menu::JUGADORES);
    menu.Dibujar(destino, titulo, 2, fuentes);
    EXPECT_TRUE(soloEntre(filasCambiadas(), jugadoresY, jugadoresY + 7));

    menu.idioma.SiguienteIdioma();
    menu.Dibujar(destino, titulo, 1, fuentes);
    const auto cambiada = filasCambiadas();
    for (int item = 0; item < menu.Items(); ++item)
        EXPECT_TRUE(cambiada[PRIMER_ITEM_Y + separacion * item + 3])
            << "item " << item << " not in the new language";
    EXPECT_TRUE(std::count(cambiada.begin() + CREDITO_Y, cambiada.begin() + CREDITO_Y + 8, true) >
                0)
        << "credit line";
    destroy_bitmap(antes);
}

TEST_F(MenuDibujo, MissingStartKeyDrawsAnEmptyItemInsideItsFrame) {
    DirectorioIdiomas dir("lang_sin_start");
    Menu menu;
    menu.idioma.ElegirIdiomaConfigurado();
    menu.Dibujar(destino, titulo, 1, fuentes);
    EXPECT_EQ(-1, Extension(MARCO_ARRIBA + 1, MARCO_ABAJO - 1, 255, 255, 255, MARCO_IZQUIERDA + 1,
                            MARCO_DERECHA - 1)
                      .first);
    EXPECT_TRUE(EsBlanco(MARCO_IZQUIERDA, MARCO_ARRIBA));
    EXPECT_TRUE(EsBlanco(MARCO_DERECHA, MARCO_ABAJO));
    const int jugadoresY =
        PRIMER_ITEM_Y + SeparacionItems(menu.Items()) * menu.Posicion(Menu::JUGADORES);
    EXPECT_GE(
        Extension(jugadoresY, jugadoresY + 7, 255, 255, 255, MARCO_IZQUIERDA + 1, MARCO_DERECHA - 1)
            .first,
        0);
}

// The chosen track's panel is drawn on the left; choosing another changes it and nothing of
// the items, the frame or the credit line (all right of x 280).
TEST_F(MenuDibujo, TheTrackPanelShowsTheChoiceOnTheLeftOnly) {
    DirectorioIdiomas dir("lang_dos");
    Menu sinPistas(CUATRO);
    sinPistas.idioma.ElegirIdiomaConfigurado();
    sinPistas.Dibujar(destino, titulo, 1, fuentes);
    BITMAP* antes = create_bitmap(640, 480);
    blit(destino, antes, 0, 0, 0, 0, 640, 480);

    Menu menu = MenuConTresPistas();
    menu.circuitos.fichas[1].balizas = {{0, 0}, {100, 0}, {100, 300}};
    menu.idioma.ElegirIdiomaConfigurado();
    auto distintos = [&](int x0, int x1) {
        int n = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = x0; x <= x1; ++x)
                n += getpixel(antes, x, y) != getpixel(destino, x, y);
        return n;
    };
    menu.Dibujar(destino, titulo, 1, fuentes);
    EXPECT_GT(distintos(0, 279), 0) << "no panel";
    EXPECT_EQ(0, distintos(280, 639));

    blit(destino, antes, 0, 0, 0, 0, 640, 480);
    int jugadores = 1;
    menu.Actualizar(T("R"), jugadores);
    menu.Dibujar(destino, titulo, 1, fuentes);
    EXPECT_GT(distintos(0, 279), 0) << "the panel did not follow the choice";
    EXPECT_EQ(0, distintos(280, 639));
    destroy_bitmap(antes);
}

// The network status line shows between the track panel and the credit line, and hides
// The host's panel of machines, full (a title and seven machines), stays in its rectangle,
// above the items' panel and clear of the title's lettering; an empty list draws nothing.
TEST_F(MenuDibujo, TheHostsMachinesStayInTheirPanel) {
    DirectorioIdiomas dir("lang_dos");
    Menu menu = MenuConTresPistas();
    menu.idioma.ElegirIdiomaConfigurado();
    menu.Dibujar(destino, titulo, 2, fuentes, "", nullptr);
    BITMAP* antes = create_bitmap(640, 480);
    blit(destino, antes, 0, 0, 0, 0, 640, 480);
    const std::vector<std::string> ninguna;
    // A null pointer and an empty list must give the same picture.
    menu.Dibujar(destino, titulo, 2, fuentes, "", &ninguna);
    auto distintos = [&](int& arriba, int& abajo, int& izquierda, int& derecha) {
        int n = 0;
        // Starting limits beyond the opposite edges let the first differing pixel set all four;
        // with no difference they stay at 480, -1, 640 and -1.
        arriba = 480, abajo = -1, izquierda = 640, derecha = -1;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (getpixel(antes, x, y) != getpixel(destino, x, y)) {
                    ++n;
                    arriba = std::min(arriba, y);
                    abajo = std::max(abajo, y);
                    izquierda = std::min(izquierda, x);
                    derecha = std::max(derecha, x);
                }
        return n;
    };
    int arriba, abajo, izquierda, derecha;
    EXPECT_EQ(distintos(arriba, abajo, izquierda, derecha), 0) << "no machine, no panel";

    // The fullest case: a title and seven machines, the number of F keys the menu reads.
    const std::vector<std::string> lineas(8, std::string(39, 'W')); // 312 pixels each
    menu.Dibujar(destino, titulo, 2, fuentes, "", &lineas);
    ASSERT_GT(distintos(arriba, abajo, izquierda, derecha), 0) << "no panel";
    // The top, left and right edges must match the rectangle exactly, while the bottom only has to
    // stay above the items' panel.
    EXPECT_EQ(arriba, MAQUINAS_RED_ARRIBA);
    EXPECT_EQ(izquierda, MAQUINAS_RED_IZQUIERDA);
    EXPECT_EQ(derecha, MAQUINAS_RED_DERECHA);
    EXPECT_LT(abajo, disposicion::titulo::ITEMS_ARRIBA) << "over the items' panel";
    // Compares two layout constants, not pixels: it fails if the rectangles are moved so that they
    // overlap.
    EXPECT_GE(MAQUINAS_RED_IZQUIERDA, disposicion::titulo::CIRCUITO_DERECHA)
        << "over the title's lettering";
    destroy_bitmap(antes);
}

// nothing of the items, the frame, the panel or the credit line: only its own rows change.
TEST_F(MenuDibujo, TheNetworkStatusLineChangesOnlyItsOwnRows) {
    DirectorioIdiomas dir("lang_dos");
    Menu menu = MenuConTresPistas();
    menu.idioma.ElegirIdiomaConfigurado();
    menu.Dibujar(destino, titulo, 2, fuentes);
    BITMAP* antes = create_bitmap(640, 480);
    blit(destino, antes, 0, 0, 0, 0, 640, 480);
    menu.Dibujar(destino, titulo, 2, fuentes, "");
    int iguales = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            iguales += getpixel(antes, x, y) == getpixel(destino, x, y);
    EXPECT_EQ(640 * 480, iguales) << "an empty status line draws nothing";

    const std::string linea(70, 'W'); // 560 pixels in the 8-pixel font
    menu.Dibujar(destino, titulo, 2, fuentes, linea.c_str());
    const int alto = text_height(font);
    int arriba = 480, abajo = -1, izquierda = 640, derecha = -1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (getpixel(antes, x, y) != getpixel(destino, x, y)) {
                arriba = std::min(arriba, y);
                abajo = std::max(abajo, y);
                izquierda = std::min(izquierda, x);
                derecha = std::max(derecha, x);
            }
    ASSERT_GE(abajo, 0) << "no status line";
    EXPECT_GE(arriba, ESTADO_RED_Y);
    EXPECT_LT(abajo, ESTADO_RED_Y + alto);
    // Below the last item's frame and the panel's last line, above the credit line.
    EXPECT_GT(arriba, MARCO_ABAJO + (ITEMS_MAXIMOS - 1) * SeparacionItems(ITEMS_MAXIMOS));
    EXPECT_GT(arriba, PanelCircuito::MEJOR_CARRERA_Y + PanelCircuito::FECHA_DEBAJO + alto);
    EXPECT_LT(abajo, CREDITO_Y);
    EXPECT_LT(std::abs((izquierda + derecha) / 2 - ESTADO_RED_CENTRO_X), 8);
    destroy_bitmap(antes);
}
