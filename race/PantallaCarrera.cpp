#include "race/PantallaCarrera.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/Disposicion.h"
#include "base/Excepcion.h"
#include "base/FormatearTiempo.h"
#include "race/Carrera.h"
#include "race/CuentaAtras.h"
#include "race/SuperposicionCarrera.h"
#include "race/TextoMonoespaciado.h"
#include "text/ClavesTraduccion.h"
#include "text/strtab.h"
#include "video/Video.h"
#include "world/Baliza.h"

namespace {

// Pixels of the background copied into each viewport: the picture is a whole frame.
constexpr int ANCHO_FONDO = disposicion::pantalla::ANCHO;
constexpr int ALTO_FONDO = disposicion::pantalla::ALTO;
constexpr double KMH_POR_VELOCIDAD = 120.0;     // shown speed per world unit per tick
constexpr double PIXELES_POR_POTENCIA = 4000.0; // power bar: 0.02 of power is 80 pixels
constexpr std::size_t TAM_TEXTO = 128;          // readout buffers; longer texts are cut

// Truncates towards zero within a range that Allegro's clipping handles: huge or
// non-finite values must not become undefined conversions or overflow there.
constexpr double LIMITE_COORDENADA = 30000.0; // pixels
int Truncar(double v, double limite = LIMITE_COORDENADA) {
    // NaN would pass std::clamp unchanged, so non-finite values become 0 first; a finite 45000
    // becomes 30000 with the default limit.
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::clamp(v, -limite, limite));
}

struct Colores {
    int negro, relojApagado, reloj, blanco, potencia, siguiente, otro;
    Colores()
        : negro(0), relojApagado(makecol(0, 92, 92)), reloj(makecol(0, 224, 224)),
          blanco(makecol(255, 255, 255)), potencia(makecol(200, 64, 64)),
          siguiente(makecol(100, 255, 100)), otro(makecol(200, 200, 200)),
          record(makecol(255, 220, 64)), rojo(makecol(230, 30, 30)), verde(makecol(40, 220, 60)),
          apagada(makecol(64, 64, 64)) {}
    int record, rojo, verde, apagada;
};

const FONT* O(const FONT* f) {
    return f ? f : font;
}

} // namespace

PantallaCarrera::PantallaCarrera(const Fuentes& f)
    : fuentes{O(f.crystal), O(f.newtown), O(f.smallFont)} {}

PantallaCarrera::~PantallaCarrera() {
    LiberarVistas();
}

void PantallaCarrera::Mostrar(Video& video, Carrera& carrera) {
    BITMAP* destino = video.ObtenerBitmap();
    acquire_bitmap(destino);
    Dibujar(destino, carrera);
    release_bitmap(destino);
    video.Actualizar();
    LiberarVistas();
}

void PantallaCarrera::LiberarVistas() {
    for (BITMAP*& v : vistas) {
        if (v)
            destroy_bitmap(v);
        // v is a reference, so the entry itself becomes null and a repeated call destroys nothing
        // twice.
        v = nullptr;
    }
}

void PantallaCarrera::FormatearVelocidad(char* texto, std::size_t tam, double velocidad) {
    // A speed of 1.5 gives 180, shown as "0180 Km/h". The limit is INT_MAX because this is no
    // coordinate.
    std::snprintf(texto, tam, "%04d Km/h", Truncar(velocidad * KMH_POR_VELOCIDAD, INT_MAX));
}

void PantallaCarrera::FormatearVuelta(char* texto, std::size_t tam, const char* palabra, int vuelta,
                                      int totalVueltas) {
    // snprintf cuts a long translated word at tam and still ends the text with a null.
    std::snprintf(texto, tam, "%s: %d/%d", palabra, vuelta, totalVueltas);
}

void PantallaCarrera::FormatearPosicion(char* texto, std::size_t tam, const char* palabra,
                                        int posicion) {
    std::snprintf(texto, tam, "%s: %d", palabra, posicion);
}

void PantallaCarrera::Dibujar(BITMAP* B, Carrera& carrera) {
    LiberarVistas();
    if (carrera.vistas == 3)
        clear_bitmap(B); // the two bottom strips no viewport covers
    // B is the draw bitmap, as large as the screen.
    for (int i = 0; i < carrera.vistas; ++i) {
        const Carrera::Vista v = Carrera::Disposicion(carrera.vistas, i, B->w, B->h);
        vistas[i] = create_sub_bitmap(B, v.x, v.y, v.ancho, v.alto);
        // Only a lack of memory makes it fail.
        if (!vistas[i])
            throw Excepcion("Error al crear la vista del jugador " + std::to_string(i + 1));
    }
    for (int i = 0; i < carrera.vistas; ++i) {
        BITMAP* V = vistas[i];
        if (carrera.fondo)
            blit(carrera.fondo, V, 0, 0, (V->w - ANCHO_FONDO) / 2, (V->h - ALTO_FONDO) / 2,
                 ANCHO_FONDO, ALTO_FONDO);
        carrera.circuito.Dibujar(V, carrera.camaras[i]);
        if (superposicion)
            superposicion->Dibujar(V, carrera, i);
    }
    DibujarReloj(B, carrera.reloj);
    for (int i = 0; i < carrera.vistas; ++i) {
        DibujarJugador(vistas[i], carrera, i);
        if (luz >= 0)
            DibujarLuces(vistas[i]);
    }
    if (carrera.carreraTerminada)
        textout_centre_ex(B, fuentes.newtown, strtab_get(CLAVE_PRESS_ENTER_TO_CONTINUE), 320, 220,
                          Colores().blanco, -1);
}

void PantallaCarrera::DibujarLuces(BITMAP* V) const {
    using namespace disposicion::jugador;
    const int x = V->w / 2 - LUCES_ANCHO / 2;
    const int y = LUCES_Y;
    const Colores c;
    rectfill(V, x, y, x + LUCES_ANCHO - 1, y + LUCES_ALTO - 1, c.negro);
    rect(V, x, y, x + LUCES_ANCHO - 1, y + LUCES_ALTO - 1, c.otro);
    for (int i = 0; i < CuentaAtras::LUCES; ++i) {
        // As many red lights as seconds to go, from the left; at "go" all are green.
        const int color = luz == 0 ? c.verde : i < luz ? c.rojo : c.apagada;
        // i - 1 places the lights at -1, 0 and 1 separations from the centre, which holds while
        // LUCES is 3.
        circlefill(V, V->w / 2 + (i - 1) * LUZ_SEPARACION, y + LUCES_ALTO / 2, LUZ_RADIO, color);
    }
}

void PantallaCarrera::DibujarReloj(BITMAP* B, int reloj) {
    using namespace disposicion::reloj;
    const Colores c;
    char texto[TAM_TEXTO];
    rectfill(B, PANEL_IZQUIERDA, PANEL_ARRIBA, PANEL_DERECHA, PANEL_ABAJO, c.negro);
    // The dim eights lie under the time like the unlit segments of a digital display. Both texts
    // share position and final argument so that the digits line up.
    TextoMonoespaciado(B, fuentes.crystal, "88:88:88", TEXTO_X, TEXTO_Y, c.relojApagado, '0');
    FormatearTiempo(texto, sizeof texto, reloj);
    TextoMonoespaciado(B, fuentes.crystal, texto, TEXTO_X, TEXTO_Y, c.reloj, '0');
}

void PantallaCarrera::DibujarJugador(BITMAP* V, Carrera& carrera, int i) {
    using namespace disposicion::jugador;
    const Colores c;
    // i is the viewport, not the car: with primeraVista = 4, viewport 1 shows car 5.
    const Coche& coche = carrera.cochesCarrera[carrera.primeraVista + i];
    const int w = V->w;
    const int h = V->h;
    char texto[TAM_TEXTO];

    FormatearVelocidad(texto, sizeof texto, coche.velocidad);
    TextoMonoespaciado(V, fuentes.crystal, texto, VELOCIDAD_X, h - VELOCIDAD_SOBRE_FONDO, c.reloj,
                       '0');

    FormatearVuelta(texto, sizeof texto, strtab_get(CLAVE_LAP), coche.vueltas + 1,
                    carrera.circuito.numeroVueltas);
    textout_ex(V, fuentes.newtown, texto, VUELTA_X, LINEA_Y, c.blanco, -1);

    // Before the first step (the start lights) there is no race order yet.
    const int posicion = carrera.Posicion(&coche);
    if (posicion > 0) {
        FormatearPosicion(texto, sizeof texto, strtab_get(CLAVE_POSITION), posicion);
        textout_centre_ex(V, fuentes.smallFont, texto, w / 2, LINEA_Y, c.blanco, -1);
    }

    // A power of 0.02 ends the bar 80 pixels right of POTENCIA_X; Truncar bounds a huge value
    // before it becomes an int.
    rectfill(V, POTENCIA_X, h - POTENCIA_SOBRE_FONDO,
             Truncar(coche.potencia * PIXELES_POR_POTENCIA + POTENCIA_X), h - POTENCIA_BAJO_FONDO,
             c.potencia);

    if (coche.terminado) {
        textout_centre_ex(V, fuentes.smallFont, strtab_get(CLAVE_FINISHED), w / 2, h / 3, c.blanco,
                          -1);
        int puesto = 0, tiempo = 0;
        // Place and time come from the finishing order, so they stay put while other cars race on.
        // In a viewport 240 pixels high the three texts start at 80, 95 and 160.
        if (carrera.Llegada(&coche, puesto, tiempo)) {
            std::snprintf(texto, sizeof texto, "%d", puesto);
            textout_centre_ex(V, fuentes.newtown, texto, w / 2, h / 3 + 15, c.blanco, -1);
            FormatearTiempo(texto, sizeof texto, tiempo);
            textout_centre_ex(V, fuentes.newtown, texto, w / 2, (2 * h) / 3, c.reloj, -1);
        }
    }

    if (carrera.AvisoRecord(i))
        textout_centre_ex(V, fuentes.smallFont, strtab_get(CLAVE_NEW_LAP_RECORD), w / 2,
                          h / 2 + AVISO_RECORD_BAJO_CENTRO, c.record, -1);

    DibujarMinimapaTranslucido(V, carrera, i);
}

void PantallaCarrera::DibujarMinimapaTranslucido(BITMAP* V, Carrera& carrera, int i) {
    BITMAP* minimapa = create_bitmap(LADO_MINIMAPA, LADO_MINIMAPA);
    if (!minimapa)
        return;
    clear_to_color(minimapa, 0);
    DibujarMinimapa(minimapa, carrera.circuito, carrera.cochesCarrera[carrera.primeraVista + i],
                    carrera.camaras[i]);
    if (superposicion)
        superposicion->DibujarMinimapa(minimapa, carrera, i);
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    set_trans_blender(0, 0, 0, ALFA_MINIMAPA);
    draw_trans_sprite(V, minimapa, V->w - LADO_MINIMAPA, V->h - LADO_MINIMAPA);
    solid_mode();
    destroy_bitmap(minimapa);
}

void PantallaCarrera::PuntoMinimapa(const Camara& camara, double x, double y, int& mx, int& my) {
    const int centro = LADO_MINIMAPA / 2;
    mx = Truncar((x - camara.x - camara.ancho * 0.5) * ESCALA_MINIMAPA + centro);
    my = Truncar((y - camara.y - camara.alto * 0.5) * ESCALA_MINIMAPA + centro);
}

void PantallaCarrera::DibujarMinimapa(BITMAP* minimapa, const Circuito& circuito,
                                      const Coche& coche, const Camara& camara) {
    const Colores c;
    const int centro = LADO_MINIMAPA / 2;
    // The minimap's centre is the viewport's centre in the world.
    auto mx = [&](double px) {
        int x, y;
        PuntoMinimapa(camara, px, 0.0, x, y);
        return x;
    };
    auto my = [&](double py) {
        int x, y;
        PuntoMinimapa(camara, 0.0, py, x, y);
        return y;
    };
    const Vector2D salida = circuito.CentroSalida();
    const int sx = mx(salida.x);
    const int sy = my(salida.y);
    const int n = static_cast<int>(circuito.balizas.size());
    // The line and dot of where the car goes next are highlighted; nullptr is the start line.
    const Baliza* siguiente = circuito.SiguienteBaliza(coche);
    auto color = [&](const Baliza* b) { return b == siguiente ? c.siguiente : c.otro; };
    auto bx = [&](int j) { return mx(circuito.balizas[j]->x); };
    auto by = [&](int j) { return my(circuito.balizas[j]->y); };

    if (n > 0) {
        line(minimapa, sx, sy, bx(0), by(0), color(circuito.balizas[0]));
        line(minimapa, sx, sy, bx(n - 1), by(n - 1), color(nullptr));
        for (int j = 0; j + 1 < n; ++j)
            line(minimapa, bx(j), by(j), bx(j + 1), by(j + 1), color(circuito.balizas[j + 1]));
    }
    circlefill(minimapa, sx, sy, RADIO_PUNTO, color(nullptr));
    for (int j = 0; j < n; ++j)
        circlefill(minimapa, bx(j), by(j), RADIO_PUNTO, color(circuito.balizas[j]));
    circlefill(minimapa, centro, centro, RADIO_PUNTO, c.blanco);
}
