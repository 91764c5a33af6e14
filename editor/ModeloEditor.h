#pragma once

#include <string>
#include <vector>

#include "world/PlanoCircuito.h"

/// The track being edited, its selected marker and the history of its changes. Every change
/// keeps the track as it was before it, so every change can be undone, and redone, without
/// limit; a change that continues the last one (a drag, a name being typed) joins it.
class ModeloEditor {
  public:
    static constexpr double LARGO_SALIDA = 400.0; ///< world units: a new track's start line
    static constexpr int VUELTAS_NUEVA = 3;

    /// A new track: the name given (spaces allowed), three laps, a start line, no marker.
    explicit ModeloEditor(const std::string& nombre);
    /// A track read from its text.
    explicit ModeloEditor(const PlanoCircuito& plano);

    const PlanoCircuito& Plano() const { return plano; }
    /// The name shown: the name word with spaces for underscores.
    std::string Nombre() const;
    /// The selected marker, -1 when none.
    int Seleccion() const { return seleccion; }
    void Seleccionar(int i);

    // The changes. continuacion: part of the change made just before (no new undo step).
    /// A marker at (x, y) after the selected one (at the end when none is), its gate at
    /// right angles to the way from the marker before it (or the start line's middle), to
    /// the driver's right; selects it.
    void Agregar(double x, double y);
    /// A marker halfway between the selected one and the next (the start line's middle
    /// after the last), its gate turned like the selected one's; selects it.
    void Insertar();
    /// Removes the selected marker; the one before it is selected.
    void Borrar();
    void Mover(int i, double x, double y, bool continuacion);
    /// Turns marker i's gate to grados (kept within [0, 360)).
    void Girar(int i, double grados, bool continuacion);
    /// Moves the start line's first (extremo 0) or second (1) end.
    void MoverSalida(int extremo, double x, double y, bool continuacion);
    /// The track's name, spaces allowed (written as underscores); cut to the records' limit.
    void Nombrar(const std::string& nombre, bool continuacion);
    /// The lap count, kept within what the loader accepts.
    void PonerVueltas(int vueltas);

    bool Deshacer();
    bool Rehacer();
    bool PuedeDeshacer() const { return !atras.empty(); }
    bool PuedeRehacer() const { return !adelante.empty(); }

    /// Counts every change, undo and redo: the live test starts again when it moves.
    unsigned Version() const { return version; }
    /// Whether the track differs from the one last saved (or opened).
    bool Modificado() const { return plano != guardado; }
    void MarcarGuardado() { guardado = plano; }

  private:
    struct Paso {
        PlanoCircuito plano;
        int seleccion;
    };
    /// Before a change: keeps the track for undo unless continuacion.
    void Cambiar(bool continuacion);

    PlanoCircuito plano;
    PlanoCircuito guardado;
    int seleccion = -1;
    std::vector<Paso> atras;
    std::vector<Paso> adelante;
    unsigned version = 0;
};
