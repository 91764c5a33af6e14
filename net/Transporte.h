#pragma once

#include <string>

/// What SesionRed needs from the network: numbered connections ("pares") carrying whole
/// messages, reliably and in order on each connection (ENet's reliable channel), with
/// events for a connection made and one lost. A joining machine has one connection, 0,
/// to the host. Nothing here blocks.
class Transporte {
  public:
    struct Evento {
        enum Tipo { CONECTA, MENSAJE, DESCONECTA } tipo = MENSAJE;
        int par = -1;
        std::string datos; ///< MENSAJE: the message's bytes
    };

    virtual ~Transporte() = default;
    /// The next event that has arrived; false when there is none now.
    virtual bool Recibir(Evento& evento) = 0;
    virtual void Enviar(int par, const std::string& datos) = 0;
    /// Closes a connection after what was sent on it; no more events come from it.
    virtual void Cerrar(int par) = 0;
};
