#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "replay/Repeticion.h"
#include "tests/support/Fifo.h"

namespace {

const char* const PISTA = "cuadrado 1\n0 0 0 500\n1000 250 90\n1000 1000 180\n";

/// A small valid replay: two players, 250 steps, two hashes, two finishers.
Repeticion Ejemplo() {
    Repeticion r;
    r.versionJuego = "1.1.0";
    r.nombreCircuito = "tracks/cuadrado.trk";
    r.textoCircuito = PISTA;
    r.jugadores = 2;
    r.nombresControl[0] = "keyb1";
    r.nombresControl[1] = "keyb3";
    r.conEntradas[0] = true;
    r.pasos = 250;
    for (std::uint32_t i = 0; i < r.pasos; ++i) {
        // Each value is held for 20 steps: 0 for steps 0 to 19, up to 12 for steps 240 to 249. The
        // modulo keeps the value within four bits if the step count grows.
        r.entradas[0].Anadir(static_cast<std::uint8_t>((i / 20) % 16));
        r.entradas[1].Anadir(0);
    }
    // One hash per 100 full steps, so 250 steps need exactly two; the final hash is kept apart.
    // Changing pasos means changing this list too.
    r.huellas = {0x0123456789abcdefull, 0xfedcba9876543210ull};
    r.huellaFinal = 42;
    // Pairs of car and step of finishing, with cars counted from 0. Step 249 is the last that 250
    // steps allow.
    r.llegadas = {{3, 120}, {0, 249}};
    return r;
}

/// Offset of the step count: after magic, version, two short texts, the track and players.
std::size_t PosicionPasos(const Repeticion& r) {
    // Each short text has a two-byte length before it, the track text a four-byte one, and the
    // last 1 is the player count. With the texts of Ejemplo this gives 86, and 102 once the loop
    // has added two players.
    std::size_t p = 4 + 2 + 2 + r.versionJuego.size() + 2 + r.nombreCircuito.size() + 4 +
                    r.textoCircuito.size() + 1;
    // Each player takes a flag byte, a two-byte name length and the name: 1 + 2 + 5 = 8 bytes for
    // "keyb1".
    for (int i = 0; i < r.jugadores; ++i)
        p += 1 + 2 + r.nombresControl[i].size();
    return p;
}

// Overwrites four bytes in place, lowest byte first, so 300 becomes 2C 01 00 00. The string must
// already reach en + 4; nothing is appended.
void PonerU32(std::string& s, std::size_t en, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[en + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace

TEST(Repeticion, WhatIsWrittenReadsBackTheSame) {
    const Repeticion r = Ejemplo();
    const std::string bytes = r.Escribir();
    Repeticion l;
    std::string error;
    ASSERT_TRUE(Repeticion::Leer(bytes, l, error)) << error;
    EXPECT_EQ(r.versionJuego, l.versionJuego);
    EXPECT_EQ(r.nombreCircuito, l.nombreCircuito);
    EXPECT_EQ(r.textoCircuito, l.textoCircuito);
    EXPECT_EQ(2, l.jugadores);
    EXPECT_EQ("keyb1", l.nombresControl[0]);
    EXPECT_EQ("keyb3", l.nombresControl[1]);
    EXPECT_TRUE(l.conEntradas[0]);
    EXPECT_FALSE(l.conEntradas[1]);
    EXPECT_EQ(250u, l.pasos);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(r.entradas[i].Codificado(), l.entradas[i].Codificado());
        EXPECT_EQ(250u, l.entradas[i].Pasos());
    }
    EXPECT_EQ(r.huellas, l.huellas);
    EXPECT_EQ(42u, l.huellaFinal);
    // Stops the test on a wrong size, because the next lines index into the list.
    ASSERT_EQ(2u, l.llegadas.size());
    EXPECT_EQ(3, l.llegadas[0].coche);
    EXPECT_EQ(120, l.llegadas[0].tiempo);
    // Writing the read copy again also covers what is not compared above, such as the second
    // finisher.
    EXPECT_EQ(bytes, l.Escribir());
}

TEST(Repeticion, EveryCutOfTheFileIsRefused) {
    const std::string bytes = Ejemplo().Escribir();
    for (std::size_t largo = 0; largo < bytes.size(); ++largo) {
        Repeticion r;
        std::string error;
        EXPECT_FALSE(Repeticion::Leer(bytes.substr(0, largo), r, error)) << largo;
        EXPECT_FALSE(error.empty());
    }
}

TEST(Repeticion, BadFilesAreRefusedWithTheReason) {
    struct Caso {
        const char* nombre;
        std::function<void(std::string&)> estropear;
        const char* motivo; // a part of the message
    };
    const Repeticion ej = Ejemplo();
    const std::size_t pasos = PosicionPasos(ej);
    // In these bytes the track length is at 4 + 2 + 7 + 21 = 34, the player count at pasos - 17 =
    // 85 and the first player's flag at pasos - 16 = 86. Both oversized track lengths exceed the
    // file, yet the larger must be reported as beyond the limit, so that check has to come before
    // the one for missing bytes.
    const Caso casos[] = {
        {"empty file", [](std::string& s) { s.clear(); }, "cut short"},
        {"wrong magic word", [](std::string& s) { s[0] = 'X'; }, "not a replay"},
        {"another format version", [](std::string& s) { s[4] = 7; }, "version 7"},
        {"nine players", [&](std::string& s) { s[pasos - 1 - 2 * (1 + 2 + 5)] = 9; }, "9 players"},
        {"no players", [&](std::string& s) { s[pasos - 1 - 2 * (1 + 2 + 5)] = 0; }, "0 players"},
        {"a billion steps", [&](std::string& s) { PonerU32(s, pasos, 1000000000u); },
         "1000000000 steps"},
        {"fewer steps than the inputs", [&](std::string& s) { PonerU32(s, pasos, 100); },
         "more steps"},
        {"more steps than the inputs", [&](std::string& s) { PonerU32(s, pasos, 300); },
         "run out at step 250 of 300"},
        {"track text longer than the file",
         [&](std::string& s) { PonerU32(s, 4 + 2 + 7 + 21, 1000000u); }, "cut short"},
        {"track text beyond the limit",
         [&](std::string& s) { PonerU32(s, 4 + 2 + 7 + 21, 0xFFFFFFF0u); }, "bytes long"},
        {"a driver kind that is no flag", [&](std::string& s) { s[pasos - 2 * (1 + 2 + 5)] = 5; },
         "driver kind"},
        {"bytes after the end", [](std::string& s) { s += "xyz"; }, "3 bytes follow"},
        {"end marker missing", [](std::string& s) { s.replace(s.size() - 4, 4, "ENDX"); },
         "cut short"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        std::string bytes = ej.Escribir();
        c.estropear(bytes);
        Repeticion r = Ejemplo();
        // A value found in none of the files, so finding it again afterwards shows that a failed
        // Leer left its output alone.
        r.pasos = 7;
        std::string error;
        EXPECT_FALSE(Repeticion::Leer(bytes, r, error));
        EXPECT_NE(std::string::npos, error.find(c.motivo)) << error;
        EXPECT_EQ(7u, r.pasos); // untouched
    }
}

// Here the bytes are well formed but the contents disagree. Escribir has to write such a replay
// without complaint, since the refusal is expected from Leer.
TEST(Repeticion, CountsThatDoNotAddUpAreRefused) {
    struct Caso {
        const char* nombre;
        std::function<void(Repeticion&)> cambiar;
        const char* motivo;
    };
    // Messages count finishers from 1, so a fault in llegadas[0] is reported as "finisher 1".
    const Caso casos[] = {
        {"a hash missing", [](Repeticion& r) { r.huellas.pop_back(); }, "1 state hashes"},
        {"a hash too many", [](Repeticion& r) { r.huellas.push_back(1); }, "3 state hashes"},
        {"a finisher's time after the end", [](Repeticion& r) { r.llegadas[0].tiempo = 250; },
         "finisher 1"},
        {"the same car finishing twice", [](Repeticion& r) { r.llegadas[1].coche = 3; },
         "finisher 2"},
        {"a ninth car", [](Repeticion& r) { r.llegadas[0].coche = 8; }, "finisher 1"},
        {"nine finishers",
         [](Repeticion& r) {
             // Seven more on top of the two in Ejemplo make nine. Their cars, 10 to 16, are
             // impossible as well, but the message must name the count.
             for (int i = 0; i < 7; ++i)
                 r.llegadas.push_back({i + 10, 1});
         },
         "9 finishers"},
        {"empty track text", [](Repeticion& r) { r.textoCircuito.clear(); }, "0 bytes long"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Repeticion r = Ejemplo();
        c.cambiar(r);
        Repeticion l;
        std::string error;
        EXPECT_FALSE(Repeticion::Leer(r.Escribir(), l, error));
        EXPECT_NE(std::string::npos, error.find(c.motivo)) << error;
    }
}

TEST(Repeticion, FileErrorsNameTheFile) {
    struct Caso {
        const char* nombre;
        std::string contenido; // empty: no file at all
        const char* motivo;
    };
    const Caso casos[] = {
        {"missing file", "", "does not exist"},
        {"a text file", "hello\n", "not a replay"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::string ruta = testing::TempDir() + "repeticion_" + c.nombre + ".vrp";
        // Clears what an earlier run may have left, or the missing file could exist.
        std::remove(ruta.c_str());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the read.
        if (!c.contenido.empty())
            std::ofstream(ruta) << c.contenido;
        Repeticion r;
        std::string error;
        EXPECT_FALSE(Repeticion::LeerFichero(ruta, r, error));
        // Position 0 means the message begins with the file's name, not merely contains it.
        EXPECT_EQ(0u, error.find("Replay file \"" + ruta + "\": ")) << error;
        EXPECT_NE(std::string::npos, error.find(c.motivo)) << error;
    }

    // A FIFO nobody writes to is refused at once: the reader never waits on it.
    Fifo fifo(testing::TempDir() + "repeticion_fifo.vrp");
    ASSERT_TRUE(fifo.creado);
    Repeticion r;
    std::string error;
    // Starts as true so that the check below passes only if the read ran and returned false.
    bool leida = true;
    EXPECT_TRUE(fifo.TerminaAntes([&] { leida = Repeticion::LeerFichero(fifo.ruta, r, error); }))
        << "the reader waited on the FIFO";
    EXPECT_FALSE(leida);
    EXPECT_EQ("Replay file \"" + fifo.ruta + "\": \"" + fifo.ruta + "\" is not a regular file",
              error);
}

namespace {

/// Eight people (a race over the network), two of them handed to the computer.
Repeticion EjemploOcho() {
    Repeticion r = Ejemplo();
    r.jugadores = 8;
    for (int i = 0; i < 8; ++i) {
        r.conEntradas[i] = true;
        // Ejemplo already put 250 steps in the first two streams; without a fresh one they would
        // hold 500.
        r.entradas[i] = FlujoEntradas();
        // The input of player i changes every 5 + i steps, from 5 for the first to 12 for the
        // last, so streams swapped between players would show.
        for (std::uint32_t p = 0; p < r.pasos; ++p)
            r.entradas[i].Anadir(static_cast<std::uint8_t>((p / (5 + i)) % 16));
    }
    r.relevo[5] = 100;
    r.relevo[6] = 100;
    return r;
}

TEST(RepeticionVersionTest, WritesTheLowestVersionThatHoldsIt) {
    // Byte 4, right after the four-byte magic word, is the low byte of the version.
    EXPECT_EQ(Ejemplo().Escribir()[4], 1); // four players or fewer, none handed over
    Repeticion relevada = Ejemplo();
    // Still two players: a hand-over alone is enough to need version 2.
    relevada.relevo[0] = 10;
    EXPECT_EQ(relevada.Escribir()[4], 2);
    const std::string ocho = EjemploOcho().Escribir();
    EXPECT_EQ(ocho[4], 2);

    Repeticion l;
    std::string error;
    ASSERT_TRUE(Repeticion::Leer(ocho, l, error)) << error;
    EXPECT_EQ(l.jugadores, 8);
    EXPECT_EQ(l.relevo[5], 100u);
    EXPECT_EQ(l.relevo[6], 100u);
    EXPECT_EQ(l.relevo[7], Repeticion::NUNCA);
    EXPECT_EQ(l.entradas[7].Codificado(), EjemploOcho().entradas[7].Codificado());
    EXPECT_EQ(l.Escribir(), ocho);
}

TEST(RepeticionVersionTest, ATimeTrialIsVersion3WithItsFlag) {
    Repeticion solo = Ejemplo();
    solo.contraReloj = true;
    const std::string bytes = solo.Escribir();
    EXPECT_EQ(bytes[4], 3);
    Repeticion l;
    std::string error;
    ASSERT_TRUE(Repeticion::Leer(bytes, l, error)) << error;
    EXPECT_TRUE(l.contraReloj);
    EXPECT_EQ(l.Escribir(), bytes);
    EXPECT_FALSE(Repeticion().contraReloj) << "a race is no time trial";
    // The flags byte follows the players (each: kind, driver name, hand-over step).
    std::size_t banderas = 4 + 2 + 2 + 5 + 2 + 19 + 4 + std::string(PISTA).size() + 1;
    for (int i = 0; i < l.jugadores; ++i)
        banderas += 1 + 2 + l.nombresControl[i].size() + 4;
    ASSERT_EQ(bytes[banderas], 1);
    for (const unsigned char malo : {2, 3, 128}) {
        std::string otro = bytes;
        otro[banderas] = static_cast<char>(malo);
        EXPECT_FALSE(Repeticion::Leer(otro, l, error));
        EXPECT_NE(error.find("race flags this game does not know"), std::string::npos) << error;
    }
    std::string cero = bytes;
    cero[banderas] = 0; // a version 3 file of a race: read as one
    ASSERT_TRUE(Repeticion::Leer(cero, l, error)) << error;
    EXPECT_FALSE(l.contraReloj);
}

TEST(RepeticionVersionTest, RefusesImpossibleHandOvers) {
    struct Caso {
        const char* nombre;
        std::function<void(Repeticion&)> estropear;
        const char* motivo;
    };
    const Caso casos[] = {
        {"after the last step", [](Repeticion& r) { r.relevo[2] = r.pasos + 1; }, "handed"},
        {"of a computer's car",
         [](Repeticion& r) {
             r.conEntradas[3] = false;
             r.relevo[3] = 5;
         },
         "handed"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Repeticion r = EjemploOcho();
        c.estropear(r);
        Repeticion l;
        std::string error;
        EXPECT_FALSE(Repeticion::Leer(r.Escribir(), l, error));
        EXPECT_NE(error.find(c.motivo), std::string::npos) << error;
    }
    // Version 1 still holds at most four.
    std::string cinco = Ejemplo().Escribir();
    Repeticion l;
    std::string error;
    // The player count's offset, 85, with 5 and 19 as the lengths of the version and track name in
    // Ejemplo. The assertion below confirms it before the byte is changed.
    const std::size_t jugadores = 4 + 2 + 2 + 5 + 2 + 19 + 4 + std::string(PISTA).size();
    ASSERT_EQ(cinco[jugadores], 2);
    cinco[jugadores] = 5;
    EXPECT_FALSE(Repeticion::Leer(cinco, l, error));
    EXPECT_NE(error.find("5 players (1 to 4 are possible)"), std::string::npos) << error;
}

} // namespace
