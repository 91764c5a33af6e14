#include "replay/Grabacion.h"

#include "base/Version.h"

void Grabacion::Conectar(Carrera& c) {
    carrera = &c;
    for (int i = 0; i < c.jugadores; ++i) {
        Coche& coche = c.cochesCarrera[i];
        // A car with no driver, or driven by its own computer pilot, has no inputs to record.
        if (coche.control == nullptr || coche.control == &c.pilotos[i])
            continue;
        grabadores[i].interior = coche.control;
        grabadores[i].flujo = &flujos[i];
        conEntradas[i] = true;
        coche.PonerControl(&grabadores[i]);
    }
    // The hook holds this object's address, so it must not move while the race steps.
    c.trasPaso = [this] { TrasPaso(); };
}

void Grabacion::TrasPaso() {
    if (pasos >= Repeticion::PASOS_MAXIMOS)
        return;
    ++pasos;
    // A car that has finished reads no inputs any more: its steps count as none pressed.
    for (FlujoEntradas& f : flujos)
        f.Completar(pasos);
    if (pasos % Repeticion::INTERVALO_HUELLA == 0)
        huellas.push_back(carrera->HashEstado());
    // The race may go on past the limit: the hash of the last recorded step is kept now, and the
    // wrappers lose their streams so that these grow no further.
    if (pasos == Repeticion::PASOS_MAXIMOS) {
        huellaFinal = carrera->HashEstado();
        for (ControlGrabador& g : grabadores)
            g.flujo = nullptr;
    }
}

void Grabacion::AnotarRelevo(int jugador) {
    // Only the first handover counts; later calls leave the step as it is.
    if (jugador >= 0 && jugador < Carrera::NUM_COCHES && conEntradas[jugador] &&
        relevo[jugador] == Repeticion::NUNCA && pasos < Repeticion::PASOS_MAXIMOS)
        relevo[jugador] = pasos;
}

Repeticion Grabacion::Resultado(const std::string& nombreCircuito,
                                const std::string& textoCircuito) const {
    Repeticion r;
    r.versionJuego = VUELTA_VERSION;
    r.nombreCircuito = nombreCircuito;
    r.textoCircuito = textoCircuito;
    r.jugadores = carrera != nullptr ? carrera->jugadores : 1;
    r.pasos = pasos;
    r.contraReloj = carrera != nullptr && carrera->ContraReloj();
    for (int i = 0; i < r.jugadores; ++i) {
        r.nombresControl[i] = carrera != nullptr ? carrera->nombresControl[i] : "";
        r.conEntradas[i] = conEntradas[i];
        r.relevo[i] = relevo[i];
        r.entradas[i] = flujos[i];
    }
    r.huellas = huellas;
    if (carrera == nullptr)
        return r;
    r.huellaFinal = pasos >= Repeticion::PASOS_MAXIMOS ? huellaFinal : carrera->HashEstado();
    auto t = carrera->tiemposLlegada.begin();
    for (auto c = carrera->llegadas.begin();
         c != carrera->llegadas.end() && t != carrera->tiemposLlegada.end(); ++c, ++t)
        if (*t < static_cast<int>(pasos))
            r.llegadas.push_back({carrera->NumeroCoche(*c), *t});
    return r;
}
