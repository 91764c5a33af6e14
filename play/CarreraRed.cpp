#include "play/CarreraRed.h"

#include <algorithm>

#include "base/Ritmo.h"

namespace {

constexpr std::uint32_t NUNCA = SesionRed::NUNCA;
constexpr std::uint32_t VENTANA = IntercambioEntradas::VENTANA;

} // namespace

void CarreraRed::Preparar(SesionRed& s, Carrera& c,
                          Control* const (&propios)[Carrera::MAX_JUGADORES], int W, int H, int p) {
    sesion = &s;
    carrera = &c;
    numero = s.NumeroCarrera();
    prevision = std::clamp(p, 0, IntercambioEntradas::PREVISION_MAXIMA);
    for (int i = 0; i < Carrera::MAX_JUGADORES; ++i)
        locales[i] = propios[i];
    Control* mostrados[Carrera::NUM_COCHES] = {};
    Control* confirmados[Carrera::NUM_COCHES] = {};
    for (int i = 0; i < s.TotalJugadores() && i < Carrera::NUM_COCHES; ++i) {
        mostrados[i] = &fijos[i];
        confirmados[i] = &fijosConfirmados[i];
    }
    const std::string origen = "the host's track \"" + s.NombreCircuito() + "\" is refused";
    c.PrepararVarios(s.TotalJugadores(), s.PrimerCoche(s.Yo()), s.JugadoresDe(s.Yo()),
                     s.TextoCircuito(), origen, W, H, mostrados);
    confirmada = std::make_unique<Carrera>();
    confirmada->PrepararVarios(s.TotalJugadores(), s.PrimerCoche(s.Yo()), s.JugadoresDe(s.Yo()),
                               s.TextoCircuito(), origen, W, H, confirmados);
    grabacion.Conectar(*confirmada);
    s.PonerPrevision(prevision);
    relevoMostrado.fill(NUNCA);
    medidas = Medidas{};
    freno = 0;
    ultimoRitmo = s.Ahora();
    profundidadEnCurso = profundidadSegundo = 0;
    inicioSegundo = s.Ahora();
    salido = false;
    salida = std::chrono::steady_clock::time_point::max();
}

bool CarreraRed::TerminadaAqui() const {
    const int primero = sesion->PrimerCoche(sesion->Yo());
    for (int i = 0; i < sesion->JugadoresDe(sesion->Yo()); ++i)
        if (!confirmada->cochesCarrera[primero + i].terminado)
            return false;
    return true;
}

bool CarreraRed::EnCurso() const {
    return sesion != nullptr && sesion->EstadoSesion() == SesionRed::Estado::CARRERA &&
           sesion->NumeroCarrera() == numero;
}

bool CarreraRed::Turno(bool esc, bool enter, std::atomic<int>& ticks) {
    if (!EnCurso()) {
        if (confirmada)
            carrera->CopiarEstado(*confirmada);
        return false;
    }
    sesion->Atender();
    const auto ahora = sesion->Ahora();
    if (ahora - inicioSegundo >= std::chrono::seconds(1)) {
        profundidadSegundo = profundidadEnCurso;
        profundidadEnCurso = 0;
        inicioSegundo = ahora;
    }
    if (EnCurso() && (esc || (enter && TerminadaAqui()))) {
        sesion->SalirCarrera();
        sesion->Atender(); // sends what is queued
    }
    if (!salido) {
        // The first turn: the start is in EsperaSalida(); the ticks until then are dropped.
        if (salida == std::chrono::steady_clock::time_point::max())
            salida = ahora + sesion->EsperaSalida();
        salido = ahora >= salida;
        if (!salido)
            ticks = 0;
    }
    if (salido)
        Acompasar(ticks, ahora);
    // The last steps of a race the host ended are shown, and so their inputs sent, as soon as
    // the window allows.
    const bool acabando = sesion->Acabando();
    bool espera = false;
    while (EnCurso()) {
        EnviarPropias();
        Confirmar();
        if (!EnCurso() || (ticks.load() <= 0 && !acabando))
            break;
        if (!PuedeMostrar()) {
            espera = ticks.load() > 0;
            break;
        }
        PasoMostrado();
        if (ticks.load() > 0)
            --ticks;
    }
    esperando = espera ? sesion->Esperada() : -1;
    medidas.esperas += espera ? 1 : 0;
    sesion->Atender();
    // The session may have started the next race meanwhile: this one is over here.
    if (EnCurso())
        return true;
    carrera->CopiarEstado(*confirmada); // what every machine agrees on is what is left shown
    return false;
}

void CarreraRed::Acompasar(std::atomic<int>& ticks, std::chrono::steady_clock::time_point ahora) {
    // By the time passed, not by turns: the loop may turn many times a step, and a tenth of
    // a step a turn would then drop every step.
    const double pasos =
        std::chrono::duration<double>(ahora - ultimoRitmo).count() * TICKS_POR_SEGUNDO;
    ultimoRitmo = ahora;
    if (!ritmo)
        return;
    if (sesion->Adelanto() > HOLGURA_RITMO)
        freno = std::min(1.0, freno + FRENO_POR_PASO * std::max(0.0, pasos));
    if (freno >= 1 && ticks.load() > 0) {
        --ticks;
        freno -= 1;
        ++medidas.frenados;
    }
}

void CarreraRed::EnviarPropias() {
    const std::uint32_t hasta = carrera->reloj + static_cast<std::uint32_t>(sesion->Retardo());
    while (sesion->QuiereEntradas() && sesion->Enviado() <= hasta) {
        std::uint8_t e[Carrera::MAX_JUGADORES] = {};
        for (int i = 0; i < sesion->JugadoresDe(sesion->Yo()); ++i) {
            if (locales[i] == nullptr)
                continue;
            locales[i]->Actualizar();
            e[i] = Entradas::Empaquetar(*locales[i]);
        }
        sesion->EnviarEntradas(e);
    }
}

void CarreraRed::Confirmar() {
    while (sesion->PuedePaso()) {
        errada = errada || Errado(sesion->Reloj());
        // Going back once the confirmed race had passed the shown one would make the shown
        // race jump ahead of its ticks: it goes back at its own step, the rest is confirmed
        // after.
        if (errada && sesion->Reloj() >= static_cast<std::uint32_t>(carrera->reloj))
            break;
        PasoConfirmado();
    }
    if (errada && sesion->EstadoSesion() == SesionRed::Estado::CARRERA)
        Retroceder();
    errada = false;
}

bool CarreraRed::Errado(std::uint32_t paso) const {
    if (paso >= static_cast<std::uint32_t>(carrera->reloj))
        return false; // not shown yet: nothing was guessed
    for (int m = 0; m < sesion->Maquinas(); ++m) {
        const std::uint32_t relevo = sesion->Relevo(m);
        if ((relevo == paso) != (relevoMostrado[m] == paso))
            return true;
        if (relevo <= paso)
            continue; // the computer's cars: their inputs are not read
        for (int i = 0; i < sesion->JugadoresDe(m); ++i) {
            const int c = sesion->PrimerCoche(m) + i;
            if (usadas[paso % VENTANA][c] != sesion->Entrada(c))
                return true;
        }
    }
    return false;
}

void CarreraRed::PasoConfirmado() {
    for (int m = 0; m < sesion->Maquinas(); ++m) {
        if (!sesion->RelevoAhora(m))
            continue;
        for (int i = 0; i < sesion->JugadoresDe(m); ++i) {
            grabacion.AnotarRelevo(sesion->PrimerCoche(m) + i);
            confirmada->CederAlOrdenador(sesion->PrimerCoche(m) + i);
        }
    }
    for (int c = 0; c < sesion->TotalJugadores() && c < Carrera::NUM_COCHES; ++c)
        fijosConfirmados[c].entradas = sesion->Entrada(c);
    confirmada->Paso();
    sesion->Pasado([this] { return confirmada->HashEstado(); });
}

bool CarreraRed::PuedeMostrar() const {
    const std::uint32_t v = static_cast<std::uint32_t>(carrera->reloj);
    return v < sesion->PasoFinal() && v < sesion->Enviado() &&
           v < sesion->Reloj() + static_cast<std::uint32_t>(prevision);
}

void CarreraRed::PasoMostrado() {
    const std::uint32_t paso = static_cast<std::uint32_t>(carrera->reloj);
    for (int m = 0; m < sesion->Maquinas(); ++m) {
        if (sesion->Relevo(m) != paso || relevoMostrado[m] != NUNCA)
            continue;
        relevoMostrado[m] = paso;
        for (int i = 0; i < sesion->JugadoresDe(m); ++i)
            carrera->CederAlOrdenador(sesion->PrimerCoche(m) + i);
    }
    auto& usada = usadas[paso % VENTANA];
    for (int c = 0; c < sesion->TotalJugadores() && c < Carrera::NUM_COCHES; ++c) {
        usada[c] = sesion->Prevista(c, paso);
        fijos[c].entradas = usada[c];
    }
    carrera->Paso();
}

void CarreraRed::Retroceder() {
    const auto inicio = std::chrono::steady_clock::now();
    const int hasta = carrera->reloj;
    const int profundidad = std::max(0, hasta - confirmada->reloj); // behind: a jump ahead
    carrera->CopiarEstado(*confirmada);
    for (int m = 0; m < sesion->Maquinas(); ++m) {
        const std::uint32_t relevo = sesion->Relevo(m);
        relevoMostrado[m] = relevo < static_cast<std::uint32_t>(confirmada->reloj) ? relevo : NUNCA;
    }
    while (carrera->reloj < hasta)
        PasoMostrado();
    ++medidas.retrocesos;
    medidas.pasosRepetidos += profundidad;
    medidas.profundidadMaxima = std::max(medidas.profundidadMaxima, profundidad);
    profundidadEnCurso = std::max(profundidadEnCurso, profundidad);
    medidas.tiempo += std::chrono::steady_clock::now() - inicio;
}

Repeticion CarreraRed::Resultado() const {
    return grabacion.Resultado(sesion->NombreCircuito(), sesion->TextoCircuito());
}
