#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "net/ComparacionHuellas.h"
#include "net/IntercambioEntradas.h"
#include "net/MensajeRed.h"
#include "net/Transporte.h"

/// One machine's side of a race over the network, over a Transporte: what the host's and a
/// joining machine's sessions (SesionAnfitrion, SesionInvitado) have in common, and what
/// the race (CarreraRed) and the menu use of either. The waiting room and the messages'
/// rules are each role's own; the lockstep exchange (IntercambioEntradas) and the hash
/// checks (ComparacionHuellas) are shared. Nothing here draws or owns the race.
///
/// The host relays: every joining machine talks only to the host, which, once it holds
/// every machine's inputs for a few steps, sends each joining machine one message with all
/// the others' (one datagram per batch of steps, however many machines race), in order,
/// so that a message the host sends (a machine leaving, the end) reaches every machine
/// after the inputs it follows. Every message is checked before use; a bad one closes its
/// connection.
class SesionRed {
  public:
    enum class Papel { ANFITRION, INVITADO };
    enum class Estado { CONECTANDO, SALA, CARRERA, CERRADA };
    /// What the status line tells: the last thing that went wrong or ended.
    enum class Aviso {
        NINGUNO,
        SIN_CONEXION,      ///< the host could not be reached, or went silent
        VERSION,           ///< refused (or refused a machine) for another version
        LLENO,             ///< refused (or refused a machine) for lack of room
        ANFITRION_TERMINO, ///< the host left the race
        DIVERGENCIA,       ///< the machines' states differed at a step
        MENSAJE_MALO,      ///< a bad message closed a connection
        PISTA_MALA,        ///< the host's track was refused
        MAQUINA_SALIO,     ///< host: a machine left the race
    };
    struct Maquina {
        int jugadores = 1;
        bool lista = false;
    };

    static constexpr int VENTANA = IntercambioEntradas::VENTANA;
    static constexpr std::uint32_t NUNCA = IntercambioEntradas::NUNCA;
    /// The input delay a host uses, 10 ms: the machines predict the inputs they wait for and
    /// go back when they were wrong, so a delay only makes wrong guesses fewer; one step
    /// hides the frame's own jitter (the README's network section has the measures).
    static constexpr int RETARDO_POR_DEFECTO = 1;
    /// How long inputs not acknowledged wait before they are sent again when nothing new is
    /// sent (a lost datagram, a machine waiting at its window).
    static constexpr std::chrono::milliseconds REENVIO{100};
    /// Lines of closed connections kept for Cierres() before the oldest are dropped.
    static constexpr std::size_t CIERRES_GUARDADOS = 64;

    virtual ~SesionRed() = default;
    SesionRed(const SesionRed&) = delete;
    SesionRed& operator=(const SesionRed&) = delete;

    /// Handles every event the transport holds now, and the connections out of time.
    void Atender();

    virtual Papel PapelSesion() const = 0;
    Estado EstadoSesion() const { return estado; }

    // The waiting room.
    /// This machine's people (the menu's Players item): told to the host.
    virtual void PonerJugadores(int jugadores) = 0;
    /// The machines, the host first, as this machine knows them.
    virtual std::vector<Maquina> Sala() const = 0;
    virtual bool CarreraEnCurso() const = 0;

    Aviso UltimoAviso() const { return aviso; }
    /// The step a DIVERGENCIA names; the other side's game version for VERSION.
    std::uint32_t PasoAviso() const { return pasoAviso; }
    const std::string& DetalleAviso() const { return detalle; }
    void OlvidarAviso() { aviso = Aviso::NINGUNO; }
    /// The connections closed here since the last call, one line each (who, and why).
    std::vector<std::string> Cierres();

    const std::string& NombreCircuito() const { return nombreCircuito; }
    const std::string& TextoCircuito() const { return textoCircuito; }

    // The race (Estado::CARRERA).
    /// Counts the races this session has started: a race's driver tells by it that the
    /// session has moved on to the next one.
    std::uint32_t NumeroCarrera() const { return numeroCarrera; }
    int Maquinas() const { return intercambio.Maquinas(); }
    int Yo() const { return intercambio.Yo(); }
    int PrimerCoche(int maquina) const { return intercambio.De(maquina).primerCoche; }
    int JugadoresDe(int maquina) const { return intercambio.De(maquina).jugadores; }
    int TotalJugadores() const { return intercambio.TotalJugadores(); }
    int Retardo() const { return intercambio.Retardo(); }
    /// Steps performed.
    std::uint32_t Reloj() const { return intercambio.Reloj(); }
    /// Whether this machine's inputs for the next step due are wanted (t + D not yet sent).
    bool QuiereEntradas() const;
    /// This machine's people's inputs for that step, one byte each.
    void EnviarEntradas(const std::uint8_t* entradas);
    /// Whether step Reloj() can be performed.
    bool PuedePaso() const;
    /// A car's inputs for step Reloj().
    std::uint8_t Entrada(int coche) const { return intercambio.Entrada(coche); }
    /// Whether the machine's cars become the computer's at step Reloj().
    bool RelevoAhora(int maquina) const;
    /// The step the machine's cars become the computer's, NUNCA while none is known.
    std::uint32_t Relevo(int maquina) const { return intercambio.De(maquina).relevo; }

    // The race shown ahead of the confirmed steps (rollback).
    /// The next step this machine's inputs are to be given for (EnviarEntradas).
    std::uint32_t Enviado() const { return intercambio.Enviado(); }
    /// The step the race ends at (no step from it on is performed), NUNCA while unknown.
    std::uint32_t PasoFinal() const { return intercambio.PasoFinal(); }
    /// A car's inputs for a step from Reloj() on: those held, else a guess.
    std::uint8_t Prevista(int coche, std::uint32_t paso) const {
        return intercambio.Prevista(coche, paso);
    }
    /// The machine whose inputs for step Reloj() are missing (the lowest), or -1.
    int Esperada() const { return intercambio.Esperada(); }
    /// How long this machine waits, from its first turn of the race, before step 0: the host
    /// waits for its start to reach the farthest machine, each joining machine for the rest
    /// of that (half round trips as ENet measured them in the room), so that every machine
    /// starts within a few milliseconds of the others.
    std::chrono::milliseconds EsperaSalida() const { return esperaSalida; }
    /// Steps this machine shows ahead of the confirmed one (0: none, lockstep): inputs are
    /// then sent in whole batches unless the machines may be waiting for them.
    void PonerPrevision(int pasos) { intercambio.PonerPrevision(pasos); }
    /// Steps this machine runs ahead of the machines it keeps time with, as last reckoned
    /// (0 or less: not ahead): a joining machine keeps the host's time, the host the slowest
    /// joining machine's. The race shown slows down while it is ahead.
    virtual double Adelanto() const = 0;
    /// A machine more than this many steps ahead of those it keeps time with slows down:
    /// less is the frames' and the datagrams' own jitter. The host tells a joining machine
    /// only a lead past it (a byte in its batch), none otherwise.
    static constexpr double HOLGURA_RITMO = 2;
    /// The round trip, ms, as the transport measured it (0: unknown): a joining machine's to
    /// the host; the host's longest to a machine in its race (in the room: in the room).
    virtual int IdaVuelta() const = 0;
    /// Step Reloj() has been performed; huella gives the state hash after it.
    void Pasado(const std::function<std::uint64_t()>& huella);
    /// Esc (or Enter at the end): a joiner leaves the race at once; the host ends it
    /// everywhere at the first step it has not sent inputs for, which it still performs.
    virtual void SalirCarrera() = 0;
    /// Whether the race runs only to a known last step (the host ended it).
    bool Acabando() const { return intercambio.PasoFinal() != NUNCA; }

    /// Host: how long a connection may stay without its hello before it is closed (it would
    /// hold one of the seven places). Joiner: how long it waits to be welcomed before it
    /// gives up, so that a host that never answers does not leave it connecting for ever.
    std::chrono::steady_clock::duration plazoSaludo = std::chrono::seconds(10);

    /// The clock the resends and the deadlines keep; empty: steady_clock (the tests give a
    /// virtual one, so that a lost message is sent again as the virtual time passes).
    std::function<std::chrono::steady_clock::time_point()> relojPlazos;
    std::chrono::steady_clock::time_point Ahora() const {
        return relojPlazos ? relojPlazos() : std::chrono::steady_clock::now();
    }

    /// Bytes of messages sent so far (without the transport's own).
    std::uint64_t BytesEnviados() const { return bytesEnviados; }

  protected:
    SesionRed(Transporte& transporte, Estado inicial, int jugadores);

    // What each role does with an event of the transport.
    virtual void AlConectar(const Transporte::Evento& e) = 0;
    /// A message that reads well (MensajeRed::Decodificar); whether it may come is the
    /// role's to check.
    virtual void AlMensaje(int par, const MensajeRed& m) = 0;
    virtual void AlDesconectar(int par) = 0;
    /// Called before the events of each Atender: connections out of time.
    virtual void AtenderPlazos(std::chrono::steady_clock::time_point ahora) = 0;
    /// This machine's inputs for a step were stored (IntercambioEntradas::AnotarPropias).
    virtual void AlAnotarEntradas(const std::uint8_t* entradas) = 0;
    /// A step was performed.
    virtual void AlPasar() {}
    /// The hashes of a step differ.
    virtual void AlDivergir(std::uint32_t paso) = 0;
    /// The race ended here (back in the room).
    virtual void AlAcabar(Aviso porque, std::uint32_t paso) = 0;
    /// Who is at the other end of a connection, for the lines of Cierres().
    virtual std::string QuienEs(int par) const = 0;
    /// To every other machine still racing (a joiner: to the host), but connection excepto.
    virtual void Difundir(const MensajeRed& m, int excepto = -1) = 0;

    void Enviar(int par, const MensajeRed& m);
    /// Sends a message that may be lost: one repeated until acknowledged.
    void EnviarSuelto(int par, const MensajeRed& m);
    /// A bad message from par: its connection is closed, with the reason noted.
    void Malo(int par, const std::string& motivo);
    /// A line for Cierres().
    void AnotarCierre(int par, const std::string& motivo);
    void Avisar(Aviso a, const std::string& d = std::string()) {
        aviso = a;
        detalle = d;
    }
    void PonerEstado(Estado e) { estado = e; }
    /// A new race in this session: the track and the lockstep exchange.
    void PrepararCarrera(const std::string& nombre, const std::string& texto,
                         const std::vector<int>& jugadoresMaquina, int yo, int retardo);
    /// Another machine's hash after step paso; false (with the reason) when it cannot be.
    bool AnotarHuella(int maquina, std::uint32_t paso, std::uint64_t h, std::string& motivo);
    /// The race runs to that step only, then ends with that reason (NINGUNO: none told).
    void AcabarEn(std::uint32_t paso, Aviso porque);
    /// Ends the race here; the reason is told unless NINGUNO.
    void AcabarCarrera(Aviso porque, std::uint32_t paso);

    Transporte& transporte;
    int jugadores;
    IntercambioEntradas intercambio;

  private:
    void ComprobarHuellas();

    Estado estado;
    Aviso aviso = Aviso::NINGUNO;
    Aviso avisoFinal = Aviso::NINGUNO; ///< why the race ends at its last step
    std::uint32_t pasoAviso = 0;
    std::string detalle;
    std::deque<std::string> cierres;
    std::string nombreCircuito, textoCircuito;
    ComparacionHuellas huellas;
    std::uint64_t bytesEnviados = 0;
    std::uint32_t numeroCarrera = 0;

  protected:
    std::chrono::milliseconds esperaSalida{0};
};
