#pragma once

#include <atomic>
#include <functional>

#include "race/ModoCarrera.h"

class Carrera;

/// The results table's turns: the world goes on stepping behind it (the cars still racing fill
/// in their times as they finish), and a key chosen there leaves it. Keys act when pressed:
/// those already held as the table opens (Enter, or a player still steering) act only once
/// released and pressed again.
class ModoResultados : public ModoCarrera {
  public:
    /// What the player chose.
    enum class Eleccion {
        MENU,      ///< Enter or Esc: back to the title menu
        OTRA_VEZ,  ///< R: the same race again
        ANTERIOR,  ///< Left: race the previous track at once
        SIGUIENTE, ///< Right: race the next track at once
    };

    /// How the world behind the table spends a turn's due ticks; false leaves the table
    /// (as MENU) for a reason of the caller's, such as a new race over the network.
    using Avance = std::function<bool(std::atomic<int>& ticks)>;

    /// The table of a race on this machine: every due tick is a step of carrera.
    explicit ModoResultados(Carrera& carrera);
    explicit ModoResultados(Avance avance) : avance(std::move(avance)) {}

    bool Turno(const TeclasCarrera& teclas, std::atomic<int>& ticks) override;

    Eleccion Elegida() const { return eleccion; }

  private:
    Avance avance;
    Eleccion eleccion = Eleccion::MENU;
    TeclasCarrera previas{true, true, true, true, true, true}; ///< all held, as at the start
};
