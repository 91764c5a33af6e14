#include "video/LimiteFotogramas.h"

#include <chrono>
#include <thread>

namespace {

constexpr std::int64_t MICROSEGUNDOS_POR_SEGUNDO = 1000000;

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

std::int64_t LimiteFotogramas::EsperaPaso(std::int64_t ahora) {
    empezado = true;
    siguiente = ahora + ESPERA_PASO + periodo;
    return ESPERA_PASO;
}

void LimiteFotogramas::Esperar() {
    if (periodo <= 0)
        return;
    // To the microsecond: a frame drawn early could come before the step it should show.
    const std::int64_t espera = Espera(Ahora());
    if (espera > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(espera));
}

void LimiteFotogramas::EsperarPaso() {
    std::this_thread::sleep_for(std::chrono::microseconds(EsperaPaso(Ahora())));
}
