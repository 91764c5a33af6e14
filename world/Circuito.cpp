#include "world/Circuito.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/InternosAllegro.h"
#include "world/Baliza.h"
#include "world/Camara.h"
#include "world/Coche.h"
#include "world/PlanoCircuito.h"

namespace {

constexpr double GRADOS_A_RADIANES = 0.017453292519943295;
constexpr double MEDIO_PI = 1.5707963267948966;
constexpr double SEPARACION_PARRILLA = 50.0; // world units between cars on the start line
constexpr int PASO_REJILLA = 64;             // grid spacing, pixels
constexpr int ALFA_REJILLA = 64;             // grid translucency, of 255

// vline in translucent mode: the library plots such a line pixel by pixel through its
// general putpixel; on a 16-bit memory bitmap the same blender is applied here directly,
// to the same clipped pixels, at a fraction of the cost. mezcla: that blender, or null.
void LineaVerticalTranslucida(BITMAP* destino, int x, int y1, int y2, int color,
                              BLENDER_FUNC mezcla, int alfa) {
    if (!mezcla) {
        vline(destino, x, y1, y2, color);
        return;
    }
    if (y1 > y2)
        std::swap(y1, y2);
    if (destino->clip) {
        // The clip edges cr and cb lie one past the last pixel that may be drawn, so cb - 1 brings
        // a y2 equal to the bitmap's height back inside it.
        if (x < destino->cl || x >= destino->cr)
            return;
        y1 = std::max(y1, destino->ct);
        y2 = std::min(y2, destino->cb - 1);
    }
    for (int y = y1; y <= y2; y++) {
        // Rows are byte pointers, so the cast comes before adding x; otherwise x would count bytes
        // instead of 16-bit pixels.
        auto* pixel = reinterpret_cast<std::uint16_t*>(destino->line[y]) + x;
        *pixel = static_cast<std::uint16_t>(mezcla(color, *pixel, alfa));
    }
}

/// A file's first word as the track's name: underscores stand for spaces.
std::string NombreMostrado(std::string palabra) {
    std::replace(palabra.begin(), palabra.end(), '_', ' ');
    return palabra;
}

Baliza* CrearBaliza(const PlanoCircuito::Poste& r) {
    Baliza* b = new Baliza();
    b->x = r.x;
    b->y = r.y;
    b->angulo = r.grados * GRADOS_A_RADIANES;
    return b;
}

// Left squared because VaDelante only compares two distances, and the order is the same without
// the root.
double DistanciaCuadrada(const Coche* c, double px, double py) {
    const double dx = c->x - px;
    const double dy = c->y - py;
    return dx * dx + dy * dy;
}

} // namespace

Circuito::~Circuito() {
    // Only markers made by Cargar are deleted. Cars, and objects or markers added from outside,
    // stay with whoever added them.
    for (Baliza* b : propias)
        delete b;
}

void Circuito::AgregarCoche(Coche* coche) {
    coches.push_back(coche);
    // An empty node set aside for this car, which Clasificar later moves into the race order
    // instead of allocating one.
    nodosClasificacion.push_back(nullptr);
    AgregarObjeto(coche);
}

void Circuito::AgregarBaliza(Baliza* baliza) {
    // The position in balizas is the marker's number in the race, so the order of adding is the
    // order in which cars must pass them.
    balizas.push_back(baliza);
    AgregarObjeto(baliza);
}

void Circuito::AgregarObjeto(Objeto* objeto) {
    objetos.push_back(objeto);
}

void Circuito::Cargar(const std::string& texto, const std::string& origen) {
    const PlanoCircuito plano = PlanoCircuito::Leer(texto, origen);

    // Everything checked: only now does the circuit change.
    numeroVueltas = plano.vueltas;
    nombre = NombreMostrado(plano.palabra);
    salidaX1 = plano.x1;
    salidaY1 = plano.y1;
    salidaX2 = plano.x2;
    salidaY2 = plano.y2;
    for (const PlanoCircuito::Poste& r : plano.postes) {
        Baliza* b = CrearBaliza(r);
        propias.push_back(b);
        AgregarBaliza(b);
    }
    ColocarParrilla();
    // Room for a push from every car and one more, made now and not during the race.
    for (Objeto* o : objetos)
        o->ReservarImpulsos(coches.size() + 1);
}

void Circuito::ColocarParrilla() {
    const double dx = salidaX2 - salidaX1;
    const double dy = salidaY2 - salidaY1;
    // Scales the start line's vector to length 1. The first car stands one spacing in from the
    // first end: on a line from (0, 0) to (300, 0) the cars get x = 50, 100, 150 and so on.
    // Nothing stops the row at the other end, so a seventh car stands at 350.
    const double k = 1.0 / std::sqrt(dy * dy + dx * dx);
    const double pasoX = dx * k * SEPARACION_PARRILLA;
    const double pasoY = dy * k * SEPARACION_PARRILLA;
    double px = salidaX1;
    double py = salidaY1;
    for (Coche* c : coches) {
        px = px + pasoX;
        py = py + pasoY;
        c->x = px;
        c->y = py;
        // A quarter turn back from the line's direction: a line along +x gives the cars a heading
        // of -pi/2, towards negative y.
        c->orientacion = std::atan2(dy, dx) - MEDIO_PI;
    }
}

void Circuito::Actualizar() {
    // Every ordered pair is tested, so two touching objects can each push the other. All pushes
    // are gathered before anything moves, so contacts are judged on the positions at the start of
    // the step.
    for (Objeto* a : objetos)
        for (Objeto* b : objetos)
            if (a != b && a->Colisiona(b))
                a->Empujar(b);
    for (Objeto* o : objetos)
        o->Actualizar();
    // Cleared after the moves have used them; otherwise a push would be applied again in the next
    // step.
    for (Objeto* o : objetos)
        o->VaciarImpulsos();
    Clasificar();
}

Vector2D Circuito::CentroSalida() const {
    return Vector2D((salidaX1 + salidaX2) / 2, (salidaY1 + salidaY2) / 2);
}

const Baliza* Circuito::SiguienteBaliza(const Coche& c) const {
    const int i = c.siguienteBaliza;
    if (i >= 0 && i < static_cast<int>(balizas.size()))
        return balizas[i];
    return nullptr;
}

Vector2D Circuito::Destino(const Coche& c, double adelanto) const {
    return Destino(c.siguienteBaliza, adelanto);
}

Vector2D Circuito::Destino(int siguienteBaliza, double adelanto) const {
    const Baliza* b = siguienteBaliza >= 0 && siguienteBaliza < static_cast<int>(balizas.size())
                          ? balizas[siguienteBaliza]
                          : nullptr;
    if (b == nullptr)
        return CentroSalida();
    // The race order asks with 0, so it skips the sine and cosine.
    if (adelanto == 0.0)
        return Vector2D(b->x, b->y);
    return Vector2D(b->x + adelanto * std::cos(b->angulo), b->y + adelanto * std::sin(b->angulo));
}

int Circuito::Progreso(const Coche* c) const {
    // With 10 markers, a car heading for the start line counts 10 and ranks ahead of one still
    // waiting for marker number 9.
    return c->siguienteBaliza == -1 ? static_cast<int>(balizas.size()) : c->siguienteBaliza;
}

bool Circuito::VaDelante(const Coche* c, const Coche* e) const {
    if (c->vueltas != e->vueltas)
        return c->vueltas > e->vueltas;
    const int pc = Progreso(c);
    const int pe = Progreso(e);
    if (pc != pe)
        return pc > pe;
    // With laps and progress equal, both cars head for the same point, so one destination serves
    // for both. The comparison is strict: at equal distances neither car is ahead.
    const Vector2D destino = Destino(*c);
    return DistanciaCuadrada(e, destino.x, destino.y) > DistanciaCuadrada(c, destino.x, destino.y);
}

void Circuito::Clasificar() {
    std::list<Coche*>& libres = nodosClasificacion;
    // Last step's order gives all its nodes back first, leaving clasificacion empty to be rebuilt
    // by insertion. Since only Actualizar calls this, the order is empty until the first step.
    libres.splice(libres.end(), clasificacion);
    for (Coche* c : coches) {
        auto e = clasificacion.begin();
        // Stops at the first car that c beats. A tied car goes behind those already placed, so
        // ties keep the order in which cars were added.
        while (e != clasificacion.end() && !VaDelante(c, *e))
            ++e;
        // Allocates only when there are more cars than spare nodes, as when a car was put into
        // coches without AgregarCoche.
        if (libres.empty()) {
            clasificacion.insert(e, c);
        } else {
            libres.front() = c;
            // Relinks the node in front of e without copying or allocating, which is why the spare
            // list shrinks by one for each car.
            clasificacion.splice(e, libres, libres.begin());
        }
    }
}

bool Circuito::CruzaSalida(double x0, double y0, double x1, double y1) const {
    const double X1 = salidaX1, Y1 = salidaY1, X2 = salidaX2, Y2 = salidaY2;
    // Zero for a move parallel to the start line or of no length.
    const double d = (x0 - x1) * (Y1 - Y2) - (y0 - y1) * (X1 - X2);
    if (d == 0.0)
        return false;
    const double s = (X2 * (y0 - Y1) + X1 * (Y2 - y0) + x0 * (Y1 - Y2)) / d;
    if (s < 0.0 || s > 1.0)
        return false;
    // s is the place along the move and t the place along the start line, and both must lie in 0
    // to 1. For a line from (0, 0) to (10, 0), a move from (5, -1) to (5, 3) gives s = 0.25 and t
    // = 0.5. The direction of crossing does not matter.
    const double t = (Y1 * (x1 - x0) - x1 * y0 + X1 * (y0 - y1) + x0 * y1) / (-d);
    return !(t < 0.0 || t > 1.0);
}

void Circuito::Dibujar(BITMAP* destino, Camara& camara) {
    const double cx = camara.x;
    const double cy = camara.y;
    const int ancho = destino->w;
    const int alto = destino->h;
    // Truncating remainder keeps the grid on multiples of 64 in world space.
    const int gx = (-static_cast<int>(cx)) % PASO_REJILLA;
    // For a camera at 100 the first line falls at -36, just off the bitmap, and the next at 28,
    // which is world position 128.
    const int gy = (-static_cast<int>(cy)) % PASO_REJILLA;

    // The drawing mode and blender are global to the library. The horizontal lines below rely on
    // them, as do the vertical ones when mezcla is null.
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    set_trans_blender(0, 0, 0, ALFA_REJILLA);
    const int verdePalido = makecol(200, 255, 200);
    const BLENDER_FUNC mezcla = is_memory_bitmap(destino) && bitmap_color_depth(destino) == 16
                                    ? InternosAllegro::MezclaTranslucida16(ALFA_REJILLA)
                                    : nullptr;
    for (int x = gx; x < ancho; x += PASO_REJILLA)
        LineaVerticalTranslucida(destino, x, 0, alto, verdePalido, mezcla, ALFA_REJILLA);
    for (int y = gy; y < alto; y += PASO_REJILLA)
        hline(destino, 0, y, ancho, verdePalido);
    // Without this the start line and the objects would be drawn translucent too.
    solid_mode();

    line(destino, static_cast<int>(salidaX1 - cx), static_cast<int>(salidaY1 - cy),
         static_cast<int>(salidaX2 - cx), static_cast<int>(salidaY2 - cy), makecol(255, 255, 0));

    // Objects are drawn in the order they were added, later ones on top.
    for (Objeto* o : objetos)
        o->Dibujar(destino, camara);

    // Drawn last so that the black border covers whatever reaches the edge.
    rect(destino, 0, 0, ancho - 1, alto - 1, 0);
}
