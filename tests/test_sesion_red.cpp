#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Disposicion.h"
#include "base/Excepcion.h"
#include "base/Version.h"
#include "controls/ControlGuion.h"
#include "net/MensajeRed.h"
#include "net/SesionAnfitrion.h"
#include "net/SesionInvitado.h"
#include "play/CarreraRed.h"
#include "play/SuperposicionRed.h"
#include "play/TextoEstadoRed.h"
#include "race/Carrera.h"
#include "replay/Repeticion.h"
#include "replay/Reproduccion.h"
#include "tests/support/AllegroFixture.h"
#include "tests/support/RedFalsa.h"
#include "tests/test_idioma_directorio.h"
#include "text/ClavesTraduccion.h"

namespace {

using Estado = SesionRed::Estado;
using Aviso = SesionRed::Aviso;

const char* const PISTA = "cuadrado 1\n"
                          "0 0 0 500\n"
                          "1000 250 90\n"
                          "1000 1000 180\n"
                          "-500 1000 270\n"
                          "-500 250 0\n";

// ---------------------------------------------------------------- the message codec

MensajeRed De(MensajeRed::Tipo tipo) {
    MensajeRed m;
    m.tipo = tipo;
    return m;
}

MensajeRed Inicio() {
    MensajeRed m = De(MensajeRed::INICIO);
    m.retardo = 3;
    m.jugadoresMaquina = {2, 1, 4};
    m.maquina = 2;
    m.nombreCircuito = "anillo.trk";
    m.textoCircuito = PISTA;
    return m;
}

TEST(MensajeRedTest, EveryKindReadsBackAsWritten) {
    std::vector<MensajeRed> mensajes;
    MensajeRed hola = De(MensajeRed::HOLA);
    hola.versionJuego = VUELTA_VERSION;
    hola.jugadores = 3;
    mensajes.push_back(hola);
    mensajes.push_back(De(MensajeRed::BIENVENIDA));
    MensajeRed rehuso = De(MensajeRed::REHUSO);
    rehuso.motivo = MensajeRed::LLENO;
    rehuso.versionJuego = "9.9";
    mensajes.push_back(rehuso);
    MensajeRed sala = De(MensajeRed::SALA);
    sala.enCarrera = true;
    sala.jugadoresMaquina = {1, 4, 2};
    sala.listas = {true, false, true};
    mensajes.push_back(sala);
    MensajeRed listo = De(MensajeRed::LISTO);
    listo.listo = true;
    listo.jugadores = 4;
    mensajes.push_back(listo);
    mensajes.push_back(Inicio());
    MensajeRed entradas = De(MensajeRed::ENTRADAS);
    entradas.paso = 123456;
    entradas.maquina = 5;
    entradas.pasos = 2;
    entradas.entradas = {0, 15, 9, 1, 2, 3};
    entradas.acuse = 123400;
    mensajes.push_back(entradas);
    MensajeRed acuse = De(MensajeRed::ENTRADAS); // only an acknowledgement
    acuse.acuse = 7;
    acuse.personas = 2;
    acuse.pasos = 0;
    mensajes.push_back(acuse);
    MensajeRed todas = De(MensajeRed::TODAS);
    todas.paso = 99;
    todas.pasos = 3;
    todas.entradas = {1, 2, 3, 4, 5, 15};
    todas.acuse = 101;
    todas.relevos = {{2, 80}, {5, 99}};
    todas.adelanto = -7;
    mensajes.push_back(todas);
    todas.adelanto = 127;
    mensajes.push_back(todas);
    MensajeRed huella = De(MensajeRed::HUELLA);
    huella.paso = 300;
    huella.maquina = 1;
    huella.huella = 0xFEDCBA9876543210ull;
    mensajes.push_back(huella);
    MensajeRed salida = De(MensajeRed::SALIDA);
    salida.maquina = 2;
    salida.paso = 77;
    mensajes.push_back(salida);
    MensajeRed fin = De(MensajeRed::FIN);
    fin.motivo = MensajeRed::DIVERGENCIA;
    fin.paso = 400;
    mensajes.push_back(fin);
    mensajes.push_back(De(MensajeRed::ADIOS));
    MensajeRed circuito = De(MensajeRed::CIRCUITO);
    circuito.nombreCircuito = "anillo.trk";
    circuito.textoCircuito = PISTA;
    mensajes.push_back(circuito);

    // A batch that tells no lead has no byte for it.
    MensajeRed sinAdelanto = todas;
    sinAdelanto.adelanto = 0;
    mensajes.push_back(sinAdelanto);
    EXPECT_EQ(sinAdelanto.Codificar().size() + 1, todas.Codificar().size());
    for (const MensajeRed& m : mensajes) {
        SCOPED_TRACE(static_cast<int>(m.tipo));
        MensajeRed l;
        std::string error;
        ASSERT_TRUE(MensajeRed::Decodificar(m.Codificar(), l, error)) << error;
        EXPECT_EQ(l.Codificar(), m.Codificar());
        EXPECT_EQ(l.tipo, m.tipo);
        EXPECT_EQ(l.acuse, m.acuse);
        EXPECT_EQ(l.relevos, m.relevos);
        EXPECT_EQ(l.adelanto, m.adelanto);
    }
    MensajeRed l;
    std::string error;
    ASSERT_TRUE(MensajeRed::Decodificar(Inicio().Codificar(), l, error));
    EXPECT_EQ(l.textoCircuito, PISTA);
    EXPECT_EQ(l.jugadoresMaquina, (std::vector<int>{2, 1, 4}));
    EXPECT_EQ(l.maquina, 2);
}

struct Malo {
    const char* nombre;
    std::string bytes;
    const char* motivo;
};

std::string Con(std::string s, std::size_t i, char c) {
    s[i] = c;
    return s;
}

TEST(MensajeRedTest, RefusesWhatNoMachineSends) {
    MensajeRed e = De(MensajeRed::ENTRADAS);
    e.paso = 10;
    e.maquina = 1;
    e.entradas = {1, 2};
    const std::string entradas = e.Codificar(); // 7, paso(4), acuse(4), maquina, n, steps, bytes
    MensajeRed t = De(MensajeRed::TODAS);
    t.paso = 10;
    t.entradas = {1, 2, 3};
    t.relevos = {{2, 5}};
    // 12, paso(4), acuse(4), n, steps, bytes(3), machines gone, (machine, step(4))...
    const std::string todas = t.Codificar();
    const std::string inicio = Inicio().Codificar();
    MensajeRed h = De(MensajeRed::HOLA);
    h.versionJuego = "1";
    const std::string hola = h.Codificar();
    std::string inicioLargo = inicio;
    // The track length field sits after the kind, delay, count, 3 machines, index, name.
    const std::size_t largo = 1 + 1 + 1 + 3 + 1 + 1 + std::string("anillo.trk").size();
    inicioLargo[largo + 2] = 0x20; // 2 MiB claimed
    MensajeRed c = De(MensajeRed::CIRCUITO);
    c.nombreCircuito = "a.trk";
    c.textoCircuito = "x";
    const std::string circuito = c.Codificar(); // 13, name (1 + 5), u32 length, text
    const std::vector<Malo> casos = {
        {"empty", "", "empty"},
        {"unknown kind", std::string(1, 99), "unknown message kind 99"},
        {"cut short", entradas.substr(0, entradas.size() - 1), "cut short"},
        {"bytes after the end", entradas + "x", "bytes follow"},
        {"input bits above the fourth", Con(entradas, 12, 16), "unknown bits"},
        {"97 steps in one message", Con(entradas, 11, 97), "impossible machine or count"},
        {"no machine 8", Con(entradas, 9, 8), "impossible machine"},
        {"everyone's inputs for nobody", Con(todas, 9, 0), "impossible count"},
        {"everyone's inputs for nine people", Con(todas, 9, 9), "impossible count"},
        {"everyone's inputs for 97 steps", Con(todas, 10, 97), "impossible count"},
        {"everyone's inputs cut short", todas.substr(0, todas.size() - 1), "cut short"},
        {"everyone's inputs with unknown bits", Con(todas, 11, 16), "unknown bits"},
        {"eight machines gone", Con(todas, 14, 8), "more machines leaving"},
        {"the host gone", Con(todas, 15, 0), "impossible machine leaves"},
        {"a lead told without its byte", Con(todas, 14, 0x81), "cut short"},
        {"five people at one machine", Con(hola, hola.size() - 1, 5), "5 people"},
        {"no people", Con(hola, hola.size() - 1, 0), "0 people"},
        {"delay nine", Con(inicio, 1, 9), "delay of 9"},
        {"nine machines", Con(inicio, 2, 9), "9 machines"},
        {"nine people", Con(inicio, 3, 4), "9 people"},
        {"the host's own index", Con(inicio, 6, 0), "impossible index 0"},
        {"an index past the machines", Con(inicio, 6, 3), "impossible index 3"},
        {"a track of 2 MiB", inicioLargo, "bytes"},
        {"a chosen track without text", Con(circuito, 7, 0), "text of 0 bytes"},
        {"a chosen track cut short", circuito.substr(0, circuito.size() - 1), "cut short"},
        {"a start in 1024 ms", Con(inicio, inicio.size() - 1, 4), "a start in 1024 ms"},
        {"a message past the largest", std::string(MensajeRed::BYTES_MAXIMOS + 1, 7),
         "a message of"},
    };
    for (const Malo& c : casos) {
        SCOPED_TRACE(c.nombre);
        MensajeRed m;
        m.paso = 4242;
        std::string error;
        EXPECT_FALSE(MensajeRed::Decodificar(c.bytes, m, error));
        EXPECT_NE(error.find(c.motivo), std::string::npos) << error;
        EXPECT_EQ(m.paso, 4242u); // untouched
    }
}

// ---------------------------------------------------------------- sessions over the stand-in

std::unique_ptr<SesionRed> NuevaSesion(Transporte& t, SesionRed::Papel papel, int jugadores) {
    if (papel == SesionRed::Papel::ANFITRION)
        return std::make_unique<SesionAnfitrion>(t, jugadores);
    return std::make_unique<SesionInvitado>(t, jugadores);
}

/// One machine: its session and, once a race starts, the race it drives.
struct Maquina {
    Maquina(RedFalsa::Extremo& t, SesionRed::Papel papel, int jugadores)
        : extremo(&t), propia(NuevaSesion(t, papel, jugadores)), sesion(*propia),
          anfitrion(dynamic_cast<SesionAnfitrion*>(propia.get())),
          invitado(dynamic_cast<SesionInvitado*>(propia.get())) {}

    void Empezar() {
        carrera.reset();
        red = std::make_unique<CarreraRed>();
        carrera = std::make_unique<Carrera>();
        Control* locales[Carrera::MAX_JUGADORES] = {};
        for (int i = 0; i < Carrera::MAX_JUGADORES; ++i)
            locales[i] = &guiones[i];
        try {
            red->Preparar(sesion, *carrera, locales, 640, 480, prevision);
            red->PonerRitmo(ritmo);
        } catch (const Excepcion& e) {
            // As the game does: the connection is closed with the loader's reason.
            pistaRehusada = e.what();
            if (invitado != nullptr)
                invitado->RehusarPista(e.what());
            else
                anfitrion->Anular(e.what());
            return;
        }
        const int primero = sesion.PrimerCoche(sesion.Yo());
        for (int i = 0; i < Carrera::MAX_JUGADORES && primero + i < Carrera::NUM_COCHES; ++i) {
            guiones[i].coche = &carrera->cochesCarrera[primero + i];
            guiones[i].circuito = &carrera->circuito;
            guiones[i].numero = primero + i;
        }
        corriendo = true;
        turnos = 0;
        ++carreras;
    }

    RedFalsa::Extremo* extremo;
    std::unique_ptr<SesionRed> propia;
    SesionRed& sesion;
    SesionAnfitrion* anfitrion; ///< the session, on the host; else null
    SesionInvitado* invitado;   ///< the session, on a joining machine; else null
    ControlGuion guiones[Carrera::MAX_JUGADORES];
    std::unique_ptr<CarreraRed> red; // before the race: its drivers outlive the cars
    std::unique_ptr<Carrera> carrera;
    std::atomic<int> ticks{0};
    long dados = 0; ///< ticks given since the race began
    bool corriendo = false;
    bool salir = false; ///< Esc on the next turn
    int carreras = 0;
    bool silenciada = false;
    std::string pistaRehusada; ///< why the host's track was refused
    int prevision = CarreraRed::PREVISION_POR_DEFECTO;
    bool ritmo = true;     ///< slows down while ahead of the others
    int turnos = 0;        ///< turns of its race
    int tardanza = 0;      ///< its clock starts this many ticks late
    int ticksDeMas = 0;    ///< its clock gives a tick more every this many (0: none)
    int turnosPorTick = 1; ///< its loop turns this many times a tick (a game between frames)
};

class SesionRedTest : public AllegroTest {
  protected:
    void SetUp() override { ruta = testing::TempDir() + "red_cuadrado.trk"; }

    /// A host with jugadores[0] people and a joining machine for each further entry.
    void Montar(const std::vector<int>& jugadores, unsigned semilla = 1) {
        red = std::make_unique<RedFalsa>(semilla);
        red->retardoMaximo = retardoMaximo;
        red->desordenar = desordenar;
        red->duplicar = duplicar;
        red->perdida = perdida;
        maquinas.clear();
        maquinas.push_back(
            std::make_unique<Maquina>(red->Anfitrion(), SesionRed::Papel::ANFITRION, jugadores[0]));
        for (std::size_t i = 1; i < jugadores.size(); ++i)
            maquinas.push_back(
                std::make_unique<Maquina>(red->Unir(), SesionRed::Papel::INVITADO, jugadores[i]));
        if (relojVirtual) {
            // A tick of the virtual clock is a step, 10 ms: the resends keep its time.
            const auto base = std::chrono::steady_clock::now();
            for (auto& m : maquinas)
                m->sesion.relojPlazos = [this, base] {
                    return base + std::chrono::milliseconds(10 * red->Ahora());
                };
        }
    }

    /// Runs the virtual clock until cond holds (or the limit): every machine handles its
    /// messages, starts a race it was told of, and runs one tick of it.
    template <typename F> bool Hasta(F cond, int limite = 40000) {
        for (int t = 0; t < limite; ++t) {
            if (cond())
                return true;
            red->Avanzar();
            for (auto& m : maquinas) {
                if (m->silenciada)
                    continue;
                if (!m->corriendo) {
                    m->sesion.Atender();
                    if (m->sesion.EstadoSesion() == Estado::CARRERA)
                        m->Empezar();
                    continue;
                }
                ++m->turnos;
                // A machine's clock may start late or run fast.
                if (m->turnos > m->tardanza) {
                    ++m->ticks;
                    ++m->dados;
                }
                if (m->ticksDeMas > 0 && m->turnos % m->ticksDeMas == 0) {
                    ++m->ticks;
                    ++m->dados;
                }
                m->corriendo = m->red->Turno(m->salir, false, m->ticks);
                for (int k = 1; k < m->turnosPorTick && m->corriendo; ++k)
                    m->corriendo = m->red->Turno(false, false, m->ticks);
                m->salir = false;
            }
            if (trasTurno)
                trasTurno();
        }
        return cond();
    }

    void Conectar() {
        ASSERT_TRUE(Hasta([&] {
            for (auto& m : maquinas)
                if (m->sesion.EstadoSesion() != Estado::SALA)
                    return false;
            return static_cast<int>(maquinas[0]->sesion.Sala().size()) ==
                   static_cast<int>(maquinas.size());
        }));
        for (std::size_t i = 1; i < maquinas.size(); ++i)
            maquinas[i]->invitado->PonerListo(true);
        ASSERT_TRUE(Hasta([&] {
            const auto sala = maquinas[0]->sesion.Sala();
            for (const auto& m : sala)
                if (!m.lista)
                    return false;
            return true;
        }));
    }

    void Empezar() {
        ASSERT_TRUE(maquinas[0]->anfitrion->Empezar("red_cuadrado.trk", PISTA));
        maquinas[0]->Empezar();
    }

    bool TodosLlegaron(const Maquina& m) const {
        return m.carrera->llegadas.size() == static_cast<std::size_t>(Carrera::NUM_COCHES);
    }

    /// Runs until every car has finished on the host, which then leaves; then until every
    /// machine's race is over.
    void CorrerHastaElFinal() {
        ASSERT_TRUE(Hasta([&] { return TodosLlegaron(*maquinas[0]); }));
        maquinas[0]->salir = true;
        ASSERT_TRUE(Hasta([&] {
            for (auto& m : maquinas)
                if (m->corriendo && !m->silenciada)
                    return false;
            return true;
        }));
    }

    /// Every machine still there ended at the same state and order, with the same replay,
    /// and that replay verifies.
    void MismoFinal() {
        const Maquina& a = *maquinas[0];
        const std::string repeticion = a.red->Resultado().Escribir();
        for (const auto& m : maquinas) {
            if (m->silenciada)
                continue;
            EXPECT_EQ(m->carrera->reloj, a.carrera->reloj);
            EXPECT_EQ(m->carrera->HashEstado(), a.carrera->HashEstado());
            std::vector<int> orden, ordenA;
            for (const Coche* c : m->carrera->llegadas)
                orden.push_back(m->carrera->NumeroCoche(c));
            for (const Coche* c : a.carrera->llegadas)
                ordenA.push_back(a.carrera->NumeroCoche(c));
            EXPECT_EQ(orden, ordenA);
            EXPECT_TRUE(m->red->Resultado().Escribir() == repeticion) << "the replays differ";
        }
        Repeticion r;
        std::string error;
        ASSERT_TRUE(Repeticion::Leer(repeticion, r, error)) << error;
        Reproduccion reproduccion;
        Carrera carrera;
        reproduccion.Preparar(r, "red", carrera, 640, 480);
        EXPECT_TRUE(reproduccion.Correr()) << reproduccion.MensajeDivergencia();
        EXPECT_EQ(reproduccion.Comprobadas(), static_cast<int>(r.pasos / 100 + 1));
        EXPECT_GT(r.pasos, 400u);
    }

    /// Called after every tick of the virtual clock, once each machine has had its turn.
    std::function<void()> trasTurno;
    int retardoMaximo = 0;
    bool desordenar = false;
    bool duplicar = false;
    int perdida = 0;           ///< % of the unreliable messages lost
    bool relojVirtual = false; ///< the sessions' resends keep the virtual clock's time
    std::string ruta;
    std::unique_ptr<RedFalsa> red;
    std::vector<std::unique_ptr<Maquina>> maquinas;
};

TEST_F(SesionRedTest, TwoMachinesRaceToTheSameEnd) {
    retardoMaximo = 6;
    Montar({1, 1});
    Conectar();
    Empezar();
    ASSERT_TRUE(maquinas[1]->corriendo || Hasta([&] { return maquinas[1]->corriendo; }));
    EXPECT_EQ(maquinas[1]->sesion.Yo(), 1);
    EXPECT_EQ(maquinas[1]->carrera->primeraVista, 1);
    EXPECT_EQ(maquinas[1]->carrera->jugadores, 2);
    CorrerHastaElFinal();
    MismoFinal();
    EXPECT_EQ(maquinas[1]->sesion.UltimoAviso(), Aviso::ANFITRION_TERMINO);
}

/// The race shown runs ahead on guesses and goes back when they were wrong; whenever it is at
/// the confirmed step it is the confirmed race, and the ends, replays and their re-run agree.
/// Without prediction (0) nothing is shown before it is confirmed: lockstep.
TEST_F(SesionRedTest, TheRaceShownRunsAheadAndComesBackToTheConfirmedOne) {
    for (int prevision : {CarreraRed::PREVISION_POR_DEFECTO, 0}) {
        SCOPED_TRACE(prevision);
        retardoMaximo = 8;
        desordenar = true;
        Montar({1, 2, 1}, 13);
        for (auto& m : maquinas)
            m->prevision = prevision;
        // The shown race's hash after each step as last run, and the times it had gone back
        // then: the state it goes back to is copied, not run, so the hash of the step it went
        // back to is the guess's until that step is run again.
        struct Mostrado {
            std::uint64_t huella;
            long retrocesos;
        };
        std::vector<std::map<int, Mostrado>> mostrados(maquinas.size());
        int comparados = 0, distintos = 0, masAdelante = 0;
        trasTurno = [&] {
            for (std::size_t i = 0; i < maquinas.size(); ++i) {
                Maquina& m = *maquinas[i];
                if (!m.corriendo)
                    continue;
                Carrera& mostrada = *m.carrera;
                const CarreraRed& red = *m.red;
                if (!mostrada.trasPaso)
                    mostrada.trasPaso = [&mostrada, &red, &h = mostrados[i]] {
                        h[mostrada.reloj] = {mostrada.HashEstado(), red.Medicion().retrocesos};
                    };
                const Carrera& confirmada = red.Confirmada();
                masAdelante = std::max(masAdelante, mostrada.reloj - confirmada.reloj);
                auto it = mostrados[i].find(confirmada.reloj);
                if (mostrada.reloj < confirmada.reloj || it == mostrados[i].end() ||
                    it->second.retrocesos != red.Medicion().retrocesos)
                    continue;
                ++comparados;
                distintos += it->second.huella != confirmada.HashEstado() ? 1 : 0;
            }
        };
        Conectar();
        Empezar();
        CorrerHastaElFinal();
        trasTurno = nullptr;
        EXPECT_GT(comparados, 2000);
        EXPECT_EQ(distintos, 0);
        long retrocesos = 0;
        for (auto& m : maquinas) {
            const CarreraRed::Medidas& medidas = m->red->Medicion();
            retrocesos += medidas.retrocesos;
            EXPECT_LE(medidas.profundidadMaxima, prevision);
        }
        if (prevision > 0) {
            EXPECT_GT(retrocesos, 10); // the guesses were wrong, and put right
            EXPECT_GT(masAdelante, 5);
        } else {
            EXPECT_EQ(retrocesos, 0);
            EXPECT_LE(masAdelante, 0);
        }
        MismoFinal();
    }
}

/// A machine that falls silent holds the others at the window until the host gives up on it
/// and its cars go to the computer. The host names it; a joiner, which has every other
/// machine's inputs through the host, names the host.
TEST_F(SesionRedTest, TheRaceShownWaitsAtTheWindowForTheMachineSilent) {
    retardoMaximo = 2;
    Montar({1, 1, 1}, 17);
    red->plazoSilencio = 400;
    Conectar();
    Empezar();
    ASSERT_TRUE(
        Hasta([&] { return maquinas[2]->corriendo && maquinas[2]->sesion.Reloj() >= 200; }));
    red->Silenciar(*maquinas[2]->extremo);
    maquinas[2]->silenciada = true;
    for (int i : {0, 1}) {
        const Maquina& m = *maquinas[i];
        ASSERT_TRUE(Hasta([&] { return m.red->Esperando() >= 0; }, 300));
        EXPECT_EQ(m.red->Esperando(), i == 0 ? 2 : 0);
        EXPECT_EQ(m.carrera->reloj - m.red->Confirmada().reloj, CarreraRed::PREVISION_POR_DEFECTO);
    }
    const int parado = maquinas[0]->carrera->reloj;
    Hasta([] { return false; }, 100);               // a second of the virtual clock
    EXPECT_EQ(maquinas[0]->carrera->reloj, parado); // still waiting, the ticks piling up
    CorrerHastaElFinal();
    MismoFinal();
    EXPECT_EQ(maquinas[0]->sesion.UltimoAviso(), Aviso::MAQUINA_SALIO);
}

/// The English texts as the game loads them, the current table while it lives.
class EnIngles {
  public:
    EnIngles() {
        IniciarTextos();
        const std::string ruta = std::string(VUELTA_SOURCE_DIR) + "/lang/en.txt";
        tabla = strtab_load(&clavesTraduccion, ruta.c_str(), 0);
        EXPECT_NE(nullptr, tabla) << ruta;
        strtab_select(tabla);
    }
    ~EnIngles() {
        if (tabla)
            strtab_unload(tabla);
    }
    EnIngles(const EnIngles&) = delete;
    EnIngles& operator=(const EnIngles&) = delete;

  private:
    strtab* tabla = nullptr;
};

/// A viewport (320 x 240) with what the network race draws over it, on a grey ground.
struct Vista {
    explicit Vista(const SuperposicionCarrera& s, const Carrera& carrera, int jugador = 0) {
        clear_to_color(b, makecol(90, 90, 90));
        s.Dibujar(b, carrera, jugador);
    }
    ~Vista() { destroy_bitmap(b); }
    Vista(const Vista&) = delete;
    Vista& operator=(const Vista&) = delete;
    BITMAP* b = create_bitmap(320, 240);
};

/// Whether two bitmaps of one size hold the same pixels.
bool Iguales(BITMAP* a, BITMAP* b) {
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            if (getpixel(a, x, y) != getpixel(b, x, y))
                return false;
    return true;
}

/// While a machine waits at the window its viewports say, over the world, which machine it
/// waits for: the host names the silent machine, a joiner the host; with the frame-rate
/// overlay, the round trip and the rollback depths show under the lap count. Drawn, pixel for
/// pixel, as the texts in their places.
TEST_F(SesionRedTest, TheViewportsSayWhichMachineTheRaceWaitsFor) {
    const EnIngles ingles;
    retardoMaximo = 4;
    relojVirtual = true; // the start waits for the round trips told
    Montar({1, 1, 1}, 17);
    red->retardoMinimo = 2;
    red->idaVuelta = true;
    red->plazoSilencio = 400;
    Conectar();
    Empezar();
    ASSERT_TRUE(
        Hasta([&] { return maquinas[2]->corriendo && maquinas[2]->sesion.Reloj() >= 200; }));
    // Racing, nobody waited for: nothing over the world without the figures.
    BITMAP* gris = create_bitmap(320, 240);
    clear_to_color(gris, makecol(90, 90, 90));
    for (auto& m : maquinas) {
        const SuperposicionRed s(*m->red, m->sesion, font, false);
        const Vista vista(s, *m->carrera);
        EXPECT_TRUE(Iguales(vista.b, gris));
    }
    destroy_bitmap(gris);
    red->Silenciar(*maquinas[2]->extremo);
    maquinas[2]->silenciada = true;
    const struct {
        int maquina;
        const char* texto;
    } casos[] = {{0, "Waiting for machine 2"}, {1, "Waiting for the host"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const Maquina& m = *maquinas[c.maquina];
        ASSERT_TRUE(Hasta([&] { return m.red->Esperando() >= 0; }, 300));
        EXPECT_EQ(SuperposicionRed::TextoEspera(m.red->Esperando()), c.texto);
        const SuperposicionRed s(*m.red, m.sesion, font, true);
        for (int jugador : {0, 1}) {
            const Vista vista(s, *m.carrera, jugador);
            BITMAP* esperado = create_bitmap(320, 240);
            clear_to_color(esperado, makecol(90, 90, 90));
            textout_centre_ex(esperado, font, c.texto, 160,
                              120 + disposicion::jugador::ESPERA_RED_BAJO_CENTRO,
                              makecol(255, 220, 64), makecol(0, 0, 0));
            if (jugador == 0) // the figures in the first viewport only
                textout_ex(esperado, font, s.TextoCifras().c_str(), disposicion::jugador::VUELTA_X,
                           disposicion::jugador::CIFRAS_RED_Y, makecol(255, 255, 255),
                           makecol(0, 0, 0));
            EXPECT_TRUE(Iguales(vista.b, esperado)) << jugador;
            destroy_bitmap(esperado);
        }
        // The round trip the stand-in tells (2 to 4 ticks each way), and the deepest rollback
        // so far.
        EXPECT_EQ(s.TextoCifras(), "Round trip 60 ms, rollback " +
                                       std::to_string(m.red->ProfundidadUltimoSegundo()) + "/" +
                                       std::to_string(m.red->Medicion().profundidadMaxima));
        EXPECT_GT(m.red->Medicion().profundidadMaxima, 0);
    }
    CorrerHastaElFinal();
    MismoFinal();
}

/// The status lines add the round trip once it is measured: a joining machine's to the host,
/// the host's longest; a round trip past what the line has room for shows as its most.
TEST_F(SesionRedTest, TheStatusLinesTellTheRoundTrip) {
    const EnIngles ingles;
    retardoMaximo = 4;
    Montar({1, 1, 2}, 5);
    Conectar();
    // Not measured (0): the lines as they were.
    EXPECT_EQ(TextoEstadoRed(*maquinas[1]->invitado, "192.0.2.1"),
              "Ready: waiting for the host to start the race");
    EXPECT_EQ(TextoEstadoRed(*maquinas[0]->anfitrion, 28760),
              "Hosting on port 28760: 3 machines, 4 people, 3 ready");
    red->retardoMinimo = 1;
    red->idaVuelta = true;
    EXPECT_EQ(TextoEstadoRed(*maquinas[1]->invitado, "192.0.2.1"),
              "Ready: waiting for the host to start the race (round trip 50 ms)");
    EXPECT_EQ(TextoEstadoRed(*maquinas[0]->anfitrion, 28760),
              "Hosting on port 28760: 3 machines, 4 people, 3 ready (round trip 50 ms)");
    EXPECT_EQ(maquinas[0]->sesion.IdaVuelta(), 50);
    EXPECT_EQ(ConIdaVuelta("x", 0), "x");
    EXPECT_EQ(ConIdaVuelta("x", 4000), "x (round trip 999 ms)");
}

/// Points TMPDIR somewhere else while it lives.
class OtroTmpdir {
  public:
    explicit OtroTmpdir(const std::string& carpeta) {
        const char* antes = std::getenv("TMPDIR");
        habia = antes != nullptr;
        guardado = habia ? antes : "";
        setenv("TMPDIR", carpeta.c_str(), 1);
    }
    ~OtroTmpdir() {
        if (habia)
            setenv("TMPDIR", guardado.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

  private:
    bool habia = false;
    std::string guardado;
};

// The host's track and the replay's go from their text straight to the loader: with no
// folder for temporary files the race and its replay run all the same.
TEST_F(SesionRedTest, TheTrackTextNeedsNoTemporaryFile) {
    const OtroTmpdir sinCarpeta(testing::TempDir() + "no_such_folder/tmp");
    Montar({1, 1});
    Conectar();
    Empezar();
    CorrerHastaElFinal();
    for (const auto& m : maquinas)
        EXPECT_EQ("", m->pistaRehusada);
    EXPECT_EQ(Carrera::NUM_COCHES, static_cast<int>(maquinas[1]->carrera->llegadas.size()));
    MismoFinal(); // the replay, set up again from its text, verifies
}

TEST_F(SesionRedTest, ThreeMachinesWithEightPeopleUnderDuplicatesAndReordering) {
    retardoMaximo = 8;
    desordenar = true;
    duplicar = true;
    Montar({4, 1, 3}, 7);
    Conectar();
    Empezar();
    ASSERT_TRUE(Hasta([&] { return maquinas[1]->corriendo && maquinas[2]->corriendo; }));
    EXPECT_EQ(maquinas[2]->sesion.PrimerCoche(2), 5); // host's 4, then 1, then these 3
    EXPECT_EQ(maquinas[2]->carrera->vistas, 3);
    CorrerHastaElFinal();
    MismoFinal();
}

/// Inputs travel unreliably, repeated until acknowledged: a tenth of them lost (and the rest
/// duplicated and reordered) changes nothing of the race.
TEST_F(SesionRedTest, FourMachinesRaceAlikeWhenATenthOfTheInputsIsLost) {
    retardoMaximo = 6;
    desordenar = true;
    duplicar = true;
    perdida = 10;
    Montar({1, 1, 1, 1}, 19);
    Conectar();
    Empezar();
    CorrerHastaElFinal();
    MismoFinal();
    EXPECT_GT(red->Anfitrion().porTipo[MensajeRed::TODAS], 0);
}

/// A machine whose clock started late, or runs fast, soon keeps the others' time: the one
/// ahead drops a fraction of each step until they agree, and then nobody waits at the
/// window. Without that, the one ahead keeps waiting there. The race is the same either way.
TEST_F(SesionRedTest, AMachineAheadSlowsDownUntilNobodyWaits) {
    struct Caso {
        const char* nombre;
        int maquina; ///< whose clock is off
        int tardanza, ticksDeMas;
        int turnosPorTick;        ///< of the machine whose clock is off
        std::vector<bool> frenan; ///< by machine: those ahead, which slow down
    };
    const Caso casos[] = {
        {"a joiner started late", 2, 30, 0, 1, {true, true, false}},
        {"the host started late", 0, 30, 0, 1, {false, true, true}},
        {"a joiner's clock 4 % fast", 1, 0, 25, 1, {false, true, false}},
        // Slowing down goes by the time passed, not by the turns taken.
        {"a joiner's clock 4 % fast, turning 20 times a tick", 1, 0, 25, 20, {false, true, false}},
    };
    for (const Caso& c : casos) {
        for (bool ritmo : {true, false}) {
            SCOPED_TRACE(std::string(c.nombre) + (ritmo ? ", pacing" : ", no pacing"));
            retardoMaximo = 6;
            desordenar = true;
            relojVirtual = true;
            Montar({1, 1, 1}, 23);
            red->retardoMinimo = 2;
            red->idaVuelta = true;
            for (auto& m : maquinas)
                m->ritmo = ritmo;
            maquinas[c.maquina]->tardanza = c.tardanza;
            maquinas[c.maquina]->ticksDeMas = c.ticksDeMas;
            maquinas[c.maquina]->turnosPorTick = c.turnosPorTick;
            Conectar();
            Empezar();
            // The steady state: from the fifth second to the fifteenth.
            ASSERT_TRUE(Hasta([&] { return maquinas[0]->sesion.Reloj() >= 500; }));
            std::vector<long> esperas;
            for (auto& m : maquinas)
                esperas.push_back(m->red->Medicion().esperas);
            ASSERT_TRUE(Hasta([&] { return maquinas[0]->sesion.Reloj() >= 1500; }));
            long nuevas = 0;
            for (std::size_t i = 0; i < maquinas.size(); ++i) {
                SCOPED_TRACE(i);
                nuevas += maquinas[i]->red->Medicion().esperas - esperas[i];
                const long frenados = maquinas[i]->red->Medicion().frenados;
                if (!ritmo)
                    EXPECT_EQ(frenados, 0);
                else if (c.frenan[i])
                    EXPECT_GE(frenados, 20); // the head start, or the steps gained
                else
                    EXPECT_LT(frenados, 10); // the jitter's
            }
            if (ritmo)
                EXPECT_EQ(nuevas, 0);
            else
                EXPECT_GT(nuevas, 50);
            CorrerHastaElFinal();
            MismoFinal();
        }
    }
}

/// The host's last batch of inputs may be lost after its own race has ended there: it sends
/// it again until each joining machine has run its last step, so that every machine ends at
/// the same step with the same state, whichever datagrams were lost.
TEST_F(SesionRedTest, TheLastBatchLostAfterTheHostEndedStillReachesEveryMachine) {
    retardoMaximo = 4;
    desordenar = true;
    duplicar = true;
    perdida = 40;
    relojVirtual = true;
    for (unsigned semilla = 1; semilla <= 30; ++semilla) {
        SCOPED_TRACE(semilla);
        Montar({1, 1, 1, 1}, semilla);
        Conectar();
        Empezar();
        ASSERT_TRUE(Hasta([&] { return maquinas[0]->sesion.Reloj() >= 150; }));
        maquinas[0]->salir = true;
        ASSERT_TRUE(Hasta(
            [&] {
                for (auto& m : maquinas)
                    if (m->corriendo)
                        return false;
                return true;
            },
            3000));
        const Maquina& a = *maquinas[0];
        for (auto& m : maquinas)
            EXPECT_EQ(m->sesion.Cierres(), std::vector<std::string>{}); // nobody cut off
        for (std::size_t i = 1; i < maquinas.size(); ++i) {
            const Maquina& m = *maquinas[i];
            EXPECT_EQ(m.sesion.UltimoAviso(), Aviso::ANFITRION_TERMINO);
            EXPECT_EQ(m.carrera->reloj, a.carrera->reloj);
            EXPECT_EQ(m.carrera->HashEstado(), a.carrera->HashEstado());
            EXPECT_TRUE(m.red->Resultado().Escribir() == a.red->Resultado().Escribir());
        }
    }
}

/// The cars of a machine that left (silence, Esc) are the computer's from one step on, on
/// every machine alike: the others finish with identical states and replays.
TEST_F(SesionRedTest, AMachineThatLeavesHasItsCarsDrivenByTheComputerEverywhere) {
    for (bool silencio : {true, false}) {
        SCOPED_TRACE(silencio ? "silent" : "Esc");
        retardoMaximo = 3;
        Montar({1, 2, 1}, 3);
        Conectar();
        Empezar();
        ASSERT_TRUE(Hasta([&] { return maquinas[0]->sesion.Reloj() >= 700; }));
        Maquina& sale = *maquinas[1];
        if (silencio) {
            red->Silenciar(*sale.extremo);
            sale.silenciada = true;
        } else {
            sale.salir = true;
            ASSERT_TRUE(Hasta([&] { return !sale.corriendo; }));
            sale.silenciada = true; // out of the comparison: its race ended here
            EXPECT_EQ(sale.sesion.EstadoSesion(), Estado::SALA);
        }
        CorrerHastaElFinal();
        MismoFinal();
        const Repeticion r = maquinas[0]->red->Resultado();
        const int primero = sale.sesion.PrimerCoche(sale.sesion.Yo());
        ASSERT_EQ(sale.sesion.JugadoresDe(sale.sesion.Yo()), 2);
        for (int i = 0; i < r.jugadores; ++i) {
            if (i == primero || i == primero + 1)
                EXPECT_GE(r.relevo[i], 700u);
            else
                EXPECT_EQ(r.relevo[i], Repeticion::NUNCA);
        }
        EXPECT_EQ(r.relevo[primero], r.relevo[primero + 1]);
        EXPECT_EQ(maquinas[0]->sesion.UltimoAviso(), Aviso::MAQUINA_SALIO);
    }
}

TEST_F(SesionRedTest, EscOnTheHostEndsTheRaceEverywhereAtOneStep) {
    retardoMaximo = 4;
    Montar({2, 1, 1}, 5);
    Conectar();
    Empezar();
    ASSERT_TRUE(Hasta([&] { return maquinas[0]->sesion.Reloj() >= 450; }));
    maquinas[0]->salir = true;
    ASSERT_TRUE(Hasta([&] {
        for (auto& m : maquinas)
            if (m->corriendo)
                return false;
        return true;
    }));
    for (std::size_t i = 1; i < maquinas.size(); ++i) {
        EXPECT_EQ(maquinas[i]->sesion.UltimoAviso(), Aviso::ANFITRION_TERMINO);
        EXPECT_EQ(maquinas[i]->sesion.EstadoSesion(), Estado::SALA); // back in the room
    }
    MismoFinal();
    // And a second race starts with the same machines once they are ready again.
    Conectar();
    Empezar();
    ASSERT_TRUE(Hasta([&] { return maquinas[1]->carreras == 2 && maquinas[2]->carreras == 2; }));
}

/// The race shown runs one step a tick, however often it goes back: when a machine's own
/// inputs let the confirmed race pass the shown one, a wrong guess does not make the race
/// shown jump ahead to it (its clock would run ahead of the wall clock).
TEST_F(SesionRedTest, TheRaceShownNeverRunsAheadOfTheTicksDue) {
    desordenar = true;
    retardoMaximo = 2;
    Montar({1, 1, 1, 1}, 23);
    Conectar();
    Empezar();
    long adelantos = 0;
    trasTurno = [&] {
        for (auto& m : maquinas)
            if (m->corriendo && !m->sesion.Acabando() &&
                m->carrera->reloj + m->ticks.load() > m->dados)
                ++adelantos;
    };
    ASSERT_TRUE(Hasta([&] { return maquinas[0]->sesion.Reloj() >= 1500; }));
    trasTurno = nullptr;
    long retrocesos = 0;
    for (auto& m : maquinas)
        retrocesos += m->red->Medicion().retrocesos;
    EXPECT_GT(retrocesos, 20); // guesses were wrong, and the races shown went back
    EXPECT_EQ(adelantos, 0) << "turns in which a race shown was ahead of its ticks";
}

/// The host's last inputs of a race reach every machine although nothing the host sends
/// unreliably arrives from its Esc on: no batch is repeated once its race is over. (The
/// joining machines may show as far ahead as can be, so that they give their inputs up to
/// the end without the host's.)
TEST_F(SesionRedTest, TheLastStepsOfARaceTheHostEndedReachEveryMachine) {
    retardoMaximo = 4;
    Montar({1, 1, 2}, 11);
    for (std::size_t i = 1; i < maquinas.size(); ++i)
        maquinas[i]->prevision = IntercambioEntradas::PREVISION_MAXIMA;
    Conectar();
    Empezar();
    ASSERT_TRUE(Hasta([&] { return maquinas[0]->sesion.Reloj() >= 500; }));
    maquinas[0]->salir = true;
    red->Anfitrion().perdida = 100;
    ASSERT_TRUE(Hasta(
        [&] {
            for (auto& m : maquinas)
                if (m->corriendo)
                    return false;
            return true;
        },
        3000))
        << "a joining machine still waits for the host's last inputs";
    for (std::size_t i = 1; i < maquinas.size(); ++i)
        EXPECT_EQ(maquinas[i]->sesion.UltimoAviso(), Aviso::ANFITRION_TERMINO);
    MismoFinal();
}

// The results table's R: a joining machine says during the race whether it races again, and
// tells it once the race has ended there; the host's next race waits for that word and takes
// only the machines that said ready.
TEST_F(SesionRedTest, TheHostsNextRaceTakesTheMachinesThatSaidReadyAfterTheLast) {
    retardoMaximo = 3;
    Montar({1, 1, 1}, 3);
    Conectar();
    Empezar();
    ASSERT_TRUE(Hasta([&] {
        return maquinas[1]->corriendo && maquinas[2]->corriendo &&
               maquinas[0]->sesion.Reloj() >= 300;
    }));
    const std::uint32_t primera = maquinas[1]->sesion.NumeroCarrera();
    maquinas[1]->invitado->PonerListo(true);
    EXPECT_FALSE(maquinas[0]->anfitrion->TodosDeVuelta());
    maquinas[0]->salir = true;
    ASSERT_TRUE(
        Hasta([&] { return !maquinas[0]->corriendo && maquinas[0]->anfitrion->TodosDeVuelta(); }));
    const std::vector<SesionRed::Maquina> sala = maquinas[0]->sesion.Sala();
    ASSERT_EQ(3u, sala.size());
    EXPECT_NE(sala[1].lista, sala[2].lista) << "one machine said ready, the other not";

    Empezar();
    ASSERT_TRUE(Hasta([&] { return maquinas[1]->carreras == 2; }));
    EXPECT_EQ(primera + 1, maquinas[1]->sesion.NumeroCarrera());
    EXPECT_EQ(2, maquinas[0]->sesion.Maquinas());
    EXPECT_EQ(1, maquinas[2]->carreras);
    EXPECT_EQ(Estado::SALA, maquinas[2]->sesion.EstadoSesion());
    ASSERT_TRUE(Hasta([&] { return TodosLlegaron(*maquinas[0]); }));
    maquinas[0]->salir = true;
    ASSERT_TRUE(Hasta([&] { return !maquinas[0]->corriendo && !maquinas[1]->corriendo; }));
    EXPECT_EQ(maquinas[0]->carrera->HashEstado(), maquinas[1]->carrera->HashEstado());
    EXPECT_TRUE(maquinas[0]->red->Resultado().Escribir() ==
                maquinas[1]->red->Resultado().Escribir());
}

// A race's driver stops at the session's next race: its steps are not that race's.
TEST_F(SesionRedTest, ARacesDriverEndsWhenTheSessionMovesOnToTheNextRace) {
    Montar({1, 1});
    Conectar();
    Empezar();
    ASSERT_TRUE(Hasta([&] { return maquinas[1]->corriendo; }));
    Maquina& invitado = *maquinas[1];
    invitado.invitado->PonerListo(true);
    maquinas[0]->salir = true;
    ASSERT_TRUE(Hasta([&] {
        return !maquinas[0]->corriendo && !invitado.corriendo &&
               maquinas[0]->anfitrion->TodosDeVuelta();
    }));
    Empezar();
    // The joiner's session takes the start; its last race's driver is kept.
    for (int t = 0; t < 2000 && invitado.sesion.EstadoSesion() != Estado::CARRERA; ++t) {
        red->Avanzar();
        maquinas[0]->sesion.Atender();
        invitado.sesion.Atender();
    }
    ASSERT_EQ(Estado::CARRERA, invitado.sesion.EstadoSesion());
    EXPECT_FALSE(invitado.red->EnCurso());
    const std::uint32_t reloj = invitado.carrera->reloj;
    std::atomic<int> ticks{5};
    EXPECT_FALSE(invitado.red->Turno(false, false, ticks));
    EXPECT_EQ(5, ticks.load());
    EXPECT_EQ(reloj, invitado.carrera->reloj) << "no step of the new race runs in the old one";
}

TEST_F(SesionRedTest, AJoinerIsToldTheTrackTheHostHasChosen) {
    Montar({1, 1});
    // Chosen before the joiner is welcomed: told on its welcome.
    maquinas[0]->anfitrion->ElegirCircuito("red_cuadrado.trk", PISTA);
    Conectar();
    SesionInvitado& invitado = *maquinas[1]->invitado;
    ASSERT_TRUE(Hasta([&] { return invitado.CambiosCircuitoAnfitrion() == 1; }));
    EXPECT_EQ("red_cuadrado.trk", invitado.NombreCircuitoAnfitrion());
    EXPECT_EQ(PISTA, invitado.TextoCircuitoAnfitrion());
    // The same choice again is no news; another is.
    maquinas[0]->anfitrion->ElegirCircuito("red_cuadrado.trk", PISTA);
    const std::string otra = std::string(PISTA) + "\n";
    maquinas[0]->anfitrion->ElegirCircuito("otra.trk", otra);
    ASSERT_TRUE(Hasta([&] { return invitado.CambiosCircuitoAnfitrion() >= 2; }));
    Hasta([] { return false; }, 50);
    EXPECT_EQ(2u, invitado.CambiosCircuitoAnfitrion());
    EXPECT_EQ("otra.trk", invitado.NombreCircuitoAnfitrion());
    EXPECT_EQ(otra, invitado.TextoCircuitoAnfitrion());
}

/// However many machines race, the host sends each joining machine one message per batch
/// of steps with everyone else's inputs, not one per machine.
TEST_F(SesionRedTest, TheHostSendsEachJoinerOneMessagePerBatchOfSteps) {
    Montar({1, 1, 1, 1});
    Conectar();
    Empezar();
    ASSERT_TRUE(Hasta([&] { return maquinas[0]->sesion.Reloj() >= 300; }));
    const std::map<int, int> antes = red->Anfitrion().porTipo;
    ASSERT_TRUE(Hasta([&] { return maquinas[0]->sesion.Reloj() >= 600; }));
    std::map<int, int> mensajes = red->Anfitrion().porTipo;
    for (const auto& [tipo, n] : antes)
        mensajes[tipo] -= n;
    const int lote = IntercambioEntradas::LOTE_MAXIMO; // steps per batch
    EXPECT_NEAR(mensajes[MensajeRed::TODAS], 3 * 300 / lote, 3);
    EXPECT_EQ(mensajes[MensajeRed::ENTRADAS], 0);
    CorrerHastaElFinal();
    MismoFinal();
}

TEST_F(SesionRedTest, DifferentStatesStopTheRaceEverywhereNamingTheStep) {
    retardoMaximo = 2;
    Montar({1, 1}, 9);
    Conectar();
    Empezar();
    ASSERT_TRUE(
        Hasta([&] { return maquinas[1]->corriendo && maquinas[1]->sesion.Reloj() >= 250; }));
    // The smallest difference, in the race the machines agree on (the one shown follows it).
    const_cast<Carrera&>(maquinas[1]->red->Confirmada()).cochesCarrera[6].x += 1e-9;
    ASSERT_TRUE(Hasta([&] { return !maquinas[0]->corriendo && !maquinas[1]->corriendo; }));
    for (auto& m : maquinas) {
        EXPECT_EQ(m->sesion.UltimoAviso(), Aviso::DIVERGENCIA);
        EXPECT_EQ(m->sesion.PasoAviso(), 300u);
    }
}

TEST_F(SesionRedTest, TheHostRefusesAnotherVersionAndPeopleThatDoNotFit) {
    Montar({4, 4});
    Conectar();
    // A third machine: no room for its one person.
    RedFalsa::Extremo& tercera = red->Unir();
    maquinas.push_back(std::make_unique<Maquina>(tercera, SesionRed::Papel::INVITADO, 1));
    ASSERT_TRUE(Hasta([&] { return maquinas[2]->sesion.EstadoSesion() == Estado::CERRADA; }));
    EXPECT_EQ(maquinas[2]->sesion.UltimoAviso(), Aviso::LLENO);
    EXPECT_EQ(maquinas[0]->sesion.UltimoAviso(), Aviso::LLENO);
    EXPECT_EQ(maquinas[0]->sesion.Sala().size(), 2u);

    // Another game version, spoken by hand.
    RedFalsa::Extremo& otra = red->Unir();
    ASSERT_TRUE(Hasta([&] {
        Transporte::Evento e;
        return otra.Recibir(e) && e.tipo == Transporte::Evento::CONECTA;
    }));
    MensajeRed hola;
    hola.tipo = MensajeRed::HOLA;
    hola.versionJuego = "0.0.1";
    otra.Enviar(0, hola.Codificar());
    Transporte::Evento e;
    ASSERT_TRUE(Hasta([&] { return otra.Recibir(e); }));
    MensajeRed respuesta;
    std::string error;
    ASSERT_TRUE(MensajeRed::Decodificar(e.datos, respuesta, error)) << error;
    EXPECT_EQ(respuesta.tipo, MensajeRed::REHUSO);
    EXPECT_EQ(respuesta.motivo, MensajeRed::VERSION);
    EXPECT_EQ(respuesta.versionJuego, VUELTA_VERSION);
    EXPECT_EQ(maquinas[0]->sesion.UltimoAviso(), Aviso::VERSION);
    EXPECT_EQ(maquinas[0]->sesion.DetalleAviso(), "0.0.1");
}

/// A hostile machine that joined the race: whatever it sends, its connection is closed and
/// the others race on to the same end.
TEST_F(SesionRedTest, AHostileMachineIsClosedAndTheOthersRaceOn) {
    struct Ataque {
        const char* nombre;
        std::function<std::string(std::uint32_t reloj)> mensaje;
    };
    auto entradas = [](std::uint32_t paso, int maquina, std::vector<std::uint8_t> e) {
        MensajeRed m;
        m.tipo = MensajeRed::ENTRADAS;
        m.paso = paso;
        m.maquina = maquina;
        m.entradas = e;
        return m.Codificar();
    };
    const std::vector<Ataque> ataques = {
        {"the host's cars", [&](std::uint32_t t) { return entradas(t + 3, 0, {1}); }},
        {"more cars than given",
         [&](std::uint32_t t) {
             return entradas(t + 3, 2, {1, 1});
         }},
        {"past the window",
         [&](std::uint32_t t) { return entradas(t + SesionRed::VENTANA + 5, 2, {1}); }},
        {"garbage", [](std::uint32_t) { return std::string("\x07\xff"); }},
        {"everyone's inputs, as only the host sends",
         [](std::uint32_t t) {
             MensajeRed m;
             m.tipo = MensajeRed::TODAS;
             m.paso = t + 3;
             m.entradas = {1, 1};
             return m.Codificar();
         }},
        {"a start", [](std::uint32_t) { return Inicio().Codificar(); }},
        {"a hash between checks",
         [](std::uint32_t t) {
             MensajeRed m;
             m.tipo = MensajeRed::HUELLA;
             m.paso = t + 1 - (t + 1) % 100 + 50;
             m.maquina = 2;
             return m.Codificar();
         }},
    };
    for (const Ataque& a : ataques) {
        SCOPED_TRACE(a.nombre);
        retardoMaximo = 2;
        Montar({1, 1, 1}, 11);
        Conectar();
        Empezar();
        ASSERT_TRUE(Hasta([&] { return maquinas[0]->sesion.Reloj() >= 300; }));
        Maquina& hostil = *maquinas[2];
        hostil.extremo->Enviar(0, a.mensaje(hostil.sesion.Reloj()));
        hostil.silenciada = true; // it sends nothing more of its own
        ASSERT_TRUE(
            Hasta([&] { return maquinas[0]->sesion.UltimoAviso() == Aviso::MENSAJE_MALO; }, 2000));
        EXPECT_EQ(maquinas[0]->sesion.Sala().size(), 2u);
        // Told once, naming the machine (the game prints it on standard error).
        const std::vector<std::string> cierres = maquinas[0]->sesion.Cierres();
        ASSERT_EQ(cierres.size(), 1u);
        EXPECT_NE(cierres[0].find("the machine at 10.0.0.2:"), std::string::npos) << cierres[0];
        CorrerHastaElFinal();
        MismoFinal();
    }
}

} // namespace

namespace {

/// The host's people grew after a machine was let in: the start leaves out the ready machine
/// that no longer fits (it waits in the room) instead of sending an impossible start.
TEST_F(SesionRedTest, AReadyMachineThatNoLongerFitsWaitsForTheNextRace) {
    Montar({1, 4, 3});
    Conectar();
    maquinas[0]->sesion.PonerJugadores(3); // 3 + 4 + 3 > 8
    Empezar();
    ASSERT_TRUE(Hasta([&] { return maquinas[1]->corriendo || maquinas[2]->corriendo; }))
        << static_cast<int>(maquinas[1]->sesion.UltimoAviso()) << " "
        << maquinas[1]->sesion.DetalleAviso() << " "
        << static_cast<int>(maquinas[2]->sesion.UltimoAviso()) << " "
        << maquinas[2]->sesion.DetalleAviso() << " " << maquinas[0]->sesion.Maquinas();
    ASSERT_TRUE(Hasta([&] { return maquinas[0]->sesion.Reloj() > 50; }));
    const int dentro = maquinas[1]->corriendo ? 1 : 2;
    const int fuera = 3 - dentro;
    EXPECT_EQ(maquinas[0]->sesion.Maquinas(), 2);
    EXPECT_EQ(maquinas[0]->sesion.TotalJugadores(), 3 + maquinas[dentro]->sesion.JugadoresDe(1));
    EXPECT_FALSE(maquinas[fuera]->corriendo);
    EXPECT_EQ(maquinas[fuera]->sesion.EstadoSesion(), Estado::SALA);
    EXPECT_EQ(maquinas[fuera]->sesion.UltimoAviso(), Aviso::NINGUNO);
}

} // namespace

namespace {

/// A host whose track the loader refuses: the joining machine closes the connection with the
/// loader's reason and runs no race.
TEST_F(SesionRedTest, ATrackTheLoaderRefusesClosesTheConnection) {
    red = std::make_unique<RedFalsa>(13);
    RedFalsa::Extremo& anfitrion = red->Anfitrion();
    maquinas.push_back(std::make_unique<Maquina>(red->Unir(), SesionRed::Papel::INVITADO, 1));
    Maquina& unido = *maquinas[0];
    unido.invitado->PonerListo(true);
    Transporte::Evento e;
    ASSERT_TRUE(
        Hasta([&] { return anfitrion.Recibir(e) && e.tipo == Transporte::Evento::CONECTA; }));
    MensajeRed bienvenida = De(MensajeRed::BIENVENIDA);
    anfitrion.Enviar(e.par, bienvenida.Codificar());
    MensajeRed inicio = Inicio();
    inicio.jugadoresMaquina = {1, 1};
    inicio.maquina = 1;
    inicio.textoCircuito = "cuadrado 1\n0 0 0 500\n1000 250 nan\n";
    anfitrion.Enviar(e.par, inicio.Codificar());
    ASSERT_TRUE(Hasta([&] { return unido.sesion.EstadoSesion() == Estado::CERRADA; }));
    EXPECT_EQ(unido.sesion.UltimoAviso(), Aviso::PISTA_MALA);
    EXPECT_NE(unido.pistaRehusada.find("the host's track \"anillo.trk\" is refused"),
              std::string::npos)
        << unido.pistaRehusada;
    EXPECT_FALSE(unido.corriendo);
}

} // namespace

namespace {

/// A connection that never says hello is closed once its time is up, so that silent
/// connections cannot hold the host's places; a machine that says hello in time stays.
TEST_F(SesionRedTest, AConnectionWithoutHelloIsClosedInTime) {
    Montar({1});
    RedFalsa::Extremo& mudo = red->Unir();
    maquinas[0]->sesion.plazoSaludo = std::chrono::seconds(3600);
    Transporte::Evento e;
    ASSERT_TRUE(Hasta([&] { return mudo.Recibir(e) && e.tipo == Transporte::Evento::CONECTA; }));
    for (int i = 0; i < 20; ++i)
        Hasta([] { return false; }, 1);
    EXPECT_FALSE(mudo.Recibir(e)) << "closed before its time";
    maquinas[0]->sesion.plazoSaludo = std::chrono::seconds(0);
    ASSERT_TRUE(Hasta([&] { return mudo.Recibir(e); }, 200));
    EXPECT_EQ(e.tipo, Transporte::Evento::DESCONECTA);
    EXPECT_EQ(maquinas[0]->sesion.Sala().size(), 1u);
}

/// A joining machine whose host connects but never welcomes it gives up once its time is up,
/// with the status line's "no connection", and closes the connection.
TEST_F(SesionRedTest, AJoinerNeverWelcomedGivesUpInTime) {
    red = std::make_unique<RedFalsa>(17);
    RedFalsa::Extremo& anfitrion = red->Anfitrion();
    maquinas.push_back(std::make_unique<Maquina>(red->Unir(), SesionRed::Papel::INVITADO, 1));
    SesionRed& sesion = maquinas[0]->sesion;
    sesion.plazoSaludo = std::chrono::seconds(3600);
    Transporte::Evento e;
    ASSERT_TRUE(
        Hasta([&] { return anfitrion.Recibir(e) && e.tipo == Transporte::Evento::CONECTA; }));
    Hasta([] { return false; }, 200);
    EXPECT_EQ(sesion.EstadoSesion(), Estado::CONECTANDO) << "gave up before its time";
    sesion.plazoSaludo = std::chrono::seconds(0);
    ASSERT_TRUE(Hasta([&] { return sesion.EstadoSesion() == Estado::CERRADA; }, 200));
    EXPECT_EQ(sesion.UltimoAviso(), Aviso::SIN_CONEXION);
    ASSERT_TRUE(Hasta(
        [&] { return anfitrion.Recibir(e) && e.tipo == Transporte::Evento::DESCONECTA; }, 200));
}

} // namespace

namespace {

// ---------------------------------------------------------------- the host's places under siege

/// Sends a hello of this game's version on a connection of the stand-in.
void DecirHola(RedFalsa::Extremo& e) {
    MensajeRed hola;
    hola.tipo = MensajeRed::HOLA;
    hola.versionJuego = VUELTA_VERSION;
    e.Enviar(0, hola.Codificar());
}

/// One way to keep a host's places or slots busy, a connection or two per tick until the
/// siege ends.
struct Asedio {
    const char* nombre;
    int plazas; ///< the host's connection slots
    /// Called on each tick of the siege, with the tick.
    std::function<void(RedFalsa& red, int tick)> atacar;
};

/// A genuine joining machine gets a place while the host is under siege and right after
/// it: one address cannot take every slot or place, and connections without hello give
/// theirs up when a machine may need it.
TEST_F(SesionRedTest, AGenuineJoinerGetsAPlaceDuringAndAfterASiege) {
    std::vector<RedFalsa::Extremo*> callados;
    const std::vector<Asedio> asedios = {
        {"a flood of attempts from one address, each dropped without a goodbye", 12,
         [&](RedFalsa& r, int t) {
             RedFalsa::Extremo& e = r.Unir("203.0.113.9");
             callados.push_back(&e);
             if (t >= 3) // each vanishes a few ticks after connecting
                 r.Silenciar(*callados[callados.size() - 3]);
         }},
        {"seven machines from one address that say hello and idle", 1000,
         [](RedFalsa& r, int t) {
             if (t < 7)
                 DecirHola(r.Unir("203.0.113.9"));
         }},
        {"silent connections from many addresses fill the slots", 12,
         [](RedFalsa& r, int t) { r.Unir("198.51.100." + std::to_string(t % 250)); }},
    };
    for (const Asedio& a : asedios) {
        SCOPED_TRACE(a.nombre);
        callados.clear();
        Montar({1});
        red->plazas = a.plazas;
        red->plazoSilencio = 40;
        constexpr int FIN_ASEDIO = 300;
        for (int t = 0; t < FIN_ASEDIO; ++t) {
            a.atacar(*red, t);
            if (t == FIN_ASEDIO / 2) // one comes during the siege
                maquinas.push_back(
                    std::make_unique<Maquina>(red->Unir(), SesionRed::Papel::INVITADO, 2));
            Hasta([] { return false; }, 1);
        }
        // And one right after it.
        maquinas.push_back(std::make_unique<Maquina>(red->Unir(), SesionRed::Papel::INVITADO, 1));
        ASSERT_TRUE(Hasta(
            [&] {
                return maquinas[1]->sesion.EstadoSesion() == Estado::SALA &&
                       maquinas[2]->sesion.EstadoSesion() == Estado::SALA;
            },
            200))
            << "during: " << static_cast<int>(maquinas[1]->sesion.UltimoAviso())
            << ", after: " << static_cast<int>(maquinas[2]->sesion.UltimoAviso());
        // No address holds more than its share of the room.
        int deUna = 0;
        for (const SesionAnfitrion::Conectada& c : maquinas[0]->anfitrion->Conectadas())
            deUna += c.direccion == "203.0.113.9" ? 1 : 0;
        EXPECT_LE(deUna, SesionAnfitrion::CONEXIONES_POR_DIRECCION);
        // Every connection the host closed is told, each on its own line.
        for (const std::string& c : maquinas[0]->sesion.Cierres())
            EXPECT_NE(c.find("the machine at "), std::string::npos) << c;
    }
}

/// The host removes a machine from its room: its place is free, the machine is told the
/// connection is over, and the host tells why on its list of closed connections.
TEST_F(SesionRedTest, TheHostRemovesAMachineFromItsRoom) {
    Montar({1, 2, 1});
    Conectar();
    SesionAnfitrion& anfitrion = *maquinas[0]->anfitrion;
    ASSERT_EQ(anfitrion.Conectadas().size(), 2u);
    EXPECT_EQ(anfitrion.Conectadas()[0].jugadores, 2);
    EXPECT_TRUE(anfitrion.Conectadas()[0].lista);
    EXPECT_FALSE(anfitrion.Quitar(2)) << "there is no third machine";
    ASSERT_TRUE(anfitrion.Quitar(0));
    ASSERT_TRUE(Hasta([&] { return maquinas[1]->sesion.EstadoSesion() == Estado::CERRADA; }, 200));
    EXPECT_EQ(maquinas[1]->sesion.UltimoAviso(), Aviso::SIN_CONEXION);
    ASSERT_EQ(anfitrion.Conectadas().size(), 1u);
    EXPECT_EQ(anfitrion.Conectadas()[0].jugadores, 1);
    // The one left learns the room has two machines now.
    ASSERT_TRUE(Hasta([&] { return maquinas[2]->sesion.Sala().size() == 2u; }, 200));
    const std::vector<std::string> cierres = anfitrion.Cierres();
    ASSERT_EQ(cierres.size(), 1u);
    EXPECT_NE(cierres[0].find("removed by the host"), std::string::npos) << cierres[0];
}

/// A burst of bad messages from several connections at once: each closed connection is
/// told, not only the first.
TEST_F(SesionRedTest, EveryConnectionClosedInABurstIsTold) {
    Montar({1});
    std::vector<RedFalsa::Extremo*> malos;
    for (int i = 0; i < 5; ++i) {
        malos.push_back(&red->Unir());
        malos.back()->Enviar(0, std::string("\x07\xff"));
    }
    ASSERT_TRUE(Hasta([&] { return maquinas[0]->sesion.UltimoAviso() == Aviso::MENSAJE_MALO; }));
    Hasta([] { return false; }, 5);
    const std::vector<std::string> cierres = maquinas[0]->sesion.Cierres();
    ASSERT_EQ(cierres.size(), malos.size());
    for (std::size_t i = 0; i < cierres.size(); ++i)
        EXPECT_NE(cierres[i].find("10.0.0." + std::to_string(i + 1) + ":"), std::string::npos)
            << cierres[i];
    EXPECT_TRUE(maquinas[0]->sesion.Cierres().empty()) << "told twice";
}

} // namespace
