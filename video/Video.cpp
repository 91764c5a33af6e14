/*
 * Sets up one of three ways of showing frames (a back buffer copied to the screen, two flipped
 * pages or three queued ones) and hides the difference behind a single drawing bitmap. After
 * Iniciar succeeds, a caller draws on ObtenerBitmap, and Actualizar shows the result and moves on.
 * PresentarEnX, called after Iniciar, can replace the copy with direct conversion into the X
 * image. A timer callback shares cuadros and fps with the drawing code, hence the atomic exchange
 * and loads.
 */
#include "video/Video.h"

#include "base/Excepcion.h"
#include "video/PresentacionX.h"

#include <loadpng.h>

namespace {

constexpr int CAPACIDAD_ACELERACION = GFX_HW_VRAM_BLIT | GFX_HW_FILL;

// Asked afresh at each use because enable_triple_buffer can add the flag.
bool PuedeTripleBuffer() {
    return (gfx_capabilities & GFX_CAN_TRIPLE_BUFFER) != 0;
}

} // namespace

// modo 0 means not started. Slot 0 of cuadros counts the running interval, so the oldest closed
// one starts at 1.
Video::Video(int escalaPedida)
    : modo(0), mostrarFps(false), fps(0), aceleracion(false), pagina(0), ancho(0), alto(0),
      adquisiciones(0), reservaPantalla(nullptr), subPantalla(nullptr), buffer(nullptr),
      subBuffer(nullptr), paginas{nullptr, nullptr, nullptr}, subPaginas{nullptr, nullptr, nullptr},
      escala(escalaPedida), intervaloMasViejo(1) {
    for (auto& c : cuadros)
        c = 0;
}

Video::~Video() {
    // The counter holds a pointer to this object: stop it before anything goes.
    if (modo != 0)
        remove_param_int(ContarFps, this);
    DestruirBuffers();
}

bool Video::Iniciar(bool acelerar, int modoPedido) {
    // A second set-up or an unknown request would leak the buffers or the counter.
    if (modo != 0 || modoPedido < MODO_AUTOMATICO || modoPedido > MODO_TRIPLE_BUFFER)
        return false;
    if (!EscalaPosible(modoPedido))
        return false;
    // The division drops a remainder: 801 columns at escala 2 give 400, and the enlarged copy
    // covers 800.
    const int w = SCREEN_W / escala;
    const int h = SCREEN_H / escala;
    if (!screen || w <= 0 || h <= 0)
        return false;

    // Enlarging is a copy done by the processor: the back buffer and the pictures copied
    // into it belong in system memory.
    bool acelerada = escala == 1 && acelerar && (gfx_capabilities & CAPACIDAD_ACELERACION) != 0;
    const int elegido = escala > 1 ? MODO_DOBLE_BUFFER : ElegirModo(modoPedido, acelerada);
    // acelerada goes by reference: the double buffer clears it when it cannot get its video
    // bitmaps, and the value that comes back is what CrearBitmap later obeys.
    if (!IniciarModo(elegido, acelerada, w, h))
        return false;
    EmpezarCuenta(elegido, acelerada, w, h);
    return true;
}

int Video::ElegirModo(int modoPedido, bool acelerada) {
    if (modoPedido != MODO_AUTOMATICO)
        return modoPedido;
    if (acelerada && PuedeTripleBuffer())
        return MODO_TRIPLE_BUFFER;
    enable_triple_buffer();
    if (acelerada)
        return PuedeTripleBuffer() ? MODO_TRIPLE_BUFFER : MODO_PAGE_FLIPPING;
    return MODO_DOBLE_BUFFER;
}

bool Video::IniciarModo(int elegido, bool& acelerada, int w, int h) {
    switch (elegido) {
    case MODO_DOBLE_BUFFER:
        return IniciarDobleBuffer(acelerada, w, h);
    case MODO_PAGE_FLIPPING:
        return IniciarPageFlipping(w, h);
    case MODO_TRIPLE_BUFFER:
        return IniciarTripleBuffer(w, h);
    }
    return false;
}

void Video::EmpezarCuenta(int elegido, bool acelerada, int w, int h) {
    modo = elegido;
    aceleracion = acelerada;
    ancho = w;
    alto = h;
    adquisiciones = 0;
    fps = 0;
    for (auto& c : cuadros)
        c = 0;
    intervaloMasViejo = 1;
    // Installed last: the callback must find the counters already reset when it first runs.
    install_param_int_ex(ContarFps, this, PERIODO_FPS);
}

bool Video::IniciarDobleBuffer(bool& acelerada, int w, int h) {
    if (acelerada) {
        // The first screen-sized video bitmap may be the visible screen itself: hold it unused.
        reservaPantalla = create_video_bitmap(w, h);
        buffer = reservaPantalla ? create_video_bitmap(w, h) : nullptr;
        if (!buffer) {
            if (reservaPantalla)
                destroy_bitmap(reservaPantalla);
            reservaPantalla = nullptr;
            acelerada = false;
        }
    }
    if (!buffer)
        buffer = create_bitmap(w, h);
    if (!buffer)
        return false;
    subBuffer = create_sub_bitmap(buffer, 0, 0, w, h);
    subPantalla = create_sub_bitmap(screen, 0, 0, w * escala, h * escala);
    if (!subBuffer || !subPantalla) {
        DestruirBuffers();
        return false;
    }
    return true;
}

// Page flipping and triple buffering show a page as it was drawn and cannot enlarge it.
bool Video::EscalaPosible(int modoPedido) const {
    if (escala < 1 || escala > ESCALA_MAXIMA)
        return false;
    return escala == 1 || modoPedido == MODO_AUTOMATICO || modoPedido == MODO_DOBLE_BUFFER;
}

// Creates n full-screen video pages, the first cleared, with their sub-bitmaps; on a
// failure destroys those already made.
bool Video::CrearPaginas(int n, int w, int h) {
    for (int i = 0; i < n; i++) {
        paginas[i] = create_video_bitmap(w, h);
        if (!paginas[i]) {
            DestruirBuffers();
            return false;
        }
    }
    pagina = 0;
    // Page 0 is cleared because it is shown before anything is drawn on it.
    clear_to_color(paginas[0], 0);
    for (int i = 0; i < n; i++) {
        subPaginas[i] = create_sub_bitmap(paginas[i], 0, 0, w, h);
        if (!subPaginas[i]) {
            DestruirBuffers();
            return false;
        }
    }
    return true;
}

bool Video::IniciarPageFlipping(int w, int h) {
    if (!CrearPaginas(2, w, h))
        return false;
    show_video_bitmap(paginas[0]);
    return true;
}

bool Video::IniciarTripleBuffer(int w, int h) {
    // An explicit request skips the enabling in ElegirModo, so it is done here.
    if (!PuedeTripleBuffer())
        enable_triple_buffer();
    if (!PuedeTripleBuffer() || !CrearPaginas(3, w, h))
        return false;
    request_video_bitmap(paginas[0]);
    return true;
}

void Video::DestruirBuffers() {
    // Sub-bitmaps go before the bitmaps they point into.
    BITMAP** todos[] = {&subPantalla,   &subBuffer, &subPaginas[0],   &subPaginas[1],
                        &subPaginas[2], &buffer,    &reservaPantalla, &paginas[0],
                        &paginas[1],    &paginas[2]};
    // The list holds the addresses of the members so that they can be nulled; a half-built set or
    // a second call then does no harm.
    for (BITMAP** b : todos) {
        if (*b)
            destroy_bitmap(*b);
        *b = nullptr;
    }
}

// pagina is the page on show or last requested, so drawing goes to the one that Actualizar shows
// next: with three pages and pagina 2, (2 + 1) % 3 = 0.
BITMAP* Video::ObtenerBitmap() {
    switch (modo) {
    case MODO_DOBLE_BUFFER:
        return subBuffer;
    case MODO_PAGE_FLIPPING:
        return subPaginas[1 - pagina];
    case MODO_TRIPLE_BUFFER:
        return subPaginas[(pagina + 1) % 3];
    }
    throw Excepcion("Imposible obtener el bitmap a la pantalla");
}

void Video::Adquirir() {
    acquire_bitmap(ObtenerBitmap());
    adquisiciones++;
}

void Video::Liberar() {
    if (adquisiciones <= 0)
        return;
    release_bitmap(ObtenerBitmap());
    adquisiciones--;
}

void Video::Actualizar() {
    // Locks must go before pagina changes, or Liberar would release a different page from the one
    // acquired.
    while (adquisiciones > 0)
        Liberar();
    cuadros[0]++;

    if (mostrarFps) {
        // Opaque black behind the letters; the global text mode stays transparent.
        Adquirir();
        textprintf_right_ex(ObtenerBitmap(), font, ancho - 5, 5, makecol(255, 255, 255), 0,
                            "fps: %4d", fps.load());
        Liberar();
    }

    switch (modo) {
    case MODO_DOBLE_BUFFER:
        if (presentacionX) {
            if (presentacionX->Presentar(subBuffer) && alQuedarEventos)
                alQuedarEventos();
            return;
        }
        acquire_bitmap(screen);
        if (escala == 1)
            blit(subBuffer, subPantalla, 0, 0, 0, 0, ancho, alto);
        else
            stretch_blit(subBuffer, subPantalla, 0, 0, ancho, alto, 0, 0, ancho * escala,
                         alto * escala);
        release_bitmap(screen);
        return;
    case MODO_PAGE_FLIPPING:
        pagina = 1 - pagina;
        show_video_bitmap(paginas[pagina]);
        return;
    case MODO_TRIPLE_BUFFER:
        // The page requested last time must be on screen before the next request.
        while (poll_scroll())
            ;
        pagina = (pagina + 1) % 3;
        request_video_bitmap(paginas[pagina]);
        return;
    }
    throw Excepcion("Error interno en Video::Actualizar()");
}

bool Video::PresentarEnX(std::function<void()> conEventos) {
    // The conversion reads the rows of the frame directly, so a buffer in video memory is refused,
    // as are the other modes and enlargement. If Crear gives null, Actualizar goes on with the
    // ordinary copy.
    if (modo != MODO_DOBLE_BUFFER || escala != 1 || !is_memory_bitmap(buffer))
        return false;
    presentacionX = PresentacionX::Crear(ancho, alto);
    alQuedarEventos = std::move(conEventos);
    return presentacionX != nullptr;
}

int Video::ConexionX() const {
    return presentacionX ? PresentacionX::Conexion() : -1;
}

void Video::ContarFps(void* param) {
    Video* v = static_cast<Video*>(param);
    // Taking the count with exchange loses no frame counted meanwhile.
    const int cerrado = v->cuadros[0].exchange(0);
    // fps is a running sum of the closed slots: with 60 shown, 7 frames just closed and 5 in the
    // oldest slot, it becomes 62 without adding up the slots again.
    const int descartado = v->cuadros[v->intervaloMasViejo].load();
    v->cuadros[v->intervaloMasViejo] = cerrado;
    // Goes round the slots 1 to INTERVALOS_POR_SEGUNDO: from the last, the remainder 0 plus 1
    // gives 1, so the running slot 0 is skipped.
    v->intervaloMasViejo = v->intervaloMasViejo % INTERVALOS_POR_SEGUNDO + 1;
    v->fps += cerrado - descartado;
}

// Video memory is a preference: if it is ruled out or refused, a memory bitmap is made, and
// failing that it throws, so the result is not null. The caller has to destroy it.
BITMAP* Video::CrearBitmap(int w, int h, int tipo) {
    const bool enVideo =
        (tipo == TIPO_VIDEO && aceleracion) ||
        (tipo == TIPO_VIDEO_MASCARA && aceleracion && (gfx_capabilities & GFX_HW_VRAM_BLIT_MASKED));
    BITMAP* b = enVideo ? create_video_bitmap(w, h) : nullptr;
    if (!b)
        b = create_bitmap(w, h);
    if (!b)
        throw Excepcion("Error al crear el bitmap");
    return b;
}

BITMAP* Video::CargarPng(const std::string& nombre, int tipo, int anchoMinimo, int altoMinimo) {
    PALETTE paleta;
    // Conversion is off so that load_png keeps the file's depth, which the tests below depend on;
    // afterwards it is set to total, whatever it was before.
    set_color_conversion(COLORCONV_NONE);
    BITMAP* cargado = load_png(nombre.c_str(), paleta);
    set_color_conversion(COLORCONV_TOTAL);
    if (!cargado)
        throw Excepcion("Error al cargar el png " + nombre);
    if (cargado->w < anchoMinimo || cargado->h < altoMinimo) {
        const std::string medida = std::to_string(cargado->w) + "x" + std::to_string(cargado->h);
        destroy_bitmap(cargado);
        throw Excepcion("Error al cargar el png " + nombre + ": mide " + medida +
                        " y hacen falta al menos " + std::to_string(anchoMinimo) + "x" +
                        std::to_string(altoMinimo));
    }

    const int bits = bitmap_color_depth(cargado);
    // 32-bit pictures keep their pixels as loaded and stay in system memory, whatever tipo says.
    if (bits == 32)
        return cargado;
    // blit converts 8-bit pixels through the current palette, so it must be set before the copy.
    if (bits == 8)
        set_palette(paleta);

    BITMAP* resultado;
    // The loaded picture has no other owner, so it is destroyed before the error goes on.
    try {
        resultado = CrearBitmap(cargado->w, cargado->h, tipo);
    } catch (const Excepcion&) {
        destroy_bitmap(cargado);
        throw;
    }
    blit(cargado, resultado, 0, 0, 0, 0, cargado->w, cargado->h);
    destroy_bitmap(cargado);
    return resultado;
}
