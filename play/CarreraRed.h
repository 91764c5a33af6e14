#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "controls/ControlFijo.h"
#include "net/SesionRed.h"
#include "race/Carrera.h"
#include "replay/Grabacion.h"
#include "replay/Repeticion.h"

/// Drives a Carrera over the network of a SesionRed by rollback: this machine's people's
/// inputs are stepped at once, the other machines' are predicted (each person keeps pressing
/// what they last pressed), and when their real inputs differ from the guess the race shown
/// goes back to the last confirmed state and runs the steps since again before it is drawn.
///
/// Two races are kept: the confirmed one, stepped only once every machine's inputs for a
/// step are held, exactly as every machine steps it (the hash checks, the replay, the hand-
/// overs and the end belong to it), and the shown one (the Carrera given), up to `prevision`
/// steps ahead of it. A step costs microseconds, so going back is a copy of the confirmed
/// state (Carrera::CopiarEstado) and a few dozen steps. Declare it before the Carrera: its
/// drivers outlive the cars that use them.
class CarreraRed {
  public:
    /// Steps the shown race may run ahead of the confirmed one: 300 ms, a round trip of
    /// 200 ms with the batching and jitter on top. A machine that would need more waits.
    static constexpr int PREVISION_POR_DEFECTO = 30;
    /// A machine more than this many steps ahead of those it keeps time with (SesionRed::
    /// Adelanto) slows down.
    static constexpr double HOLGURA_RITMO = SesionRed::HOLGURA_RITMO;
    /// How much it slows down while ahead: a tenth of a step each step's time, so that a step
    /// is dropped at most every tenth of a second (unnoticed) and a head start of a few steps
    /// is gone within a second or two.
    static constexpr double FRENO_POR_PASO = 0.1;

    /// What going back costs, since the race began.
    struct Medidas {
        long retrocesos = 0;       ///< times the shown race went back
        long pasosRepetidos = 0;   ///< steps run again
        int profundidadMaxima = 0; ///< most steps gone back at once
        long esperas = 0;          ///< turns the shown race could not run a due step
        long frenados = 0;         ///< steps due that were dropped to keep the others' time
        std::chrono::nanoseconds tiempo{0}; ///< processor time spent going back
    };

    /// Prepares carrera for the session's race (which must be in Estado::CARRERA) on the
    /// host's track text, checked by the track loader; this machine's person i drives
    /// through locales[i] (not owned). prevision: steps the race shown may run ahead of the
    /// confirmed one (0: lockstep, nothing predicted). Throws Excepcion naming the host's
    /// track when the loader refuses it.
    void Preparar(SesionRed& sesion, Carrera& carrera,
                  Control* const (&locales)[Carrera::MAX_JUGADORES], int anchoPantalla,
                  int altoPantalla, int prevision = PREVISION_POR_DEFECTO);

    /// One loop turn: handles the network, sends the inputs due, confirms every step whose
    /// inputs are all held (going back if a guess was wrong) and shows every due tick the
    /// window allows. False when the race is over on this machine: Esc here (or Enter once its
    /// people have finished), or ended by the host, a divergence or a lost connection
    /// (SesionRed::UltimoAviso tells which); the race shown is then the confirmed one.
    bool Turno(bool esc, bool enter, std::atomic<int>& ticks);

    /// Whether this machine slows down while it runs ahead of the others (on unless turned
    /// off, for the tests that show what happens without).
    void PonerRitmo(bool si) { ritmo = si; }

    /// Whether the moment every machine starts from has come here (SesionRed::EsperaSalida,
    /// counted from the first turn).
    bool Salido() const { return salido; }

    /// Whether every car of this machine's people has finished (in the confirmed race).
    bool TerminadaAqui() const;

    /// Whether this race still runs on this machine (the session has not ended it nor moved
    /// on to another race).
    bool EnCurso() const;

    /// The race so far as a replay, the same on every machine.
    Repeticion Resultado() const;

    /// The race as every machine agrees it is.
    const Carrera& Confirmada() const { return *confirmada; }
    /// The machine whose inputs the shown race waits for (it may run no further ahead), or -1.
    int Esperando() const { return esperando; }
    const Medidas& Medicion() const { return medidas; }
    /// The most steps the shown race went back at once in the last whole second.
    int ProfundidadUltimoSegundo() const { return profundidadSegundo; }

  private:
    /// This machine's people's inputs up to the step shown plus the delay.
    void EnviarPropias();
    /// Steps the confirmed race as far as the inputs held allow; goes back if the shown race
    /// guessed any of those steps wrong.
    void Confirmar();
    void PasoConfirmado();
    /// Whether a guess of the shown race for the confirmed step about to run was wrong.
    bool Errado(std::uint32_t paso) const;
    bool PuedeMostrar() const;
    /// One step of the shown race, with the inputs held or guessed.
    void PasoMostrado();
    /// The shown race becomes the confirmed one and runs again to where it was.
    void Retroceder();
    /// While this machine runs ahead of the others, a fraction of a step due is dropped.
    void Acompasar(std::atomic<int>& ticks, std::chrono::steady_clock::time_point ahora);

    SesionRed* sesion = nullptr;
    Carrera* carrera = nullptr;
    Control* locales[Carrera::MAX_JUGADORES] = {};
    std::uint32_t numero = 0; ///< the session's NumeroCarrera for this race
    int prevision = PREVISION_POR_DEFECTO;
    ControlFijo fijos[Carrera::NUM_COCHES];            ///< the shown race's people
    ControlFijo fijosConfirmados[Carrera::NUM_COCHES]; ///< the confirmed race's
    Grabacion grabacion;
    std::unique_ptr<Carrera> confirmada; // after its drivers and recording: destroyed first
    /// The inputs the shown race used in each of the last steps, car by car.
    std::array<std::array<std::uint8_t, Carrera::NUM_COCHES>, IntercambioEntradas::VENTANA>
        usadas{};
    /// The step the shown race handed each machine's cars to the computer at.
    std::array<std::uint32_t, MensajeRed::MAQUINAS_MAXIMAS> relevoMostrado{};
    bool errada = false;
    int esperando = -1;
    bool salido = false;                          ///< step 0 was due (SesionRed::EsperaSalida)
    std::chrono::steady_clock::time_point salida; ///< when step 0 is due here
    Medidas medidas;
    bool ritmo = true;
    std::chrono::steady_clock::time_point inicioSegundo; ///< the second being measured began
    int profundidadEnCurso = 0;                          ///< in the second being measured
    int profundidadSegundo = 0;                          ///< in the last whole second
    double freno = 0;                                    ///< the fraction of a step still to drop
    std::chrono::steady_clock::time_point ultimoRitmo;   ///< when the pacing last looked
};
