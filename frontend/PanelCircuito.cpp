#include "frontend/PanelCircuito.h"

#include <algorithm>
#include <cstdio>

#include "base/FormatearTiempo.h"
#include "text/ClavesTraduccion.h"
#include "text/strtab.h"

namespace {

const char* const FLECHA_IZQUIERDA = "<";
const char* const FLECHA_DERECHA = ">";
const char* const SIN_TIEMPO = "--:--:--";
const char* const TIEMPO_MODELO = "00:00:00";  // the widest time drawn
const char* const FECHA_MODELO = "0000-00-00"; // the widest date drawn
constexpr int HUECO_FLECHA = 6;                // pixels between an arrow and the name
constexpr int HUECO_TIEMPO = 8;                // pixels between a label and its time

struct Colores {
    int blanco = makecol(255, 255, 255);
    int gris = makecol(160, 168, 184);
    int flecha = makecol(255, 200, 60);
    int sinVerificar = makecol(255, 140, 60);
    int trazo = makecol(200, 200, 200);
    int baliza = makecol(100, 255, 100);
    int salida = makecol(255, 255, 255);
};

void DibujarMarca(BITMAP* d, const Fuentes& f, const Colores& c, const char* etiqueta,
                  const Marcas::Marca& marca, int y) {
    textout_ex(d, f.smallFont, etiqueta, PanelCircuito::IZQUIERDA, y, c.gris, -1);
    char tiempo[32];
    if (marca.Existe())
        FormatearTiempo(tiempo, sizeof tiempo, marca.tiempo);
    else
        std::snprintf(tiempo, sizeof tiempo, "%s", SIN_TIEMPO);
    textout_right_ex(d, f.smallFont, tiempo, PanelCircuito::DERECHA, y, c.blanco, -1);
    if (marca.Existe())
        textout_right_ex(d, f.smallFont, marca.fecha.c_str(), PanelCircuito::DERECHA,
                         y + PanelCircuito::FECHA_DEBAJO, c.gris, -1);
    if (marca.Existe() && !marca.verificada)
        textout_ex(d, f.smallFont, strtab_get(CLAVE_UNVERIFIED), PanelCircuito::IZQUIERDA,
                   y + PanelCircuito::FECHA_DEBAJO, c.sinVerificar, -1);
}

} // namespace

// The panel is 268 - 24 = 244 pixels wide; with arrows of 10 pixels each, 244 - 20 - 12 leaves 212
// for the name.
int PanelCircuito::AnchoNombre(const FONT* newtown) {
    return DERECHA - IZQUIERDA - text_length(newtown, FLECHA_IZQUIERDA) -
           text_length(newtown, FLECHA_DERECHA) - 2 * HUECO_FLECHA;
}

int PanelCircuito::AnchoSinVerificar(const FONT* smallFont) {
    return DERECHA - IZQUIERDA - text_length(smallFont, FECHA_MODELO) - HUECO_TIEMPO;
}

// A label wider than this would come closer to its time than HUECO_TIEMPO, or run into it.
int PanelCircuito::AnchoEtiqueta(const FONT* smallFont) {
    return DERECHA - IZQUIERDA - text_length(smallFont, TIEMPO_MODELO) - HUECO_TIEMPO;
}

// Finds the bounds of the course, derives one scale and a shift from them, then draws the lines
// first and the marks over them.
void PanelCircuito::DibujarContorno(BITMAP* d, const FichaCircuito& ficha, int x0, int y0, int x1,
                                    int y1) {
    const Colores c;
    // The bounds of the course; no copy of the points, so a frame allocates nothing.
    double minX = ficha.salida1.x, maxX = minX, minY = ficha.salida1.y, maxY = minY;
    auto abarcar = [&](const FichaCircuito::Punto& p) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    };
    abarcar(ficha.salida2);
    for (const auto& b : ficha.balizas)
        abarcar(b);
    const double ancho = x1 - x0 - 2 * MARGEN_CONTORNO;
    const double alto = y1 - y0 - 2 * MARGEN_CONTORNO;
    // The smaller factor makes both sides fit without distortion. The panel's box leaves 232 by
    // 106 pixels, so a course of 1000 by 1000 gets 0.106. The floor of 1.0 avoids dividing by zero
    // when all points share an x or a y.
    const double escala =
        std::min(ancho / std::max(maxX - minX, 1.0), alto / std::max(maxY - minY, 1.0));
    // Centred in the box.
    const double cx = (x0 + x1) / 2.0 - (minX + maxX) / 2.0 * escala;
    // With that course, y from 0 to 1000 and a box from 198 to 316, cy is 257 - 53 = 204, so y
    // runs from 204 to 310, just inside the margins.
    const double cy = (y0 + y1) / 2.0 - (minY + maxY) / 2.0 * escala;
    auto px = [&](const FichaCircuito::Punto& p) { return static_cast<int>(p.x * escala + cx); };
    auto py = [&](const FichaCircuito::Punto& p) { return static_cast<int>(p.y * escala + cy); };

    // The outline leaves from the middle of the start line and closes there.
    const FichaCircuito::Punto medio{(ficha.salida1.x + ficha.salida2.x) / 2,
                                     (ficha.salida1.y + ficha.salida2.y) / 2};
    FichaCircuito::Punto antes = medio;
    for (const auto& b : ficha.balizas) {
        line(d, px(antes), py(antes), px(b), py(b), c.trazo);
        antes = b;
    }
    line(d, px(antes), py(antes), px(medio), py(medio), c.trazo);
    // A second pass, so that no later line crosses a marker already drawn.
    for (const auto& b : ficha.balizas)
        circlefill(d, px(b), py(b), RADIO_BALIZA, c.baliza);
    line(d, px(ficha.salida1), py(ficha.salida1), px(ficha.salida2), py(ficha.salida2), c.salida);
    circlefill(d, px(medio), py(medio), RADIO_SALIDA, c.flecha);
}

void PanelCircuito::Dibujar(BITMAP* d, const FichaCircuito& ficha, const Marcas& marcas,
                            const Fuentes& f, bool flechas) {
    const Colores c;
    textout_centre_ex(d, f.smallFont,
                      strtab_get(ficha.propia ? CLAVE_EDITOR_YOUR_TRACK : CLAVE_TRACK), CENTRO_X,
                      CABECERA_Y, c.gris, -1);

    if (flechas) {
        textout_ex(d, f.newtown, FLECHA_IZQUIERDA, IZQUIERDA, NOMBRE_Y, c.flecha, -1);
        textout_right_ex(d, f.newtown, FLECHA_DERECHA, DERECHA, NOMBRE_Y, c.flecha, -1);
    }
    // A long name gets the smaller font, centred on the row, and is cut at the arrows.
    const int anchoNombre = AnchoNombre(f.newtown);
    const FONT* fuente = f.newtown;
    int y = NOMBRE_Y;
    if (text_length(fuente, ficha.nombre.c_str()) > anchoNombre) {
        fuente = f.smallFont;
        y += (text_height(f.newtown) - text_height(f.smallFont)) / 2;
    }
    const int clipX = CENTRO_X - anchoNombre / 2;
    int cl, ct, cr, cb;
    get_clip_rect(d, &cl, &ct, &cr, &cb);
    set_clip_rect(d, std::max(cl, clipX), ct, std::min(cr, clipX + anchoNombre - 1), cb);
    textout_centre_ex(d, fuente, ficha.nombre.c_str(), CENTRO_X, y, c.blanco, -1);
    set_clip_rect(d, cl, ct, cr, cb);

    DibujarContorno(d, ficha, IZQUIERDA, CONTORNO_ARRIBA, DERECHA, CONTORNO_ABAJO);

    char texto[4096 + 32];
    std::snprintf(texto, sizeof texto, "%s: %d", strtab_get(CLAVE_LAPS), ficha.vueltas);
    textout_centre_ex(d, f.smallFont, texto, CENTRO_X, VUELTAS_Y, c.blanco, -1);

    // strtab_get's text lasts until its next call, so each label is drawn at once.
    DibujarMarca(d, f, c, strtab_get(CLAVE_BEST_LAP), marcas.Buscar(ficha.clave, Marcas::VUELTA),
                 MEJOR_VUELTA_Y);
    DibujarMarca(d, f, c, strtab_get(CLAVE_BEST_RACE), marcas.Buscar(ficha.clave, Marcas::CARRERA),
                 MEJOR_CARRERA_Y);
}
