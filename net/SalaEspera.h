#pragma once

#include <chrono>
#include <string>
#include <vector>

/// The host's waiting room: the connections that have not said hello yet, and the machines
/// welcomed, in joining order, with their people and whether they are ready. It only keeps
/// them and answers; SesionAnfitrion applies the rules.
class SalaEspera {
  public:
    using Reloj = std::chrono::steady_clock;

    struct Conexion {
        int par = -1;
        std::string direccion; ///< the other end's address, without its port
        int puerto = 0;
        Reloj::time_point desde; ///< when it connected
    };
    struct Invitado {
        Conexion conexion;
        int jugadores = 1;
        bool listo = false;
        int enCarrera = -1; ///< index among the race's machines, -1 when not racing
        /// Has said, since its last race ended, whether it is ready for the next one.
        bool deVuelta = true;
    };

    /// A new connection, without its hello yet.
    void Abrir(int par, const std::string& direccion, int puerto, Reloj::time_point ahora);
    /// The connection par said hello and is welcomed with its people.
    void Acoger(int par, int jugadores);
    /// The connection par is gone (closed here or there); nothing when it is unknown.
    void Olvidar(int par);

    bool SinSaludo(int par) const;
    const Conexion* ConexionDe(int par) const;
    Invitado* InvitadoDe(int par);
    const Invitado* InvitadoDe(int par) const {
        return const_cast<SalaEspera*>(this)->InvitadoDe(par);
    }
    std::vector<Invitado>& Invitados() { return invitados; }
    const std::vector<Invitado>& Invitados() const { return invitados; }
    /// People in the room: the host's and every welcomed machine's.
    int Personas(int delAnfitrion) const;

    /// Connections from an address, welcomed or not.
    int DeDireccion(const std::string& direccion) const;
    /// The oldest connection without hello (from that address only, when one is given),
    /// leaving out excepto; -1 when there is none.
    int MasAntiguaSinSaludo(const std::string* direccion = nullptr, int excepto = -1) const;
    /// A connection that has waited for its hello since before limite; -1 when none has.
    int Caducada(Reloj::time_point limite) const;

  private:
    std::vector<Conexion> sinSaludo; ///< oldest first
    std::vector<Invitado> invitados; ///< in joining order
};
