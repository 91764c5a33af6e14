#pragma once

#include <atomic>
#include <string>

#include "base/Fuentes.h"

class LimiteFotogramas;
class Video;
class Repeticion;

/// Shows the race recorded in repeticion (read from fichero) as it was played, its recorded
/// players fed by replay drivers, with the viewer's controls (VisorRepeticion: pause, speeds,
/// steps, seeks, the car followed, a timeline), until Esc, Enter or the window's close button;
/// limite paces its frames as a race's. After the last recorded step the race goes on with no
/// player input.
/// Throws Excepcion when the replay's track is refused or the race differs from the recording
/// (naming step and time); the whole recording is checked before the first frame.
void VerRepeticion(Video& video, const Repeticion& repeticion, const std::string& fichero,
                   const Fuentes& fuentes, std::atomic<int>& ticks,
                   const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite);
