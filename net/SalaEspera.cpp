/*
 * Keeps the host's connections in two lists, those without a hello and the welcomed machines. A
 * connection enters through Abrir, moves to the second list through Acoger and leaves either one
 * through Olvidar. Entries are only appended or erased here, so both lists stay in order and the
 * first match of a scan is the oldest. Nothing is sent or closed here.
 */
#include "net/SalaEspera.h"

#include <algorithm>

void SalaEspera::Abrir(int par, const std::string& direccion, int puerto,
                       Reloj::time_point ahora) {
    sinSaludo.push_back({par, direccion, puerto, ahora});
}

void SalaEspera::Acoger(int par, int jugadores) {
    auto it = std::find_if(sinSaludo.begin(), sinSaludo.end(),
                           [par](const Conexion& c) { return c.par == par; });
    Invitado i;
    // A par that was never opened is welcomed all the same, with an empty address and the present
    // time.
    i.conexion = it != sinSaludo.end() ? *it : Conexion{par, "", 0, Reloj::now()};
    i.jugadores = jugadores;
    invitados.push_back(i);
    if (it != sinSaludo.end())
        sinSaludo.erase(it);
}

void SalaEspera::Olvidar(int par) {
    sinSaludo.erase(std::remove_if(sinSaludo.begin(), sinSaludo.end(),
                                   [par](const Conexion& c) { return c.par == par; }),
                    sinSaludo.end());
    invitados.erase(std::remove_if(invitados.begin(), invitados.end(),
                                   [par](const Invitado& i) { return i.conexion.par == par; }),
                    invitados.end());
}

bool SalaEspera::SinSaludo(int par) const {
    return std::any_of(sinSaludo.begin(), sinSaludo.end(),
                       [par](const Conexion& c) { return c.par == par; });
}

// The pointer leads into one of the vectors: the next Abrir, Acoger or Olvidar may leave it
// dangling.
const SalaEspera::Conexion* SalaEspera::ConexionDe(int par) const {
    for (const Conexion& c : sinSaludo)
        if (c.par == par)
            return &c;
    for (const Invitado& i : invitados)
        if (i.conexion.par == par)
            return &i.conexion;
    return nullptr;
}

SalaEspera::Invitado* SalaEspera::InvitadoDe(int par) {
    for (Invitado& i : invitados)
        if (i.conexion.par == par)
            return &i;
    return nullptr;
}

int SalaEspera::Personas(int delAnfitrion) const {
    int n = delAnfitrion;
    for (const Invitado& i : invitados)
        n += i.jugadores;
    return n;
}

// Welcomed machines count too, so a limit on this number covers both lists.
int SalaEspera::DeDireccion(const std::string& direccion) const {
    int n = 0;
    for (const Conexion& c : sinSaludo)
        n += c.direccion == direccion ? 1 : 0;
    for (const Invitado& i : invitados)
        n += i.conexion.direccion == direccion ? 1 : 0;
    return n;
}

int SalaEspera::MasAntiguaSinSaludo(const std::string* direccion, int excepto) const {
    for (const Conexion& c : sinSaludo)
        if (c.par != excepto && (direccion == nullptr || c.direccion == *direccion))
            return c.par;
    return -1;
}

int SalaEspera::Caducada(Reloj::time_point limite) const {
    // A connection exactly at limite has expired too.
    for (const Conexion& c : sinSaludo)
        if (c.desde <= limite)
            return c.par;
    return -1;
}
