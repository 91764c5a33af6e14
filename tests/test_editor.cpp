// The track editor without a window: its operations on the track and their undo and redo, the
// mouse's gestures and the keys, the question about unsaved changes, the track text writer's
// round trip through the loader, and where saving goes (never over a shipped track).
#include "base/FicheroCircuito.h"
#include "editor/Editor.h"
#include "editor/GuardarCircuito.h"
#include "editor/ModeloEditor.h"
#include "world/Baliza.h"
#include "world/Circuito.h"
#include "world/PlanoCircuito.h"

#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// A small track: a start line and three markers.
PlanoCircuito Triangulo() {
    return PlanoCircuito::Leer("Tri\n3\n0 0 0 400\n500 0 90\n500 500 180\n-500 300 270\n", "t");
}

/// The markers as text, "x,y,grados" each, to compare a whole track in one line.
std::string Postes(const PlanoCircuito& p) {
    std::ostringstream s;
    for (const PlanoCircuito::Poste& b : p.postes)
        s << b.x << "," << b.y << "," << b.grados << " ";
    return s.str();
}

std::string LeerFichero(const std::string& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

} // namespace

// Each row: an operation on the triangle with marker `seleccion` selected, then the markers,
// the selection and the name the track is left with. Then undo gives the triangle back and
// redo the row's result again.
TEST(ModeloEditor, EveryOperationLeavesItsTrackAndUndoesAndRedoes) {
    const struct {
        const char* nombre;
        int seleccion;
        std::function<void(ModeloEditor&)> operacion;
        const char* postes;
        int seleccionDespues;
    } casos[] = {
        {"add after the selected", 0, [](ModeloEditor& m) { m.Agregar(600, 200); },
         "500,0,90 600,200,153.435 500,500,180 -500,300,270 ", 1},
        {"add with none selected goes last, gate to the right of the way from the last", -1,
         [](ModeloEditor& m) { m.Agregar(-500, 0); }, "500,0,90 500,500,180 -500,300,270 -500,0,0 ",
         3},
        {"insert halfway to the next", 0, [](ModeloEditor& m) { m.Insertar(); },
         "500,0,90 500,250,90 500,500,180 -500,300,270 ", 1},
        {"insert after the last: halfway to the start line's middle", 2,
         [](ModeloEditor& m) { m.Insertar(); }, "500,0,90 500,500,180 -500,300,270 -250,250,270 ",
         3},
        {"delete the selected: the one before is selected", 1, [](ModeloEditor& m) { m.Borrar(); },
         "500,0,90 -500,300,270 ", 0},
        {"delete the first: the new first is selected", 0, [](ModeloEditor& m) { m.Borrar(); },
         "500,500,180 -500,300,270 ", 0},
        {"move", 1, [](ModeloEditor& m) { m.Mover(1, 450, 550, false); },
         "500,0,90 450,550,180 -500,300,270 ", 1},
        {"a drag is one change", 1,
         [](ModeloEditor& m) {
             m.Mover(1, 10, 10, false);
             m.Mover(1, 20, 20, true);
             m.Mover(1, 30, 40, true);
         },
         "500,0,90 30,40,180 -500,300,270 ", 1},
        {"turn, kept within 0..360", 2, [](ModeloEditor& m) { m.Girar(2, -45, false); },
         "500,0,90 500,500,180 -500,300,315 ", 2},
        {"turn a full circle and more", 0, [](ModeloEditor& m) { m.Girar(0, 725, false); },
         "500,0,5 500,500,180 -500,300,270 ", 0},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ModeloEditor m(Triangulo());
        m.Seleccionar(caso.seleccion);
        const unsigned version = m.Version();
        caso.operacion(m);
        std::ostringstream redondeado;
        for (const PlanoCircuito::Poste& b : m.Plano().postes)
            redondeado << b.x << "," << b.y << "," << std::round(b.grados * 1000) / 1000 << " ";
        EXPECT_EQ(caso.postes, redondeado.str());
        EXPECT_EQ(caso.seleccionDespues, m.Seleccion());
        EXPECT_GT(m.Version(), version);
        EXPECT_TRUE(m.Modificado());
        const PlanoCircuito hecho = m.Plano();
        ASSERT_TRUE(m.Deshacer());
        EXPECT_EQ(Postes(Triangulo()), Postes(m.Plano()));
        EXPECT_EQ(caso.seleccion, m.Seleccion());
        EXPECT_FALSE(m.Modificado());
        EXPECT_FALSE(m.Deshacer()) << "one operation, one undo step";
        ASSERT_TRUE(m.Rehacer());
        EXPECT_EQ(Postes(hecho), Postes(m.Plano()));
        EXPECT_FALSE(m.Rehacer());
    }
}

TEST(ModeloEditor, TheStartLineNameAndLapsChangeWithinWhatTheLoaderTakes) {
    ModeloEditor m(Triangulo());
    m.MoverSalida(1, 0, 0.5, false); // shorter than the loader takes: not made
    EXPECT_EQ(400, m.Plano().y2);
    EXPECT_FALSE(m.PuedeDeshacer());
    m.MoverSalida(0, -100, 10, false);
    EXPECT_EQ(-100, m.Plano().x1);
    EXPECT_EQ(10, m.Plano().y1);
    m.PonerVueltas(0);
    EXPECT_EQ(1, m.Plano().vueltas);
    m.PonerVueltas(Circuito::VUELTAS_MAXIMAS + 5);
    EXPECT_EQ(Circuito::VUELTAS_MAXIMAS, m.Plano().vueltas);
    m.Nombrar("Mi pista", false);
    m.Nombrar("Mi pista larga", true); // typing on: the same change
    EXPECT_EQ("Mi_pista_larga", m.Plano().palabra);
    EXPECT_EQ("Mi pista larga", m.Nombre());
    m.Nombrar(std::string(200, 'n'), false);
    EXPECT_EQ(64u, m.Plano().palabra.size()) << "cut to what the records hold";
    // Undo walks back every change, one at a time, to the track opened.
    int pasos = 0;
    while (m.Deshacer())
        ++pasos;
    EXPECT_EQ(5, pasos);
    EXPECT_FALSE(m.Modificado());
    EXPECT_EQ("Tri", m.Plano().palabra);
    // A new change after undoing drops what could be redone.
    m.Rehacer();
    m.PonerVueltas(7);
    EXPECT_FALSE(m.PuedeRehacer());
}

TEST(ModeloEditor, SavingMarksTheTrackUnmodifiedUntilItDiffersAgain) {
    ModeloEditor m("Nueva pista");
    EXPECT_EQ("Nueva_pista", m.Plano().palabra);
    EXPECT_TRUE(m.Plano().postes.empty());
    EXPECT_FALSE(m.Modificado());
    m.Agregar(100, 100);
    EXPECT_TRUE(m.Modificado());
    m.MarcarGuardado();
    EXPECT_FALSE(m.Modificado());
    m.Deshacer();
    EXPECT_TRUE(m.Modificado()) << "undone past the save";
    m.Rehacer();
    EXPECT_FALSE(m.Modificado());
}

namespace {

EntradaEditor Raton(int x, int y, bool pulsa = false, bool sostiene = false) {
    EntradaEditor e;
    e.x = x;
    e.y = y;
    e.pulsadoIzquierdo = pulsa;
    e.izquierdo = sostiene;
    return e;
}

EntradaEditor Teclas(std::vector<EntradaEditor::Tecla> teclas, bool ctrl = false) {
    EntradaEditor e;
    e.teclas = std::move(teclas);
    e.ctrl = ctrl;
    return e;
}

} // namespace

// The mouse's gestures, frame by frame, on a view with the triangle.
TEST(Editor, ClickAddsDragMovesTurnsAndPansAndEachIsOneUndoStep) {
    Editor editor{ModeloEditor(Triangulo())};
    const ModeloEditor& m = editor.Modelo();
    // A click on empty ground adds a marker after the selected one (none: at the end).
    const int x = 100, y = 100;
    editor.Paso(Raton(x, y, true, false));
    ASSERT_EQ(4u, m.Plano().postes.size());
    EXPECT_EQ(3, m.Seleccion());
    EXPECT_NEAR(editor.MundoX(x), m.Plano().postes[3].x, 0.5);
    EXPECT_NEAR(editor.MundoY(y), m.Plano().postes[3].y, 0.5);
    // A press on that marker and a drag move it; one undo step for the whole drag.
    editor.Paso(Raton(x, y, true, true));
    editor.Paso(Raton(x + 20, y, false, true));
    editor.Paso(Raton(x + 40, y + 10, false, true));
    editor.Paso(Raton(x + 40, y + 10, false, false));
    EXPECT_NEAR(editor.MundoX(x + 40), m.Plano().postes[3].x, 0.5);
    EXPECT_NEAR(editor.MundoY(y + 10), m.Plano().postes[3].y, 0.5);
    EXPECT_EQ(4u, m.Plano().postes.size()) << "a press on a marker adds none";
    // Dragging its handle turns its gate towards the mouse.
    double ax, ay;
    editor.Asa(3, ax, ay);
    editor.Paso(Raton(static_cast<int>(ax), static_cast<int>(ay), true, true));
    const int mx = static_cast<int>(editor.PantallaX(m.Plano().postes[3].x));
    const int my = static_cast<int>(editor.PantallaY(m.Plano().postes[3].y));
    editor.Paso(Raton(mx, my + 60, false, true)); // straight below: 90 degrees
    editor.Paso(Raton(mx, my + 60, false, false));
    EXPECT_NEAR(90, m.Plano().postes[3].grados, 2);
    // Dragging the start line's second end moves it.
    const int sx = static_cast<int>(editor.PantallaX(0)),
              sy = static_cast<int>(editor.PantallaY(400));
    editor.Paso(Raton(sx, sy, true, true));
    editor.Paso(Raton(sx + 30, sy, false, true));
    editor.Paso(Raton(sx + 30, sy, false, false));
    EXPECT_NEAR(editor.MundoX(sx + 30), m.Plano().x2, 0.5);
    // Undo: the end, the turn, the drag, the add: four steps back to the triangle.
    for (int i = 0; i < 4; ++i)
        editor.Paso(Teclas({{KEY_Z, 26}}, true));
    EXPECT_EQ(Postes(Triangulo()), Postes(m.Plano()));
    EXPECT_EQ(0, m.Plano().x2);
    EXPECT_FALSE(m.Modificado());
    editor.Paso(Teclas({{KEY_Y, 25}}, true));
    EXPECT_EQ(4u, m.Plano().postes.size());
    // A drag with the right button pans the view and changes no track.
    const unsigned version = m.Version();
    const double antes = editor.MundoX(200);
    EntradaEditor e = Raton(200, 200);
    e.pulsadoDerecho = e.derecho = true;
    editor.Paso(e);
    e.pulsadoDerecho = false;
    e.x = 250;
    editor.Paso(e);
    e.derecho = false;
    editor.Paso(e);
    EXPECT_NEAR(antes - 50 / editor.Escala(), editor.MundoX(200), 1e-9);
    EXPECT_EQ(version, m.Version());
    // The wheel zooms about the mouse: the point under it stays put.
    const double bajoRaton = editor.MundoX(120);
    EntradaEditor rueda = Raton(120, 300);
    rueda.rueda = 2;
    const double escala = editor.Escala();
    editor.Paso(rueda);
    EXPECT_NEAR(escala * Editor::PASO_ZOOM * Editor::PASO_ZOOM, editor.Escala(), 1e-9);
    EXPECT_NEAR(bajoRaton, editor.MundoX(120), 1e-9);
}

// Keys in, what the editor does: a table of one key each on the triangle with marker 1 chosen.
TEST(Editor, KeysChangeTheTrackAsTheHelpSays) {
    const struct {
        const char* nombre;
        EntradaEditor::Tecla tecla;
        bool mayusculas;
        std::function<bool(const ModeloEditor&)> hecho;
    } casos[] = {
        {"Del deletes",
         {KEY_DEL, 0},
         false,
         [](const ModeloEditor& m) { return m.Plano().postes.size() == 2; }},
        {"I inserts",
         {KEY_I, 'i'},
         false,
         [](const ModeloEditor& m) { return m.Plano().postes.size() == 4 && m.Seleccion() == 2; }},
        {"E turns 15 degrees clockwise",
         {KEY_E, 'e'},
         false,
         [](const ModeloEditor& m) { return m.Plano().postes[1].grados == 195; }},
        {"Q turns back",
         {KEY_Q, 'q'},
         false,
         [](const ModeloEditor& m) { return m.Plano().postes[1].grados == 165; }},
        {"Shift+Q turns one degree",
         {KEY_Q, 'Q'},
         true,
         [](const ModeloEditor& m) { return m.Plano().postes[1].grados == 179; }},
        {"+ adds a lap",
         {KEY_EQUALS, '='},
         false,
         [](const ModeloEditor& m) { return m.Plano().vueltas == 4; }},
        {"- takes one",
         {KEY_MINUS, '-'},
         false,
         [](const ModeloEditor& m) { return m.Plano().vueltas == 2; }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ModeloEditor m(Triangulo());
        m.Seleccionar(1);
        Editor editor(m);
        EntradaEditor e = Teclas({caso.tecla});
        e.mayusculas = caso.mayusculas;
        EXPECT_EQ(Editor::Accion::NADA, editor.Paso(e));
        EXPECT_TRUE(caso.hecho(editor.Modelo()));
        editor.Paso(Teclas({{KEY_Z, 26}}, true));
        EXPECT_FALSE(editor.Modelo().Modificado());
    }
}

TEST(Editor, TheNameFieldTakesTheTypedKeysAndTheFirstReplacesTheName) {
    Editor editor{ModeloEditor(Triangulo())};
    editor.Paso(Teclas({{KEY_TAB, 9}}));
    EXPECT_TRUE(editor.NombreSeleccionado());
    // Keys that mean something on the map are letters here.
    editor.Paso(Teclas({{KEY_G, 'G'},
                        {KEY_I, 'i'},
                        {KEY_R, 'r'},
                        {KEY_SPACE, ' '},
                        {KEY_Q, 'q'},
                        {KEY_BACKSPACE, 8},
                        {KEY_O, 'o'},
                        {KEY_ENTER, 13}}));
    EXPECT_EQ("Gir o", editor.Modelo().Nombre());
    EXPECT_EQ("Gir_o", editor.Modelo().Plano().palabra);
    EXPECT_EQ(3u, editor.Modelo().Plano().postes.size()) << "I inserted nothing";
    EXPECT_FALSE(editor.Rejilla()) << "G snapped nothing";
    EXPECT_FALSE(editor.EscribiendoNombre());
    // The whole name typed is one undo step.
    editor.Paso(Teclas({{KEY_Z, 26}}, true));
    EXPECT_EQ("Tri", editor.Modelo().Nombre());
}

// The question about unsaved changes: keys in, action and state out, row by row.
TEST(Editor, LeavingWithUnsavedChangesAsksFirst) {
    using A = Editor::Accion;
    const EntradaEditor::Tecla esc{KEY_ESC, 27}, intro{KEY_ENTER, 13}, guardar{KEY_S, 19},
        nuevo{KEY_N, 14};
    const struct {
        const char* nombre;
        bool modificado;
        std::vector<std::pair<EntradaEditor::Tecla, A>> teclas; // key, the action it gives
        bool preguntando;                                       // at the end
    } casos[] = {
        {"no change: Esc leaves at once", false, {{esc, A::SALIR}}, false},
        {"a change: Esc asks", true, {{esc, A::NADA}}, true},
        {"Enter then leaves without saving", true, {{esc, A::NADA}, {intro, A::SALIR}}, true},
        {"Esc again goes on editing", true, {{esc, A::NADA}, {esc, A::NADA}}, false},
        {"... and Esc asks again", true, {{esc, A::NADA}, {esc, A::NADA}, {esc, A::NADA}}, true},
        {"Ctrl+S saves on the way out", true, {{esc, A::NADA}, {guardar, A::GUARDAR}}, true},
        {"F5 while asked does nothing", true, {{esc, A::NADA}, {{KEY_F5, 0}, A::NADA}}, true},
        {"no change: Ctrl+N gives a new track at once", false, {{nuevo, A::NUEVO}}, false},
        {"a change: Ctrl+N asks", true, {{nuevo, A::NADA}}, true},
        {"Enter then gives the new track", true, {{nuevo, A::NADA}, {intro, A::NUEVO}}, true},
        {"Esc goes on editing the old one", true, {{nuevo, A::NADA}, {esc, A::NADA}}, false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Editor editor{ModeloEditor(Triangulo())};
        if (caso.modificado)
            editor.Paso(Teclas({{KEY_EQUALS, '='}}));
        for (const auto& [tecla, accion] : caso.teclas)
            EXPECT_EQ(accion,
                      editor.Paso(Teclas({tecla}, tecla.codigo == KEY_S || tecla.codigo == KEY_N)));
        EXPECT_EQ(caso.preguntando, editor.Preguntando());
    }
    // A save asked for on the way out leaves once it is done; a failed one stays and asks.
    Editor editor{ModeloEditor(Triangulo())};
    editor.Paso(Teclas({{KEY_EQUALS, '='}}));
    editor.Paso(Teclas({esc}));
    ASSERT_EQ(A::GUARDAR, editor.Paso(Teclas({guardar}, true)));
    EXPECT_TRUE(editor.SalirTrasGuardar());
    editor.NoGuardado("disk full");
    EXPECT_FALSE(editor.SalirTrasGuardar());
    EXPECT_TRUE(editor.Preguntando());
    EXPECT_EQ(A::GUARDAR, editor.Paso(Teclas({guardar}, true)));
    editor.Guardado("tri.trk");
    EXPECT_FALSE(editor.Modelo().Modificado());
    EXPECT_EQ(A::SALIR, editor.Paso(Teclas({esc})));
    // Asked by Ctrl+N, a save leads to the new track, not out.
    editor.Paso(Teclas({{KEY_EQUALS, '='}}));
    editor.Paso(Teclas({nuevo}, true));
    EXPECT_EQ(A::NUEVO, editor.Pendiente());
    ASSERT_EQ(A::GUARDAR, editor.Paso(Teclas({guardar}, true)));
    EXPECT_TRUE(editor.SalirTrasGuardar());
}

// What the writer writes, the loader reads back to the same track, number for number: the
// shipped tracks, and values no key or mouse would make.
TEST(PlanoCircuito, TheWrittenTextReadsBackTheSameTrack) {
    std::vector<PlanoCircuito> planos;
    for (const auto& f : fs::directory_iterator(std::string(VUELTA_SOURCE_DIR) + "/tracks")) {
        std::string texto, error;
        ASSERT_TRUE(FicheroCircuito::Leer(f.path().string(), texto, error)) << error;
        planos.push_back(PlanoCircuito::Leer(texto, f.path().string()));
    }
    EXPECT_GE(planos.size(), 7u);
    PlanoCircuito raro = Triangulo();
    raro.palabra = "Curvas_\xe9\xf1";
    raro.x1 = 0.1;
    raro.y1 = -1e-300;
    raro.postes[0] = {1.0 / 3.0, -999999.99999999, 359.99999999999994};
    raro.postes[1] = {1e6, -1e6, 5e-324};
    planos.push_back(raro);
    for (const PlanoCircuito& p : planos) {
        SCOPED_TRACE(p.palabra);
        const std::string texto = p.Escribir();
        const PlanoCircuito leido = PlanoCircuito::Leer(texto, "written");
        EXPECT_TRUE(leido == p) << texto;
        // The circuit the race loads from it: the same start line, laps and gates.
        Circuito circuito;
        circuito.Cargar(texto, "written");
        EXPECT_EQ(p.vueltas, circuito.numeroVueltas);
        EXPECT_EQ(p.x1, circuito.salidaX1);
        EXPECT_EQ(p.y2, circuito.salidaY2);
        ASSERT_EQ(p.postes.size(), circuito.balizas.size());
        for (size_t i = 0; i < p.postes.size(); ++i) {
            EXPECT_EQ(p.postes[i].x, circuito.balizas[i]->x);
            EXPECT_EQ(p.postes[i].grados * 0.017453292519943295, circuito.balizas[i]->angulo);
        }
        EXPECT_EQ(texto, leido.Escribir()) << "written again, the same text";
    }
}

TEST(GuardarCircuito, FileNamesStayInsideTheFolder) {
    const struct {
        std::string palabra, fichero;
    } casos[] = {
        {"El_Ocho", "el_ocho.trk"},
        {"../../etc/passwd", "etc_passwd.trk"},
        {"/absolute", "absolute.trk"},
        {".hidden", "hidden.trk"},
        {"..", "track.trk"},
        {"", "track.trk"},
        {"___", "track.trk"},
        {"Curva_\xe9\xf1_2", "curva_2.trk"},
        {"a/b\\c:d*e?f", "a_b_c_d_e_f.trk"},
        {"Sprint-del-Puerto", "sprint-del-puerto.trk"},
        {std::string(200, 'x'), std::string(GuardarCircuito::LARGO_MAXIMO, 'x') + ".trk"},
        {std::string(47, 'x') + "_yy", std::string(47, 'x') + ".trk"},
    };
    for (const auto& caso : casos) {
        const std::string f = GuardarCircuito::NombreFichero(caso.palabra);
        EXPECT_EQ(caso.fichero, f) << caso.palabra;
        EXPECT_EQ(std::string::npos, f.find('/'));
        EXPECT_NE('.', f[0]);
        EXPECT_LE(f.size(), GuardarCircuito::LARGO_MAXIMO + 4);
    }
}

namespace {

/// A game folder with a shipped track and a user's tracks folder, both temporary; the
/// working directory is the game folder for the test's length.
class Guardado : public ::testing::Test {
  protected:
    void SetUp() override {
        char plantilla[] = "/tmp/vuelta_guardar_XXXXXX";
        raiz = mkdtemp(plantilla);
        fs::create_directories(raiz / "juego" / "tracks");
        anterior = fs::current_path();
        fs::current_path(raiz / "juego");
        enviada = (raiz / "juego" / "tracks" / "tri.trk").string();
        std::ofstream(enviada) << Triangulo().Escribir();
        propias = (raiz / "datos" / "vuelta" / "tracks").string() + "/";
    }
    void TearDown() override {
        fs::current_path(anterior);
        fs::remove_all(raiz);
    }

    fs::path raiz, anterior;
    std::string enviada, propias;
};

} // namespace

TEST_F(Guardado, AShippedTrackEditedIsSavedAsACopyAndNeverOverwritten) {
    const std::string original = LeerFichero(enviada);
    PlanoCircuito p = Triangulo();
    p.vueltas = 5;
    std::string ruta, error;
    ASSERT_TRUE(GuardarCircuito::Guardar(p, propias, enviada, ruta, error)) << error;
    EXPECT_EQ(propias + "tri.trk", ruta);
    EXPECT_EQ(original, LeerFichero(enviada));
    EXPECT_EQ(p.Escribir(), LeerFichero(ruta));
    // Saved again as the file being edited: the same file is replaced.
    p.vueltas = 6;
    std::string otra;
    ASSERT_TRUE(GuardarCircuito::Guardar(p, propias, ruta, otra, error)) << error;
    EXPECT_EQ(ruta, otra);
    EXPECT_EQ(p.Escribir(), LeerFichero(ruta));
    // Another track of the same name does not replace it: it gets a name of its own.
    std::string tercera;
    ASSERT_TRUE(GuardarCircuito::Guardar(Triangulo(), propias, "", tercera, error)) << error;
    EXPECT_EQ(propias + "tri_2.trk", tercera);
    EXPECT_EQ(p.Escribir(), LeerFichero(ruta));
    // The user's folder set to the game's own tracks folder is refused.
    EXPECT_FALSE(GuardarCircuito::Guardar(p, "tracks/", enviada, ruta, error));
    EXPECT_NE(std::string::npos, error.find("game's own tracks folder")) << error;
    EXPECT_FALSE(
        GuardarCircuito::Guardar(p, (raiz / "juego" / "tracks").string() + "/", "", ruta, error));
    EXPECT_EQ(original, LeerFichero(enviada));
}

TEST_F(Guardado, ATrackTheLoaderRefusesIsNotWritten) {
    PlanoCircuito p = Triangulo();
    p.postes.clear();
    std::string ruta, error;
    EXPECT_FALSE(GuardarCircuito::Guardar(p, propias, "", ruta, error));
    EXPECT_NE(std::string::npos, error.find("no marker")) << error;
    EXPECT_FALSE(fs::exists(propias + "tri.trk"));
    p = Triangulo();
    p.palabra = "";
    EXPECT_FALSE(GuardarCircuito::Guardar(p, propias, "", ruta, error));
    // An unwritable folder: a reason, nothing written.
    fs::create_directories(propias);
    chmod(propias.c_str(), 0500);
    if (access(propias.c_str(), W_OK) != 0) { // root writes anyway
        EXPECT_FALSE(GuardarCircuito::Guardar(Triangulo(), propias, "", ruta, error));
        EXPECT_FALSE(error.empty());
    }
    chmod(propias.c_str(), 0700);
}
