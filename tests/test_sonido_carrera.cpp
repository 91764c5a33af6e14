// The race's sound worked out headless against a stand-in for the library's voices: which
// voices play, their pitch, volume and pan, the thumps of contacts, the players' own marker,
// lap and finish sounds, the start beeps; and that sound neither changes the race nor differs
// in its replay, nor allocates in a step.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "base/Entradas.h"
#include "controls/ControlFijo.h"
#include "controls/ControlGuion.h"
#include "race/BucleCarrera.h"
#include "race/Carrera.h"
#include "replay/Grabacion.h"
#include "replay/Reproduccion.h"
#include "sonido/SonidoCarrera.h"
#include "tests/support/AllegroFixture.h"
#include "tests/support/AltavozFalso.h"

namespace {

std::atomic<long> asignaciones{0};

} // namespace

// Counts the program's allocations; free() matches the malloc() below.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++asignaciones;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

const char* const PISTA = "cuadrado 3\n"
                          "0 0 0 500\n"
                          "1000 250 90\n"
                          "1000 1000 180\n"
                          "-500 1000 270\n"
                          "-500 250 0\n";
const char* const ORIGEN = "Track file \"cuadrado.trk\"";
constexpr int FRECUENCIA = 22050; // the stand-in samples' rate
constexpr int LEJOS = 100000;     // world units: out of every player's hearing

/// Samples that are only addresses and a rate: the stand-in never reads their data.
struct MuestrasFalsas {
    SAMPLE falsas[NUM_EFECTOS] = {};
    const SAMPLE* punteros[NUM_EFECTOS] = {};
    MuestrasFalsas() {
        for (int i = 0; i < NUM_EFECTOS; ++i) {
            falsas[i].freq = FRECUENCIA;
            punteros[i] = &falsas[i];
        }
    }
    const SAMPLE* De(Efecto e) const { return punteros[static_cast<int>(e)]; }
};

class SonidoCarreraTest : public AllegroTest {
  protected:
    /// A race of `jugadores` players on this machine driven by fijos (nobody else moves when
    /// quietos), and its sound started at full volume.
    void Preparar(int jugadores, bool quietos) {
        Control* const controles[Carrera::MAX_JUGADORES] = {&fijos[0], &fijos[1], &fijos[2],
                                                            &fijos[3]};
        carrera.Preparar(jugadores, PISTA, ORIGEN, 640, 480, controles);
        if (quietos)
            for (int i = jugadores; i < Carrera::NUM_COCHES; ++i)
                carrera.cochesCarrera[i].PonerControl(nullptr);
        BucleCarrera::EmpezarSonido(sonido, carrera, 640, 480);
    }
    /// Puts every car but the listed ones out of hearing.
    void Alejar(std::initializer_list<int> salvo) {
        for (int i = 0; i < Carrera::NUM_COCHES; ++i) {
            bool queda = false;
            for (int s : salvo)
                queda = queda || s == i;
            if (!queda)
                carrera.cochesCarrera[i].x = LEJOS + 100.0 * i;
        }
    }
    void Paso() {
        carrera.Paso();
        sonido.Paso();
    }
    /// The one-shots of an effect so far.
    int Toques(Efecto e) const {
        int n = 0;
        for (const AltavozFalso::Toque& t : altavoz.toques)
            n += t.muestra == muestras.De(e);
        return n;
    }
    Coche& C(int i) { return carrera.cochesCarrera[i]; }

    ControlFijo fijos[Carrera::MAX_JUGADORES];
    MuestrasFalsas muestras;
    AltavozFalso altavoz;
    SonidoCarrera sonido{altavoz, muestras.punteros, 255};
    Carrera carrera;
};

} // namespace

TEST_F(SonidoCarreraTest,
       EachPlayerHasAnEngineOnItsSideWhosePitchFollowsSpeedAndVolumeTheAccelerator) {
    Preparar(2, true);
    // Two players' engines and the other cars' two, every one a loop of the engine.
    ASSERT_EQ(2 + SonidoCarrera::VOCES_OTROS, altavoz.Ocupadas());
    for (int v = 0; v < altavoz.Ocupadas(); ++v) {
        EXPECT_EQ(muestras.De(Efecto::MOTOR), altavoz.voces[v].muestra);
        EXPECT_TRUE(altavoz.voces[v].sonando && altavoz.voces[v].bucle);
    }
    const AltavozFalso::Voz& uno = altavoz.voces[0];
    const AltavozFalso::Voz& dos = altavoz.voces[1];
    EXPECT_LT(uno.pan, SonidoCarrera::CENTRO); // the left viewport
    EXPECT_GT(dos.pan, SonidoCarrera::CENTRO);
    EXPECT_EQ(FRECUENCIA, uno.frecuencia); // at rest: the sample's own pitch
    const int ralenti = uno.volumen;
    EXPECT_GT(ralenti, 0);

    fijos[0].entradas = Entradas::ACELERAR; // player 1 accelerates, player 2 does not
    int antes = uno.frecuencia;
    for (int i = 0; i < 300; ++i) {
        Paso();
        EXPECT_GE(uno.frecuencia, antes) << "step " << i;
        antes = uno.frecuencia;
    }
    EXPECT_GT(C(0).velocidad, 1.0);
    EXPECT_NEAR(FRECUENCIA * (1.0 + 0.35 * C(0).velocidad), uno.frecuencia, 1.0);
    EXPECT_GT(uno.volumen, ralenti);
    EXPECT_EQ(FRECUENCIA, dos.frecuencia);
    EXPECT_EQ(ralenti, dos.volumen);
    EXPECT_FALSE(altavoz.fallo);
}

TEST_F(SonidoCarreraTest, OtherCarsNearAPlayerAreHeardQuieterWithDistanceAndOnTheirSide) {
    Preparar(1, true);
    const AltavozFalso::Voz& propio = altavoz.voces[0];
    const AltavozFalso::Voz& otro = altavoz.voces[1];
    const AltavozFalso::Voz& otroMas = altavoz.voces[2];
    struct Caso {
        double dx, dy;
        bool oido;
    };
    const Caso casos[] = {{30, 0, true},  {0, 150, true},  {-300, 0, true},
                          {0, 400, true}, {0, 501, false}, {400, 400, false}};
    int anterior = 256;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(testing::Message() << caso.dx << "," << caso.dy);
        Alejar({0, 5});
        C(5).x = C(0).x + caso.dx;
        C(5).y = C(0).y + caso.dy;
        sonido.Paso();
        if (!caso.oido) {
            EXPECT_FALSE(otro.sonando); // stopped: the mixer skips it
            continue;
        }
        EXPECT_TRUE(otro.sonando);
        EXPECT_GT(otro.volumen, 0);
        EXPECT_LT(otro.volumen, propio.volumen);
        EXPECT_LE(otro.volumen, anterior); // the cases go further and further
        anterior = otro.volumen;
        if (caso.dx > 0) {
            EXPECT_GT(otro.pan, propio.pan);
        } else if (caso.dx < 0) {
            EXPECT_LT(otro.pan, propio.pan);
        }
        EXPECT_FALSE(otroMas.sonando); // one car near: the second voice is stopped
    }
    // Of three cars near, the two nearest are heard, the nearest on the first voice.
    Alejar({0, 3, 5, 6});
    C(3).x = C(0).x + 100;
    C(5).x = C(0).x + 50;
    C(6).x = C(0).x + 300;
    C(3).y = C(5).y = C(6).y = C(0).y;
    sonido.Paso();
    EXPECT_GT(otro.volumen, otroMas.volumen);
    EXPECT_TRUE(otroMas.sonando);
    EXPECT_GT(otroMas.volumen, 0);
}

TEST_F(SonidoCarreraTest, AContactThumpsOnceLouderForAFasterImpactAndQuieterFarFromThePlayer) {
    struct Caso {
        int a, b;         // the car that moves into the car standing still
        double velocidad; // units per tick
        double lejos;     // distance of the contact from player 1's car
    };
    // A computer car into player 1's car, at rising speeds; then two computer cars away from it.
    const Caso casos[] = {{2, 0, 0.5, 0}, {2, 0, 1.5, 0},   {2, 0, 3.0, 0},   {2, 0, 6.0, 0},
                          {0, 2, 3.0, 0}, {2, 3, 3.0, 200}, {2, 3, 3.0, 400}, {2, 3, 3.0, 700}};
    std::vector<int> volumenes;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(testing::Message() << caso.a << "->" << caso.b << " at " << caso.velocidad
                                        << ", " << caso.lejos << " away");
        MuestrasFalsas m;
        AltavozFalso a;
        SonidoCarrera s(a, m.punteros, 255);
        Carrera c;
        Control* const controles[Carrera::MAX_JUGADORES] = {nullptr, nullptr, nullptr, nullptr};
        c.Preparar(1, PISTA, ORIGEN, 640, 480, controles);
        for (Coche& coche : c.cochesCarrera) {
            coche.PonerControl(nullptr);
            coche.x = LEJOS + 100.0 * (&coche - c.cochesCarrera);
        }
        Coche& quieto = c.cochesCarrera[caso.b];
        Coche& movil = c.cochesCarrera[caso.a];
        c.cochesCarrera[0].x = 0.0;
        c.cochesCarrera[0].y = 0.0;
        quieto.x = caso.lejos;
        quieto.y = 0.0;
        movil.x = quieto.x - 22.0; // touching: contact radius 20 each
        movil.y = quieto.y;
        movil.velocidadX = movil.velocidad = caso.velocidad;
        BucleCarrera::EmpezarSonido(s, c, 640, 480);
        for (int i = 0; i < 5; ++i) {
            c.Paso();
            s.Paso();
        }
        int golpes = 0, volumen = 0;
        for (const AltavozFalso::Toque& t : a.toques)
            if (t.muestra == m.De(Efecto::GOLPE)) {
                ++golpes;
                volumen = t.volumen;
            }
        EXPECT_EQ(caso.lejos >= SonidoCarrera::OIDO ? 0 : 1, golpes);
        volumenes.push_back(volumen);
    }
    EXPECT_LT(volumenes[0], volumenes[1]);
    EXPECT_LT(volumenes[1], volumenes[2]);
    EXPECT_LT(volumenes[2], volumenes[3]);
    EXPECT_EQ(volumenes[2], volumenes[4]); // either car moving: the same impact
    EXPECT_LT(volumenes[5], volumenes[2]);
    EXPECT_LT(volumenes[6], volumenes[5]);
}

TEST_F(SonidoCarreraTest, MarkersLapsAndTheFinishSoundForThePlayersOwnCarsOnly) {
    Preparar(2, true);
    struct Caso {
        int coche;
        int baliza, vueltas;
        bool terminado;
        Efecto efecto;
        int toques; // of that effect so far
    };
    // Cars 0 and 1 are the players'; car 4 the computer's.
    const Caso casos[] = {
        {0, 1, 0, false, Efecto::BALIZA, 1}, {1, 1, 0, false, Efecto::BALIZA, 2},
        {4, 1, 0, false, Efecto::BALIZA, 2}, {0, -1, 0, false, Efecto::BALIZA, 3},
        {0, 0, 1, false, Efecto::VUELTA, 1}, {4, 0, 1, false, Efecto::VUELTA, 1},
        {0, 0, 2, false, Efecto::VUELTA, 2}, {0, 0, 3, true, Efecto::META, 1},
        {0, 0, 3, true, Efecto::VUELTA, 2},  {0, 2, 4, true, Efecto::BALIZA, 3},
        {4, 0, 3, true, Efecto::META, 1},    {1, 0, 1, false, Efecto::VUELTA, 3},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(testing::Message() << "car " << caso.coche << " marker " << caso.baliza
                                        << " laps " << caso.vueltas);
        C(caso.coche).siguienteBaliza = caso.baliza;
        C(caso.coche).vueltas = caso.vueltas;
        C(caso.coche).terminado = caso.terminado;
        sonido.Paso();
        EXPECT_EQ(caso.toques, Toques(caso.efecto));
    }
    // Each on its player's side.
    for (const AltavozFalso::Toque& t : altavoz.toques)
        EXPECT_NE(SonidoCarrera::CENTRO, t.pan);
}

TEST_F(SonidoCarreraTest, TheStartLightsBeepThreeTimesLowThenOnceHigh) {
    Preparar(1, true);
    for (int luz : {3, 3, 3, 2, 2, 1, 1, 0, 0, -1, -1})
        sonido.Luz(luz);
    ASSERT_EQ(4u, altavoz.toques.size());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(muestras.De(Efecto::PITIDO_BAJO), altavoz.toques[i].muestra);
    EXPECT_EQ(muestras.De(Efecto::PITIDO_ALTO), altavoz.toques[3].muestra);
    // Without start lights (a replay): no beep.
    AltavozFalso otro;
    SonidoCarrera sinLuces(otro, muestras.punteros, 255);
    for (int i = 0; i < 10; ++i)
        sinLuces.Luz(-1);
    EXPECT_TRUE(otro.toques.empty());
}

TEST_F(SonidoCarreraTest, TheVolumeScalesEverySoundAndZeroOrMissingSamplesAreSilent) {
    // Half the volume: the same sounds at half their volumes; none: silence.
    std::vector<int> volumenes[3];
    const int escalas[3] = {255, 127, 0};
    for (int k = 0; k < 3; ++k) {
        AltavozFalso a;
        SonidoCarrera s(a, muestras.punteros, escalas[k]);
        Carrera c;
        Control* const controles[Carrera::MAX_JUGADORES] = {&fijos[0], nullptr, nullptr, nullptr};
        c.Preparar(1, PISTA, ORIGEN, 640, 480, controles);
        BucleCarrera::EmpezarSonido(s, c, 640, 480);
        s.Luz(3);
        c.cochesCarrera[0].vueltas = 1;
        s.Paso();
        volumenes[k].push_back(a.voces[0].volumen);
        for (const AltavozFalso::Toque& t : a.toques)
            volumenes[k].push_back(t.volumen);
    }
    ASSERT_EQ(3u, volumenes[0].size()); // engine, beep, chime
    ASSERT_EQ(3u, volumenes[1].size());
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(volumenes[0][i] / 2.0, volumenes[1][i], 1.0);
    EXPECT_EQ(std::vector<int>{0}, volumenes[2]); // the engine at 0, no one-shot

    // No engine sample and no free voice: nothing plays, nothing breaks.
    MuestrasFalsas sinMotor;
    sinMotor.punteros[static_cast<int>(Efecto::MOTOR)] = nullptr;
    AltavozFalso a;
    SonidoCarrera s(a, sinMotor.punteros, 255);
    BucleCarrera::EmpezarSonido(s, carrera, 640, 480);
    AltavozFalso lleno(0);
    SonidoCarrera s2(lleno, muestras.punteros, 255);
    Preparar(1, false);
    BucleCarrera::EmpezarSonido(s2, carrera, 640, 480);
    for (int i = 0; i < 50; ++i) {
        carrera.Paso();
        s.Paso();
        s2.Paso();
    }
    EXPECT_EQ(0, a.Ocupadas());
    EXPECT_EQ(0, lleno.Ocupadas());
    EXPECT_FALSE(a.fallo || lleno.fallo);
}

TEST_F(SonidoCarreraTest, EveryVoiceIsFreedWhenTheRaceEnds) {
    AltavozFalso a;
    {
        SonidoCarrera s(a, muestras.punteros, 255);
        Preparar(4, false);
        BucleCarrera::EmpezarSonido(s, carrera, 640, 480);
        EXPECT_EQ(4 + SonidoCarrera::VOCES_OTROS, a.Ocupadas());
        // Four viewports: the left column to the left, the right column to the right.
        EXPECT_LT(a.voces[0].pan, SonidoCarrera::CENTRO);
        EXPECT_GT(a.voces[1].pan, SonidoCarrera::CENTRO);
        EXPECT_LT(a.voces[2].pan, SonidoCarrera::CENTRO);
        EXPECT_GT(a.voces[3].pan, SonidoCarrera::CENTRO);
        // Started again (the same race object reused): the old voices go first.
        BucleCarrera::EmpezarSonido(s, carrera, 640, 480);
        EXPECT_EQ(4 + SonidoCarrera::VOCES_OTROS, a.Ocupadas());
    }
    EXPECT_EQ(0, a.Ocupadas());
    EXPECT_FALSE(a.fallo);
}

namespace {

/// A race of one scripted player with a recording, the sound heard after every step when
/// altavoz is given; the hashes after every step.
std::vector<std::uint64_t> CorrerGrabando(AltavozFalso* altavoz, const MuestrasFalsas& m,
                                          Repeticion* repeticion, long* asignadas) {
    ControlGuion guion;
    Grabacion grabacion;
    Carrera carrera;
    Control* const controles[Carrera::MAX_JUGADORES] = {&guion, nullptr, nullptr, nullptr};
    carrera.Preparar(1, PISTA, ORIGEN, 640, 480, controles);
    guion.coche = &carrera.cochesCarrera[0];
    guion.circuito = &carrera.circuito;
    grabacion.Conectar(carrera);
    std::vector<std::uint64_t> huellas;
    huellas.reserve(4000);
    AltavozFalso nulo;
    SonidoCarrera sonido(altavoz ? *altavoz : nulo, m.punteros, 255);
    BucleCarrera::EmpezarSonido(sonido, carrera, 640, 480);
    for (int i = 0; i < 3000; ++i) {
        carrera.Paso();
        if (altavoz) {
            const long antes = asignaciones;
            sonido.Paso();
            *asignadas += asignaciones - antes;
        }
        huellas.push_back(carrera.HashEstado());
    }
    if (repeticion)
        *repeticion = grabacion.Resultado("cuadrado", PISTA);
    return huellas;
}

} // namespace

TEST_F(SonidoCarreraTest, SoundChangesNothingInTheRaceAllocatesNothingAndItsReplaySoundsTheSame) {
    set_config_string("game", "player1", "keyb1");
    AltavozFalso enVivo;
    Repeticion repeticion;
    long asignadas = 0;
    const std::vector<std::uint64_t> conSonido =
        CorrerGrabando(&enVivo, muestras, &repeticion, &asignadas);
    const std::vector<std::uint64_t> sinSonido =
        CorrerGrabando(nullptr, muestras, nullptr, nullptr);
    EXPECT_EQ(sinSonido, conSonido);
    EXPECT_EQ(0, asignadas);
    // The race went places: laps, contacts and changes of pitch were heard.
    EXPECT_GT(enVivo.toques.size(), 5u);

    // The replay, its own drivers feeding the cars, with the sound after its checks.
    AltavozFalso repetido;
    {
        Reproduccion reproduccion;
        Carrera carrera;
        reproduccion.Preparar(repeticion, "cuadrado.vrp", carrera, 640, 480);
        SonidoCarrera sonido(repetido, muestras.punteros, 255);
        BucleCarrera::EmpezarSonido(sonido, carrera, 640, 480);
        std::function<void()> previo = carrera.trasPaso;
        carrera.trasPaso = [&] {
            previo();
            sonido.Paso();
        };
        while (!reproduccion.Terminada())
            carrera.Paso();
        EXPECT_FALSE(reproduccion.Diverge()) << reproduccion.MensajeDivergencia();
    }
    EXPECT_EQ(enVivo.toques, repetido.toques);
    EXPECT_TRUE(enVivo.llamadas == repetido.llamadas);
}
