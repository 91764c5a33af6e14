// The settings file: its text read and written, its place, its precedence over the library's
// configuration file and under the command line, and how it is kept on disk.

#include "app/AjustesPantalla.h"
#include "app/Opciones.h"
#include "base/Ajustes.h"
#include "base/ArchivoAjustes.h"
#include "base/DatosUsuario.h"
#include "base/NombresTeclas.h"
#include "race/Carrera.h"
#include "sonido/AjustesSonido.h"
#include "tests/support/AllegroFixture.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string LeerTodo(const fs::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace

TEST(AjustesTexto, RefusesWhatItCannotReadBackAndKeepsItsValues) {
    const struct {
        const char* nombre;
        std::string texto;
        const char* error; // part of the reason
    } casos[] = {
        {"a key before any section", "scale = 2\n", "line 1: \"scale\" is not a setting of []"},
        {"an unknown section", "[game]\nscale = 2\n[gamez]\n", "line 3: not a known [section]"},
        {"an unclosed section", "[game\n", "line 1: not a known"},
        {"an unknown key", "[game]\nplayer5 = keyb1\n", "\"player5\" is not a setting of [game]"},
        {"a line without =", "[game]\nscale 2\n", "line 2: neither"},
        {"a scale out of range", "[game]\nscale = 5\n", "the value of scale"},
        {"a scale of zero", "[game]\nscale = 0\n", "the value of scale"},
        {"a signed number", "[game]\nscale = +2\n", "the value of scale"},
        {"a number with a leading zero", "[game]\nframe_limit = 060\n", "frame_limit"},
        {"a number too long for an int", "[game]\nframe_limit = 99999999999999999999\n",
         "frame_limit"},
        {"a frame limit above 1000", "[game]\nframe_limit = 1001\n", "frame_limit"},
        {"windowed not 0 or 1", "[game]\nwindowed = yes\n", "windowed"},
        {"an unknown driver", "[game]\nplayer1 = keyb3\n", "player1"},
        {"a driver in capitals", "[game]\nplayer1 = KEYB1\n", "player1"},
        {"an unknown key name", "[game]\nkeyb1_brake = FOO\n", "keyb1_brake"},
        {"a key name in lower case", "[game]\nkeyb1_brake = up\n", "keyb1_brake"},
        {"an empty value", "[game]\nkeyb2_left =\n", "keyb2_left"},
        {"a language with a path", "[game]\nlanguage = ../es.txt\n", "language"},
        {"a language not .txt", "[game]\nlanguage = es\n", "language"},
        {"a hidden language file", "[game]\nlanguage = .txt.txt\n", "language"},
        {"a key set twice", "[game]\nscale = 2\nscale = 3\n", "line 3: scale is set twice"},
        {"a NUL byte", std::string("[game]\nscale = 2\0\n", 18), "scale"},
        {"too large", "[game]\n" + std::string(Ajustes::TAMANO_MAXIMO, '#'), "larger than"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Ajustes a;
        ASSERT_TRUE(a.Poner("game", "scale", "3"));
        std::string error;
        EXPECT_FALSE(a.Leer(c.texto, error));
        EXPECT_NE(std::string::npos, error.find(c.error)) << error;
        ASSERT_NE(nullptr, a.Valor("game", "scale"));
        EXPECT_EQ("3", *a.Valor("game", "scale")) << "the values held are left as they were";
    }
}

TEST(AjustesTexto, ReadsCommentsBlanksAndSpacesAndWritesOnlyWhatIsSet) {
    const std::string texto = "# mine\r\n\n  [game]  \n\tplayer2=joy3\r\nkeyb1_accelerate =  W \n"
                              "# frame_limit = 7\nframe_limit = 144\nlanguage = pt.txt\n";
    Ajustes a;
    std::string error;
    ASSERT_TRUE(a.Leer(texto, error)) << error;
    EXPECT_EQ("joy3", *a.Valor("game", "player2"));
    EXPECT_EQ("W", *a.Valor("game", "keyb1_accelerate"));
    EXPECT_EQ("144", *a.Valor("game", "frame_limit"));
    EXPECT_EQ(nullptr, a.Valor("game", "scale"));

    // Written back: in the table's order, only the four set, and read back to the same.
    const std::string escrito = a.Escribir();
    EXPECT_NE(std::string::npos,
              escrito.find("[game]\nplayer2 = joy3\nkeyb1_accelerate = W\nframe_limit = 144\n"
                           "language = pt.txt\n"))
        << escrito;
    Ajustes b;
    ASSERT_TRUE(b.Leer(escrito, error)) << error;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(escrito, b.Escribir());

    Ajustes vacio;
    ASSERT_TRUE(vacio.Leer(Ajustes().Escribir(), error));
    EXPECT_TRUE(vacio.Vacio());
    EXPECT_FALSE(vacio.Poner("game", "scale", "9"));
    EXPECT_FALSE(vacio.Poner("game", "nothing", "1"));
    EXPECT_TRUE(vacio.Vacio());
}

// Every value each setting may hold is written and read back; the defaults are values too.
TEST(AjustesTexto, EveryDefaultAndEveryKeyNameRoundTrips) {
    Ajustes a;
    for (const Ajustes::Definicion* d = Ajustes::Inicio(); d != Ajustes::Fin(); ++d)
        EXPECT_TRUE(a.Poner(d->seccion, d->clave, d->porDefecto)) << d->clave;
    for (int codigo = 1; codigo < KEY_MAX; ++codigo) {
        const char* nombre = nombresTeclas::Nombre(codigo);
        if (!nombre)
            continue;
        EXPECT_EQ(codigo, nombresTeclas::Codigo(nombre)) << nombre;
        Ajustes t;
        ASSERT_TRUE(t.Poner("game", "keyb2_right", nombre)) << nombre;
        Ajustes leido;
        std::string error;
        ASSERT_TRUE(leido.Leer(t.Escribir(), error)) << nombre << ": " << error;
        EXPECT_EQ(nombre, *leido.Valor("game", "keyb2_right"));
    }
}

namespace {

/// A fresh folder for the settings, the library's configuration emptied, and the environment
/// and the error stream kept.
class ArchivoAjustesTest : public AllegroTest {
  protected:
    void SetUp() override {
        raiz = fs::path(::testing::TempDir()) /
               ("ajustes_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(raiz);
        fs::create_directories(raiz);
        carpeta = raiz / "vuelta";
        avisos = std::tmpfile();
        for (const char* v : {"XDG_CONFIG_HOME", "HOME"}) {
            const char* valor = std::getenv(v);
            guardadas.emplace_back(v, valor ? std::optional<std::string>(valor) : std::nullopt);
        }
    }
    void TearDown() override {
        set_config_data("", 0);
        override_config_data("", 0);
        std::fclose(avisos);
        fs::remove_all(raiz);
        for (const auto& [nombre, valor] : guardadas)
            valor ? setenv(nombre.c_str(), valor->c_str(), 1) : unsetenv(nombre.c_str());
    }
    std::string Avisos() const {
        std::rewind(avisos);
        std::string texto;
        int c;
        while ((c = std::fgetc(avisos)) != EOF)
            texto += static_cast<char>(c);
        return texto;
    }
    fs::path Ruta() const { return carpeta / "settings"; }
    int Ficheros() const {
        return static_cast<int>(
            std::distance(fs::directory_iterator(carpeta), fs::directory_iterator()));
    }
    static Ajustes Con(std::initializer_list<std::pair<const char*, const char*>> valores) {
        Ajustes a;
        for (const auto& [clave, valor] : valores)
            EXPECT_TRUE(a.Poner("game", clave, valor)) << clave;
        return a;
    }

    fs::path raiz, carpeta;
    std::FILE* avisos = nullptr;
    std::vector<std::pair<std::string, std::optional<std::string>>> guardadas;
};

} // namespace

TEST_F(ArchivoAjustesTest, FolderFollowsXdgConfigHomeWhenAbsoluteElseHome) {
    const struct {
        const char* xdg; // nullptr: unset
        const char* home;
        const char* esperada;
    } casos[] = {
        {"/conf", "/casa", "/conf/vuelta"},
        {"relativo/conf", "/casa", "/casa/.config/vuelta"},
        {"", "/casa", "/casa/.config/vuelta"},
        {nullptr, "/casa", "/casa/.config/vuelta"},
        {nullptr, nullptr, ""},
    };
    for (const auto& c : casos) {
        c.xdg ? setenv("XDG_CONFIG_HOME", c.xdg, 1) : unsetenv("XDG_CONFIG_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(c.esperada, DatosUsuario::CarpetaAjustes()) << (c.xdg ? c.xdg : "(unset)");
    }
}

// Command line, then the settings file, then the library's configuration file, then the
// defaults; the configuration file is never written.
TEST_F(ArchivoAjustesTest, PrecedenceCommandLineThenFileThenConfigurationThenDefaults) {
    const std::string cfg = "[game]\nscale = 2\nwindowed = 1\nplayer1 = joy2\nlanguage = de.txt\n";
    set_config_data(cfg.c_str(), static_cast<int>(cfg.size()));
    ArchivoAjustes archivo(carpeta.string(), avisos);
    archivo.Cargar();
    archivo.Aplicar();
    // Nothing in the file: the configuration's, else the defaults.
    EXPECT_EQ("joy2", Ajustes::Configurado("game", "player1"));
    EXPECT_EQ("keyb2", Ajustes::Configurado("game", "player2"));
    EXPECT_EQ("de.txt", Ajustes::Configurado("game", "language"));
    EXPECT_EQ(KEY_UP, Ajustes::TeclaConfigurada("keyb1_accelerate"));

    ASSERT_TRUE(
        archivo.Cambiar(Con({{"scale", "3"}, {"player1", "keyb2"}, {"keyb1_accelerate", "W"}})));
    EXPECT_EQ("keyb2", Ajustes::Configurado("game", "player1"));
    EXPECT_EQ("de.txt", Ajustes::Configurado("game", "language"));
    EXPECT_EQ(KEY_W, Ajustes::TeclaConfigurada("keyb1_accelerate"));
    EXPECT_EQ(KEY_DOWN, Ajustes::TeclaConfigurada("keyb1_brake"));

    const AjustesPantalla sinOpciones = AjustesPantalla::Leer(Opciones(), avisos);
    EXPECT_EQ(3, sinOpciones.escala);     // the file's
    EXPECT_TRUE(sinOpciones.enVentana);   // the configuration's
    EXPECT_EQ(0, sinOpciones.fotogramas); // the default
    Opciones linea;
    linea.escala = 4;
    EXPECT_EQ(4, AjustesPantalla::Leer(linea, avisos).escala);

    // The race's drivers and keys follow.
    Carrera carrera;
    carrera.Preparar(2, "pista 3\n0 0 0 500\n1000 250 90\n", "Track file \"pista.trk\"", 640, 480);
    EXPECT_EQ(&carrera.teclado2, carrera.cochesCarrera[0].control);
    EXPECT_EQ(KEY_W, carrera.teclado1.teclaAcelerar);
    EXPECT_EQ(KEY_S, carrera.teclado2.teclaAcelerar);

    // A later start reads the same from the file.
    override_config_data("", 0);
    ArchivoAjustes despues(carpeta.string(), avisos);
    despues.Cargar();
    EXPECT_TRUE(despues.Valores() == archivo.Valores());
    EXPECT_EQ("", Avisos());
}

// A change in both sections is kept under both, in the file's layout, and read back by a later
// start; the sound's volumes follow the same precedence as the game's keys, each key on its
// own; a file written before the sound section existed reads as it did.
TEST_F(ArchivoAjustesTest, BothSectionsRoundTripWithTheirPrecedence) {
    const std::string cfg = "[game]\nscale = 2\n[sound]\neffects = 3\nmusic = 4\n";
    set_config_data(cfg.c_str(), static_cast<int>(cfg.size()));
    fs::create_directories(carpeta);
    const std::string antiguo = "# by hand\n[game]\nplayer1 = keyb2\nwindowed = 1\n";
    std::ofstream(Ruta(), std::ios::binary) << antiguo;
    ArchivoAjustes archivo(carpeta.string(), avisos);
    archivo.Cargar();
    archivo.Aplicar();
    Ajustes esperados = Con({{"player1", "keyb2"}, {"windowed", "1"}});
    EXPECT_TRUE(esperados == archivo.Valores()) << archivo.Valores().Escribir();
    AjustesSonido sonido = AjustesSonido::Leer(avisos);
    EXPECT_EQ(3, sonido.efectos) << "the configuration's";
    EXPECT_EQ(4, sonido.musica) << "the configuration's";

    Ajustes cambios = Con({{"scale", "3"}});
    ASSERT_TRUE(cambios.Poner("sound", "effects", "9"));
    ASSERT_TRUE(archivo.Cambiar(cambios));
    const std::string escrito = LeerTodo(Ruta());
    EXPECT_NE(std::string::npos,
              escrito.find("[game]\nplayer1 = keyb2\nscale = 3\nwindowed = 1\n[sound]\n"
                           "effects = 9\n"))
        << escrito;
    EXPECT_EQ(std::string::npos, escrito.find("music")) << "only what was set";
    sonido = AjustesSonido::Leer(avisos);
    EXPECT_EQ(9, sonido.efectos) << "the file's";
    EXPECT_EQ(4, sonido.musica) << "the configuration's";
    EXPECT_EQ(3, AjustesPantalla::Leer(Opciones(), avisos).escala);
    EXPECT_EQ("keyb2", Ajustes::Configurado("game", "player1"));

    // Music to 0, effects back to the default: a value equal to the default is kept too.
    Ajustes otros;
    ASSERT_TRUE(otros.Poner("sound", "music", "0"));
    ASSERT_TRUE(otros.Poner("sound", "effects", "7"));
    ASSERT_TRUE(archivo.Cambiar(otros));

    // A later start, with the configuration file's keys still there.
    override_config_data("", 0);
    EXPECT_EQ(3, AjustesSonido::Leer(avisos).efectos) << "without the file, the configuration's";
    ArchivoAjustes despues(carpeta.string(), avisos);
    despues.Cargar();
    EXPECT_TRUE(despues.Valores() == archivo.Valores()) << despues.Valores().Escribir();
    ASSERT_NE(nullptr, despues.Valores().Valor("sound", "music"));
    EXPECT_EQ("0", *despues.Valores().Valor("sound", "music"));
    despues.Aplicar();
    sonido = AjustesSonido::Leer(avisos);
    EXPECT_EQ(7, sonido.efectos);
    EXPECT_EQ(0, sonido.musica);
    EXPECT_EQ("", Avisos());
}

TEST_F(ArchivoAjustesTest, NoFileChangesNothingAndNoChangeWritesNothing) {
    const std::string cfg = "[game]\nkeyb2_brake = Q\n";
    set_config_data(cfg.c_str(), static_cast<int>(cfg.size()));
    ArchivoAjustes archivo(carpeta.string(), avisos);
    archivo.Cargar();
    archivo.Aplicar();
    EXPECT_TRUE(archivo.Valores().Vacio());
    EXPECT_EQ(KEY_Q, Ajustes::TeclaConfigurada("keyb2_brake"));
    EXPECT_STREQ("X", Ajustes::PorDefecto("keyb2_brake"));
    EXPECT_TRUE(archivo.Cambiar(Ajustes()));
    EXPECT_FALSE(fs::exists(carpeta)) << "nothing changed, nothing written";
    ASSERT_TRUE(archivo.Cambiar(Con({{"show_fps", "1"}})));
    ASSERT_TRUE(archivo.Cambiar(Con({{"show_fps", "1"}}))); // the same again
    EXPECT_EQ(1, Ficheros());
    EXPECT_EQ("", Avisos());
}

// Each save replaces the whole file through a temporary file; a save failing half-way (the
// file-size limit stops it) leaves the old file whole and says so in one line.
TEST_F(ArchivoAjustesTest, ReplacedAtomicallyAndAFailedWriteKeepsTheOldFile) {
    // The file-size limit would cut a file's warnings too: they go to memory.
    char* memoria = nullptr;
    std::size_t tamano = 0;
    std::FILE* enMemoria = open_memstream(&memoria, &tamano);
    ArchivoAjustes archivo(carpeta.string(), enMemoria);
    archivo.Cargar();
    ASSERT_TRUE(archivo.Cambiar(Con({{"player1", "joy1"}, {"language", "es.txt"}})));
    ASSERT_TRUE(archivo.Cambiar(Con({{"player1", "keyb2"}})));
    const std::string antes = LeerTodo(Ruta());
    EXPECT_EQ(archivo.Valores().Escribir(), antes);
    EXPECT_EQ(1, Ficheros()) << "no temporary file is left";

    rlimit limite;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &limite));
    const rlimit guardado = limite;
    const auto senal = std::signal(SIGXFSZ, SIG_IGN);
    limite.rlim_cur = 16;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limite));
    const bool guardadoBien = archivo.Cambiar(Con({{"scale", "2"}}));
    setrlimit(RLIMIT_FSIZE, &guardado);
    std::signal(SIGXFSZ, senal);

    EXPECT_FALSE(guardadoBien);
    EXPECT_EQ(antes, LeerTodo(Ruta()));
    EXPECT_EQ(1, Ficheros());
    EXPECT_EQ("2", Ajustes::Configurado("game", "scale")) << "still used in this run";
    std::fclose(enMemoria);
    const std::string a(memoria, tamano);
    std::free(memoria);
    EXPECT_EQ(1, std::count(a.begin(), a.end(), '\n')) << a;
    EXPECT_NE(std::string::npos, a.find("settings will not be saved")) << a;
}

TEST_F(ArchivoAjustesTest, ABadFileIsKeptAsideAndTheDefaultsUsed) {
    fs::create_directories(carpeta);
    const std::string cfg = "[game]\nscale = 2\n";
    set_config_data(cfg.c_str(), static_cast<int>(cfg.size()));
    const std::string casos[] = {
        "\x7f"
        "ELF garbage\n",
        "[game]\nscale = 9\n",
        "[game]\nplayer1 = keyb1\n[network]\n",
        "[game]\n" + std::string(Ajustes::TAMANO_MAXIMO + 1, '#'),
    };
    int apartados = 0;
    for (const std::string& contenido : casos) {
        SCOPED_TRACE(contenido.substr(0, 40));
        std::ofstream(Ruta(), std::ios::binary) << contenido;
        ArchivoAjustes archivo(carpeta.string(), avisos);
        archivo.Cargar();
        archivo.Aplicar();
        EXPECT_TRUE(archivo.Valores().Vacio());
        EXPECT_EQ("2", Ajustes::Configurado("game", "scale")) << "the configuration's";
        EXPECT_FALSE(fs::exists(Ruta()));
        const fs::path aparte =
            carpeta / ("settings.bad" + (apartados == 0 ? "" : std::to_string(apartados)));
        EXPECT_EQ(contenido, LeerTodo(aparte));
        ++apartados;
        EXPECT_TRUE(archivo.Cambiar(Con({{"windowed", "1"}})));
        fs::remove(Ruta());
    }
    EXPECT_EQ(casos[0], LeerTodo(carpeta / "settings.bad"));
    const std::string a = Avisos();
    EXPECT_EQ(4, std::count(a.begin(), a.end(), '\n')) << a;
    EXPECT_NE(std::string::npos, a.find("kept as")) << a;
    EXPECT_NE(std::string::npos, a.find("line 2: the value of scale")) << a;
}

// Tests run as root, whom permission bits do not stop: the folder is put under a regular
// file instead, which nobody can create folders in.
TEST_F(ArchivoAjustesTest, AnUnwritableFolderLeavesTheGameRunningWithOneLine) {
    std::ofstream(raiz / "fichero") << "x";
    ArchivoAjustes archivo((raiz / "fichero" / "vuelta").string(), avisos);
    archivo.Cargar();
    EXPECT_FALSE(archivo.Cambiar(Con({{"keyb2_left", "A"}})));
    EXPECT_FALSE(archivo.Cambiar(Con({{"keyb2_left", "B"}})));
    EXPECT_EQ(KEY_B, Ajustes::TeclaConfigurada("keyb2_left")) << "the choice holds for this run";
    const std::string a = Avisos();
    EXPECT_EQ(1, std::count(a.begin(), a.end(), '\n')) << a;
    EXPECT_NE(std::string::npos, a.find("settings will not be saved")) << a;

    // A folder in the file's place can be neither read nor set aside: never written over.
    fs::create_directories(Ruta() / "dentro");
    ArchivoAjustes otro(carpeta.string(), avisos);
    otro.Cargar();
    EXPECT_FALSE(otro.Cambiar(Con({{"scale", "2"}})));
    EXPECT_TRUE(fs::is_directory(Ruta() / "dentro"));
    EXPECT_NE(std::string::npos, Avisos().find("nor set aside")) << Avisos();

    ArchivoAjustes sinCarpeta("", avisos); // neither XDG_CONFIG_HOME nor HOME usable
    sinCarpeta.Cargar();
    EXPECT_FALSE(sinCarpeta.Cambiar(Con({{"scale", "2"}})));
    EXPECT_EQ("2", Ajustes::Configurado("game", "scale"));
}
