#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "net/MensajeRed.h"
#include "net/Transporte.h"

/// One machine's side of a race over the network: the waiting room, the start, and the
/// lockstep of the race itself, over a Transporte. The host relays: every joining machine
/// talks only to the host, which, once it holds every machine's inputs for a few steps, sends
/// each joining machine one message with all the others' (one datagram per batch of steps,
/// however many machines race), in order, so that a message the host sends (a machine
/// leaving, the end) reaches every machine after the inputs it follows. Nothing here draws
/// or owns the race; CarreraRed drives a Carrera with it.
///
/// Lockstep: a machine sends its people's inputs for step t + D (D, the input delay) and
/// performs step t only once it holds every machine's inputs for t; steps 0 .. D - 1 have
/// none pressed. Every INTERVALO_HUELLA steps each machine's state hash is compared with
/// the host's. Every message is checked before use; a bad one closes its connection.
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

    static constexpr int VENTANA = 128; ///< steps ahead an input may arrive for
    static constexpr int INTERVALO_HUELLA = 100;
    static constexpr std::uint32_t NUNCA = 0xFFFFFFFFu;
    /// The input delay a host uses, 40 ms: on the loopback address hardly a turn waits from 2 on,
    /// and 4 lets one message carry 3 steps, which keeps a person of a race of two machines
    /// of two under 2 KB/s (the README's network section has the measures).
    static constexpr int RETARDO_POR_DEFECTO = 4;

    SesionRed(Transporte& transporte, Papel papel, int jugadores);

    /// Handles every event the transport holds now.
    void Atender();

    Papel PapelSesion() const { return papel; }
    Estado EstadoSesion() const { return estado; }

    // The waiting room.
    /// This machine's people (the menu's Players item): told to the host.
    void PonerJugadores(int jugadores);
    /// Joiner: Start pressed (ready) or not.
    void PonerListo(bool listo);
    bool Listo() const { return listo; }
    /// The machines, the host first, as this machine knows them.
    std::vector<Maquina> Sala() const;
    bool CarreraEnCurso() const;

    Aviso UltimoAviso() const { return aviso; }
    /// The step a DIVERGENCIA names; the other side's game version for VERSION.
    std::uint32_t PasoAviso() const { return pasoAviso; }
    const std::string& DetalleAviso() const { return detalle; }
    void OlvidarAviso() { aviso = Aviso::NINGUNO; }

    // The start.
    /// Host: the race starts on this machine and every ready one; false when not in the room.
    bool Empezar(const std::string& nombreCircuito, const std::string& textoCircuito,
                 int retardo = RETARDO_POR_DEFECTO);
    const std::string& NombreCircuito() const { return nombreCircuito; }
    const std::string& TextoCircuito() const { return textoCircuito; }
    /// Joiner: the host's track was refused; the connection is closed with that reason.
    void RehusarPista(const std::string& motivo);

    // The race (Estado::CARRERA).
    int Maquinas() const { return static_cast<int>(carrera.size()); }
    int Yo() const { return yo; }
    int PrimerCoche(int maquina) const { return carrera[maquina].primerCoche; }
    int JugadoresDe(int maquina) const { return carrera[maquina].jugadores; }
    int TotalJugadores() const;
    int Retardo() const { return retardo; }
    /// Steps performed.
    std::uint32_t Reloj() const { return reloj; }
    /// Whether this machine's inputs for the next step due are wanted (t + D not yet sent).
    bool QuiereEntradas() const;
    /// This machine's people's inputs for that step, one byte each.
    void EnviarEntradas(const std::uint8_t* entradas);
    /// Whether step Reloj() can be performed.
    bool PuedePaso() const;
    /// A car's inputs for step Reloj().
    std::uint8_t Entrada(int coche) const;
    /// Whether the machine's cars become the computer's at step Reloj().
    bool RelevoAhora(int maquina) const;
    /// Step Reloj() has been performed; huella gives the state hash after it.
    void Pasado(const std::function<std::uint64_t()>& huella);
    /// Esc (or Enter at the end): a joiner leaves the race at once; the host ends it
    /// everywhere at the first step it has not sent inputs for, which it still performs.
    void SalirCarrera();
    /// Whether the race runs only to a known last step (the host ended it).
    bool Acabando() const { return pasoFinal != NUNCA; }

    /// Host: how long a connection may stay without its hello before it is closed (it would
    /// hold one of the seven places). Joiner: how long it waits to be welcomed before it
    /// gives up, so that a host that never answers does not leave it connecting for ever.
    std::chrono::steady_clock::duration plazoSaludo = std::chrono::seconds(10);

    /// Bytes of messages sent so far (without the transport's own).
    std::uint64_t BytesEnviados() const { return bytesEnviados; }

  private:
    struct Invitado {
        int par = -1;
        int jugadores = 1;
        bool listo = false;
        int enCarrera = -1; ///< index among the race's machines, -1 when not racing
    };
    struct MaquinaCarrera {
        int jugadores = 1;
        int primerCoche = 0;
        int par = -1; ///< host: the joiner's connection
        std::uint32_t relevo = NUNCA;
        std::array<std::array<std::uint8_t, MensajeRed::JUGADORES_POR_MAQUINA>, VENTANA> entradas{};
        std::array<std::int64_t, VENTANA> pasoGuardado{};
    };

    void Mensaje(int par, const std::string& datos);
    void MensajeAnfitrion(int par, const MensajeRed& m);
    void MensajeInvitado(const MensajeRed& m);
    void Desconexion(int par);
    /// A bad message from par: its connection is closed.
    void Malo(int par, const std::string& motivo);
    void Enviar(int par, const MensajeRed& m);
    /// A joiner sends to the host; the host sends to every machine still racing, but the
    /// connection excepto (a machine's own inputs are not sent back to it).
    void EnviarALosDemas(const MensajeRed& m, int excepto = -1);
    void EnviarSala();
    Invitado* InvitadoDe(int par);
    void OlvidarSinSaludo(int par);
    int PersonasEnSala() const;

    void PrepararCarrera(const std::vector<int>& jugadoresMaquina, int yo, int retardo);
    /// Stores a machine's inputs for pasos steps from paso; false when they cannot be a
    /// legitimate machine's.
    bool Guardar(int maquina, std::uint32_t paso, int pasos,
                 const std::vector<std::uint8_t>& entradas, std::string& motivo);
    bool GuardarUno(int maquina, std::uint32_t paso, const std::uint8_t* entradas,
                    std::string& motivo);
    /// Sends this machine's inputs gathered and not yet sent.
    void VaciarEntradas();
    /// Host: sends the joining machines every machine's inputs it holds and has not sent,
    /// once they make a batch, or the others may be waiting for them.
    void Reenviar();
    /// Host: one machine's stored inputs for steps [desde, hasta) to every other one.
    void ReenviarDe(int maquina, std::uint32_t desde, std::uint32_t hasta);
    bool Tiene(int maquina, std::uint32_t paso) const;
    /// Whether every machine still racing at that step has given its inputs for it.
    bool TodasTienen(std::uint32_t paso) const;
    /// Host: every machine's inputs but destino's for pasos steps from desde.
    MensajeRed Todas(const MaquinaCarrera& destino, std::uint32_t desde, int pasos) const;
    /// Host: a racing machine left (Esc, silence or a bad message).
    void Relevar(int maquina);
    bool Huella(int maquina, std::uint32_t paso, std::uint64_t h, std::string& motivo);
    void ComprobarHuellas();
    void AcabarCarrera(Aviso porque, std::uint32_t paso);

    Transporte& transporte;
    Papel papel;
    Estado estado;
    int jugadores;
    bool listo = false;
    Aviso aviso = Aviso::NINGUNO;
    std::uint32_t pasoAviso = 0;
    std::string detalle;

    std::vector<Invitado> invitados; ///< host: welcomed machines, in joining order
    /// Host: connections that have not said hello, and since when.
    std::vector<std::pair<int, std::chrono::steady_clock::time_point>> sinSaludo;
    /// When the session began: a joiner's wait for its welcome counts from here.
    std::chrono::steady_clock::time_point creada = std::chrono::steady_clock::now();
    std::vector<Maquina> sala; ///< joiner: the room as the host told it
    bool salaEnCarrera = false;

    std::string nombreCircuito, textoCircuito;
    std::vector<MaquinaCarrera> carrera;
    int yo = 0;
    int retardo = RETARDO_POR_DEFECTO;
    std::uint32_t reloj = 0;
    std::uint32_t enviado = 0;   ///< next step of this machine's inputs to send
    std::uint32_t reenviado = 0; ///< host: next step of every machine's inputs to send
    /// Steps of inputs one message carries (fewer datagrams): D - 1, at least 1, at most 3,
    /// so that a batch still leaves before the others need it.
    int lote = 1;
    MensajeRed pendiente;              ///< this machine's inputs gathered for the next message
    std::uint32_t pasoFinal = NUNCA;   ///< joiner: the host ended the race at this step
    Aviso avisoFinal = Aviso::NINGUNO; ///< why, once that step is reached
    std::map<std::uint32_t, std::uint64_t> propias; ///< this machine's recent hashes
    std::map<std::uint64_t, std::uint64_t> ajenas;  ///< (step << 8 | machine) -> hash
    std::uint64_t bytesEnviados = 0;
};
