#include "frontend/MenuPrincipal.h"

#include "base/Excepcion.h"
#include "frontend/Menu.h"
#include "sonido/SalidaSonido.h"
#include "video/LimiteFotogramas.h"
#include "video/Video.h"
#include "world/ArchivoMarcas.h"

#include <memory>

namespace {

// Lets unique_ptr free the title picture on every way out, including an exception from loading a
// language.
struct BorrarBitmap {
    void operator()(BITMAP* b) const { destroy_bitmap(b); }
};

// What the menu's clicks follow: the selection, the values its items change, the choice.
struct Seleccion {
    int opcion, jugadores, idioma, circuito;
    bool contraReloj, elegido;

    Seleccion(const Menu& menu, int jugadores)
        : opcion(menu.opcion), jugadores(jugadores), idioma(menu.idioma.idiomaActual),
          circuito(menu.circuitos.actual), contraReloj(menu.contraReloj), elegido(menu.elegido) {}
    bool Movida(const Seleccion& o) const {
        return opcion != o.opcion || jugadores != o.jugadores || idioma != o.idioma ||
               circuito != o.circuito || contraReloj != o.contraReloj;
    }
};

// A click for a tick of the menu: choose when an item was chosen, move when the selection or
// a value moved.
void Clic(const Seleccion& antes, const Seleccion& despues) {
    SalidaSonido* salida = SalidaSonido::Actual();
    if (!salida)
        return;
    if (despues.elegido && !antes.elegido)
        salida->Tocar(Efecto::MENU_ELEGIR);
    else if (despues.Movida(antes))
        salida->Tocar(Efecto::MENU_MOVER);
}

} // namespace

BITMAP* AbrirMenu(Menu& menu, Video& video, const std::string& circuito, ArchivoMarcas& marcas,
                  std::atomic<int>& ticks, const std::atomic<bool>& cerrarVentana) {
    menu.idioma.ElegirIdiomaConfigurado();
    menu.circuitos.Listar();
    // Thrown before the picture is loaded, so there is no bitmap to free. MenuPrincipal relies on
    // a list with a track in it when it asks for Actual at the end.
    if (menu.circuitos.Vacia())
        throw Excepcion(std::string("No valid track files found in ") + ListaCircuitos::CARPETA +
                        " (trackcheck tells why a track is refused)");
    menu.circuitos.Elegir(circuito);
    marcas.Cargar();
    menu.marcas = marcas.Actuales();
    BITMAP* titulo = video.CargarPng("data.dat#title", TIPO_VIDEO, video.ancho, video.alto);
    // Ticks counted while loading are dropped.
    ticks = 0;
    menu.IgnorarTeclasPulsadas(Menu::LeerTeclado(cerrarVentana));
    return titulo;
}

int MenuPrincipal(Video& video, int& jugadores, std::string& circuito, ArchivoMarcas& marcas,
                  const Fuentes& fuentes, std::atomic<int>& ticks,
                  const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite,
                  bool* contraReloj) {
    return MenuPrincipal(video, jugadores, circuito, marcas, fuentes, ticks, cerrarVentana, limite,
                         nullptr, contraReloj);
}

int MenuPrincipal(Video& video, int& jugadores, std::string& circuito, ArchivoMarcas& marcas,
                  const Fuentes& fuentes, std::atomic<int>& ticks,
                  const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite,
                  const EnlaceRed& red, bool* contraReloj) {
    Menu menu(red ? Menu::ItemsRed() : Menu::ItemsTitulo());
    if (contraReloj != nullptr)
        menu.contraReloj = *contraReloj;
    std::unique_ptr<BITMAP, BorrarBitmap> titulo(
        AbrirMenu(menu, video, circuito, marcas, ticks, cerrarVentana));
    PantallaRed pantalla;

    do {
        // Before the ticks: those that elapse while it sleeps are run before the frame.
        limite.Esperar();
        while (ticks > 0) {
            const Seleccion antes(menu, jugadores);
            menu.Actualizar(Menu::LeerTeclado(cerrarVentana), jugadores);
            Clic(antes, Seleccion(menu, jugadores));
            --ticks;
        }
        static const std::string ninguno;
        const std::string& elegido =
            menu.circuitos.Vacia() ? ninguno : menu.circuitos.Actual().fichero;
        if (red && red(jugadores, elegido, menu.quitar, pantalla) && !menu.elegido) {
            menu.opcion = menu.Posicion(Menu::EMPEZAR);
            menu.elegido = true;
        }
        menu.quitar = 0;
        menu.circuitoAnfitrion = pantalla.circuitoAnfitrion;
        menu.Dibujar(video.ObtenerBitmap(), titulo.get(), jugadores, fuentes,
                     red ? pantalla.estado.c_str() : nullptr, &pantalla.maquinas);
        video.Actualizar();
    } while (!menu.elegido);
    circuito = menu.circuitos.Actual().fichero;
    if (contraReloj != nullptr)
        *contraReloj = menu.contraReloj;
    return menu.Elegida();
}
