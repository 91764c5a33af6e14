#include "world/MedicionCarrera.h"

#include <algorithm>
#include <cmath>

#include "world/Coche.h"

namespace {
constexpr double DOS_PI = 6.283185307179586;
// A circle summed from many small turns may fall short of 2 pi by rounding.
constexpr double HOLGURA = 1e-9; // radians

/// An angle difference brought into [-pi, pi).
double Diferencia(double a) {
    a = std::fmod(a + M_PI, DOS_PI);
    if (a < 0.0)
        a += DOS_PI;
    return a - M_PI;
}
} // namespace

MedicionCarrera::Resumen MedicionCarrera::Resumir(std::vector<double> valores) {
    Resumen r;
    const size_t n = valores.size();
    if (n == 0)
        return r;
    std::sort(valores.begin(), valores.end());
    r.mejor = valores.front();
    r.peor = valores.back();
    r.mediana = n % 2 == 1 ? valores[n / 2] : (valores[n / 2 - 1] + valores[n / 2]) / 2.0;
    r.cuantos = static_cast<int>(n);
    return r;
}

MedicionCarrera::MedicionCarrera(int numeroCoches) : coches(std::max(0, numeroCoches)) {}

double MedicionCarrera::BuclesPorVuelta(int i) const {
    const Estado& e = coches[i];
    return static_cast<double>(e.bucles) / std::max<size_t>(1, e.tiempos.size());
}

void MedicionCarrera::Observar(int i, int t, const Coche& c) {
    Estado& e = coches[i];
    if (e.llegada >= 0)
        return;
    if (c.vueltas != e.vueltas) {
        e.tiempos.push_back(t - e.finVuelta);
        e.finVuelta = t;
        e.vueltas = c.vueltas;
    }
    Girar(e, c);
    // The wait that progress ends counts up to and with the tick of the progress.
    if (t - e.ultimoAvance > e.peorEspera) {
        e.peorEspera = t - e.ultimoAvance;
        e.balizaPeorEspera = e.siguienteBaliza;
    }
    if (c.siguienteBaliza != e.siguienteBaliza || c.terminado) {
        e.siguienteBaliza = c.siguienteBaliza;
        e.ultimoAvance = t;
        e.giro = 0.0;
    }
    if (c.terminado)
        e.llegada = t;
}

void MedicionCarrera::Girar(Estado& e, const Coche& c) {
    if (!(c.velocidad >= VELOCIDAD_MINIMA) || !std::isfinite(c.angulo))
        return;
    if (e.conRumbo)
        e.giro += Diferencia(c.angulo - e.rumbo);
    e.rumbo = c.angulo;
    e.conRumbo = true;
    // A second full circle before the next progress counts again.
    while (std::fabs(e.giro) >= DOS_PI - HOLGURA) {
        ++e.bucles;
        e.giro -= std::copysign(DOS_PI, e.giro);
    }
}
