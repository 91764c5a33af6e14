/*
 * Shows a frame by converting it straight into the window's X image and sending that image, under
 * the screen's lock. Crear hands out an object after checking driver, depth, colour table and
 * window; Presentar relies on those checks and does not repeat them.
 */
#include "video/PresentacionX.h"

#include "base/InternosAllegro.h"

std::vector<std::uint32_t> PresentacionX::TablaDeLaBiblioteca() {
    return InternosAllegro::TablaColores16a32();
}

std::unique_ptr<PresentacionX> PresentacionX::Crear(int ancho, int alto) {
    if (!gfx_driver ||
        (gfx_driver->id != GFX_XWINDOWS && gfx_driver->id != GFX_XWINDOWS_FULLSCREEN))
        return nullptr;
    if (!screen || bitmap_color_depth(screen) != 16)
        return nullptr;
    std::vector<std::uint32_t> tabla = TablaDeLaBiblioteca();
    if (tabla.empty() || !InternosAllegro::VentanaXDirecta(ancho, alto, tabla))
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<PresentacionX>(new PresentacionX(std::move(tabla), ancho, alto));
}

PresentacionX::PresentacionX(std::vector<std::uint32_t> tabla, int w, int h)
    : conversor(std::move(tabla)), ancho(w), alto(h) {}

void PresentacionX::Convertir(const BITMAP* cuadro, const ConversorColor& conversor, char* destino,
                              int bytesPorFila, int ancho, int alto) {
    // Both sides advance by their own row start, since bytesPorFila may exceed ancho * 4.
    for (int y = 0; y < alto; y++)
        conversor.Convertir(reinterpret_cast<const std::uint16_t*>(cuadro->line[y]),
                            reinterpret_cast<std::uint32_t*>(destino + y * bytesPorFila), ancho);
}

int PresentacionX::Conexion() {
    return InternosAllegro::ConexionX();
}

bool PresentacionX::Presentar(const BITMAP* cuadro) {
    // For the X screen, acquiring takes the library's X lock, which its input thread
    // holds while it reads events and redraws exposed parts from the same image.
    acquire_bitmap(screen);
    // Looked up inside the lock for each frame, not kept between them.
    const InternosAllegro::ImagenX imagen = InternosAllegro::ImagenDeLaVentana();
    Convertir(cuadro, conversor, imagen.datos, imagen.bytesPorFila, ancho, alto);
    // Kept in a variable so the lock is released before returning.
    const bool eventos = InternosAllegro::EnviarImagen(ancho, alto);
    release_bitmap(screen);
    return eventos;
}
