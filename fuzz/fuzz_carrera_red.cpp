// options: -max_len=4096
//
// The rollback session: a race over the network (CarreraRed driving a Carrera, with its
// confirmed race behind it) on a host or a joining machine whose race has started, fed what
// the fuzzer makes of the other machines. The first byte chooses the role, the machines and
// their people, the input delay and how far the race shown may run ahead; the rest is a list
// of operations: a raw message, inputs built to be nearly right (steps around the confirmed
// one, acknowledgements around what was sent, some machines leaving), a hash, a goodbye or a
// lost connection, and turns of the game's loop with ticks due and this machine's keys.
// Whatever comes, the race shown never runs further ahead than its window, whenever it is at
// the confirmed step it is the confirmed race, and the replay of the race reads back.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/Entradas.h"
#include "base/Excepcion.h"
#include "base/Version.h"
#include "controls/ControlFijo.h"
#include "fuzz/TransporteFuzz.h"
#include "net/MensajeRed.h"
#include "net/SesionAnfitrion.h"
#include "net/SesionInvitado.h"
#include "play/CarreraRed.h"
#include "race/Carrera.h"
#include "replay/Repeticion.h"

namespace {

const char* const PISTA = "cuadrado 1\n0 0 0 500\n1000 250 90\n1000 1000 180\n";

/// The fuzzer's bytes, read from the front; zeros once they run out.
class Bytes {
  public:
    Bytes(const std::uint8_t* d, std::size_t n) : datos(d), largo(n) {}
    bool Quedan() const { return pos < largo; }
    unsigned U8() { return pos < largo ? datos[pos++] : 0; }
    std::string Trozo(std::size_t n) {
        n = std::min(n, largo - pos);
        std::string s(reinterpret_cast<const char*>(datos + pos), n);
        pos += n;
        return s;
    }

  private:
    const std::uint8_t* datos;
    std::size_t largo;
    std::size_t pos = 0;
};

struct Banco {
    TransporteFuzz red;
    std::unique_ptr<SesionAnfitrion> anfitrion;
    std::unique_ptr<SesionInvitado> invitado;
    SesionRed* sesion = nullptr;
    int pares = 1; ///< host: connections 1..pares; joiner: connection 0
    ControlFijo propios[Carrera::MAX_JUGADORES];
    CarreraRed carreraRed; // before the race: its drivers outlive the cars
    Carrera carrera;
    std::atomic<int> ticks{0};
    int prevision = 0;
    bool corriendo = false;

    void Mensaje(int par, const std::string& bytes) {
        red.cola.push_back({Transporte::Evento::MENSAJE, par, bytes, "", 0});
    }
    void Mensaje(int par, const MensajeRed& m) { Mensaje(par, m.Codificar()); }
};

/// Host: joiners say hello and ready, and the host starts. Joiner: welcomed, ready, and told
/// of the start. False when no race runs.
bool Montar(Banco& b, Bytes& in) {
    const unsigned a = in.U8(), c = in.U8();
    const bool esAnfitrion = (a & 1) != 0;
    const int personas = 1 + static_cast<int>((a >> 1) % 4);
    const int otras = 1 + static_cast<int>((a >> 3) % 3); // the other machines
    const int retardo = static_cast<int>((a >> 5) % 3);
    const int previsiones[] = {0, 1, 5, CarreraRed::PREVISION_POR_DEFECTO,
                               IntercambioEntradas::PREVISION_MAXIMA};
    b.prevision = previsiones[c % 5];
    std::vector<int> maquinas{esAnfitrion ? personas : 1 + static_cast<int>((c >> 3) % 4)};
    for (int i = 0; i < otras; ++i)
        maquinas.push_back(1 + static_cast<int>((c >> (3 + 2 * i)) % 2));
    if (esAnfitrion) {
        b.anfitrion = std::make_unique<SesionAnfitrion>(b.red, personas);
        b.sesion = b.anfitrion.get();
        b.pares = otras;
        for (int p = 1; p <= otras; ++p) {
            b.red.cola.push_back({Transporte::Evento::CONECTA, p, "", "192.0.2.7", 40000 + p});
            MensajeRed hola = MensajeRed::De(MensajeRed::HOLA);
            hola.versionJuego = VUELTA_VERSION;
            hola.jugadores = maquinas[p];
            b.Mensaje(p, hola);
            MensajeRed listo = MensajeRed::De(MensajeRed::LISTO);
            listo.listo = true;
            listo.jugadores = maquinas[p];
            b.Mensaje(p, listo);
        }
        b.sesion->Atender();
        b.anfitrion->Empezar("cuadrado.trk", PISTA, retardo);
    } else {
        const int yo = 1 + static_cast<int>((c >> 6) % otras);
        maquinas[yo] = personas;
        b.invitado = std::make_unique<SesionInvitado>(b.red, personas);
        b.sesion = b.invitado.get();
        b.pares = 0;
        b.red.cola.push_back({Transporte::Evento::CONECTA, 0, "", "192.0.2.1", 28760});
        b.Mensaje(0, MensajeRed::De(MensajeRed::BIENVENIDA));
        b.sesion->Atender();
        b.invitado->PonerListo(true);
        MensajeRed inicio = MensajeRed::De(MensajeRed::INICIO);
        inicio.retardo = retardo;
        inicio.jugadoresMaquina = maquinas;
        inicio.maquina = yo;
        inicio.nombreCircuito = "cuadrado.trk";
        inicio.textoCircuito = PISTA;
        b.Mensaje(0, inicio);
        b.sesion->Atender();
    }
    if (b.sesion->EstadoSesion() != SesionRed::Estado::CARRERA)
        return false;
    Control* locales[Carrera::MAX_JUGADORES] = {};
    for (int i = 0; i < Carrera::MAX_JUGADORES; ++i)
        locales[i] = &b.propios[i];
    try {
        b.carreraRed.Preparar(*b.sesion, b.carrera, locales, 640, 480, b.prevision);
    } catch (const Excepcion&) {
        Check(false, "the fixed track is accepted");
    }
    b.corriendo = true;
    return true;
}

/// A step d steps from base (not before 0).
std::uint32_t Cerca(std::uint32_t base, int d) {
    return static_cast<std::uint32_t>(std::max<std::int64_t>(0, std::int64_t{base} + d));
}

/// A byte as an offset from -128 to 127.
int Desvio(unsigned x) {
    return static_cast<int>(x & 0xFF) - 128;
}

/// Inputs from another machine (host: ENTRADAS from a joiner; joiner: TODAS from the host),
/// valid in form, their steps, counts and acknowledgement chosen by the fuzzer.
void EntradasOtras(Banco& b, Bytes& in, unsigned op) {
    SesionRed& s = *b.sesion;
    const bool anfitrion = b.anfitrion != nullptr;
    MensajeRed m = MensajeRed::De(anfitrion ? MensajeRed::ENTRADAS : MensajeRed::TODAS);
    const int par = anfitrion ? 1 + static_cast<int>((op >> 2) % b.pares) : 0;
    m.maquina = anfitrion ? par : 0;
    const unsigned cual = in.U8();
    // Mostly the steps the session waits for, now and then anything near them.
    m.paso = (cual & 0x80) != 0 ? Cerca(s.Reloj(), Desvio(in.U8())) : s.Reloj() + (cual & 7);
    m.acuse = Cerca(s.Enviado(), static_cast<int>(in.U8() % 16) - 12);
    m.pasos = static_cast<int>(in.U8() % 12);
    m.personas = anfitrion ? s.JugadoresDe(std::min(m.maquina, s.Maquinas() - 1))
                           : s.TotalJugadores() - s.JugadoresDe(s.Yo());
    m.personas =
        std::clamp(m.personas + ((cual & 0x40) != 0 ? 1 : 0), 1,
                   anfitrion ? MensajeRed::JUGADORES_POR_MAQUINA : MensajeRed::PERSONAS_MAXIMAS);
    for (int i = 0; i < m.personas * m.pasos; ++i)
        m.entradas.push_back(static_cast<std::uint8_t>(in.U8() & Entradas::TODAS));
    if (!anfitrion && (cual & 0x20) != 0) {
        const int maquina = 1 + static_cast<int>(in.U8() % 3);
        if (maquina != s.Yo())
            m.relevos.push_back({maquina, Cerca(s.Reloj(), Desvio(in.U8()))});
    }
    b.Mensaje(par, m);
}

/// A hash, a goodbye, the end, or a lost connection.
void Suceso(Banco& b, Bytes& in, unsigned op) {
    SesionRed& s = *b.sesion;
    const int par = b.anfitrion ? 1 + static_cast<int>((op >> 4) % b.pares) : 0;
    switch ((op >> 2) % 4) {
    case 0: {
        MensajeRed h = MensajeRed::De(MensajeRed::HUELLA);
        h.paso = (s.Reloj() / 100) * 100 + (in.U8() % 2) * 100;
        h.maquina = b.anfitrion ? par : 0;
        h.huella = in.U8() == 0 ? b.carreraRed.Confirmada().HashEstado() : in.U8();
        b.Mensaje(par, h);
        break;
    }
    case 1: {
        // A joiner leaves; the host tells a machine's cars are the computer's.
        MensajeRed m = MensajeRed::De(b.anfitrion ? MensajeRed::ADIOS : MensajeRed::SALIDA);
        m.maquina = 1 + static_cast<int>(in.U8() % 3);
        m.paso = Cerca(s.Reloj(), Desvio(in.U8()));
        b.Mensaje(par, m);
        break;
    }
    case 2: {
        MensajeRed f = MensajeRed::De(MensajeRed::FIN);
        f.motivo = MensajeRed::ANFITRION_TERMINO;
        f.paso = Cerca(s.Reloj(), Desvio(in.U8()));
        b.Mensaje(par, f);
        break;
    }
    case 3:
        b.red.cola.push_back({Transporte::Evento::DESCONECTA, par, "", "", 0});
        break;
    }
}

/// A few turns of the game's loop, with ticks due and this machine's keys.
void Turnos(Banco& b, Bytes& in) {
    const unsigned x = in.U8();
    for (ControlFijo& p : b.propios)
        p.entradas = static_cast<std::uint8_t>(in.U8() & Entradas::TODAS);
    const int turnos = 1 + static_cast<int>(x % 4);
    for (int i = 0; i < turnos && b.corriendo; ++i) {
        b.ticks += static_cast<int>((x >> 2) % 8);
        b.corriendo = b.carreraRed.Turno((x & 0xE0) == 0xE0, (x & 0xE0) == 0xC0, b.ticks);
    }
}

void Comprobar(const Banco& b) {
    const Carrera& confirmada = b.carreraRed.Confirmada();
    if (!b.corriendo) {
        Check(b.carrera.HashEstado() == confirmada.HashEstado(),
              "a race over here shows the confirmed one");
        return;
    }
    Check(b.carrera.reloj <= confirmada.reloj + b.prevision, "the shown race keeps its window");
    if (b.carrera.reloj == confirmada.reloj)
        Check(b.carrera.HashEstado() == confirmada.HashEstado(),
              "at the confirmed step the race shown is the confirmed one");
    const SesionRed& s = *b.sesion;
    if (s.EstadoSesion() == SesionRed::Estado::CARRERA)
        Check(static_cast<std::uint32_t>(confirmada.reloj) == s.Reloj(),
              "the confirmed race is at the session's step");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    auto b = std::make_unique<Banco>();
    if (!Montar(*b, in))
        return 0;
    while (in.Quedan() && b->corriendo) {
        const unsigned op = in.U8();
        switch (op % 4) {
        case 0: {
            const std::size_t largo = in.U8() | (static_cast<std::size_t>(in.U8()) << 8);
            b->Mensaje(b->anfitrion ? 1 + static_cast<int>((op >> 2) % b->pares) : 0,
                       in.Trozo(largo));
            break;
        }
        case 1:
            EntradasOtras(*b, in, op);
            break;
        case 2:
            Suceso(*b, in, op);
            break;
        case 3:
            break;
        }
        Turnos(*b, in);
        Comprobar(*b);
    }
    // The replay of the confirmed steps so far reads back as written.
    const std::string escrita = b->carreraRed.Resultado().Escribir();
    Repeticion r;
    std::string error;
    Check(Repeticion::Leer(escrita, r, error), "the race's replay reads back");
    Check(r.Escribir() == escrita, "the replay is written back byte for byte");
    return 0;
}
