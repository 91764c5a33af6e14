#pragma once

#include <string>

class Repeticion;

/// Saves a race just left in the user's replays folder; returns the saved file's name (empty
/// when none was saved). A failure costs only the replay: it is told once per run, in one line
/// on standard error.
std::string GuardarRepeticion(const Repeticion& repeticion);
