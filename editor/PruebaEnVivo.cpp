#include "editor/PruebaEnVivo.h"

#include <chrono>

namespace {

const char* const ORIGEN = "The track";

} // namespace

void PruebaEnVivo::Empezar(const std::string& texto) {
    prueba.reset(new PruebaCircuito());
    cifras = PruebaCircuito::Cifras();
    motivo.clear();
    ticks = 0;
    estado = Estado::PROBANDO;
    if (!prueba->Cargar(texto, ORIGEN, motivo)) {
        const std::string prefijo = std::string(ORIGEN) + ": ";
        if (motivo.compare(0, prefijo.size(), prefijo) == 0)
            motivo.erase(0, prefijo.size());
        prueba.reset();
        estado = Estado::RECHAZADA;
    }
}

bool PruebaEnVivo::Trabajar(int microsegundos) {
    if (estado != Estado::PROBANDO)
        return false;
    using Reloj = std::chrono::steady_clock;
    const Reloj::time_point fin = Reloj::now() + std::chrono::microseconds(microsegundos);
    do {
        ticks += TICKS_POR_TANDA;
        if (prueba->Avanzar(TICKS_POR_TANDA)) {
            Cerrar();
            return true;
        }
    } while (Reloj::now() < fin);
    return false;
}

void PruebaEnVivo::Terminar() {
    while (estado == Estado::PROBANDO)
        Trabajar(1000000);
}

void PruebaEnVivo::Cerrar() {
    cifras = prueba->Medir("");
    estado = cifras.Fallos().empty() ? Estado::LISTA : Estado::AVISO;
}
