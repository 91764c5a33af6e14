#pragma once

#include <allegro.h>

#include <cstddef>
#include <list>

#include "world/Vector2D.h"

class Camara;

/// Base of every world object: position, polar velocity, contact size and
/// the impulses other objects pushed onto it this step.
class Objeto {
  public:
    Objeto() = default;
    virtual ~Objeto();

    virtual void Actualizar();
    virtual void Dibujar(BITMAP* destino, Camara& camara) = 0;
    virtual bool Colisiona(Objeto* otro);
    virtual void Empujar(Objeto* otro);

    double x = 0.0;               ///< centre, world units
    double y = 0.0;               ///< centre, world units
    double velocidad = 0.0;       ///< speed, units per tick
    double angulo = 0.0;          ///< direction of travel (markers: of the gate), radians
    double radioCuadrado = 0.0;   ///< square of the contact radius
    std::list<Vector2D> impulsos; ///< pushes received this step, in arrival order

    /// Appends an impulse to impulsos, reusing a node an earlier step left spare:
    /// the world step then allocates nothing.
    void RecibirImpulso(const Vector2D& impulso);
    /// Empties impulsos and keeps its nodes for the next steps.
    void VaciarImpulsos();
    /// Keeps at least n spare nodes ready, so that even the first contacts allocate nothing.
    void ReservarImpulsos(std::size_t n);

  protected:
    /// Circle contact: the sum of both squared radii exceeds the squared distance.
    bool ContactoCircular(const Objeto* otro) const;
    /// Unit vector from this centre to otro's; false when the centres coincide.
    bool DireccionHacia(const Objeto* otro, Vector2D& direccion) const;

  private:
    std::list<Vector2D> impulsosLibres; ///< spare nodes for impulsos
};
