/*
 * Runs Video against a fake screen whose video memory, driver capabilities and triple buffering
 * are set per test, and checks which mode it picks, what a failed set-up leaves behind and which
 * page each frame lands on. The usual order is to create the fake card, construct Video, call
 * Iniciar, draw on the bitmap from ObtenerBitmap and present it with Actualizar. The fake card
 * records timers, page requests and free video memory, which the tests read back. Further groups
 * cover enlarged frames, the frame-rate counter and the placement of bitmaps.
 */
#include "tests/support/AllegroFixture.h"
#include "tests/support/MensajeDe.h"
#include "tests/support/PantallaFalsa.h"
#include "tests/support/SinSubBitmaps.h"
#include "video/Video.h"

#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int ACELERA = GFX_HW_VRAM_BLIT;

class VideoTest : public AllegroTest {
  protected:
    // Video is declared after the fake screen in each test, so it goes first.
    std::unique_ptr<PantallaFalsa> pantalla;

    // paginasVram is the number of whole screens that fit in video memory; tripleBuffer tells
    // whether the driver can switch triple buffering on when it does not yet offer it.
    void Tarjeta(int paginasVram, int capacidades, bool tripleBuffer) {
        pantalla = std::make_unique<PantallaFalsa>(paginasVram, capacidades, tripleBuffer);
    }
    void TearDown() override { pantalla.reset(); }
};

int Rojo(BITMAP* b, int x, int y) {
    return getr(getpixel(b, x, y));
}

// ---- mode choice ------------------------------------------------------------------------

struct CasoModo {
    const char* nombre;
    int paginasVram;
    int capacidades;
    bool tripleActivable;
    bool aceleracionPedida;
    // 0 leaves the choice to Video; 1 is double buffer, 2 page flipping and 3 triple buffer.
    int modoPedido;
    int modoEsperado;
    bool aceleracionEsperada;
};

class EleccionDeModo : public VideoTest, public ::testing::WithParamInterface<CasoModo> {};

TEST_P(EleccionDeModo, ChoosesModeAndStartsCounter) {
    const CasoModo& c = GetParam();
    Tarjeta(c.paginasVram, c.capacidades, c.tripleActivable);
    Video video;
    ASSERT_TRUE(video.Iniciar(c.aceleracionPedida, c.modoPedido));
    EXPECT_EQ(c.modoEsperado, video.modo);
    EXPECT_EQ(c.aceleracionEsperada, video.aceleracion);
    EXPECT_EQ(640, video.ancho);
    EXPECT_EQ(480, video.alto);
    BITMAP* dibujo = video.ObtenerBitmap();
    ASSERT_NE(nullptr, dibujo);
    EXPECT_EQ(640, dibujo->w);
    EXPECT_EQ(480, dibujo->h);
    // One timer, firing ten times a second with this object's address as its argument, so a
    // started Video must stay where it is until it is destroyed.
    ASSERT_EQ(1u, pantalla->temporizadores.size());
    EXPECT_EQ(&Video::ContarFps, pantalla->temporizadores[0].proc);
    EXPECT_EQ(&video, pantalla->temporizadores[0].param);
    EXPECT_EQ(BPS_TO_TIMER(10), pantalla->temporizadores[0].periodo);
}

// With mode 0, acceleration plus triple buffering gives 3, acceleration alone gives 2, and no
// acceleration gives 1 even on a card able to do more. An explicit mode is followed whether or not
// acceleration is on. GFX_HW_VRAM_BLIT_MASKED by itself does not count as acceleration.
INSTANTIATE_TEST_SUITE_P(
    Video, EleccionDeModo,
    ::testing::Values(CasoModo{"TripleAlreadyOffered", 3, ACELERA | GFX_CAN_TRIPLE_BUFFER, false,
                               true, 0, 3, true},
                      CasoModo{"TripleAfterEnabling", 3, GFX_HW_FILL, true, true, 0, 3, true},
                      CasoModo{"PageFlipWithoutTriple", 3, ACELERA, false, true, 0, 2, true},
                      CasoModo{"AccelerationRefused", 3, ACELERA | GFX_CAN_TRIPLE_BUFFER, true,
                               false, 0, 1, false},
                      CasoModo{"NoAcceleratingBits", 3, GFX_HW_VRAM_BLIT_MASKED, true, true, 0, 1,
                               false},
                      CasoModo{"DoubleBufferInVideoMemory", 3, ACELERA, false, true, 1, 1, true},
                      CasoModo{"RequestedFlipUnaccelerated", 2, 0, false, true, 2, 2, false},
                      CasoModo{"RequestedTriple", 3, 0, true, false, 3, 3, false}),
    [](const ::testing::TestParamInfo<CasoModo>& i) { return std::string(i.param.nombre); });

// ---- failed set-up ----------------------------------------------------------------------

struct CasoFallo {
    const char* nombre;
    int paginasVram;
    int capacidades;
    bool tripleActivable;
    int modoPedido;
};

class IniciarFalla : public VideoTest, public ::testing::WithParamInterface<CasoFallo> {};

// A refused Iniciar must leave the object as it was before the call: mode 0, no pages held and no
// timer, so that drawing fails with the same message as on a Video never started.
TEST_P(IniciarFalla, LeavesNothingAndFirstFrameThrows) {
    const CasoFallo& c = GetParam();
    Tarjeta(c.paginasVram, c.capacidades, c.tripleActivable);
    Video video;
    EXPECT_FALSE(video.Iniciar(true, c.modoPedido));
    EXPECT_EQ(0, video.modo);
    EXPECT_TRUE(pantalla->VramLibre());
    EXPECT_TRUE(pantalla->temporizadores.empty());
    EXPECT_EQ("Imposible obtener el bitmap a la pantalla",
              MensajeDe([&] { video.ObtenerBitmap(); }));
}

// The automatic choice follows the capabilities and does not step down when pages run short: with
// one page it settles on flipping, which needs two, and fails. Mode 4 lies outside the known
// modes.
INSTANTIATE_TEST_SUITE_P(
    Video, IniciarFalla,
    ::testing::Values(CasoFallo{"AutomaticFlipButOnePageFits", 1, ACELERA, false, 0},
                      CasoFallo{"AutomaticTripleButTwoPagesFit", 2, ACELERA, true, 0},
                      CasoFallo{"TripleRequestedDriverCannot", 3, ACELERA, false, 3},
                      CasoFallo{"UnknownModeRequested", 3, ACELERA, false, 4}),
    [](const ::testing::TestParamInfo<CasoFallo>& i) { return std::string(i.param.nombre); });

// The views into the screen or the pages cannot be made (memory run out): the set-up is
// refused as above, with every buffer and page given back.
struct CasoSinVistas {
    const char* nombre;
    int paginasVram;
    bool tripleActivable;
    int modoPedido;
    SinSubBitmaps::Cuales cuales;
};

class IniciarSinVistas : public VideoTest, public ::testing::WithParamInterface<CasoSinVistas> {};

TEST_P(IniciarSinVistas, LeavesNothingAndFirstFrameThrows) {
    const CasoSinVistas& c = GetParam();
    Tarjeta(c.paginasVram, ACELERA, c.tripleActivable);
    {
        SinSubBitmaps sin(screen, c.cuales);
        Video video;
        EXPECT_FALSE(video.Iniciar(false, c.modoPedido));
        EXPECT_EQ(0, video.modo);
        EXPECT_EQ(nullptr, video.buffer);
        EXPECT_TRUE(pantalla->temporizadores.empty());
        EXPECT_EQ("Imposible obtener el bitmap a la pantalla",
                  MensajeDe([&] { video.ObtenerBitmap(); }));
    }
    EXPECT_TRUE(pantalla->VramLibre());
}

INSTANTIATE_TEST_SUITE_P(
    Video, IniciarSinVistas,
    ::testing::Values(CasoSinVistas{"DoubleBufferScreen", 1, false, MODO_DOBLE_BUFFER,
                                    SinSubBitmaps::Cuales::DE_ESTE},
                      CasoSinVistas{"PageFlippingPages", 2, false, MODO_PAGE_FLIPPING,
                                    SinSubBitmaps::Cuales::DE_SUS_PARTES},
                      CasoSinVistas{"TripleBufferPages", 3, true, MODO_TRIPLE_BUFFER,
                                    SinSubBitmaps::Cuales::DE_SUS_PARTES}),
    [](const ::testing::TestParamInfo<CasoSinVistas>& i) { return std::string(i.param.nombre); });

// The visible screen takes the only page, so the hidden buffer has no place in video memory. Video
// then falls back as a whole: the page is given back, acceleration goes off, and later TIPO_VIDEO
// bitmaps go to system memory too, although the 64x32 one would now fit.
TEST_F(VideoTest, DoubleBufferFallsBackToSystemMemoryWhenOnePageFits) {
    Tarjeta(1, ACELERA, false);
    Video video;
    ASSERT_TRUE(video.Iniciar(true, MODO_DOBLE_BUFFER));
    EXPECT_EQ(1, video.modo);
    EXPECT_FALSE(video.aceleracion);
    EXPECT_EQ(nullptr, video.reservaPantalla);
    ASSERT_NE(nullptr, video.buffer);
    EXPECT_FALSE(is_video_bitmap(video.buffer));
    EXPECT_TRUE(pantalla->VramLibre());
    BITMAP* b = video.CrearBitmap(64, 32, TIPO_VIDEO);
    EXPECT_FALSE(is_video_bitmap(b));
    destroy_bitmap(b);
}

TEST_F(VideoTest, DoubleBufferInVideoMemoryKeepsTheVisibleScreenUntouched) {
    Tarjeta(3, ACELERA, false);
    Video video;
    ASSERT_TRUE(video.Iniciar(true, MODO_DOBLE_BUFFER));
    // The first video bitmap is the visible screen itself; the back buffer must be another.
    EXPECT_TRUE(PantallaFalsa::MismaPagina(video.reservaPantalla, screen));
    ASSERT_TRUE(is_video_bitmap(video.buffer));
    EXPECT_FALSE(PantallaFalsa::MismaPagina(video.buffer, screen));

    clear_to_color(video.ObtenerBitmap(), makecol(255, 0, 0));
    EXPECT_EQ(0, Rojo(screen, 10, 10)); // not visible before the frame is presented
    video.Actualizar();
    EXPECT_EQ(255, Rojo(screen, 10, 10));
    EXPECT_EQ(255, Rojo(screen, 639, 479));
}

// ---- presentation -----------------------------------------------------------------------

TEST_F(VideoTest, PageFlippingDrawsOnTheHiddenPageAndShowsIt) {
    Tarjeta(2, ACELERA, false);
    Video video;
    ASSERT_TRUE(video.Iniciar(true, MODO_AUTOMATICO));
    ASSERT_EQ(2, video.modo);
    BITMAP* mostrada = pantalla->mostrado;
    ASSERT_NE(nullptr, mostrada);
    for (int cuadro = 0; cuadro < 4; cuadro++) {
        BITMAP* dibujo = video.ObtenerBitmap();
        EXPECT_EQ(dibujo, video.ObtenerBitmap()) << "same bitmap until the frame is presented";
        EXPECT_FALSE(PantallaFalsa::MismaPagina(dibujo, mostrada)) << "frame " << cuadro;
        clear_to_color(dibujo, makecol(cuadro * 60, 0, 0));
        video.Actualizar();
        EXPECT_TRUE(PantallaFalsa::MismaPagina(dibujo, pantalla->mostrado)) << "frame " << cuadro;
        mostrada = pantalla->mostrado;
    }
    EXPECT_EQ(5, pantalla->mostrados); // the cleared first page, then one per frame
}

// A page can be on the screen, requested for display, or free to draw on, and the drawing page
// must be neither of the first two. Each frame moves the pages one step along, so they repeat with
// period 3: frames 0, 1 and 2 fill usadas, and frame 3 must get usadas[0] again.
TEST_F(VideoTest, TripleBufferCyclesThroughThreePages) {
    Tarjeta(3, ACELERA | GFX_CAN_TRIPLE_BUFFER, true);
    Video video;
    ASSERT_TRUE(video.Iniciar(true, MODO_AUTOMATICO));
    ASSERT_EQ(3, video.modo);
    BITMAP* enPantalla = nullptr;
    BITMAP* pedida = pantalla->pedido;
    ASSERT_NE(nullptr, pedida);
    BITMAP* usadas[3];
    for (int cuadro = 0; cuadro < 6; cuadro++) {
        BITMAP* dibujo = video.ObtenerBitmap();
        EXPECT_FALSE(PantallaFalsa::MismaPagina(dibujo, pedida)) << "frame " << cuadro;
        EXPECT_FALSE(PantallaFalsa::MismaPagina(dibujo, enPantalla)) << "frame " << cuadro;
        if (cuadro < 3)
            usadas[cuadro] = dibujo;
        else
            EXPECT_EQ(usadas[cuadro % 3], dibujo) << "the cycle repeats";
        // The fake screen answers busy twice, so Actualizar has to poll 2 + 1 = 3 times before it
        // requests the new page. Requesting earlier could replace a request not yet shown.
        pantalla->sondeosOcupados = 2;
        const int sondeosAntes = pantalla->sondeos;
        video.Actualizar();
        EXPECT_EQ(sondeosAntes + 3, pantalla->sondeos) << "waits until the last request is shown";
        EXPECT_TRUE(PantallaFalsa::MismaPagina(dibujo, pantalla->pedido));
        enPantalla = pedida;
        pedida = pantalla->pedido;
    }
    EXPECT_NE(usadas[0], usadas[1]);
    EXPECT_NE(usadas[1], usadas[2]);
    EXPECT_NE(usadas[0], usadas[2]);
}

TEST_F(VideoTest, BeforeIniciarNothingCanBeDrawnOrPresented) {
    Video video;
    EXPECT_EQ(0, video.modo);
    EXPECT_EQ("Imposible obtener el bitmap a la pantalla",
              MensajeDe([&] { video.ObtenerBitmap(); }));
    EXPECT_EQ("Error interno en Video::Actualizar()", MensajeDe([&] { video.Actualizar(); }));
    // With the counter shown, Actualizar needs the frame's bitmap to write on before it presents,
    // so the bitmap's message appears in place of its own.
    video.mostrarFps = true;
    EXPECT_EQ("Imposible obtener el bitmap a la pantalla", MensajeDe([&] { video.Actualizar(); }));
}

// Adquirir counts nested calls, and Actualizar drops the count to 0, so callers need not pair each
// Adquirir with a Liberar before presenting a frame.
TEST_F(VideoTest, AcquisitionsAreAllReleasedByActualizar) {
    Tarjeta(1, 0, false);
    Video video;
    ASSERT_TRUE(video.Iniciar(true, MODO_AUTOMATICO));
    video.Liberar(); // nothing acquired: no effect
    EXPECT_EQ(0, video.adquisiciones);
    video.Adquirir();
    video.Adquirir();
    EXPECT_EQ(2, video.adquisiciones);
    video.Actualizar();
    EXPECT_EQ(0, video.adquisiciones);
}

TEST_F(VideoTest, FpsOverlayIsDrawnOnTheFrame) {
    Tarjeta(1, 0, false);
    Video video;
    ASSERT_TRUE(video.Iniciar(true, MODO_AUTOMATICO));
    video.mostrarFps = true;
    clear_to_color(video.ObtenerBitmap(), makecol(0, 0, 255));
    video.Actualizar();
    // "fps:    0" ends 5 pixels from the right edge, 8 pixels per letter, on opaque black.
    const int derecha = 640 - 5, izquierda = derecha - 9 * 8;
    // Counts white pixels by red and blue together: the frame is blue without red and the box is
    // black, so neither can pass for a letter. The box spans x 563 to 634, as 635 - 9 * 8 = 563.
    int blancos = 0;
    for (int y = 5; y < 13; y++)
        for (int x = izquierda; x < derecha; x++)
            blancos += getr(getpixel(screen, x, y)) == 255 && getb(getpixel(screen, x, y)) == 255;
    EXPECT_GT(blancos, 20) << "letters";
    // Column 5 of the text lies in the gap between "fps:" and "0", so black there proves that the
    // background is painted and not see-through.
    EXPECT_EQ(0, getb(getpixel(screen, izquierda + 5 * 8, 8))) << "background between words";
    EXPECT_EQ(255, getb(getpixel(screen, izquierda - 2, 8))) << "frame left of the text";
    EXPECT_EQ(255, getb(getpixel(screen, 10, 20))) << "rest of the frame";
}

TEST_F(VideoTest, DestructorStopsTheCounterAndFreesVideoMemory) {
    Tarjeta(3, ACELERA, false);
    {
        Video video;
        ASSERT_TRUE(video.Iniciar(true, MODO_PAGE_FLIPPING));
        EXPECT_FALSE(pantalla->VramLibre());
        EXPECT_EQ(1u, pantalla->temporizadores.size());
    }
    EXPECT_TRUE(pantalla->temporizadores.empty());
    EXPECT_TRUE(pantalla->VramLibre());
}

// Only the first call counts: the refused one must leave the running mode alone and must not add a
// second timer.
TEST_F(VideoTest, SecondIniciarIsRefused) {
    Tarjeta(3, ACELERA, false);
    Video video;
    ASSERT_TRUE(video.Iniciar(true, MODO_PAGE_FLIPPING));
    EXPECT_FALSE(video.Iniciar(true, MODO_PAGE_FLIPPING));
    EXPECT_EQ(2, video.modo);
    EXPECT_EQ(1u, pantalla->temporizadores.size());
}

// ---- enlarged presentation --------------------------------------------------------------

class VideoEscalado : public VideoTest, public ::testing::WithParamInterface<int> {
  protected:
    // A screen as large as the enlarged frame, from a driver that offers every mode.
    void TarjetaGrande(int escala) {
        pantalla = std::make_unique<PantallaFalsa>(3, ACELERA | GFX_CAN_TRIPLE_BUFFER, true,
                                                   640 * escala, 480 * escala);
    }
};

// Every pixel differs from its neighbours, so a shifted or blurred copy shows.
void PintarPatron(BITMAP* b) {
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++)
            putpixel(b, x, y, makecol((x * 7) % 256, (y * 11) % 256, (x + y) % 256));
}

TEST_P(VideoEscalado, ShowsTheFrameEnlargedPixelForPixel) {
    const int escala = GetParam();
    TarjetaGrande(escala);
    Video video(escala);
    ASSERT_TRUE(video.Iniciar(true, MODO_AUTOMATICO));
    EXPECT_EQ(MODO_DOBLE_BUFFER, video.modo) << "only a copy can enlarge";
    EXPECT_FALSE(video.aceleracion) << "the processor enlarges: pictures stay in system memory";
    EXPECT_EQ(0, pantalla->activacionesTriple);
    EXPECT_EQ(640, video.ancho);
    EXPECT_EQ(480, video.alto);
    BITMAP* dibujo = video.ObtenerBitmap();
    ASSERT_EQ(640, dibujo->w);
    ASSERT_EQ(480, dibujo->h);

    PintarPatron(dibujo);
    video.Actualizar();
    int distintos = 0;
    // Integer division maps a block of escala by escala screen pixels to one frame pixel: at scale
    // 3, screen columns 3, 4 and 5 all belong to frame column 1. The comparison relies on the
    // double buffer keeping its contents after it is presented.
    for (int y = 0; y < 480 * escala; y++)
        for (int x = 0; x < 640 * escala; x++)
            distintos += getpixel(screen, x, y) != getpixel(dibujo, x / escala, y / escala);
    EXPECT_EQ(0, distintos) << "screen pixels that are not their frame pixel";
    ASSERT_EQ(1u, pantalla->temporizadores.size());
}

// Showing frames straight in an X window needs the library's X driver: elsewhere the
// request is refused and frames still go through the screen.
TEST_F(VideoTest, PresentingInXIsRefusedWithoutAnXWindow) {
    Tarjeta(1, 0, false);
    Video video;
    EXPECT_FALSE(video.PresentarEnX()) << "before Iniciar";
    ASSERT_TRUE(video.Iniciar(false, MODO_DOBLE_BUFFER));
    EXPECT_FALSE(video.PresentarEnX());
    PintarPatron(video.ObtenerBitmap());
    video.Actualizar();
    int distintos = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            distintos += getpixel(screen, x, y) != getpixel(video.ObtenerBitmap(), x, y);
    EXPECT_EQ(0, distintos);
}

TEST_P(VideoEscalado, FlippingModesCannotEnlargeAndLeaveNothing) {
    const int escala = GetParam();
    TarjetaGrande(escala);
    // Each Video dies at the end of its round while the card lives on, so pages or timers left by
    // one refusal would show in the next round or in the double buffer that finally starts.
    for (int pedido : {MODO_PAGE_FLIPPING, MODO_TRIPLE_BUFFER}) {
        Video video(escala);
        EXPECT_FALSE(video.Iniciar(true, pedido)) << "mode " << pedido;
        EXPECT_EQ(0, video.modo);
        EXPECT_TRUE(pantalla->VramLibre());
        EXPECT_TRUE(pantalla->temporizadores.empty());
    }
    Video video(escala);
    ASSERT_TRUE(video.Iniciar(true, MODO_DOBLE_BUFFER));
    EXPECT_FALSE(is_video_bitmap(video.buffer));
}

INSTANTIATE_TEST_SUITE_P(Video, VideoEscalado, ::testing::Values(2, 3, 4));

// The constructor takes any scale and Iniciar is the one to refuse it. 0 and 5 are the nearest
// values outside the range.
TEST_F(VideoTest, ScaleOutsideOneToFourIsRefused) {
    Tarjeta(3, ACELERA, false);
    for (int escala : {0, -1, 5}) {
        Video video(escala);
        EXPECT_FALSE(video.Iniciar(true, MODO_AUTOMATICO)) << "scale " << escala;
        EXPECT_TRUE(pantalla->temporizadores.empty());
    }
}

TEST_F(VideoTest, FpsOverlayIsEnlargedWithTheFrame) {
    pantalla = std::make_unique<PantallaFalsa>(1, 0, false, 1280, 960);
    Video video(2);
    ASSERT_TRUE(video.Iniciar(true, MODO_AUTOMATICO));
    video.mostrarFps = true;
    clear_to_color(video.ObtenerBitmap(), makecol(0, 0, 255));
    video.Actualizar();
    // The text's box, 5 frame pixels from the right and top, doubled on the screen.
    const int derecha = 2 * (640 - 5), izquierda = derecha - 2 * 9 * 8;
    // At scale 2 the box runs from x 1270 - 144 = 1126 to 1269 and from y 10 to 25. Each letter
    // pixel becomes 2 x 2, so the threshold of 20 for the plain size grows to 80.
    int blancos = 0;
    for (int y = 10; y < 26; y++)
        for (int x = izquierda; x < derecha; x++)
            blancos += getr(getpixel(screen, x, y)) == 255 && getb(getpixel(screen, x, y)) == 255;
    EXPECT_GT(blancos, 80) << "letters";
    EXPECT_EQ(255, getb(getpixel(screen, izquierda - 3, 16))) << "frame left of the text";
    EXPECT_EQ(255, getb(getpixel(screen, 1279, 959))) << "the far corner is the frame's";
}

// ---- frame-rate counter -----------------------------------------------------------------

void Decima(Video& video, int cuadros) {
    for (int i = 0; i < cuadros; i++)
        video.Actualizar();
    Video::ContarFps(&video);
}

// The rate is a sum over ten intervals, so at 6 frames each it climbs 6, 12, 18 and reaches 60 at
// the tenth. It falls by the same steps when frames stop, and the extra idle interval at the end
// shows that it stays at 0.
TEST_F(VideoTest, FpsSettlesAtSteadyRateWithinOneSecondAndFallsToZero) {
    Tarjeta(1, 0, false);
    Video video;
    ASSERT_TRUE(video.Iniciar(false, MODO_AUTOMATICO));
    for (int decima = 1; decima <= 10; decima++) {
        Decima(video, 6);
        EXPECT_EQ(6 * decima, video.fps);
    }
    for (int decima = 0; decima < 20; decima++) {
        Decima(video, 6);
        EXPECT_EQ(60, video.fps);
    }
    for (int decima = 1; decima <= 10; decima++) {
        Decima(video, 0);
        EXPECT_EQ(60 - 6 * decima, video.fps);
    }
    Decima(video, 0);
    EXPECT_EQ(0, video.fps);
}

TEST_F(VideoTest, FpsIsTheSumOfTheLastTenIntervals) {
    Tarjeta(1, 0, false);
    Video video;
    ASSERT_TRUE(video.Iniciar(false, MODO_AUTOMATICO));
    // 23 intervals pass through a window of ten, so the window is renewed more than once. At index
    // 9 the sum is 39; at index 10 the 6 comes in and the 3 at index 0 goes out, which gives 42.
    const int cuentas[] = {3, 0, 9, 1, 4, 7, 0, 2, 8, 5, 6, 1, 0, 0, 11, 2, 3, 9, 4, 4, 0, 7, 1};
    const int n = sizeof cuentas / sizeof cuentas[0];
    for (int i = 0; i < n; i++) {
        Decima(video, cuentas[i]);
        int esperado = 0;
        for (int j = i; j >= 0 && j > i - 10; j--)
            esperado += cuentas[j];
        EXPECT_EQ(esperado, video.fps) << "after interval " << i;
    }
}

// ---- bitmap creation --------------------------------------------------------------------

struct CasoBitmap {
    const char* nombre;
    bool acelerada;
    int capacidades;
    int tipo;
    bool enVideo;
};

class CrearBitmapPorTipo : public VideoTest, public ::testing::WithParamInterface<CasoBitmap> {};

// Iniciar is not called: the placement depends on aceleracion, set here by hand, and on the
// driver's capabilities, not on a running mode.
TEST_P(CrearBitmapPorTipo, PlacesTheBitmapByKind) {
    const CasoBitmap& c = GetParam();
    Tarjeta(3, c.capacidades, false);
    Video video;
    video.aceleracion = c.acelerada;
    BITMAP* b = video.CrearBitmap(100, 50, c.tipo);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(100, b->w);
    EXPECT_EQ(50, b->h);
    EXPECT_EQ(16, bitmap_color_depth(b));
    EXPECT_EQ(c.enVideo, is_video_bitmap(b) != 0);
    destroy_bitmap(b);
}

constexpr int MASCARA = ACELERA | GFX_HW_VRAM_BLIT_MASKED;

// A plain video bitmap goes to video memory when acceleration is on. A masked one also needs the
// driver to accelerate masked blits, hence ACELERA alone leaves it in system memory. Kinds outside
// the known ones, such as 7 and -1, are treated as TIPO_MEMORIA.
INSTANTIATE_TEST_SUITE_P(
    Video, CrearBitmapPorTipo,
    ::testing::Values(
        CasoBitmap{"MemoryAlwaysInSystemMemory", true, MASCARA, TIPO_MEMORIA, false},
        CasoBitmap{"VideoWhenAccelerated", true, ACELERA, TIPO_VIDEO, true},
        CasoBitmap{"VideoWithoutAcceleration", false, MASCARA, TIPO_VIDEO, false},
        CasoBitmap{"MaskedWhenMaskedBlitsAccelerated", true, MASCARA, TIPO_VIDEO_MASCARA, true},
        CasoBitmap{"MaskedWithoutMaskedBlits", true, ACELERA, TIPO_VIDEO_MASCARA, false},
        CasoBitmap{"MaskedWithoutAcceleration", false, MASCARA, TIPO_VIDEO_MASCARA, false},
        CasoBitmap{"UnknownKindIsMemory", true, MASCARA, 7, false},
        CasoBitmap{"NegativeKindIsMemory", true, MASCARA, -1, false}),
    [](const ::testing::TestParamInfo<CasoBitmap>& i) { return std::string(i.param.nombre); });

// The first bitmap takes the single page whole. The second must still be created, in system
// memory, so a caller cannot take TIPO_VIDEO as a promise of where a bitmap lies.
TEST_F(VideoTest, CrearBitmapFallsBackToSystemMemoryWhenVideoMemoryIsFull) {
    Tarjeta(1, ACELERA, false);
    Video video;
    video.aceleracion = true;
    BITMAP* lleno = video.CrearBitmap(640, 480, TIPO_VIDEO);
    ASSERT_TRUE(is_video_bitmap(lleno));
    BITMAP* otro = video.CrearBitmap(640, 480, TIPO_VIDEO);
    ASSERT_NE(nullptr, otro);
    EXPECT_FALSE(is_video_bitmap(otro));
    destroy_bitmap(otro);
    destroy_bitmap(lleno);
}

// Runs in a child process with little address space, where a 2 GB bitmap cannot exist.
void CrearBitmapSinMemoria() {
    rlimit limite{};
    // 512 MiB against 40000 x 26000 x 2 bytes = 2,080,000,000. That size still fits a signed
    // 32-bit integer, so the refusal comes from the allocation and not from an overflow.
    limite.rlim_cur = limite.rlim_max = 512L << 20;
    setrlimit(RLIMIT_AS, &limite);
    Video video;
    std::string m = MensajeDe([&] { video.CrearBitmap(40000, 26000, TIPO_MEMORIA); });
    std::exit(m == "Error al crear el bitmap" ? 0 : 1);
}

TEST_F(VideoTest, CrearBitmapThrowsWhenNoMemoryIsLeft) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer does not run under a small address-space limit";
#endif
    // The function runs in a child because a lowered hard limit cannot normally be raised again;
    // the tests that follow keep their memory.
    EXPECT_EXIT(CrearBitmapSinMemoria(), ::testing::ExitedWithCode(0), "");
}

} // namespace
