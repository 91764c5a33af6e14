/*
 * Checks that four driver flags survive being packed into a byte, stored in a FlujoEntradas,
 * encoded, decoded and read back. ControlFijo stands in for a driver: the test sets siguiente,
 * Actualizar turns it into outputs, and ControlGrabador or ControlRepeticion is compared with
 * those bytes. Flujo builds a stream from a list and LeerTodo drains one through a fresh reader,
 * so most cases reduce to comparing two vectors.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/Entradas.h"
#include "controls/ControlGrabador.h"
#include "controls/ControlRepeticion.h"
#include "controls/FlujoEntradas.h"

namespace {

/// A driver that outputs whatever the test puts in siguiente.
class ControlFijo : public Control {
  public:
    void Actualizar() override {
        Entradas::Aplicar(siguiente, *this);
        ++llamadas;
    }
    std::uint8_t siguiente = 0;
    int llamadas = 0;
};

// Siguiente returns false once nothing is left, which ends the loop. The reader holds the
// position, so the const stream is not consumed and can be read again.
std::vector<std::uint8_t> LeerTodo(const FlujoEntradas& flujo) {
    std::vector<std::uint8_t> leidas;
    FlujoEntradas::Lector lector(flujo);
    std::uint8_t e;
    while (lector.Siguiente(e))
        leidas.push_back(e);
    return leidas;
}

FlujoEntradas Flujo(const std::vector<std::uint8_t>& entradas) {
    FlujoEntradas f;
    for (std::uint8_t e : entradas)
        f.Anadir(e);
    return f;
}

} // namespace

TEST(Entradas, EveryCombinationPacksAndUnpacks) {
    // Four flags give 16 combinations, so 0 to 15 covers every valid byte.
    for (int v = 0; v < 16; ++v) {
        ControlFijo c;
        Entradas::Aplicar(static_cast<std::uint8_t>(v), c);
        EXPECT_EQ(v, Entradas::Empaquetar(c)) << v;
    }
    ControlFijo c;
    // The upper four bits match no flag and must not disturb the result: only the two named flags
    // come out set.
    Entradas::Aplicar(Entradas::ACELERAR | Entradas::IZQUIERDA | 0xF0, c);
    EXPECT_TRUE(c.acelerar);
    EXPECT_FALSE(c.frenar);
    EXPECT_FALSE(c.derecha);
    EXPECT_TRUE(c.izquierda);
}

TEST(FlujoEntradas, StreamsReadBackAsWritten) {
    std::vector<std::uint8_t> largo;
    // Runs of seven equal values, cycling through all 16; 5000 is not a multiple of seven, so the
    // last run is only two steps long.
    for (int i = 0; i < 5000; ++i)
        largo.push_back(static_cast<std::uint8_t>((i / 7) % 16));
    const std::vector<std::vector<std::uint8_t>> casos = {
        {}, {0}, {15}, {1, 1, 1, 1}, {1, 2, 1, 2}, std::vector<std::uint8_t>(100000, 9), largo};
    for (const auto& entradas : casos) {
        SCOPED_TRACE(testing::Message() << entradas.size() << " steps");
        const FlujoEntradas f = Flujo(entradas);
        EXPECT_EQ(entradas.size(), f.Pasos());
        EXPECT_EQ(entradas, LeerTodo(f));
        FlujoEntradas copia;
        std::string error;
        // The step limit equals the stream's length exactly, so the limit itself must be accepted,
        // also 0 for the empty stream.
        ASSERT_TRUE(FlujoEntradas::Decodificar(f.Codificado(), entradas.size(), copia, error))
            << error;
        EXPECT_EQ(entradas.size(), copia.Pasos());
        EXPECT_EQ(entradas, LeerTodo(copia));
    }
    // A long run of equal inputs costs a few bytes.
    EXPECT_LE(Flujo(std::vector<std::uint8_t>(100000, 9)).Codificado().size(), 4u);
}

TEST(FlujoEntradas, HighBitsAreDropped) {
    EXPECT_EQ((std::vector<std::uint8_t>{5, 15}), LeerTodo(Flujo({0xF5, 0xFF})));
}

TEST(FlujoEntradas, CompletarPadsWithNoInput) {
    FlujoEntradas f = Flujo({3, 3});
    // The argument is the total length wanted, not an amount to add: two steps become five by
    // appending three zeros.
    f.Completar(5);
    f.Completar(4); // never shortens
    EXPECT_EQ((std::vector<std::uint8_t>{3, 3, 0, 0, 0}), LeerTodo(f));
}

TEST(FlujoEntradas, ReaderFollowsAGrowingStream) {
    // A network peer reads while inputs arrive: reads interleaved with appends, the open
    // run closing under the reader.
    FlujoEntradas f;
    FlujoEntradas::Lector lector(f);
    std::vector<std::uint8_t> escritas, leidas;
    std::uint8_t e;
    // Running dry is not final: the same reader must go on once steps are added.
    EXPECT_FALSE(lector.Siguiente(e));
    for (int i = 0; i < 400; ++i) {
        // Values mostly change every three steps, but multiples of 17 break the rhythm, so run
        // lengths vary: step 17 gives 5 + 1 = 6 and step 18 already gives 6 + 1 = 7.
        const auto v = static_cast<std::uint8_t>((i / 3 + i / 17) % 16);
        f.Anadir(v);
        escritas.push_back(v);
        if (i % 2 == 0)
            while (lector.Siguiente(e))
                leidas.push_back(e);
    }
    // The loop reads only on even steps, so step 399 is still waiting here.
    while (lector.Siguiente(e))
        leidas.push_back(e);
    EXPECT_EQ(escritas, leidas);
    EXPECT_EQ(400u, lector.Leidos());
}

TEST(FlujoEntradas, AnHourOfFourPlayersFitsWellUnderAMegabyte) {
    // A change of inputs ten times a second per player, for an hour of steps.
    constexpr int PASOS = 100 * 3600;
    std::size_t bytes = 0, codificados = 0;
    for (int jugador = 0; jugador < 4; ++jugador) {
        FlujoEntradas f;
        // A change every ten steps makes about 36,000 runs per player, some 144,000 in all, which
        // leaves roughly 3.6 bytes per run under the limit.
        for (int paso = 0; paso < PASOS; ++paso)
            f.Anadir(static_cast<std::uint8_t>(((paso + jugador) / 10) % 16));
        bytes += f.Bytes();
        codificados += f.Codificado().size();
    }
    EXPECT_LT(bytes, 512u * 1024u);
    EXPECT_LT(codificados, 512u * 1024u);
}

TEST(FlujoEntradas, MalformedRunsAreRefused) {
    struct Caso {
        const char* nombre;
        std::string codigo;
        // The two oversized numbers get a very high limit, so that the number itself is refused
        // and not the step count.
        std::uint64_t pasosMaximos;
    };
    const Caso casos[] = {
        {"cut inside a number", std::string("\x81", 1), 100},
        {"run of no steps", std::string("\x05", 1), 100},
        {"number longer than five bytes", std::string("\x81\x81\x81\x81\x81\x01", 6), 1u << 30},
        {"length beyond a run's maximum", std::string("\xF0\xFF\xFF\xFF\x7F", 5), 1ull << 40},
        {"more steps than the replay", std::string("\x20\x20", 2), 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The target already holds three steps, so a decoder that wrote to it before finding the
        // error would show up in the count.
        FlujoEntradas f = Flujo({1, 2, 3});
        std::string error;
        EXPECT_FALSE(FlujoEntradas::Decodificar(c.codigo, c.pasosMaximos, f, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(3u, f.Pasos()); // left as it was
    }
}

TEST(ControlGrabador, PassesTheWrappedOutputsOnAndRecordsThem) {
    ControlFijo fijo;
    FlujoEntradas flujo;
    ControlGrabador grabador;
    grabador.interior = &fijo;
    grabador.flujo = &flujo;
    const std::uint8_t pasos[] = {0, Entradas::ACELERAR, Entradas::ACELERAR | Entradas::DERECHA,
                                  Entradas::FRENAR | Entradas::IZQUIERDA, Entradas::TODAS};
    for (std::uint8_t e : pasos) {
        fijo.siguiente = e;
        // One call must update the wrapped driver once, copy its outputs and append one step; the
        // counter and the stream are checked after the loop.
        grabador.Actualizar();
        EXPECT_EQ(e, Entradas::Empaquetar(grabador));
    }
    EXPECT_EQ(5, fijo.llamadas);
    EXPECT_EQ(std::vector<std::uint8_t>(std::begin(pasos), std::end(pasos)), LeerTodo(flujo));
}

TEST(ControlRepeticion, PlaysTheStreamBackThenGoesQuiet) {
    const FlujoEntradas flujo =
        Flujo({Entradas::ACELERAR, Entradas::ACELERAR | Entradas::FRENAR, Entradas::DERECHA});
    ControlRepeticion control;
    control.Leer(flujo);
    const std::uint8_t esperadas[] = {Entradas::ACELERAR, Entradas::ACELERAR | Entradas::FRENAR,
                                      Entradas::DERECHA, 0, 0};
    for (int i = 0; i < 5; ++i) {
        control.Actualizar();
        EXPECT_EQ(esperadas[i], Entradas::Empaquetar(control)) << i;
        // The third update plays the last step and is not yet exhausted; only the fourth, which
        // finds nothing to read, sets the flag and clears the outputs.
        EXPECT_EQ(i >= 3, control.Agotado()) << i;
    }
    // Counts the steps taken from the stream, not the five updates.
    EXPECT_EQ(3u, control.Leidos());
    ControlRepeticion sinFlujo;
    sinFlujo.Actualizar();
    EXPECT_TRUE(sinFlujo.Agotado());
    EXPECT_EQ(0, Entradas::Empaquetar(sinFlujo));
}
