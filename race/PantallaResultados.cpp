#include "race/PantallaResultados.h"

#include <cstdio>

#include "base/Disposicion.h"
#include "base/FormatearTiempo.h"
#include "race/Carrera.h"
#include "race/PantallaCarrera.h"
#include "race/Resultados.h"
#include "text/ClavesTraduccion.h"
#include "text/strtab.h"
#include "video/Video.h"

namespace {

constexpr std::size_t TAM_TEXTO = 160; // longer texts are cut

// makecol packs a colour for the current colour depth, so the set is built inside each drawing
// call, once the graphics mode is known, and not as global constants.
struct Colores {
    int panel = makecol(16, 20, 32);
    int blanco = makecol(255, 255, 255);
    int gris = makecol(192, 192, 192);
    int resalte = makecol(40, 56, 96);
    int record = makecol(255, 220, 64);
};

// A null font falls back to Allegro's built-in one, so the table can still be drawn.
const FONT* O(const FONT* f) {
    return f ? f : font;
}

/// The player of this machine who drove the car (0 to 3), -1 for the computer's cars.
int JugadorDe(const Carrera& carrera, int coche) {
    // With primeraVista 2 and vistas 2, cars 2 and 3 become players 0 and 1; car 4 gives 2, which
    // is out of range, and so -1.
    const int jugador = coche - carrera.primeraVista;
    return carrera.DePersona(coche) && jugador >= 0 && jugador < carrera.vistas ? jugador : -1;
}

} // namespace

void PantallaResultados::NombrarEnRed(int maquina, const PilotosRed& p) {
    enRed = true;
    yo = maquina;
    pilotos = p;
}

void PantallaResultados::NombrarPiloto(char* texto, std::size_t tam, const Carrera& carrera,
                                       int coche) const {
    const int jugador = JugadorDe(carrera, coche);
    const PilotoRed otro =
        enRed && coche >= 0 && coche < Carrera::NUM_COCHES ? pilotos[coche] : PilotoRed{};
    if (jugador >= 0)
        std::snprintf(texto, tam, "%s", strtab_get(CLAVE_RESULTS_PLAYER, jugador + 1));
    else if (otro.maquina == 0 && yo != 0)
        std::snprintf(texto, tam, "%s", strtab_get(CLAVE_RESULTS_HOST_PLAYER, otro.persona + 1));
    else if (otro.maquina > 0 && otro.maquina != yo)
        std::snprintf(texto, tam, "%s",
                      strtab_get(CLAVE_RESULTS_MACHINE_PLAYER, otro.maquina, otro.persona + 1));
    else
        std::snprintf(texto, tam, "%s", strtab_get(CLAVE_RESULTS_COMPUTER));
}

void PantallaResultados::Dibujar(BITMAP* B, const Carrera& carrera,
                                 const std::string& repeticion) const {
    using namespace disposicion::resultados;
    const Colores c;
    const FONT* grande = O(fuentes.newtown);
    const FONT* pequena = O(fuentes.smallFont);
    if (carrera.fondo)
        blit(carrera.fondo, B, 0, 0, 0, 0, B->w, B->h);
    else
        clear_bitmap(B);
    rectfill(B, PANEL_IZQUIERDA, PANEL_ARRIBA, PANEL_DERECHA, PANEL_ABAJO, c.panel);
    rect(B, PANEL_IZQUIERDA, PANEL_ARRIBA, PANEL_DERECHA, PANEL_ABAJO, c.blanco);
    const int centro = (PANEL_IZQUIERDA + PANEL_DERECHA + 1) / 2;
    textout_centre_ex(B, grande, carrera.circuito.nombre.c_str(), centro, TITULO_Y, c.blanco, -1);
    char texto[TAM_TEXTO];
    std::snprintf(texto, sizeof texto, "%s: %d", strtab_get(CLAVE_LAPS),
                  carrera.circuito.numeroVueltas);
    textout_centre_ex(B, pequena, texto, centro, VUELTAS_Y, c.gris, -1);
    DibujarFilas(B, carrera);
    if (!repeticion.empty())
        textout_centre_ex(B, pequena, strtab_get(CLAVE_RESULTS_REPLAY, repeticion.c_str()), centro,
                          REPETICION_Y, c.gris, -1);
    textout_centre_ex(B, pequena, strtab_get(claveTeclas), centro, TECLAS_Y, c.blanco, -1);
}

void PantallaResultados::DibujarFilas(BITMAP* B, const Carrera& carrera) const {
    using namespace disposicion::resultados;
    const Colores c;
    const FONT* f = O(fuentes.smallFont);
    // Each strtab_get overwrites the last one's text: every text is drawn before the next.
    textout_right_ex(B, f, strtab_get(CLAVE_RESULTS_PLACE), PUESTO_DERECHA, CABECERA_Y, c.gris, -1);
    textout_ex(B, f, strtab_get(CLAVE_RESULTS_DRIVER), PILOTO_X, CABECERA_Y, c.gris, -1);
    textout_ex(B, f, strtab_get(CLAVE_RESULTS_TIME), TIEMPO_X, CABECERA_Y, c.gris, -1);
    textout_ex(B, f, strtab_get(CLAVE_BEST_LAP), MEJOR_X, CABECERA_Y, c.gris, -1);
    char texto[TAM_TEXTO];
    char tiempo[32];
    for (const Resultados::Fila& fila : Resultados::DeCarrera(carrera)) {
        if (fila.puesto == 0)
            continue; // a time trial has fewer cars than rows
        const int y = PRIMERA_FILA_Y + (fila.puesto - 1) * SEPARACION_FILAS;
        const bool propia = JugadorDe(carrera, fila.coche) >= 0;
        if (propia)
            rectfill(B, PANEL_IZQUIERDA + 8, y - (ALTO_FILA - text_height(f)) / 2,
                     PANEL_DERECHA - 8, y - (ALTO_FILA - text_height(f)) / 2 + ALTO_FILA - 1,
                     c.resalte);
        const int color = propia ? c.blanco : c.gris;
        std::snprintf(texto, sizeof texto, "%d", fila.puesto);
        textout_right_ex(B, f, texto, PUESTO_DERECHA, y, color, -1);
        NombrarPiloto(texto, sizeof texto, carrera, fila.coche);
        textout_ex(B, f, texto, PILOTO_X, y, color, -1);
        if (fila.terminado) {
            FormatearTiempo(texto, sizeof texto, fila.tiempo);
        } else {
            // Still racing: the lap it is on.
            const int vuelta =
                fila.vueltas < carrera.circuito.numeroVueltas ? fila.vueltas + 1 : fila.vueltas;
            PantallaCarrera::FormatearVuelta(texto, sizeof texto, strtab_get(CLAVE_LAP), vuelta,
                                             carrera.circuito.numeroVueltas);
        }
        textout_ex(B, f, texto, TIEMPO_X, y, color, -1);
        if (fila.mejorVuelta >= 0) {
            FormatearTiempo(tiempo, sizeof tiempo, fila.mejorVuelta);
            std::snprintf(texto, sizeof texto, "%s (%d)", tiempo, fila.numeroMejorVuelta);
            textout_ex(B, f, texto, MEJOR_X, y, color, -1);
        }
        if (fila.record)
            textout_ex(B, f, strtab_get(CLAVE_RESULTS_RECORD),
                       MEJOR_X + text_length(f, "00:00:00 (00)  "), y, c.record, -1);
    }
}

void PantallaResultados::Mostrar(Video& video, const Carrera& carrera,
                                 const std::string& repeticion) const {
    BITMAP* destino = video.ObtenerBitmap();
    // One lock spans the whole frame, and it is released before the bitmap is presented.
    acquire_bitmap(destino);
    Dibujar(destino, carrera, repeticion);
    release_bitmap(destino);
    video.Actualizar();
}
