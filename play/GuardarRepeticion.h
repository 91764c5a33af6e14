#pragma once

class Repeticion;

/// Saves a race just left in the user's replays folder. A failure costs only the replay: it
/// is told once per run, in one line on standard error.
void GuardarRepeticion(const Repeticion& repeticion);
