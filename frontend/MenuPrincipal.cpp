#include "frontend/MenuPrincipal.h"

#include "app/Aplicacion.h"
#include "frontend/Idioma.h"
#include "frontend/Menu.h"
#include "video/Video.h"

#include <memory>

namespace {

struct BorrarBitmap {
    void operator()(BITMAP* b) const { destroy_bitmap(b); }
};

} // namespace

int MenuPrincipal(Video& video, int& jugadores) {
    ElegirIdiomaConfigurado();
    std::unique_ptr<BITMAP, BorrarBitmap> titulo(video.CargarPng("data.dat#title", TIPO_VIDEO));
    // Ticks counted while loading are dropped.
    ticksPendientes = 0;
    Menu menu;
    menu.IgnorarTeclasPulsadas(Menu::LeerTeclado());

    do {
        while (ticksPendientes > 0) {
            menu.Actualizar(Menu::LeerTeclado(), jugadores);
            --ticksPendientes;
        }
        menu.Dibujar(video.ObtenerBitmap(), titulo.get(), jugadores);
        video.Actualizar();
    } while (!menu.elegido);
    return menu.opcion;
}
