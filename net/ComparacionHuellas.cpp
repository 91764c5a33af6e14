/*
 * Matches this machine's state hashes with those the others send and reports the first step where
 * they disagree. Own hashes are kept by step in one map; received ones wait in a second map
 * ordered by step until this machine reaches them, and Diferencia walks that map, dropping entries
 * as it settles them.
 */
#include "net/ComparacionHuellas.h"

#include "base/IntervaloHuella.h"
#include "net/IntercambioEntradas.h"
#include "net/MensajeRed.h"

namespace {

constexpr std::size_t PROPIAS_GUARDADAS = 8;
/// Hashes the others may be ahead with: a few checks per machine.
constexpr std::size_t AJENAS_MAXIMAS = 4u * MensajeRed::MAQUINAS_MAXIMAS;

} // namespace

void ComparacionHuellas::Vaciar() {
    propias.clear();
    ajenas.clear();
}

bool ComparacionHuellas::Toca(std::uint32_t paso) {
    return paso % INTERVALO_HUELLA == 0;
}

void ComparacionHuellas::AnotarPropia(std::uint32_t paso, std::uint64_t huella) {
    propias[paso] = huella;
    while (propias.size() > PROPIAS_GUARDADAS)
        propias.erase(propias.begin());
}

bool ComparacionHuellas::AnotarAjena(int maquina, std::uint32_t paso, std::uint64_t h,
                                     std::uint32_t reloj, std::string& motivo) {
    constexpr std::uint32_t VENTANA = IntercambioEntradas::VENTANA;
    // At reloj 1000 this admits multiples of the interval from 488 to 1128.
    if (paso == 0 || !Toca(paso) || paso > reloj + VENTANA || paso + 4 * VENTANA < reloj) {
        motivo = "a state hash for the impossible step " + std::to_string(paso);
        return false;
    }
    if (ajenas.size() >= AJENAS_MAXIMAS) {
        motivo = "too many state hashes ahead";
        return false;
    }
    // Step 300 from machine 2 becomes key 76802, so keys sort by step first; a repeat overwrites.
    ajenas[(static_cast<std::uint64_t>(paso) << 8) | static_cast<unsigned>(maquina)] = h;
    return true;
}

std::uint32_t ComparacionHuellas::Diferencia(std::uint32_t reloj) {
    for (auto it = ajenas.begin(); it != ajenas.end();) {
        const std::uint32_t paso = static_cast<std::uint32_t>(it->first >> 8);
        if (paso > reloj)
            break; // not performed here yet: the others are later
        // Without an own hash the entry is dropped uncompared, so AnotarPropia must come first.
        auto propia = propias.find(paso);
        if (propia != propias.end() && propia->second != it->second)
            return paso;
        it = ajenas.erase(it);
    }
    return NINGUNO;
}
