#include "video/LimiteFotogramas.h"

#include <allegro.h>

#include <chrono>

namespace {

constexpr std::int64_t MICROSEGUNDOS_POR_SEGUNDO = 1000000;
constexpr std::int64_t MICROSEGUNDOS_POR_MILISEGUNDO = 1000;

std::int64_t Ahora() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

LimiteFotogramas::LimiteFotogramas(int fotogramasPorSegundo)
    : periodo(fotogramasPorSegundo > 0 ? MICROSEGUNDOS_POR_SEGUNDO / fotogramasPorSegundo : 0),
      siguiente(0), empezado(false) {}

std::int64_t LimiteFotogramas::Espera(std::int64_t ahora) {
    if (periodo <= 0)
        return 0;
    if (!empezado || ahora >= siguiente + periodo) {
        empezado = true;
        siguiente = ahora + periodo;
        return 0;
    }
    // Late by less than a period: draw now and keep the grid, so the next wait is shorter.
    const std::int64_t espera = siguiente > ahora ? siguiente - ahora : 0;
    siguiente += periodo;
    return espera;
}

void LimiteFotogramas::Esperar() {
    if (periodo <= 0)
        return;
    // Rounded down: the grid, not the sleep, keeps the average rate.
    const std::int64_t milisegundos = Espera(Ahora()) / MICROSEGUNDOS_POR_MILISEGUNDO;
    if (milisegundos > 0)
        rest(static_cast<unsigned int>(milisegundos));
}
