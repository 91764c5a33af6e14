#include "video/PresentacionX.h"

#include <allegro/internal/aintern.h>
#include <xalleg.h>

// The library's conversion table; null until it sets up a converter that uses it.
extern "C" int* _colorconv_rgb_scale_5x35;

namespace {

constexpr int LADO_TABLA = 256; // pixels: every 16-bit colour as a 256 x 256 picture

} // namespace

std::vector<std::uint32_t> PresentacionX::TablaDeLaBiblioteca() {
    // Asking the library for a converter would build a new table and lose the old one:
    // only the converter it has already set up is used.
    if (!_colorconv_rgb_scale_5x35)
        return {};
    std::vector<std::uint16_t> colores(COLORES);
    for (int c = 0; c < COLORES; c++)
        colores[c] = static_cast<std::uint16_t>(c);
    std::vector<std::uint32_t> tabla(COLORES);
    GRAPHICS_RECT origen{LADO_TABLA, LADO_TABLA, LADO_TABLA * 2, colores.data()};
    GRAPHICS_RECT destino{LADO_TABLA, LADO_TABLA, LADO_TABLA * 4, tabla.data()};
    _colorconv_blit_16_to_32(&origen, &destino);
    return tabla;
}

std::unique_ptr<PresentacionX> PresentacionX::Crear(int ancho, int alto) {
    if (!gfx_driver ||
        (gfx_driver->id != GFX_XWINDOWS && gfx_driver->id != GFX_XWINDOWS_FULLSCREEN))
        return nullptr;
    if (!screen || bitmap_color_depth(screen) != 16 || !_xwin.display || _xwin.in_dga_mode)
        return nullptr;
    // Only where the library itself converts with its 16-to-32-bit converter.
    const XImage* imagen = _xwin.ximage;
    if (!imagen || imagen->bits_per_pixel != 32 || _xwin.fast_visual_depth != 32 ||
        !_xwin.visual_is_truecolor || _xwin.matching_formats)
        return nullptr;
    if (imagen->width < ancho || imagen->height < alto || _xwin.scroll_x != 0 ||
        _xwin.scroll_y != 0)
        return nullptr;
    std::vector<std::uint32_t> tabla = TablaDeLaBiblioteca();
    if (tabla.empty())
        return nullptr;
    return std::unique_ptr<PresentacionX>(new PresentacionX(std::move(tabla), ancho, alto));
}

PresentacionX::PresentacionX(std::vector<std::uint32_t> tabla, int w, int h)
    : conversor(std::move(tabla)), ancho(w), alto(h) {}

void PresentacionX::Convertir(const BITMAP* cuadro, const ConversorColor& conversor, char* destino,
                              int bytesPorFila, int ancho, int alto) {
    for (int y = 0; y < alto; y++)
        conversor.Convertir(reinterpret_cast<const std::uint16_t*>(cuadro->line[y]),
                            reinterpret_cast<std::uint32_t*>(destino + y * bytesPorFila), ancho);
}

int PresentacionX::Conexion() {
    return ConnectionNumber(_xwin.display);
}

bool PresentacionX::Presentar(const BITMAP* cuadro) {
    // For the X screen, acquiring takes the library's X lock, which its input thread
    // holds while it reads events and redraws exposed parts from the same image.
    acquire_bitmap(screen);
    XImage* imagen = _xwin.ximage;
    Convertir(cuadro, conversor, imagen->data, imagen->bytes_per_line, ancho, alto);
    if (_xwin.use_shm)
        XShmPutImage(_xwin.display, _xwin.window, _xwin.gc, imagen, 0, 0, 0, 0, ancho, alto, False);
    else
        XPutImage(_xwin.display, _xwin.window, _xwin.gc, imagen, 0, 0, 0, 0, ancho, alto);
    // The library leaves sending to its input thread's next round; the frame goes now.
    const bool eventos = XPending(_xwin.display) > 0;
    release_bitmap(screen);
    return eventos;
}
