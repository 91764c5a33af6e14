#include "play/CarreraRed.h"

void CarreraRed::Preparar(SesionRed& s, Carrera& c,
                          Control* const (&propios)[Carrera::MAX_JUGADORES], int W, int H) {
    sesion = &s;
    carrera = &c;
    numero = s.NumeroCarrera();
    for (int i = 0; i < Carrera::MAX_JUGADORES; ++i)
        locales[i] = propios[i];
    Control* controles[Carrera::NUM_COCHES] = {};
    for (int i = 0; i < s.TotalJugadores() && i < Carrera::NUM_COCHES; ++i)
        controles[i] = &fijos[i];
    c.PrepararVarios(s.TotalJugadores(), s.PrimerCoche(s.Yo()), s.JugadoresDe(s.Yo()),
                     s.TextoCircuito(), "the host's track \"" + s.NombreCircuito() + "\" is refused",
                     W, H, controles);
    grabacion.Conectar(c);
}

bool CarreraRed::TerminadaAqui() const {
    const int primero = sesion->PrimerCoche(sesion->Yo());
    for (int i = 0; i < sesion->JugadoresDe(sesion->Yo()); ++i)
        if (!carrera->cochesCarrera[primero + i].terminado)
            return false;
    return true;
}

bool CarreraRed::EnCurso() const {
    return sesion != nullptr && sesion->EstadoSesion() == SesionRed::Estado::CARRERA &&
           sesion->NumeroCarrera() == numero;
}

bool CarreraRed::Turno(bool esc, bool enter, std::atomic<int>& ticks) {
    if (!EnCurso())
        return false;
    sesion->Atender();
    if (!EnCurso())
        return false;
    if (esc || (enter && TerminadaAqui())) {
        sesion->SalirCarrera();
        sesion->Atender(); // sends what is queued
        if (!EnCurso())
            return false;
    }
    // The last steps of a race the host ended are run as soon as their inputs are there.
    const bool acabando = sesion->Acabando();
    while ((ticks.load() > 0 || acabando) && EnCurso()) {
        if (sesion->QuiereEntradas()) {
            std::uint8_t e[Carrera::MAX_JUGADORES] = {};
            for (int i = 0; i < sesion->JugadoresDe(sesion->Yo()); ++i) {
                if (locales[i] == nullptr)
                    continue;
                locales[i]->Actualizar();
                e[i] = Entradas::Empaquetar(*locales[i]);
            }
            sesion->EnviarEntradas(e);
        }
        if (!sesion->PuedePaso())
            break; // the others' inputs are late: the due ticks wait for them
        UnPaso();
        if (ticks.load() > 0)
            --ticks;
    }
    sesion->Atender();
    // The session may have started the next race meanwhile: this one is over here.
    return EnCurso();
}

void CarreraRed::UnPaso() {
    for (int m = 0; m < sesion->Maquinas(); ++m) {
        if (!sesion->RelevoAhora(m))
            continue;
        for (int i = 0; i < sesion->JugadoresDe(m); ++i) {
            grabacion.AnotarRelevo(sesion->PrimerCoche(m) + i);
            carrera->CederAlOrdenador(sesion->PrimerCoche(m) + i);
        }
    }
    for (int c = 0; c < sesion->TotalJugadores() && c < Carrera::NUM_COCHES; ++c)
        fijos[c].entradas = sesion->Entrada(c);
    carrera->Paso();
    sesion->Pasado([this] { return carrera->HashEstado(); });
}

Repeticion CarreraRed::Resultado() const {
    return grabacion.Resultado(sesion->NombreCircuito(), sesion->TextoCircuito());
}
