#include "app/Opciones.h"

#include "base/Version.h"

#include <getopt.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
    "      --replay FILE   watch the race recorded in FILE with the replay keys below,\n"
    "                      then exit\n"
    "      --replay FILE   watch the race recorded in FILE, then exit\n"
    "      --time-trial    Start runs time trials: player 1 alone on the track, against\n"
    "                      the ghost of the track's best lap when its replay proves it\n"
    "      --ghost FILE[:CAR]\n"
    "                      a time trial on the track of the race recorded in FILE\n"
    "                      against its car CAR (1 to 8; default the first player's)\n"
    "                      as a ghost, then exit\n"
    "      --edit [FILE]   open the track editor on FILE (a track file, or a name in\n"
    "                      tracks/) or on a new track; the game ends when it is left\n"
    "      --host [PORT]   let other machines join this one's races over the network\n"
    "                      on UDP port PORT (default %d); Start begins a race on\n"
    "                      every ready machine, with this machine's players first\n"
    "      --join ADDRESS[:PORT]\n"
    "                      join the races of the host at ADDRESS, an IPv4 address or\n"
    "                      a host name (port default %d); Start tells the host\n"
    "                      this machine is ready. IPv6 addresses are not supported\n"
    "\n"
    "Keys:\n"
    "  menu                Up/Down move, Enter chooses, Left/Right choose the track,\n"
    "                      Esc leaves the game; with --host, F1 to F7 remove the\n"
    "                      joining machine listed with that key\n"
    "  Options             Up/Down move, Enter opens, changes or waits for a key,\n"
    "                      Left/Right change a value, Esc goes back\n"
    "  race                Esc leaves the race; Enter returns to the menu once every\n"
    "                      player has finished\n"
    "  replay              Space pauses and resumes; Up/Down faster/slower (x1/4,\n"
    "                      x1/2, x1, x2, x4); . and , one step forward/back (paused);\n"
    "                      Left/Right 5 s back/on; Home the start; 1 to 8 follow that\n"
    "                      car, 0 the players' views again; F1 these keys on screen;\n"
    "                      Esc or Enter leaves\n"
    "  editor              click adds a marker after the selected one, drag moves a\n"
    "                      marker, its gate's handle or a start line end; Q/E turn\n"
    "                      the gate, Del deletes, I inserts, G snaps to a grid,\n"
    "                      +/- laps, Tab edits the name, wheel/right drag/arrows/\n"
    "                      PgUp/PgDn move the view, Ctrl+Z/Ctrl+Y undo/redo,\n"
    "                      F5 drives the track, Ctrl+S saves, Esc leaves\n"
    "  keyb1               Up accelerates, Down brakes, Left/Right steer\n"
    "  keyb2               S accelerates, X brakes, Z/C steer\n"
    "                      (both as the Options screen or the settings may redefine)\n"
    "  joy1 to joy4        button 1 accelerates, button 2 brakes, the stick steers\n"
    "\n"
    "Configuration (Allegro's file: ./allegro.cfg, ~/allegro.cfg, ~/.allegrorc or\n"
    "/etc/allegro.cfg; never written), section [game]:\n"
    "  player1 .. player4  driver of each player: keyb1, keyb2, joy1 .. joy4\n"
    "                      (defaults keyb1, keyb2, joy1, joy2)\n"
    "  keyb1_accelerate, keyb1_brake, keyb1_left, keyb1_right, and the same for\n"
    "  keyb2               a key set's keys, by the name of Allegro's KEY_ constant\n"
    "                      without KEY_ (UP, DOWN, LEFT, RIGHT; S, X, Z, C)\n"
    "  language            translation file in lang/ (default en.txt)\n"
    "  track               track file in tracks/ (default test.trk)\n"
    "  scale               1 to 4 (default 1); a scale the screen cannot show falls\n"
    "                      back to the largest that fits\n"
    "  windowed            1 for a window (default 0: the library chooses)\n"
    "  frame_limit         frames a second, 0 for no limit (default 0)\n"
    "  show_fps            1 shows the frame rate (default 0)\n"
    "  countdown           1 starts every race with the start lights, 0 at once\n"
    "                      (default 1)\n"
    "  results             1 shows every car's results after a local race, 0 only\n"
    "                      the finishing prompt (default 1)\n"
    "Section [sound]:\n"
    "  effects             0 to 10, the sound effects' volume (default 7); 0 mutes\n"
    "                      them, and at start-up no sound device is opened\n"
    "  music               0 to 10, the title music's volume (default 10); 0 pauses it\n"
    "\n"
    "Settings: the Options screen keeps what it sets in $XDG_CONFIG_HOME/vuelta/\n"
    "settings (or ~/.config/vuelta/settings): lines \"key = value\" under [game],\n"
    "the keys above but track, countdown and results, and under [sound], effects\n"
    "and music (its Sound page; heard at once). Its values go before the\n"
    "configuration file's, the command line's before both. One that cannot be read\n"
    "is kept as settings.bad and the defaults are used.\n"
    "\n"
    "Files read, from the folder the game starts in: data.dat, title.mid,\n"
    "tracks/*.trk, lang/*.txt; and the FILE of --replay, --ghost and --edit (a\n"
    "relative name is taken from the folder in $VUELTA_CALLER_DIR, which the installed\n"
    "launcher sets).\n"
    "Files read and written in $XDG_DATA_HOME/vuelta/ (or ~/.local/share/vuelta/):\n"
    "records (lap records; one that cannot be read is kept as records.bad),\n"
    "records-replays/*.vrp (the replay that proves each record),\n"
    "replays/*.vrp (the last 20 races by date and time, and last.vrp) and tracks/*.trk\n"
    "(the editor's tracks, listed in the menu after the shipped ones).\n"
    "\n"
    "Environment: VUELTA_SIN_INTERNOS=1 draws only through the graphics library's\n"
    "public functions (the same pixels, at more processor time).\n"
    "\n"
    "Exit status: 0 when the player leaves, 1 after an error that ends the game\n"
    "(its message on standard error and in a message box), 2 for a bad command line.\n";

enum : int {
    OPCION_ESCALA = 1000,
    OPCION_VENTANA,
    OPCION_FPS,
    OPCION_CIRCUITO,
    OPCION_REPETICION,
    OPCION_CONTRA_RELOJ,
    OPCION_FANTASMA,
    OPCION_ANFITRION,
    OPCION_UNIRSE,
    OPCION_EDITAR
};

const option LARGAS[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'v'},
    {"scale", required_argument, nullptr, OPCION_ESCALA},
    {"windowed", no_argument, nullptr, OPCION_VENTANA},
    {"fps", required_argument, nullptr, OPCION_FPS},
    {"track", required_argument, nullptr, OPCION_CIRCUITO},
    {"replay", required_argument, nullptr, OPCION_REPETICION},
    {"time-trial", no_argument, nullptr, OPCION_CONTRA_RELOJ},
    {"ghost", required_argument, nullptr, OPCION_FANTASMA},
    {"host", optional_argument, nullptr, OPCION_ANFITRION},
    {"join", required_argument, nullptr, OPCION_UNIRSE},
    {"edit", optional_argument, nullptr, OPCION_EDITAR},
    {nullptr, 0, nullptr, 0},
};

// An empty motivo leaves out the first line and prints just the usage. The result is the exit
// status that the help text gives for a bad command line.
int MalUso(std::FILE* errores, const std::string& motivo) {
    if (!motivo.empty())
        std::fprintf(errores, "vuelta: %s\n", motivo.c_str());
    std::fprintf(errores, "%sTry 'vuelta --help' for more information.\n", USO);
    return 2;
}

// A word that reads as a number, good or bad: a digit, or a sign and a digit.
bool PareceNumero(const char* texto) {
    // Only the first digit counts, so "-5" and "80x" pass too: TomarAnfitrion then refuses them as
    // ports instead of leaving them behind as stray words.
    if (*texto == '-' || *texto == '+')
        ++texto;
    return *texto >= '0' && *texto <= '9';
}

// The long options whose name starts with nombre (what was typed between "--" and any "=");
// the one of exactly that name alone when there is one.
std::vector<const option*> Candidatas(const std::string& nombre) {
    std::vector<const option*> candidatas;
    // The typed name "h" gives help and host, while "host" gives host alone. An empty name matches
    // nothing; without that test, comparing zero characters would match every option.
    for (const option* o = LARGAS; o->name; ++o) {
        if (nombre == o->name)
            return {o};
        if (!nombre.empty() && std::strncmp(o->name, nombre.c_str(), nombre.size()) == 0)
            candidatas.push_back(o);
    }
    return candidatas;
}

// What getopt_long refused, named as typed: an unknown or ambiguous long option, a long
// option without values given one, or an unknown letter.
std::string OpcionMala(int argc, char** argv) {
    // getopt_long has already moved optind past a long option when it refuses it, so the culprit
    // is the word before. The bounds keep the index inside argv.
    const std::string palabra = optind > 0 && optind <= argc ? argv[optind - 1] : "";
    const std::size_t igual = palabra.find('=');
    // For "--windowed=1" the '=' is at 10, so 8 characters from position 2 give "windowed".
    // Without an '=' the length wraps to a huge number and substr stops at the end of the word.
    const auto candidatas = palabra.compare(0, 2, "--") == 0
                                ? Candidatas(palabra.substr(2, igual - 2))
                                : std::vector<const option*>{};
    // A letter refused inside a word of letters leaves optind on the word before it, which
    // may be a long option: the word is the culprit only when optopt is that option's.
    const bool larga = palabra.compare(0, 2, "--") == 0 &&
                       (optopt == 0 || (candidatas.size() == 1 && candidatas[0]->val == optopt));
    // For a short option optopt holds the refused letter, which may sit in the middle of a word
    // such as -vx, so the letter is named and not the word.
    if (!larga)
        return std::string("unknown option -") + static_cast<char>(optopt);
    // The full name from the table is shown, so "--win=1" is answered with "--windowed takes no
    // value".
    if (candidatas.size() == 1 && igual != std::string::npos)
        return "option " + palabra + ": --" + candidatas[0]->name + " takes no value";
    if (candidatas.size() > 1) {
        std::string nombres;
        // The first name gets no comma: "--h" lists "--help, --host".
        for (const option* o : candidatas)
            nombres += std::string(nombres.empty() ? "--" : ", --") + o->name;
        return "option " + palabra + " is ambiguous: " + nombres;
    }
    return "unknown option " + palabra;
}

} // namespace

// Accepts text only if all of it is one decimal number in range, and leaves valor untouched
// otherwise. Callers rely on that to keep a default or an unset mark.
bool Opciones::LeerEntero(const char* texto, int minimo, int maximo, int& valor) {
    char* fin = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an earlier error would
    // otherwise make a good number fail.
    errno = 0;
    const long v = std::strtol(texto, &fin, 10);
    // The tests refuse, in order, no digits at all, anything after the number ("3x"), a number too
    // large for long, and one out of range. The range is checked on the long, before the cast to
    // int could change the value. Leading spaces pass, since strtol skips them.
    if (fin == texto || *fin != '\0' || errno != 0 || v < minimo || v > maximo)
        return false;
    valor = static_cast<int>(v);
    return true;
}

void Opciones::ResolverRutas(const char* carpeta) {
    if (carpeta == nullptr || carpeta[0] != '/')
        return;
    for (std::string* ruta : {&repeticion, &fantasma})
        if (!ruta->empty() && (*ruta)[0] != '/')
            *ruta = std::string(carpeta) + "/" + *ruta;
    // A bare name not found there still names a shipped track.
    const std::string editado = std::string(carpeta) + "/" + circuitoEditado;
    struct stat info;
    if (!circuitoEditado.empty() && circuitoEditado[0] != '/' && stat(editado.c_str(), &info) == 0)
        circuitoEditado = editado;
}

// Returns 0 after help or version, 2 after a bad line and -1 when the game should start; -1 cannot
// be mistaken for either exit status. Fields set before a refusal keep their new values.
int Opciones::Leer(int argc, char** argv, std::FILE* salida, std::FILE* errores) {
    optind = 0; // glibc starts its scan afresh, so the parser can run more than once
    opterr = 0; // our own message names the option
    int opcion;
    std::string error;
    // The leading ':' makes getopt_long return ':' for a missing value instead of '?', which lets
    // Tomar tell that case from an unknown option.
    while ((opcion = getopt_long(argc, argv, ":hv", LARGAS, nullptr)) != -1) {
        // Help and version act as soon as they are reached, so a mistake later on the line is not
        // reported, while one before them is.
        if (opcion == 'h') {
            std::fputs(USO, salida);
            // AYUDA is a format with two %d, one for --host and one for --join. A literal percent
            // sign added to it must be written as %%.
            std::fprintf(salida, AYUDA, PUERTO_POR_DEFECTO, PUERTO_POR_DEFECTO);
            return 0;
        }
        if (opcion == 'v') {
            std::fprintf(salida, "vuelta %s\n", VUELTA_VERSION);
            return 0;
        }
        if (!Tomar(opcion, argc, argv, error))
            return MalUso(errores, error);
    }
    if (!Completar(argc, argv, error))
        return MalUso(errores, error);
    return -1;
}

bool Opciones::Tomar(int opcion, int argc, char** argv, std::string& error) {
    switch (opcion) {
    case OPCION_ESCALA:
        if (LeerEntero(optarg, 1, ESCALA_MAXIMA, escala))
            return true;
        error = std::string("--scale takes a whole number from 1 to 4, not \"") + optarg + "\"";
        return false;
    case OPCION_VENTANA:
        enVentana = true;
        return true;
    case OPCION_FPS:
        if (LeerEntero(optarg, 0, FOTOGRAMAS_MAXIMOS, fotogramas))
            return true;
        error = std::string("--fps takes a whole number from 0 to ") +
                std::to_string(FOTOGRAMAS_MAXIMOS) + ", not \"" + optarg + "\"";
        return false;
    case OPCION_CIRCUITO:
        // A bare name: outside input must not steer the path out of tracks/.
        if (optarg[0] != '\0' && optarg[0] != '.' && !std::strchr(optarg, '/')) {
            circuito = optarg;
            return true;
        }
        error = std::string("--track takes a file name inside tracks/ (no '/', not starting "
                            "with '.'), not \"") +
                optarg + "\"";
        return false;
    case OPCION_REPETICION:
        repeticion = optarg;
        return true;
    case OPCION_CONTRA_RELOJ:
        contraReloj = true;
        return true;
    case OPCION_FANTASMA:
        TomarFantasma(optarg);
        if (!fantasma.empty())
            return true;
        error = "--ghost takes a replay file, FILE or FILE:CAR (CAR 1 to 8)";
        return false;
    case OPCION_ANFITRION:
        return TomarAnfitrion(argc, argv, error);
    case OPCION_UNIRSE:
        return TomarUnirse(optarg, error);
    case OPCION_EDITAR:
        // "--edit FILE" as well as "--edit=FILE"; a next word that is an option is none.
        editar = true;
        if (optarg != nullptr)
            circuitoEditado = optarg;
        else if (optind < argc && argv[optind][0] != '-')
            circuitoEditado = argv[optind++];
        return true;
    case ':':
        error = std::string("option ") + argv[optind - 1] + " needs a value";
        return false;
    default:
        error = OpcionMala(argc, argv);
        return false;
    }
}

bool Opciones::TomarAnfitrion(int argc, char** argv, std::string& error) {
    // "--host 28760" as well as "--host=28760": a next word that is a number, even a bad
    // one, is the port.
    const char* valor = optarg;
    // getopt_long fills optarg for an optional value only in the "=" form, so the separate word is
    // taken by hand. Advancing optind consumes it; otherwise Completar would refuse it as an
    // unexpected argument. In "--host --fps 60" the next word is no number and stays for the loop.
    if (valor == nullptr && optind < argc && PareceNumero(argv[optind]))
        valor = argv[optind++];
    anfitrion = true;
    // Without a value puerto is left as it was, and Completar supplies the default if it is still
    // unset.
    if (valor == nullptr || LeerEntero(valor, 1, 65535, puerto))
        return true;
    error = std::string("--host takes a port from 1 to 65535, not \"") + valor + "\"";
    return false;
}

bool Opciones::TomarUnirse(const std::string& d, std::string& error) {
    // ENet 1.3 speaks IPv4 only: an IPv6 address would be read as host and port.
    if (d[0] == '[' || d.find(':') != d.rfind(':')) {
        // Two different colon positions mean at least two colons, as in "::1". With one colon or
        // none, find and rfind agree and the text goes on to be split.
        error = "--join: IPv6 addresses such as \"" + d +
                "\" are not supported (the network library speaks IPv4 only); give an IPv4 "
                "address or a host name";
        return false;
    }
    // "host:28760" splits at 4 into "host" and "28760". Without a colon the whole text is the
    // address and puerto is not touched.
    const std::size_t dos = d.rfind(':');
    unirse = dos == std::string::npos ? d : d.substr(0, dos);
    // A colon with nothing after it counts as a bad port, because LeerEntero refuses empty text.
    const bool puertoMalo =
        dos != std::string::npos && !LeerEntero(d.c_str() + dos + 1, 1, 65535, puerto);
    if (!unirse.empty() && unirse.size() <= 255 && !puertoMalo)
        return true;
    error = "--join takes ADDRESS or ADDRESS:PORT (a port from 1 to 65535), not \"" + d + "\"";
    return false;
}

void Opciones::TomarFantasma(const std::string& valor) {
    // FILE:CAR when what follows the last ':' is a car's number; else all of it is FILE.
    const std::size_t dos = valor.rfind(':');
    int coche = SIN_VALOR;
    if (dos != std::string::npos && LeerEntero(valor.c_str() + dos + 1, 1, 8, coche)) {
        fantasma = valor.substr(0, dos);
        cocheFantasma = coche;
    } else {
        fantasma = valor;
        cocheFantasma = SIN_VALOR;
    }
}

bool Opciones::Completar(int argc, char** argv, std::string& error) {
    if (optind < argc)
        error = std::string("unexpected argument \"") + argv[optind] + "\"";
    else if (anfitrion && !unirse.empty())
        error = "--host and --join cannot be used together";
    else if ((anfitrion || !unirse.empty()) && !repeticion.empty())
        error = "--replay cannot be used with --host or --join";
    else if ((anfitrion || !unirse.empty() || !repeticion.empty()) &&
             (contraReloj || !fantasma.empty()))
        error = "--time-trial and --ghost cannot be used with --replay, --host or --join";
    else if (editar && (anfitrion || !unirse.empty() || !repeticion.empty()))
        error = "--edit cannot be used with --host, --join or --replay";
    if (!error.empty())
        return false;
    if ((anfitrion || !unirse.empty()) && puerto == SIN_VALOR)
        puerto = PUERTO_POR_DEFECTO;
    return true;
}
