#pragma once

#include <allegro.h>

#include <list>
#include <vector>

class Objeto;
class Coche;
class Baliza;
class Camara;

/// The race world: start line, laps, objects, markers and race order.
class Circuito {
public:
    Circuito() = default;
    virtual ~Circuito();
    Circuito(const Circuito&) = delete;
    Circuito& operator=(const Circuito&) = delete;

    void AgregarCoche(Coche* coche);
    void AgregarBaliza(Baliza* baliza);
    void AgregarObjeto(Objeto* objeto);
    /// Reads a track file; throws Excepcion naming the file and the reason when refused.
    void Cargar(const char* fichero);
    /// One world step.
    void Actualizar();
    bool CruzaSalida(double x0, double y0, double x1, double y1) const;
    void Dibujar(BITMAP* destino, Camara& camara);

    double salidaX1 = 0.0;
    double salidaY1 = 0.0;
    double salidaX2 = 0.0;
    double salidaY2 = 0.0;
    int numeroVueltas = 0;
    std::list<Objeto*> objetos;
    std::list<Coche*> coches;
    std::vector<Baliza*> balizas;
    std::list<Coche*> clasificacion;
};
