// The sound's two volumes read from the configuration's [sound] section: each key's whole
// number from 0 to 10, else its default and one line naming the key and the value.
#include "base/Ajustes.h"
#include "sonido/AjustesSonido.h"
#include "tests/support/AllegroFixture.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

struct Caso {
    const char* configuracion; // the configuration file's text
    int efectos, musica;
    const char* aviso; // a text the warning must hold; "" for none
};

const Caso CASOS[] = {
    {"", 7, 10, ""},
    {"[sound]\neffects = 0\nmusic = 0\n", 0, 0, ""},
    {"[sound]\neffects = 10\nmusic = 3\n", 10, 3, ""},
    {"[sound]\neffects =\n", 7, 10, ""},
    {"[game]\neffects = 2\n", 7, 10, ""}, // another section's key
    {"[sound]\neffects = 11\n", 7, 10,
     "[sound] effects = \"11\" is not a whole number from 0 to 10; using 7"},
    {"[sound]\nmusic = -1\n", 7, 10, "[sound] music = \"-1\""},
    {"[sound]\neffects = 5x\n", 7, 10, "\"5x\""},
    {"[sound]\neffects = +5\n", 7, 10, "\"+5\""},
    {"[sound]\nmusic = 99999999999999999999\n", 7, 10, "\"99999999999999999999\""},
    {"[sound]\neffects = \x1b[2J\nmusic = 4\n", 7, 4, "\"\\x1b[2J\""},
};

class AjustesSonidoTest : public AllegroTest {
  protected:
    void TearDown() override { set_config_data("", 0); }
};

} // namespace

TEST_F(AjustesSonidoTest, KeysInRangeAreTakenAndOthersKeepTheDefaultWithOneLine) {
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.configuracion);
        set_config_data(c.configuracion, static_cast<int>(std::string(c.configuracion).size()));
        std::FILE* errores = std::tmpfile();
        ASSERT_NE(nullptr, errores);
        const AjustesSonido a = AjustesSonido::Leer(errores);
        EXPECT_EQ(c.efectos, a.efectos);
        EXPECT_EQ(c.musica, a.musica);
        std::rewind(errores);
        std::string texto;
        for (int ch; (ch = std::fgetc(errores)) != EOF;)
            texto += static_cast<char>(ch);
        std::fclose(errores);
        if (*c.aviso) {
            EXPECT_NE(std::string::npos, texto.find(c.aviso)) << texto;
            EXPECT_EQ(1, std::count(texto.begin(), texto.end(), '\n')) << texto;
        } else {
            EXPECT_EQ("", texto);
        }
    }
}

// The settings file offers the two volumes with the sound's own defaults and range.
TEST(AjustesSonidoFichero, TheSettingsFileKnowsBothVolumes) {
    const struct {
        const char* clave;
        int porDefecto;
    } volumenes[] = {{"effects", AjustesSonido::EFECTOS_POR_DEFECTO},
                     {"music", AjustesSonido::MUSICA_POR_DEFECTO}};
    for (const auto& v : volumenes) {
        SCOPED_TRACE(v.clave);
        const Ajustes::Definicion* d = Ajustes::Buscar("sound", v.clave);
        ASSERT_NE(nullptr, d);
        EXPECT_EQ(std::to_string(v.porDefecto), d->porDefecto);
        EXPECT_EQ(0, d->minimo);
        EXPECT_EQ(AjustesSonido::MAXIMO, d->maximo);
        EXPECT_TRUE(Ajustes::Valido(*d, "0"));
        EXPECT_FALSE(Ajustes::Valido(*d, "11"));
    }
}
