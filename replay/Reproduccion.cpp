#include "replay/Reproduccion.h"

#include <cstdio>

#include "base/FormatearTiempo.h"

void Reproduccion::Preparar(const Repeticion& r, const std::string& nombre, Carrera& c, int W,
                            int H) {
    repeticion = &r;
    carrera = &c;
    fichero = nombre;
    Control* jugadores[Carrera::NUM_COCHES] = {};
    for (int i = 0; i < r.jugadores; ++i) {
        if (!r.conEntradas[i])
            continue;
        controles[i].Leer(r.entradas[i]);
        jugadores[i] = &controles[i];
    }
    c.PonerContraReloj(r.contraReloj);
    c.PrepararVarios(r.jugadores, 0, r.jugadores, r.textoCircuito,
                     "Replay file \"" + fichero + "\": its track is refused", W, H, jugadores);
    for (int i = 0; i < r.jugadores; ++i)
        c.nombresControl[i] = r.nombresControl[i];
    c.trasPaso = [this] { TrasPaso(); };
    Relevar();
    if (r.pasos == 0) { // left before the first step: only the starting state to compare
        comprobadas = 1;
        if (c.HashEstado() != r.huellaFinal)
            pasoDivergente = 0;
    }
}

bool Reproduccion::Correr() {
    while (!Terminada() && !Diverge())
        carrera->Paso();
    return !Diverge();
}

bool Reproduccion::Terminada() const {
    return carrera != nullptr && repeticion != nullptr &&
           static_cast<std::uint32_t>(carrera->reloj) >= repeticion->pasos;
}

void Reproduccion::Relevar() {
    for (int i = 0; i < repeticion->jugadores; ++i)
        if (repeticion->relevo[i] == static_cast<std::uint32_t>(carrera->reloj))
            carrera->CederAlOrdenador(i);
}

void Reproduccion::TrasPaso() {
    // Comes before the early return, so that cars still change hands in a race that goes on after
    // a mismatch.
    Relevar();
    if (Diverge())
        return;
    const std::int64_t paso = carrera->reloj;
    if (paso > static_cast<std::int64_t>(repeticion->pasos))
        return;
    // The first stored hash belongs to step 100, hence the k - 1 below: step 300 gives k = 3 and
    // is compared with huellas[2].
    const std::int64_t k = paso / Repeticion::INTERVALO_HUELLA;
    const bool intermedia = paso % Repeticion::INTERVALO_HUELLA == 0 && k >= 1 &&
                            k <= static_cast<std::int64_t>(repeticion->huellas.size());
    const bool final = paso == static_cast<std::int64_t>(repeticion->pasos);
    if (!intermedia && !final)
        return;
    const std::uint64_t h = carrera->HashEstado();
    if ((intermedia && h != repeticion->huellas[k - 1]) || (final && h != repeticion->huellaFinal))
        pasoDivergente = paso;
    // A recording of 300 steps ends on an interval, so its last step counts as two checks; one of
    // 250 counts one there.
    comprobadas += (intermedia ? 1 : 0) + (final ? 1 : 0);
}

void Reproduccion::Guardar(Estado& estado) const {
    for (int i = 0; i < Carrera::NUM_COCHES; ++i)
        estado.controles[i] = controles[i];
    estado.pasoDivergente = pasoDivergente;
    estado.comprobadas = comprobadas;
}

void Reproduccion::Restaurar(const Estado& estado) {
    // Copied in place: the cars keep pointing at these very drivers.
    for (int i = 0; i < Carrera::NUM_COCHES; ++i)
        controles[i] = estado.controles[i];
    pasoDivergente = estado.pasoDivergente;
    comprobadas = estado.comprobadas;
}

std::string Reproduccion::MensajeDivergencia() const {
    char tiempo[32];
    // Recorded steps are bounded by Repeticion::PASOS_MAXIMOS: the time fits an int.
    FormatearTiempo(tiempo, sizeof tiempo, static_cast<int>(pasoDivergente));
    return "Replay file \"" + fichero + "\": the race differs from the recording at step " +
           std::to_string(pasoDivergente) + " (race time " + tiempo +
           "): the simulation is not the one that recorded it";
}
