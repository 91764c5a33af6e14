#include "editor/PantallaEditor.h"

#include <cmath>
#include <cstdio>

#include "base/FormatearTiempo.h"
#include "editor/Editor.h"
#include "editor/PruebaEnVivo.h"
#include "text/ClavesTraduccion.h"

namespace {

constexpr double MEDIO_PI = 1.5707963267948966;
constexpr int RADIO_BALIZA = 4;       // pixels, as the race draws a marker
constexpr int RADIO_ASA = 4;          // pixels
constexpr int LADO_EXTREMO = 3;       // pixels, half the side of a start line end's square
constexpr int LARGO_FLECHA = 24;      // pixels, the race's way from the start line
constexpr double REJILLA_ANCHA = 500; // world units between lines without the snap
constexpr int SEPARACION_MINIMA = 6;  // pixels between grid lines at least
constexpr int INTERLINEA = 3;         // pixels between rows of small text
constexpr int TEXTO_X = Editor::PANEL_X + PantallaEditor::MARGEN;
constexpr int DERECHA = 640 - PantallaEditor::MARGEN;

const ClaveTraduccion TECLAS[] = {CLAVE_EDITOR_KEYS_ADD,    CLAVE_EDITOR_KEYS_TURN,
                                  CLAVE_EDITOR_KEYS_DELETE, CLAVE_EDITOR_KEYS_UNDO,
                                  CLAVE_EDITOR_KEYS_VIEW,   CLAVE_EDITOR_KEYS_SAVE,
                                  CLAVE_EDITOR_KEYS_NEW};

struct Colores {
    int fondo = makecol(24, 40, 24);
    int rejilla = makecol(40, 64, 40);
    int panel = makecol(16, 16, 32);
    int borde = makecol(90, 90, 130);
    int blanco = makecol(255, 255, 255);
    int gris = makecol(160, 160, 176);
    int amarillo = makecol(255, 255, 0);
    int verde = makecol(0, 255, 0);
    int curso = makecol(70, 110, 70);
    int bien = makecol(96, 255, 96);
    int aviso = makecol(255, 200, 64);
    int mal = makecol(255, 96, 96);
    int seleccion = makecol(255, 255, 255);
    int negro = makecol(0, 0, 0);
};

std::string Texto(const char* t) {
    return t != nullptr ? std::string(t) : std::string();
}

int ColorVeredicto(const PruebaEnVivo& prueba, const Colores& c) {
    switch (prueba.Resultado()) {
    case PruebaEnVivo::Estado::LISTA:
        return c.bien;
    case PruebaEnVivo::Estado::AVISO:
        return c.aviso;
    default:
        return c.mal;
    }
}

std::string Tiempo(double ticks) {
    char b[32];
    FormatearTiempo(b, sizeof b, static_cast<int>(std::lround(ticks)));
    return b;
}

int Alto(const FONT* f) {
    return text_height(f) + INTERLINEA;
}

/// A label on the left and its value on the right of one panel row.
void Fila(BITMAP* d, const FONT* f, const std::string& etiqueta, const std::string& valor, int y,
          int color) {
    textout_ex(d, f, etiqueta.c_str(), TEXTO_X, y, color, -1);
    textout_right_ex(d, f, valor.c_str(), DERECHA, y, color, -1);
}

} // namespace

std::vector<std::string> PantallaEditor::Partir(const FONT* fuente, const std::string& texto,
                                                int ancho) {
    std::vector<std::string> lineas;
    std::string linea;
    size_t i = 0;
    while (i < texto.size()) {
        const size_t fin = std::min(texto.find(' ', i), texto.size());
        const std::string palabra = texto.substr(i, fin - i);
        const std::string junta = linea.empty() ? palabra : linea + " " + palabra;
        if (text_length(fuente, junta.c_str()) <= ancho) {
            linea = junta;
        } else {
            if (!linea.empty())
                lineas.push_back(linea);
            linea = palabra;
            // A word wider than the line is cut where it must.
            while (linea.size() > 1 && text_length(fuente, linea.c_str()) > ancho) {
                size_t n = linea.size() - 1;
                while (n > 1 && text_length(fuente, linea.substr(0, n).c_str()) > ancho)
                    --n;
                lineas.push_back(linea.substr(0, n));
                linea.erase(0, n);
            }
        }
        i = fin + 1;
    }
    if (!linea.empty())
        lineas.push_back(linea);
    return lineas;
}

std::string PantallaEditor::Veredicto(const PruebaEnVivo& prueba) {
    switch (prueba.Resultado()) {
    case PruebaEnVivo::Estado::PROBANDO:
        return "";
    case PruebaEnVivo::Estado::LISTA:
        return Texto(strtab_get(CLAVE_EDITOR_READY));
    case PruebaEnVivo::Estado::RECHAZADA:
        return Texto(strtab_get(CLAVE_EDITOR_REFUSED)) + " " + prueba.Motivo();
    case PruebaEnVivo::Estado::AVISO:
        break;
    }
    const PruebaCircuito::Cifras& k = prueba.Figuras();
    std::vector<std::string> motivos;
    if (k.sinLlegar > 0)
        motivos.push_back(Texto(strtab_get(CLAVE_EDITOR_NOT_FINISHED, k.sinLlegar)));
    if (k.EsperaExcesiva())
        motivos.push_back(Texto(strtab_get(CLAVE_EDITOR_WAITED, Tiempo(k.peorEspera).c_str())));
    if (k.BuclesExcesivos())
        motivos.push_back(Texto(strtab_get(CLAVE_EDITOR_LOOPS_TOO_MANY)));
    if (!k.finito)
        motivos.push_back(Texto(strtab_get(CLAVE_EDITOR_NOT_FINITE)));
    std::string v = Texto(strtab_get(CLAVE_EDITOR_WARNING));
    for (size_t i = 0; i < motivos.size(); ++i)
        v += (i == 0 ? " " : "; ") + motivos[i];
    return v;
}

void PantallaEditor::Dibujar(BITMAP* d, const Editor& editor, const PruebaEnVivo& prueba) const {
    set_clip_rect(d, 0, 0, Editor::ANCHO_MAPA - 1, Editor::ALTO - 1);
    DibujarMapa(d, editor, prueba);
    set_clip_rect(d, 0, 0, d->w - 1, d->h - 1);
    DibujarPanel(d, editor, prueba);
    if (editor.Preguntando())
        DibujarPregunta(d, editor);
    else if (editor.AyudaVisible())
        DibujarTeclas(d);
    DibujarPuntero(d, editor.RatonX(), editor.RatonY());
}

void PantallaEditor::DibujarMapa(BITMAP* d, const Editor& e, const PruebaEnVivo& prueba) const {
    clear_to_color(d, Colores().fondo);
    DibujarRejilla(d, e);
    DibujarCurso(d, e, prueba);
    DibujarSalida(d, e);
    DibujarPostes(d, e);
}

namespace {

/// World to screen pixels, rounded as the race rounds them.
struct Pixeles {
    const Editor& e;
    int X(double x) const { return static_cast<int>(std::lround(e.PantallaX(x))); }
    int Y(double y) const { return static_cast<int>(std::lround(e.PantallaY(y))); }
};

/// The start line's midpoint, where the course begins and ends.
void MitadSalida(const PlanoCircuito& p, double& x, double& y) {
    x = (p.x1 + p.x2) / 2;
    y = (p.y1 + p.y2) / 2;
}

} // namespace

void PantallaEditor::DibujarRejilla(BITMAP* d, const Editor& e) const {
    const int color = Colores().rejilla;
    double paso = e.Rejilla() ? Editor::PASO_REJILLA : REJILLA_ANCHA;
    while (paso * e.Escala() < SEPARACION_MINIMA)
        paso *= 10;
    for (double gx = std::ceil(e.MundoX(0) / paso) * paso; e.PantallaX(gx) < Editor::ANCHO_MAPA;
         gx += paso)
        vline(d, static_cast<int>(e.PantallaX(gx)), 0, Editor::ALTO, color);
    for (double gy = std::ceil(e.MundoY(0) / paso) * paso; e.PantallaY(gy) < Editor::ALTO;
         gy += paso)
        hline(d, 0, static_cast<int>(e.PantallaY(gy)), Editor::ANCHO_MAPA, color);
}

void PantallaEditor::DibujarCurso(BITMAP* d, const Editor& e, const PruebaEnVivo& prueba) const {
    const Pixeles px{e};
    const PlanoCircuito& p = e.Modelo().Plano();
    const int curso = Colores().curso;
    // The course in race order, under everything.
    double sx, sy;
    MitadSalida(p, sx, sy);
    double ax = sx, ay = sy;
    for (const PlanoCircuito::Poste& b : p.postes) {
        line(d, px.X(ax), px.Y(ay), px.X(b.x), px.Y(b.y), curso);
        ax = b.x;
        ay = b.y;
    }
    if (!p.postes.empty())
        line(d, px.X(ax), px.Y(ay), px.X(sx), px.Y(sy), curso);

    if (const PruebaCircuito* r = prueba.Prueba())
        for (int i = r->Coches() - 1; i >= 0; --i) {
            const unsigned char* rgb = PruebaCircuito::COLORES_RASTRO[i];
            const int color = makecol(rgb[0], rgb[1], rgb[2]);
            const std::vector<PruebaCircuito::Punto>& puntos = r->Rastro(i);
            for (size_t k = 1; k < puntos.size(); ++k)
                line(d, px.X(puntos[k - 1].x), px.Y(puntos[k - 1].y), px.X(puntos[k].x),
                     px.Y(puntos[k].y), color);
        }
}

void PantallaEditor::DibujarSalida(BITMAP* d, const Editor& e) const {
    const Pixeles px{e};
    const PlanoCircuito& p = e.Modelo().Plano();
    const int amarillo = Colores().amarillo;
    double sx, sy;
    MitadSalida(p, sx, sy);
    line(d, px.X(p.x1), px.Y(p.y1), px.X(p.x2), px.Y(p.y2), amarillo);
    const double rumbo = std::atan2(p.y2 - p.y1, p.x2 - p.x1) - MEDIO_PI;
    line(d, px.X(sx), px.Y(sy), px.X(sx) + static_cast<int>(LARGO_FLECHA * std::cos(rumbo)),
         px.Y(sy) + static_cast<int>(LARGO_FLECHA * std::sin(rumbo)), amarillo);
    rect(d, px.X(p.x1) - LADO_EXTREMO, px.Y(p.y1) - LADO_EXTREMO, px.X(p.x1) + LADO_EXTREMO,
         px.Y(p.y1) + LADO_EXTREMO, amarillo);
    rectfill(d, px.X(p.x2) - LADO_EXTREMO, px.Y(p.y2) - LADO_EXTREMO, px.X(p.x2) + LADO_EXTREMO,
             px.Y(p.y2) + LADO_EXTREMO, amarillo);
}

void PantallaEditor::DibujarPostes(BITMAP* d, const Editor& e) const {
    const Colores c;
    const Pixeles px{e};
    const PlanoCircuito& p = e.Modelo().Plano();
    for (size_t i = 0; i < p.postes.size(); ++i) {
        const PlanoCircuito::Poste& b = p.postes[i];
        double hx, hy;
        e.Asa(static_cast<int>(i), hx, hy);
        // As the race draws a marker: a green post, its gate a yellow stroke.
        line(d, px.X(b.x), px.Y(b.y), static_cast<int>(hx), static_cast<int>(hy), c.amarillo);
        circlefill(d, px.X(b.x), px.Y(b.y), RADIO_BALIZA, c.verde);
        if (static_cast<int>(i) == e.Modelo().Seleccion()) {
            circle(d, px.X(b.x), px.Y(b.y), RADIO_BALIZA + 3, c.seleccion);
            circle(d, static_cast<int>(hx), static_cast<int>(hy), RADIO_ASA, c.seleccion);
        }
        textprintf_ex(d, fuentes.smallFont, px.X(b.x) + 7, px.Y(b.y) + 3, c.blanco, -1, "%d",
                      static_cast<int>(i) + 1);
    }
}

std::vector<std::string> PantallaEditor::Ayuda(const FONT* f) {
    std::vector<std::string> ayuda;
    for (ClaveTraduccion t : {CLAVE_EDITOR_KEYS_ADD, CLAVE_EDITOR_KEYS_HELP})
        for (const std::string& l : Partir(f, Texto(strtab_get(t)), ANCHO_TEXTO))
            ayuda.push_back(l);
    return ayuda;
}

int PantallaEditor::ArribaAyuda(const FONT* f) {
    return Editor::ALTO - MARGEN - static_cast<int>(Ayuda(f).size()) * Alto(f);
}

int PantallaEditor::ArribaPrueba(const FONT* f) {
    return Editor::VUELTAS_Y + Editor::BOTON_LADO + 2 * INTERLINEA + 2 * Alto(f) + 3 * INTERLINEA;
}

int PantallaEditor::ArribaVeredicto(const FONT* f) {
    return ArribaPrueba(f) + Alto(f) + INTERLINEA + FILAS_CIFRAS * Alto(f) + INTERLINEA;
}

void PantallaEditor::DibujarPrueba(BITMAP* d, const PruebaEnVivo& prueba, int y) const {
    const Colores c;
    const FONT* f = fuentes.smallFont;
    textout_ex(d, f, strtab_get(CLAVE_EDITOR_TEST), TEXTO_X, y, c.gris, -1);
    y += Alto(f) + INTERLINEA;
    const PruebaEnVivo::Estado estado = prueba.Resultado();
    if (estado == PruebaEnVivo::Estado::PROBANDO) {
        textout_ex(d, f, strtab_get(CLAVE_EDITOR_RACING, Tiempo(prueba.Ticks()).c_str()), TEXTO_X,
                   y, c.blanco, -1);
        y += Alto(f);
    } else if (estado != PruebaEnVivo::Estado::RECHAZADA) {
        const PruebaCircuito::Cifras& k = prueba.Figuras();
        const int coches = PruebaCircuito::COCHES;
        textout_ex(d, f, strtab_get(CLAVE_EDITOR_FINISHED, coches - k.sinLlegar, coches), TEXTO_X,
                   y, c.blanco, -1);
        y += Alto(f);
        Fila(d, f, Texto(strtab_get(CLAVE_BEST_LAP)), Tiempo(k.tiempos.mejor), y, c.blanco);
        y += Alto(f);
        Fila(d, f, Texto(strtab_get(CLAVE_EDITOR_MEDIAN_LAP)), Tiempo(k.tiempos.mediana), y,
             c.blanco);
        y += Alto(f);
        Fila(d, f, Texto(strtab_get(CLAVE_EDITOR_LONGEST_WAIT)), Tiempo(k.peorEspera), y, c.blanco);
        y += Alto(f);
        char bucles[32];
        std::snprintf(bucles, sizeof bucles, "%.2f", k.buclesMediana);
        Fila(d, f, Texto(strtab_get(CLAVE_EDITOR_LOOPS)), bucles, y, c.blanco);
        y += Alto(f);
    }
}

void PantallaEditor::DibujarLineas(BITMAP* d, const std::string& texto, int color, int& y,
                                   int hasta) const {
    const FONT* f = fuentes.smallFont;
    for (const std::string& l : Partir(f, texto, ANCHO_TEXTO)) {
        if (y + Alto(f) > hasta)
            return;
        textout_ex(d, f, l.c_str(), TEXTO_X, y, color, -1);
        y += Alto(f);
    }
}

void PantallaEditor::DibujarPanel(BITMAP* d, const Editor& e, const PruebaEnVivo& prueba) const {
    const Colores c;
    const FONT* f = fuentes.smallFont;
    rectfill(d, Editor::PANEL_X, 0, d->w - 1, Editor::ALTO - 1, c.panel);
    vline(d, Editor::PANEL_X, 0, Editor::ALTO - 1, c.borde);
    textout_centre_ex(d, fuentes.newtown, strtab_get(CLAVE_EDITOR_TITLE),
                      (Editor::PANEL_X + d->w) / 2, 6, c.blanco, -1);
    DibujarNombre(d, e);
    DibujarVueltas(d, e);
    hline(d, TEXTO_X, ArribaPrueba(f) - 2 * INTERLINEA, DERECHA, c.borde);
    DibujarPrueba(d, prueba, ArribaPrueba(f));
    DibujarVeredicto(d, e, prueba);
    int yt = ArribaAyuda(f);
    for (const std::string& l : Ayuda(f)) {
        textout_ex(d, f, l.c_str(), TEXTO_X, yt, c.gris, -1);
        yt += Alto(f);
    }
}

void PantallaEditor::DibujarNombre(BITMAP* d, const Editor& e) const {
    const Colores c;
    const FONT* f = fuentes.smallFont;
    textout_ex(d, f, strtab_get(CLAVE_EDITOR_NAME), TEXTO_X, Editor::NOMBRE_Y - Alto(f), c.gris,
               -1);
    rect(d, Editor::NOMBRE_X, Editor::NOMBRE_Y, Editor::NOMBRE_X + Editor::NOMBRE_ANCHO - 1,
         Editor::NOMBRE_Y + Editor::NOMBRE_ALTO - 1, e.EscribiendoNombre() ? c.blanco : c.borde);
    const std::string nombre = e.Modelo().Nombre() + (e.EscribiendoNombre() ? "_" : "");
    set_clip_rect(d, Editor::NOMBRE_X + 1, Editor::NOMBRE_Y,
                  Editor::NOMBRE_X + Editor::NOMBRE_ANCHO - 2, Editor::ALTO - 1);
    // A long name shows its end, where it is being typed.
    const int sobra = text_length(f, nombre.c_str()) - (Editor::NOMBRE_ANCHO - 6);
    const int nx = Editor::NOMBRE_X + 3 - std::max(0, sobra);
    if (e.NombreSeleccionado())
        rectfill(d, nx - 1, Editor::NOMBRE_Y + 2, nx + text_length(f, e.Modelo().Nombre().c_str()),
                 Editor::NOMBRE_Y + Editor::NOMBRE_ALTO - 3, c.borde);
    textout_ex(d, f, nombre.c_str(), nx, Editor::NOMBRE_Y + 3, c.blanco, -1);
    set_clip_rect(d, 0, 0, d->w - 1, d->h - 1);
}

void PantallaEditor::DibujarVueltas(BITMAP* d, const Editor& e) const {
    const Colores c;
    const FONT* f = fuentes.smallFont;
    textprintf_ex(d, f, TEXTO_X, Editor::VUELTAS_Y + 3, c.blanco, -1, "%s: %d",
                  strtab_get(CLAVE_LAPS), e.Modelo().Plano().vueltas);
    for (int x : {Editor::MENOS_X, Editor::MAS_X}) {
        rect(d, x, Editor::VUELTAS_Y, x + Editor::BOTON_LADO - 1,
             Editor::VUELTAS_Y + Editor::BOTON_LADO - 1, c.borde);
        textout_centre_ex(d, f, x == Editor::MENOS_X ? "-" : "+", x + Editor::BOTON_LADO / 2,
                          Editor::VUELTAS_Y + 3, c.blanco, -1);
    }
    int y = Editor::VUELTAS_Y + Editor::BOTON_LADO + 2 * INTERLINEA;
    textout_ex(d, f,
               strtab_get(CLAVE_EDITOR_MARKERS, static_cast<int>(e.Modelo().Plano().postes.size())),
               TEXTO_X, y, c.blanco, -1);
    y += Alto(f);
    textout_ex(d, f, strtab_get(e.Rejilla() ? CLAVE_EDITOR_GRID_ON : CLAVE_EDITOR_GRID_OFF),
               TEXTO_X, y, c.blanco, -1);
}

void PantallaEditor::DibujarVeredicto(BITMAP* d, const Editor& e,
                                      const PruebaEnVivo& prueba) const {
    // The verdict, then a save's note, in the rows above the keys; the note keeps its rows.
    const Colores c;
    const FONT* f = fuentes.smallFont;
    const int ayuda = ArribaAyuda(f);
    int y = ArribaVeredicto(f);
    if (!e.Mensaje().empty()) {
        const std::string nota = Texto(strtab_get(
            e.MensajeBueno() ? CLAVE_EDITOR_SAVED : CLAVE_EDITOR_NOT_SAVED, e.Mensaje().c_str()));
        const int filas =
            std::min(static_cast<int>(Partir(f, nota, ANCHO_TEXTO).size()), FILAS_MENSAJE);
        int yn = ayuda - INTERLINEA - filas * Alto(f);
        DibujarLineas(d, nota, e.MensajeBueno() ? c.bien : c.mal, yn, ayuda - INTERLINEA);
        DibujarLineas(d, Veredicto(prueba), ColorVeredicto(prueba, c), y,
                      ayuda - 2 * INTERLINEA - filas * Alto(f));
    } else {
        DibujarLineas(d, Veredicto(prueba), ColorVeredicto(prueba, c), y, ayuda - INTERLINEA);
    }
}

void PantallaEditor::DibujarPregunta(BITMAP* d, const Editor& editor) const {
    const Colores c;
    const FONT* f = fuentes.smallFont;
    const int cx = Editor::ANCHO_MAPA / 2, cy = Editor::ALTO / 2;
    const int alto = 3 * Alto(fuentes.newtown);
    rectfill(d, cx - ANCHO_PREGUNTA / 2, cy - alto / 2, cx + ANCHO_PREGUNTA / 2, cy + alto / 2,
             c.panel);
    rect(d, cx - ANCHO_PREGUNTA / 2, cy - alto / 2, cx + ANCHO_PREGUNTA / 2, cy + alto / 2,
         c.aviso);
    textout_centre_ex(d, fuentes.newtown, strtab_get(CLAVE_EDITOR_UNSAVED), cx,
                      cy - alto / 2 + MARGEN, c.aviso, -1);
    const ClaveTraduccion teclas = editor.Pendiente() == Editor::Accion::NUEVO
                                       ? CLAVE_EDITOR_UNSAVED_KEYS_NEW
                                       : CLAVE_EDITOR_UNSAVED_KEYS;
    textout_centre_ex(d, f, strtab_get(teclas), cx, cy + MARGEN, c.blanco, -1);
}

void PantallaEditor::DibujarTeclas(BITMAP* d) const {
    const Colores c;
    const FONT* f = fuentes.smallFont;
    const int filas = static_cast<int>(sizeof TECLAS / sizeof TECLAS[0]);
    const int x0 = MARGEN, y0 = Editor::ALTO - MARGEN - filas * Alto(f) - 2 * MARGEN;
    rectfill(d, x0, y0, Editor::ANCHO_MAPA - MARGEN, Editor::ALTO - MARGEN, c.panel);
    rect(d, x0, y0, Editor::ANCHO_MAPA - MARGEN, Editor::ALTO - MARGEN, c.borde);
    int y = y0 + MARGEN;
    for (ClaveTraduccion t : TECLAS) {
        textout_ex(d, f, strtab_get(t), x0 + MARGEN, y, c.blanco, -1);
        y += Alto(f);
    }
}

void PantallaEditor::DibujarPuntero(BITMAP* d, int x, int y) const {
    const Colores c;
    const int puntos[] = {x, y, x, y + 14, x + 4, y + 10, x + 9, y + 10};
    polygon(d, 4, puntos, c.blanco);
    line(d, x, y, x, y + 14, c.negro);
    line(d, x, y, x + 9, y + 10, c.negro);
}
