// The tracks the menu offers (refused files left out, file-name order, the configured
// choice, wrapping) and the panel that shows the chosen one.
#include "base/FicheroCircuito.h"
#include "frontend/ListaCircuitos.h"
#include "frontend/PanelCircuito.h"
#include "tests/support/AllegroFixture.h"
#include "text/ClavesTraduccion.h"
#include "text/strtab.h"
#include "world/Marcas.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Pista(const std::string& nombre, int vueltas = 3) {
    return nombre + "\n" + std::to_string(vueltas) +
           "\n200 -200 200 250\n1000 -200 90\n1800 -200 90\n2850 600 180\n";
}

/// A fresh tracks folder.
class ListaCircuitosTest : public AllegroTest {
  protected:
    void SetUp() override {
        char plantilla[] = "/tmp/vuelta_pistas_XXXXXX";
        raiz = mkdtemp(plantilla);
        carpeta = raiz.string() + "/";
    }
    void TearDown() override { fs::remove_all(raiz); }
    void Escribir(const std::string& nombre, const std::string& contenido) const {
        std::ofstream(raiz / nombre, std::ios::binary) << contenido;
    }
    std::vector<std::string> Ficheros(const ListaCircuitos& l) const {
        std::vector<std::string> v;
        for (const auto& f : l.fichas)
            v.push_back(f.fichero);
        return v;
    }

    fs::path raiz;
    std::string carpeta;
};

} // namespace

TEST_F(ListaCircuitosTest, ListsLoadableTracksInFileNameOrder) {
    Escribir("ocho.trk", Pista("Ocho"));
    Escribir("anillo.trk", Pista("El_anillo", 5));
    Escribir("test.trk", Pista("vuelta"));
    Escribir("vacia.trk", "");                          // refused: no header
    Escribir("sin_balizas.trk", "x\n3\n0 0 0 100\n");   // refused: no marker
    Escribir("cero.trk", Pista("Cero", 0));             // refused: no lap to race
    Escribir("largo.trk", Pista(std::string(65, 'n'))); // refused: a name the records lose
    Escribir("Zeta.trk", Pista("Zeta"));                // capitals sort first
    Escribir("notas.txt", Pista("notas"));              // not a track file
    Escribir(".oculta.trk", Pista("oculta"));           // hidden
    fs::create_directory(raiz / "carpeta.trk");         // a folder
    ListaCircuitos lista;
    lista.Listar(carpeta, "");
    EXPECT_EQ((std::vector<std::string>{"Zeta.trk", "anillo.trk", "ocho.trk", "test.trk"}),
              Ficheros(lista));
    ASSERT_EQ(4u, lista.fichas.size());
    const FichaCircuito& anillo = lista.fichas[1];
    EXPECT_EQ("El anillo", anillo.nombre);
    EXPECT_EQ(5, anillo.vueltas);
    EXPECT_EQ(3u, anillo.balizas.size());
    EXPECT_DOUBLE_EQ(2850, anillo.balizas[2].x);
    EXPECT_DOUBLE_EQ(250, anillo.salida2.y);
    EXPECT_EQ("El_anillo", anillo.clave.nombre);
    // The key the race uses: the hash of the file's whole text.
    EXPECT_EQ(Marcas::HuellaContenido(Pista("El_anillo", 5)), anillo.clave.huella);
    // Same contents, same key; any change of the file, another key.
    EXPECT_NE(lista.fichas[2].clave.huella, lista.fichas[3].clave.huella);
}

TEST_F(ListaCircuitosTest, TheUsersTracksFollowTheShippedOnesMarkedAsTheirs) {
    Escribir("ocho.trk", Pista("El_Ocho"));
    fs::create_directory(raiz / "propias");
    Escribir("propias/b.trk", Pista("Mia_B"));
    Escribir("propias/a.trk", Pista("Mia_A"));
    Escribir("propias/rota.trk", "Rota\n3\n");      // refused: left out
    Escribir("propias/ocho.trk", Pista("El_Ocho")); // the same name as a shipped one
    ListaCircuitos lista;
    const std::string propias = carpeta + "propias/";
    lista.Listar(carpeta, propias);
    EXPECT_EQ((std::vector<std::string>{"ocho.trk", propias + "a.trk", propias + "b.trk",
                                        propias + "ocho.trk"}),
              Ficheros(lista));
    ASSERT_EQ(4u, lista.fichas.size());
    EXPECT_FALSE(lista.fichas[0].propia);
    for (size_t i = 1; i < lista.fichas.size(); ++i)
        EXPECT_TRUE(lista.fichas[i].propia) << lista.fichas[i].fichero;
    EXPECT_EQ("Mia A", lista.fichas[1].nombre);
    // Kept in the records by name and contents, as every track: the copy shares the key.
    EXPECT_EQ(lista.fichas[0].clave.huella, lista.fichas[3].clave.huella);
    // Chosen by its path; the race finds it there.
    lista.Elegir(propias + "b.trk");
    EXPECT_EQ(2, lista.actual);
    EXPECT_EQ(propias + "b.trk", FicheroCircuito::Ruta(lista.Actual().fichero));
    EXPECT_EQ("tracks/ocho.trk", FicheroCircuito::Ruta(lista.fichas[0].fichero));
    // A relative folder for the user's tracks is not listed.
    lista.Listar(carpeta, "propias/");
    EXPECT_EQ(1u, lista.fichas.size());
}

TEST_F(ListaCircuitosTest, NoFolderOrNoLoadableTrackListsNothing) {
    ListaCircuitos lista;
    lista.Listar(carpeta + "no_hay/", "");
    EXPECT_TRUE(lista.Vacia());
    Escribir("mala.trk", "basura");
    lista.Listar(carpeta, "");
    EXPECT_TRUE(lista.Vacia());
    lista.Siguiente(); // harmless on an empty list
    lista.Anterior();
    EXPECT_EQ(0, lista.actual);
}

TEST_F(ListaCircuitosTest, ChoosingByNameAndWrappingBothWays) {
    for (const char* n : {"a.trk", "b.trk", "c.trk"})
        Escribir(n, Pista(n));
    ListaCircuitos lista;
    lista.Listar(carpeta, "");
    const struct {
        const char* configurado;
        const char* movimientos; // '<' previous, '>' next
        const char* esperado;
    } casos[] = {
        {"b.trk", "", "b.trk"},   {"no_existe.trk", "", "a.trk"}, // unknown: the first listed
        {"", "", "a.trk"},        {"../b.trk", "", "a.trk"},      // only listed names are chosen
        {"B.trk", "", "a.trk"},                                   // exact names
        {"c.trk", ">", "a.trk"},  {"a.trk", "<", "c.trk"},        {"a.trk", ">>>", "a.trk"},
        {"b.trk", "<<", "c.trk"}, {"b.trk", "<>", "b.trk"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.configurado) + " " + c.movimientos);
        lista.Elegir(c.configurado);
        for (const char* m = c.movimientos; *m; ++m)
            *m == '<' ? lista.Anterior() : lista.Siguiente();
        EXPECT_EQ(c.esperado, lista.Actual().fichero);
    }
}

namespace {

// Drawing on memory bitmaps with Allegro's built-in font.
class PanelCircuitoTest : public AllegroTest {
  protected:
    void SetUp() override {
        strtab_init();
        const std::string ruta = ::testing::TempDir() + "panel_en.txt";
        std::ofstream(ruta) << "language_name=English\nauthor=t\ntrack=Track\nlaps=Laps\n"
                               "best_lap=Best lap\nbest_race=Best race\n";
        tabla = strtab_load(&clavesTraduccion, ruta.c_str(), 0);
        ASSERT_NE(nullptr, tabla);
        strtab_select(tabla);
        destino = create_bitmap(640, 480);
        clear_to_color(destino, fondo = makecol(10, 40, 90));
        ficha.fichero = "ocho.trk";
        ficha.nombre = "Ocho";
        ficha.vueltas = 3;
        ficha.salida1 = {200, -200};
        ficha.salida2 = {200, 250};
        ficha.balizas = {{1000, -200}, {1800, -200}, {2850, 600}, {1800, 1850}, {-450, 600}};
        ficha.clave = {"Ocho", "0123456789abcdef"};
    }
    void TearDown() override {
        destroy_bitmap(destino);
        strtab_select(nullptr);
        strtab_unload(tabla);
    }
    /// Pixels that are not the background, in a region.
    int Pintados(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                n += getpixel(destino, x, y) != fondo;
        return n;
    }
    BITMAP* Copia() const {
        BITMAP* b = create_bitmap(640, 480);
        blit(destino, b, 0, 0, 0, 0, 640, 480);
        return b;
    }
    /// Rows in which the picture differs from b.
    std::vector<int> FilasDistintas(BITMAP* b) const {
        std::vector<int> filas;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (getpixel(b, x, y) != getpixel(destino, x, y)) {
                    filas.push_back(y);
                    break;
                }
        return filas;
    }

    strtab* tabla = nullptr;
    BITMAP* destino = nullptr;
    int fondo = 0;
    FichaCircuito ficha;
    const Fuentes fuentes{font, font, font};
};

} // namespace

TEST_F(PanelCircuitoTest, DrawsOnlyInsideTheLeftPanel) {
    PanelCircuito::Dibujar(destino, ficha, Marcas(), fuentes);
    const int total = Pintados(0, 0, 639, 479);
    EXPECT_GT(total, 0);
    // Inside the title picture's dark panel, x 14..278, y 142..436.
    EXPECT_EQ(total, Pintados(15, 143, 277, 435));
    // Something in each part: header, name row with arrows, outline, laps, both records.
    EXPECT_GT(Pintados(100, PanelCircuito::CABECERA_Y, 190, PanelCircuito::CABECERA_Y + 7), 0);
    EXPECT_GT(Pintados(PanelCircuito::IZQUIERDA, PanelCircuito::NOMBRE_Y,
                       PanelCircuito::IZQUIERDA + 8, PanelCircuito::NOMBRE_Y + 7),
              0);
    EXPECT_GT(Pintados(PanelCircuito::DERECHA - 8, PanelCircuito::NOMBRE_Y, PanelCircuito::DERECHA,
                       PanelCircuito::NOMBRE_Y + 7),
              0);
    EXPECT_GT(Pintados(PanelCircuito::IZQUIERDA, PanelCircuito::CONTORNO_ARRIBA,
                       PanelCircuito::DERECHA, PanelCircuito::CONTORNO_ABAJO),
              100);
    EXPECT_GT(Pintados(0, PanelCircuito::VUELTAS_Y, 639, PanelCircuito::VUELTAS_Y + 7), 0);
    EXPECT_GT(Pintados(0, PanelCircuito::MEJOR_VUELTA_Y, 639, PanelCircuito::MEJOR_VUELTA_Y + 7),
              0);
    EXPECT_GT(Pintados(0, PanelCircuito::MEJOR_CARRERA_Y, 639, PanelCircuito::MEJOR_CARRERA_Y + 7),
              0);
}

TEST_F(PanelCircuitoTest, TheOutlineFillsItsBoxKeepingItsShape) {
    BITMAP* b = destino;
    PanelCircuito::DibujarContorno(b, ficha, 100, 100, 300, 200);
    int minX = 640, maxX = -1, minY = 480, maxY = -1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (getpixel(b, x, y) != fondo) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    // The course is 3300 x 2050 units in a 200 x 100 box: the height fills the box (less
    // the margins; the dots' radius reaches past the extreme points), the width follows at
    // the same scale, and the drawing is centred.
    EXPECT_GE(minX, 100);
    EXPECT_LE(maxX, 300);
    EXPECT_GE(minY, 100);
    EXPECT_LE(maxY, 200);
    const double alto = 100 - 2 * PanelCircuito::MARGEN_CONTORNO;
    EXPECT_NEAR(alto, maxY - minY - 2 * PanelCircuito::RADIO_BALIZA, 2);
    EXPECT_NEAR(alto * 3300.0 / 2050.0, maxX - minX - 2 * PanelCircuito::RADIO_BALIZA, 3);
    EXPECT_NEAR(150, (minY + maxY) / 2.0, 2);
    EXPECT_NEAR(200, (minX + maxX) / 2.0, 2);

    // A degenerate course (every point on one spot) draws a dot, not a division by zero.
    clear_to_color(b, fondo);
    FichaCircuito punto = ficha;
    punto.balizas = {{5, 5}};
    punto.salida1 = punto.salida2 = {5, 5};
    PanelCircuito::DibujarContorno(b, punto, 100, 100, 300, 200);
    EXPECT_GT(Pintados(195, 145, 205, 155), 0);
    EXPECT_EQ(Pintados(0, 0, 639, 479), Pintados(195, 145, 205, 155));
}

TEST_F(PanelCircuitoTest, RecordsShowInTheirRows) {
    PanelCircuito::Dibujar(destino, ficha, Marcas(), fuentes);
    BITMAP* sin = Copia();
    Marcas marcas;
    marcas.Proponer(ficha.clave, Marcas::VUELTA, 2345, "2026-12-16");
    clear_to_color(destino, fondo);
    PanelCircuito::Dibujar(destino, ficha, marcas, fuentes);
    for (int y : FilasDistintas(sin)) {
        EXPECT_GE(y, PanelCircuito::MEJOR_VUELTA_Y);
        EXPECT_LT(y, PanelCircuito::MEJOR_CARRERA_Y);
    }
    EXPECT_FALSE(FilasDistintas(sin).empty());

    // Another track's records (another key) do not show.
    clear_to_color(destino, fondo);
    FichaCircuito editada = ficha;
    editada.clave.huella = "fedcba9876543210";
    PanelCircuito::Dibujar(destino, editada, marcas, fuentes);
    EXPECT_TRUE(FilasDistintas(sin).empty());

    // The best race shows in its own rows, below the best lap's.
    clear_to_color(destino, fondo);
    PanelCircuito::Dibujar(destino, ficha, marcas, fuentes);
    BITMAP* conVuelta = Copia();
    marcas.Proponer(ficha.clave, Marcas::CARRERA, 7100, "2026-12-16");
    clear_to_color(destino, fondo);
    PanelCircuito::Dibujar(destino, ficha, marcas, fuentes);
    const std::vector<int> filas = FilasDistintas(conVuelta);
    EXPECT_FALSE(filas.empty());
    for (int y : filas) {
        EXPECT_GE(y, PanelCircuito::MEJOR_CARRERA_Y);
        EXPECT_LT(y, 436);
    }
    destroy_bitmap(conVuelta);
    destroy_bitmap(sin);
}

TEST_F(PanelCircuitoTest, ALongNameIsCutBetweenTheArrows) {
    ficha.nombre = std::string(200, 'W');
    PanelCircuito::Dibujar(destino, ficha, Marcas(), fuentes);
    const int fila0 = PanelCircuito::NOMBRE_Y, fila1 = fila0 + 7;
    EXPECT_EQ(0, Pintados(0, fila0, 13, fila1));
    EXPECT_EQ(0, Pintados(279, fila0, 639, fila1));
    // Between the arrows only: nothing in the arrows' own columns but the arrows.
    const int borde = PanelCircuito::CENTRO_X - PanelCircuito::AnchoNombre(font) / 2;
    EXPECT_GT(Pintados(borde, fila0, borde + 8, fila1), 0);
    EXPECT_EQ(0,
              Pintados(PanelCircuito::IZQUIERDA + text_length(font, "<"), fila0, borde - 1, fila1));
    // The clipping is put back.
    int l, t, r, b;
    get_clip_rect(destino, &l, &t, &r, &b);
    EXPECT_EQ(0, l);
    EXPECT_EQ(639, r);
}
