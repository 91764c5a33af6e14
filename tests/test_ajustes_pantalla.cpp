/*
 * Checks how the display settings are settled before the game opens its screen. The first test
 * puts a configuration text and a set of options through AjustesPantalla::Leer, then compares the
 * resulting fields and whatever was written to the error stream: an option wins over a [game] key,
 * and a key over the default. The second gives AjustarAPantalla a screen size and expects the
 * scale to drop until it fits. Both catch the warnings in a memory stream, so silence can be
 * checked as strictly as a message.
 */
#include "app/AjustesPantalla.h"
#include "app/Opciones.h"
#include "tests/support/AllegroFixture.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// One row of the table: configuracion and opciones go in, and the fields after them are what must
// come out.
struct CasoAjustes {
    const char* nombre;
    const char* configuracion; // the configuration file's text
    Opciones opciones;
    int escala;
    bool enVentana;
    int fotogramas;
    bool mostrarFps;
    // Matched as a substring, so a row can give the full sentence or just the key's name.
    const char* aviso; // a text the one warning line must hold; "" for no warning
};

// SIN for escala or fotogramas leaves that option unset, so the key or the default decides. A
// fotogramas of 0 is a real choice instead: it overrides frame_limit = 30 and gives 0.
Opciones ConOpciones(int escala, bool enVentana, int fotogramas) {
    Opciones o;
    o.escala = escala;
    o.enVentana = enVentana;
    o.fotogramas = fotogramas;
    return o;
}

const Opciones NINGUNA;
constexpr int SIN = Opciones::SIN_VALOR;

class LeerAjustes : public AllegroTest, public ::testing::WithParamInterface<CasoAjustes> {
  protected:
    // Allegro's current configuration is global to the process, so one case's keys would otherwise
    // still be there for the next test.
    void TearDown() override { set_config_data("", 0); }
};

TEST_P(LeerAjustes, OptionsOverKeysOverDefaults) {
    const CasoAjustes& c = GetParam();
    set_config_data(c.configuracion, static_cast<int>(std::string(c.configuracion).size()));
    char* buffer = nullptr;
    std::size_t tam = 0;
    // The stream allocates buffer and is sure to have filled in both variables only once flushed
    // or closed. Hence the order: close, copy the text out, then free.
    std::FILE* errores = open_memstream(&buffer, &tam);
    const AjustesPantalla a = AjustesPantalla::Leer(c.opciones, errores);
    std::fclose(errores);
    const std::string avisos(buffer, tam);
    std::free(buffer);

    EXPECT_EQ(c.escala, a.escala);
    EXPECT_EQ(c.enVentana, a.enVentana);
    EXPECT_EQ(c.fotogramas, a.fotogramas);
    EXPECT_EQ(c.mostrarFps, a.mostrarFps);
    if (*c.aviso == '\0') {
        EXPECT_EQ("", avisos);
    } else {
        EXPECT_NE(std::string::npos, avisos.find(c.aviso)) << avisos;
        EXPECT_EQ(0u, avisos.find("vuelta: ")) << avisos;
        // The first newline being the last character proves there is exactly one line. An empty
        // text would pass here, with npos on both sides, but fails the two checks above.
        EXPECT_EQ(avisos.size() - 1, avisos.find('\n')) << "one line: " << avisos;
        // Printable ASCII only. A byte such as 0xe9 fails whether char is signed (negative) or
        // unsigned (above 0x7e).
        for (const char c : avisos.substr(0, avisos.size() - 1))
            EXPECT_TRUE(c >= 0x20 && c < 0x7f)
                << "a raw byte " << static_cast<int>(c) << " in " << avisos;
    }
}

// A rejected value falls back to its own default and leaves the other keys in force. The lambda
// turns nombre into the test's name, so it must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    AjustesPantalla, LeerAjustes,
    ::testing::Values(
        CasoAjustes{"NothingSetKeepsTheGameAsItIs", "", NINGUNA, 1, false, 0, false, ""},
        CasoAjustes{"OtherKeysOnly", "[game]\nplayer1 = keyb2\nlanguage = es.txt\n", NINGUNA, 1,
                    false, 0, false, ""},
        CasoAjustes{"EveryKey", "[game]\nscale = 3\nwindowed = 1\nframe_limit = 60\nshow_fps = 1\n",
                    NINGUNA, 3, true, 60, true, ""},
        CasoAjustes{"KeysInAnotherSectionAreNotOurs", "[system]\nscale = 2\n[game]\n", NINGUNA, 1,
                    false, 0, false, ""},
        CasoAjustes{"OptionsOverrideKeys", "[game]\nscale = 3\nwindowed = 0\nframe_limit = 60\n",
                    ConOpciones(2, true, 100), 2, true, 100, false, ""},
        CasoAjustes{"OptionsWithoutConfiguration", "", ConOpciones(4, false, 0), 4, false, 0, false,
                    ""},
        CasoAjustes{"NoLimitOptionOverridesALimitKey", "[game]\nframe_limit = 30\n",
                    ConOpciones(SIN, false, 0), 1, false, 0, false, ""},
        CasoAjustes{"OptionSetMeansABadKeyIsNotRead", "[game]\nscale = 9\n",
                    ConOpciones(2, false, SIN), 2, false, 0, false, ""},
        CasoAjustes{"EmptyValueIsUnset", "[game]\nscale =\nframe_limit =\n", NINGUNA, 1, false, 0,
                    false, ""},
        CasoAjustes{"ScaleTooLarge", "[game]\nscale = 9\n", NINGUNA, 1, false, 0, false,
                    "[game] scale = \"9\" is not a whole number from 1 to 4; using 1"},
        CasoAjustes{"ScaleZero", "[game]\nscale = 0\n", NINGUNA, 1, false, 0, false, "scale"},
        CasoAjustes{"ScaleWord", "[game]\nscale = abc\n", NINGUNA, 1, false, 0, false,
                    "scale = \"abc\""},
        CasoAjustes{"ScaleWithUnit", "[game]\nscale = 2x\n", NINGUNA, 1, false, 0, false,
                    "scale = \"2x\""},
        CasoAjustes{"ScaleHuge", "[game]\nscale = 99999999999999999999\n", NINGUNA, 1, false, 0,
                    false, "scale"},
        CasoAjustes{"WindowedYes", "[game]\nwindowed = yes\n", NINGUNA, 1, false, 0, false,
                    "windowed = \"yes\" is not a whole number from 0 to 1; using 0"},
        CasoAjustes{"NegativeLimit", "[game]\nframe_limit = -5\n", NINGUNA, 1, false, 0, false,
                    "frame_limit = \"-5\" is not a whole number from 0 to 1000; using 0"},
        CasoAjustes{"LimitTooHigh", "[game]\nframe_limit = 1001\n", NINGUNA, 1, false, 0, false,
                    "frame_limit"},
        CasoAjustes{"ShowFpsTwo", "[game]\nshow_fps = 2\n", NINGUNA, 1, false, 0, false,
                    "show_fps = \"2\""},
        // What a terminal would act on is shown escaped, never sent to it.
        CasoAjustes{"ControlCharactersAreEscaped", "[game]\nscale = 2\x1b[2J\x07\\\"\xe9\n",
                    NINGUNA, 1, false, 0, false, "scale = \"2\\x1b[2J\\x07\\\\\\\"\\xe9\" is not"},
        CasoAjustes{"OneBadKeyLeavesTheOthers",
                    "[game]\nscale = 2\nwindowed = 1\nframe_limit = fast\nshow_fps = 1\n", NINGUNA,
                    2, true, 0, true, "frame_limit = \"fast\""}),
    [](const ::testing::TestParamInfo<CasoAjustes>& i) { return std::string(i.param.nombre); });

// A scale needs 640 by 480 times itself in both directions. On 1920x1080, 4 needs 2560x1920 and 3
// needs 1920x1440, too tall, so 2 (1280x960) is used. Scale 1 is the floor: it stays, without a
// warning, even on 320x200.
TEST(AjustesPantalla, AScaleTheScreenCannotShowFallsBackToTheLargestThatFits) {
    const struct {
        int escala, ancho, alto; // asked for; the screen's pixels
        int queda;               // the scale used
    } casos[] = {
        {4, 2560, 1920, 4}, {4, 2560, 1919, 3}, {4, 1920, 1080, 2}, {3, 1366, 768, 1},
        {2, 1280, 960, 2},  {2, 1279, 960, 1},  {2, 640, 480, 1},   {1, 320, 200, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.escala) + " on " + std::to_string(c.ancho) + "x" +
                     std::to_string(c.alto));
        AjustesPantalla a;
        a.escala = c.escala;
        char* buffer = nullptr;
        std::size_t tam = 0;
        std::FILE* errores = open_memstream(&buffer, &tam);
        a.AjustarAPantalla(c.ancho, c.alto, errores);
        std::fclose(errores);
        const std::string aviso(buffer, tam);
        std::free(buffer);
        EXPECT_EQ(c.queda, a.escala);
        if (c.queda == c.escala) {
            EXPECT_EQ("", aviso);
        } else {
            // The whole line is compared: asking for 3 on 1366x768 must name 1920x1440 as the size
            // needed and 1 as the scale used.
            EXPECT_EQ("vuelta: scale " + std::to_string(c.escala) + " needs a " +
                          std::to_string(640 * c.escala) + "x" + std::to_string(480 * c.escala) +
                          " screen, this one is " + std::to_string(c.ancho) + "x" +
                          std::to_string(c.alto) + "; using scale " + std::to_string(c.queda) +
                          "\n",
                      aviso);
        }
    }
}

} // namespace
