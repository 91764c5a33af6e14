#pragma once

#include <allegro.h>

#include <vector>

/// Stands in for an accelerated graphics card under SYSTEM_NONE, so that page flipping and
/// triple buffering can be tested where no real driver offers them.
///
/// It installs a GFX_DRIVER of its own as `gfx_driver` and makes `screen` a memory bitmap marked
/// as video memory, `paginasVram` screens tall: Allegro itself carves video bitmaps out of it
/// exactly as out of a real card's memory, so the first screen-sized one overlaps the visible
/// screen and the memory runs out after `paginasVram` pages. It also installs a TIMER_DRIVER
/// of its own that only records the parameter callbacks installed and removed (Allegro's own
/// timer cannot run under SYSTEM_NONE).
///
/// One at a time; create it after Allegro has started and destroy it after every bitmap
/// taken from it.
class PantallaFalsa {
  public:
    struct Temporizador {
        void (*proc)(void*);
        void* param;
        long periodo;
    };

    /// capacidades: the gfx_capabilities to report. tripleBuffer: the driver can be switched to
    /// triple buffering by enable_triple_buffer (it has request_video_bitmap and poll_scroll).
    PantallaFalsa(int paginasVram, int capacidades, bool tripleBuffer, int ancho = 640,
                  int alto = 480) {
        actual() = this;
        driver = GFX_DRIVER{};
        driver.id = AL_ID('F', 'A', 'L', 'S');
        driver.name = driver.desc = driver.ascii_name = "falso";
        driver.w = ancho;
        driver.h = alto;
        driver.show_video_bitmap = &PantallaFalsa::Mostrar;
        if (tripleBuffer) {
            driver.enable_triple_buffer = &PantallaFalsa::ActivarTriple;
            driver.request_video_bitmap = &PantallaFalsa::Pedir;
            driver.poll_scroll = &PantallaFalsa::Sondear;
        }
        reloj = TIMER_DRIVER{};
        reloj.id = AL_ID('F', 'A', 'L', 'S');
        reloj.name = reloj.desc = reloj.ascii_name = "falso";
        reloj.exit = &PantallaFalsa::SalirReloj;
        reloj.install_param_int = &PantallaFalsa::Instalar;
        reloj.remove_param_int = &PantallaFalsa::Quitar;

        screen = create_bitmap(ancho, alto * paginasVram);
        screen->id |= BMP_ID_VIDEO;
        clear_to_color(screen, 0);
        gfx_driver = &driver;
        gfx_capabilities = capacidades;
        timer_driver = &reloj;
    }

    ~PantallaFalsa() {
        timer_driver = nullptr;
        gfx_driver = nullptr;
        gfx_capabilities = 0;
        screen->id &= ~BMP_ID_VIDEO;
        destroy_bitmap(screen);
        screen = nullptr;
        actual() = nullptr;
    }

    PantallaFalsa(const PantallaFalsa&) = delete;
    PantallaFalsa& operator=(const PantallaFalsa&) = delete;

    /// True when all the video memory is free again: nothing carved from it is still alive.
    bool VramLibre() const {
        BITMAP* todo = create_video_bitmap(screen->w, screen->h);
        if (!todo)
            return false;
        destroy_bitmap(todo);
        return true;
    }

    /// True when two bitmaps start at the same pixel memory: a page and its sub-bitmaps.
    static bool MismaPagina(BITMAP* a, BITMAP* b) { return a && b && a->line[0] == b->line[0]; }

    GFX_DRIVER driver;
    TIMER_DRIVER reloj;
    BITMAP* mostrado = nullptr; ///< last bitmap given to show_video_bitmap
    BITMAP* pedido = nullptr;   ///< last bitmap given to request_video_bitmap
    int mostrados = 0;          ///< show_video_bitmap calls
    int pedidos = 0;            ///< request_video_bitmap calls
    int sondeosOcupados = 0;    ///< poll_scroll reports "still busy" this many more times
    int sondeos = 0;            ///< poll_scroll calls
    int activacionesTriple = 0; ///< enable_triple_buffer calls that reached the driver
    std::vector<Temporizador> temporizadores; ///< parameter callbacks installed and not removed

  private:
    static PantallaFalsa*& actual() {
        static PantallaFalsa* p = nullptr;
        return p;
    }
    static int Mostrar(BITMAP* b) {
        actual()->mostrado = b;
        actual()->mostrados++;
        return 0;
    }
    static int Pedir(BITMAP* b) {
        actual()->pedido = b;
        actual()->pedidos++;
        return 0;
    }
    static int Sondear() {
        actual()->sondeos++;
        if (actual()->sondeosOcupados > 0) {
            actual()->sondeosOcupados--;
            return 1;
        }
        return 0;
    }
    static void ActivarTriple() { actual()->activacionesTriple++; }
    static void SalirReloj() {}
    static int Instalar(void (*proc)(void*), void* param, long periodo) {
        actual()->temporizadores.push_back({proc, param, periodo});
        return 0;
    }
    static void Quitar(void (*proc)(void*), void* param) {
        auto& t = actual()->temporizadores;
        for (auto it = t.begin(); it != t.end(); ++it) {
            if (it->proc == proc && it->param == param) {
                t.erase(it);
                return;
            }
        }
    }
};
