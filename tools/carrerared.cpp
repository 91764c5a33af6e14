// carrerared: one machine of a race over the network, headless (no window, no drawing):
// the race logic of the game over real ENet, with scripted people. The tests start two or
// three of them on the loopback address and compare what they print.
//
//   carrerared --host PORT --machines N --track FILE [--players P] [--delay D] [--replay OUT]
//   carrerared --join ADDRESS:PORT [--players P] [--replay OUT] [--die-at STEP]
//
// The host starts once N - 1 machines are ready and ends the race when every car has
// finished. Each prints its steps, final state hash, finishing order and hand-overs.
// --die-at kills the process (no goodbye) once it has performed that step. Every run stops
// by itself: after TIEMPO_MAXIMO_S seconds it gives up with status 3.

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "base/Excepcion.h"
#include "base/FicheroCircuito.h"
#include "controls/ControlGuion.h"
#include "net/SesionRed.h"
#include "net/TransporteEnet.h"
#include "play/CarreraRed.h"
#include "race/Carrera.h"
#include "replay/Repeticion.h"

namespace {

const int TIEMPO_MAXIMO_S = 240;

int Uso() {
    std::fprintf(stderr, "usage: carrerared --host PORT --machines N --track FILE [--players P] "
                         "[--delay D] [--replay OUT]\n"
                         "       carrerared --join ADDRESS:PORT [--players P] [--replay OUT] "
                         "[--die-at STEP]\n");
    return 2;
}

struct Opciones {
    bool anfitrion = false;
    int puerto = 0;
    std::string direccion;
    int maquinas = 2;
    int jugadores = 1;
    int retardo = SesionRed::RETARDO_POR_DEFECTO;
    std::string pista, repeticion;
    long morirEn = -1;
};

bool Leer(int argc, char** argv, Opciones& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool valor = i + 1 < argc;
        if (a == "--host" && valor) {
            o.anfitrion = true;
            o.puerto = std::atoi(argv[++i]);
        } else if (a == "--join" && valor) {
            const std::string d = argv[++i];
            const std::size_t dos = d.rfind(':');
            if (dos == std::string::npos)
                return false;
            o.direccion = d.substr(0, dos);
            o.puerto = std::atoi(d.c_str() + dos + 1);
        } else if (a == "--machines" && valor) {
            o.maquinas = std::atoi(argv[++i]);
        } else if (a == "--players" && valor) {
            o.jugadores = std::atoi(argv[++i]);
        } else if (a == "--delay" && valor) {
            o.retardo = std::atoi(argv[++i]);
        } else if (a == "--track" && valor) {
            o.pista = argv[++i];
        } else if (a == "--replay" && valor) {
            o.repeticion = argv[++i];
        } else if (a == "--die-at" && valor) {
            o.morirEn = std::atol(argv[++i]);
        } else {
            return false;
        }
    }
    return o.puerto > 0 && o.puerto < 65536 && o.jugadores >= 1 && o.jugadores <= 4 &&
           o.maquinas >= 1 && o.maquinas <= 8 && (!o.anfitrion || !o.pista.empty());
}

const char* Aviso(SesionRed::Aviso a) {
    switch (a) {
    case SesionRed::Aviso::NINGUNO:
        return "none";
    case SesionRed::Aviso::SIN_CONEXION:
        return "no connection";
    case SesionRed::Aviso::VERSION:
        return "another version";
    case SesionRed::Aviso::LLENO:
        return "full";
    case SesionRed::Aviso::ANFITRION_TERMINO:
        return "the host ended the race";
    case SesionRed::Aviso::DIVERGENCIA:
        return "divergence";
    case SesionRed::Aviso::MENSAJE_MALO:
        return "bad message";
    case SesionRed::Aviso::PISTA_MALA:
        return "track refused";
    case SesionRed::Aviso::MAQUINA_SALIO:
        return "a machine left";
    }
    return "?";
}

} // namespace

int main(int argc, char** argv) {
    Opciones o;
    if (!Leer(argc, argv, o))
        return Uso();
    const auto inicio = std::chrono::steady_clock::now();
    auto agotado = [&] {
        return std::chrono::steady_clock::now() - inicio > std::chrono::seconds(TIEMPO_MAXIMO_S);
    };

    std::string error;
    std::unique_ptr<TransporteEnet> red =
        o.anfitrion
            ? TransporteEnet::Anfitrion(static_cast<std::uint16_t>(o.puerto), "127.0.0.1", error)
            : TransporteEnet::Invitado(o.direccion, static_cast<std::uint16_t>(o.puerto), error);
    if (!red) {
        std::fprintf(stderr, "carrerared: %s\n", error.c_str());
        return 1;
    }
    if (o.anfitrion) {
        std::printf("listening on port %d\n", o.puerto); // joiners may come now
        std::fflush(stdout);
    }
    SesionRed sesion(*red, o.anfitrion ? SesionRed::Papel::ANFITRION : SesionRed::Papel::INVITADO,
                     o.jugadores);
    std::string texto;
    if (o.anfitrion) {
        if (!FicheroCircuito::Leer(o.pista, texto, error)) {
            std::fprintf(stderr, "carrerared: %s\n", error.c_str());
            return 1;
        }
    }

    // The room: the host waits for every machine to be ready, a joiner says it is.
    while (sesion.EstadoSesion() != SesionRed::Estado::CARRERA) {
        if (agotado() || sesion.EstadoSesion() == SesionRed::Estado::CERRADA) {
            std::fprintf(stderr, "carrerared: no race: %s\n", Aviso(sesion.UltimoAviso()));
            return 3;
        }
        sesion.Atender();
        if (o.anfitrion) {
            int listas = 0;
            for (const SesionRed::Maquina& m : sesion.Sala())
                listas += m.lista ? 1 : 0;
            if (listas == o.maquinas) {
                const std::size_t barra = o.pista.find_last_of('/');
                sesion.Empezar(barra == std::string::npos ? o.pista : o.pista.substr(barra + 1),
                               texto, o.retardo);
            }
        } else if (sesion.EstadoSesion() == SesionRed::Estado::SALA && !sesion.Listo()) {
            sesion.PonerListo(true);
        }
        red->Esperar(5);
    }

    CarreraRed carreraRed;
    Carrera carrera;
    ControlGuion guiones[Carrera::MAX_JUGADORES];
    Control* locales[Carrera::MAX_JUGADORES] = {};
    for (int i = 0; i < Carrera::MAX_JUGADORES; ++i)
        locales[i] = &guiones[i];
    try {
        carreraRed.Preparar(sesion, carrera, locales, 640, 480);
    } catch (const Excepcion& e) {
        sesion.RehusarPista(e.what());
        std::fprintf(stderr, "carrerared: %s\n", e.what());
        return 1;
    }
    const int primero = sesion.PrimerCoche(sesion.Yo());
    for (int i = 0; i < sesion.JugadoresDe(sesion.Yo()); ++i) {
        guiones[i].coche = &carrera.cochesCarrera[primero + i];
        guiones[i].circuito = &carrera.circuito;
        guiones[i].numero = primero + i;
    }

    std::atomic<int> ticks{0};
    bool salir = false;
    for (;;) {
        if (agotado()) {
            std::fprintf(stderr, "carrerared: the race did not end in time\n");
            return 3;
        }
        if (o.morirEn >= 0 && static_cast<long>(carrera.reloj) >= o.morirEn)
            kill(getpid(), SIGKILL); // as if the machine were switched off
        if (o.anfitrion && carrera.llegadas.size() == Carrera::NUM_COCHES)
            salir = true;
        ticks = 8; // as fast as the others allow
        const std::uint32_t antes = sesion.Reloj();
        if (!carreraRed.Turno(salir, false, ticks))
            break;
        if (sesion.Reloj() == antes)
            red->Esperar(1);
    }
    // Nobody leaves before everybody's race is over: a joiner leaving while the host still
    // runs its last steps would have its cars handed to the computer there. A joiner waits
    // for the host's room to say no race runs, the host for the joiners to go (at most a
    // few seconds each).
    const SesionRed::Aviso aviso = sesion.UltimoAviso();
    const auto fin = std::chrono::steady_clock::now();
    auto esperar = [&] {
        if (std::chrono::steady_clock::now() - fin > std::chrono::seconds(5) ||
            sesion.EstadoSesion() == SesionRed::Estado::CERRADA)
            return false;
        return o.anfitrion ? sesion.Sala().size() > 1 : sesion.CarreraEnCurso();
    };
    while (esperar()) {
        sesion.Atender();
        red->Esperar(5);
    }
    if (!o.repeticion.empty()) {
        std::ofstream(o.repeticion, std::ios::binary) << carreraRed.Resultado().Escribir();
    }
    std::printf("steps %d\nhash %016llx\norder", carrera.reloj,
                static_cast<unsigned long long>(carrera.HashEstado()));
    for (const Coche* c : carrera.llegadas)
        std::printf(" %d", carrera.NumeroCoche(c) + 1);
    std::printf("\n");
    const Repeticion r = carreraRed.Resultado();
    for (int i = 0; i < r.jugadores; ++i)
        if (r.relevo[i] != Repeticion::NUNCA)
            std::printf("handed car %d at step %u\n", i + 1, r.relevo[i]);
    std::printf("end: %s\nsent %llu bytes\n", Aviso(aviso),
                static_cast<unsigned long long>(red->BytesEnviados()));
    return 0;
}
