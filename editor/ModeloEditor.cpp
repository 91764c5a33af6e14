#include "editor/ModeloEditor.h"

#include <algorithm>
#include <cmath>

#include "world/Circuito.h"
#include "world/Marcas.h"

namespace {

constexpr double RADIANES_A_GRADOS = 57.29577951308232;
constexpr double CUARTO_DE_VUELTA = 90.0; // degrees

/// An angle in degrees within [0, 360).
double Normalizar(double grados) {
    double g = std::fmod(grados, 360.0);
    if (g < 0.0)
        g += 360.0;
    return g >= 360.0 ? 0.0 : g;
}

std::string Palabra(std::string nombre) {
    std::replace(nombre.begin(), nombre.end(), ' ', '_');
    if (nombre.size() > Marcas::NOMBRE_MAXIMO)
        nombre.resize(Marcas::NOMBRE_MAXIMO);
    return nombre;
}

} // namespace

ModeloEditor::ModeloEditor(const std::string& nombre) {
    plano.palabra = Palabra(nombre);
    plano.vueltas = VUELTAS_NUEVA;
    plano.x2 = 0.0;
    plano.y2 = LARGO_SALIDA;
    guardado = plano;
}

ModeloEditor::ModeloEditor(const PlanoCircuito& plano) : plano(plano), guardado(plano) {}

std::string ModeloEditor::Nombre() const {
    std::string n = plano.palabra;
    std::replace(n.begin(), n.end(), '_', ' ');
    return n;
}

void ModeloEditor::Seleccionar(int i) {
    seleccion = i >= 0 && i < static_cast<int>(plano.postes.size()) ? i : -1;
}

void ModeloEditor::Cambiar(bool continuacion) {
    ++version;
    if (continuacion && !atras.empty())
        return;
    atras.push_back({plano, seleccion});
    adelante.clear();
}

void ModeloEditor::Agregar(double x, double y) {
    if (plano.postes.size() >= static_cast<size_t>(Circuito::BALIZAS_MAXIMAS))
        return;
    Cambiar(false);
    const int anterior = seleccion >= 0 ? seleccion : static_cast<int>(plano.postes.size()) - 1;
    const double px = anterior >= 0 ? plano.postes[anterior].x : (plano.x1 + plano.x2) / 2;
    const double py = anterior >= 0 ? plano.postes[anterior].y : (plano.y1 + plano.y2) / 2;
    PlanoCircuito::Poste p;
    p.x = x;
    p.y = y;
    p.grados = (x == px && y == py)
                   ? 0.0
                   : Normalizar(std::atan2(y - py, x - px) * RADIANES_A_GRADOS + CUARTO_DE_VUELTA);
    const int donde = anterior + 1;
    plano.postes.insert(plano.postes.begin() + donde, p);
    seleccion = donde;
}

void ModeloEditor::Insertar() {
    if (seleccion < 0 || plano.postes.size() >= static_cast<size_t>(Circuito::BALIZAS_MAXIMAS))
        return;
    Cambiar(false);
    const PlanoCircuito::Poste& a = plano.postes[seleccion];
    const bool ultimo = seleccion + 1 == static_cast<int>(plano.postes.size());
    const double bx = ultimo ? (plano.x1 + plano.x2) / 2 : plano.postes[seleccion + 1].x;
    const double by = ultimo ? (plano.y1 + plano.y2) / 2 : plano.postes[seleccion + 1].y;
    PlanoCircuito::Poste p;
    p.x = (a.x + bx) / 2;
    p.y = (a.y + by) / 2;
    p.grados = a.grados;
    plano.postes.insert(plano.postes.begin() + seleccion + 1, p);
    ++seleccion;
}

void ModeloEditor::Borrar() {
    if (seleccion < 0)
        return;
    Cambiar(false);
    plano.postes.erase(plano.postes.begin() + seleccion);
    seleccion = std::min(seleccion, static_cast<int>(plano.postes.size())) - 1;
    if (seleccion < 0 && !plano.postes.empty())
        seleccion = 0;
}

void ModeloEditor::Mover(int i, double x, double y, bool continuacion) {
    if (i < 0 || i >= static_cast<int>(plano.postes.size()))
        return;
    Cambiar(continuacion);
    plano.postes[i].x = x;
    plano.postes[i].y = y;
}

void ModeloEditor::Girar(int i, double grados, bool continuacion) {
    if (i < 0 || i >= static_cast<int>(plano.postes.size()) || !std::isfinite(grados))
        return;
    Cambiar(continuacion);
    plano.postes[i].grados = Normalizar(grados);
}

void ModeloEditor::MoverSalida(int extremo, double x, double y, bool continuacion) {
    const double ox = extremo == 0 ? plano.x2 : plano.x1;
    const double oy = extremo == 0 ? plano.y2 : plano.y1;
    // The loader refuses a start line shorter than this: such a move is not made.
    if (std::hypot(x - ox, y - oy) < Circuito::LARGO_SALIDA_MINIMO)
        return;
    Cambiar(continuacion);
    (extremo == 0 ? plano.x1 : plano.x2) = x;
    (extremo == 0 ? plano.y1 : plano.y2) = y;
}

void ModeloEditor::Nombrar(const std::string& nombre, bool continuacion) {
    const std::string palabra = Palabra(nombre);
    if (palabra == plano.palabra)
        return;
    Cambiar(continuacion);
    plano.palabra = palabra;
}

void ModeloEditor::PonerVueltas(int vueltas) {
    vueltas = std::max(1, std::min(vueltas, Circuito::VUELTAS_MAXIMAS));
    if (vueltas == plano.vueltas)
        return;
    Cambiar(false);
    plano.vueltas = vueltas;
}

bool ModeloEditor::Deshacer() {
    if (atras.empty())
        return false;
    adelante.push_back({plano, seleccion});
    plano = atras.back().plano;
    seleccion = atras.back().seleccion;
    atras.pop_back();
    ++version;
    return true;
}

bool ModeloEditor::Rehacer() {
    if (adelante.empty())
        return false;
    atras.push_back({plano, seleccion});
    plano = adelante.back().plano;
    seleccion = adelante.back().seleccion;
    adelante.pop_back();
    ++version;
    return true;
}
