#pragma once

#include "controls/ControlIA.h"

/// A scripted person for recordings, tests and headless races: the computer's driving with a
/// pattern of extra steering and braking laid over it, different for each numero, so that its
/// inputs are no computer car's. The golden replays were recorded with it: changing the
/// pattern changes what they would record.
class ControlGuion : public ControlIA {
  public:
    void Actualizar() override;

    int numero = 0; ///< which pattern: usually the car's or the player's index
    int paso = 0;   ///< refreshes so far
};
