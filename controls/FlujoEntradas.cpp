/*
 * Packs inputs into run-length coded bytes and reads them back. Anadir extends an open run held in
 * valorActual and largoActual, and CerrarRacha encodes it into rachas when the value changes or
 * the run is full. Decodificar rebuilds a stream of closed runs only, and a Lector walks the
 * closed runs and then the open one.
 */
#include "controls/FlujoEntradas.h"

#include "base/Entradas.h"

namespace {

constexpr int BITS_VALOR = 4;
constexpr int BYTES_RACHA_MAXIMOS = 5; // LEB128 of a 32-bit number

void EscribirRacha(std::string& destino, std::uint8_t valor, std::uint32_t largo) {
    // 60 steps of input 1 give 60 << 4 | 1 = 961, written low bits first as the bytes C1 07.
    // RACHA_MAXIMA keeps the shifted length within 32 bits.
    std::uint32_t n = (largo << BITS_VALOR) | valor;
    while (n >= 0x80) {
        destino.push_back(static_cast<char>((n & 0x7F) | 0x80));
        n >>= 7;
    }
    destino.push_back(static_cast<char>(n));
}

} // namespace

void FlujoEntradas::Anadir(std::uint8_t entradas) {
    entradas &= Entradas::TODAS;
    // The first test keeps a new stream from writing a run of length 0, which LeerRacha rejects.
    if (largoActual > 0 && (entradas != valorActual || largoActual == RACHA_MAXIMA))
        CerrarRacha();
    valorActual = entradas;
    ++largoActual;
    ++pasos;
}

void FlujoEntradas::Completar(std::uint64_t hasta) {
    while (pasos < hasta)
        Anadir(0);
}

void FlujoEntradas::CerrarRacha() {
    EscribirRacha(rachas, valorActual, largoActual);
    largoActual = 0;
}

std::string FlujoEntradas::Codificado() const {
    std::string codigo = rachas;
    // The open run is coded into the copy only, so recording can go on afterwards.
    if (largoActual > 0)
        EscribirRacha(codigo, valorActual, largoActual);
    return codigo;
}

bool FlujoEntradas::LeerRacha(const std::string& codigo, std::size_t& posicion, std::uint8_t& valor,
                              std::uint32_t& largo) {
    std::uint64_t n = 0;
    for (int i = 0;; ++i) {
        if (i == BYTES_RACHA_MAXIMOS || posicion >= codigo.size())
            return false;
        const auto b = static_cast<std::uint8_t>(codigo[posicion++]);
        n |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0)
            break;
    }
    valor = static_cast<std::uint8_t>(n & Entradas::TODAS);
    const std::uint64_t l = n >> BITS_VALOR;
    if (l == 0 || l > RACHA_MAXIMA)
        return false;
    largo = static_cast<std::uint32_t>(l);
    return true;
}

bool FlujoEntradas::Decodificar(const std::string& codigo, std::uint64_t pasosMaximos,
                                FlujoEntradas& flujo, std::string& error) {
    std::uint64_t total = 0;
    for (std::size_t posicion = 0; posicion < codigo.size();) {
        std::uint8_t valor;
        std::uint32_t largo;
        if (!LeerRacha(codigo, posicion, valor, largo)) {
            error = "a run of inputs is cut short or malformed";
            return false;
        }
        total += largo;
        if (total > pasosMaximos) {
            error = "the inputs cover more steps than the replay has";
            return false;
        }
    }
    // Replaced only once every run has been checked, so a failure leaves flujo as it was.
    flujo = FlujoEntradas();
    flujo.rachas = codigo;
    flujo.pasos = total;
    return true;
}

bool FlujoEntradas::Lector::Siguiente(std::uint8_t& entradas) {
    if (leidos >= flujo->pasos)
        return false;
    // Runs the reader has already passed through while they were open are skipped.
    while (leidos >= finRacha) {
        std::uint8_t valor;
        std::uint32_t largo;
        if (posicion >= flujo->rachas.size() || !LeerRacha(flujo->rachas, posicion, valor, largo)) {
            // Inside the open run, which stays open until the inputs change.
            valorRacha = flujo->valorActual;
            // finRacha stays put, so the next call looks for this run among the closed ones. If it
            // closed after 3 steps and all 3 were read, the loop adds 3 and moves on to the
            // following run.
            break;
        }
        valorRacha = valor;
        finRacha += largo;
    }
    entradas = valorRacha;
    ++leidos;
    return true;
}
