#pragma once

#include <string>

/// What a network session needs from the network: numbered connections ("pares") carrying
/// whole messages, reliably and in order on each connection (ENet's reliable channel) or
/// not at all (EnviarSuelto), with
/// events for a connection made and one lost. A joining machine has one connection, 0,
/// to the host. Nothing here blocks.
class Transporte {
  public:
    struct Evento {
        enum Tipo { CONECTA, MENSAJE, DESCONECTA } tipo = MENSAJE;
        int par = -1;
        std::string datos;     ///< MENSAJE: the message's bytes
        std::string direccion; ///< CONECTA: the other end's address (no port), e.g. "192.0.2.7"
        int puerto = 0;        ///< CONECTA: the other end's port
    };

    virtual ~Transporte() = default;
    /// The next event that has arrived; false when there is none now.
    virtual bool Recibir(Evento& evento) = 0;
    virtual void Enviar(int par, const std::string& datos) = 0;
    /// Sends a message that may be lost, arrive twice or overtake others (ENet's unsequenced
    /// packets): for messages repeated until the other end acknowledges them.
    virtual void EnviarSuelto(int par, const std::string& datos) { Enviar(par, datos); }
    /// Closes a connection after what was sent on it; no more events come from it.
    virtual void Cerrar(int par) = 0;
    /// Closes a connection at once, dropping what is queued on it, so that its slot is free
    /// for another connection now; no more events come from it.
    virtual void Cortar(int par) = 0;
    /// The round trip to the other end of a connection as measured so far, ms (0: unknown).
    virtual int IdaVuelta(int) const { return 0; }
    /// How many more connections the other machines could open now (slots left).
    virtual int PlazasLibres() const = 0;
};
