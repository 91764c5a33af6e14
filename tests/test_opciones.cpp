#include "app/Opciones.h"
#include "base/Version.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Everything one parse leaves behind: the returned status, the text of each stream and the
// Opciones object itself, kept so that a test can go on calling its methods.
struct Salida {
    int estado;
    std::string salida;
    std::string errores;
    Opciones opciones;
};

// Takes ownership of the buffer and frees it, so it must be called once per buffer. The length
// comes from tam, not from a terminator; a null buffer is only valid with tam 0, which gives an
// empty string.
std::string Texto(char* buffer, std::size_t tam) {
    std::string s(buffer ? buffer : "", tam);
    std::free(buffer);
    return s;
}

// The list is taken by value because argv needs writable characters that stay alive during the
// parse.
Salida Leer(std::vector<std::string> argumentos) {
    // The program name goes in before any pointer is taken: inserting moves the strings and would
    // leave earlier pointers dangling.
    argumentos.insert(argumentos.begin(), "vuelta");
    std::vector<char*> argv;
    for (auto& a : argumentos)
        argv.push_back(a.data());
    // The closing null follows the convention of main and is not counted: Leer({"--fps", "0"})
    // passes a count of 3 with four pointers.
    argv.push_back(nullptr);
    char *bufSalida = nullptr, *bufErrores = nullptr;
    std::size_t tamSalida = 0, tamErrores = 0;
    std::FILE* salida = open_memstream(&bufSalida, &tamSalida);
    std::FILE* errores = open_memstream(&bufErrores, &tamErrores);
    Salida r;
    r.estado = r.opciones.Leer(static_cast<int>(argumentos.size()), argv.data(), salida, errores);
    // The buffer pointers and sizes of open_memstream are only up to date after a flush or close,
    // so both streams are closed before Texto reads them.
    std::fclose(salida);
    std::fclose(errores);
    r.salida = Texto(bufSalida, tamSalida);
    r.errores = Texto(bufErrores, tamErrores);
    return r;
}

// Joins the words with single spaces to label a failing case. An empty last word shows only as a
// trailing space: {"--scale", ""} becomes "--scale ".
std::string Unidos(const std::vector<std::string>& argumentos) {
    std::string s;
    for (const std::string& a : argumentos)
        s += (s.empty() ? "" : " ") + a;
    return s;
}

} // namespace

TEST(Opciones, NoOptionsStartsTheGameWithNothingChanged) {
    const Salida r = Leer({});
    EXPECT_EQ(-1, r.estado);
    EXPECT_EQ(Opciones::SIN_VALOR, r.opciones.escala);
    EXPECT_EQ(Opciones::SIN_VALOR, r.opciones.fotogramas);
    EXPECT_FALSE(r.opciones.enVentana);
    EXPECT_EQ("", r.opciones.circuito);
    EXPECT_EQ("", r.opciones.repeticion);
    // Joining both streams lets one comparison prove that neither received any text.
    EXPECT_EQ("", r.salida + r.errores);
}

TEST(Opciones, HelpAndVersionPrintAndEndWell) {
    for (const char* o : {"--help", "-h"}) {
        const Salida r = Leer({o});
        EXPECT_EQ(0, r.estado) << o;
        EXPECT_EQ(0u, r.salida.find("Usage: vuelta")) << o;
        for (const char* mencion : {"--scale",
                                    "--windowed",
                                    "--fps",
                                    "--track",
                                    "--replay",
                                    "frame_limit",
                                    "show_fps",
                                    "countdown",
                                    "results",
                                    "player1",
                                    "language",
                                    "Esc",
                                    "data.dat",
                                    "records",
                                    "last.vrp",
                                    ".local/share/vuelta",
                                    "VUELTA_CALLER_DIR",
                                    "Exit status",
                                    ".config/vuelta/settings",
                                    "keyb1_accelerate",
                                    "[sound]",
                                    "effects",
                                    "music",
                                    "Options"})
            EXPECT_NE(std::string::npos, r.salida.find(mencion)) << mencion;
        EXPECT_EQ("", r.errores);
    }
    for (const char* o : {"--version", "-v"}) {
        const Salida r = Leer({o});
        EXPECT_EQ(0, r.estado);
        EXPECT_EQ(std::string("vuelta ") + VUELTA_VERSION + "\n", r.salida);
    }
}

TEST(Opciones, ValuesAreTakenWhole) {
    // Mixes the two ways of giving a value, as the next word and after an equals sign, and
    // includes a path with a space that must arrive unsplit.
    const Salida r = Leer({"--scale", "3", "--windowed", "--fps=60", "--track", "ocho.trk",
                           "--replay", "/tmp/a b.vrp"});
    ASSERT_EQ(-1, r.estado) << r.errores;
    EXPECT_EQ(3, r.opciones.escala);
    EXPECT_TRUE(r.opciones.enVentana);
    EXPECT_EQ(60, r.opciones.fotogramas);
    EXPECT_EQ("ocho.trk", r.opciones.circuito);
    EXPECT_EQ("/tmp/a b.vrp", r.opciones.repeticion);
    // Zero is a real value for --fps, whereas --scale refuses it.
    EXPECT_EQ(0, Leer({"--fps", "0"}).opciones.fotogramas);
    EXPECT_EQ(1, Leer({"--scale=1"}).opciones.escala);
}

TEST(Opciones, BadUseEndsWithStatusTwoAndTheUsageOnStandardError) {
    // Each motivo is a fragment looked for anywhere in the error text, so the wording around it
    // may change without breaking the case.
    const struct {
        std::vector<std::string> argumentos;
        const char* motivo;
    } casos[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-x"}, "unknown option -x"},
        {{"--scale"}, "needs a value"},
        {{"--scale", "0"}, "--scale takes"},
        {{"--scale", "5"}, "--scale takes"},
        {{"--scale", "2x"}, "--scale takes"},
        {{"--scale", ""}, "--scale takes"},
        {{"--fps", "-1"}, "--fps takes"},
        {{"--fps", "99999999999999999999"}, "--fps takes"},
        {{"--windowed=1"}, "--windowed"},
        {{"juego"}, "unexpected argument \"juego\""},
        {{"--track", "../allegro.cfg"}, "--track takes a file name inside tracks/"},
        {{"--track", "/etc/passwd"}, "--track takes"},
        {{"--track", "sub/ocho.trk"}, "--track takes"},
        {{"--track", ".oculta.trk"}, "--track takes"},
        {{"--track", ""}, "--track takes"},
        // Named as typed: the word given, and the option it was taken for.
        {{"--help=x"}, "option --help=x: --help takes no value"},
        {{"--version=1"}, "option --version=1: --version takes no value"},
        {{"--win=1"}, "option --win=1: --windowed takes no value"},
        {{"--h"}, "option --h is ambiguous: --help, --host"},
        {{"--bogus=3"}, "unknown option --bogus=3"},
        {{"-1"}, "unknown option -1"},
        {{"--windowed", "-xv"}, "unknown option -x"},
        {{"--scale", "2", "-q"}, "unknown option -q"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(Unidos(c.argumentos));
        const Salida r = Leer(c.argumentos);
        EXPECT_EQ(2, r.estado);
        // Bad use must leave standard output empty; the reason and the usage both go to the error
        // stream.
        EXPECT_EQ("", r.salida);
        EXPECT_NE(std::string::npos, r.errores.find(c.motivo)) << r.errores;
        EXPECT_NE(std::string::npos, r.errores.find("Usage: vuelta")) << r.errores;
    }
}

TEST(Opciones, ARelativeReplayIsTakenFromTheCallersFolder) {
    // The folder is put in front only when it is absolute and the file is relative. The join is
    // plain text: "../race.vrp" from "/home/ana/x" keeps its "..", and a null, empty or relative
    // folder leaves the name as typed.
    const struct {
        const char* fichero;
        const char* carpeta; // the launcher's VUELTA_CALLER_DIR; nullptr when unset
        const char* ruta;
    } casos[] = {
        {"race.vrp", "/home/ana/carreras", "/home/ana/carreras/race.vrp"},
        {"sub/race.vrp", "/home/ana", "/home/ana/sub/race.vrp"},
        {"../race.vrp", "/home/ana/x", "/home/ana/x/../race.vrp"},
        {"/tmp/race.vrp", "/home/ana", "/tmp/race.vrp"},
        {"race.vrp", nullptr, "race.vrp"},
        {"race.vrp", "", "race.vrp"},
        {"race.vrp", "relativa", "race.vrp"},
        {"", "/home/ana", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.fichero) + " from " + (c.carpeta ? c.carpeta : "(unset)"));
        // An empty fichero means that --replay is not given at all, which checks that an absent
        // replay does not turn into the folder's own path.
        Salida r = Leer(*c.fichero ? std::vector<std::string>{"--replay", c.fichero}
                                   : std::vector<std::string>{});
        ASSERT_EQ(-1, r.estado) << r.errores;
        r.opciones.ResolverRutas(c.carpeta);
        EXPECT_EQ(c.ruta, r.opciones.repeticion);
    }
}

TEST(Opciones, HostAndJoinTakeTheirPortOrTheDefault) {
    // The port after --host is optional: "4000" is consumed as its value, but "--windowed" is left
    // to be read as an option and the default port applies.
    const struct {
        std::vector<std::string> argumentos;
        bool anfitrion;
        const char* direccion;
        int puerto;
    } casos[] = {
        {{"--host"}, true, "", Opciones::PUERTO_POR_DEFECTO},
        {{"--host", "4000"}, true, "", 4000},
        {{"--host=4001"}, true, "", 4001},
        {{"--host", "--windowed"}, true, "", Opciones::PUERTO_POR_DEFECTO},
        {{"--join", "192.0.2.7"}, false, "192.0.2.7", Opciones::PUERTO_POR_DEFECTO},
        {{"--join", "casa.example:65535"}, false, "casa.example", 65535},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.argumentos[0] + (c.argumentos.size() > 1 ? " " + c.argumentos[1] : ""));
        const Salida r = Leer(c.argumentos);
        ASSERT_EQ(-1, r.estado) << r.errores;
        EXPECT_EQ(c.anfitrion, r.opciones.anfitrion);
        EXPECT_EQ(c.direccion, r.opciones.unirse);
        EXPECT_EQ(c.puerto, r.opciones.puerto);
    }
    // The default port is filled in only by --host or --join; without them the field stays at
    // SIN_VALOR.
    EXPECT_EQ(Opciones::SIN_VALOR, Leer({}).opciones.puerto);
    EXPECT_FALSE(Leer({}).opciones.anfitrion);
    const Salida ayuda = Leer({"--help"});
    for (const char* mencion : {"--host [PORT]", "--join ADDRESS[:PORT]", "28760"})
        EXPECT_NE(std::string::npos, ayuda.salida.find(mencion)) << mencion;
}

TEST(Opciones, BadNetworkOptionsEndWithStatusTwo) {
    // After --host, "-1" is read as a bad port, although alone it is an unknown option. Ports must
    // be whole numbers from 1 to 65535, so "12ab" is refused rather than cut to 12.
    const struct {
        std::vector<std::string> argumentos;
        const char* motivo;
    } casos[] = {
        {{"--host=0"}, "--host takes a port"},
        {{"--host", "70000"}, "--host takes a port"},
        {{"--host", "12ab"}, "--host takes a port"},
        {{"--host", "-1"}, "--host takes a port from 1 to 65535, not \"-1\""},
        {{"--host", "+0"}, "--host takes a port from 1 to 65535, not \"+0\""},
        // ENet 1.3 is IPv4 only: an IPv6 address is refused by name, not split at a colon.
        {{"--join", "::1"}, "IPv6 addresses such as \"::1\" are not supported"},
        {{"--join", "[::1]:4000"}, "IPv6"},
        {{"--join", "[::1]"}, "IPv6"},
        {{"--join", "fe80::1%eth0"}, "IPv6"},
        {{"--join", "2001:db8::7:28760"}, "IPv6"},
        {{"--join"}, "needs a value"},
        {{"--join", ""}, "--join takes"},
        {{"--join", ":4000"}, "--join takes"},
        {{"--join", "casa:"}, "--join takes"},
        {{"--join", "casa:99999"}, "--join takes"},
        {{"--host", "--join", "casa"}, "cannot be used together"},
        {{"--join", "casa", "--replay", "a.vrp"}, "--replay cannot be used"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(Unidos(c.argumentos));
        const Salida r = Leer(c.argumentos);
        EXPECT_EQ(2, r.estado);
        EXPECT_NE(std::string::npos, r.errores.find(c.motivo)) << r.errores;
    }
}

TEST(Opciones, EditTakesAnOptionalTrackFile) {
    const struct {
        std::vector<std::string> argumentos;
        const char* fichero;
    } casos[] = {
        {{"--edit"}, ""},
        {{"--edit", "ocho.trk"}, "ocho.trk"},
        {{"--edit=mia.trk"}, "mia.trk"},
        {{"--edit", "--windowed"}, ""}, // an option that follows is no file
        {{"--windowed", "--edit", "/tmp/x.trk", "--scale", "2"}, "/tmp/x.trk"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(Unidos(c.argumentos));
        const Salida r = Leer(c.argumentos);
        ASSERT_EQ(-1, r.estado) << r.errores;
        EXPECT_TRUE(r.opciones.editar);
        EXPECT_EQ(c.fichero, r.opciones.circuitoEditado);
    }
    EXPECT_FALSE(Leer({}).opciones.editar);
    for (const auto& malos :
         std::vector<std::vector<std::string>>{{"--edit", "--host"},
                                               {"--edit", "a.trk", "--join", "casa"},
                                               {"--replay", "a.vrp", "--edit"}}) {
        const Salida r = Leer(malos);
        EXPECT_EQ(2, r.estado) << Unidos(malos);
        EXPECT_NE(std::string::npos, r.errores.find("--edit cannot be used")) << r.errores;
    }
    EXPECT_NE(std::string::npos, Leer({"--help"}).salida.find("--edit [FILE]"));
    // A relative file found in the caller's folder is taken from there; a bare name that is
    // not there still names a shipped track.
    char plantilla[] = "/tmp/vuelta_editar_XXXXXX";
    const std::string carpeta = mkdtemp(plantilla);
    std::FILE* f = std::fopen((carpeta + "/mia.trk").c_str(), "w");
    ASSERT_NE(nullptr, f);
    std::fclose(f);
    Salida r = Leer({"--edit", "mia.trk"});
    r.opciones.ResolverRutas(carpeta.c_str());
    EXPECT_EQ(carpeta + "/mia.trk", r.opciones.circuitoEditado);
    r = Leer({"--edit", "ocho.trk"});
    r.opciones.ResolverRutas(carpeta.c_str());
    EXPECT_EQ("ocho.trk", r.opciones.circuitoEditado);
    std::remove((carpeta + "/mia.trk").c_str());
    std::remove(carpeta.c_str());
}
