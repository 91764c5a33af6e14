#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "net/Transporte.h"

struct _ENetEvent;
struct _ENetHost;
struct _ENetPeer;

/// Transporte over ENet: one channel per connection, reliable and ordered, or unsequenced. ENet refuses
/// packets larger than the largest message, and a peer silent for TIEMPO_MAXIMO_MS is
/// reported as disconnected.
///
/// A host keeps MARGEN_PLAZAS slots beyond its seven places, for connections that have not
/// said hello yet (or never will: a flood of attempts), and ENet refuses a handshake from an
/// address that already holds HANDSHAKES_POR_DIRECCION slots, so that one address cannot
/// take every slot with attempts that never reach the session.
class TransporteEnet : public Transporte {
  public:
    static constexpr std::uint16_t PUERTO_POR_DEFECTO = 28760; ///< UDP, --host and --join
    static constexpr int MARGEN_PLAZAS = 25;
    static constexpr int HANDSHAKES_POR_DIRECCION = 8;
    static constexpr std::uint32_t TIEMPO_MINIMO_MS = 2000;
    static constexpr std::uint32_t TIEMPO_MAXIMO_MS = 6000;

    ~TransporteEnet() override;
    TransporteEnet(const TransporteEnet&) = delete;
    TransporteEnet& operator=(const TransporteEnet&) = delete;

    /// A host accepting up to 7 machines (and the margin) on puerto, on every address or only on direccion
    /// (e.g. "127.0.0.1"); null with the reason when the port cannot be taken.
    static std::unique_ptr<TransporteEnet>
    Anfitrion(std::uint16_t puerto, const std::string& direccion, std::string& error);
    /// A machine connecting to direccion:puerto (CONECTA comes once the host answers), from
    /// the local address desde when one is given; null with the reason when an address
    /// cannot be resolved.
    static std::unique_ptr<TransporteEnet> Invitado(const std::string& direccion,
                                                    std::uint16_t puerto, std::string& error,
                                                    const std::string& desde = std::string());

    bool Recibir(Evento& evento) override;
    void Enviar(int par, const std::string& datos) override;
    void EnviarSuelto(int par, const std::string& datos) override;
    void Cerrar(int par) override;
    void Cortar(int par) override;
    int PlazasLibres() const override;
    int IdaVuelta(int par) const override;
    /// Sends what is queued now.
    void Vaciar();
    /// Waits up to ms milliseconds for something to arrive (headless loops).
    void Esperar(std::uint32_t ms);

    /// Bytes ENet has sent, its own headers included (not UDP's and IP's).
    std::uint64_t BytesEnviados() const;
    /// Datagrams ENet has sent.
    std::uint32_t DatagramasEnviados() const;

  private:
    TransporteEnet() = default;
    bool Servicio(Evento& evento, std::uint32_t ms);
    void EnviarCon(int par, const std::string& datos, std::uint32_t banderas);
    /// ENet's event as ours; false for one that is not passed on.
    bool Traducir(_ENetEvent& ev, Evento& evento);

    _ENetHost* host = nullptr;
    std::map<int, _ENetPeer*> pares;
    int siguiente = 0;
    bool invitado = false;
    bool servido = false; ///< the socket was used in this round of Recibir calls
};
