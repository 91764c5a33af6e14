// trackcheck <file.trk> [--png out.png] [--ticks N] [--cars N]
// Loads a track as the game does and reports why it would be refused, or races
// eight computer drivers on it headless and prints lap times and the finishing
// order; --png draws the track, its gates and the paths the cars drove.
#include <allegro.h>
#include <loadpng.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/Excepcion.h"
#include "base/FormatearTiempo.h"
#include "controls/ControlIA.h"
#include "world/Baliza.h"
#include "world/Circuito.h"
#include "world/Coche.h"

namespace {

constexpr int COCHES = 8;
constexpr int TICKS_POR_SEGUNDO = 100;
constexpr int TICKS_POR_DEFECTO = 60000; // ten minutes of game time
constexpr int PASO_RASTRO = 5;           // ticks between recorded path points
constexpr int LADO_PNG = 900;            // pixels, the longer side of the picture
constexpr double LARGO_PUERTA = 150.0;   // world units of gate drawn

struct Punto {
    double x, y;
};

struct Informe {
    std::vector<int> vueltas[COCHES]; // tick at which each lap ended
    int llegada[COCHES];              // tick of finishing, -1 if never
    std::vector<Punto> rastro[COCHES];
    int choquesPoste = 0;    // ticks a car spent touching a marker
    int choquesCoche = 0;    // ticks a pair of cars spent touching
    int adelantamientos = 0; // changes of position, counted once per pair
    int peorEspera = 0;      // longest ticks between two progress events of a car
    int peorCoche = -1, peorBaliza = -1;
    bool finito = true;
};

std::string Tiempo(int ticks) {
    char b[32];
    FormatearTiempo(b, sizeof b, ticks);
    return b;
}

Informe Correr(Circuito& circuito, Coche* coches, int n, int ticks) {
    Informe inf;
    std::fill(std::begin(inf.llegada), std::end(inf.llegada), -1);
    int ultimoAvance[COCHES] = {};
    int estado[COCHES], vueltas[COCHES];
    for (int i = 0; i < n; ++i) {
        estado[i] = coches[i].siguienteBaliza;
        vueltas[i] = 0;
        inf.rastro[i].push_back({coches[i].x, coches[i].y});
    }
    std::vector<const Coche*> ordenAnterior;
    for (int t = 1; t <= ticks; ++t) {
        circuito.Actualizar();
        for (int i = 0; i < n; ++i) {
            Coche& c = coches[i];
            if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.velocidad))
                inf.finito = false;
            if (c.vueltas != vueltas[i]) {
                vueltas[i] = c.vueltas;
                inf.vueltas[i].push_back(t);
            }
            if (c.terminado && inf.llegada[i] < 0)
                inf.llegada[i] = t;
            if (c.siguienteBaliza != estado[i] || c.terminado) {
                estado[i] = c.siguienteBaliza;
                ultimoAvance[i] = t;
            } else if (t - ultimoAvance[i] > inf.peorEspera) {
                inf.peorEspera = t - ultimoAvance[i];
                inf.peorCoche = i;
                inf.peorBaliza = c.siguienteBaliza;
            }
            if (t % PASO_RASTRO == 0 && c.vueltas == 0) // the first lap keeps the picture readable
                inf.rastro[i].push_back({c.x, c.y});
            for (Baliza* b : circuito.balizas)
                if (b->Colisiona(&c))
                    ++inf.choquesPoste;
            for (int j = i + 1; j < n; ++j)
                if (c.Colisiona(&coches[j]))
                    ++inf.choquesCoche;
        }
        std::vector<const Coche*> orden(circuito.clasificacion.begin(),
                                        circuito.clasificacion.end());
        if (!ordenAnterior.empty())
            for (size_t p = 0; p + 1 < orden.size(); ++p)
                if (orden[p] == ordenAnterior[p + 1] && orden[p + 1] == ordenAnterior[p] &&
                    !orden[p]->terminado)
                    ++inf.adelantamientos;
        ordenAnterior = orden;
        bool todos = true;
        for (int i = 0; i < n; ++i)
            todos = todos && coches[i].terminado;
        if (todos)
            break;
    }
    return inf;
}

void Imprimir(const Circuito& circuito, const Informe& inf, int n) {
    std::printf("markers: %zu, laps: %d\n", circuito.balizas.size(), circuito.numeroVueltas);
    int ordenLlegada[COCHES];
    for (int i = 0; i < n; ++i)
        ordenLlegada[i] = i;
    std::stable_sort(ordenLlegada, ordenLlegada + n, [&](int a, int b) {
        const int ta = inf.llegada[a] < 0 ? 1 << 30 : inf.llegada[a];
        const int tb = inf.llegada[b] < 0 ? 1 << 30 : inf.llegada[b];
        return ta < tb;
    });
    int mejorVuelta = 1 << 30, peorVuelta = 0;
    for (int p = 0; p < n; ++p) {
        const int i = ordenLlegada[p];
        std::printf("%d. car %d  laps:", p + 1, i + 1);
        int antes = 0;
        for (int t : inf.vueltas[i]) {
            std::printf(" %s", Tiempo(t - antes).c_str());
            mejorVuelta = std::min(mejorVuelta, t - antes);
            peorVuelta = std::max(peorVuelta, t - antes);
            antes = t;
        }
        if (inf.llegada[i] >= 0)
            std::printf("  finish %s\n", Tiempo(inf.llegada[i]).c_str());
        else
            std::printf("  did not finish\n");
    }
    if (peorVuelta > 0)
        std::printf("lap times: best %s, worst %s\n", Tiempo(mejorVuelta).c_str(),
                    Tiempo(peorVuelta).c_str());
    std::printf("post contact ticks: %d, car contact ticks: %d, overtakes: %d\n", inf.choquesPoste,
                inf.choquesCoche, inf.adelantamientos);
    std::printf("longest wait for progress: %s (car %d, heading for marker %d)\n",
                Tiempo(inf.peorEspera).c_str(), inf.peorCoche + 1, inf.peorBaliza);
    if (!inf.finito)
        std::printf("NON-FINITE VALUES\n");
}

/// World to picture: a uniform scale that fits every point with a margin.
struct Escala {
    double minX, minY, k;
    int X(double x) const { return static_cast<int>((x - minX) * k) + 30; }
    int Y(double y) const { return static_cast<int>((y - minY) * k) + 30; }
};

bool Dibujar(const char* fichero, const Circuito& circuito, const Informe& inf, int n) {
    double minX = std::min(circuito.salidaX1, circuito.salidaX2),
           maxX = std::max(circuito.salidaX1, circuito.salidaX2);
    double minY = std::min(circuito.salidaY1, circuito.salidaY2),
           maxY = std::max(circuito.salidaY1, circuito.salidaY2);
    auto abarcar = [&](double x, double y) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    for (const Baliza* b : circuito.balizas)
        abarcar(b->x, b->y);
    for (const auto& r : inf.rastro)
        for (const Punto& p : r)
            abarcar(p.x, p.y);
    const double lado = std::max(maxX - minX, maxY - minY) + 1.0;
    const Escala e{minX, minY, LADO_PNG / lado};
    BITMAP* bmp = create_bitmap(e.X(maxX) + 30, e.Y(maxY) + 30);
    if (bmp == nullptr)
        return false;
    clear_to_color(bmp, makecol(24, 40, 24));
    // Grid every 500 world units, for scale.
    for (double gx = std::ceil(minX / 500) * 500; gx <= maxX; gx += 500)
        vline(bmp, e.X(gx), 0, bmp->h, makecol(40, 64, 40));
    for (double gy = std::ceil(minY / 500) * 500; gy <= maxY; gy += 500)
        hline(bmp, 0, e.Y(gy), bmp->w, makecol(40, 64, 40));
    const int colores[COCHES] = {makecol(255, 80, 80),  makecol(80, 160, 255),
                                 makecol(255, 160, 0),  makecol(200, 80, 255),
                                 makecol(80, 255, 200), makecol(255, 255, 255),
                                 makecol(160, 120, 60), makecol(255, 120, 200)};
    for (int i = n - 1; i >= 0; --i)
        for (size_t p = 1; p < inf.rastro[i].size(); ++p)
            line(bmp, e.X(inf.rastro[i][p - 1].x), e.Y(inf.rastro[i][p - 1].y),
                 e.X(inf.rastro[i][p].x), e.Y(inf.rastro[i][p].y), colores[i]);
    line(bmp, e.X(circuito.salidaX1), e.Y(circuito.salidaY1), e.X(circuito.salidaX2),
         e.Y(circuito.salidaY2), makecol(255, 255, 0));
    textout_ex(bmp, font, "1", e.X(circuito.salidaX1) + 4, e.Y(circuito.salidaY1) - 10,
               makecol(255, 255, 0), -1);
    for (size_t i = 0; i < circuito.balizas.size(); ++i) {
        const Baliza* b = circuito.balizas[i];
        const double gx = b->x + LARGO_PUERTA * std::cos(b->angulo);
        const double gy = b->y + LARGO_PUERTA * std::sin(b->angulo);
        line(bmp, e.X(b->x), e.Y(b->y), e.X(gx), e.Y(gy), makecol(255, 255, 120));
        const double ax = b->x + 100 * std::cos(b->angulo), ay = b->y + 100 * std::sin(b->angulo);
        circle(bmp, e.X(ax), e.Y(ay), 3, makecol(255, 255, 120));
        circlefill(bmp, e.X(b->x), e.Y(b->y), std::max(2, static_cast<int>(20 * e.k)),
                   makecol(0, 255, 0));
        textprintf_ex(bmp, font, e.X(b->x) + 6, e.Y(b->y) + 4, makecol(255, 255, 255), -1, "%d",
                      static_cast<int>(i));
    }
    textprintf_ex(bmp, font, 8, 8, makecol(255, 255, 255), -1,
                  "grid 500; start line (1 = first end); gates 150 long, o = aim; first lap paths");
    const bool bien = save_png(fichero, bmp, nullptr) == 0;
    destroy_bitmap(bmp);
    return bien;
}

} // namespace

int main(int argc, char** argv) {
    const char* pista = nullptr;
    const char* png = nullptr;
    int ticks = TICKS_POR_DEFECTO;
    int numeroCoches = COCHES; // fewer cars: to study the driving line alone
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc)
            png = argv[++i];
        else if (std::strcmp(argv[i], "--ticks") == 0 && i + 1 < argc)
            ticks = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--cars") == 0 && i + 1 < argc)
            numeroCoches = std::atoi(argv[++i]);
        else if (pista == nullptr && argv[i][0] != '-')
            pista = argv[i];
        else {
            pista = nullptr;
            break;
        }
    }
    if (pista == nullptr || ticks < 0 || numeroCoches < 1 || numeroCoches > COCHES) {
        std::fprintf(stderr,
                     "usage: trackcheck <file.trk> [--png out.png] [--ticks N] [--cars N]\n");
        return 2;
    }

    Circuito circuito;
    Coche coches[COCHES];
    ControlIA pilotos[COCHES];
    for (int i = 0; i < numeroCoches; ++i) {
        coches[i].circuito = &circuito;
        pilotos[i].coche = &coches[i];
        pilotos[i].circuito = &circuito;
        coches[i].PonerControl(&pilotos[i]);
        circuito.AgregarCoche(&coches[i]);
    }
    try {
        circuito.Cargar(pista);
    } catch (Excepcion* e) {
        std::fprintf(stderr, "%s\n", e->mensaje.c_str());
        delete e;
        return 1;
    }

    const Informe inf = Correr(circuito, coches, numeroCoches, ticks);
    Imprimir(circuito, inf, numeroCoches);

    if (png != nullptr) {
        set_uformat(U_ASCII);
        if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
            std::fprintf(stderr, "cannot start Allegro\n");
            return 1;
        }
        set_color_depth(24); // 32 would be saved with a transparent alpha channel
        if (!Dibujar(png, circuito, inf, numeroCoches)) {
            std::fprintf(stderr, "cannot write %s\n", png);
            return 1;
        }
    }
    return 0;
}
