// retransmisor: a UDP relay on the loopback address that behaves like an internet path, for
// measuring and testing races over the network: every datagram is delayed (half the round
// trip each way, with jitter, so datagrams may overtake each other), and may be dropped or
// duplicated. Each machine that sends to it gets its own socket towards the target, so the
// target sees one address per machine.
//
//   retransmisor --listen PORT --to ADDRESS:PORT [--rtt MS] [--jitter MS] [--loss PCT]
//                [--dup PCT] [--seconds S] [--seed N]
//
// --jitter is the most a one-way delay strays from half the round trip, either side. It
// prints "relaying on PORT" once it listens and, when it ends (after S seconds, or on
// SIGTERM or SIGINT), what it relayed, dropped and duplicated.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <queue>
#include <random>
#include <string>
#include <vector>

namespace {

using Reloj = std::chrono::steady_clock;

volatile sig_atomic_t terminar = 0;

void AlTerminar(int) {
    terminar = 1;
}

struct Opciones {
    int puerto = 0;
    std::string destino;
    int puertoDestino = 0;
    double idaVuelta = 0; ///< ms
    double variacion = 0; ///< ms, either side of each one-way delay
    double perdida = 0;   ///< %
    double duplicado = 0; ///< %
    double segundos = 3600;
    unsigned semilla = 1;
};

bool Leer(int argc, char** argv, Opciones& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        const char* v = argv[i + 1];
        if (a == "--listen") {
            o.puerto = std::atoi(v);
        } else if (a == "--to") {
            const std::string d = v;
            const std::size_t dos = d.rfind(':');
            if (dos == std::string::npos)
                return false;
            o.destino = d.substr(0, dos);
            o.puertoDestino = std::atoi(d.c_str() + dos + 1);
        } else if (a == "--rtt") {
            o.idaVuelta = std::atof(v);
        } else if (a == "--jitter") {
            o.variacion = std::atof(v);
        } else if (a == "--loss") {
            o.perdida = std::atof(v);
        } else if (a == "--dup") {
            o.duplicado = std::atof(v);
        } else if (a == "--seconds") {
            o.segundos = std::atof(v);
        } else if (a == "--seed") {
            o.semilla = static_cast<unsigned>(std::atoi(v));
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && o.puerto > 0 && o.puerto < 65536 && o.puertoDestino > 0 &&
           o.puertoDestino < 65536 && o.idaVuelta >= 0 && o.variacion >= 0 && o.perdida >= 0 &&
           o.perdida <= 100 && o.duplicado >= 0 && o.duplicado <= 100;
}

/// A datagram on its way: sent from socket `desde` to `hacia` at `cuando`.
struct Envio {
    Reloj::time_point cuando;
    unsigned long orden; ///< equal times leave in arrival order
    int desde;
    sockaddr_in hacia;
    std::string datos;
    bool operator>(const Envio& o) const {
        return cuando != o.cuando ? cuando > o.cuando : orden > o.orden;
    }
};

class Retransmisor {
  public:
    explicit Retransmisor(const Opciones& o) : o(o), azar(o.semilla) {}

    bool Abrir() {
        escucha = Socket(o.puerto);
        destino.sin_family = AF_INET;
        destino.sin_port = htons(static_cast<std::uint16_t>(o.puertoDestino));
        return escucha >= 0 && inet_pton(AF_INET, o.destino.c_str(), &destino.sin_addr) == 1;
    }

    void Correr() {
        const Reloj::time_point fin =
            Reloj::now() + std::chrono::milliseconds(static_cast<long>(o.segundos * 1000));
        while (!terminar && Reloj::now() < fin) {
            Esperar();
            Recibir();
            Despachar();
        }
    }

    void Informar() const {
        std::printf("relayed %lu, dropped %lu, duplicated %lu\n", enviados, perdidos, duplicados);
    }

  private:
    /// A UDP socket on 127.0.0.1 (port 0: any), -1 when it cannot be had.
    static int Socket(int puerto) {
        const int s = socket(AF_INET, SOCK_DGRAM, 0);
        if (s < 0)
            return -1;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(puerto));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(s);
            return -1;
        }
        return s;
    }

    static std::uint64_t Clave(const sockaddr_in& a) {
        return (static_cast<std::uint64_t>(a.sin_addr.s_addr) << 16) | a.sin_port;
    }

    /// Until a datagram arrives or the next one is due (at most 50 ms).
    void Esperar() {
        std::vector<pollfd> fds{{escucha, POLLIN, 0}};
        for (const auto& [clave, s] : haciaDestino)
            fds.push_back({s, POLLIN, 0});
        int ms = 50;
        if (!cola.empty()) {
            const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(
                cola.top().cuando - Reloj::now());
            ms = static_cast<int>(std::max<long>(0, std::min<long>(ms, falta.count())));
        }
        poll(fds.data(), fds.size(), ms);
    }

    void Recibir() {
        char b[65536];
        sockaddr_in de{};
        socklen_t largo = sizeof de;
        ssize_t n;
        while ((n = recvfrom(escucha, b, sizeof b, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&de),
                             &largo)) >= 0) {
            auto it = haciaDestino.find(Clave(de));
            if (it == haciaDestino.end()) {
                const int s = Socket(0);
                if (s < 0)
                    continue;
                it = haciaDestino.emplace(Clave(de), s).first;
                clientes[s] = de;
            }
            Poner(it->second, destino, std::string(b, static_cast<std::size_t>(n)));
            largo = sizeof de;
        }
        for (const auto& [s, cliente] : clientes)
            while ((n = recv(s, b, sizeof b, MSG_DONTWAIT)) >= 0)
                Poner(escucha, cliente, std::string(b, static_cast<std::size_t>(n)));
    }

    /// Queues a datagram with its delay, or drops it; a duplicate gets its own delay.
    void Poner(int desde, const sockaddr_in& hacia, const std::string& datos) {
        std::uniform_real_distribution<double> cien(0, 100);
        if (cien(azar) < o.perdida) {
            ++perdidos;
            return;
        }
        const int copias = cien(azar) < o.duplicado ? 2 : 1;
        duplicados += static_cast<unsigned long>(copias - 1);
        for (int i = 0; i < copias; ++i) {
            std::uniform_real_distribution<double> variacion(-o.variacion, o.variacion);
            const double ms = std::max(0.0, o.idaVuelta / 2 + variacion(azar));
            const auto cuando =
                Reloj::now() + std::chrono::microseconds(static_cast<long>(ms * 1000));
            cola.push({cuando, ++orden, desde, hacia, datos});
        }
    }

    void Despachar() {
        const Reloj::time_point ahora = Reloj::now();
        while (!cola.empty() && cola.top().cuando <= ahora) {
            const Envio& e = cola.top();
            sendto(e.desde, e.datos.data(), e.datos.size(), 0,
                   reinterpret_cast<const sockaddr*>(&e.hacia), sizeof e.hacia);
            ++enviados;
            cola.pop();
        }
    }

    const Opciones& o;
    std::mt19937 azar;
    int escucha = -1;
    sockaddr_in destino{};
    std::map<std::uint64_t, int> haciaDestino; ///< a machine's address -> its socket out
    std::map<int, sockaddr_in> clientes;       ///< that socket -> the machine's address
    std::priority_queue<Envio, std::vector<Envio>, std::greater<Envio>> cola;
    unsigned long orden = 0, enviados = 0, perdidos = 0, duplicados = 0;
};

} // namespace

int main(int argc, char** argv) {
    Opciones o;
    if (!Leer(argc, argv, o)) {
        std::fprintf(stderr, "usage: retransmisor --listen PORT --to ADDRESS:PORT [--rtt MS] "
                             "[--jitter MS] [--loss PCT] [--dup PCT] [--seconds S] [--seed N]\n");
        return 2;
    }
    Retransmisor r(o);
    if (!r.Abrir()) {
        std::fprintf(stderr, "retransmisor: cannot listen on 127.0.0.1:%d or reach %s\n", o.puerto,
                     o.destino.c_str());
        return 1;
    }
    signal(SIGTERM, AlTerminar);
    signal(SIGINT, AlTerminar);
    std::printf("relaying on %d\n", o.puerto);
    std::fflush(stdout);
    r.Correr();
    r.Informar();
    return 0;
}
