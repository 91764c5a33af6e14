#include "frontend/MenuOpciones.h"

#include "base/ArchivoAjustes.h"
#include "frontend/Menu.h"
#include "frontend/PantallaOpciones.h"
#include "sonido/SalidaSonido.h"
#include "video/LimiteFotogramas.h"
#include "video/Video.h"

#include <allegro.h>

#include <memory>
#include <utility>

namespace {

struct BorrarBitmap {
    void operator()(BITMAP* b) const { destroy_bitmap(b); }
};

} // namespace

void MenuOpciones(Video& video, ArchivoAjustes& archivo, const Fuentes& fuentes,
                  std::atomic<int>& ticks, const std::atomic<bool>& cerrarVentana,
                  LimiteFotogramas& limite) {
    PantallaOpciones::Sonido sonido;
    sonido.digital = SalidaSonido::Digital();
    sonido.midi = SalidaSonido::Midi();
    // Heard at once: the menu's click at the effects' new volume (none when muted).
    sonido.aplicar = [](const AjustesSonido& volumenes) {
        SalidaSonido::PonerVolumenes(volumenes);
        if (SalidaSonido* salida = SalidaSonido::Actual())
            salida->Tocar(Efecto::MENU_MOVER);
    };
    PantallaOpciones pantalla(PantallaOpciones::ValoresConfigurados(), num_joysticks,
                              std::move(sonido));
    pantalla.idioma.ElegirIdiomaConfigurado();
    std::unique_ptr<BITMAP, BorrarBitmap> titulo(
        video.CargarPng("data.dat#title", TIPO_VIDEO, video.ancho, video.alto));
    ticks = 0;
    pantalla.IgnorarTeclasPulsadas(Menu::LeerTeclado(cerrarVentana));
    do {
        limite.Esperar();
        while (ticks > 0 && !pantalla.Terminada()) {
            pantalla.Actualizar(Menu::LeerTeclado(cerrarVentana));
            --ticks;
        }
        pantalla.Dibujar(video.ObtenerBitmap(), titulo.get(), fuentes);
        video.Actualizar();
    } while (!pantalla.Terminada());
    archivo.Cambiar(pantalla.Cambios());
}
