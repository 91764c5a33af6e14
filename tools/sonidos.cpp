// sonidos: synthesises the game's sound effects into WAV files (16-bit mono PCM), one per
// effect named as its datafile object, and a list of what it wrote:
//
//   sonidos OUTDIR
//
// writes OUTDIR/NAME.wav for every effect and OUTDIR/efectos.txt, one line per effect:
// "NAME SAMPLES RATE FUNDAMENTAL LOOP" (FUNDAMENTAL in Hz, 0 for a noise-like effect; LOOP 1
// for a sample meant to repeat seamlessly). Every number comes from fixed formulas and a
// fixed-seed generator: the files are the same byte for byte on every run.
#include "sonido/Efecto.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int FRECUENCIA = 22050; // samples per second
constexpr double PI = 3.14159265358979323846;
constexpr double PICO = 0.8; // peak of every effect, fraction of full scale: room below clipping

// The engine loop: a whole number of periods, so it repeats without a seam.
constexpr int MOTOR_PERIODO = 200; // samples: 110.25 Hz
constexpr int MOTOR_CICLOS = 22;   // periods in the loop (0.2 s)
constexpr double MOTOR_FUNDAMENTAL = static_cast<double>(FRECUENCIA) / MOTOR_PERIODO;
// B5 and B6: clear of the engine's harmonics at rest and of the menu's clicks.
constexpr double PITIDO_BAJO_HZ = 988.0;
constexpr double PITIDO_ALTO_HZ = 1976.0;

using Onda = std::vector<double>;

int Muestras(double segundos) {
    return static_cast<int>(segundos * FRECUENCIA);
}

double Tiempo(int i) {
    return static_cast<double>(i) / FRECUENCIA;
}

/// A fixed-seed linear congruential generator: uniform in [-1, 1).
class Ruido {
  public:
    explicit Ruido(std::uint32_t semilla) : estado(semilla) {}
    double Siguiente() {
        estado = estado * 1664525u + 1013904223u;
        return static_cast<double>(estado >> 8) / (1u << 23) - 1.0;
    }

  private:
    std::uint32_t estado;
};

/// Linear fades at both ends (seconds), so that a one-shot starts and stops without a click.
void Fundidos(Onda& onda, double entrada, double salida) {
    const int n = static_cast<int>(onda.size());
    const int a = Muestras(entrada), b = Muestras(salida);
    for (int i = 0; i < a && i < n; ++i)
        onda[i] *= static_cast<double>(i) / a;
    for (int i = 0; i < b && i < n; ++i)
        onda[n - 1 - i] *= static_cast<double>(i) / b;
}

/// A note whose partials are harmonics 1..armonicos at 1/h, with a flat envelope.
void SumarNota(Onda& onda, double hz, double desde, double hasta, int armonicos, double volumen) {
    const int a = Muestras(desde), b = std::min(Muestras(hasta), static_cast<int>(onda.size()));
    for (int i = a; i < b; ++i) {
        const double t = Tiempo(i - a);
        double v = 0.0;
        for (int h = 1; h <= armonicos; ++h)
            v += std::sin(2.0 * PI * hz * h * t) / h;
        // 5 ms in and out: the notes join without clicks.
        const double borde = std::min({1.0, t / 0.005, Tiempo(b - i) / 0.005});
        onda[i] += volumen * borde * v;
    }
}

Onda Motor() {
    const int n = MOTOR_PERIODO * MOTOR_CICLOS;
    static const double AMPLITUD[] = {1.0, 0.55, 0.4, 0.3, 0.18, 0.12}; // by harmonic
    static const double FASE[] = {0.0, 0.7, 1.9, 2.6, 0.4, 1.3};        // radians
    Ruido ruido(0x6d6f746f);
    // Roughness: each firing (period) a little louder or softer than the last, and a burst
    // of noise at its start; both repeat with the loop.
    double fuerza[MOTOR_CICLOS];
    for (double& f : fuerza)
        f = 1.0 + 0.2 * ruido.Siguiente();
    Onda chispa(n);
    for (int i = 0; i < n; ++i) {
        const int fase = i % MOTOR_PERIODO;
        chispa[i] = fase < 40 ? ruido.Siguiente() * std::exp(-fase / 10.0) : 0.0;
    }
    // Low-pass the bursts, twice round the loop so the filter's state joins at the seam.
    Onda filtrada(n);
    double y = 0.0;
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (int i = 0; i < n; ++i)
            filtrada[i] = y += 0.2 * (chispa[i] - y);
    Onda onda(n);
    for (int i = 0; i < n; ++i) {
        const double ciclo = static_cast<double>(i) / MOTOR_PERIODO;
        const int k = static_cast<int>(ciclo);
        const double mezcla = 0.5 - 0.5 * std::cos(PI * (ciclo - k));
        const double f = fuerza[k] * (1.0 - mezcla) + fuerza[(k + 1) % MOTOR_CICLOS] * mezcla;
        double v = 0.0;
        for (int h = 0; h < 6; ++h)
            v += AMPLITUD[h] * std::sin(2.0 * PI * (h + 1) * i / MOTOR_PERIODO + FASE[h]);
        onda[i] = f * v + 0.5 * filtrada[i];
    }
    return onda;
}

Onda Golpe() {
    Onda onda(Muestras(0.3));
    Ruido ruido(0x676f6c70);
    double fase = 0.0, y = 0.0;
    for (int i = 0; i < static_cast<int>(onda.size()); ++i) {
        const double t = Tiempo(i);
        const double hz = 45.0 + 45.0 * std::exp(-t / 0.05); // falls from 90 Hz to 45 Hz
        fase += 2.0 * PI * hz / FRECUENCIA;
        y += 0.15 * (ruido.Siguiente() - y);
        onda[i] = std::sin(fase) * std::exp(-t / 0.06) + 1.5 * y * std::exp(-t / 0.015);
    }
    Fundidos(onda, 0.002, 0.02);
    return onda;
}

Onda Campana(double segundos, std::initializer_list<std::pair<double, double>> notas,
             double caida) {
    Onda onda(Muestras(segundos));
    for (const auto& [hz, desde] : notas)
        for (int i = Muestras(desde); i < static_cast<int>(onda.size()); ++i) {
            const double t = Tiempo(i) - desde;
            // A bell's partial at 2.76 times the note, dying faster.
            onda[i] += (std::sin(2.0 * PI * hz * t) +
                        0.4 * std::sin(2.0 * PI * 2.76 * hz * t) * std::exp(-t / (caida / 3))) *
                       std::exp(-t / caida) * std::min(1.0, t / 0.002);
        }
    Fundidos(onda, 0.0, 0.02);
    return onda;
}

Onda Meta() {
    Onda onda(Muestras(1.6));
    const double DO5 = 523.25, MI5 = 659.26, SOL5 = 783.99, DO6 = 1046.5;
    SumarNota(onda, DO5, 0.0, 0.15, 5, 1.0);
    SumarNota(onda, MI5, 0.15, 0.3, 5, 1.0);
    SumarNota(onda, SOL5, 0.3, 0.45, 5, 1.0);
    for (double hz : {DO6, SOL5, MI5, DO5})
        SumarNota(onda, hz, 0.45, 1.6, 5, hz == DO6 ? 1.0 : 0.45);
    // The held chord dies away.
    for (int i = Muestras(0.45); i < static_cast<int>(onda.size()); ++i)
        onda[i] *= std::exp(-(Tiempo(i) - 0.45) / 0.5);
    Fundidos(onda, 0.0, 0.05);
    return onda;
}

/// A start-light beep: struck, then dying away over caida seconds, so that each one is heard
/// (and measured) as a new sound even when the next comes before it has ended.
Onda Pitido(double hz, double segundos, double caida) {
    Onda onda(Muestras(segundos));
    for (int i = 0; i < static_cast<int>(onda.size()); ++i) {
        const double t = Tiempo(i);
        onda[i] = (std::sin(2.0 * PI * hz * t) + 0.2 * std::sin(6.0 * PI * hz * t)) *
                  std::exp(-t / caida);
    }
    Fundidos(onda, 0.005, 0.02);
    return onda;
}

Onda Clic(std::initializer_list<std::pair<double, double>> tonos, double segundos) {
    Onda onda(Muestras(segundos));
    for (const auto& [hz, desde] : tonos)
        for (int i = Muestras(desde); i < static_cast<int>(onda.size()); ++i) {
            const double t = Tiempo(i) - desde;
            onda[i] += std::sin(2.0 * PI * hz * t) * std::exp(-t / 0.012);
        }
    Fundidos(onda, 0.001, 0.005);
    return onda;
}

struct Resultado {
    Onda onda;
    double fundamental; // Hz, 0 for none
    bool bucle;
};

Resultado Sintetizar(Efecto efecto) {
    switch (efecto) {
    case Efecto::MOTOR:
        return {Motor(), MOTOR_FUNDAMENTAL, true};
    case Efecto::GOLPE:
        return {Golpe(), 0.0, false};
    case Efecto::BALIZA:
        return {Clic({{1800.0, 0.0}}, 0.06), 1800.0, false};
    case Efecto::VUELTA:
        return {Campana(0.8, {{1046.5, 0.0}, {1568.0, 0.12}}, 0.2), 0.0, false};
    case Efecto::META:
        return {Meta(), 0.0, false};
    case Efecto::PITIDO_BAJO:
        return {Pitido(PITIDO_BAJO_HZ, 0.25, 0.06), PITIDO_BAJO_HZ, false};
    case Efecto::PITIDO_ALTO:
        return {Pitido(PITIDO_ALTO_HZ, 0.6, 0.2), PITIDO_ALTO_HZ, false};
    case Efecto::MENU_MOVER:
        return {Clic({{1320.0, 0.0}}, 0.04), 1320.0, false};
    case Efecto::MENU_ELEGIR:
        return {Clic({{1320.0, 0.0}, {2640.0, 0.05}}, 0.12), 0.0, false};
    }
    throw std::logic_error("unknown effect");
}

/// Scales the wave to PICO and rounds it to 16-bit samples.
std::vector<std::int16_t> Cuantizar(const Onda& onda) {
    double maximo = 0.0;
    for (double v : onda)
        maximo = std::max(maximo, std::fabs(v));
    if (maximo == 0.0)
        throw std::logic_error("a silent effect");
    std::vector<std::int16_t> datos;
    for (double v : onda)
        datos.push_back(static_cast<std::int16_t>(std::lround(v / maximo * PICO * 32767.0)));
    return datos;
}

void Poner(std::vector<unsigned char>& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void EscribirWav(const std::string& ruta, const std::vector<std::int16_t>& datos) {
    const std::uint32_t bytesDatos = static_cast<std::uint32_t>(datos.size() * 2);
    std::vector<unsigned char> b;
    for (char c : std::string("RIFF"))
        b.push_back(static_cast<unsigned char>(c));
    Poner(b, 36 + bytesDatos, 4);
    for (char c : std::string("WAVEfmt "))
        b.push_back(static_cast<unsigned char>(c));
    Poner(b, 16, 4);             // format chunk size
    Poner(b, 1, 2);              // PCM
    Poner(b, 1, 2);              // mono
    Poner(b, FRECUENCIA, 4);     // samples per second
    Poner(b, FRECUENCIA * 2, 4); // bytes per second
    Poner(b, 2, 2);              // bytes per sample frame
    Poner(b, 16, 2);             // bits per sample
    for (char c : std::string("data"))
        b.push_back(static_cast<unsigned char>(c));
    Poner(b, bytesDatos, 4);
    for (std::int16_t s : datos)
        Poner(b, static_cast<std::uint16_t>(s), 2);
    FILE* f = std::fopen(ruta.c_str(), "wb");
    if (!f || std::fwrite(b.data(), 1, b.size(), f) != b.size() || std::fclose(f) != 0)
        throw std::runtime_error("cannot write " + ruta);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sonidos OUTDIR\n");
        return 2;
    }
    try {
        const std::string carpeta = argv[1];
        std::string lista;
        for (int i = 0; i < NUM_EFECTOS; ++i) {
            const Efecto efecto = static_cast<Efecto>(i);
            const Resultado r = Sintetizar(efecto);
            const std::vector<std::int16_t> datos = Cuantizar(r.onda);
            EscribirWav(carpeta + "/" + NombreEfecto(efecto) + ".wav", datos);
            char linea[128];
            std::snprintf(linea, sizeof linea, "%s %zu %d %.2f %d\n", NombreEfecto(efecto),
                          datos.size(), FRECUENCIA, r.fundamental, r.bucle ? 1 : 0);
            lista += linea;
        }
        FILE* f = std::fopen((carpeta + "/efectos.txt").c_str(), "w");
        if (!f || std::fputs(lista.c_str(), f) < 0 || std::fclose(f) != 0)
            throw std::runtime_error("cannot write " + carpeta + "/efectos.txt");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sonidos: %s\n", e.what());
        return 1;
    }
    return 0;
}
