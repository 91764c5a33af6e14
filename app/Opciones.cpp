#include "app/Opciones.h"

#include "base/Version.h"

#include <getopt.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

const char* const USO = "Usage: vuelta [OPTION]...\n";

// A format: the default port is filled in where it says %d.
const char* const AYUDA =
    "A top-down car racing game for one to four players on one screen, and up to\n"
    "eight on several machines over the network.\n"
    "\n"
    "Options:\n"
    "  -h, --help          show this help and exit\n"
    "  -v, --version       show the version and exit\n"
    "      --scale N       show the 640x480 picture enlarged N times (1 to 4) in a\n"
    "                      window of 640*N x 480*N; overrides [game] scale\n"
    "      --windowed      play in a window; same as [game] windowed = 1\n"
    "      --fps N         draw at most N frames a second (0: no limit, as fast as the\n"
    "                      machine allows); overrides [game] frame_limit\n"
    "      --track NAME    race the track tracks/NAME; overrides [game] track\n"
    "      --replay FILE   watch the race recorded in FILE, then exit\n"
    "      --host [PORT]   let other machines join this one's races over the network\n"
    "                      on UDP port PORT (default %d); Start begins a race on\n"
    "                      every ready machine, with this machine's players first\n"
    "      --join ADDRESS[:PORT]\n"
    "                      join the races of the host at ADDRESS (port default\n"
    "                      %d); Start tells the host this machine is ready\n"
    "\n"
    "Keys:\n"
    "  menu                Up/Down move, Enter chooses, Left/Right choose the track,\n"
    "                      Esc leaves the game; with --host, F1 to F7 remove the\n"
    "                      joining machine listed with that key\n"
    "  race                Esc leaves the race; Enter returns to the menu once every\n"
    "                      player has finished\n"
    "  keyb1               Up accelerates, Down brakes, Left/Right steer\n"
    "  keyb2               S accelerates, X brakes, Z/C steer\n"
    "  joy1 to joy4        button 1 accelerates, button 2 brakes, the stick steers\n"
    "\n"
    "Configuration (Allegro's file: ./allegro.cfg, ~/allegro.cfg, ~/.allegrorc or\n"
    "/etc/allegro.cfg), section [game]:\n"
    "  player1 .. player4  driver of each player: keyb1, keyb2, joy1 .. joy4\n"
    "                      (defaults keyb1, keyb2, joy1, joy2)\n"
    "  language            translation file in lang/ (default en.txt)\n"
    "  track               track file in tracks/ (default test.trk)\n"
    "  scale               1 to 4 (default 1)\n"
    "  windowed            1 for a window (default 0: the library chooses)\n"
    "  frame_limit         frames a second, 0 for no limit (default 0)\n"
    "  show_fps            1 shows the frame rate (default 0)\n"
    "\n"
    "Files read from the folder the game starts in: data.dat, title.mid, tracks/*.trk,\n"
    "lang/*.txt. Files written to $XDG_DATA_HOME/vuelta/ (or\n"
    "~/.local/share/vuelta/): records (lap records) and replays/*.vrp (recorded races).\n"
    "\n"
    "Environment: VUELTA_SIN_INTERNOS=1 draws only through the graphics library's\n"
    "public functions (the same pixels, at more processor time).\n";

enum : int {
    OPCION_ESCALA = 1000,
    OPCION_VENTANA,
    OPCION_FPS,
    OPCION_CIRCUITO,
    OPCION_REPETICION,
    OPCION_ANFITRION,
    OPCION_UNIRSE
};

const option LARGAS[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'v'},
    {"scale", required_argument, nullptr, OPCION_ESCALA},
    {"windowed", no_argument, nullptr, OPCION_VENTANA},
    {"fps", required_argument, nullptr, OPCION_FPS},
    {"track", required_argument, nullptr, OPCION_CIRCUITO},
    {"replay", required_argument, nullptr, OPCION_REPETICION},
    {"host", optional_argument, nullptr, OPCION_ANFITRION},
    {"join", required_argument, nullptr, OPCION_UNIRSE},
    {nullptr, 0, nullptr, 0},
};

int MalUso(std::FILE* errores, const std::string& motivo) {
    if (!motivo.empty())
        std::fprintf(errores, "vuelta: %s\n", motivo.c_str());
    std::fprintf(errores, "%sTry 'vuelta --help' for more information.\n", USO);
    return 2;
}

} // namespace

bool Opciones::LeerEntero(const char* texto, int minimo, int maximo, int& valor) {
    char* fin = nullptr;
    errno = 0;
    const long v = std::strtol(texto, &fin, 10);
    if (fin == texto || *fin != '\0' || errno != 0 || v < minimo || v > maximo)
        return false;
    valor = static_cast<int>(v);
    return true;
}

int Opciones::Leer(int argc, char** argv, std::FILE* salida, std::FILE* errores) {
    optind = 0; // glibc starts its scan afresh, so the parser can run more than once
    opterr = 0; // our own message names the option
    int opcion;
    while ((opcion = getopt_long(argc, argv, ":hv", LARGAS, nullptr)) != -1) {
        switch (opcion) {
        case 'h':
            std::fputs(USO, salida);
            std::fprintf(salida, AYUDA, PUERTO_POR_DEFECTO, PUERTO_POR_DEFECTO);
            return 0;
        case 'v':
            std::fprintf(salida, "vuelta %s\n", VUELTA_VERSION);
            return 0;
        case OPCION_ESCALA:
            if (!LeerEntero(optarg, 1, ESCALA_MAXIMA, escala))
                return MalUso(errores,
                              std::string("--scale takes a whole number from 1 to 4, not \"") +
                                  optarg + "\"");
            break;
        case OPCION_VENTANA:
            enVentana = true;
            break;
        case OPCION_FPS:
            if (!LeerEntero(optarg, 0, FOTOGRAMAS_MAXIMOS, fotogramas))
                return MalUso(errores, std::string("--fps takes a whole number from 0 to ") +
                                           std::to_string(FOTOGRAMAS_MAXIMOS) + ", not \"" +
                                           optarg + "\"");
            break;
        case OPCION_CIRCUITO:
            // A bare name: outside input must not steer the path out of tracks/.
            if (optarg[0] == '\0' || optarg[0] == '.' || std::strchr(optarg, '/'))
                return MalUso(errores, std::string("--track takes a file name inside tracks/ "
                                                   "(no '/', not starting with '.'), not \"") +
                                           optarg + "\"");
            circuito = optarg;
            break;
        case OPCION_REPETICION:
            repeticion = optarg;
            break;
        case OPCION_ANFITRION: {
            // "--host 28760" as well as "--host=28760": a next word of digits is the port.
            const char* valor = optarg;
            if (valor == nullptr && optind < argc && argv[optind][0] >= '0' &&
                argv[optind][0] <= '9')
                valor = argv[optind++];
            anfitrion = true;
            if (valor != nullptr && !LeerEntero(valor, 1, 65535, puerto))
                return MalUso(errores, std::string("--host takes a port from 1 to 65535, not \"") +
                                           valor + "\"");
            break;
        }
        case OPCION_UNIRSE: {
            const std::string d = optarg;
            const std::size_t dos = d.rfind(':');
            unirse = dos == std::string::npos ? d : d.substr(0, dos);
            const bool puertoMalo =
                dos != std::string::npos && !LeerEntero(d.c_str() + dos + 1, 1, 65535, puerto);
            if (unirse.empty() || unirse.size() > 255 || puertoMalo)
                return MalUso(errores, std::string("--join takes ADDRESS or ADDRESS:PORT (a port "
                                                   "from 1 to 65535), not \"") +
                                           d + "\"");
            break;
        }
        case ':':
            return MalUso(errores, std::string("option ") + argv[optind - 1] + " needs a value");
        default:
            if (optopt >= OPCION_ESCALA) // a long option without values given one
                return MalUso(errores,
                              std::string("option ") + argv[optind - 1] + " takes no value");
            if (optopt > 0)
                return MalUso(errores, std::string("unknown option -") + static_cast<char>(optopt));
            return MalUso(errores, std::string("unknown option ") + argv[optind - 1]);
        }
    }
    if (optind < argc)
        return MalUso(errores, std::string("unexpected argument \"") + argv[optind] + "\"");
    if (anfitrion && !unirse.empty())
        return MalUso(errores, "--host and --join cannot be used together");
    if ((anfitrion || !unirse.empty()) && !repeticion.empty())
        return MalUso(errores, "--replay cannot be used with --host or --join");
    if ((anfitrion || !unirse.empty()) && puerto == SIN_VALOR)
        puerto = PUERTO_POR_DEFECTO;
    return -1;
}
