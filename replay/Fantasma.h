#pragma once

#include <string>
#include <vector>

class Coche;
class Repeticion;

/// One car of a recorded race, run again headless in a world of its own and kept as its
/// pose at every step and the time it passed each gate: the ghost a time trial races
/// against. It touches nothing of the race it is shown in.
///
/// Times are relative to the ghost's start: u ticks after it is the moment the recorded
/// race's clock read desde + u (desde: the step from which the car is kept).
class Fantasma {
  public:
    /// Poses kept at most: half an hour of racing; a longer ghost stops there.
    static constexpr int PASOS_MAXIMOS = 30 * 60 * 100;

    /// Where the car stands, world units and radians.
    struct Pose {
        float x = 0.0f, y = 0.0f, orientacion = 0.0f;
    };

    /// The progress of a car as a count of the gates it passed (each marker, then the line,
    /// lap after lap), on a track with `balizas` markers.
    static int Progreso(const Coche& coche, int balizas);

    /// Runs the replay (named fichero in messages) and keeps car `coche` (0..7, a player's)
    /// from step desde to step hasta (-1: its finish, or the replay's end). False with the
    /// reason in error when the car is not a player's, the steps are not in the replay, or
    /// the race differs from its recording (its hashes); the ghost is then left empty.
    bool Preparar(const Repeticion& repeticion, const std::string& fichero, int coche, int desde,
                  int hasta, std::string& error);

    bool Vacio() const { return poses.empty(); }
    /// The last time with a pose, ticks.
    int Duracion() const { return static_cast<int>(poses.size()) - 1; }
    /// The pose at time u; false before 0 or after Duracion.
    bool PoseEn(int u, Pose& pose) const;
    /// The time the ghost passed its j-th gate (from 0), -1 when it never did.
    int TiempoPuerta(int j) const;
    int Puertas() const { return static_cast<int>(puertas.size()); }
    /// Markers of the ghost's track (a lap has one gate more: the line).
    int Balizas() const { return balizas; }
    /// The car kept, 0..7.
    int NumeroCoche() const { return coche; }

  private:
    std::vector<Pose> poses;
    std::vector<int> puertas;
    int balizas = 0;
    int coche = 0;
};
