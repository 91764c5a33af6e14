#pragma once

#include "video/ConversorColor.h"

#include <allegro.h>

#include <cstdint>
#include <memory>
#include <vector>

/// Shows 16-bit frames in the library's X window by converting them straight into its X
/// image, where the library would first copy each frame into its own 16-bit copy of the
/// screen and convert from there. The colours are the library's own: the conversion table
/// is filled by its converter, so the pixels on screen are the same.
class PresentacionX {
  public:
    static constexpr int COLORES = ConversorColor::COLORES;

    /// Null unless the library shows a 16-bit screen through a 32-bit X image with its
    /// colour converter (the usual X desktop) and its private state may be used
    /// (InternosAllegro); the frames are ancho x alto. Call in solid drawing mode.
    static std::unique_ptr<PresentacionX> Crear(int ancho, int alto);

    /// The 32-bit pixel of every 16-bit colour (COLORES entries) by the library's converter,
    /// or empty when the library has not set that converter up or its private state is not used.
    static std::vector<std::uint32_t> TablaDeLaBiblioteca();

    /// Converts the ancho x alto pixels of a 16-bit memory bitmap into rows of 32-bit
    /// pixels, bytesPorFila apart.
    static void Convertir(const BITMAP* cuadro, const ConversorColor& conversor, char* destino,
                          int bytesPorFila, int ancho, int alto);

    /// Puts a frame (a 16-bit memory bitmap of the size given to Crear) in the window and
    /// sends it. True when X events wait in Xlib's queue: sending may read them from the
    /// connection, where a thread that waits for input no longer sees them.
    bool Presentar(const BITMAP* cuadro);

    /// The X connection's descriptor.
    static int Conexion();

  private:
    PresentacionX(std::vector<std::uint32_t> tabla, int ancho, int alto);

    ConversorColor conversor;
    int ancho, alto;
};
