// The one race loop that local races, network races and replays share: what it draws, when it
// rests and when it is left, on a stand-in window.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "play/ModoRepeticion.h"
#include "race/BucleCarrera.h"
#include "race/Carrera.h"
#include "replay/Repeticion.h"
#include "replay/Reproduccion.h"
#include "video/LimiteFotogramas.h"

namespace {

/// A mode whose every due tick is a step of the clock alone, that leaves on Esc.
class ModoReloj : public ModoCarrera {
  public:
    explicit ModoReloj(Carrera& carrera) : carrera(carrera) {}
    bool Turno(const TeclasCarrera& teclas, std::atomic<int>& ticks) override {
        ++turnos;
        if (teclas.enter)
            ++enters;
        if (teclas.salir)
            return false;
        for (; ticks > 0; --ticks)
            ++carrera.reloj;
        relojes.push_back(carrera.reloj);
        return true;
    }
    Carrera& carrera;
    int turnos = 0;
    int enters = 0;
    std::vector<int> relojes; ///< the race time after each turn that went on
};

/// A stand-in window: each read of the keys is one turn's time, in which the ticks of
/// `ticksPorTurno` (cycled) come due; it presses Enter on every `enterCada`-th turn and Esc
/// once the race clock reaches `hasta`. Frames drawn are noted by the race time they show.
struct VentanaGuion {
    std::vector<int> ticksPorTurno;
    int hasta = 0;
    int enterCada = 0;
    const Carrera* carrera = nullptr;
    std::atomic<int>* ticks = nullptr;
    int lecturas = 0;
    std::vector<int> fotogramas;

    BucleCarrera::Ventana Ventana() {
        BucleCarrera::Ventana v;
        v.leerTeclas = [this] {
            *ticks += ticksPorTurno[lecturas % ticksPorTurno.size()];
            ++lecturas;
            TeclasCarrera t;
            t.enter = enterCada > 0 && lecturas % enterCada == 0;
            t.salir = carrera->reloj >= hasta;
            return t;
        };
        v.dibujar = [this] { fotogramas.push_back(carrera->reloj); };
        return v;
    }
};

bool CadaFotogramaMuestraUnPasoNuevo(const std::vector<int>& fotogramas) {
    return std::adjacent_find(fotogramas.begin(), fotogramas.end(), std::greater_equal<int>()) ==
           fotogramas.end();
}

} // namespace

TEST(BucleCarrera, WithALimitOnlyTurnsThatSteppedDrawWithoutOneEveryTurnDraws) {
    struct Caso {
        int fotogramasPorSegundo;
        std::vector<int> ticksPorTurno;
    };
    // Steps in bursts, one at a time and none for several turns: the frame limit is high
    // so that the loop rests little.
    for (const Caso& caso : {Caso{0, {1}}, Caso{0, {0, 0, 3}}, Caso{100000, {1}},
                             Caso{100000, {0, 0, 3}}, Caso{100000, {0, 1, 0, 0, 0, 2}}}) {
        SCOPED_TRACE(caso.fotogramasPorSegundo);
        Carrera carrera;
        ModoReloj modo(carrera);
        std::atomic<int> ticks{0};
        LimiteFotogramas limite(caso.fotogramasPorSegundo);
        VentanaGuion ventana{caso.ticksPorTurno, 60, 5, &carrera, &ticks, 0, {}};
        BucleCarrera::Correr(carrera, modo, ticks, limite, ventana.Ventana());

        EXPECT_GE(carrera.reloj, 60);
        EXPECT_EQ(ventana.lecturas, modo.turnos) << "one read of the keys a turn";
        EXPECT_EQ(modo.turnos / 5, modo.enters) << "the keys reach the mode as read";
        // Without a limit every turn that goes on draws; with one, only those that stepped.
        std::vector<int> esperados = modo.relojes;
        if (limite.Activo())
            esperados.erase(std::unique(esperados.begin(), esperados.end()), esperados.end());
        EXPECT_EQ(esperados, ventana.fotogramas);
    }
}

TEST(BucleCarrera, AReplayAtAFrameLimitDrawsEachStepOnceAndMatchesItsRecording) {
    const std::string ruta = std::string(VUELTA_SOURCE_DIR) + "/tests/replays/test_1j.vrp";
    Repeticion repeticion;
    std::string error;
    ASSERT_TRUE(Repeticion::LeerFichero(ruta, repeticion, error)) << error;
    Reproduccion reproduccion;
    Carrera carrera;
    reproduccion.Preparar(repeticion, ruta, carrera, 640, 480);
    ModoRepeticion modo(carrera, reproduccion);
    std::atomic<int> ticks{0};
    LimiteFotogramas limite(100000);
    // Past the first fifteen stored hashes, each compared as the loop steps.
    VentanaGuion ventana{{0, 4, 0}, 1550, 0, &carrera, &ticks, 0, {}};
    EXPECT_NO_THROW(BucleCarrera::Correr(carrera, modo, ticks, limite, ventana.Ventana()));

    EXPECT_FALSE(reproduccion.Diverge());
    EXPECT_GE(reproduccion.Comprobadas(), 15);
    EXPECT_TRUE(CadaFotogramaMuestraUnPasoNuevo(ventana.fotogramas));
    EXPECT_GE(static_cast<int>(ventana.fotogramas.size()), 1550 / 4 - 1);
}
