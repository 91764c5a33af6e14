/*
 * Turns one race state into a flat list of drawing orders and plays that list back through
 * Allegro. Preparar fills ordenes in drawing order: views, the world in each view, the clock, each
 * player's panel and minimap, then the release of the views. Ejecutar walks the list once, front
 * to back, holding the view and minimap bitmaps in local variables. Order matters because later
 * orders paint over earlier ones and because TRANSLUCIDO changes Allegro's global drawing mode
 * until a SOLIDO follows. The orders keep pointers to the background and the fonts, which must
 * outlive them.
 */
#include "bench/Suelo.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/Excepcion.h"
#include "race/Carrera.h"
#include "text/strtab.h"
#include "world/Baliza.h"

namespace {

constexpr int LADO = 96; // minimap, pixels
// Minimap pixels per world unit: the 96-pixel square spans 96 / 0.03 = 3200 units.
constexpr double ESCALA = 0.03;

// Takes hundredths of a second: 7325 gives 7325 / 6000 = 1, 73 % 60 = 13 and 25, so "01:13:25".
std::string Tiempo(int t) {
    char s[32];
    std::snprintf(s, sizeof s, "%02d:%02d:%02d", t / 6000, (t / 100) % 60, t % 100);
    return s;
}

} // namespace

// The meaning of a to d depends on tipo: VLINE takes x, y1, y2, a circle takes x, y, radius. As
// color comes after d, calls with fewer coordinates pass 0 in the gap. The text is owned by the
// order, so callers may reuse their buffers.
void Suelo::Agregar(Tipo tipo, int destino, int a, int b, int c, int d, int color,
                    const FONT* fuente, std::string texto) {
    ordenes.push_back(Orden{tipo, destino, a, b, c, d, color, fuente, std::move(texto)});
}

// Gives each character a cell as wide as "0" and centres it there, so digits stay put as the time
// changes. With 16-pixel cells and x = 263 the centres are 271, 287, 303 and so on. Adds one order
// per character.
void Suelo::Monoespaciado(int destino, const FONT* f, const std::string& texto, int x, int y,
                          int color) {
    const int celda = text_length(f, "0");
    for (std::size_t k = 0; k < texto.size(); ++k)
        Agregar(TEXTO_CENTRADO, destino, x + celda / 2 + static_cast<int>(k) * celda, y, 0, 0,
                color, f, std::string(1, texto[k]));
}

// Colours and text widths are computed here, so the colour depth must be set and the fonts loaded
// before the call. Clearing ordenes first lets one object be prepared again for another state.
void Suelo::Preparar(const Carrera& carrera, const BITMAP* fondoCarrera,
                     const PantallaCarrera::Fuentes& f, int w, int h) {
    ordenes.clear();
    fondo = fondoCarrera;
    fuentes = f;
    const int n = carrera.jugadores;
    if (n == 3)
        Agregar(LIMPIAR_B, EN_B);
    Carrera::Vista v[Carrera::MAX_JUGADORES];
    for (int i = 0; i < n; ++i) {
        v[i] = Carrera::Disposicion(n, i, w, h);
        Agregar(CREAR_VISTA, i, v[i].x, v[i].y, v[i].ancho, v[i].alto);
    }
    for (int i = 0; i < n; ++i) {
        // Centres the 640 x 480 background; a view 320 wide gives x = -160, which shows the middle
        // of the picture.
        Agregar(BLIT_FONDO, i, (v[i].ancho - 640) / 2, (v[i].alto - 480) / 2);
        Mundo(carrera, i, v[i].ancho, v[i].alto);
    }
    Agregar(RECTANGULO_LLENO, EN_B, 250, 0, 390, 40, 0);
    // The dim "88:88:88" goes first and the bright time over it in the same cells, like the unlit
    // segments of a display.
    Monoespaciado(EN_B, fuentes.crystal, "88:88:88", 263, 10, makecol(0, 92, 92));
    Monoespaciado(EN_B, fuentes.crystal, Tiempo(carrera.reloj), 263, 10, makecol(0, 224, 224));
    for (int i = 0; i < n; ++i)
        Jugador(carrera, i, v[i].ancho, v[i].alto);
    if (carrera.carreraTerminada)
        Agregar(TEXTO_CENTRADO, EN_B, 320, 220, 0, 0, makecol(255, 255, 255), fuentes.newtown,
                strtab_get(10));
    Agregar(DESTRUIR_VISTAS, EN_B, n);
}

// Subtracting the camera's x and y turns world coordinates into view coordinates.
void Suelo::Mundo(const Carrera& carrera, int i, int w, int h) {
    const Circuito& c = carrera.circuito;
    const Camara& k = carrera.camaras[i];
    // First grid line, fixed to the world and not to the view: with k.x = 100, -100 % 64 = -36, so
    // lines fall at -36, 28 and 92, which are world 64, 128 and 192. A negative k.x gives a start
    // from 0 to 63, still the first visible line.
    const int gx = (-static_cast<int>(k.x)) % 64;
    const int gy = (-static_cast<int>(k.y)) % 64;
    Agregar(TRANSLUCIDO, i, 64);
    for (int x = gx; x < w; x += 64)
        Agregar(VLINE, i, x, 0, h, 0, makecol(200, 255, 200));
    for (int y = gy; y < h; y += 64)
        Agregar(HLINE, i, 0, y, w, 0, makecol(200, 255, 200));
    Agregar(SOLIDO, i);
    Agregar(LINEA, i, static_cast<int>(c.salidaX1 - k.x), static_cast<int>(c.salidaY1 - k.y),
            static_cast<int>(c.salidaX2 - k.x), static_cast<int>(c.salidaY2 - k.y),
            makecol(255, 255, 0));
    for (const Coche* coche : c.coches) {
        const int sx = static_cast<int>(coche->x - k.x);
        const int sy = static_cast<int>(coche->y - k.y);
        Agregar(LINEA, i, sx, sy, static_cast<int>(sx + 10.0 * std::cos(coche->orientacion)),
                static_cast<int>(sy + 10.0 * std::sin(coche->orientacion)), makecol(255, 255, 255));
        Agregar(CIRCULO_LLENO, i, sx, sy, 5, 0, makecol(255, 0, 0));
        // destello is also the ring's opacity. Solid mode returns inside the branch, so the next
        // car is not drawn translucent.
        if (coche->destello > 0) {
            Agregar(TRANSLUCIDO, i, coche->destello);
            Agregar(CIRCULO, i, sx, sy, 20, 0, makecol(92, 255, 255));
            Agregar(SOLIDO, i);
        }
    }
    for (const Baliza* b : c.balizas) {
        const double sx = b->x - k.x;
        const double sy = b->y - k.y;
        Agregar(CIRCULO_LLENO, i, static_cast<int>(sx), static_cast<int>(sy), 4, 0,
                makecol(0, 255, 0));
        Agregar(LINEA, i, static_cast<int>(sx), static_cast<int>(sy),
                static_cast<int>(sx + 20.0 * std::cos(b->angulo)),
                static_cast<int>(sy + 20.0 * std::sin(b->angulo)), makecol(255, 255, 0));
    }
    Agregar(RECTANGULO, i, 0, 0, w - 1, h - 1, 0);
}

// Panel of player i, in view coordinates. coche is a reference because Posicion and Llegada
// receive its address.
void Suelo::Jugador(const Carrera& carrera, int i, int w, int h) {
    const Coche& coche = carrera.cochesCarrera[i];
    const int blanco = makecol(255, 255, 255);
    const int cian = makecol(0, 224, 224);
    char s[256];
    std::snprintf(s, sizeof s, "%04d Km/h", static_cast<int>(coche.velocidad * 120.0));
    Monoespaciado(i, fuentes.crystal, s, 10, h - 30, cian);
    std::snprintf(s, sizeof s, "%s: %d/%d", strtab_get(8), coche.vueltas + 1,
                  carrera.circuito.numeroVueltas);
    Agregar(TEXTO, i, 10, 50, 0, 0, blanco, fuentes.newtown, s);
    std::snprintf(s, sizeof s, "%s: %d", strtab_get(9), carrera.Posicion(&coche));
    Agregar(TEXTO_CENTRADO, i, w / 2, 50, 0, 0, blanco, fuentes.smallFont, s);
    // The bar grows right from x = 150: a potencia of 0.02 ends it at 0.02 * 4000 + 150 = 230.
    Agregar(RECTANGULO_LLENO, i, 150, h - 20, static_cast<int>(coche.potencia * 4000.0 + 150),
            h - 10, makecol(200, 64, 64));
    int puesto = 0, tiempo = 0;
    if (coche.terminado) {
        Agregar(TEXTO_CENTRADO, i, w / 2, h / 3, 0, 0, blanco, fuentes.smallFont, strtab_get(7));
        // puesto and tiempo are shown only when Llegada returns true; otherwise just the finish
        // banner appears.
        if (carrera.Llegada(&coche, puesto, tiempo)) {
            Agregar(TEXTO_CENTRADO, i, w / 2, h / 3 + 15, 0, 0, blanco, fuentes.newtown,
                    std::to_string(puesto));
            Agregar(TEXTO_CENTRADO, i, w / 2, (2 * h) / 3, 0, 0, cian, fuentes.newtown,
                    Tiempo(tiempo));
        }
    }
    Minimapa(carrera, i, w, h);
}

// Draws the track as a loop: start line, beacons in order, start line again. siguienteBaliza picks
// what is green: with 1, the segment from beacon 0 to 1 and the dot of beacon 1; with -1, the
// closing segment and the start dot.
void Suelo::Minimapa(const Carrera& carrera, int i, int w, int h) {
    const Circuito& c = carrera.circuito;
    const Camara& k = carrera.camaras[i];
    const int sig = carrera.cochesCarrera[i].siguienteBaliza;
    const int verde = makecol(100, 255, 100);
    const int gris = makecol(200, 200, 200);
    // Puts the camera's centre at pixel 48: a point 1000 units to its right lands at 1000 * 0.03 +
    // 48 = 78.
    auto mx = [&](double px) { return static_cast<int>((px - k.x - k.ancho * 0.5) * ESCALA + 48); };
    auto my = [&](double py) { return static_cast<int>((py - k.y - k.alto * 0.5) * ESCALA + 48); };
    const int sx = mx((c.salidaX1 + c.salidaX2) / 2);
    const int sy = my((c.salidaY1 + c.salidaY2) / 2);
    const int n = static_cast<int>(c.balizas.size());
    auto bx = [&](int j) { return mx(c.balizas[j]->x); };
    auto by = [&](int j) { return my(c.balizas[j]->y); };

    Agregar(CREAR_MINIMAPA, EN_MINIMAPA);
    Agregar(LIMPIAR_MINIMAPA, EN_MINIMAPA);
    // With no beacons only the start dot and the centre dot are drawn.
    if (n > 0) {
        Agregar(LINEA, EN_MINIMAPA, sx, sy, bx(0), by(0), sig == 0 ? verde : gris);
        Agregar(LINEA, EN_MINIMAPA, sx, sy, bx(n - 1), by(n - 1), sig == -1 ? verde : gris);
        for (int j = 0; j + 1 < n; ++j)
            Agregar(LINEA, EN_MINIMAPA, bx(j), by(j), bx(j + 1), by(j + 1),
                    sig == j + 1 ? verde : gris);
    }
    Agregar(CIRCULO_LLENO, EN_MINIMAPA, sx, sy, 3, 0, sig == -1 ? verde : gris);
    for (int j = 0; j < n; ++j)
        Agregar(CIRCULO_LLENO, EN_MINIMAPA, bx(j), by(j), 3, 0, sig == j ? verde : gris);
    Agregar(CIRCULO_LLENO, EN_MINIMAPA, 48, 48, 3, 0, makecol(255, 255, 255));
    // Blends the finished minimap at about half opacity into the view's bottom-right corner, so
    // this must come after its last dot and before its destruction.
    Agregar(TRANSLUCIDO, i, 128);
    Agregar(SPRITE_TRANSLUCIDO, i, w - LADO, h - LADO);
    Agregar(SOLIDO, i);
    Agregar(DESTRUIR_MINIMAPA, EN_MINIMAPA);
}

void Suelo::Ejecutar(BITMAP* B) const {
    BITMAP* vistas[4] = {nullptr, nullptr, nullptr, nullptr};
    BITMAP* minimapa = nullptr;
    // blit takes a non-const source; the background is only read.
    BITMAP* fondoFuente = const_cast<BITMAP*>(fondo);
    for (const Orden& o : ordenes) {
        // Looked up anew for each order, since views and the minimap come into being as the list
        // runs.
        BITMAP* d = o.destino == EN_B ? B : o.destino == EN_MINIMAPA ? minimapa : vistas[o.destino];
        switch (o.tipo) {
        case LIMPIAR_B:
            clear_bitmap(B);
            break;
        case CREAR_VISTA:
            // A sub-bitmap shares B's pixels: drawing on the view draws on B, and destroying the
            // view later leaves the picture there.
            vistas[o.destino] = create_sub_bitmap(B, o.a, o.b, o.c, o.d);
            if (!vistas[o.destino])
                throw Excepcion("the floor cannot create the view of player " +
                                std::to_string(o.destino + 1));
            break;
        case BLIT_FONDO:
            blit(fondoFuente, d, 0, 0, o.a, o.b, 640, 480);
            break;
        case TRANSLUCIDO:
            drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
            set_trans_blender(0, 0, 0, o.a);
            break;
        case SOLIDO:
            solid_mode();
            break;
        case VLINE:
            vline(d, o.a, o.b, o.c, o.color);
            break;
        case HLINE:
            hline(d, o.a, o.b, o.c, o.color);
            break;
        case LINEA:
            line(d, o.a, o.b, o.c, o.d, o.color);
            break;
        case CIRCULO_LLENO:
            circlefill(d, o.a, o.b, o.c, o.color);
            break;
        case CIRCULO:
            circle(d, o.a, o.b, o.c, o.color);
            break;
        case RECTANGULO:
            rect(d, o.a, o.b, o.c, o.d, o.color);
            break;
        case RECTANGULO_LLENO:
            rectfill(d, o.a, o.b, o.c, o.d, o.color);
            break;
        case TEXTO:
            // Background -1 leaves the pixels around the letters alone, which keeps the dim clock
            // digits visible behind the time.
            textout_ex(d, o.fuente, o.texto.c_str(), o.a, o.b, o.color, -1);
            break;
        case TEXTO_CENTRADO:
            textout_centre_ex(d, o.fuente, o.texto.c_str(), o.a, o.b, o.color, -1);
            break;
        case CREAR_MINIMAPA:
            minimapa = create_bitmap(LADO, LADO);
            break;
        case LIMPIAR_MINIMAPA:
            clear_to_color(minimapa, 0);
            break;
        case SPRITE_TRANSLUCIDO:
            draw_trans_sprite(d, minimapa, o.a, o.b);
            break;
        case DESTRUIR_MINIMAPA:
            destroy_bitmap(minimapa);
            break;
        case DESTRUIR_VISTAS:
            // Slots of absent players are still null and are skipped.
            for (BITMAP* v : vistas)
                if (v)
                    destroy_bitmap(v);
            break;
        }
    }
}
