#pragma once

#include <allegro.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class PresentacionX;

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
    /// escala: each frame is shown enlarged this many times (1 to ESCALA_MAXIMA) on a screen
    /// that large; frames are still drawn at the screen's size divided by it.
    explicit Video(int escala = 1);
    ~Video();
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    bool Iniciar(bool aceleracion, int modo);
    BITMAP* ObtenerBitmap();
    void Adquirir();
    void Liberar();
    void Actualizar();
    BITMAP* CrearBitmap(int ancho, int alto, int tipo);
    /// A PNG file or datafile object ("data.dat#back") as a bitmap of the screen's depth.
    /// Throws an Excepcion naming it when it cannot be loaded or is smaller than
    /// anchoMinimo x altoMinimo (a picture that must cover the frame: pass ancho, alto).
    BITMAP* CargarPng(const std::string& nombre, int tipo, int anchoMinimo = 0, int altoMinimo = 0);

    /// From now on double buffering shows its frames straight in the X window
    /// (PresentacionX), the same pixels at less cost. False, and nothing changes, in other
    /// modes, at other scales or where the library does not show the screen that way.
    /// conEventos, if given, is called after a frame whose sending left X events waiting in
    /// Xlib's queue.
    bool PresentarEnX(std::function<void()> conEventos = {});

    /// The X connection's descriptor once PresentarEnX succeeded, else -1.
    int ConexionX() const;

    /// Timer callback, 10 times a second once Iniciar succeeded; param is the Video.
    static void ContarFps(void* param);

    /// Tenth-second intervals summed into fps.
    static constexpr int INTERVALOS_POR_SEGUNDO = 10;
    /// ContarFps period in timer units: BPS_TO_TIMER(10).
    static constexpr long PERIODO_FPS = 119318;
    static constexpr int ESCALA_MAXIMA = 4;

    int modo;
    bool mostrarFps;
    std::atomic<int> fps;
    bool aceleracion;
    int pagina;
    int ancho, alto;
    int adquisiciones;
    /// cuadros[0]: frames of the interval in progress; 1..10: the completed intervals.
    std::atomic<int> cuadros[11];
    BITMAP* reservaPantalla;
    BITMAP* subPantalla;
    BITMAP* buffer;
    BITMAP* subBuffer;
    BITMAP* paginas[3];
    BITMAP* subPaginas[3];
    /// Enlargement of the presentation; above 1 only double buffering can present (Iniciar).
    int escala;

  private:
    bool EscalaPosible(int modoPedido) const;
    /// The mode to set up: the one asked for, or for MODO_AUTOMATICO the best the card offers
    /// (asking the driver to enable triple buffering on the way).
    static int ElegirModo(int modoPedido, bool acelerada);
    /// Creates the buffers or pages of a mode; may find acceleration unusable after all.
    bool IniciarModo(int modo, bool& acelerada, int w, int h);
    /// Takes the mode on and starts the frame-rate counter from zero.
    void EmpezarCuenta(int modo, bool acelerada, int w, int h);
    bool IniciarDobleBuffer(bool& acelerar, int w, int h);
    bool CrearPaginas(int n, int w, int h);
    bool IniciarPageFlipping(int w, int h);
    bool IniciarTripleBuffer(int w, int h);
    void DestruirBuffers();

    /// Slot of cuadros (1..10) holding the oldest completed interval; timer context only.
    int intervaloMasViejo;
    std::unique_ptr<PresentacionX> presentacionX;
    std::function<void()> alQuedarEventos;
};
