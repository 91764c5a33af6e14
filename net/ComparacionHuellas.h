#pragma once

#include <cstdint>
#include <map>
#include <string>

/// The state hashes of a network race: this machine's recent ones and those the others
/// sent, compared once both are known for a step. Every INTERVALO_HUELLA steps
/// (base/IntervaloHuella.h) each machine's hash is compared with the host's.
class ComparacionHuellas {
  public:
    static constexpr std::uint32_t NINGUNO = 0xFFFFFFFFu;

    void Vaciar();
    /// Whether a hash is due after step paso.
    static bool Toca(std::uint32_t paso);
    /// This machine's hash after step paso.
    void AnotarPropia(std::uint32_t paso, std::uint64_t huella);
    /// Another machine's hash after step paso, this machine being at step reloj; false
    /// when no legitimate machine sends it then.
    bool AnotarAjena(int maquina, std::uint32_t paso, std::uint64_t huella, std::uint32_t reloj,
                     std::string& motivo);
    /// The first step up to reloj whose hashes differ (forgetting those that agree), or
    /// NINGUNO.
    std::uint32_t Diferencia(std::uint32_t reloj);

  private:
    std::map<std::uint32_t, std::uint64_t> propias; ///< this machine's recent hashes
    std::map<std::uint64_t, std::uint64_t> ajenas;  ///< (step << 8 | machine) -> hash
};
