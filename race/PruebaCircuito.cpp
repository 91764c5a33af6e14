#include "race/PruebaCircuito.h"

#include <algorithm>
#include <cmath>

#include "base/Excepcion.h"
#include "base/FormatearTiempo.h"
#include "world/Baliza.h"

namespace {

std::string Tiempo(int ticks) {
    char b[32];
    FormatearTiempo(b, sizeof b, ticks);
    return b;
}

} // namespace

std::string PruebaCircuito::Cifras::Fallos() const {
    std::string f;
    if (sinLlegar > 0)
        f += " " + std::to_string(sinLlegar) + " car(s) did not finish;";
    if (EsperaExcesiva())
        f += " a car waited " + Tiempo(peorEspera) + " for a marker (more than 25 s);";
    if (BuclesExcesivos())
        f += " the median car loops more than once a lap;";
    if (!finito)
        f += " non-finite values;";
    return f;
}

PruebaCircuito::PruebaCircuito(int numeroCoches, int ticksMaximos)
    : numeroCoches(std::max(1, std::min(numeroCoches, COCHES))), ticksMaximos(ticksMaximos),
      medicion(this->numeroCoches) {
    for (int i = 0; i < this->numeroCoches; ++i) {
        coches[i].circuito = &circuito;
        pilotos[i].coche = &coches[i];
        pilotos[i].circuito = &circuito;
        coches[i].PonerControl(&pilotos[i]);
        circuito.AgregarCoche(&coches[i]);
    }
}

bool PruebaCircuito::Cargar(const std::string& texto, const std::string& origen,
                            std::string& error) {
    try {
        circuito.Cargar(texto, origen);
    } catch (const Excepcion& e) {
        error = e.what();
        return false;
    }
    cargado = true;
    for (int i = 0; i < numeroCoches; ++i)
        rastros[i].push_back({coches[i].x, coches[i].y});
    return true;
}

bool PruebaCircuito::Terminada() const {
    return !cargado || todosLlegaron || tick >= ticksMaximos;
}

bool PruebaCircuito::Avanzar(int n) {
    for (int i = 0; i < n && !Terminada(); ++i)
        Paso();
    return Terminada();
}

void PruebaCircuito::Paso() {
    const int t = ++tick;
    circuito.Actualizar();
    for (int i = 0; i < numeroCoches; ++i) {
        Coche& c = coches[i];
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.velocidad))
            finito = false;
        medicion.Observar(i, t, c);
        if (t % PASO_RASTRO == 0 && c.vueltas == 0) // the first lap keeps the picture readable
            rastros[i].push_back({c.x, c.y});
        for (Baliza* b : circuito.balizas)
            if (b->Colisiona(&c))
                ++choquesPoste;
        for (int j = i + 1; j < numeroCoches; ++j)
            if (c.Colisiona(&coches[j]))
                ++choquesCoche;
    }
    std::vector<const Coche*> orden(circuito.clasificacion.begin(), circuito.clasificacion.end());
    if (!ordenAnterior.empty())
        for (size_t p = 0; p + 1 < orden.size(); ++p)
            if (orden[p] == ordenAnterior[p + 1] && orden[p + 1] == ordenAnterior[p] &&
                !orden[p]->terminado)
                ++adelantamientos;
    ordenAnterior = std::move(orden);
    todosLlegaron = true;
    for (int i = 0; i < numeroCoches; ++i)
        todosLlegaron = todosLlegaron && coches[i].terminado;
}

double PruebaCircuito::LargoVuelta(const Circuito& circuito) {
    const Vector2D salida = circuito.Destino(-1);
    double largo = 0.0, x = salida.x, y = salida.y;
    for (size_t i = 0; i <= circuito.balizas.size(); ++i) {
        const int siguiente = i < circuito.balizas.size() ? static_cast<int>(i) : -1;
        const Vector2D objetivo = circuito.Destino(siguiente, ControlIA::ALCANCE_PUERTA);
        largo += std::hypot(objetivo.x - x, objetivo.y - y);
        x = objetivo.x;
        y = objetivo.y;
    }
    return largo;
}

PruebaCircuito::Cifras PruebaCircuito::Medir(const std::string& fichero) const {
    Cifras k;
    k.fichero = fichero;
    k.nombre = circuito.nombre;
    k.vueltas = circuito.numeroVueltas;
    k.largo = LargoVuelta(circuito);
    k.finito = finito;
    std::vector<double> tiempos, buclesPorVuelta;
    for (int i = 0; i < numeroCoches; ++i) {
        for (int t : medicion.TiemposVuelta(i))
            tiempos.push_back(t);
        buclesPorVuelta.push_back(medicion.BuclesPorVuelta(i));
        k.bucles += medicion.Bucles(i);
        k.peorEspera = std::max(k.peorEspera, medicion.PeorEspera(i));
        if (medicion.Llegada(i) < 0)
            ++k.sinLlegar;
    }
    k.tiempos = MedicionCarrera::Resumir(tiempos);
    k.buclesMediana = MedicionCarrera::Resumir(buclesPorVuelta).mediana;
    return k;
}
