#pragma once

#include <allegro.h>

#include <atomic>
#include <string>

// Buffering modes: the request to Iniciar and the value of Video::modo.
constexpr int MODO_AUTOMATICO = 0;
constexpr int MODO_DOBLE_BUFFER = 1;
constexpr int MODO_PAGE_FLIPPING = 2;
constexpr int MODO_TRIPLE_BUFFER = 3;

// Bitmap kinds for CrearBitmap and CargarPng.
constexpr int TIPO_MEMORIA = 0;
constexpr int TIPO_VIDEO = 1;
constexpr int TIPO_VIDEO_MASCARA = 2;

/// The one path by which frames reach the screen.
class Video {
public:
    Video();
    ~Video();
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    bool Iniciar(bool aceleracion, int modo);
    BITMAP* ObtenerBitmap();
    void Adquirir();
    void Liberar();
    void Actualizar();
    BITMAP* CrearBitmap(int ancho, int alto, int tipo);
    BITMAP* CargarPng(const std::string& nombre, int tipo);

    int modo;
    bool mostrarFps;
    std::atomic<int> fps;
    bool aceleracion;
    int pagina;
    int ancho, alto;
    int adquisiciones;
    std::atomic<int> cuadros[11];
    BITMAP* reservaPantalla;
    BITMAP* subPantalla;
    BITMAP* buffer;
    BITMAP* subBuffer;
    BITMAP* paginas[3];
    BITMAP* subPaginas[3];
};
