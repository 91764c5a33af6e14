#include "net/SesionInvitado.h"

#include <algorithm>

#include "base/Version.h"

SesionInvitado::SesionInvitado(Transporte& t, int j) : SesionRed(t, Estado::CONECTANDO, j) {}

// ---------------------------------------------------------------- the connection and the room

void SesionInvitado::AtenderPlazos(std::chrono::steady_clock::time_point ahora) {
    if (EstadoSesion() == Estado::CONECTANDO && ahora - creada >= plazoSaludo) {
        transporte.Cerrar(0);
        AlDesconectar(0);
    }
    // Inputs lost on the way, or a host that needs this machine's acknowledgement.
    if (Corriendo() && ahora - ultimoEnvio >= REENVIO)
        VaciarEntradas();
}

void SesionInvitado::AlConectar(const Transporte::Evento&) {
    MensajeRed hola = MensajeRed::De(MensajeRed::HOLA);
    hola.versionJuego = VUELTA_VERSION;
    hola.jugadores = jugadores;
    Enviar(0, hola);
}

void SesionInvitado::AlDesconectar(int) {
    Avisar(Aviso::SIN_CONEXION);
    Cerrada();
}

void SesionInvitado::Cerrada() {
    PonerEstado(Estado::CERRADA);
    listo = false;
}

void SesionInvitado::PonerJugadores(int j) {
    j = std::clamp(j, 1, MensajeRed::JUGADORES_POR_MAQUINA);
    if (j == jugadores)
        return;
    jugadores = j;
    // LISTO carries both the ready flag and the number of people, so sending the unchanged flag
    // again tells the host the new number. In other states the number is only stored.
    if (EstadoSesion() == Estado::SALA)
        PonerListo(listo);
}

void SesionInvitado::PonerListo(bool l) {
    // Stored before the state is checked, so that a press while connecting is remembered until
    // AlBienvenida sends it.
    listo = l;
    if (EstadoSesion() != Estado::SALA)
        return;
    MensajeRed m = MensajeRed::De(MensajeRed::LISTO);
    m.listo = l;
    m.jugadores = jugadores;
    Enviar(0, m);
}

void SesionInvitado::RehusarPista(const std::string& motivo) {
    Avisar(Aviso::PISTA_MALA, motivo);
    transporte.Cerrar(0);
    // Not AlDesconectar, which would replace PISTA_MALA with SIN_CONEXION.
    Cerrada();
}

// ---------------------------------------------------------------- the messages

void SesionInvitado::AlMensaje(int, const MensajeRed& m) {
    if (EstadoSesion() == Estado::CONECTANDO && m.tipo != MensajeRed::BIENVENIDA &&
        m.tipo != MensajeRed::REHUSO) {
        Malo(0, "a message before the welcome");
        return;
    }
    switch (m.tipo) {
    case MensajeRed::BIENVENIDA:
        return AlBienvenida();
    case MensajeRed::REHUSO:
        return AlRehuso(m);
    case MensajeRed::SALA:
        return AlSala(m);
    case MensajeRed::INICIO:
        return AlInicio(m);
    case MensajeRed::TODAS:
        return AlTodas(m);
    case MensajeRed::HUELLA:
        return AlHuella(m);
    case MensajeRed::SALIDA:
        return AlSalida(m);
    case MensajeRed::FIN:
        return AlFin(m);
    case MensajeRed::CIRCUITO:
        return AlCircuito(m);
    default:
        return Malo(0, "a message only a joining machine sends");
    }
}

void SesionInvitado::AlBienvenida() {
    if (EstadoSesion() != Estado::CONECTANDO)
        return Malo(0, "a second welcome");
    // Must come before PonerListo, which sends nothing outside SALA.
    PonerEstado(Estado::SALA);
    if (listo) // Start was pressed while connecting
        PonerListo(true);
}

void SesionInvitado::AlRehuso(const MensajeRed& m) {
    Avisar(m.motivo == MensajeRed::VERSION ? Aviso::VERSION : Aviso::LLENO, m.versionJuego);
    Cerrada();
    transporte.Cerrar(0);
}

void SesionInvitado::AlSala(const MensajeRed& m) {
    sala.clear();
    for (std::size_t i = 0; i < m.jugadoresMaquina.size(); ++i)
        sala.push_back({m.jugadoresMaquina[i], m.listas[i]});
    salaEnCarrera = m.enCarrera;
}

void SesionInvitado::AlInicio(const MensajeRed& m) {
    if (EstadoSesion() != Estado::SALA || !listo)
        return Malo(0, "a start for a machine that is not ready");
    if (m.jugadoresMaquina[m.maquina] != jugadores)
        return Malo(0, "a start that gives this machine another number of people");
    PrepararCarrera(m.nombreCircuito, m.textoCircuito, m.jugadoresMaquina, m.maquina, m.retardo);
    acusado = enviadoHasta = intercambio.Enviado();
    adelanto = 0;
    esperaSalida = std::chrono::milliseconds(m.espera);
    ultimoEnvio = Ahora();
    listo = false;
}

void SesionInvitado::AlTodas(const MensajeRed& m) {
    if (!Corriendo())
        return;
    if (m.personas != TotalJugadores() - JugadoresDe(Yo()))
        return Malo(0, "inputs for a number of cars the race does not have");
    if (m.acuse > intercambio.Enviado())
        return Malo(0, "it acknowledges inputs never sent");
    for (const auto& [maquina, paso] : m.relevos)
        if (!AnotarRelevo(maquina, paso))
            return Malo(0, "a machine leaving at an impossible step");
    acusado = std::max(acusado, m.acuse);
    adelanto = m.adelanto;
    const std::uint8_t* e = m.entradas.data();
    std::string motivo;
    for (int i = 0; i < m.pasos; ++i) {
        const std::uint32_t paso = m.paso + static_cast<std::uint32_t>(i);
        for (int j = 0; j < Maquinas(); ++j) {
            if (j == Yo())
                continue;
            // A machine's bytes from its leaving step on are placeholders.
            if (paso < intercambio.De(j).relevo && !intercambio.GuardarUno(j, paso, e, motivo))
                return Malo(0, motivo);
            e += JugadoresDe(j);
        }
    }
}

bool SesionInvitado::AnotarRelevo(int maquina, std::uint32_t paso) {
    if (maquina == Yo() || maquina >= Maquinas())
        return false;
    std::uint32_t& relevo = intercambio.De(maquina).relevo;
    if (relevo != NUNCA)
        return relevo == paso; // told again (it comes with every batch)
    if (paso < Reloj())
        return false;
    relevo = paso;
    return true;
}

void SesionInvitado::AlHuella(const MensajeRed& m) {
    if (!Corriendo())
        return;
    std::string motivo;
    if (m.maquina != 0)
        Malo(0, "a hash of a machine other than the host");
    else if (!AnotarHuella(0, m.paso, m.huella, motivo))
        Malo(0, motivo);
}

void SesionInvitado::AlSalida(const MensajeRed& m) {
    if (!Corriendo())
        return;
    if (!AnotarRelevo(m.maquina, m.paso))
        return Malo(0, "a machine leaving at an impossible step");
}

void SesionInvitado::AlFin(const MensajeRed& m) {
    if (!Corriendo())
        return;
    // Tested before the step is compared with the clock, because a divergence may name a step
    // already performed.
    if (m.motivo == MensajeRed::DIVERGENCIA)
        return AcabarCarrera(Aviso::DIVERGENCIA, m.paso);
    if (m.paso < Reloj())
        return Malo(0, "an end at a step already passed");
    // The race runs to that step everywhere, with the inputs the host still sends.
    AcabarEn(m.paso, Aviso::ANFITRION_TERMINO);
    VaciarEntradas(); // no more are gathered: the host may need these
    // No later Pasado would end the race if the clock is already there. With an end at 200, a
    // clock of 200 ends it now; at 197 three more steps follow and Pasado ends it.
    if (Reloj() >= m.paso)
        AcabarCarrera(Aviso::ANFITRION_TERMINO, Reloj());
}

void SesionInvitado::AlCircuito(const MensajeRed& m) {
    circuitoAnfitrion = m;
    ++cambiosCircuito;
}

// ---------------------------------------------------------------- the race

void SesionInvitado::AlAnotarEntradas(const std::uint8_t*) {
    if (static_cast<int>(intercambio.Enviado() - enviadoHasta) >= intercambio.Lote() ||
        intercambio.Urgente(enviadoHasta) || intercambio.Enviado() >= intercambio.PasoFinal())
        VaciarEntradas();
}

void SesionInvitado::VaciarEntradas() {
    if (!Corriendo())
        return;
    MensajeRed m = MensajeRed::De(MensajeRed::ENTRADAS);
    m.maquina = Yo();
    m.personas = JugadoresDe(Yo());
    // The oldest first: the host cannot use the newer ones without them.
    m.paso = std::max(acusado, intercambio.Reloj());
    const std::uint32_t hasta = std::min<std::uint32_t>(
        intercambio.Enviado(), m.paso + static_cast<std::uint32_t>(MensajeRed::PASOS_POR_MENSAJE));
    m.pasos = static_cast<int>(hasta > m.paso ? hasta - m.paso : 0);
    for (std::uint32_t paso = m.paso; paso < hasta; ++paso) {
        const std::uint8_t* e = intercambio.EntradasDe(Yo(), paso);
        m.entradas.insert(m.entradas.end(), e, e + m.personas);
    }
    m.acuse = intercambio.PrimeroSinOtras(intercambio.Reloj());
    EnviarSuelto(0, m);
    enviadoHasta = intercambio.Enviado();
    ultimoEnvio = Ahora();
}

void SesionInvitado::Difundir(const MensajeRed& m, int) {
    Enviar(0, m);
}

void SesionInvitado::SalirCarrera() {
    if (!Corriendo())
        return;
    // Has to precede AcabarCarrera as well, since nothing is flushed once the state is no longer
    // CARRERA.
    VaciarEntradas(); // the host may need them for steps it performs next
    Enviar(0, MensajeRed::De(MensajeRed::ADIOS));
    AcabarCarrera(Aviso::NINGUNO, Reloj());
}

void SesionInvitado::AlDivergir(std::uint32_t paso) {
    MensajeRed fin = MensajeRed::De(MensajeRed::FIN);
    fin.motivo = MensajeRed::DIVERGENCIA;
    fin.paso = paso;
    Enviar(0, fin);
    AcabarCarrera(Aviso::DIVERGENCIA, paso);
}
