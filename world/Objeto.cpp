/*
 * Supplies do-nothing defaults for world objects, circle geometry, and an impulse queue whose list
 * nodes move between impulsos and impulsosLibres by splice instead of being freed.
 */
#include "world/Objeto.h"

Objeto::~Objeto() = default;

void Objeto::Actualizar() {}

bool Objeto::Colisiona(Objeto*) {
    return false;
}

void Objeto::Empujar(Objeto*) {}

void Objeto::RecibirImpulso(const Vector2D& impulso) {
    if (impulsosLibres.empty()) {
        impulsos.push_back(impulso);
        return;
    }
    impulsosLibres.front() = impulso;
    // Moving the node to the end keeps arrival order.
    impulsos.splice(impulsos.end(), impulsosLibres, impulsosLibres.begin());
}

void Objeto::VaciarImpulsos() {
    impulsosLibres.splice(impulsosLibres.end(), impulsos);
}

void Objeto::ReservarImpulsos(std::size_t n) {
    while (impulsosLibres.size() < n)
        impulsosLibres.emplace_back();
}

bool Objeto::ContactoCircular(const Objeto* otro) const {
    const double dx = otro->x - x;
    const double dy = otro->y - y;
    // Squares are summed, not radii: radii 3 and 4 touch below distance 5, not 7.
    return otro->radioCuadrado + radioCuadrado > dx * dx + dy * dy;
}

bool Objeto::DireccionHacia(const Objeto* otro, Vector2D& direccion) const {
    const Vector2D d(otro->x - x, otro->y - y);
    // Coinciding centres (or a distance whose square underflows) have no direction.
    if (!(d.x * d.x + d.y * d.y > 0.0))
        return false;
    direccion = d.Normalizado();
    return true;
}
