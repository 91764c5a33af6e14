#include "play/VerRepeticion.h"

#include "play/ModoRepeticion.h"
#include "race/BucleCarrera.h"
#include "race/Carrera.h"
#include "replay/Repeticion.h"
#include "replay/Reproduccion.h"
#include "video/Video.h"

void VerRepeticion(Video& video, const Repeticion& repeticion, const std::string& fichero,
                   const Fuentes& fuentes, std::atomic<int>& ticks,
                   const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite) {
    // The replay drivers outlive the cars that use them.
    Reproduccion reproduccion;
    Carrera carrera;
    // The frame's size, not the screen's: an enlarged screen still shows 640x480 frames.
    reproduccion.Preparar(repeticion, fichero, carrera, video.ancho, video.alto);
    ModoRepeticion modo(carrera, reproduccion);
    // A replay starts at once: its first frame is its step 0.
    BucleCarrera::Jugar(video, carrera, modo, fuentes, ticks, cerrarVentana, limite, false);
}
