#include "play/PantallaRepeticiones.h"

#include <algorithm>
#include <utility>

#include "base/FormatearTiempo.h"
#include "text/ClavesTraduccion.h"
#include "text/strtab.h"

namespace {

const FONT* O(const FONT* f) {
    return f ? f : font;
}

/// Draws texto from x, cut at the pixel derecha (a long track name must not run over).
void TextoCortado(BITMAP* B, const FONT* f, const std::string& texto, int x, int y, int derecha,
                  int color) {
    std::string t = texto;
    while (!t.empty() && x + text_length(f, t.c_str()) > derecha)
        t.pop_back();
    textout_ex(B, f, t.c_str(), x, y, color, -1);
}

} // namespace

PantallaRepeticiones::PantallaRepeticiones(std::vector<ListaRepeticiones::Entrada> l)
    : lista(std::move(l)) {}

PantallaRepeticiones::Accion PantallaRepeticiones::Tecla(int k) {
    const int n = static_cast<int>(lista.size());
    switch (k) {
    case KEY_ESC:
        return Accion::SALIR;
    case KEY_ENTER:
    case KEY_ENTER_PAD:
        return n > 0 && lista[elegida].legible ? Accion::VER : Accion::NADA;
    case KEY_UP:
        Elegir(elegida - 1);
        break;
    case KEY_DOWN:
        Elegir(elegida + 1);
        break;
    case KEY_PGUP:
        Elegir(elegida - FILAS_VISIBLES);
        break;
    case KEY_PGDN:
        Elegir(elegida + FILAS_VISIBLES);
        break;
    case KEY_HOME:
        Elegir(0);
        break;
    case KEY_END:
        Elegir(n - 1);
        break;
    default:
        break;
    }
    return Accion::NADA;
}

void PantallaRepeticiones::Elegir(int fila) {
    elegida = std::clamp(fila, 0, std::max(0, static_cast<int>(lista.size()) - 1));
    primera = std::clamp(primera, elegida - FILAS_VISIBLES + 1, elegida);
}

void PantallaRepeticiones::MarcarIlegible(const std::string& error) {
    if (lista.empty())
        return;
    ListaRepeticiones::Entrada& e = lista[elegida];
    e.legible = false;
    e.error = error;
}

void PantallaRepeticiones::Dibujar(BITMAP* B, const Fuentes& fuentes) const {
    const FONT* grande = O(fuentes.newtown);
    const FONT* f = O(fuentes.smallFont);
    const int blanco = makecol(255, 255, 255);
    const int gris = makecol(160, 160, 160);
    clear_to_color(B, makecol(16, 20, 32));
    textout_centre_ex(B, grande, strtab_get(CLAVE_REPLAYS_TITLE), B->w / 2, TITULO_Y, blanco, -1);
    textout_ex(B, f, strtab_get(CLAVE_REPLAYS_DATE), IZQUIERDA, CABECERA_Y, gris, -1);
    textout_ex(B, f, strtab_get(CLAVE_TRACK), CIRCUITO_X, CABECERA_Y, gris, -1);
    textout_ex(B, f, strtab_get(CLAVE_PLAYERS), JUGADORES_X, CABECERA_Y, gris, -1);
    textout_ex(B, f, strtab_get(CLAVE_REPLAYS_WINNER), TIEMPO_X, CABECERA_Y, gris, -1);
    if (lista.empty())
        textout_centre_ex(B, f, strtab_get(CLAVE_REPLAYS_NONE), B->w / 2, PRIMERA_FILA_Y, blanco,
                          -1);
    const int ultima = std::min(static_cast<int>(lista.size()), primera + FILAS_VISIBLES);
    for (int fila = primera; fila < ultima; ++fila)
        DibujarFila(B, f, fila, PRIMERA_FILA_Y + (fila - primera) * SEPARACION_FILAS);
    if (!lista.empty() && !lista[elegida].legible)
        TextoCortado(B, f, lista[elegida].error, IZQUIERDA, ERROR_Y, DERECHA,
                     makecol(255, 120, 120));
    textout_centre_ex(B, f, strtab_get(CLAVE_REPLAYS_KEYS), B->w / 2, TECLAS_Y, blanco, -1);
}

void PantallaRepeticiones::DibujarFila(BITMAP* B, const FONT* f, int fila, int y) const {
    const ListaRepeticiones::Entrada& e = lista[fila];
    if (fila == elegida)
        rect(B, IZQUIERDA - 6, y - 3, DERECHA + 4, y + SEPARACION_FILAS - 4,
             makecol(255, 220, 64));
    const int color = e.legible ? makecol(255, 255, 255) : makecol(160, 160, 160);
    textout_ex(B, f, e.fecha.c_str(), IZQUIERDA, y, color, -1);
    if (!e.legible) {
        textout_ex(B, f, strtab_get(CLAVE_REPLAYS_UNREADABLE), CIRCUITO_X, y, color, -1);
        return;
    }
    TextoCortado(B, f, e.circuito, CIRCUITO_X, y, JUGADORES_X - 8, color);
    textout_ex(B, f, std::to_string(e.jugadores).c_str(), JUGADORES_X, y, color, -1);
    char tiempo[32] = "-";
    if (e.tiempoGanador >= 0)
        FormatearTiempo(tiempo, sizeof tiempo, e.tiempoGanador);
    textout_ex(B, f, tiempo, TIEMPO_X, y, color, -1);
}
