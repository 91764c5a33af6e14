#include "base/InternosAllegro.h"

#include <allegro/internal/aintern.h>
#include <allegro/platform/aintunix.h>
#include <xalleg.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <dlfcn.h>
#include <link.h>

// The library's conversion table; null until it sets up a converter that uses it.
extern "C" int* _colorconv_rgb_scale_5x35;

namespace {

constexpr int COLORES = 1 << 16;
constexpr int LADO_TABLA = 256; // pixels: every 16-bit colour as a 256 x 256 picture
constexpr const char* VARIABLE = "VUELTA_SIN_INTERNOS";
constexpr const char* ID_COMPILADO = "Allegro " ALLEGRO_VERSION_STR ", " ALLEGRO_PLATFORM_STR;

std::atomic<bool> cerrada{false};
std::atomic<bool> dicho{false};

struct Simbolo {
    const char* nombre;
    std::size_t tamano; // bytes, as compiled here
};

// Every private object the game reads or writes, with the size its headers give it.
const Simbolo SIMBOLOS[] = {
    {"_xwin", sizeof(_xwin)},
    {"_bg_man_pthreads", sizeof(_bg_man_pthreads)},
    {"_blender_func16", sizeof(_blender_func16)},
    {"_blender_alpha", sizeof(_blender_alpha)},
    {"_colorconv_rgb_scale_5x35", sizeof(_colorconv_rgb_scale_5x35)},
};

// The id string names the version: a library of another version or build has another.
std::string VersionDistinta() {
    int version = 0, sub = 0, wip = 0;
    const bool leida = std::sscanf(allegro_id, "Allegro %d.%d.%d", &version, &sub, &wip) == 3;
    if (std::strcmp(allegro_id, ID_COMPILADO) == 0 && leida && version == ALLEGRO_VERSION &&
        sub == ALLEGRO_SUB_VERSION && wip == ALLEGRO_WIP_VERSION)
        return "";
    return std::string("the library running is \"") + allegro_id + "\", the game was built for \"" +
           ID_COMPILADO + "\"";
}

// Compares each object's size in the running library's symbol table with the compiled one.
std::string DisposicionDistinta() {
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&allegro_exit), &info) || !info.dli_fname)
        return "the library's symbol table was not found";
    void* biblioteca = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!biblioteca)
        return std::string("the library ") + info.dli_fname + " could not be inspected";
    std::string error;
    for (const Simbolo& s : SIMBOLOS) {
        void* direccion = dlsym(biblioteca, s.nombre);
        void* entrada = nullptr;
        Dl_info donde;
        if (!direccion || !dladdr1(direccion, &donde, &entrada, RTLD_DL_SYMENT) || !entrada) {
            error = std::string("the library has no ") + s.nombre;
            break;
        }
        const auto* simbolo = static_cast<const ElfW(Sym)*>(entrada);
        if (simbolo->st_size != s.tamano) {
            error = std::string("the library's ") + s.nombre + " is " +
                    std::to_string(simbolo->st_size) + " bytes, the game expects " +
                    std::to_string(s.tamano);
            break;
        }
    }
    dlclose(biblioteca);
    return error;
}

std::string Comprobar() {
    const char* forzado = std::getenv(VARIABLE);
    if (forzado && *forzado && std::strcmp(forzado, "0") != 0)
        return std::string(VARIABLE) + " is set";
    std::string motivo = VersionDistinta();
    return motivo.empty() ? DisposicionDistinta() : motivo;
}

// The blender and alpha last found to give the library's own pixels.
std::atomic<BLENDER_FUNC> mezclaComprobada{nullptr};
std::atomic<int> alfaComprobado{-1};

// Blends a few pairs of colours by the function and by the library's putpixel, which the
// caller has put in translucent mode.
bool MezclaComoLaBiblioteca(BLENDER_FUNC mezcla, int alfa) {
    static const std::uint16_t PARES[][2] = {
        {0xffff, 0x0000}, {0x0000, 0xffff}, {0x1234, 0xf0f0}, {0xc618, 0x39e7}, {0x7bef, 0x8410}};
    BITMAP* b = create_bitmap_ex(16, 1, 1);
    if (!b)
        return false;
    bool iguales = true;
    for (const auto& par : PARES) {
        *reinterpret_cast<std::uint16_t*>(b->line[0]) = par[1];
        putpixel(b, 0, 0, par[0]);
        iguales = iguales && static_cast<unsigned long>(getpixel(b, 0, 0)) ==
                                 (mezcla(par[0], par[1], alfa) & 0xffff);
    }
    destroy_bitmap(b);
    return iguales;
}

// A few pixels of the screen's top row drawn through the library must reach the X image
// as the table converts them.
bool ImagenComoLaBiblioteca(const std::vector<std::uint32_t>& tabla) {
    static const int MUESTRAS[] = {0xf800, 0x07e0, 0x001f, 0x5ab5, 0xffff};
    constexpr int N = sizeof MUESTRAS / sizeof MUESTRAS[0];
    if (SCREEN_W < N || SCREEN_H < 1)
        return false;
    int antes[N];
    bool iguales = true;
    for (int x = 0; x < N; x++) {
        antes[x] = getpixel(screen, x, 0);
        putpixel(screen, x, 0, MUESTRAS[x]);
        const auto* fila = reinterpret_cast<const std::uint32_t*>(_xwin.ximage->data);
        iguales = iguales && fila[x] == tabla[MUESTRAS[x]];
    }
    for (int x = 0; x < N; x++)
        putpixel(screen, x, 0, antes[x]);
    return iguales;
}

// The values the X driver's state holds must make sense before they are relied on.
bool VentanaSensata(int ancho, int alto) {
    const XImage* imagen = _xwin.ximage;
    return imagen->data && imagen->width >= ancho && imagen->height >= alto &&
           imagen->bytes_per_line >= imagen->width * 4 && _xwin.window != None &&
           _xwin.screen_width == SCREEN_W && _xwin.screen_height == SCREEN_H &&
           ConnectionNumber(_xwin.display) >= 0;
}

} // namespace

bool InternosAllegro::EnUso() {
    static std::once_flag comprobada;
    std::call_once(comprobada, [] {
        const std::string motivo = Comprobar();
        if (!motivo.empty())
            Cerrar(motivo);
    });
    return !cerrada;
}

void InternosAllegro::Cerrar(const std::string& motivo) {
    cerrada = true;
    if (!dicho.exchange(true))
        std::fprintf(stderr,
                     "vuelta: drawing through the graphics library's public functions: %s\n",
                     motivo.c_str());
}

bool InternosAllegro::SustituirHiloFondo(const HiloFondo& hilo) {
    if (!EnUso())
        return false;
    // The X system driver always starts the manager named _bg_man_pthreads, a threaded one.
    bg_manager& gestor = _bg_man_pthreads;
    if (gestor.multi_threaded != 1 || !gestor.init || !gestor.exit || !gestor.register_func) {
        Cerrar("the library's background thread is not the one expected");
        return false;
    }
    gestor.init = hilo.iniciar;
    gestor.exit = hilo.terminar;
    gestor.register_func = hilo.registrar;
    gestor.unregister_func = hilo.quitar;
    gestor.enable_interrupts = hilo.habilitar;
    gestor.disable_interrupts = hilo.deshabilitar;
    gestor.interrupts_disabled = hilo.deshabilitado;
    return true;
}

BLENDER_FUNC InternosAllegro::MezclaTranslucida16(int alfa) {
    if (!EnUso())
        return nullptr;
    BLENDER_FUNC mezcla = _blender_func16;
    if (!mezcla || _blender_alpha != alfa) {
        Cerrar("the library's 16-bit blender is not the one set");
        return nullptr;
    }
    if (mezcla == mezclaComprobada && alfa == alfaComprobado)
        return mezcla;
    if (!MezclaComoLaBiblioteca(mezcla, alfa)) {
        Cerrar("the library's 16-bit blender gives other pixels than the library");
        return nullptr;
    }
    mezclaComprobada = mezcla;
    alfaComprobado = alfa;
    return mezcla;
}

std::vector<std::uint32_t> InternosAllegro::TablaColores16a32() {
    // Asking the library for a converter would build a new table and lose the old one:
    // only the converter it has already set up is used.
    if (!EnUso() || !_colorconv_rgb_scale_5x35)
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

bool InternosAllegro::VentanaXDirecta(int ancho, int alto,
                                      const std::vector<std::uint32_t>& tabla) {
    if (!EnUso() || tabla.size() != COLORES || !_xwin.display || _xwin.in_dga_mode)
        return false;
    // Only where the library itself converts with its 16-to-32-bit converter.
    const XImage* imagen = _xwin.ximage;
    if (!imagen || imagen->bits_per_pixel != 32 || _xwin.fast_visual_depth != 32 ||
        !_xwin.visual_is_truecolor || _xwin.matching_formats || _xwin.scroll_x != 0 ||
        _xwin.scroll_y != 0)
        return false;
    if (!VentanaSensata(ancho, alto)) {
        Cerrar("the library's X window state does not make sense");
        return false;
    }
    if (!ImagenComoLaBiblioteca(tabla)) {
        Cerrar("the library's X image does not hold the pixels the library draws");
        return false;
    }
    return true;
}

InternosAllegro::ImagenX InternosAllegro::ImagenDeLaVentana() {
    return {_xwin.ximage->data, _xwin.ximage->bytes_per_line};
}

bool InternosAllegro::EnviarImagen(int ancho, int alto) {
    XImage* imagen = _xwin.ximage;
    if (_xwin.use_shm)
        XShmPutImage(_xwin.display, _xwin.window, _xwin.gc, imagen, 0, 0, 0, 0, ancho, alto, False);
    else
        XPutImage(_xwin.display, _xwin.window, _xwin.gc, imagen, 0, 0, 0, 0, ancho, alto);
    // The library leaves sending to its input thread's next round; the frame goes now.
    return XPending(_xwin.display) > 0;
}

int InternosAllegro::ConexionX() {
    return _xwin.display ? ConnectionNumber(_xwin.display) : -1;
}
