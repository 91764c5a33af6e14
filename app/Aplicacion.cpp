#include "app/Aplicacion.h"

#include "app/AjustesPantalla.h"
#include "app/HiloFondo.h"
#include "app/Opciones.h"

#include "base/ArchivoAjustes.h"
#include "base/DatosUsuario.h"
#include "base/Disposicion.h"
#include "base/Excepcion.h"
#include "base/FicheroCircuito.h"
#include "base/Ritmo.h"
#include "editor/EditarCircuito.h"
#include "frontend/Idioma.h"
#include "frontend/ListaCircuitos.h"
#include "frontend/Menu.h"
#include "frontend/MenuOpciones.h"
#include "frontend/MenuPrincipal.h"
#include "net/SesionAnfitrion.h"
#include "net/SesionInvitado.h"
#include "net/TransporteEnet.h"
#include "play/JugarCarrera.h"
#include "play/JugarCarreraRed.h"
#include "play/TextoEstadoRed.h"
#include "play/VerRepeticion.h"
#include "play/VerRepeticiones.h"
#include "replay/Repeticion.h"
#include "replay/VerificacionMarca.h"
#include "sonido/SalidaSonido.h"
#include "text/ClavesTraduccion.h"
#include "video/LimiteFotogramas.h"
#include "video/Video.h"
#include "world/ArchivoMarcas.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <string>

std::atomic<int> ticksPendientes{0};
std::atomic<bool> cerrarVentana{false};

FONT* fuenteNewtown = nullptr;
FONT* fuenteSmallFont = nullptr;
FONT* fuenteCrystal = nullptr;
DATAFILE* datoNewtown = nullptr;
DATAFILE* datoSmallFont = nullptr;
DATAFILE* datoCrystal = nullptr;

namespace {

const char* const DATOS = "data.dat";
constexpr int BITS_POR_PIXEL = 16;
constexpr int MENU_JUGAR = 0; // what MenuPrincipal returns to run a race
const char* const CIRCUITO_POR_DEFECTO = "test.trk";

// Called from the library's event thread: only raise the flag.
void AlCerrarVentana() {
    cerrarVentana = true;
}

// A request to stop (a desktop logging out, Ctrl+C) ends the game like closing its window.
// The library's own handler would shut it down from inside the signal, which hangs when the
// signal lands in the middle of a memory allocation. A second request ends it at once.
void AlPedirFin(int senal) {
    static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
    if (cerrarVentana.exchange(true)) {
        std::signal(senal, SIG_DFL);
        std::raise(senal);
    }
}

// The requests to stop.
sigset_t PeticionesDeFin() {
    sigset_t senales;
    sigemptyset(&senales);
    sigaddset(&senales, SIGTERM);
    sigaddset(&senales, SIGINT);
    return senales;
}

// The main thread's signal mask before RetenerPeticionesDeFin.
sigset_t mascaraAnterior;

// The frames stay 640x480; an enlarged picture needs a screen escala times as large.
void PonerModoGrafico(const AjustesPantalla& ajustes) {
    const int ancho = disposicion::pantalla::ANCHO * ajustes.escala;
    const int alto = disposicion::pantalla::ALTO * ajustes.escala;
    set_color_depth(BITS_POR_PIXEL);
    if (set_gfx_mode(ajustes.enVentana ? GFX_AUTODETECT_WINDOWED : GFX_AUTODETECT, ancho, alto, 0,
                     0) != 0)
        throw Excepcion("Cannot set a " + std::to_string(ancho) + "x" + std::to_string(alto) +
                        " graphics mode with 16-bit colour: " + std::string(allegro_error));
}

DATAFILE* CargarFuente(const char* nombre) {
    DATAFILE* dato = load_datafile_object(DATOS, nombre);
    // An object of another type under that name would be used as a font and crash.
    if (!dato || dato->type != DAT_FONT) {
        if (dato)
            unload_datafile_object(dato);
        throw Excepcion("Cannot load the font \"" + std::string(nombre) + "\" from " + DATOS);
    }
    return dato;
}

void Descargar(DATAFILE*& dato, FONT*& fuente) {
    if (dato)
        unload_datafile_object(dato);
    dato = nullptr;
    fuente = nullptr;
}

/// Records are shown verified only when their replay, run again, proves them.
void VerificarConRepeticiones(ArchivoMarcas& marcas) {
    marcas.PonerVerificador(
        [&marcas](const Marcas::Clave& clave, Marcas::Tipo tipo, const Marcas::Marca& marca) {
            std::string motivo;
            return VerificacionMarca::ComprobarGuardada(marcas, clave, tipo, marca, motivo);
        });
}

// The track to offer first: --track, else [game] track.
std::string CircuitoInicial(const Opciones& opciones) {
    if (!opciones.circuito.empty())
        return opciones.circuito;
    return get_config_string("game", "track", CIRCUITO_POR_DEFECTO);
}

/// The track a results table's choice races next: the same for R, the previous or next
/// listed for Left and Right. False when the choice was the menu (or no track is listed).
bool CircuitoSiguiente(ModoResultados::Eleccion eleccion, std::string& circuito) {
    using Eleccion = ModoResultados::Eleccion;
    if (eleccion == Eleccion::MENU || cerrarVentana)
        return false;
    if (eleccion == Eleccion::OTRA_VEZ)
        return true;
    ListaCircuitos lista;
    lista.Listar();
    if (lista.Vacia())
        return false;
    lista.Elegir(circuito);
    if (eleccion == Eleccion::ANTERIOR)
        lista.Anterior();
    else
        lista.Siguiente();
    circuito = lista.Actual().fichero;
    return true;
}

/// Races on this machine from the menu's choice until the results table's choice is the menu:
/// R races the same track again, Left and Right the previous and next track, which the menu
/// then offers.
void CarrerasLocales(Video& video, int jugadores, std::string& circuito, ArchivoMarcas& marcas,
                     const Fuentes& fuentes, LimiteFotogramas& limite, bool contraReloj = false) {
    auto jugar = [&] {
        return contraReloj ? JugarContraReloj(video, circuito, &marcas, fuentes, ticksPendientes,
                                              cerrarVentana, limite)
                           : JugarCarrera(video, jugadores, circuito, &marcas, fuentes,
                                          ticksPendientes, cerrarVentana, limite);
    };
    while (CircuitoSiguiente(jugar(), circuito)) {
    }
}

/// The title menu and what its items open, until Exit. contraReloj (--time-trial) is the mode
/// item's first value: Start runs time trials.
void MenuYCarreras(Video& video, int& jugadores, std::string& circuito, LimiteFotogramas& limite,
                   bool contraReloj, ArchivoAjustes& ajustesUsuario) {
    const Fuentes fuentes{fuenteCrystal, fuenteNewtown, fuenteSmallFont};
    ArchivoMarcas marcas(DatosUsuario::Carpeta());
    VerificarConRepeticiones(marcas);
    while (!cerrarVentana) {
        const int eleccion = MenuPrincipal(video, jugadores, circuito, marcas, fuentes,
                                           ticksPendientes, cerrarVentana, limite, &contraReloj);
        if (cerrarVentana)
            return;
        switch (eleccion) {
        case Menu::EMPEZAR:
            CarrerasLocales(video, jugadores, circuito, marcas, fuentes, limite, contraReloj);
            break;
        case Menu::OPCIONES:
            MenuOpciones(video, ajustesUsuario, fuentes, ticksPendientes, cerrarVentana, limite);
            break;
        case Menu::REPETICIONES:
            VerRepeticiones(video, fuentes, ticksPendientes, cerrarVentana, limite);
            break;
        case Menu::EDITOR:
            EditarCircuito(video, circuito, fuentes, ticksPendientes, cerrarVentana, limite);
            break;
        default:
            return;
        }
    }
}

/// How long a notice (a race ended, a machine refused...) stays on the status line.
constexpr auto TIEMPO_AVISO = std::chrono::seconds(6);

/// Follows a session's notices: each connection it closed is told on standard error, and a
/// notice is forgotten after TIEMPO_AVISO (but for a closed connection's, which stays).
struct SeguimientoAvisos {
    SesionRed::Aviso visto = SesionRed::Aviso::NINGUNO;
    std::chrono::steady_clock::time_point desde = std::chrono::steady_clock::now();

    void Atender(SesionRed& sesion) {
        for (const std::string& cierre : sesion.Cierres())
            std::fprintf(stderr, "vuelta: a network connection was closed: %s\n", cierre.c_str());
        const SesionRed::Aviso aviso = sesion.UltimoAviso();
        const auto ahora = std::chrono::steady_clock::now();
        if (aviso != visto) {
            visto = aviso;
            desde = ahora;
        } else if (aviso != SesionRed::Aviso::NINGUNO && ahora - desde > TIEMPO_AVISO &&
                   sesion.EstadoSesion() != SesionRed::Estado::CERRADA) {
            sesion.OlvidarAviso();
            visto = SesionRed::Aviso::NINGUNO;
        }
    }
};

/// The menu and races of a machine that hosts races over the network: the status line and
/// the panel of joining machines (an F key removes one). When the port cannot be used the
/// status line says so and Start runs local races.
void MenuYCarrerasAnfitrion(Video& video, int& jugadores, std::string& circuito,
                            LimiteFotogramas& limite, int puerto) {
    const Fuentes fuentes{fuenteCrystal, fuenteNewtown, fuenteSmallFont};
    ArchivoMarcas marcas(DatosUsuario::Carpeta());
    VerificarConRepeticiones(marcas);
    std::string error;
    std::unique_ptr<TransporteEnet> transporte =
        TransporteEnet::Anfitrion(static_cast<std::uint16_t>(puerto), "", error);
    std::unique_ptr<SesionAnfitrion> sesion;
    if (transporte)
        sesion = std::make_unique<SesionAnfitrion>(*transporte, jugadores);
    else
        std::fprintf(stderr, "vuelta: %s\n", error.c_str());
    SeguimientoAvisos avisos;
    std::string circuitoDicho; // the track the joining machines were told of
    const EnlaceRed enlace = [&](int personas, const std::string& elegido, int quitar,
                                 PantallaRed& pantalla) {
        if (!sesion) {
            pantalla.estado = strtab_get(CLAVE_NET_PORT_TAKEN, puerto);
            return false;
        }
        if (elegido != circuitoDicho) {
            circuitoDicho = elegido;
            std::string texto, error;
            if (FicheroCircuito::Leer(std::string(ListaCircuitos::CARPETA) + elegido, texto, error))
                sesion->ElegirCircuito(elegido, texto);
        }
        sesion->PonerJugadores(personas);
        if (quitar > 0)
            sesion->Quitar(quitar - 1);
        sesion->Atender();
        avisos.Atender(*sesion);
        pantalla.estado = TextoEstadoRed(*sesion, puerto);
        pantalla.maquinas = LineasMaquinasRed(*sesion);
        return false;
    };
    while (!cerrarVentana &&
           MenuPrincipal(video, jugadores, circuito, marcas, fuentes, ticksPendientes,
                         cerrarVentana, limite, enlace) == MENU_JUGAR &&
           !cerrarVentana) {
        if (!sesion) {
            CarrerasLocales(video, jugadores, circuito, marcas, fuentes, limite);
            continue;
        }
        // The results table's R or track change races again with the machines ready for it.
        do
            sesion->PonerJugadores(jugadores);
        while (CircuitoSiguiente(EmpezarCarreraRed(video, *sesion, circuito, fuentes,
                                                   ticksPendientes, cerrarVentana, limite),
                                 circuito));
    }
}

/// The menu and races of a machine that joins the races of a host: Start says ready (or no
/// longer ready), and the host's start runs the race. When the host cannot be reached the
/// status line says so and Start runs local races.
void MenuYCarrerasInvitado(Video& video, int& jugadores, std::string& circuito,
                           LimiteFotogramas& limite, const std::string& direccion, int puerto) {
    const Fuentes fuentes{fuenteCrystal, fuenteNewtown, fuenteSmallFont};
    ArchivoMarcas marcas(DatosUsuario::Carpeta());
    VerificarConRepeticiones(marcas);
    std::string error;
    std::unique_ptr<TransporteEnet> transporte =
        TransporteEnet::Invitado(direccion, static_cast<std::uint16_t>(puerto), error);
    std::unique_ptr<SesionInvitado> sesion;
    if (transporte)
        sesion = std::make_unique<SesionInvitado>(*transporte, jugadores);
    else
        std::fprintf(stderr, "vuelta: %s\n", error.c_str());
    SeguimientoAvisos avisos;
    unsigned circuitoVisto = 0; // the host's choices of track already read
    FichaCircuito circuitoAnfitrion;
    bool hayCircuitoAnfitrion = false;
    const EnlaceRed enlace = [&](int personas, const std::string&, int, PantallaRed& pantalla) {
        if (!sesion) {
            pantalla.estado = strtab_get(CLAVE_NET_NO_CONNECTION);
            return false;
        }
        sesion->PonerJugadores(personas);
        sesion->Atender();
        avisos.Atender(*sesion);
        pantalla.estado = TextoEstadoRed(*sesion, direccion);
        // While connected the panel shows the track the host will race, not this machine's.
        if (sesion->CambiosCircuitoAnfitrion() != circuitoVisto) {
            circuitoVisto = sesion->CambiosCircuitoAnfitrion();
            hayCircuitoAnfitrion =
                FichaDeTexto(sesion->NombreCircuitoAnfitrion(), sesion->TextoCircuitoAnfitrion(),
                             circuitoAnfitrion);
        }
        const bool conectada = sesion->EstadoSesion() == SesionRed::Estado::SALA ||
                               sesion->EstadoSesion() == SesionRed::Estado::CARRERA;
        pantalla.circuitoAnfitrion =
            conectada && hayCircuitoAnfitrion ? &circuitoAnfitrion : nullptr;
        return sesion->EstadoSesion() == SesionRed::Estado::CARRERA;
    };
    while (!cerrarVentana &&
           MenuPrincipal(video, jugadores, circuito, marcas, fuentes, ticksPendientes,
                         cerrarVentana, limite, enlace) == MENU_JUGAR &&
           !cerrarVentana) {
        if (!sesion || sesion->EstadoSesion() == SesionRed::Estado::CERRADA)
            CarrerasLocales(video, jugadores, circuito, marcas, fuentes, limite);
        else if (sesion->EstadoSesion() == SesionRed::Estado::CARRERA)
            // Each race the host starts while this machine is ready from the table is run.
            while (
                JugarCarreraRed(video, *sesion, fuentes, ticksPendientes, cerrarVentana, limite)) {
            }
        else
            sesion->PonerListo(!sesion->Listo()); // Start says ready, or no longer ready
    }
}

} // namespace

void ContarTick() {
    ticksPendientes++;
}

void RetenerPeticionesDeFin() {
    const sigset_t senales = PeticionesDeFin();
    pthread_sigmask(SIG_BLOCK, &senales, &mascaraAnterior);
}

void AtenderPeticionesDeFin() {
    struct sigaction accion = {};
    accion.sa_handler = AlPedirFin;
    sigemptyset(&accion.sa_mask);
    for (int senal : {SIGTERM, SIGINT})
        sigaction(senal, &accion, nullptr);
    pthread_sigmask(SIG_SETMASK, &mascaraAnterior, nullptr);
}

void CargarFuentes() {
    if (!exists(DATOS))
        throw Excepcion("Cannot find the data file \"" + std::string(DATOS) +
                        "\" in the folder the game runs in");
    datoNewtown = CargarFuente("newtown");
    fuenteNewtown = static_cast<FONT*>(datoNewtown->dat);
    datoSmallFont = CargarFuente("small_font");
    fuenteSmallFont = static_cast<FONT*>(datoSmallFont->dat);
    datoCrystal = CargarFuente("crystal");
    fuenteCrystal = static_cast<FONT*>(datoCrystal->dat);
}

void InstalarTick() {
    install_int_ex(ContarTick, BPS_TO_TIMER(TICKS_POR_SEGUNDO));
}

// Safe after a partial start-up too: removing a timer that never ran does nothing.
void LiberarRecursos() {
    remove_int(ContarTick);
    SalidaSonido::Descargar();
    Descargar(datoCrystal, fuenteCrystal);
    Descargar(datoNewtown, fuenteNewtown);
    Descargar(datoSmallFont, fuenteSmallFont);
}

namespace {

/// Reads the replay asked for on the command line; an unusable file ends the game with
/// the reason.
void LeerRepeticion(const std::string& fichero, Repeticion& repeticion) {
    std::string error;
    if (!Repeticion::LeerFichero(fichero, repeticion, error))
        throw Excepcion(error);
}

/// A replay on the command line, labelled in the configured language like a race.
void MostrarRepeticion(Video& video, const Repeticion& repeticion, const std::string& fichero,
                       LimiteFotogramas& limite) {
    Idioma idioma;
    idioma.ElegirIdiomaConfigurado();
    VerRepeticion(video, repeticion, fichero, {fuenteCrystal, fuenteNewtown, fuenteSmallFont},
                  ticksPendientes, cerrarVentana, limite);
}

/// --ghost: time trials against a replay's car on its track until the results table's
/// choice is not R (the same again).
void CarrerasContraFantasma(Video& video, const Repeticion& repeticion, const Opciones& opciones,
                            LimiteFotogramas& limite) {
    Idioma idioma;
    idioma.ElegirIdiomaConfigurado();
    ArchivoMarcas marcas(DatosUsuario::Carpeta());
    VerificarConRepeticiones(marcas);
    marcas.Cargar();
    int coche = 0; // the first car a player drove, unless one is named
    while (coche < repeticion.jugadores - 1 && !repeticion.conEntradas[coche])
        ++coche;
    if (opciones.cocheFantasma != Opciones::SIN_VALOR)
        coche = opciones.cocheFantasma - 1;
    while (!cerrarVentana &&
           JugarContraFantasma(video, repeticion, opciones.fantasma, coche, &marcas,
                               {fuenteCrystal, fuenteNewtown, fuenteSmallFont}, ticksPendientes,
                               cerrarVentana, limite) == ModoResultados::Eleccion::OTRA_VEZ) {
    }
}

/// The track editor on the command line's file, labelled in the configured language.
void Editar(Video& video, const std::string& fichero, LimiteFotogramas& limite) {
    Idioma idioma;
    idioma.ElegirIdiomaConfigurado();
    EditarCircuito(video, fichero, {fuenteCrystal, fuenteNewtown, fuenteSmallFont}, ticksPendientes,
                   cerrarVentana, limite);
}

// Ends the game after an error: what it holds freed, the graphics mode left so that the
// message can be seen, the message on standard error and in a box. Allocates nothing, since
// the error may be the lack of memory.
int InformarError(const char* mensaje) {
    LiberarRecursos();
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    std::fprintf(stderr, "vuelta: %s\n", mensaje);
    allegro_message("%s", mensaje);
    return EXIT_FAILURE;
}

} // namespace

int Aplicacion(const Opciones& opciones) {
    // The settings file's values go before the library's configuration file's.
    ArchivoAjustes ajustesUsuario(DatosUsuario::CarpetaAjustes());
    ajustesUsuario.Cargar();
    ajustesUsuario.Aplicar();
    return Aplicacion(opciones, ajustesUsuario);
}

int Aplicacion(const Opciones& opciones, ArchivoAjustes& ajustesUsuario) {
    try {
        AjustesPantalla ajustes = AjustesPantalla::Leer(opciones, stderr);
        int anchoEscritorio, altoEscritorio;
        if (get_desktop_resolution(&anchoEscritorio, &altoEscritorio) == 0)
            ajustes.AjustarAPantalla(anchoEscritorio, altoEscritorio, stderr);
        Video video(ajustes.escala);
        video.mostrarFps = ajustes.mostrarFps;
        LimiteFotogramas limite(ajustes.fotogramas);
        int jugadores = 1;
        std::string circuito = CircuitoInicial(opciones);
        Repeticion repeticion;
        if (!opciones.repeticion.empty())
            LeerRepeticion(opciones.repeticion, repeticion);
        else if (!opciones.fantasma.empty())
            LeerRepeticion(opciones.fantasma, repeticion);
        set_close_button_callback(AlCerrarVentana);
        PonerModoGrafico(ajustes);
        CargarFuentes();
        SalidaSonido::CargarEfectos(DATOS);
        InstalarTick();
        video.Iniciar(true, MODO_AUTOMATICO);
        // A frame limit asks for a game that spares the processor: frames go to X straight,
        // and, since they are sent as they are drawn, input is read when it comes.
        if (ajustes.fotogramas > 0 && video.PresentarEnX(HiloFondo::Despertar))
            HiloFondo::PorEventos(video.ConexionX());
        if (opciones.anfitrion)
            MenuYCarrerasAnfitrion(video, jugadores, circuito, limite, opciones.puerto);
        else if (!opciones.unirse.empty())
            MenuYCarrerasInvitado(video, jugadores, circuito, limite, opciones.unirse,
                                  opciones.puerto);
        else if (!opciones.fantasma.empty())
            CarrerasContraFantasma(video, repeticion, opciones, limite);
        else if (opciones.editar)
            Editar(video, opciones.circuitoEditado, limite);
        else if (opciones.repeticion.empty())
            MenuYCarreras(video, jugadores, circuito, limite, opciones.contraReloj, ajustesUsuario);
        else
            MostrarRepeticion(video, repeticion, opciones.repeticion, limite);
        LiberarRecursos();
        return EXIT_SUCCESS;
    } catch (const Excepcion& e) {
        return InformarError(e.what());
    } catch (const std::bad_alloc&) {
        return InformarError("The game ran out of memory and cannot go on.");
    } catch (const std::exception& e) {
        // A fault of the game itself, not of its files: what the library said is all there is.
        static char mensaje[256];
        std::snprintf(mensaje, sizeof mensaje, "Internal error: %s", e.what());
        return InformarError(mensaje);
    }
}
