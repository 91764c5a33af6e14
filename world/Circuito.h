#pragma once

#include <allegro.h>

#include <list>
#include <string>
#include <vector>

class Objeto;
class Coche;
class Baliza;
class Camara;

/// The race world: start line, laps, objects, markers and race order.
///
/// Track files the loader refuses (by throwing Excepcion): one that cannot be
/// opened; a header (word, laps, x1 y1 x2 y2) that cannot be read; a start
/// line whose ends lie less than
/// LARGO_SALIDA_MINIMO apart; no marker record; more than BALIZAS_MAXIMAS
/// markers; and any coordinate or angle that is not a finite number within
/// +/-COORDENADA_MAXIMA (nan, inf, overflowing values like 1e400, or 1e308,
/// whose arithmetic would overflow). A refused file leaves the circuit as it
/// was: no markers, start line and lap count 0.
class Circuito {
  public:
    static constexpr double COORDENADA_MAXIMA = 1e6;   ///< world units (angles: degrees)
    static constexpr double LARGO_SALIDA_MINIMO = 1.0; ///< world units
    static constexpr int BALIZAS_MAXIMAS = 1000;       ///< contacts are tested pairwise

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
    /// The track's name for display: the file's first word, underscores shown as spaces.
    std::string nombre;
    std::list<Objeto*> objetos;
    std::list<Coche*> coches;
    std::vector<Baliza*> balizas;
    std::list<Coche*> clasificacion;

  private:
    /// Whether c ranks ahead of e: laps, then markers passed, then nearness to c's target.
    bool VaDelante(const Coche* c, const Coche* e) const;
    /// Markers passed on this lap; -1 counts as all of them.
    int Progreso(const Coche* c) const;
    /// The next marker's point, or the start line's midpoint.
    void ObjetivoDe(const Coche* c, double& tx, double& ty) const;
    void Clasificar();

    std::vector<Baliza*> propias; ///< markers the loader created, owned
    /// Spare nodes for clasificacion, one per car from its adding on: the race order
    /// is rebuilt every step without touching the heap.
    std::list<Coche*> nodosClasificacion;
};
