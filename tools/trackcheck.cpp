// trackcheck <file.trk>... [--check] [--png out.png | --png-dir folder] [--ticks N] [--cars N]
// Loads each track as the game does and reports why it would be refused, or races
// eight computer drivers on it headless and prints the finishing order, lap times
// (best, median, worst), the lap's length along the aim points, the longest wait for a
// marker and the loops the cars drove. --check fails (exit 1) when the track has no lap
// to race, a car does not finish, a car waits more than 25 s for a marker, or the median
// car loops more than once a lap. --png draws one track, its gates and the paths the
// cars drove; --png-dir draws every track given into <folder>/<track>.png.
//
// trackcheck --replay FILE re-runs a replay headless, compares every stored state hash and
// the stored finishing order, prints the finishing order and exits 0 when all match, 1 when a
// hash does not, 2 when the file cannot be used (a finishing order that is not the race's
// included). trackcheck <file.trk> --record FILE [--players N] [--ticks N] records a race in
// which players 1 to N (1 by default) are scripted drivers, until every car has finished (or N
// ticks): how the golden replays of the tests were made. With --time-trial the scripted
// players race alone (no computer cars); with --records FOLDER their laps and races that beat
// FOLDER's records are kept there as the game keeps them, each with the replay that proves it.
//
// trackcheck --verify-records [FOLDER] re-runs the replay of every record in FOLDER/records
// (FOLDER: the game's data folder by default) and reports each as verified or refused: exit
// 0 when every record is verified, 1 when one is refused (or the file cannot be read), 2 for
// a bad command line.
#include <allegro.h>
#include <loadpng.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/DatosUsuario.h"
#include "base/Excepcion.h"
#include "base/FicheroCircuito.h"
#include "base/FormatearTiempo.h"
#include "controls/ControlGuion.h"
#include "controls/ControlIA.h"
#include "play/GuardaMarcas.h"
#include "race/Carrera.h"
#include "race/PruebaCircuito.h"
#include "replay/Grabacion.h"
#include "replay/Repeticion.h"
#include "replay/Reproduccion.h"
#include "replay/VerificacionMarca.h"
#include "world/ArchivoMarcas.h"
#include "world/Baliza.h"
#include "world/Circuito.h"
#include "world/Coche.h"
#include "world/MedicionCarrera.h"

namespace {

using Cifras = PruebaCircuito::Cifras;
using Punto = PruebaCircuito::Punto;

constexpr int COCHES = PruebaCircuito::COCHES;
constexpr int LADO_PNG = 900;          // pixels, the longer side of the picture
constexpr double LARGO_PUERTA = 150.0; // world units of gate drawn

std::string Tiempo(int ticks) {
    char b[32];
    FormatearTiempo(b, sizeof b, ticks);
    return b;
}

std::string Tiempo(double ticks) {
    return Tiempo(static_cast<int>(std::lround(ticks)));
}

void Imprimir(const PruebaCircuito& prueba, const Cifras& k) {
    const Circuito& circuito = prueba.Pista();
    const MedicionCarrera& m = prueba.Medicion();
    const int n = prueba.Coches();
    std::printf("%s \"%s\": laps %d, markers %zu, lap %.0f units along the aim points\n",
                k.fichero.c_str(), k.nombre.c_str(), circuito.numeroVueltas,
                circuito.balizas.size(), k.largo);
    int ordenLlegada[COCHES];
    for (int i = 0; i < n; ++i)
        ordenLlegada[i] = i;
    std::stable_sort(ordenLlegada, ordenLlegada + n, [&](int a, int b) {
        const int ta = m.Llegada(a) < 0 ? 1 << 30 : m.Llegada(a);
        const int tb = m.Llegada(b) < 0 ? 1 << 30 : m.Llegada(b);
        return ta < tb;
    });
    for (int p = 0; p < n; ++p) {
        const int i = ordenLlegada[p];
        std::printf("%d. car %d  laps:", p + 1, i + 1);
        for (int t : m.TiemposVuelta(i))
            std::printf(" %s", Tiempo(t).c_str());
        if (m.Llegada(i) >= 0)
            std::printf("  finish %s", Tiempo(m.Llegada(i)).c_str());
        else
            std::printf("  did not finish");
        std::printf("  loops %d\n", m.Bucles(i));
    }
    if (k.tiempos.cuantos > 0)
        std::printf("lap times: best %s, median %s, worst %s (%d laps)\n",
                    Tiempo(k.tiempos.mejor).c_str(), Tiempo(k.tiempos.mediana).c_str(),
                    Tiempo(k.tiempos.peor).c_str(), k.tiempos.cuantos);
    std::printf("post contact ticks: %d, car contact ticks: %d, overtakes: %d\n",
                prueba.ChoquesPoste(), prueba.ChoquesCoche(), prueba.Adelantamientos());
    int peor = 0;
    for (int i = 1; i < n; ++i)
        if (m.PeorEspera(i) > m.PeorEspera(peor))
            peor = i;
    const int baliza = m.BalizaEsperada(peor);
    const std::string hacia =
        baliza < 0 ? std::string("the start line") : "marker " + std::to_string(baliza);
    std::printf("longest wait for a marker: %s (car %d, heading for %s)\n",
                Tiempo(m.PeorEspera(peor)).c_str(), peor + 1, hacia.c_str());
    std::printf("loops: %d in all, %.2f a lap for the median car\n", k.bucles, k.buclesMediana);
    if (!prueba.Finito())
        std::printf("NON-FINITE VALUES\n");
}

/// World to picture: a uniform scale that fits every point with a margin.
struct Escala {
    double minX, minY, k;
    int X(double x) const { return static_cast<int>((x - minX) * k) + 30; }
    int Y(double y) const { return static_cast<int>((y - minY) * k) + 30; }
};

bool Dibujar(const char* fichero, const PruebaCircuito& prueba) {
    const Circuito& circuito = prueba.Pista();
    const int n = prueba.Coches();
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
    for (int i = 0; i < n; ++i)
        for (const Punto& p : prueba.Rastro(i))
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
    int colores[COCHES];
    for (int i = 0; i < COCHES; ++i)
        colores[i] =
            makecol(PruebaCircuito::COLORES_RASTRO[i][0], PruebaCircuito::COLORES_RASTRO[i][1],
                    PruebaCircuito::COLORES_RASTRO[i][2]);
    for (int i = n - 1; i >= 0; --i) {
        const std::vector<Punto>& r = prueba.Rastro(i);
        for (size_t p = 1; p < r.size(); ++p)
            line(bmp, e.X(r[p - 1].x), e.Y(r[p - 1].y), e.X(r[p].x), e.Y(r[p].y), colores[i]);
    }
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

/// Races one track; false when it is refused or --check fails it.
bool Comprobar(const char* pista, const char* png, int ticks, int numeroCoches, bool exigir,
               std::vector<Cifras>& tabla) {
    PruebaCircuito prueba(numeroCoches, ticks);
    std::string texto, error;
    if (!FicheroCircuito::Leer(pista, texto, error) ||
        !prueba.Cargar(texto, FicheroCircuito::Nombre(pista), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    prueba.Avanzar(ticks);
    const Cifras k = prueba.Medir(pista);
    Imprimir(prueba, k);
    tabla.push_back(k);
    bool bien = true;
    if (exigir) {
        const std::string fallos = k.Fallos();
        std::printf("check: %s%s\n", fallos.empty() ? "ok" : "FAILED:", fallos.c_str());
        bien = fallos.empty();
    }
    std::printf("\n");
    if (png != nullptr && !Dibujar(png, prueba)) {
        std::fprintf(stderr, "cannot write %s\n", png);
        return false;
    }
    return bien;
}

/// <folder>/<track file name without folder or extension>.png
std::string PngEnCarpeta(const std::string& carpeta, const std::string& pista) {
    std::string base = pista.substr(pista.find_last_of('/') + 1);
    const size_t punto = base.rfind('.');
    if (punto != std::string::npos && punto > 0)
        base.erase(punto);
    return carpeta + "/" + base + ".png";
}

void ImprimirTabla(const std::vector<Cifras>& tabla) {
    std::printf("| track | file | laps | lap length | best lap | median lap | worst lap | longest "
                "wait | loops a lap |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Cifras& k : tabla)
        std::printf("| %s | `%s` | %d | %.0f | %s | %s | %s | %s | %.2f |\n", k.nombre.c_str(),
                    k.fichero.c_str(), k.vueltas, k.largo, Tiempo(k.tiempos.mejor).c_str(),
                    Tiempo(k.tiempos.mediana).c_str(), Tiempo(k.tiempos.peor).c_str(),
                    Tiempo(k.peorEspera).c_str(), k.buclesMediana);
}

int Uso() {
    std::fprintf(stderr, "usage: trackcheck <file.trk>... [--check] [--png out.png | --png-dir "
                         "folder] [--ticks N] [--cars N]\n"
                         "       trackcheck --replay FILE\n"
                         "       trackcheck <file.trk> --record FILE [--players N] [--ticks N] "
                         "[--time-trial] [--records FOLDER]\n"
                         "       trackcheck --verify-records [FOLDER]\n");
    return 2;
}

void ImprimirLlegadas(const Carrera& carrera) {
    auto t = carrera.tiemposLlegada.begin();
    int puesto = 1;
    for (const Coche* c : carrera.llegadas) {
        const int n = carrera.NumeroCoche(c);
        std::printf("%d. car %d%s  %s\n", puesto++, n + 1,
                    n < carrera.jugadores ? (" (player " + std::to_string(n + 1) + ")").c_str()
                                          : "",
                    Tiempo(*t++).c_str());
    }
    if (carrera.llegadas.empty())
        std::printf("no car has finished\n");
}

void ImprimirRepeticion(const char* fichero, const Repeticion& r) {
    std::printf("replay \"%s\": recorded by vuelta %s, track %s, %u steps (%s), %d player(s):",
                fichero, r.versionJuego.c_str(), r.nombreCircuito.c_str(), r.pasos,
                Tiempo(static_cast<int>(r.pasos)).c_str(), r.jugadores);
    for (int i = 0; i < r.jugadores; ++i)
        std::printf(" %s%s", r.nombresControl[i].c_str(), r.conEntradas[i] ? "" : " (computer)");
    std::printf("\n");
}

/// Whether the finishing order stored in the replay is the one the run gave, as the
/// recording takes it (the finishes before the last recorded step).
bool MismasLlegadas(const Repeticion& r, const Carrera& carrera) {
    std::vector<Repeticion::Llegada> corridas;
    auto t = carrera.tiemposLlegada.begin();
    for (const Coche* c : carrera.llegadas) {
        if (*t < static_cast<int>(r.pasos))
            corridas.push_back({carrera.NumeroCoche(c), *t});
        ++t;
    }
    return std::equal(corridas.begin(), corridas.end(), r.llegadas.begin(), r.llegadas.end(),
                      [](const Repeticion::Llegada& a, const Repeticion::Llegada& b) {
                          return a.coche == b.coche && a.tiempo == b.tiempo;
                      });
}

/// trackcheck --replay: 0 when every hash matches, 1 when one does not, 2 for an unusable file
/// (one whose stored finishing order is not the race's included).
int VerificarRepeticion(const char* fichero) {
    Repeticion repeticion;
    std::string error;
    if (!Repeticion::LeerFichero(fichero, repeticion, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    ImprimirRepeticion(fichero, repeticion);
    Reproduccion reproduccion;
    Carrera carrera;
    try {
        reproduccion.Preparar(repeticion, fichero, carrera, 640, 480);
    } catch (const Excepcion& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    const bool bien = reproduccion.Correr();
    ImprimirLlegadas(carrera);
    if (!bien) {
        std::printf("%s\n", reproduccion.MensajeDivergencia().c_str());
        return 1;
    }
    std::printf("%d state hashes checked: all match\n", reproduccion.Comprobadas());
    if (!MismasLlegadas(repeticion, carrera)) {
        std::fprintf(stderr,
                     "Replay file \"%s\": its finishing order is not the one the race gives\n",
                     fichero);
        return 2;
    }
    return 0;
}

/// trackcheck <file.trk> --record FILE: 0 when written, 1 when not, 2 when the track is refused.
int Grabar(const char* pista, const char* fichero, int jugadores, int ticks, bool contraReloj,
           const char* carpetaMarcas) {
    std::string texto, error;
    if (!FicheroCircuito::Leer(pista, texto, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    ControlGuion guiones[Carrera::MAX_JUGADORES];
    Control* controles[Carrera::MAX_JUGADORES] = {};
    for (int i = 0; i < jugadores; ++i) {
        guiones[i].numero = i;
        controles[i] = &guiones[i];
    }
    Grabacion grabacion;
    Carrera carrera;
    carrera.PonerContraReloj(contraReloj);
    try {
        carrera.Preparar(jugadores, texto, FicheroCircuito::Nombre(pista), 640, 480, controles);
    } catch (const Excepcion& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    for (int i = 0; i < jugadores; ++i) {
        guiones[i].coche = &carrera.cochesCarrera[i];
        guiones[i].circuito = &carrera.circuito;
        carrera.nombresControl[i] = "script";
    }
    grabacion.Conectar(carrera);
    std::unique_ptr<ArchivoMarcas> marcas;
    if (carpetaMarcas != nullptr) {
        marcas = std::make_unique<ArchivoMarcas>(carpetaMarcas);
        marcas->Cargar();
    }
    GuardaMarcas guarda(carrera, grabacion, marcas.get(),
                        Marcas::ClaveDe(carrera.circuito.nombre, Marcas::HuellaContenido(texto)),
                        pista, texto);
    while (carrera.reloj < ticks &&
           static_cast<int>(carrera.llegadas.size()) < carrera.CochesEnPista()) {
        carrera.Paso();
        guarda.Atender();
    }
    const Repeticion r = grabacion.Resultado(pista, texto);
    if (!DatosUsuario::EscribirAtomico(fichero, r.Escribir(), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    ImprimirRepeticion(fichero, r);
    ImprimirLlegadas(carrera);
    return 0;
}

/// trackcheck --verify-records: 0 when every record of the folder is proved by its replay, 1
/// when one is not or the records cannot be read.
int VerificarMarcas(const std::string& carpeta) {
    const ArchivoMarcas archivo(carpeta, nullptr); // only to find the replays: nothing written
    std::string texto, error;
    bool existe = false;
    Marcas marcas;
    if (!DatosUsuario::Leer(archivo.Ruta(), Marcas::TAMANO_MAXIMO, texto, existe, error) ||
        (existe && !marcas.Leer(texto, error))) {
        std::printf("records file \"%s\": refused: %s\n", archivo.Ruta().c_str(), error.c_str());
        return 1;
    }
    if (!existe) {
        std::printf("records file \"%s\" does not exist: no records to verify\n",
                    archivo.Ruta().c_str());
        return 0;
    }
    int verificadas = 0, rechazadas = 0;
    for (const auto& [clave, entrada] : marcas.Entradas()) {
        for (Marcas::Tipo tipo : {Marcas::VUELTA, Marcas::CARRERA}) {
            const Marcas::Marca& m = entrada.De(tipo);
            if (!m.Existe())
                continue;
            std::string motivo;
            const bool bien = VerificacionMarca::ComprobarGuardada(archivo, clave, tipo, m, motivo);
            std::printf("%-4s %s %s %s (%s): %s%s\n", tipo == Marcas::VUELTA ? "lap" : "race",
                        clave.nombre.c_str(), clave.huella.c_str(), Tiempo(m.tiempo).c_str(),
                        m.fecha.c_str(), bien ? "verified" : "refused: ", motivo.c_str());
            ++(bien ? verificadas : rechazadas);
        }
    }
    std::printf("%d record(s) verified, %d refused\n", verificadas, rechazadas);
    return rechazadas == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<const char*> pistas;
    const char* png = nullptr;
    const char* carpetaPng = nullptr;
    bool exigir = false;
    int ticks = PruebaCircuito::TICKS_POR_DEFECTO;
    int numeroCoches = COCHES; // fewer cars: to study the driving line alone
    const char* repeticion = nullptr;
    const char* grabar = nullptr;
    int jugadores = 1;
    bool contraReloj = false;
    const char* carpetaMarcas = nullptr;
    if (argc >= 2 && std::strcmp(argv[1], "--verify-records") == 0) {
        if (argc > 3 || (argc == 3 && argv[2][0] == '-'))
            return Uso();
        const std::string carpeta = argc == 3 ? argv[2] : DatosUsuario::Carpeta();
        if (carpeta.empty()) {
            std::fprintf(stderr, "trackcheck: no data folder ($XDG_DATA_HOME and $HOME unset)\n");
            return 2;
        }
        return VerificarMarcas(carpeta);
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--replay") == 0 && i + 1 < argc)
            repeticion = argv[++i];
        else if (std::strcmp(argv[i], "--record") == 0 && i + 1 < argc)
            grabar = argv[++i];
        else if (std::strcmp(argv[i], "--players") == 0 && i + 1 < argc)
            jugadores = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc)
            png = argv[++i];
        else if (std::strcmp(argv[i], "--png-dir") == 0 && i + 1 < argc)
            carpetaPng = argv[++i];
        else if (std::strcmp(argv[i], "--check") == 0)
            exigir = true;
        else if (std::strcmp(argv[i], "--ticks") == 0 && i + 1 < argc)
            ticks = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--time-trial") == 0)
            contraReloj = true;
        else if (std::strcmp(argv[i], "--records") == 0 && i + 1 < argc)
            carpetaMarcas = argv[++i];
        else if (std::strcmp(argv[i], "--cars") == 0 && i + 1 < argc)
            numeroCoches = std::atoi(argv[++i]);
        else if (argv[i][0] != '-')
            pistas.push_back(argv[i]);
        else
            return Uso();
    }
    if (repeticion != nullptr)
        return pistas.empty() && grabar == nullptr ? VerificarRepeticion(repeticion) : Uso();
    if (grabar != nullptr)
        return pistas.size() == 1 && jugadores >= 1 && jugadores <= Carrera::MAX_JUGADORES
                   ? Grabar(pistas[0], grabar, jugadores, ticks, contraReloj, carpetaMarcas)
                   : Uso();
    if (pistas.empty() || ticks < 0 || numeroCoches < 1 || numeroCoches > COCHES ||
        (png != nullptr && (pistas.size() != 1 || carpetaPng != nullptr)))
        return Uso();

    if (png != nullptr || carpetaPng != nullptr) {
        set_uformat(U_ASCII);
        if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
            std::fprintf(stderr, "cannot start Allegro\n");
            return 1;
        }
        set_color_depth(24); // 32 would be saved with a transparent alpha channel
    }
    bool bien = true;
    std::vector<Cifras> tabla;
    for (const char* pista : pistas) {
        const std::string destino = carpetaPng != nullptr ? PngEnCarpeta(carpetaPng, pista) : "";
        const char* dibujo = carpetaPng != nullptr ? destino.c_str() : png;
        if (!Comprobar(pista, dibujo, ticks, numeroCoches, exigir, tabla))
            bien = false;
    }
    if (tabla.size() > 1)
        ImprimirTabla(tabla);
    return bien ? 0 : 1;
}
