#include "net/MensajeRed.h"

#include <algorithm>

#include "base/Entradas.h"
#include "base/EscritorBytes.h"
#include "base/LectorBytes.h"

namespace {

/// TODAS: the top bit of the count of machines gone says that the pacing byte follows.
constexpr unsigned ADELANTO_SIGUE = 0x80;

// Returns false so that a reader can set the reason and refuse in one statement.
bool Fallo(std::string& error, const std::string& motivo) {
    error = motivo;
    return false;
}

const char* const CORTO = "the message is cut short";

/// Each machine's people (1..4 each, 1..8 machines; at most 8 people in all in a start).
bool LeerMaquinas(LectorBytes& l, MensajeRed& m, bool conListas, std::string& error) {
    unsigned n;
    if (!l.U8(n))
        return Fallo(error, CORTO);
    if (n < 1 || n > static_cast<unsigned>(MensajeRed::MAQUINAS_MAXIMAS))
        return Fallo(error, "it lists " + std::to_string(n) + " machines (1 to 8 are possible)");
    int suma = 0;
    for (unsigned i = 0; i < n; ++i) {
        unsigned j, listo = 0;
        // The ready byte is read only when conListas is set; otherwise listo stays 0 and passes
        // the range check below.
        if (!l.U8(j) || (conListas && !l.U8(listo)))
            return Fallo(error, CORTO);
        if (j < 1 || j > static_cast<unsigned>(MensajeRed::JUGADORES_POR_MAQUINA) || listo > 1)
            return Fallo(error, "machine " + std::to_string(i + 1) + " has an impossible entry");
        suma += static_cast<int>(j);
        // Entries are appended, so the message must arrive with empty lists, as the fresh one in
        // Decodificar does.
        m.jugadoresMaquina.push_back(static_cast<int>(j));
        if (conListas)
            m.listas.push_back(listo == 1);
    }
    // A room may hold more (the host's own people can grow); a race never does.
    if (!conListas && suma > MensajeRed::PERSONAS_MAXIMAS)
        return Fallo(error, "it lists " + std::to_string(suma) + " people (8 at most)");
    return true;
}

/// k steps of n people's inputs (both already checked against their limits).
bool LeerEntradas(LectorBytes& l, MensajeRed& m, unsigned n, unsigned k, std::string& error) {
    m.pasos = static_cast<int>(k);
    // Bytes go step by step, with all n people of a step together: for n = 2 and k = 3, index 3 is
    // the second person in the second step. IntercambioEntradas::Guardar expects the same layout.
    for (unsigned i = 0; i < n * k; ++i) {
        unsigned e;
        if (!l.U8(e))
            return Fallo(error, CORTO);
        if (e > Entradas::TODAS)
            return Fallo(error, "an input byte with unknown bits");
        m.entradas.push_back(static_cast<std::uint8_t>(e));
    }
    return true;
}

// One reader per message kind: the fields after the kind, each checked.

bool LeerHola(LectorBytes& l, MensajeRed& m, std::string& error) {
    unsigned a = 0;
    // The order of calls in this condition is the order of the fields in the message, and the
    // first short read stops the rest.
    if (!l.U16(m.protocolo) || !l.Texto8(m.versionJuego, MensajeRed::VERSION_MAXIMA) || !l.U8(a))
        return Fallo(error, CORTO);
    if (a < 1 || a > static_cast<unsigned>(MensajeRed::JUGADORES_POR_MAQUINA))
        return Fallo(error, "a machine with " + std::to_string(a) + " people");
    m.jugadores = static_cast<int>(a);
    return true;
}

bool LeerRehuso(LectorBytes& l, MensajeRed& m, std::string& error) {
    unsigned a = 0;
    if (!l.U8(a) || !l.U16(m.protocolo) || !l.Texto8(m.versionJuego, MensajeRed::VERSION_MAXIMA))
        return Fallo(error, CORTO);
    // Only these two reasons are accepted, so a new one must be added here as well as to the
    // senders.
    if (a != MensajeRed::VERSION && a != MensajeRed::LLENO)
        return Fallo(error, "an unknown refusal " + std::to_string(a));
    m.motivo = static_cast<int>(a);
    return true;
}

bool LeerSala(LectorBytes& l, MensajeRed& m, std::string& error) {
    unsigned a = 0;
    if (!l.U8(a))
        return Fallo(error, CORTO);
    // Codificar writes just 0 or 1, so refusing other values keeps a single encoding for each
    // state.
    if (a > 1)
        return Fallo(error, "the race flag is neither 0 nor 1");
    m.enCarrera = a == 1;
    return LeerMaquinas(l, m, true, error);
}

bool LeerListo(LectorBytes& l, MensajeRed& m, std::string& error) {
    unsigned a = 0, b = 0;
    if (!l.U8(a) || !l.U8(b))
        return Fallo(error, CORTO);
    // The count gets the same 1 to JUGADORES_POR_MAQUINA range as in LeerHola, since both fill
    // jugadores.
    if (a > 1 || b < 1 || b > static_cast<unsigned>(MensajeRed::JUGADORES_POR_MAQUINA))
        return Fallo(error, "an impossible ready message");
    m.listo = a == 1;
    m.jugadores = static_cast<int>(b);
    return true;
}

/// A track's name and text (INICIO, CIRCUITO).
bool LeerCircuito(LectorBytes& l, MensajeRed& m, std::string& error) {
    std::uint32_t largo;
    if (!l.Texto8(m.nombreCircuito, MensajeRed::NOMBRE_MAXIMO) || !l.U32(largo))
        return Fallo(error, CORTO);
    if (largo < 1 || largo > FicheroCircuito::TAMANO_MAXIMO)
        return Fallo(error, "a track text of " + std::to_string(largo) + " bytes");
    if (!l.Bytes(largo, m.textoCircuito))
        return Fallo(error, CORTO);
    return true;
}

bool LeerInicio(LectorBytes& l, MensajeRed& m, std::string& error) {
    unsigned a = 0, b = 0;
    if (!l.U8(a))
        return Fallo(error, CORTO);
    if (a > static_cast<unsigned>(MensajeRed::RETARDO_MAXIMO))
        return Fallo(error, "an input delay of " + std::to_string(a) + " steps");
    m.retardo = static_cast<int>(a);
    if (!LeerMaquinas(l, m, false, error))
        return false;
    if (!l.U8(b))
        return Fallo(error, CORTO);
    if (b < 1 || b >= m.jugadoresMaquina.size())
        return Fallo(error, "it gives this machine the impossible index " + std::to_string(b));
    m.maquina = static_cast<int>(b);
    if (!LeerCircuito(l, m, error))
        return false;
    if (!l.U16(m.espera))
        return Fallo(error, CORTO);
    if (m.espera > MensajeRed::ESPERA_MAXIMA)
        return Fallo(error, "a start in " + std::to_string(m.espera) + " ms");
    return true;
}

bool LeerEntradasMaquina(LectorBytes& l, MensajeRed& m, std::string& error) {
    unsigned a = 0, b = 0, k = 0;
    if (!l.U32(m.paso) || !l.U32(m.acuse) || !l.U8(a) || !l.U8(b) || !l.U8(k))
        return Fallo(error, CORTO);
    if (a >= static_cast<unsigned>(MensajeRed::MAQUINAS_MAXIMAS) || b < 1 ||
        b > static_cast<unsigned>(MensajeRed::JUGADORES_POR_MAQUINA) ||
        k > static_cast<unsigned>(MensajeRed::PASOS_POR_MENSAJE))
        return Fallo(error, "inputs of an impossible machine or count");
    m.maquina = static_cast<int>(a);
    m.personas = static_cast<int>(b);
    return LeerEntradas(l, m, b, k, error);
}

bool LeerTodas(LectorBytes& l, MensajeRed& m, std::string& error) {
    unsigned b = 0, k = 0, r = 0;
    if (!l.U32(m.paso) || !l.U32(m.acuse) || !l.U8(b) || !l.U8(k))
        return Fallo(error, CORTO);
    if (b < 1 || b > static_cast<unsigned>(MensajeRed::PERSONAS_MAXIMAS) ||
        k > static_cast<unsigned>(MensajeRed::PASOS_POR_MENSAJE))
        return Fallo(error, "inputs of an impossible count");
    m.personas = static_cast<int>(b);
    if (!LeerEntradas(l, m, b, k, error))
        return false;
    if (!l.U8(r))
        return Fallo(error, CORTO);
    const bool conAdelanto = (r & ADELANTO_SIGUE) != 0;
    r &= ~ADELANTO_SIGUE;
    if (r >= static_cast<unsigned>(MensajeRed::MAQUINAS_MAXIMAS))
        return Fallo(error, "more machines leaving than race");
    for (unsigned i = 0; i < r; ++i) {
        unsigned a = 0;
        std::uint32_t paso = 0;
        if (!l.U8(a) || !l.U32(paso))
            return Fallo(error, CORTO);
        if (a < 1 || a >= static_cast<unsigned>(MensajeRed::MAQUINAS_MAXIMAS))
            return Fallo(error, "an impossible machine leaves");
        m.relevos.push_back({static_cast<int>(a), paso});
    }
    unsigned adelanto = 128;
    if (conAdelanto && !l.U8(adelanto))
        return Fallo(error, CORTO);
    m.adelanto = static_cast<int>(adelanto) - 128;
    return true;
}

bool LeerHuella(LectorBytes& l, MensajeRed& m, std::string& error) {
    unsigned a = 0;
    if (!l.U32(m.paso) || !l.U8(a) || !l.U64(m.huella))
        return Fallo(error, CORTO);
    // Only the machine is checked; whether the step is plausible depends on the receiver's clock,
    // which ComparacionHuellas::AnotarAjena is given.
    if (a >= static_cast<unsigned>(MensajeRed::MAQUINAS_MAXIMAS))
        return Fallo(error, "the hash of an impossible machine");
    m.maquina = static_cast<int>(a);
    return true;
}

bool LeerSalida(LectorBytes& l, MensajeRed& m, std::string& error) {
    unsigned a = 0;
    if (!l.U8(a) || !l.U32(m.paso))
        return Fallo(error, CORTO);
    // Index 0 is refused, as it is for the receiver's own index in LeerInicio.
    if (a < 1 || a >= static_cast<unsigned>(MensajeRed::MAQUINAS_MAXIMAS))
        return Fallo(error, "an impossible machine leaves");
    m.maquina = static_cast<int>(a);
    return true;
}

bool LeerFin(LectorBytes& l, MensajeRed& m, std::string& error) {
    unsigned a = 0;
    if (!l.U8(a) || !l.U32(m.paso))
        return Fallo(error, CORTO);
    // The step is taken as it comes, without a range check; only the reason is restricted.
    if (a != MensajeRed::ANFITRION_TERMINO && a != MensajeRed::DIVERGENCIA)
        return Fallo(error, "an unknown end " + std::to_string(a));
    m.motivo = static_cast<int>(a);
    return true;
}

bool LeerCuerpo(LectorBytes& l, MensajeRed& m, std::string& error) {
    switch (m.tipo) {
    case MensajeRed::HOLA:
        return LeerHola(l, m, error);
    case MensajeRed::BIENVENIDA:
    case MensajeRed::ADIOS:
        return true;
    case MensajeRed::REHUSO:
        return LeerRehuso(l, m, error);
    case MensajeRed::SALA:
        return LeerSala(l, m, error);
    case MensajeRed::LISTO:
        return LeerListo(l, m, error);
    case MensajeRed::INICIO:
        return LeerInicio(l, m, error);
    case MensajeRed::ENTRADAS:
        return LeerEntradasMaquina(l, m, error);
    case MensajeRed::TODAS:
        return LeerTodas(l, m, error);
    case MensajeRed::HUELLA:
        return LeerHuella(l, m, error);
    case MensajeRed::SALIDA:
        return LeerSalida(l, m, error);
    case MensajeRed::FIN:
        return LeerFin(l, m, error);
    case MensajeRed::CIRCUITO:
        return LeerCircuito(l, m, error);
    }
    return Fallo(error, "an unknown message kind " + std::to_string(static_cast<int>(m.tipo)));
}

/// Each machine's people and, in a room, whether it is ready.
void EscribirMaquinas(EscritorBytes& e, const MensajeRed& m, bool conListas) {
    e.U8(static_cast<unsigned>(m.jugadoresMaquina.size()));
    for (std::size_t i = 0; i < m.jugadoresMaquina.size(); ++i) {
        e.U8(static_cast<unsigned>(m.jugadoresMaquina[i]));
        // A machine without an entry in listas is written as not ready, so that list may be
        // shorter than jugadoresMaquina. conListas must match what the reader of the same kind
        // passes: true for SALA, false for INICIO.
        if (conListas)
            e.U8(i < m.listas.size() && m.listas[i] ? 1 : 0);
    }
}

void EscribirCircuito(EscritorBytes& e, std::string& s, const MensajeRed& m) {
    e.Texto8(m.nombreCircuito, MensajeRed::NOMBRE_MAXIMO);
    e.U32(static_cast<std::uint32_t>(m.textoCircuito.size()));
    s += m.textoCircuito;
}

void EscribirInicio(EscritorBytes& e, std::string& s, const MensajeRed& m) {
    e.U8(static_cast<unsigned>(m.retardo));
    EscribirMaquinas(e, m, false);
    e.U8(static_cast<unsigned>(m.maquina));
    EscribirCircuito(e, s, m);
    e.U16(m.espera);
}

/// ENTRADAS (with the machine) and TODAS: the first step, people, steps and the inputs.
void EscribirEntradas(EscritorBytes& e, const MensajeRed& m) {
    e.U32(m.paso);
    e.U32(m.acuse);
    if (m.tipo == MensajeRed::ENTRADAS)
        e.U8(static_cast<unsigned>(m.maquina));
    e.U8(static_cast<unsigned>(m.pasos > 0 ? m.entradas.size() / m.pasos : m.personas));
    e.U8(static_cast<unsigned>(m.pasos));
    for (std::uint8_t entrada : m.entradas)
        e.U8(entrada);
    if (m.tipo != MensajeRed::TODAS)
        return;
    const int adelanto = std::clamp(m.adelanto, -128, 127);
    e.U8(static_cast<unsigned>(m.relevos.size()) | (adelanto != 0 ? ADELANTO_SIGUE : 0u));
    for (const auto& [maquina, paso] : m.relevos) {
        e.U8(static_cast<unsigned>(maquina));
        e.U32(paso);
    }
    if (adelanto != 0) // most batches tell none: no byte for it
        e.U8(static_cast<unsigned>(adelanto + 128));
}

} // namespace

std::string MensajeRed::Codificar() const {
    std::string s;
    EscritorBytes e(s);
    e.U8(tipo);
    switch (tipo) {
    case HOLA:
        e.U16(protocolo);
        e.Texto8(versionJuego, VERSION_MAXIMA);
        e.U8(static_cast<unsigned>(jugadores));
        break;
    case BIENVENIDA:
    case ADIOS:
        break;
    case REHUSO:
        e.U8(static_cast<unsigned>(motivo));
        e.U16(protocolo);
        e.Texto8(versionJuego, VERSION_MAXIMA);
        break;
    case SALA:
        e.U8(enCarrera ? 1 : 0);
        EscribirMaquinas(e, *this, true);
        break;
    case LISTO:
        e.U8(listo ? 1 : 0);
        e.U8(static_cast<unsigned>(jugadores));
        break;
    case INICIO:
        EscribirInicio(e, s, *this);
        break;
    case ENTRADAS:
    case TODAS:
        EscribirEntradas(e, *this);
        break;
    case HUELLA:
        e.U32(paso);
        e.U8(static_cast<unsigned>(maquina));
        e.U64(huella);
        break;
    case SALIDA:
    case FIN:
        e.U8(static_cast<unsigned>(tipo == SALIDA ? maquina : motivo));
        e.U32(paso);
        break;
    case CIRCUITO:
        EscribirCircuito(e, s, *this);
        break;
    }
    return s;
}

bool MensajeRed::Decodificar(const std::string& bytes, MensajeRed& m, std::string& error) {
    // Checked before anything is read, so the work and memory spent on one message stay bounded.
    if (bytes.size() > BYTES_MAXIMOS)
        return Fallo(error, "a message of " + std::to_string(bytes.size()) + " bytes");
    LectorBytes l(bytes);
    MensajeRed leido;
    unsigned tipo;
    if (!l.U8(tipo))
        return Fallo(error, "an empty message");
    leido.tipo = static_cast<Tipo>(tipo);
    if (!LeerCuerpo(l, leido, error))
        return false;
    // Without this, a valid message with extra bytes behind it would be accepted.
    if (!l.Fin())
        return Fallo(error, "bytes follow the end of the message");
    m = std::move(leido);
    return true;
}
