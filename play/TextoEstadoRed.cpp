#include "play/TextoEstadoRed.h"

#include <algorithm>

#include "base/Version.h"
#include "net/SesionAnfitrion.h"
#include "net/SesionInvitado.h"
#include "text/ClavesTraduccion.h"

namespace {

/// The notice the status line tells, or nothing when there is none.
std::string TextoAviso(const SesionRed& s) {
    using Aviso = SesionRed::Aviso;
    switch (s.UltimoAviso()) {
    case Aviso::NINGUNO:
        break;
    case Aviso::SIN_CONEXION:
        return strtab_get(CLAVE_NET_NO_CONNECTION);
    case Aviso::VERSION:
        return strtab_get(CLAVE_NET_REFUSED_VERSION, VUELTA_VERSION,
                          TextoMostrable(s.DetalleAviso()).c_str());
    case Aviso::LLENO:
        return strtab_get(CLAVE_NET_REFUSED_FULL);
    case Aviso::ANFITRION_TERMINO:
        return strtab_get(CLAVE_NET_HOST_ENDED);
    case Aviso::DIVERGENCIA:
        return strtab_get(CLAVE_NET_DIVERGED, static_cast<int>(s.PasoAviso()));
    case Aviso::MENSAJE_MALO:
        return strtab_get(CLAVE_NET_BAD_MESSAGE);
    case Aviso::PISTA_MALA:
        return strtab_get(CLAVE_NET_BAD_TRACK);
    case Aviso::MAQUINA_SALIO:
        return strtab_get(CLAVE_NET_MACHINE_LEFT);
    }
    // The empty string is the callers' sign that there is no notice, so they go on to the ordinary
    // line.
    return std::string();
}

struct Cuenta {
    int maquinas = 0, personas = 0, listas = 0;
};

// Adds up the room: a ready machine with 2 people and an unready one with 1 give 2 maquinas, 3
// personas, 1 listas.
Cuenta Contar(const SesionRed& s) {
    Cuenta c;
    for (const SesionRed::Maquina& m : s.Sala()) {
        ++c.maquinas;
        c.personas += m.jugadores;
        c.listas += m.lista ? 1 : 0;
    }
    return c;
}

} // namespace

std::string ConIdaVuelta(const std::string& linea, int ms) {
    if (ms <= 0)
        return linea; // not measured yet
    return strtab_get(CLAVE_NET_WITH_ROUND_TRIP, linea.c_str(), std::min(ms, IDA_VUELTA_MAXIMA));
}

std::string TextoMostrable(const std::string& texto) {
    // At most 64 bytes are kept, which bounds the length of the line.
    std::string s = texto.substr(0, 64);
    for (char& c : s)
        if (c < 0x20 || c > 0x7e)
            c = '?';
    return s;
}

std::string TextoEstadoRed(const SesionAnfitrion& s, int puerto) {
    const std::string aviso = TextoAviso(s);
    if (!aviso.empty())
        return aviso;
    const Cuenta c = Contar(s);
    return ConIdaVuelta(strtab_get(CLAVE_NET_HOSTING, puerto, c.maquinas, c.personas, c.listas),
                        s.IdaVuelta());
}

std::string TextoEstadoRed(const SesionInvitado& s, const std::string& direccion) {
    const std::string aviso = TextoAviso(s);
    if (!aviso.empty())
        return aviso;
    switch (s.EstadoSesion()) {
    case SesionRed::Estado::CONECTANDO:
        return strtab_get(CLAVE_NET_CONNECTING, TextoMostrable(direccion).c_str());
    case SesionRed::Estado::CERRADA:
        return strtab_get(CLAVE_NET_NO_CONNECTION);
    default:
        const Cuenta c = Contar(s);
        return ConIdaVuelta(s.Listo() ? strtab_get(CLAVE_NET_READY)
                                      : strtab_get(CLAVE_NET_CONNECTED, c.maquinas, c.personas),
                            s.IdaVuelta());
    }
}

std::vector<std::string> LineasMaquinasRed(const SesionAnfitrion& s) {
    std::vector<std::string> lineas;
    const std::vector<SesionAnfitrion::Conectada> maquinas = s.Conectadas();
    if (maquinas.empty())
        return lineas;
    lineas.push_back(strtab_get(CLAVE_NET_MACHINES));
    for (std::size_t i = 0; i < maquinas.size(); ++i) {
        const SesionAnfitrion::Conectada& m = maquinas[i];
        lineas.push_back(strtab_get(m.lista ? CLAVE_NET_MACHINE_READY : CLAVE_NET_MACHINE_WAITING,
                                    static_cast<int>(i + 1), TextoMostrable(m.direccion).c_str(),
                                    m.jugadores));
    }
    return lineas;
}
