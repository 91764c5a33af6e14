#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "net/MensajeRed.h"

/// The lockstep exchange of one race, as every machine keeps it: each racing machine's
/// people's inputs for the steps of the window ahead, the step performed next, the next
/// step of this machine's inputs to send, and the step the race runs to when it is ending.
/// It only stores and answers; the sessions decide what to send and to whom.
///
/// A machine sends its people's inputs for step t + D (D, the input delay, 0 or more) as
/// it shows step t, and confirms step t only once it holds every machine's inputs for t;
/// steps 0 .. D - 1 have none pressed. The race shown may run up to PREVISION_MAXIMA steps
/// ahead of the confirmed one, with the inputs it does not hold yet predicted (Prevista).
class IntercambioEntradas {
  public:
    static constexpr int VENTANA = 128; ///< steps ahead an input may arrive for
    static constexpr std::uint32_t NUNCA = 0xFFFFFFFFu;
    /// Steps this machine's inputs may be sent ahead of the confirmed step (beyond the delay).
    static constexpr int PREVISION_MAXIMA = 60;
    /// Steps of inputs one message carries at most once the race runs (fewer datagrams).
    static constexpr int LOTE_MAXIMO = 5;

    /// One racing machine and its inputs in the window.
    struct Maquina {
        int jugadores = 1;
        int primerCoche = 0;
        int par = -1; ///< host: the joiner's connection
        std::uint32_t relevo = NUNCA; ///< the step its cars become the computer's
        std::array<std::array<std::uint8_t, MensajeRed::JUGADORES_POR_MAQUINA>, VENTANA> entradas{};
        std::array<std::int64_t, VENTANA> pasoGuardado{};
        std::int64_t ultimo = -1; ///< the newest step stored
    };

    /// A new race: each machine's people in order, this machine's index, the input delay.
    void Preparar(const std::vector<int>& jugadoresMaquina, int yo, int retardo);

    int Maquinas() const { return static_cast<int>(maquinas.size()); }
    const Maquina& De(int maquina) const { return maquinas[maquina]; }
    Maquina& De(int maquina) { return maquinas[maquina]; }
    const std::vector<Maquina>& Todas() const { return maquinas; }
    int Yo() const { return yo; }
    int TotalJugadores() const;
    int Retardo() const { return retardo; }
    /// Steps of inputs one message carries (fewer datagrams), unless the steps are needed
    /// soon (Urgente).
    int Lote() const { return LOTE_MAXIMO; }
    /// Whether inputs from step paso on are needed soon: this machine shows steps only
    /// once confirmed (PonerPrevision(0)) and they are within a batch of the confirmed step.
    bool Urgente(std::uint32_t paso) const {
        return paso + static_cast<std::uint32_t>(prevision) <=
               reloj + static_cast<std::uint32_t>(LOTE_MAXIMO);
    }
    /// Steps this machine shows ahead of the confirmed one.
    void PonerPrevision(int pasos) { prevision = pasos; }

    /// Steps performed.
    std::uint32_t Reloj() const { return reloj; }
    void Avanzar() { ++reloj; }
    /// The next step of this machine's inputs to send.
    std::uint32_t Enviado() const { return enviado; }
    /// This machine's inputs for step Enviado() are stored (and so sent or to be sent).
    void AnotarPropias(const std::uint8_t* entradas);
    /// The race runs to this step only (NUNCA: to its end).
    std::uint32_t PasoFinal() const { return pasoFinal; }
    void PonerPasoFinal(std::uint32_t paso) { pasoFinal = paso; }

    /// Whether this machine's inputs for the next step due are wanted (t + D not yet sent).
    bool QuiereEntradas() const;
    /// Whether step Reloj() can be performed.
    bool PuedePaso() const { return reloj < pasoFinal && TodasTienen(reloj); }

    /// Stores a machine's inputs for pasos steps from paso; false when they cannot be a
    /// legitimate machine's.
    bool Guardar(int maquina, std::uint32_t paso, int pasos,
                 const std::vector<std::uint8_t>& entradas, std::string& motivo);
    bool GuardarUno(int maquina, std::uint32_t paso, const std::uint8_t* entradas,
                    std::string& motivo);
    bool Tiene(int maquina, std::uint32_t paso) const;
    /// Whether every machine still racing at that step has given its inputs for it.
    bool TodasTienen(std::uint32_t paso) const;
    /// The first step from desde that the machine's inputs are missing for (within the window).
    std::uint32_t PrimeroQueFalta(int maquina, std::uint32_t desde) const;
    /// The first step from desde that some other machine's inputs are missing for (within
    /// the window).
    std::uint32_t PrimeroSinOtras(std::uint32_t desde) const;
    /// A car's inputs for step Reloj().
    std::uint8_t Entrada(int coche) const;
    /// A car's inputs for any step from Reloj() - VENTANA on: those stored, else a guess:
    /// its person keeps pressing what they pressed in the newest step stored before it.
    std::uint8_t Prevista(int coche, std::uint32_t paso) const;
    /// The machine whose inputs for step Reloj() are missing (the lowest), or -1.
    int Esperada() const;
    /// One machine's stored inputs for a step, one byte per person.
    const std::uint8_t* EntradasDe(int maquina, std::uint32_t paso) const;

  private:
    std::vector<Maquina> maquinas;
    int yo = 0;
    int retardo = 1;
    std::uint32_t reloj = 0;
    std::uint32_t enviado = 0;
    std::uint32_t pasoFinal = NUNCA;
    int prevision = 0;
};
