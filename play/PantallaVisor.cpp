#include "play/PantallaVisor.h"

#include <algorithm>
#include <cstdio>

#include "base/FormatearTiempo.h"
#include "replay/VisorRepeticion.h"
#include "text/ClavesTraduccion.h"
#include "text/strtab.h"

namespace {

const char* const NOMBRES_VELOCIDAD[VisorRepeticion::NUMERO_VELOCIDADES] = {"x1/4", "x1/2", "x1",
                                                                           "x2", "x4"};
constexpr int MARGEN = 4; // pixels of black around a text

const FONT* O(const FONT* f) {
    return f ? f : font;
}

} // namespace

int PantallaVisor::XDePaso(long long paso, long long pasos) {
    if (pasos <= 0)
        return BARRA_IZQUIERDA;
    const long long ancho = BARRA_DERECHA - BARRA_IZQUIERDA;
    return BARRA_IZQUIERDA + static_cast<int>(std::clamp(paso, 0LL, pasos) * ancho / pasos);
}

void PantallaVisor::FormatearEstado(char* texto, std::size_t tam, const VisorRepeticion& visor) {
    char ahora[32], total[32];
    FormatearTiempo(ahora, sizeof ahora, visor.Paso());
    FormatearTiempo(total, sizeof total, static_cast<int>(visor.Pasos()));
    const char* estado = visor.Pausado() ? strtab_get(CLAVE_REPLAY_PAUSED)
                                         : NOMBRES_VELOCIDAD[visor.Velocidad()];
    std::snprintf(texto, tam, "%s  %s / %s", estado, ahora, total);
}

void PantallaVisor::Dibujar(BITMAP* B, const VisorRepeticion& visor) const {
    DibujarBarra(B, visor);
    if (visor.MostrarVelocidad()) {
        char estado[128];
        FormatearEstado(estado, sizeof estado, visor);
        DibujarTexto(B, O(fuentes.newtown), estado, ESTADO_Y);
    }
    if (visor.MostrarAyuda()) {
        DibujarTexto(B, O(fuentes.smallFont), strtab_get(CLAVE_REPLAY_KEYS), AYUDA_Y);
        DibujarTexto(B, O(fuentes.smallFont), strtab_get(CLAVE_REPLAY_KEYS_MORE),
                     AYUDA_Y + LINEA_AYUDA);
    }
}

void PantallaVisor::DibujarBarra(BITMAP* B, const VisorRepeticion& visor) const {
    const long long pasos = visor.Pasos();
    const int x = XDePaso(visor.Paso(), pasos);
    rectfill(B, BARRA_IZQUIERDA, BARRA_ARRIBA, BARRA_DERECHA, BARRA_ABAJO, makecol(24, 24, 32));
    rectfill(B, BARRA_IZQUIERDA, BARRA_ARRIBA, x, BARRA_ABAJO, makecol(0, 140, 140));
    rect(B, BARRA_IZQUIERDA, BARRA_ARRIBA, BARRA_DERECHA, BARRA_ABAJO, makecol(200, 200, 200));
    const int amarillo = makecol(255, 220, 64);
    for (int fin : visor.FinesVuelta())
        vline(B, XDePaso(fin, pasos), BARRA_ARRIBA - 3, BARRA_ABAJO, amarillo);
    const int blanco = makecol(255, 255, 255);
    rectfill(B, x - 1, BARRA_ARRIBA - 4, x + 1, BARRA_ABAJO + 1, blanco);
}

void PantallaVisor::DibujarTexto(BITMAP* B, const FONT* f, const char* texto, int y) const {
    const int ancho = text_length(f, texto);
    const int x = 320 - ancho / 2;
    rectfill(B, x - MARGEN, y - MARGEN, x + ancho + MARGEN, y + text_height(f) + MARGEN,
             makecol(0, 0, 0));
    textout_ex(B, f, texto, x, y, makecol(255, 255, 255), -1);
}
