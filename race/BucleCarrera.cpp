#include "race/BucleCarrera.h"

#include <allegro.h>

#include <algorithm>
#include <optional>

#include "race/Carrera.h"
#include "race/PantallaCarrera.h"
#include "sonido/SalidaSonido.h"
#include "sonido/SonidoCarrera.h"
#include "video/LimiteFotogramas.h"
#include "video/Video.h"

namespace {

/// Hears the race's steps while it lives: the race's own trasPaso runs first, then the sound.
/// Restores trasPaso when the loop ends, however it ends.
class OirPasos {
  public:
    OirPasos(Carrera& carrera, SonidoCarrera& sonido) : carrera(carrera), previo(carrera.trasPaso) {
        carrera.trasPaso = [this, &sonido] {
            if (previo)
                previo();
            sonido.Paso();
        };
    }
    ~OirPasos() { carrera.trasPaso = previo; }
    OirPasos(const OirPasos&) = delete;
    OirPasos& operator=(const OirPasos&) = delete;

  private:
    Carrera& carrera;
    std::function<void()> previo;
};

} // namespace

void BucleCarrera::EmpezarSonido(SonidoCarrera& sonido, const Carrera& carrera, int ancho,
                                 int alto) {
    SonidoCarrera::Oyente oyentes[SonidoCarrera::MAX_OYENTES];
    const int n = std::min(carrera.vistas, SonidoCarrera::MAX_OYENTES);
    for (int i = 0; i < n; ++i) {
        const Carrera::Vista v = Carrera::Disposicion(carrera.vistas, i, ancho, alto);
        oyentes[i].coche = &carrera.cochesCarrera[carrera.primeraVista + i];
        oyentes[i].pan = SonidoCarrera::PanDeVista(v.x + v.ancho / 2, ancho);
    }
    sonido.Empezar(carrera.circuito, oyentes, n);
}

void BucleCarrera::Jugar(Video& video, Carrera& carrera, ModoCarrera& modo, const Fuentes& fuentes,
                         std::atomic<int>& ticks, const std::atomic<bool>& cerrarVentana,
                         LimiteFotogramas& limite, bool cuentaAtras,
                         const SuperposicionCarrera* superposicion) {
    if (carrera.fondo == nullptr)
        carrera.fondo = video.CargarPng(IMAGEN_FONDO, TIPO_VIDEO, video.ancho, video.alto);
    PantallaCarrera pantalla(fuentes);
    pantalla.PonerSuperposicion(superposicion);
    Ventana ventana;
    ventana.leerTeclas = [&cerrarVentana] { return LeerTeclado(cerrarVentana); };
    // The race's sound, when the game plays effects.
    std::optional<SonidoCarrera> sonido;
    std::optional<OirPasos> oir;
    if (SalidaSonido* salida = SalidaSonido::Actual()) {
        sonido.emplace(salida->Voces(), salida->Muestras(), salida->Volumen());
        EmpezarSonido(*sonido, carrera, video.ancho, video.alto);
        oir.emplace(carrera, *sonido);
    }
    ventana.dibujar = [&](int luz) {
        if (sonido)
            sonido->Luz(luz);
        pantalla.PonerLuz(luz);
        pantalla.Mostrar(video, carrera);
    };
    CuentaAtras cuenta(cuentaAtras);
    ticks = 0; // drop the ticks that elapsed while loading
    Correr(carrera, modo, cuenta, ticks, limite, ventana);
}

TeclasCarrera BucleCarrera::LeerTeclado(const std::atomic<bool>& cerrarVentana) {
    TeclasCarrera teclas;
    // Closing the window leaves like Esc; the shell then ends the program.
    teclas.cerrar = cerrarVentana;
    teclas.salir = key[KEY_ESC] != 0 || teclas.cerrar;
    teclas.enter = key[KEY_ENTER] != 0;
    teclas.otraVez = key[KEY_R] != 0;
    teclas.anterior = key[KEY_LEFT] != 0;
    teclas.siguiente = key[KEY_RIGHT] != 0;
    return teclas;
}

void BucleCarrera::Correr(const Carrera& carrera, ModoCarrera& modo, CuentaAtras& cuenta,
                          std::atomic<int>& ticks, LimiteFotogramas& limite,
                          const Ventana& ventana) {
    int dibujado = -1; // the ticks of lights and race shown by the last frame
    int cambiosDibujados = -1;
    for (;;) {
        TeclasCarrera teclas = ventana.leerTeclas();
        if (cuenta.Parada()) {
            teclas.enter = false;
            std::atomic<int> ninguno{0};
            if (!modo.Turno(teclas, ninguno))
                return;
            // Ticks left over at "go" are the race's: the next turn steps them.
            if (!modo.PuedeContar())
                ticks = 0;
            for (; ticks > 0 && cuenta.Parada(); --ticks)
                cuenta.Tick();
        } else if (!modo.Turno(teclas, ticks)) {
            return;
        }
        // With a frame limit, a turn in which nothing moved would draw the last frame again:
        // wait for the next tick instead, and draw it as soon as it comes.
        const int ahora = cuenta.Transcurridos() + carrera.reloj;
        const int cambios = modo.Cambios();
        if (limite.Activo() && ahora == dibujado && cambios == cambiosDibujados) {
            limite.EsperarPaso();
            continue;
        }
        dibujado = ahora;
        cambiosDibujados = cambios;
        ventana.dibujar(cuenta.Luz(carrera.reloj));
        // The ticks that elapse while it sleeps are all run by the next turn, before its frame.
        limite.Esperar();
    }
}
