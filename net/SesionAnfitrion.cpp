#include "net/SesionAnfitrion.h"

#include <algorithm>
#include <cmath>

#include "base/Ritmo.h"
#include "base/Version.h"

SesionAnfitrion::SesionAnfitrion(Transporte& t, int j) : SesionRed(t, Estado::SALA, j) {}

// ---------------------------------------------------------------- the waiting room

void SesionAnfitrion::AlConectar(const Transporte::Evento& e) {
    sala.Abrir(e.par, e.direccion, e.puerto, Ahora());
    if (sala.DeDireccion(e.direccion) > CONEXIONES_POR_DIRECCION) {
        // That address's oldest connection without hello, which may be this one.
        Cortar(sala.MasAntiguaSinSaludo(&e.direccion), "too many connections from its address");
    }
    GuardarReserva(e.par);
}

// Each turn takes one connection out of the waiting list, so the loop ends even when no slot comes
// free: at the latest when only excepto and welcomed machines are left, which are never cut for a
// slot.
void SesionAnfitrion::GuardarReserva(int excepto) {
    while (transporte.PlazasLibres() < PLAZAS_DE_RESERVA) {
        const int par = sala.MasAntiguaSinSaludo(nullptr, excepto);
        if (par < 0)
            return;
        Cortar(par, "no hello yet, and its slot was needed");
    }
}

void SesionAnfitrion::AtenderPlazos(std::chrono::steady_clock::time_point ahora) {
    for (int par; (par = sala.Caducada(ahora - plazoSaludo)) >= 0;)
        Cortar(par, "no hello in time");
    // Inputs lost on the way, or a joining machine that needs the host's acknowledgement. Once
    // the race has ended here, a joining machine may still wait for its last batch: without
    // it, it would never run its last steps.
    for (int d = 1; d < Maquinas(); ++d)
        if ((EstadoSesion() == Estado::CARRERA || Rezagada(d)) &&
            ahora - envios[d].ultimo >= REENVIO)
            EnviarTodas(d);
}

bool SesionAnfitrion::Rezagada(int maquina) const {
    if (!rematando || EstadoSesion() == Estado::CARRERA)
        return false;
    const SalaEspera::Invitado* inv = sala.InvitadoDe(intercambio.De(maquina).par);
    return inv != nullptr && !inv->deVuelta && intercambio.De(maquina).relevo == NUNCA;
}

// The reason is noted while sala still knows the connection, since QuienEs finds its address
// there. AlDesconectar is called here directly, so the room and the race are up to date when this
// returns.
void SesionAnfitrion::Cortar(int par, const std::string& motivo) {
    AnotarCierre(par, motivo);
    transporte.Cortar(par);
    AlDesconectar(par);
}

void SesionAnfitrion::AlDesconectar(int par) {
    SalaEspera::Invitado* inv = sala.InvitadoDe(par);
    // The handover comes before Olvidar, which destroys the guest and its race index with it.
    if (inv != nullptr && EnCarrera(*inv))
        Relevar(inv->enCarrera);
    sala.Olvidar(par);
    // After Olvidar inv no longer points to a live guest: it is only compared with null, to tell
    // whether a welcomed machine left. A connection without hello was never in the room's list, so
    // nobody is told.
    if (inv != nullptr)
        EnviarSala();
}

std::string SesionAnfitrion::QuienEs(int par) const {
    const SalaEspera::Conexion* c = sala.ConexionDe(par);
    if (c == nullptr)
        return "connection " + std::to_string(par);
    return "the machine at " + c->direccion + ":" + std::to_string(c->puerto);
}

bool SesionAnfitrion::Quitar(int i) {
    if (i < 0 || i >= static_cast<int>(sala.Invitados().size()))
        return false;
    // Copied, because AlDesconectar erases the guest it comes from.
    const int par = sala.Invitados()[i].conexion.par;
    AnotarCierre(par, "removed by the host");
    transporte.Cerrar(par);
    AlDesconectar(par);
    return true;
}

// The refusal is sent before the connection is closed. For a welcomed machine this also erases its
// guest, so a caller must not use its Invitado afterwards.
void SesionAnfitrion::Rehusar(int par, int motivo) {
    MensajeRed r = MensajeRed::De(MensajeRed::REHUSO);
    r.versionJuego = VUELTA_VERSION;
    r.motivo = motivo;
    Enviar(par, r);
    AnotarCierre(par, motivo == MensajeRed::VERSION ? "refused: another version"
                                                    : "refused: no room left");
    transporte.Cerrar(par);
    AlDesconectar(par);
}

void SesionAnfitrion::EnviarSala() {
    MensajeRed s = MensajeRed::De(MensajeRed::SALA);
    s.enCarrera = EstadoSesion() == Estado::CARRERA;
    for (const Maquina& m : Sala()) {
        s.jugadoresMaquina.push_back(m.jugadores);
        s.listas.push_back(m.lista);
    }
    // Racing machines get it too, as they stay in the room during a race.
    for (const SalaEspera::Invitado& i : sala.Invitados())
        Enviar(i.conexion.par, s);
}

std::vector<SesionRed::Maquina> SesionAnfitrion::Sala() const {
    // The host is machine 0 and counts as ready at all times, which matches the indices Empezar
    // gives out.
    std::vector<Maquina> v{{jugadores, true}};
    for (const SalaEspera::Invitado& i : sala.Invitados())
        v.push_back({i.jugadores, i.listo});
    return v;
}

std::vector<SesionAnfitrion::Conectada> SesionAnfitrion::Conectadas() const {
    std::vector<Conectada> v;
    for (const SalaEspera::Invitado& i : sala.Invitados())
        v.push_back({i.conexion.direccion, i.conexion.puerto, i.jugadores, i.listo});
    return v;
}

void SesionAnfitrion::PonerJugadores(int j) {
    // Only the host's own limit of 1 to 4 is applied here. The total may pass PERSONAS_MAXIMAS
    // with the guests already in the room, and Empezar then leaves out those that do not fit.
    j = std::clamp(j, 1, MensajeRed::JUGADORES_POR_MAQUINA);
    if (j == jugadores)
        return;
    jugadores = j;
    EnviarSala();
}

// ---------------------------------------------------------------- the messages

void SesionAnfitrion::AlMensaje(int par, const MensajeRed& m) {
    SalaEspera::Invitado* inv = sala.InvitadoDe(par);
    // Until it is welcomed, a connection may only say hello. A second hello from a welcomed
    // machine ends in the default case below and is treated as a bad message.
    if (inv == nullptr) {
        if (m.tipo == MensajeRed::HOLA)
            AlHola(par, m);
        else
            Malo(par, "a message before its hello");
        return;
    }
    switch (m.tipo) {
    case MensajeRed::LISTO:
        AlListo(*inv, m);
        return;
    case MensajeRed::ENTRADAS:
        AlEntradas(*inv, m);
        return;
    case MensajeRed::HUELLA:
        AlHuella(*inv, m);
        return;
    case MensajeRed::FIN:
        AlFin(*inv, m);
        return;
    case MensajeRed::ADIOS:
        AlAdios(*inv);
        return;
    default:
        Malo(par, "a message only a host sends");
        return;
    }
}

void SesionAnfitrion::AlHola(int par, const MensajeRed& m) {
    if (m.protocolo != MensajeRed::PROTOCOLO || m.versionJuego != VUELTA_VERSION) {
        Avisar(Aviso::VERSION, m.versionJuego);
        Rehusar(par, MensajeRed::VERSION);
    } else if (sala.Personas(jugadores) + m.jugadores > MensajeRed::PERSONAS_MAXIMAS ||
               static_cast<int>(sala.Invitados().size()) + 1 >= MensajeRed::MAQUINAS_MAXIMAS) {
        Avisar(Aviso::LLENO);
        Rehusar(par, MensajeRed::LLENO);
    } else {
        sala.Acoger(par, m.jugadores);
        Enviar(par, MensajeRed::De(MensajeRed::BIENVENIDA));
        if (!circuitoElegido.textoCircuito.empty())
            Enviar(par, circuitoElegido);
        EnviarSala();
    }
}

void SesionAnfitrion::AlListo(SalaEspera::Invitado& inv, const MensajeRed& m) {
    // A ready from before the start crossed it: meaningless now. Once the race is ending, a
    // machine that has run its last step says whether it is ready for the next.
    if (inv.enCarrera >= 0 && !Acabando())
        return;
    if (sala.Personas(jugadores) - inv.jugadores + m.jugadores > MensajeRed::PERSONAS_MAXIMAS) {
        Avisar(Aviso::LLENO);
        Rehusar(inv.conexion.par, MensajeRed::LLENO);
        return;
    }
    inv.listo = m.listo;
    inv.jugadores = m.jugadores;
    inv.deVuelta = true;
    EnviarSala();
}

void SesionAnfitrion::ElegirCircuito(const std::string& nombre, const std::string& texto) {
    if (nombre == circuitoElegido.nombreCircuito && texto == circuitoElegido.textoCircuito)
        return;
    circuitoElegido = MensajeRed::De(MensajeRed::CIRCUITO);
    circuitoElegido.nombreCircuito = nombre;
    circuitoElegido.textoCircuito = texto;
    for (const SalaEspera::Invitado& i : sala.Invitados())
        Enviar(i.conexion.par, circuitoElegido);
}

bool SesionAnfitrion::TodosDeVuelta() const {
    for (const SalaEspera::Invitado& i : sala.Invitados())
        if (!i.deVuelta)
            return false;
    return true;
}

bool SesionAnfitrion::EnCarrera(const SalaEspera::Invitado& inv) const {
    // The index alone is not enough: the session must also still be in a race before intercambio
    // is used for this machine.
    return inv.enCarrera >= 0 && EstadoSesion() == Estado::CARRERA;
}

void SesionAnfitrion::AlEntradas(SalaEspera::Invitado& inv, const MensajeRed& m) {
    if (!EnCarrera(inv)) {
        // The race ended here: what a machine still running its last steps holds.
        for (int d = 1; d < Maquinas(); ++d)
            if (Rezagada(d) && intercambio.De(d).par == inv.conexion.par && m.maquina == d &&
                m.acuse <= reenviado)
                envios[d].acusado = std::max(envios[d].acusado, m.acuse);
        return; // inputs of a race this machine has ended: harmless
    }
    if (m.maquina != inv.enCarrera) {
        Malo(inv.conexion.par, "inputs for cars it was not given");
        return;
    }
    if (intercambio.De(m.maquina).relevo != NUNCA)
        return;
    if (m.acuse > reenviado) {
        Malo(inv.conexion.par, "it acknowledges inputs never sent");
        return;
    }
    std::string motivo;
    if (!intercambio.Guardar(m.maquina, m.paso, m.pasos, m.entradas, motivo)) {
        Malo(inv.conexion.par, motivo);
        return;
    }
    if (m.pasos > 0)
        Medir(m.maquina, m.paso + static_cast<std::uint32_t>(m.pasos));
    envios[m.maquina].acusado = std::max(envios[m.maquina].acusado, m.acuse);
    Reenviar();
}

void SesionAnfitrion::Medir(int maquina, std::uint32_t hasta) {
    Envios& e = envios[maquina];
    // Inputs are sent as they are given, so their newest step tells the step the machine
    // showed then; a message repeated or overtaken tells nothing new.
    if (hasta <= e.oido)
        return;
    e.oido = hasta;
    const double msPorPaso = 1000.0 / TICKS_POR_SEGUNDO;
    const double viaje = transporte.IdaVuelta(intercambio.De(maquina).par) / 2.0 / msPorPaso;
    const double muestra = static_cast<double>(hasta) + viaje - intercambio.Enviado();
    // Averaged: the frames' steps come in bursts, the datagrams with jitter.
    e.adelanto = e.medido ? e.adelanto + (muestra - e.adelanto) / 8 : muestra;
    e.medido = true;
}

double SesionAnfitrion::Adelanto() const {
    double a = 0;
    for (int d = 1; d < Maquinas() && d < static_cast<int>(envios.size()); ++d)
        if (envios[d].medido && intercambio.De(d).relevo == NUNCA)
            a = std::max(a, -envios[d].adelanto);
    return a;
}

int SesionAnfitrion::IdaVuelta() const {
    int mayor = 0;
    for (const SalaEspera::Invitado& i : sala.Invitados())
        if (EstadoSesion() != Estado::CARRERA || EnCarrera(i))
            mayor = std::max(mayor, transporte.IdaVuelta(i.conexion.par));
    return mayor;
}

void SesionAnfitrion::AlHuella(SalaEspera::Invitado& inv, const MensajeRed& m) {
    if (!EnCarrera(inv))
        return;
    std::string motivo;
    if (m.maquina != inv.enCarrera)
        Malo(inv.conexion.par, "the hash of another machine");
    else if (!AnotarHuella(m.maquina, m.paso, m.huella, motivo))
        Malo(inv.conexion.par, motivo);
}

void SesionAnfitrion::AlFin(SalaEspera::Invitado& inv, const MensajeRed& m) {
    if (!EnCarrera(inv))
        return;
    // The one end a joining machine may report is a divergence. AlAcabar then passes it on to
    // every machine still racing.
    if (m.motivo != MensajeRed::DIVERGENCIA)
        Malo(inv.conexion.par, "a joining machine cannot end the race");
    else
        AcabarCarrera(Aviso::DIVERGENCIA, m.paso);
}

void SesionAnfitrion::AlAdios(SalaEspera::Invitado& inv) {
    if (EnCarrera(inv))
        Relevar(inv.enCarrera);
    inv.enCarrera = -1;
    inv.listo = false;
    inv.deVuelta = true;
    EnviarSala();
}

// ---------------------------------------------------------------- the race

bool SesionAnfitrion::Empezar(const std::string& nombre, const std::string& texto, int d) {
    if (EstadoSesion() != Estado::SALA)
        return false;
    std::vector<int> jugadoresMaquina{jugadores};
    int personas = jugadores;
    for (SalaEspera::Invitado& i : sala.Invitados()) {
        // The host's own people may have grown since a machine was let in: those that no
        // longer fit wait for the next race.
        if (i.listo && static_cast<int>(jugadoresMaquina.size()) < MensajeRed::MAQUINAS_MAXIMAS &&
            personas + i.jugadores <= MensajeRed::PERSONAS_MAXIMAS) {
            i.enCarrera = static_cast<int>(jugadoresMaquina.size());
            jugadoresMaquina.push_back(i.jugadores);
            personas += i.jugadores;
        }
        i.deVuelta = i.enCarrera < 0;
        i.listo = false;
    }
    rematando = false;
    PrepararCarrera(nombre, texto, jugadoresMaquina, 0,
                    std::clamp(d, 0, MensajeRed::RETARDO_MAXIMO));
    reenviado = intercambio.Enviado();
    envios.assign(jugadoresMaquina.size(), Envios{reenviado, reenviado, Ahora()});
    MensajeRed inicio = MensajeRed::De(MensajeRed::INICIO);
    inicio.retardo = intercambio.Retardo();
    inicio.jugadoresMaquina = jugadoresMaquina;
    inicio.nombreCircuito = nombre;
    inicio.textoCircuito = texto;
    int lejos = 0; // ms, the longest way a start travels
    for (const SalaEspera::Invitado& i : sala.Invitados())
        if (i.enCarrera >= 0)
            lejos = std::max(lejos, transporte.IdaVuelta(i.conexion.par) / 2);
    lejos = std::min(lejos, static_cast<int>(MensajeRed::ESPERA_MAXIMA));
    esperaSalida = std::chrono::milliseconds(lejos);
    for (const SalaEspera::Invitado& i : sala.Invitados()) {
        if (i.enCarrera < 0)
            continue;
        intercambio.De(i.enCarrera).par = i.conexion.par;
        inicio.maquina = i.enCarrera;
        inicio.espera =
            static_cast<unsigned>(std::max(0, lejos - transporte.IdaVuelta(i.conexion.par) / 2));
        Enviar(i.conexion.par, inicio);
    }
    EnviarSala();
    return true;
}

// The bytes themselves are not needed, as Reenviar reads them from intercambio.
void SesionAnfitrion::AlAnotarEntradas(const std::uint8_t*) {
    Reenviar();
}

void SesionAnfitrion::Difundir(const MensajeRed& m, int excepto) {
    // Goes by the race's machines, not the room's: guests that are not racing and machines already
    // handed over get nothing.
    for (const IntercambioEntradas::Maquina& mc : intercambio.Todas())
        if (mc.par >= 0 && mc.par != excepto && mc.relevo == NUNCA)
            Enviar(mc.par, m);
}

void SesionAnfitrion::Reenviar() {
    if (EstadoSesion() != Estado::CARRERA)
        return;
    const std::uint32_t fin = intercambio.PasoFinal();
    while (reenviado < fin && reenviado < intercambio.Reloj() + VENTANA &&
           intercambio.TodasTienen(reenviado))
        ++reenviado;
    for (int d = 1; d < Maquinas(); ++d) {
        const Envios& e = envios[d];
        // A whole batch, the last steps of an ending race, or steps the others may soon be
        // waiting for: otherwise more is worth waiting for.
        if (reenviado > e.hasta &&
            (static_cast<int>(reenviado - e.hasta) >= intercambio.Lote() ||
             (fin != NUNCA && reenviado >= fin) || intercambio.Urgente(e.hasta)))
            EnviarTodas(d);
    }
}

void SesionAnfitrion::EnviarTodas(int destino) {
    const IntercambioEntradas::Maquina& dm = intercambio.De(destino);
    Envios& e = envios[destino];
    if (dm.par < 0 || dm.relevo != NUNCA)
        return;
    MensajeRed m = MensajeRed::De(MensajeRed::TODAS);
    m.personas = TotalJugadores() - dm.jugadores;
    m.paso = e.acusado;
    std::uint32_t hasta = std::min<std::uint32_t>(
        reenviado, m.paso + static_cast<std::uint32_t>(MensajeRed::PASOS_POR_MENSAJE));
    for (std::uint32_t paso = m.paso; paso < hasta; ++paso) {
        if (!intercambio.TodasTienen(paso)) { // long gone from the window: cannot be sent
            hasta = paso;
            break;
        }
        for (int j = 0; j < Maquinas(); ++j) {
            if (j == destino)
                continue;
            const IntercambioEntradas::Maquina& mc = intercambio.De(j);
            // A machine that left has none from its leaving step on: placeholders.
            const std::uint8_t* x = intercambio.EntradasDe(j, paso);
            for (int k = 0; k < mc.jugadores; ++k)
                m.entradas.push_back(mc.relevo > paso ? x[k] : 0);
        }
    }
    m.pasos = static_cast<int>(hasta > m.paso ? hasta - m.paso : 0);
    m.acuse = intercambio.PrimeroQueFalta(destino, intercambio.Reloj());
    for (int j = 1; j < Maquinas(); ++j)
        if (intercambio.De(j).relevo != NUNCA)
            m.relevos.push_back({j, intercambio.De(j).relevo});
    // Only a lead the joining machine is to lose: it never speeds up.
    if (e.adelanto > HOLGURA_RITMO)
        m.adelanto = static_cast<int>(std::lround(std::min(e.adelanto, 127.0)));
    // The batch that reaches the last step of a race the host ended goes reliably, so that
    // no machine depends on the repeats after the end for it.
    const std::uint32_t fin = intercambio.PasoFinal();
    if (fin != NUNCA && hasta >= fin)
        Enviar(dm.par, m);
    else
        EnviarSuelto(dm.par, m);
    e.hasta = reenviado;
    e.ultimo = Ahora();
}

void SesionAnfitrion::Relevar(int maquina) {
    IntercambioEntradas::Maquina& mc = intercambio.De(maquina);
    if (mc.relevo != NUNCA)
        return;
    // No machine holds its inputs past the first one missing here: nobody has performed
    // that step, so every machine hands its cars over from there.
    const std::uint32_t desde = intercambio.PrimeroQueFalta(maquina, intercambio.Reloj());
    // The others get its inputs before that step with the others' (TODAS), and the handover
    // both here and with every batch.
    mc.relevo = desde;
    Avisar(Aviso::MAQUINA_SALIO);
    MensajeRed s = MensajeRed::De(MensajeRed::SALIDA);
    s.maquina = maquina;
    s.paso = desde;
    Difundir(s, mc.par);
    Reenviar(); // the steps it held back may be complete now
}

void SesionAnfitrion::SalirCarrera() {
    if (EstadoSesion() != Estado::CARRERA || Acabando())
        return;
    // A joining machine may have performed every step the host sent inputs for: the race
    // runs to the first step without them, on every machine.
    const std::uint32_t fin = intercambio.Enviado();
    AcabarEn(fin, Aviso::NINGUNO);
    MensajeRed m = MensajeRed::De(MensajeRed::FIN);
    m.motivo = MensajeRed::ANFITRION_TERMINO;
    m.paso = fin;
    Difundir(m);
    Reenviar();         // the last steps need no batch
    if (Reloj() >= fin) // confirmed already: no step is left to end it
        AcabarCarrera(Aviso::NINGUNO, Reloj());
}

void SesionAnfitrion::Anular(const std::string& motivo) {
    // Comes first because it does nothing once the race is over: the others must be given their
    // last step before the race is dropped here.
    SalirCarrera();
    AcabarCarrera(Aviso::PISTA_MALA, Reloj());
    Avisar(Aviso::PISTA_MALA, motivo);
}

void SesionAnfitrion::AlDivergir(std::uint32_t paso) {
    AcabarCarrera(Aviso::DIVERGENCIA, paso);
}

void SesionAnfitrion::AlAcabar(Aviso porque, std::uint32_t paso) {
    rematando = porque == Aviso::NINGUNO && Acabando() && Reloj() >= intercambio.PasoFinal();
    if (porque == Aviso::DIVERGENCIA) {
        MensajeRed m = MensajeRed::De(MensajeRed::FIN);
        m.motivo = MensajeRed::DIVERGENCIA;
        m.paso = paso;
        Difundir(m);
    }
    for (SalaEspera::Invitado& i : sala.Invitados())
        i.enCarrera = -1;
    EnviarSala();
}
