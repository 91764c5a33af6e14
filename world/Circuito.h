#pragma once

#include <allegro.h>

#include <list>
#include <string>
#include <vector>

#include "world/Vector2D.h"

class Objeto;
class Coche;
class Baliza;
class Camara;

/// The race world: start line, laps, objects, markers and race order.
///
/// Track texts the loader refuses (by throwing Excepcion): one larger than
/// FicheroCircuito::TAMANO_MAXIMO; a header (word, laps, x1 y1 x2 y2) that cannot be
/// read; a name (the first word) longer than Marcas::NOMBRE_MAXIMO bytes, which the
/// records could not hold; a lap count outside 1..VUELTAS_MAXIMAS; a start line whose
/// ends lie less than LARGO_SALIDA_MINIMO apart; no marker record; more than
/// BALIZAS_MAXIMAS markers; and any coordinate or angle that is not a finite number within
/// +/-COORDENADA_MAXIMA (nan, inf, overflowing values like 1e400, or 1e308,
/// whose arithmetic would overflow). A refused text leaves the circuit as it
/// was: no markers, start line and lap count 0.
class Circuito {
  public:
    static constexpr double COORDENADA_MAXIMA = 1e6;   ///< world units (angles: degrees)
    static constexpr double LARGO_SALIDA_MINIMO = 1.0; ///< world units
    static constexpr int BALIZAS_MAXIMAS = 1000;       ///< contacts are tested pairwise
    static constexpr int VUELTAS_MAXIMAS = 1000;       ///< each car's lap times are kept

    Circuito() = default;
    virtual ~Circuito();
    Circuito(const Circuito&) = delete;
    Circuito& operator=(const Circuito&) = delete;

    void AgregarCoche(Coche* coche);
    void AgregarBaliza(Baliza* baliza);
    void AgregarObjeto(Objeto* objeto);
    /// Loads a track from its text (a track file's whole contents). When the text is
    /// refused it throws Excepcion(origen + ": " + the reason): origen is how the message
    /// names where the text came from, e.g. FicheroCircuito::Nombre(path) for a file.
    void Cargar(const std::string& texto, const std::string& origen);
    /// One world step.
    void Actualizar();
    bool CruzaSalida(double x0, double y0, double x1, double y1) const;
    /// The middle of the start line, world units.
    Vector2D CentroSalida() const;
    /// The marker car c must pass next, or nullptr when the start line comes next
    /// (siguienteBaliza -1, or a number outside the list, which counts as all passed).
    const Baliza* SiguienteBaliza(const Coche& c) const;
    /// Where car c goes next: its next marker's point moved `adelanto` world units along
    /// the marker's gate, or the middle of the start line. The race order measures to the
    /// marker itself (adelanto 0); the computer driver aims along the gate.
    Vector2D Destino(const Coche& c, double adelanto = 0.0) const;
    /// The same for a marker number rather than a car (-1: the start line).
    Vector2D Destino(int siguienteBaliza, double adelanto = 0.0) const;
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
    /// Whether c ranks ahead of e: laps, then markers passed, then nearness to c's Destino.
    bool VaDelante(const Coche* c, const Coche* e) const;
    /// Markers passed on this lap; -1 counts as all of them.
    int Progreso(const Coche* c) const;
    void Clasificar();
    /// Lines the cars up on the start line, 50 units apart, facing left of it.
    void ColocarParrilla();

    std::vector<Baliza*> propias; ///< markers the loader created, owned
    /// Spare nodes for clasificacion, one per car from its adding on: the race order
    /// is rebuilt every step without touching the heap.
    std::list<Coche*> nodosClasificacion;
};
