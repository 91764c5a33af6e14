#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "net/SesionRed.h"

/// A joining machine's side of races over the network: it says hello, waits in the host's
/// room (ready or not), starts the race the host starts, sends its people's inputs to the
/// host in batches and takes every other machine's from the host's messages.
class SesionInvitado : public SesionRed {
  public:
    SesionInvitado(Transporte& transporte, int jugadores);

    Papel PapelSesion() const override { return Papel::INVITADO; }
    void PonerJugadores(int jugadores) override;
    std::vector<Maquina> Sala() const override { return sala; }
    bool CarreraEnCurso() const override { return salaEnCarrera; }

    /// Start pressed (ready) or not. During a race it is said for the next one, once this
    /// race has ended here.
    void PonerListo(bool listo);
    bool Listo() const { return listo; }
    /// The host's track was refused; the connection is closed with that reason.
    void RehusarPista(const std::string& motivo);
    void SalirCarrera() override;
    double Adelanto() const override { return adelanto; }
    int IdaVuelta() const override { return transporte.IdaVuelta(0); }

    /// The track the host has chosen for its next race (empty until it tells one), and how
    /// many times it has told one, so that a change can be seen.
    const std::string& NombreCircuitoAnfitrion() const { return circuitoAnfitrion.nombreCircuito; }
    const std::string& TextoCircuitoAnfitrion() const { return circuitoAnfitrion.textoCircuito; }
    unsigned CambiosCircuitoAnfitrion() const { return cambiosCircuito; }

  private:
    void AlConectar(const Transporte::Evento& e) override;
    void AlMensaje(int par, const MensajeRed& m) override;
    void AlDesconectar(int par) override;
    void AtenderPlazos(std::chrono::steady_clock::time_point ahora) override;
    std::string QuienEs(int) const override { return "the host"; }
    /// The connection is over: no room, no race.
    void Cerrada();

    // One handler per message the host sends.
    void AlBienvenida();
    void AlRehuso(const MensajeRed& m);
    void AlSala(const MensajeRed& m);
    void AlInicio(const MensajeRed& m);
    void AlTodas(const MensajeRed& m);
    void AlHuella(const MensajeRed& m);
    void AlSalida(const MensajeRed& m);
    void AlFin(const MensajeRed& m);
    void AlCircuito(const MensajeRed& m);

    // The race.
    void AlAnotarEntradas(const std::uint8_t* entradas) override;
    void AlDivergir(std::uint32_t paso) override;
    /// The race ended here: the host is told whether this machine is ready for the next.
    void AlAcabar(Aviso, std::uint32_t) override { PonerListo(listo); }
    void Difundir(const MensajeRed& m, int excepto = -1) override;
    bool Corriendo() const { return EstadoSesion() == Estado::CARRERA; }
    /// Sends this machine's inputs the host has not acknowledged, and what it holds of the
    /// host's.
    void VaciarEntradas();
    /// The machines gone that a message of the host's tells; false when it cannot be.
    bool AnotarRelevo(int maquina, std::uint32_t paso);

    bool listo = false;
    /// When the session began: the wait for the welcome counts from here.
    std::chrono::steady_clock::time_point creada = std::chrono::steady_clock::now();
    std::vector<Maquina> sala; ///< the room as the host told it
    bool salaEnCarrera = false;
    MensajeRed circuitoAnfitrion;
    unsigned cambiosCircuito = 0;
    std::uint32_t acusado = 0;      ///< the first step of this machine's inputs the host lacks
    std::uint32_t enviadoHasta = 0; ///< Enviado() when inputs were last sent
    std::chrono::steady_clock::time_point ultimoEnvio;
    int adelanto = 0; ///< the host's reckoning of how far ahead of it this machine runs
};
