// options: -max_len=8192
//
// Any bytes as what the network brings: the first byte chooses the role (a host with one
// machine connected, or a joining machine that was welcomed and is ready), the rest is cut
// into messages, each preceded by its length (two bytes). Every message goes through
// MensajeRed::Decodificar (an accepted one is written back byte for byte) and then to a
// host's or a joiner's session, whose race, once one starts, is stepped between messages as the
// game does. Nothing received may crash it, hang it, or move it outside what lockstep allows.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "base/FicheroCircuito.h"
#include "fuzz/TransporteFuzz.h"
#include "net/MensajeRed.h"
#include "net/SesionAnfitrion.h"
#include "net/SesionInvitado.h"

namespace {

const char* const PISTA = "cuadrado 1\n0 0 0 500\n1000 250 90\n1000 1000 180\n";

void Mensaje(TransporteFuzz& t, int par, const std::string& datos) {
    t.cola.push_back({Transporte::Evento::MENSAJE, par, datos, "", 0});
}

/// The game's loop, a few ticks: inputs sent, due steps performed.
void Correr(SesionRed& s) {
    for (int i = 0; i < 4 && s.EstadoSesion() == SesionRed::Estado::CARRERA; ++i) {
        if (s.QuiereEntradas()) {
            const std::uint8_t e[4] = {1, 2, 4, 8};
            s.EnviarEntradas(e);
        }
        if (!s.PuedePaso())
            return;
        Check(s.Maquinas() >= 1 && s.Maquinas() <= MensajeRed::MAQUINAS_MAXIMAS, "machines");
        Check(s.Yo() >= 0 && s.Yo() < s.Maquinas(), "this machine is one of them");
        Check(s.TotalJugadores() >= 1 && s.TotalJugadores() <= MensajeRed::PERSONAS_MAXIMAS,
              "at most eight people");
        for (int c = 0; c < s.TotalJugadores(); ++c)
            Check(s.Entrada(c) < 16, "inputs are four bits");
        const std::uint32_t antes = s.Reloj();
        s.Pasado([&] { return static_cast<std::uint64_t>(s.Reloj()) * 7919u; });
        Check(s.Reloj() == antes + 1 || s.EstadoSesion() != SesionRed::Estado::CARRERA,
              "one step at a time");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const bool anfitrion = (data[0] & 1) != 0;
    TransporteFuzz t;
    const int personas = 1 + (data[0] >> 1) % 4;
    SesionAnfitrion host(t, personas);
    SesionInvitado invitado(t, personas);
    SesionRed& s = anfitrion ? static_cast<SesionRed&>(host) : invitado;
    if (anfitrion) {
        t.cola.push_back({Transporte::Evento::CONECTA, 1, "", "192.0.2.7", 40000});
    } else {
        t.cola.push_back({Transporte::Evento::CONECTA, 0, "", "192.0.2.1", 28760});
        MensajeRed bienvenida;
        bienvenida.tipo = MensajeRed::BIENVENIDA;
        Mensaje(t, 0, bienvenida.Codificar());
        invitado.PonerListo(true);
    }
    s.Atender();
    std::size_t i = 1;
    while (i + 2 <= size) {
        const std::size_t largo = data[i] | (static_cast<std::size_t>(data[i + 1]) << 8);
        i += 2;
        const std::string bytes(reinterpret_cast<const char*>(data + i), std::min(largo, size - i));
        i += bytes.size();
        MensajeRed m;
        std::string error;
        if (MensajeRed::Decodificar(bytes, m, error))
            Check(m.Codificar() == bytes, "an accepted message is written back byte for byte");
        else
            Check(!error.empty(), "a refusal has a reason");
        Mensaje(t, anfitrion ? 1 : 0, bytes);
        s.Atender();
        if (anfitrion && s.EstadoSesion() == SesionRed::Estado::SALA && s.Sala().size() > 1 &&
            s.Sala()[1].lista)
            host.Empezar("cuadrado.trk", PISTA);
        if (s.EstadoSesion() == SesionRed::Estado::CARRERA && !anfitrion)
            Check(s.TextoCircuito().size() <= FicheroCircuito::TAMANO_MAXIMO,
                  "a bounded track text");
        Correr(s);
        if (anfitrion && i % 5 == 0)
            s.SalirCarrera();
    }
    return 0;
}
