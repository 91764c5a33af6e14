// The replay viewer, measured on a five-lap, four-player replay recorded here (Sprint del
// Puerto, four scripted players and four computer cars, to the last car's finish): opening it
// (one headless run taking the snapshots), a seek to any point, a step backwards, and what one
// snapshot of the race state costs. Everything is measured in this one run; the summary prints
// the times against the goals: any point shown within 100 ms, a step back within one frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "base/FicheroCircuito.h"
#include "controls/ControlGuion.h"
#include "race/Carrera.h"
#include "race/FotoCarrera.h"
#include "replay/Grabacion.h"
#include "replay/Repeticion.h"
#include "replay/Reproduccion.h"
#include "replay/VisorRepeticion.h"

namespace {

const char* const PISTA = VUELTA_SOURCE_DIR "/tracks/puerto.trk";
constexpr int JUGADORES = 4;
constexpr double OBJETIVO_PUNTO_S = 0.100;    ///< any point shown within
constexpr double CUADRO_S = 1.0 / 60.0;       ///< one frame at 60 frames a second
constexpr int LIMITE_PASOS = 24 * 3600 * 100; ///< a race that never ends stops here
constexpr int PUNTOS = 64;                    ///< points sought, spread over the replay

/// Processor time of this thread, seconds: on a shared machine wall-clock time mostly
/// measures the other jobs.
double Cpu() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// The replay measured, recorded once.
const Repeticion& Grabada() {
    static const Repeticion repeticion = [] {
        std::string texto, error;
        if (!FicheroCircuito::Leer(PISTA, texto, error)) {
            std::fprintf(stderr, "vuelta_bench_visor: %s\n", error.c_str());
            std::exit(1);
        }
        ControlGuion guiones[Carrera::MAX_JUGADORES];
        Control* controles[Carrera::MAX_JUGADORES] = {};
        for (int i = 0; i < JUGADORES; ++i) {
            guiones[i].numero = i;
            controles[i] = &guiones[i];
        }
        Grabacion grabacion;
        auto carrera = std::make_unique<Carrera>();
        carrera->Preparar(JUGADORES, texto, "puerto.trk", 640, 480, controles);
        for (int i = 0; i < JUGADORES; ++i) {
            guiones[i].coche = &carrera->cochesCarrera[i];
            guiones[i].circuito = &carrera->circuito;
        }
        grabacion.Conectar(*carrera);
        while (carrera->reloj < LIMITE_PASOS && carrera->llegadas.size() < Carrera::NUM_COCHES)
            carrera->Paso();
        return grabacion.Resultado("puerto.trk", texto);
    }();
    return repeticion;
}

/// An open viewer on the replay.
struct Abierto {
    Abierto() {
        reproduccion.Preparar(Grabada(), "puerto.vrp", *carrera, 640, 480);
        visor =
            std::make_unique<VisorRepeticion>(*carrera, reproduccion, Grabada().pasos, 640, 480);
    }
    Reproduccion reproduccion;
    std::unique_ptr<Carrera> carrera = std::make_unique<Carrera>();
    std::unique_ptr<VisorRepeticion> visor;
};

/// Points spread over the whole replay in a scrambled order, so that each seek comes from
/// far away, forwards or backwards.
std::vector<int> Puntos() {
    std::vector<int> puntos;
    const long long n = Grabada().pasos;
    for (int i = 0; i < PUNTOS; ++i)
        puntos.push_back(static_cast<int>((static_cast<long long>(i) * 37 % PUNTOS) * n / PUNTOS +
                                          (i * 7919) % 97));
    return puntos;
}

struct Medidas {
    double abrir = -1, buscarMedia = -1, buscarPeor = -1, atrasMedia = -1, atrasPeor = -1;
    double tomar = -1, aplicar = -1, paso = -1;
    std::size_t bytesFoto = 0, fotos = 0;
    int intervalo = 0;
} medidas;

void BM_Abrir(benchmark::State& state) {
    for (auto _ : state) {
        Abierto abierto;
        benchmark::DoNotOptimize(abierto.visor->Paso());
        state.PauseTiming(); // the race is freed outside the measure
        abierto.visor.reset();
        state.ResumeTiming();
    }
    state.counters["steps"] = Grabada().pasos;
}

void BM_Buscar(benchmark::State& state) {
    Abierto abierto;
    const std::vector<int> puntos = Puntos();
    double peor = 0, total = 0;
    long veces = 0;
    for (auto _ : state) {
        for (int p : puntos) {
            const double t0 = Cpu();
            abierto.visor->IrA(p);
            const double s = Cpu() - t0;
            peor = std::max(peor, s);
            total += s;
            ++veces;
        }
    }
    medidas.buscarMedia = total / std::max(1L, veces);
    medidas.buscarPeor = peor;
    state.counters["worst_ms"] = peor * 1e3;
    state.SetItemsProcessed(veces);
}

void BM_PasoAtras(benchmark::State& state) {
    Abierto abierto;
    VisorRepeticion& visor = *abierto.visor;
    const int i = visor.Intervalo();
    double peor = 0, total = 0;
    long veces = 0;
    for (auto _ : state) {
        // The worst case: the step back lands just before the next snapshot, so it is run
        // from the one before, a whole interval of steps less one.
        for (int k = 1; k + 1 < static_cast<int>(visor.Fotos()); k += 7) {
            state.PauseTiming();
            visor.IrA(static_cast<long long>(k + 1) * i - 1);
            state.ResumeTiming();
            const double t0 = Cpu();
            visor.IrA(visor.Paso() - 1);
            const double s = Cpu() - t0;
            peor = std::max(peor, s);
            total += s;
            ++veces;
        }
    }
    medidas.atrasMedia = total / std::max(1L, veces);
    medidas.atrasPeor = peor;
    state.counters["worst_ms"] = peor * 1e3;
}

void BM_Foto(benchmark::State& state) {
    Abierto abierto;
    abierto.visor->IrA(Grabada().pasos / 2);
    FotoCarrera foto;
    Reproduccion::Estado estado;
    for (auto _ : state) {
        foto.Tomar(*abierto.carrera);
        abierto.reproduccion.Guardar(estado);
        benchmark::ClobberMemory();
    }
    medidas.bytesFoto = abierto.visor->BytesPorFoto();
    medidas.fotos = abierto.visor->Fotos();
    medidas.intervalo = abierto.visor->Intervalo();
    state.counters["bytes"] = static_cast<double>(medidas.bytesFoto);
}

void BM_AplicarFoto(benchmark::State& state) {
    Abierto abierto;
    abierto.visor->IrA(Grabada().pasos / 2);
    FotoCarrera foto;
    Reproduccion::Estado estado;
    foto.Tomar(*abierto.carrera);
    abierto.reproduccion.Guardar(estado);
    for (auto _ : state) {
        foto.Aplicar(*abierto.carrera);
        abierto.reproduccion.Restaurar(estado);
        benchmark::ClobberMemory();
    }
}

void BM_PasoMundo(benchmark::State& state) {
    Abierto abierto;
    VisorRepeticion& visor = *abierto.visor;
    const int n = static_cast<int>(Grabada().pasos);
    visor.IrA(0);
    for (auto _ : state) {
        if (visor.Paso() >= n) {
            state.PauseTiming();
            visor.IrA(0);
            state.ResumeTiming();
        }
        visor.IrA(visor.Paso() + 1);
    }
}

/// Keeps the mean processor time per iteration of each benchmark, by name.
class Informe : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const double s = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            const std::string n = r.benchmark_name();
            if (n.rfind("BM_Abrir", 0) == 0)
                medidas.abrir = s;
            else if (n.rfind("BM_Foto", 0) == 0)
                medidas.tomar = s;
            else if (n.rfind("BM_AplicarFoto", 0) == 0)
                medidas.aplicar = s;
            else if (n.rfind("BM_PasoMundo", 0) == 0)
                medidas.paso = s;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

const char* Veredicto(bool bien) {
    return bien ? "ok" : "MISSED";
}

void Resumen() {
    const Repeticion& r = Grabada();
    const double ms = 1e3, us = 1e6;
    std::printf("\nProcessor time of the benchmark's thread throughout.\n");
    std::printf("Replay viewer on a %d-lap, %d-player replay: %u steps (%.1f s of race), %zu "
                "snapshots, one every %d steps\n",
                5, JUGADORES, r.pasos, r.pasos / 100.0, medidas.fotos, medidas.intervalo);
    std::printf("  open (one headless run taking the snapshots)  %9.2f ms\n", medidas.abrir * ms);
    std::printf("  seek to a point (64 spread), mean             %9.3f ms\n",
                medidas.buscarMedia * ms);
    std::printf("  seek to a point, worst                        %9.3f ms  goal <= 100 ms: %s "
                "(%.3f x the goal)\n",
                medidas.buscarPeor * ms, Veredicto(medidas.buscarPeor <= OBJETIVO_PUNTO_S),
                medidas.buscarPeor / OBJETIVO_PUNTO_S);
    std::printf("  open and show the last point                  %9.2f ms  goal <= 100 ms: %s\n",
                (medidas.abrir + medidas.buscarPeor) * ms,
                Veredicto(medidas.abrir + medidas.buscarPeor <= OBJETIVO_PUNTO_S));
    std::printf("  step back, mean                               %9.3f ms\n",
                medidas.atrasMedia * ms);
    std::printf("  step back, worst                              %9.3f ms  goal <= one frame "
                "(16.7 ms at 60/s): %s (%.3f frames)\n",
                medidas.atrasPeor * ms, Veredicto(medidas.atrasPeor <= CUADRO_S),
                medidas.atrasPeor / CUADRO_S);
    std::printf("  one world step of the replay                  %9.2f us\n", medidas.paso * us);
    std::printf("  take one snapshot                             %9.2f us  (%.2f world steps)\n",
                medidas.tomar * us, medidas.paso > 0 ? medidas.tomar / medidas.paso : -1.0);
    std::printf("  put one snapshot back                         %9.2f us  (%.2f world steps)\n",
                medidas.aplicar * us, medidas.paso > 0 ? medidas.aplicar / medidas.paso : -1.0);
    std::printf("  one snapshot's memory                         %9zu bytes, %.1f KiB in all\n",
                medidas.bytesFoto, medidas.bytesFoto * medidas.fotos / 1024.0);
}

} // namespace

int main(int argc, char** argv) {
    Grabada();
    benchmark::RegisterBenchmark("BM_Abrir", BM_Abrir)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Buscar", BM_Buscar)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PasoAtras", BM_PasoAtras)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Foto", BM_Foto)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_AplicarFoto", BM_AplicarFoto)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_PasoMundo", BM_PasoMundo)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    Resumen();
    benchmark::Shutdown();
    return 0;
}
