// The generated data files in the staged game folder: data.dat holds the three
// fonts and two pictures the game loads, every font draws every character the
// game shows with it, the pictures fit the screen, and title.mid loads.
#include "base/Disposicion.h"
#include "tests/support/AllegroFixture.h"

#include <loadpng.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string DATAFILE_JUEGO = std::string(VUELTA_GAME_DIR) + "/data.dat";
// DAT_ID packs four characters into one integer, so the three-letter type is padded with a space;
// without it the value would not match.
constexpr int TIPO_PNG = DAT_ID('P', 'N', 'G', ' ');

/// Every character a translation file shows: the values of its key=value lines.
std::set<unsigned char> CaracteresDeIdiomas() {
    std::set<unsigned char> usados;
    for (const auto& entrada :
         std::filesystem::directory_iterator(std::string(VUELTA_SOURCE_DIR) + "/lang")) {
        // Other files in the folder are passed over, so their bytes add no demands on the fonts.
        if (entrada.path().extension() != ".txt")
            continue;
        // Binary mode hands over the bytes unchanged, and each byte of a value is later taken as
        // one character code.
        std::ifstream in(entrada.path(), std::ios::binary);
        std::string linea;
        while (std::getline(in, linea)) {
            // A file with CRLF line ends would otherwise add 0x0D to the set, and the fonts would
            // be asked to draw it.
            if (!linea.empty() && linea.back() == '\r')
                linea.pop_back();
            // The first '=' splits the line, so "a=b=c" has the value "b=c". From "lap=Lap" only
            // L, a and p are collected, never the key.
            size_t igual = linea.find('=');
            if (linea.empty() || linea[0] == '#' || igual == std::string::npos)
                continue;
            for (char c : linea.substr(igual + 1))
                usados.insert(static_cast<unsigned char>(c));
        }
    }
    return usados;
}

// Gives 95 codes from 0x20 to 0x7E and 96 from 0xA0 to 0xFF, 191 in all, leaving out the control
// codes between them. The counter is an int because an unsigned char would wrap from 0xFF to 0 and
// the loop would never end.
std::vector<unsigned char> Latin1Imprimible() {
    std::vector<unsigned char> v;
    for (int c = 0x20; c <= 0x7E; ++c)
        v.push_back(static_cast<unsigned char>(c));
    for (int c = 0xA0; c <= 0xFF; ++c)
        v.push_back(static_cast<unsigned char>(c));
    return v;
}

// The space and the no-break space must have a width but leave no ink, so the ink checks skip
// them.
bool EsBlanco(unsigned char c) {
    return c == 0x20 || c == 0xA0;
}

class Datos : public AllegroTest {
  protected:
    void SetUp() override {
        // A character missing from a font then has no width and draws nothing,
        // instead of borrowing the font's '^'.
        reserva404 = allegro_404_char;
        allegro_404_char = 1;
    }
    // allegro_404_char is global to the library, so the saved value goes back before other tests
    // use fonts. The objects loaded during the test are unloaded here too.
    void TearDown() override {
        allegro_404_char = reserva404;
        for (DATAFILE* d : objetos)
            unload_datafile_object(d);
    }
    // Records each loaded object for TearDown, so a test must not unload it itself. A failed load
    // returns null and is not recorded.
    DATAFILE* Objeto(const char* nombre) {
        DATAFILE* d = load_datafile_object(DATAFILE_JUEGO.c_str(), nombre);
        if (d)
            objetos.push_back(d);
        return d;
    }
    // Returns null both when the object is missing and when it is not a font. The font belongs to
    // its datafile object, so the pointer is good only until TearDown and must not be destroyed by
    // the caller.
    FONT* Fuente(const char* nombre) {
        DATAFILE* d = Objeto(nombre);
        if (!d || d->type != DAT_FONT)
            return nullptr;
        return static_cast<FONT*>(d->dat);
    }

    int reserva404 = 0;
    std::vector<DATAFILE*> objetos;
};

// Measures a one-byte string, which needs an 8-bit text format: under UTF-8 a lone byte above 0x7F
// is not a whole character.
int Ancho(FONT* f, unsigned char c) {
    char s[2] = {static_cast<char>(c), 0};
    return text_length(f, s);
}

// Draws the character in white on black with a transparent background and counts the pixels that
// are no longer black. The 4-pixel margin on each side catches ink that overhangs the cell, and
// max keeps a usable width when the glyph is missing.
int PixelesDeTinta(FONT* f, unsigned char c) {
    char s[2] = {static_cast<char>(c), 0};
    BITMAP* b = create_bitmap(std::max(1, text_length(f, s)) + 8, text_height(f) + 8);
    clear_to_color(b, makecol(0, 0, 0));
    textout_ex(b, f, s, 4, 4, makecol(255, 255, 255), -1);
    int tinta = 0;
    for (int y = 0; y < b->h; ++y)
        for (int x = 0; x < b->w; ++x)
            tinta += getpixel(b, x, y) != makecol(0, 0, 0);
    destroy_bitmap(b);
    return tinta;
}

std::string Codigo(unsigned char c) {
    char s[16];
    std::snprintf(s, sizeof s, "0x%02X", c);
    return s;
}

TEST_F(Datos, HoldsTheThreeFontsAndTwoPictures) {
    struct Caso {
        const char* nombre;
        int tipo;
    };
    for (Caso c : {Caso{"newtown", DAT_FONT}, Caso{"small_font", DAT_FONT},
                   Caso{"crystal", DAT_FONT}, Caso{"back", TIPO_PNG}, Caso{"title", TIPO_PNG}}) {
        DATAFILE* d = Objeto(c.nombre);
        ASSERT_NE(nullptr, d) << c.nombre << " missing from " << DATAFILE_JUEGO;
        EXPECT_EQ(c.tipo, d->type) << c.nombre;
    }
}

TEST_F(Datos, TextFontsDrawEveryLatin1Character) {
    for (const char* nombre : {"newtown", "small_font"}) {
        FONT* f = Fuente(nombre);
        ASSERT_NE(nullptr, f) << nombre;
        for (unsigned char c : Latin1Imprimible()) {
            EXPECT_GT(Ancho(f, c), 0) << nombre << " has no glyph for " << Codigo(c);
            if (!EsBlanco(c)) {
                EXPECT_GT(PixelesDeTinta(f, c), 0) << nombre << " draws nothing for " << Codigo(c);
            }
        }
        // A code outside the ranges must read as missing, or the checks above prove nothing.
        EXPECT_EQ(0, Ancho(f, 0x80)) << nombre;
    }
}

TEST_F(Datos, TextFontsDrawEveryCharacterOfTheTranslations) {
    std::set<unsigned char> usados = CaracteresDeIdiomas();
    // With an empty set the loops below would check nothing and still pass.
    ASSERT_FALSE(usados.empty()) << "no translation texts found";
    for (const char* nombre : {"newtown", "small_font"}) {
        FONT* f = Fuente(nombre);
        ASSERT_NE(nullptr, f) << nombre;
        for (unsigned char c : usados) {
            EXPECT_GT(Ancho(f, c), 0)
                << nombre << " cannot show " << Codigo(c) << " of a translation";
            if (!EsBlanco(c)) {
                EXPECT_GT(PixelesDeTinta(f, c), 0) << nombre << " draws nothing for " << Codigo(c);
            }
        }
    }
}

TEST_F(Datos, MenuItemsFitInsideTheirFrame) {
    // Items are drawn 5 pixels below the top of a 30-pixel frame.
    FONT* f = Fuente("newtown");
    ASSERT_NE(nullptr, f);
    // The 5-pixel offset leaves 30 - 5 = 25 rows for the text.
    EXPECT_LE(text_height(f), 25);
    EXPECT_GE(text_height(f), 18) << "the display face should stand out";
}

TEST_F(Datos, ClockFontDrawsTheClockAndSpeedCharacters) {
    FONT* f = Fuente("crystal");
    ASSERT_NE(nullptr, f);
    // Going through std::string leaves out the literal's closing zero, which a loop over the
    // literal itself would also visit.
    for (unsigned char c : std::string("0123456789: Km/h")) {
        EXPECT_GT(Ancho(f, c), 0) << "crystal has no glyph for '" << c << "'";
        if (!EsBlanco(c)) {
            EXPECT_GT(PixelesDeTinta(f, c), 0) << "crystal draws nothing for '" << c << "'";
        }
    }
}

TEST_F(Datos, ClockDigitsFitTheirCellsAndThePanel) {
    FONT* f = Fuente("crystal");
    ASSERT_NE(nullptr, f);
    // '0' sets the cell width for the layout sums below, which hold only if no other digit is
    // wider.
    int celda = Ancho(f, '0');
    for (unsigned char c : std::string("123456789"))
        EXPECT_LE(Ancho(f, c), celda) << "digit '" << c << "' is wider than '0'";
    // "88:88:88" fits inside the clock panel.
    using namespace disposicion::reloj;
    EXPECT_LE(TEXTO_X + 8 * celda, PANEL_DERECHA);
    // Text of height h fills the rows TEXTO_Y to TEXTO_Y + h - 1. PANEL_ABAJO is itself a usable
    // row, hence the + 1.
    EXPECT_LE(TEXTO_Y + text_height(f), PANEL_ABAJO + 1);
    // "0300 Km/h" starts at x 10 and must end before the power bar at x 150.
    EXPECT_LE(10 + 9 * celda, 150);
}

TEST_F(Datos, PicturesLoadFromTheDatafileAtScreenSize) {
    for (const char* nombre : {"back", "title"}) {
        // Allegro opens "data.dat#back" as the object of that name inside the datafile. The bitmap
        // is a separate one, so the test destroys it.
        std::string ruta = DATAFILE_JUEGO + "#" + nombre;
        BITMAP* b = load_png(ruta.c_str(), nullptr);
        ASSERT_NE(nullptr, b) << ruta;
        EXPECT_GE(b->w, 640) << nombre;
        EXPECT_GE(b->h, 480) << nombre;
        destroy_bitmap(b);
    }
}

// Weighted brightness from 0 for black to 255 for white. The weights add up to 1, and green counts
// most: pure green gives about 150, pure blue about 29.
double Luminancia(BITMAP* b, int x, int y) {
    int c = getpixel(b, x, y);
    return 0.299 * getr(c) + 0.587 * getg(c) + 0.114 * getb(c);
}

TEST_F(Datos, TitleKeepsTheMenuAreaDarkForWhiteText) {
    BITMAP* b = load_png((DATAFILE_JUEGO + "#title").c_str(), nullptr);
    ASSERT_NE(nullptr, b);
    // The brightest pixel is kept rather than an average, since one light patch behind a white
    // letter is enough to hide it.
    double maxima = 0;
    // The four item frames and the credit line.
    for (int y = 215; y <= 365; ++y)
        for (int x = 300; x <= 600; ++x)
            maxima = std::max(maxima, Luminancia(b, x, y));
    for (int y = 448; y <= 466; ++y)
        for (int x = 330; x <= 620; ++x)
            maxima = std::max(maxima, Luminancia(b, x, y));
    EXPECT_LT(maxima, 64.0);
    destroy_bitmap(b);
}

TEST_F(Datos, BackdropIsDarkEnoughForTheGridAndCars) {
    BITMAP* b = load_png((DATAFILE_JUEGO + "#back").c_str(), nullptr);
    ASSERT_NE(nullptr, b);
    // Both figures are needed: a single pixel of 200 adds less than 0.001 to the mean of 307200
    // pixels, yet it breaks the limit on the maximum.
    double suma = 0, maxima = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            double l = Luminancia(b, x, y);
            suma += l;
            maxima = std::max(maxima, l);
        }
    double media = suma / (640.0 * 480.0);
    EXPECT_GT(media, 15.0) << "too black to read as a track";
    EXPECT_LT(media, 90.0);
    EXPECT_LT(maxima, 160.0) << "bright spots would look like markers";
    destroy_bitmap(b);
}

TEST_F(Datos, TitleMusicLoads) {
    std::string ruta = std::string(VUELTA_GAME_DIR) + "/title.mid";
    MIDI* m = load_midi(ruta.c_str());
    ASSERT_NE(nullptr, m) << ruta;
    EXPECT_GT(m->divisions, 0);
    // The MIDI struct has a fixed array of tracks and the unused ones have length 0, so only those
    // with data are counted.
    int pistasConDatos = 0;
    for (const auto& pista : m->track)
        pistasConDatos += pista.len > 0;
    EXPECT_GE(pistasConDatos, 4) << "tempo track, melody, bass and drums";
    destroy_midi(m);
}

} // namespace
