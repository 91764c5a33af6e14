// Races over the network, measured: bytes sent per machine and per person in a four-player
// race over ENet on the loopback address, the processor time a network step adds to a
// local one, and how often the game would wait for inputs with each input delay.
// Everything is measured in this one run; the summary prints ratios and the goals.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/FicheroCircuito.h"
#include "controls/ControlGuion.h"
#include "net/SesionAnfitrion.h"
#include "net/SesionInvitado.h"
#include "net/TransporteEnet.h"
#include "play/CarreraRed.h"
#include "race/Carrera.h"

namespace {

const char* const PISTA = VUELTA_SOURCE_DIR "/tracks/anillo.trk";
constexpr int BYTES_CABECERA_UDP_IP = 28;       ///< per datagram, not counted by ENet
constexpr double OBJETIVO_BYTES_PERSONA = 2048; ///< per second

/// The track's text, read once; the benchmarks cannot run without it.
const std::string& Texto() {
    static const std::string texto = [] {
        std::string t, error;
        if (!FicheroCircuito::Leer(PISTA, t, error)) {
            std::fprintf(stderr, "vuelta_bench_red: %s\n", error.c_str());
            std::exit(1);
        }
        return t;
    }();
    return texto;
}

/// One machine of the measured races.
struct Maquina {
    std::unique_ptr<TransporteEnet> red;
    std::unique_ptr<SesionRed> sesion;
    SesionAnfitrion* anfitrion = nullptr; ///< the session, on the host
    SesionInvitado* invitado = nullptr;   ///< the session, on a joining machine
    std::unique_ptr<CarreraRed> carreraRed;
    std::unique_ptr<Carrera> carrera;
    ControlGuion guiones[Carrera::MAX_JUGADORES];
    std::atomic<int> ticks{0};
    bool corriendo = false;
    long turnos = 0, esperas = 0;

    void Empezar() {
        carreraRed = std::make_unique<CarreraRed>();
        carrera = std::make_unique<Carrera>();
        Control* locales[Carrera::MAX_JUGADORES] = {};
        for (int i = 0; i < Carrera::MAX_JUGADORES; ++i)
            locales[i] = &guiones[i];
        carreraRed->Preparar(*sesion, *carrera, locales, 640, 480);
        const int primero = sesion->PrimerCoche(sesion->Yo());
        for (int i = 0; i < sesion->JugadoresDe(sesion->Yo()); ++i) {
            guiones[i].coche = &carrera->cochesCarrera[primero + i];
            guiones[i].circuito = &carrera->circuito;
            guiones[i].numero = primero + i;
        }
        corriendo = true;
    }

    /// One turn of the game's loop with the ticks given.
    void Turno(int nuevos) {
        ticks += nuevos;
        const std::uint32_t antes = sesion->Reloj();
        corriendo = carreraRed->Turno(false, false, ticks);
        ++turnos;
        if (ticks.load() > 0 && sesion->Reloj() - antes < static_cast<std::uint32_t>(nuevos))
            ++esperas; // a due tick found the others' inputs missing
    }
};

/// A host and joiners (people per machine) on a free loopback port, in a race started.
std::vector<std::unique_ptr<Maquina>> Montar(const std::vector<int>& personas, int retardo) {
    static int puerto =
        41000 +
        static_cast<int>(std::chrono::steady_clock::now().time_since_epoch().count() % 9000);
    std::vector<std::unique_ptr<Maquina>> m;
    std::string error;
    for (int intento = 0; intento < 20 && m.empty(); ++intento) {
        auto a = std::make_unique<Maquina>();
        a->red =
            TransporteEnet::Anfitrion(static_cast<std::uint16_t>(++puerto), "127.0.0.1", error);
        if (a->red)
            m.push_back(std::move(a));
    }
    if (m.empty())
        return m;
    auto anfitrion = std::make_unique<SesionAnfitrion>(*m[0]->red, personas[0]);
    m[0]->anfitrion = anfitrion.get();
    m[0]->sesion = std::move(anfitrion);
    for (std::size_t i = 1; i < personas.size(); ++i) {
        auto b = std::make_unique<Maquina>();
        b->red = TransporteEnet::Invitado("127.0.0.1", static_cast<std::uint16_t>(puerto), error);
        auto invitado = std::make_unique<SesionInvitado>(*b->red, personas[i]);
        b->invitado = invitado.get();
        b->sesion = std::move(invitado);
        m.push_back(std::move(b));
    }
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        for (auto& x : m) {
            x->sesion->Atender();
            if (x->invitado != nullptr && x->invitado->EstadoSesion() == SesionRed::Estado::SALA &&
                !x->invitado->Listo())
                x->invitado->PonerListo(true);
        }
        int listas = 0;
        for (const auto& s : m[0]->sesion->Sala())
            listas += s.lista ? 1 : 0;
        if (listas == static_cast<int>(m.size()))
            break;
        if (std::chrono::steady_clock::now() > limite)
            return {};
        m[0]->red->Esperar(1);
    }
    m[0]->anfitrion->Empezar("anillo.trk", Texto(), retardo);
    m[0]->Empezar();
    while (std::chrono::steady_clock::now() < limite) {
        bool todas = true;
        for (auto& x : m) {
            if (!x->corriendo) {
                x->sesion->Atender();
                if (x->sesion->EstadoSesion() == SesionRed::Estado::CARRERA)
                    x->Empezar();
            }
            todas = todas && x->corriendo;
        }
        if (todas)
            return m;
        m[0]->red->Esperar(1);
    }
    return {};
}

struct Bytes {
    double maquina = 0, persona = 0, anfitrion = 0, datagramas = 0;
};
struct Medida {
    std::map<int, Bytes> bytes; ///< per layout: 0 two machines of two, 1 four machines of one
    double cpuLocal = 0, cpuRed = 0, cpuCopia = 0;
    std::map<int, double> esperas; ///< per input delay, % of turns
};
Medida medida;

/// Bytes a second per machine in a four-player race, two machines of two people (0) or
/// four machines of one (1, the host relaying everyone's inputs), one game turn per tick
/// (the most datagrams), 3000 steps.
void BM_BytesRed(benchmark::State& state) {
    const int disposicion = static_cast<int>(state.range(0));
    const std::vector<int> personas =
        disposicion == 0 ? std::vector<int>{2, 2} : std::vector<int>{1, 1, 1, 1};
    Bytes& r = medida.bytes[disposicion];
    for (auto _ : state) {
        auto m = Montar(personas, SesionRed::RETARDO_POR_DEFECTO);
        if (m.empty()) {
            state.SkipWithError("no loopback race could start");
            return;
        }
        std::vector<double> bytes0, paquetes0;
        for (auto& x : m) {
            bytes0.push_back(static_cast<double>(x->red->BytesEnviados()));
            paquetes0.push_back(x->red->DatagramasEnviados());
        }
        const std::uint32_t desde = m[0]->sesion->Reloj();
        bool todas = true;
        while (m[0]->sesion->Reloj() < desde + 3000 && todas) {
            int atrasos = 0;
            for (auto& x : m) {
                x->Turno(1);
                todas = todas && x->corriendo;
                atrasos = std::max(atrasos, x->ticks.load());
            }
            if (atrasos > 50) // a datagram is on its way: wait for it
                m[0]->red->Esperar(1);
        }
        const double segundos = (m[0]->sesion->Reloj() - desde) / 100.0;
        double total = 0, datagramas = 0;
        for (std::size_t i = 0; i < m.size(); ++i) {
            const double d = m[i]->red->DatagramasEnviados() - paquetes0[i];
            const double b = m[i]->red->BytesEnviados() - bytes0[i] + d * BYTES_CABECERA_UDP_IP;
            if (i == 0)
                r.anfitrion = b / segundos;
            total += b;
            datagramas += d;
        }
        r.maquina = total / m.size() / segundos;
        r.persona = total / 4 / segundos;
        r.datagramas = datagramas / m.size() / segundos;
    }
    state.counters["bytes_s_machine"] = r.maquina;
    state.counters["bytes_s_person"] = r.persona;
    state.counters["bytes_s_host"] = r.anfitrion;
    state.counters["datagrams_s"] = r.datagramas;
}

/// Turns that wait for the others' inputs, in percent, with the input delay given: two
/// machines in real time, 60 frames and 100 ticks a second, 3 s.
void BM_EsperasPorRetardo(benchmark::State& state) {
    const int retardo = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto m = Montar({1, 1}, retardo);
        if (m.empty()) {
            state.SkipWithError("no loopback race could start");
            return;
        }
        const auto inicio = std::chrono::steady_clock::now();
        long ticksDados = 0;
        while (std::chrono::steady_clock::now() - inicio < std::chrono::seconds(3)) {
            const auto t = std::chrono::steady_clock::now() - inicio;
            const long debidos =
                std::chrono::duration_cast<std::chrono::milliseconds>(t).count() / 10;
            const int nuevos = static_cast<int>(debidos - ticksDados);
            ticksDados = debidos;
            for (auto& x : m)
                x->Turno(nuevos);
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
        long turnos = 0, esperas = 0;
        for (auto& x : m) {
            turnos += x->turnos;
            esperas += x->esperas;
        }
        medida.esperas[retardo] = 100.0 * esperas / std::max(1L, turnos);
    }
    state.counters["waiting_turns_pct"] = medida.esperas[retardo];
}

/// Processor time of a step: a local race's Paso, and a step of a one-machine network race
/// (the same Paso with the lockstep's bookkeeping and ENet's service around it).
void BM_PasoLocal(benchmark::State& state) {
    std::unique_ptr<Carrera> c;
    Control* nadie[Carrera::MAX_JUGADORES] = {};
    int pasos = 0;
    for (auto _ : state) {
        if (pasos++ % 3000 == 0) {
            state.PauseTiming();
            c = std::make_unique<Carrera>();
            c->Preparar(1, Texto(), FicheroCircuito::Nombre(PISTA), 640, 480, nadie);
            state.ResumeTiming();
        }
        c->Paso();
    }
}

/// A copy of a race's state (Carrera::CopiarEstado, what going back costs besides the steps
/// run again): eight cars 500 steps into a race.
void BM_CopiaEstado(benchmark::State& state) {
    Control* nadie[Carrera::MAX_JUGADORES] = {};
    Carrera a, b;
    a.Preparar(4, Texto(), FicheroCircuito::Nombre(PISTA), 640, 480, nadie);
    b.Preparar(4, Texto(), FicheroCircuito::Nombre(PISTA), 640, 480, nadie);
    for (int i = 0; i < 500; ++i)
        a.Paso();
    for (auto _ : state) {
        b.CopiarEstado(a);
        benchmark::DoNotOptimize(b.reloj);
    }
    if (b.HashEstado() != a.HashEstado())
        state.SkipWithError("the copy differs from the race copied");
}

void BM_PasoRed(benchmark::State& state) {
    std::vector<std::unique_ptr<Maquina>> m;
    int pasos = 0;
    for (auto _ : state) {
        if (pasos++ % 3000 == 0) {
            state.PauseTiming();
            m.clear();
            m = Montar({1}, SesionRed::RETARDO_POR_DEFECTO);
            state.ResumeTiming();
            if (m.empty()) {
                state.SkipWithError("no loopback race could start");
                return;
            }
        }
        m[0]->Turno(1);
    }
}

class Informe : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const double ns = run.GetAdjustedCPUTime() *
                              benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                              benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.benchmark_name() == "BM_PasoLocal")
                medida.cpuLocal = ns;
            if (run.benchmark_name() == "BM_PasoRed")
                medida.cpuRed = ns;
            if (run.benchmark_name() == "BM_CopiaEstado")
                medida.cpuCopia = ns;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("BM_BytesRed", BM_BytesRed)
        ->Arg(0)
        ->Arg(1)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    for (int d = 1; d <= 4; ++d)
        benchmark::RegisterBenchmark("BM_EsperasPorRetardo", BM_EsperasPorRetardo)
            ->Arg(d)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PasoLocal", BM_PasoLocal);
    benchmark::RegisterBenchmark("BM_PasoRed", BM_PasoRed);
    benchmark::RegisterBenchmark("BM_CopiaEstado", BM_CopiaEstado);
    benchmark::Initialize(&argc, argv);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);

    std::printf("\nSummary (loopback; bytes include ENet's headers and 28 bytes of UDP/IP per "
                "datagram):\n");
    const char* nombres[] = {"2 machines x 2 people", "4 machines x 1 person"};
    for (const auto& [d, b] : medida.bytes)
        std::printf("  four-player race, %s (input delay %d): %.0f bytes/s per machine (host "
                    "%.0f), %.0f per person (goal < %.0f: %s), %.0f datagrams/s per machine\n",
                    nombres[d], SesionRed::RETARDO_POR_DEFECTO, b.maquina, b.anfitrion, b.persona,
                    OBJETIVO_BYTES_PERSONA,
                    b.persona > 0 && b.persona < OBJETIVO_BYTES_PERSONA ? "ok" : "MISSED",
                    b.datagramas);
    for (const auto& [d, pct] : medida.esperas)
        std::printf("  input delay %d (%d ms): %.1f%% of turns wait for inputs\n", d, 10 * d, pct);
    if (medida.cpuLocal > 0 && medida.cpuRed > 0)
        std::printf("  step: local %.0f ns, network %.0f ns: %.0f ns added per step (x%.2f)\n",
                    medida.cpuLocal, medida.cpuRed, medida.cpuRed - medida.cpuLocal,
                    medida.cpuRed / medida.cpuLocal);
    if (medida.cpuLocal > 0 && medida.cpuCopia > 0)
        std::printf("  race state copy (going back): %.0f ns, %.2f local steps\n", medida.cpuCopia,
                    medida.cpuCopia / medida.cpuLocal);
    benchmark::Shutdown();
    return 0;
}
