#pragma once

#include <cstdint>
#include <optional>

#include "controls/FlujoEntradas.h"
#include "world/Control.h"

/// A driver whose outputs come from a stream of recorded inputs, one entry per refresh:
/// a replay's player. Once the stream runs out the outputs are all off.
class ControlRepeticion : public Control {
  public:
    /// Starts reading flujo (not owned, must outlive the driver) from its first step.
    void Leer(const FlujoEntradas& flujo);
    void Actualizar() override;

    /// Whether a refresh found the stream exhausted.
    bool Agotado() const { return agotado; }
    /// Refreshes made so far that found inputs.
    std::uint64_t Leidos() const { return lector ? lector->Leidos() : 0; }

  private:
    std::optional<FlujoEntradas::Lector> lector;
    bool agotado = false;
};
