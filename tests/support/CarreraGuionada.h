#pragma once

#include <string>

#include "controls/ControlGuion.h"
#include "race/Carrera.h"
#include "replay/Grabacion.h"

/// A race on this machine as a test drives it: player 1 is a scripted person (ControlGuion),
/// recorded as the game records a race. The script and the recording outlive the cars.
struct CarreraGuionada {
    ControlGuion guion;
    Grabacion grabacion;
    Carrera carrera;

    CarreraGuionada(const std::string& texto, bool contraReloj) {
        Control* const controles[Carrera::MAX_JUGADORES] = {&guion, nullptr, nullptr, nullptr};
        carrera.PonerContraReloj(contraReloj);
        carrera.Preparar(1, texto, "Track file \"guion.trk\"", 640, 480, controles);
        guion.coche = &carrera.cochesCarrera[0];
        guion.circuito = &carrera.circuito;
        carrera.nombresControl[0] = "script";
        grabacion.Conectar(carrera);
    }
    /// Steps until player 1's car has finished (or the limit); false when it did not.
    bool CorrerHastaLlegar(int limite = 60000) {
        while (!carrera.cochesCarrera[0].terminado && carrera.reloj < limite)
            carrera.Paso();
        return carrera.cochesCarrera[0].terminado;
    }
};
