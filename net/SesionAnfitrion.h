#pragma once

#include <string>
#include <vector>

#include "net/SalaEspera.h"
#include "net/SesionRed.h"

/// The host's side of races over the network: it welcomes or refuses the machines that say
/// hello, keeps the waiting room and tells it to every machine, starts races, relays every
/// machine's inputs to the others in batches and hands a leaving machine's cars to the
/// computer from one step on everywhere.
///
/// The host's places cannot be held by a few addresses: at most CONEXIONES_POR_DIRECCION
/// connections come from one address (a further one replaces that address's oldest
/// connection without hello, or is closed); a connection says hello within plazoSaludo or
/// is closed; and when the transport has fewer than PLAZAS_DE_RESERVA slots left, the
/// oldest connection without hello gives its slot up at once, for a machine that may be
/// knocking. Any welcomed machine can be removed from the room (Quitar).
class SesionAnfitrion : public SesionRed {
  public:
    static constexpr int CONEXIONES_POR_DIRECCION = 4;
    static constexpr int PLAZAS_DE_RESERVA = 2;

    /// A machine in the room as the host's list shows it.
    struct Conectada {
        std::string direccion;
        int puerto = 0;
        int jugadores = 1;
        bool lista = false;
    };

    SesionAnfitrion(Transporte& transporte, int jugadores);

    Papel PapelSesion() const override { return Papel::ANFITRION; }
    void PonerJugadores(int jugadores) override;
    std::vector<Maquina> Sala() const override;
    bool CarreraEnCurso() const override { return EstadoSesion() == Estado::CARRERA; }

    /// The welcomed machines, in joining order (the host not among them).
    std::vector<Conectada> Conectadas() const;
    /// Removes the welcomed machine i (of Conectadas()) from the room: its connection is
    /// closed and its place is free. False when there is no such machine.
    bool Quitar(int i);

    /// The track the host has chosen for its next race: every welcomed machine is told it
    /// (now when it changed, and on its welcome) to show it while it waits.
    void ElegirCircuito(const std::string& nombreCircuito, const std::string& textoCircuito);
    /// Whether every welcomed machine that raced the last race has said since whether it is
    /// ready for the next (a machine tells it when its race has ended there).
    bool TodosDeVuelta() const;

    /// The race starts on this machine and every ready one; false when not in the room.
    bool Empezar(const std::string& nombreCircuito, const std::string& textoCircuito,
                 int retardo = RETARDO_POR_DEFECTO);
    void SalirCarrera() override;
    double Adelanto() const override;
    int IdaVuelta() const override;
    /// The race cannot run here (its track is refused): it ends on every machine at the
    /// first step with inputs (the steps before have none), and here at once.
    void Anular(const std::string& motivo);

  private:
    // The waiting room.
    void AlConectar(const Transporte::Evento& e) override;
    void AlMensaje(int par, const MensajeRed& m) override;
    void AlDesconectar(int par) override;
    void AtenderPlazos(std::chrono::steady_clock::time_point ahora) override;
    std::string QuienEs(int par) const override;
    /// Closes a connection at once (its slot is needed) with the reason noted.
    void Cortar(int par, const std::string& motivo);
    /// Frees slots, the oldest connections without hello first, but for excepto.
    void GuardarReserva(int excepto);
    void EnviarSala();
    void Rehusar(int par, int motivo);

    // One handler per message a joining machine sends.
    void AlHola(int par, const MensajeRed& m);
    void AlListo(SalaEspera::Invitado& inv, const MensajeRed& m);
    void AlEntradas(SalaEspera::Invitado& inv, const MensajeRed& m);
    void AlHuella(SalaEspera::Invitado& inv, const MensajeRed& m);
    void AlFin(SalaEspera::Invitado& inv, const MensajeRed& m);
    void AlAdios(SalaEspera::Invitado& inv);

    // The relay of the race.
    void AlAnotarEntradas(const std::uint8_t* entradas) override;
    void AlPasar() override { Reenviar(); }
    void AlDivergir(std::uint32_t paso) override;
    void AlAcabar(Aviso porque, std::uint32_t paso) override;
    void Difundir(const MensajeRed& m, int excepto = -1) override;
    /// Whether the machine is racing and the race runs on.
    bool EnCarrera(const SalaEspera::Invitado& inv) const;
    /// Sends each joining machine the steps of every machine's inputs it holds and has not
    /// sent, once they make a batch, or the others may be waiting for them.
    void Reenviar();
    /// Every machine's inputs but destino's for the steps it has not acknowledged, what the
    /// host holds of its inputs and the machines gone: one unreliable message.
    void EnviarTodas(int destino);
    /// A joining machine's inputs up to step hasta (its own Enviado) were sent just now: how
    /// far ahead of the host it runs.
    void Medir(int maquina, std::uint32_t hasta);
    /// A racing machine left (Esc, silence, a bad message or removed).
    void Relevar(int maquina);
    /// Whether a machine of the race that ended here at its last step may still lack the
    /// last inputs (it has not said it is back in the room): its batch is sent again.
    bool Rezagada(int maquina) const;

    /// What the host sent a racing joining machine and what it acknowledged.
    struct Envios {
        std::uint32_t acusado = 0; ///< the first step of the others' inputs it lacks
        std::uint32_t hasta = 0;   ///< the steps sent end here
        std::chrono::steady_clock::time_point ultimo;
        /// Its inputs' newest step as last heard (the step it showed then, plus the delay).
        std::uint32_t oido = 0;
        /// Steps it runs ahead of the host, averaged over its last messages.
        double adelanto = 0;
        bool medido = false;
    };

    SalaEspera sala;
    MensajeRed circuitoElegido;  ///< CIRCUITO: the track chosen for the next race, if any
    std::uint32_t reenviado = 0; ///< the first step not every machine's inputs are held for
    std::vector<Envios> envios;  ///< by machine
    bool rematando = false;      ///< the last race ran to its last step here, others may not have
};
