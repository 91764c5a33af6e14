/*
 * Exercises Video::CargarPng over a folder of sample PNGs, one datafile object and striped
 * pictures written to the temporary directory. For the sample suite, the expected size and
 * transparency are read straight from the PNG bytes, so they don't depend on the loader being
 * tested. Sample names are split by their first letter into pictures that must load and pictures
 * that must end in the error message. Many tests also check that the library's global colour
 * conversion mode is COLORCONV_TOTAL after the call. Each loaded bitmap belongs to the test, which
 * destroys it.
 */
#include "tests/support/AllegroFixture.h"
#include "tests/support/MensajeDe.h"
#include "tests/support/PantallaFalsa.h"
#include "video/Video.h"

#include <loadpng.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// VUELTA_FIXTURES must be a string literal, since it is joined to the next literal at compile
// time.
const std::string SUITE = VUELTA_FIXTURES "/pngsuite";
// Made with: dat -s1 -c0 -a -t PNG imagenes.dat cuadro.png; dat -s1 imagenes.dat CUADRO_PNG
// NAME=cuadro, where cuadro.png is the suite's basn2c08.png (32x32, RGB).
const std::string DATAFILE = VUELTA_FIXTURES "/imagenes.dat";

/// What a PNG file's own chunks say about it.
struct Cabecera {
    int ancho = 0, alto = 0;
    bool transparencia = false; ///< an alpha channel or a tRNS chunk
};

// PNG stores integers with the high byte first: 00 00 00 20 gives 32. The bytes are widened to
// unsigned before shifting because a byte of 0x80 or more shifted by 24 would not fit in a signed
// int. The caller must make sure that i + 3 is inside the data.
uint32_t Entero(const std::vector<unsigned char>& d, size_t i) {
    return uint32_t(d[i]) << 24 | uint32_t(d[i + 1]) << 16 | uint32_t(d[i + 2]) << 8 | d[i + 3];
}

Cabecera LeerCabecera(const std::string& ruta) {
    // Binary mode keeps newline translation from altering bytes and moving the offsets used below.
    std::ifstream f(ruta, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(f)), {});
    Cabecera c;
    // Signature (8 bytes), then chunks: length, type, data, CRC. IHDR comes first.
    c.ancho = int(Entero(d, 16));
    c.alto = int(Entero(d, 20));
    // The IHDR data starts at 16 (8 of signature, 4 of length, 4 of type): width at 16, height at
    // 20, bit depth at 24, colour type at 25. Bit 4 of the type marks an alpha channel, so types 4
    // and 6 have one.
    const int tipoColor = d[25];
    c.transparencia = (tipoColor & 4) != 0;
    // Each step skips the data plus 12 bytes of length, type and CRC. IHDR holds 13 bytes, so the
    // walk goes from 8 to 8 + 12 + 13 = 33. The condition keeps the length and type fields within
    // the file.
    for (size_t i = 8; i + 8 <= d.size(); i += 12 + Entero(d, i))
        if (std::string(d.begin() + i + 4, d.begin() + i + 8) == "tRNS")
            c.transparencia = true;
    return c;
}

// Picks the names starting with 'x' when corruptas is true and the other PNGs when false, so the
// two calls share no file.
std::vector<std::string> Suite(bool corruptas) {
    std::vector<std::string> nombres;
    for (const auto& e : fs::directory_iterator(SUITE)) {
        std::string n = e.path().filename().string();
        if (e.path().extension() == ".png" && (n[0] == 'x') == corruptas)
            nombres.push_back(n);
    }
    // Directory order is unspecified; sorting keeps the order of the generated tests stable.
    std::sort(nombres.begin(), nombres.end());
    return nombres;
}

// Test names may not contain a dot, so the four characters of ".png" are dropped: "basn2c08.png"
// becomes "basn2c08". Suite only returns names with that extension.
std::string NombreDePrueba(const ::testing::TestParamInfo<std::string>& i) {
    return i.param.substr(0, i.param.size() - 4);
}

class PngTest : public AllegroTest {
  protected:
    Video video; // never set up: CargarPng only needs aceleracion, false here
};

// ---- the conformance suite --------------------------------------------------------------

class PngValida : public PngTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(PngValida, LoadsWithItsSizeAndKeepsTransparency) {
    const std::string ruta = SUITE + "/" + GetParam();
    const Cabecera c = LeerCabecera(ruta);
    BITMAP* b = video.CargarPng(ruta, TIPO_VIDEO);
    // A fatal check, because the lines after it dereference b.
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(c.ancho, b->w);
    EXPECT_EQ(c.alto, b->h);
    // Pictures with transparency stay 32-bit as loaded; the others take the screen depth.
    EXPECT_EQ(c.transparencia ? 32 : 16, bitmap_color_depth(b));
    EXPECT_EQ(COLORCONV_TOTAL, get_color_conversion());
    destroy_bitmap(b);
}

INSTANTIATE_TEST_SUITE_P(Suite, PngValida, ::testing::ValuesIn(Suite(false)), NombreDePrueba);

class PngCorrupta : public PngTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(PngCorrupta, EndsInTheLoadingMessage) {
    const std::string ruta = SUITE + "/" + GetParam();
    EXPECT_EQ("Error al cargar el png " + ruta,
              MensajeDe([&] { video.CargarPng(ruta, TIPO_VIDEO); }));
    // The conversion mode is global, so a failed load that left it changed would affect later
    // loads.
    EXPECT_EQ(COLORCONV_TOTAL, get_color_conversion());
}

INSTANTIATE_TEST_SUITE_P(Suite, PngCorrupta, ::testing::ValuesIn(Suite(true)), NombreDePrueba);

// The parameterised tests run only over the files found, so a lost picture would just mean fewer
// tests. The fixed counts turn that into a failure.
TEST(PngSuite, FixtureIsComplete) {
    EXPECT_EQ(161u, Suite(false).size());
    EXPECT_EQ(14u, Suite(true).size());
}

// ---- placement and colours --------------------------------------------------------------

TEST_F(PngTest, TrueColourPictureGoesToVideoMemoryOnAcceleratedDriver) {
    PantallaFalsa pantalla(3, GFX_HW_VRAM_BLIT, false);
    {
        // The inner block destroys acelerado before the video memory check, while pantalla is
        // still alive.
        Video acelerado;
        acelerado.aceleracion = true;
        BITMAP* b = acelerado.CargarPng(SUITE + "/basn2c08.png", TIPO_VIDEO);
        EXPECT_TRUE(is_video_bitmap(b));
        EXPECT_EQ(16, bitmap_color_depth(b));
        EXPECT_EQ(32, b->w);
        destroy_bitmap(b);

        // This picture has an alpha channel, so it must stay 32-bit and out of video memory even
        // with acceleration on.
        BITMAP* alfa = acelerado.CargarPng(SUITE + "/basn6a08.png", TIPO_VIDEO);
        EXPECT_FALSE(is_video_bitmap(alfa));
        EXPECT_EQ(32, bitmap_color_depth(alfa));
        destroy_bitmap(alfa);
    }
    EXPECT_TRUE(pantalla.VramLibre());
}

// Same picture and driver setup as the previous test; only the requested kind differs, so the kind
// alone decides where the bitmap lives.
TEST_F(PngTest, MemoryKindStaysInSystemMemoryOnAcceleratedDriver) {
    PantallaFalsa pantalla(3, GFX_HW_VRAM_BLIT, false);
    Video acelerado;
    acelerado.aceleracion = true;
    BITMAP* b = acelerado.CargarPng(SUITE + "/basn2c08.png", TIPO_MEMORIA);
    EXPECT_FALSE(is_video_bitmap(b));
    destroy_bitmap(b);
}

// Four stripes, 10 pixels wide, in colours no default palette holds.
const int FRANJAS[4][3] = {{250, 20, 10}, {10, 200, 40}, {30, 40, 230}, {240, 240, 100}};

// Writes the stripes and returns the path; the caller removes the file. At 8 bits the pixels are
// palette indexes 1 to 4, so the palette must hold the stripe colours there, leaving index 0
// unused. The depth is part of the file name, so the 8 and 24-bit files don't collide.
std::string GuardarFranjas(int bits, const PALETTE paleta) {
    BITMAP* origen = create_bitmap_ex(bits, 40, 10);
    for (int i = 0; i < 4; i++) {
        const int color =
            bits == 8 ? i + 1 : makecol_depth(bits, FRANJAS[i][0], FRANJAS[i][1], FRANJAS[i][2]);
        // rectfill includes both corners, hence the + 9: stripe 2 covers columns 20 to 29.
        rectfill(origen, i * 10, 0, i * 10 + 9, 9, color);
    }
    const std::string ruta =
        (fs::temp_directory_path() / ("vuelta_franjas" + std::to_string(bits) + ".png")).string();
    EXPECT_EQ(0, save_png(ruta.c_str(), origen, paleta));
    destroy_bitmap(origen);
    return ruta;
}

// Samples the middle of each stripe, at x = 5, 15, 25 and 35. The tolerance of 8 absorbs the
// precision lost in 16-bit colour, where red and blue keep five bits: 250 becomes 31 of 31 and
// reads back as 255.
void ComprobarFranjas(BITMAP* b) {
    ASSERT_EQ(16, bitmap_color_depth(b));
    for (int i = 0; i < 4; i++) {
        const int c = getpixel(b, i * 10 + 5, 5);
        EXPECT_NEAR(FRANJAS[i][0], getr(c), 8) << "stripe " << i;
        EXPECT_NEAR(FRANJAS[i][1], getg(c), 8) << "stripe " << i;
        EXPECT_NEAR(FRANJAS[i][2], getb(c), 8) << "stripe " << i;
    }
}

TEST_F(PngTest, TrueColourPictureKeepsItsColours) {
    const std::string ruta = GuardarFranjas(24, nullptr);
    BITMAP* b = video.CargarPng(ruta, TIPO_VIDEO);
    // Removed before the checks, so a failed one leaves no temporary file behind.
    fs::remove(ruta);
    ComprobarFranjas(b);
    destroy_bitmap(b);
}

TEST_F(PngTest, PalettedPictureShowsItsTrueColoursAndBecomesThePalette) {
    PALETTE paleta;
    for (int i = 0; i < 256; i++)
        paleta[i] = RGB{0, 0, 0, 0};
    // Palette components run from 0 to 63, hence the division by 4: 250 is stored as 62. Entry i +
    // 1 matches the indexes GuardarFranjas draws with.
    for (int i = 0; i < 4; i++)
        paleta[i + 1] = RGB{static_cast<unsigned char>(FRANJAS[i][0] / 4),
                            static_cast<unsigned char>(FRANJAS[i][1] / 4),
                            static_cast<unsigned char>(FRANJAS[i][2] / 4), 0};
    const std::string ruta = GuardarFranjas(8, paleta);
    {
        PALETTE comoSeGuardo;
        // Without conversion the bitmap keeps the depth of the file, which shows whether it was
        // really saved with a palette. The mode goes back to COLORCONV_TOTAL before CargarPng is
        // called.
        set_color_conversion(COLORCONV_NONE);
        BITMAP* crudo = load_png(ruta.c_str(), comoSeGuardo);
        set_color_conversion(COLORCONV_TOTAL);
        ASSERT_EQ(8, bitmap_color_depth(crudo)) << "the fixture must be a paletted PNG";
        destroy_bitmap(crudo);
    }
    // Starting from an all-black palette means the colours found later can only have come from the
    // picture.
    set_palette(black_palette);
    BITMAP* b = video.CargarPng(ruta, TIPO_VIDEO);
    fs::remove(ruta);
    ComprobarFranjas(b);
    destroy_bitmap(b);
    PALETTE actual;
    get_palette(actual);
    // Compared exactly, unlike the pixels, because palette entries don't pass through 16-bit
    // colour.
    for (int i = 1; i <= 4; i++) {
        EXPECT_EQ(paleta[i].r, actual[i].r);
        EXPECT_EQ(paleta[i].g, actual[i].g);
        EXPECT_EQ(paleta[i].b, actual[i].b);
    }
}

// ---- names ------------------------------------------------------------------------------

TEST_F(PngTest, PictureInsideADatafileLoadsByItsObjectName) {
    // The part after '#' names the object inside the datafile.
    BITMAP* b = video.CargarPng(DATAFILE + "#cuadro", TIPO_VIDEO);
    EXPECT_EQ(32, b->w);
    EXPECT_EQ(32, b->h);
    destroy_bitmap(b);
}

// A picture that must cover the frame ("back", "title") and is smaller, in either direction,
// is refused by name and size; one just large enough loads.
TEST_F(PngTest, PictureSmallerThanTheMinimumIsRefusedByNameAndSize) {
    const std::string nombre = DATAFILE + "#cuadro"; // 32x32
    struct Caso {
        int ancho, alto;
        bool carga;
    };
    // 33x32 fails by width alone and 32x33 by height alone; 32x32 is the exact limit and loads,
    // and 0x0 asks for no minimum.
    for (const Caso c : {Caso{640, 480, false}, Caso{33, 32, false}, Caso{32, 33, false},
                         Caso{32, 32, true}, Caso{0, 0, true}}) {
        SCOPED_TRACE(::testing::Message() << "at least " << c.ancho << "x" << c.alto);
        if (c.carga) {
            BITMAP* b = video.CargarPng(nombre, TIPO_VIDEO, c.ancho, c.alto);
            EXPECT_EQ(32, b->w);
            destroy_bitmap(b);
        } else {
            EXPECT_EQ("Error al cargar el png " + nombre + ": mide 32x32 y hacen falta al menos " +
                          std::to_string(c.ancho) + "x" + std::to_string(c.alto),
                      MensajeDe([&] { video.CargarPng(nombre, TIPO_VIDEO, c.ancho, c.alto); }));
        }
        // Checked after loads and refusals alike, so neither outcome may leave the mode changed.
        EXPECT_EQ(COLORCONV_TOTAL, get_color_conversion());
    }
}

// Covers an absent object in a datafile that other tests open, an absent datafile and an absent
// picture, among others. The message must be the plain one, with no size text after the name.
TEST_F(PngTest, MissingNamesEndInTheLoadingMessage) {
    for (const std::string& nombre :
         {DATAFILE + "#nada", std::string(VUELTA_FIXTURES "/no_existe.dat#back"),
          SUITE + "/no_existe.png", SUITE + "/LICENSE", std::string("")}) {
        EXPECT_EQ("Error al cargar el png " + nombre,
                  MensajeDe([&] { video.CargarPng(nombre, TIPO_VIDEO); }));
        EXPECT_EQ(COLORCONV_TOTAL, get_color_conversion());
    }
}

} // namespace
