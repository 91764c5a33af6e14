// carrerared: one machine of a race over the network, headless (no window, no drawing):
// the race logic of the game over real ENet, with scripted people. The tests start two or
// three of them on the loopback address and compare what they print.
//
//   carrerared --host PORT --machines N --track FILE [--players P] [--delay D] [--replay OUT]
//              [--end-at STEP]
//   carrerared --join ADDRESS:PORT [--players P] [--replay OUT] [--die-at STEP]
//   (either also [--window W] [--realtime] [--progress N])
//   carrerared --flood ADDRESS:PORT --from LOCAL --count N
//   carrerared --hold N --join ADDRESS:PORT --from LOCAL --seconds S
//
// The host starts once N - 1 machines are ready and ends the race when every car has
// finished. Each prints its steps, final state hash, finishing order and hand-overs.
// --die-at kills the process (no goodbye) once it has performed that step; --end-at makes
// the host end the race (as Esc) once it shows that step. --window sets the steps shown
// ahead of the confirmed ones (0: lockstep). Without --realtime the race runs as fast as
// the others allow; with it, at the game's 100 steps a second in turns of 60 frames a second,
// and it prints what the network cost: steps a second shown ("shown/s"), the longest stall, the
// rollbacks and their processor time, and the bytes sent a second (UDP/IP headers
// counted). The steps a second are those from the first step shown to the last before the
// race was ending: the start's wait is left out. --progress N prints "at step S" every N
// steps shown, so that a test may act mid-race (kill the machine from outside). Every run
// stops by itself: after TIEMPO_MAXIMO_S seconds it gives up with status 3.
//
// The last two besiege a host from the local address LOCAL (e.g. 127.0.0.2): --flood makes N
// connection attempts one after another, each dropped without a goodbye (every other one
// after its handshake is answered, the others half-way through it); --hold opens N
// connections that say hello and then idle for S seconds.

#include <enet/enet.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/Excepcion.h"
#include "base/FicheroCircuito.h"
#include "controls/ControlGuion.h"
#include "net/SesionAnfitrion.h"
#include "net/SesionInvitado.h"
#include "net/TransporteEnet.h"
#include "play/CarreraRed.h"
#include "race/Carrera.h"
#include "replay/Repeticion.h"

namespace {

const int TIEMPO_MAXIMO_S = 240;
constexpr int BYTES_CABECERA_UDP_IP = 28; ///< per datagram, not counted by ENet
constexpr int TICKS_POR_SEGUNDO = 100;
constexpr auto FOTOGRAMA = std::chrono::microseconds(16667); ///< --realtime's turns

int Uso() {
    std::fprintf(stderr, "usage: carrerared --host PORT --machines N --track FILE [--players P] "
                         "[--delay D] [--replay OUT] [--end-at STEP] [--window W] [--realtime] "
                         "[--progress N]\n"
                         "       carrerared --join ADDRESS:PORT [--players P] [--replay OUT] "
                         "[--die-at STEP] [--window W] [--realtime] [--progress N]\n"
                         "       carrerared --flood ADDRESS:PORT --from LOCAL --count N\n"
                         "       carrerared --hold N --join ADDRESS:PORT --from LOCAL "
                         "--seconds S\n");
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
    long acabarEn = -1; ///< --end-at
    int avance = 0;     ///< --progress: a line every that many steps shown
    int prevision = CarreraRed::PREVISION_POR_DEFECTO;
    bool tiempoReal = false;
    std::string desde; ///< --flood, --hold: the local address
    int inundar = 0;   ///< --flood: connection attempts
    int retener = 0;   ///< --hold: idle connections
    int segundos = 0;  ///< --hold: for how long
};

bool LeerDireccion(const std::string& d, Opciones& o) {
    const std::size_t dos = d.rfind(':');
    if (dos == std::string::npos)
        return false;
    o.direccion = d.substr(0, dos);
    o.puerto = std::atoi(d.c_str() + dos + 1);
    return true;
}

bool Leer(int argc, char** argv, Opciones& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool valor = i + 1 < argc;
        if (a == "--host" && valor) {
            o.anfitrion = true;
            o.puerto = std::atoi(argv[++i]);
        } else if ((a == "--join" || a == "--flood") && valor) {
            if (!LeerDireccion(argv[++i], o))
                return false;
        } else if (a == "--count" && valor) {
            o.inundar = std::atoi(argv[++i]);
        } else if (a == "--hold" && valor) {
            o.retener = std::atoi(argv[++i]);
        } else if (a == "--seconds" && valor) {
            o.segundos = std::atoi(argv[++i]);
        } else if (a == "--from" && valor) {
            o.desde = argv[++i];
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
        } else if (a == "--end-at" && valor) {
            o.acabarEn = std::atol(argv[++i]);
        } else if (a == "--window" && valor) {
            o.prevision = std::atoi(argv[++i]);
        } else if (a == "--progress" && valor) {
            o.avance = std::atoi(argv[++i]);
        } else if (a == "--realtime") {
            o.tiempoReal = true;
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

/// Tells every connection the session closed, as the game does.
void Contar(SesionRed& sesion) {
    for (const std::string& c : sesion.Cierres())
        std::fprintf(stderr, "carrerared: a network connection was closed: %s\n", c.c_str());
}

/// --flood: attempts one after another, each left without a goodbye.
int Inundar(const Opciones& o) {
    ENetAddress destino, local;
    if (enet_initialize() != 0 || enet_address_set_host(&destino, o.direccion.c_str()) != 0 ||
        enet_address_set_host_ip(&local, o.desde.c_str()) != 0)
        return 1;
    destino.port = static_cast<enet_uint16>(o.puerto);
    local.port = 0;
    std::printf("flooding\n");
    std::fflush(stdout);
    for (int i = 0; i < o.inundar; ++i) {
        ENetHost* h = enet_host_create(&local, 1, 1, 0, 0);
        if (h == nullptr)
            return 1;
        enet_host_connect(h, &destino, 1, 0);
        ENetEvent ev;
        enet_host_service(h, &ev, 20);
        if (i % 2 == 0)
            enet_host_flush(h); // the handshake's last step: the host sees a connection
        enet_host_destroy(h);   // gone, no goodbye
    }
    std::printf("flooded with %d attempts\n", o.inundar);
    return 0;
}

/// --hold: connections that say hello and idle.
int Retener(const Opciones& o) {
    std::vector<std::unique_ptr<TransporteEnet>> redes;
    std::vector<std::unique_ptr<SesionInvitado>> sesiones;
    std::string error;
    for (int i = 0; i < o.retener; ++i) {
        redes.push_back(TransporteEnet::Invitado(o.direccion, static_cast<std::uint16_t>(o.puerto),
                                                 error, o.desde));
        if (!redes.back()) {
            std::fprintf(stderr, "carrerared: %s\n", error.c_str());
            return 1;
        }
        sesiones.push_back(std::make_unique<SesionInvitado>(*redes.back(), 1));
    }
    std::printf("holding %d connections\n", o.retener);
    std::fflush(stdout);
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(o.segundos);
    while (std::chrono::steady_clock::now() < fin) {
        for (auto& s : sesiones)
            s->Atender();
        redes[0]->Esperar(5);
    }
    int acogidas = 0;
    for (auto& s : sesiones)
        acogidas += s->EstadoSesion() == SesionRed::Estado::SALA ? 1 : 0;
    std::printf("%d of them welcomed\n", acogidas);
    return 0;
}

/// One machine of the race: its transport and session, and when it started.
struct Maquina {
    const Opciones& o;
    std::unique_ptr<TransporteEnet> red;
    std::unique_ptr<SesionAnfitrion> anfitrion;
    std::unique_ptr<SesionInvitado> invitado;
    SesionRed* sesion = nullptr;
    std::string texto; ///< host: the track's text
    std::chrono::steady_clock::time_point inicio = std::chrono::steady_clock::now();

    bool Agotado() const {
        return std::chrono::steady_clock::now() - inicio > std::chrono::seconds(TIEMPO_MAXIMO_S);
    }
};

/// The transport, the session and (host) the track; false with the reason told.
bool Abrir(Maquina& m) {
    const Opciones& o = m.o;
    std::string error;
    m.red =
        o.anfitrion
            ? TransporteEnet::Anfitrion(static_cast<std::uint16_t>(o.puerto), "127.0.0.1", error)
            : TransporteEnet::Invitado(o.direccion, static_cast<std::uint16_t>(o.puerto), error);
    if (!m.red) {
        std::fprintf(stderr, "carrerared: %s\n", error.c_str());
        return false;
    }
    if (!o.anfitrion) {
        m.invitado = std::make_unique<SesionInvitado>(*m.red, o.jugadores);
        m.sesion = m.invitado.get();
        return true;
    }
    std::printf("listening on port %d\n", o.puerto); // joiners may come now
    std::fflush(stdout);
    m.anfitrion = std::make_unique<SesionAnfitrion>(*m.red, o.jugadores);
    m.sesion = m.anfitrion.get();
    if (!FicheroCircuito::Leer(o.pista, m.texto, error)) {
        std::fprintf(stderr, "carrerared: %s\n", error.c_str());
        return false;
    }
    return true;
}

/// The room: the host waits for every machine to be ready, a joiner says it is. False when
/// no race comes.
bool EsperarCarrera(Maquina& m) {
    SesionRed& sesion = *m.sesion;
    while (sesion.EstadoSesion() != SesionRed::Estado::CARRERA) {
        if (m.Agotado() || sesion.EstadoSesion() == SesionRed::Estado::CERRADA) {
            std::fprintf(stderr, "carrerared: no race: %s\n", Aviso(sesion.UltimoAviso()));
            return false;
        }
        sesion.Atender();
        Contar(sesion);
        if (m.anfitrion) {
            int listas = 0;
            for (const SesionRed::Maquina& x : sesion.Sala())
                listas += x.lista ? 1 : 0;
            if (listas == m.o.maquinas) {
                const std::size_t barra = m.o.pista.find_last_of('/');
                m.anfitrion->Empezar(barra == std::string::npos ? m.o.pista
                                                                : m.o.pista.substr(barra + 1),
                                     m.texto, m.o.retardo);
            }
        } else if (sesion.EstadoSesion() == SesionRed::Estado::SALA && !m.invitado->Listo()) {
            m.invitado->PonerListo(true);
        }
        m.red->Esperar(5);
    }
    return true;
}

/// What --realtime measures.
struct Tiempos {
    std::chrono::steady_clock::time_point inicio;
    double segundos = 0;
    double paradaMaxima = 0; ///< s, the longest time ticks were due and no step was shown
    long fotogramas = 0;
    /// The steps shown from the first to the last before the race was ending, and when: the
    /// rate between them leaves out the start's wait for the farthest machine.
    std::chrono::steady_clock::time_point primero, ultimo;
    int pasoPrimero = 0, pasoUltimo = 0;
};

/// The race until it is over here, as fast as the others allow or in real time; false when
/// it takes too long.
bool Correr(Maquina& m, CarreraRed& carreraRed, Carrera& carrera, Tiempos& t) {
    using Reloj = std::chrono::steady_clock;
    std::atomic<int> ticks{0};
    bool salir = false;
    t.inicio = Reloj::now();
    Reloj::time_point ultimoPaso = t.inicio, siguiente = t.inicio;
    long ticksDados = 0;
    for (;;) {
        if (m.Agotado()) {
            std::fprintf(stderr, "carrerared: the race did not end in time\n");
            return false;
        }
        if (m.o.morirEn >= 0 && static_cast<long>(carrera.reloj) >= m.o.morirEn)
            kill(getpid(), SIGKILL); // as if the machine were switched off
        if (m.anfitrion && (carrera.llegadas.size() == Carrera::NUM_COCHES ||
                            (m.o.acabarEn >= 0 && carrera.reloj >= m.o.acabarEn)))
            salir = true;
        const int antes = carrera.reloj;
        if (m.o.tiempoReal) {
            const long debidos =
                std::chrono::duration_cast<std::chrono::milliseconds>(Reloj::now() - t.inicio)
                    .count() *
                TICKS_POR_SEGUNDO / 1000;
            ticks += static_cast<int>(debidos - ticksDados);
            ticksDados = debidos;
        } else {
            ticks = 8;
        }
        const std::uint32_t confirmado = m.sesion->Reloj();
        const bool sigue = carreraRed.Turno(salir, false, ticks);
        ++t.fotogramas;
        Contar(*m.sesion);
        const Reloj::time_point ahora = Reloj::now();
        // A stall: ticks due and no step shown, from the first step (the start waits for the
        // others) until the race is ending (the last steps wait for their confirmation).
        if (carrera.reloj != antes || antes == 0 || !sigue || m.sesion->Acabando()) {
            if (antes > 0 && sigue && !m.sesion->Acabando())
                t.paradaMaxima = std::max(
                    t.paradaMaxima, std::chrono::duration<double>(ahora - ultimoPaso).count());
            ultimoPaso = ahora;
        }
        if (carrera.reloj != antes && sigue && !m.sesion->Acabando()) {
            if (antes == 0) { // the steps of this first turn were due before it
                t.primero = ahora;
                t.pasoPrimero = carrera.reloj;
            }
            t.ultimo = ahora;
            t.pasoUltimo = carrera.reloj;
        }
        if (m.o.avance > 0 && carrera.reloj / m.o.avance != antes / m.o.avance) {
            std::printf("at step %d\n", carrera.reloj); // for a test to act on
            std::fflush(stdout);
        }
        if (!sigue) {
            t.segundos = std::chrono::duration<double>(ahora - t.inicio).count();
            return true;
        }
        if (m.o.tiempoReal) {
            siguiente += FOTOGRAMA;
            while (Reloj::now() < siguiente)
                m.red->Esperar(1);
        } else if (m.sesion->Reloj() == confirmado && carrera.reloj == antes) {
            m.red->Esperar(1);
        }
    }
}

/// Nobody leaves before everybody's race is over: a joiner leaving while the host still
/// runs its last steps would have its cars handed to the computer there. A joiner waits for
/// the host's room to say no race runs, the host for the joiners to go (at most a few
/// seconds each).
void Despedirse(Maquina& m) {
    const auto fin = std::chrono::steady_clock::now();
    auto esperar = [&] {
        if (std::chrono::steady_clock::now() - fin > std::chrono::seconds(5) ||
            m.sesion->EstadoSesion() == SesionRed::Estado::CERRADA)
            return false;
        return m.anfitrion ? m.sesion->Sala().size() > 1 : m.sesion->CarreraEnCurso();
    };
    while (esperar()) {
        m.sesion->Atender();
        m.red->Esperar(5);
    }
}

void Informar(const Maquina& m, const CarreraRed& carreraRed, const Carrera& carrera,
              SesionRed::Aviso aviso, const Tiempos& t) {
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
                static_cast<unsigned long long>(m.red->BytesEnviados()));
    const CarreraRed::Medidas& x = carreraRed.Medicion();
    const double s = std::max(t.segundos, 1e-3);
    const double bytes = static_cast<double>(m.red->BytesEnviados()) +
                         static_cast<double>(m.red->DatagramasEnviados()) * BYTES_CABECERA_UDP_IP;
    const double ritmo = std::chrono::duration<double>(t.ultimo - t.primero).count();
    std::printf("shown/s %.1f\nlongest stall ms %.0f\nrollbacks/s %.1f\n"
                "rollback depth average %.1f largest %d\nrollback ms/frame %.4f\n"
                "bytes/s %.0f\npeople %d\n",
                ritmo > 0 ? (t.pasoUltimo - t.pasoPrimero) / ritmo : carrera.reloj / s,
                t.paradaMaxima * 1000, x.retrocesos / s,
                x.retrocesos > 0 ? static_cast<double>(x.pasosRepetidos) / x.retrocesos : 0.0,
                x.profundidadMaxima,
                std::chrono::duration<double, std::milli>(x.tiempo).count() /
                    std::max(1L, t.fotogramas),
                bytes / s, m.sesion->JugadoresDe(m.sesion->Yo()));
}

} // namespace

int main(int argc, char** argv) {
    Opciones o;
    if (!Leer(argc, argv, o))
        return Uso();
    if (o.inundar > 0 && !o.desde.empty())
        return Inundar(o);
    if (o.retener > 0 && !o.desde.empty())
        return Retener(o);
    Maquina m{o, nullptr, nullptr, nullptr, nullptr, std::string()};
    if (!Abrir(m))
        return 1;
    if (!EsperarCarrera(m))
        return 3;
    CarreraRed carreraRed;
    Carrera carrera;
    ControlGuion guiones[Carrera::MAX_JUGADORES];
    Control* locales[Carrera::MAX_JUGADORES] = {};
    for (int i = 0; i < Carrera::MAX_JUGADORES; ++i)
        locales[i] = &guiones[i];
    try {
        carreraRed.Preparar(*m.sesion, carrera, locales, 640, 480, o.prevision);
    } catch (const Excepcion& e) {
        if (m.invitado)
            m.invitado->RehusarPista(e.what());
        std::fprintf(stderr, "carrerared: %s\n", e.what());
        return 1;
    }
    const int primero = m.sesion->PrimerCoche(m.sesion->Yo());
    for (int i = 0; i < m.sesion->JugadoresDe(m.sesion->Yo()); ++i) {
        guiones[i].coche = &carrera.cochesCarrera[primero + i];
        guiones[i].circuito = &carrera.circuito;
        guiones[i].numero = primero + i;
    }
    Tiempos t;
    if (!Correr(m, carreraRed, carrera, t))
        return 3;
    const SesionRed::Aviso aviso = m.sesion->UltimoAviso();
    Despedirse(m);
    if (!o.repeticion.empty())
        std::ofstream(o.repeticion, std::ios::binary) << carreraRed.Resultado().Escribir();
    Informar(m, carreraRed, carrera, aviso, t);
    return 0;
}
