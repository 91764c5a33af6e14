#include "play/TextoEstadoRed.h"

#include "base/Version.h"
#include "text/ClavesTraduccion.h"

std::string TextoMostrable(const std::string& texto) {
    std::string s = texto.substr(0, 64);
    for (char& c : s)
        if (c < 0x20 || c > 0x7e)
            c = '?';
    return s;
}

std::string TextoEstadoRed(const SesionRed& s, const std::string& direccion, int puerto) {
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
    const auto sala = s.Sala();
    int personas = 0, listas = 0;
    for (const SesionRed::Maquina& m : sala) {
        personas += m.jugadores;
        listas += m.lista ? 1 : 0;
    }
    const int maquinas = static_cast<int>(sala.size());
    if (s.PapelSesion() == SesionRed::Papel::ANFITRION)
        return strtab_get(CLAVE_NET_HOSTING, puerto, maquinas, personas, listas);
    switch (s.EstadoSesion()) {
    case SesionRed::Estado::CONECTANDO:
        return strtab_get(CLAVE_NET_CONNECTING, TextoMostrable(direccion).c_str());
    case SesionRed::Estado::CERRADA:
        return strtab_get(CLAVE_NET_NO_CONNECTION);
    default:
        return s.Listo() ? strtab_get(CLAVE_NET_READY)
                         : strtab_get(CLAVE_NET_CONNECTED, maquinas, personas);
    }
}
