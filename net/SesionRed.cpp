#include "net/SesionRed.h"

#include <algorithm>

#include "base/Version.h"

namespace {

MensajeRed De(MensajeRed::Tipo tipo) {
    MensajeRed m;
    m.tipo = tipo;
    return m;
}

} // namespace

SesionRed::SesionRed(Transporte& t, Papel p, int j)
    : transporte(t), papel(p), estado(p == Papel::ANFITRION ? Estado::SALA : Estado::CONECTANDO),
      jugadores(std::clamp(j, 1, MensajeRed::JUGADORES_POR_MAQUINA)) {}

void SesionRed::OlvidarSinSaludo(int par) {
    sinSaludo.erase(std::remove_if(sinSaludo.begin(), sinSaludo.end(),
                                   [par](const auto& s) { return s.first == par; }),
                    sinSaludo.end());
}

void SesionRed::Atender() {
    const auto ahora = std::chrono::steady_clock::now();
    if (papel == Papel::INVITADO && estado == Estado::CONECTANDO && ahora - creada >= plazoSaludo) {
        transporte.Cerrar(0);
        Desconexion(0);
        return;
    }
    for (std::size_t i = 0; i < sinSaludo.size();) {
        if (ahora - sinSaludo[i].second >= plazoSaludo) {
            transporte.Cerrar(sinSaludo[i].first);
            sinSaludo.erase(sinSaludo.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    Transporte::Evento e;
    while (estado != Estado::CERRADA && transporte.Recibir(e)) {
        switch (e.tipo) {
        case Transporte::Evento::CONECTA:
            if (papel == Papel::ANFITRION) {
                sinSaludo.push_back({e.par, std::chrono::steady_clock::now()});
            } else {
                MensajeRed hola = De(MensajeRed::HOLA);
                hola.versionJuego = VUELTA_VERSION;
                hola.jugadores = jugadores;
                Enviar(0, hola);
            }
            break;
        case Transporte::Evento::MENSAJE:
            Mensaje(e.par, e.datos);
            break;
        case Transporte::Evento::DESCONECTA:
            Desconexion(e.par);
            break;
        }
    }
}

void SesionRed::Enviar(int par, const MensajeRed& m) {
    const std::string datos = m.Codificar();
    bytesEnviados += datos.size();
    transporte.Enviar(par, datos);
}

void SesionRed::EnviarALosDemas(const MensajeRed& m, int excepto) {
    if (papel == Papel::INVITADO) {
        Enviar(0, m);
        return;
    }
    for (const MaquinaCarrera& mc : carrera)
        if (mc.par >= 0 && mc.par != excepto && mc.relevo == NUNCA)
            Enviar(mc.par, m);
}

void SesionRed::Mensaje(int par, const std::string& datos) {
    MensajeRed m;
    std::string motivo;
    if (!MensajeRed::Decodificar(datos, m, motivo)) {
        Malo(par, motivo);
        return;
    }
    if (papel == Papel::ANFITRION)
        MensajeAnfitrion(par, m);
    else
        MensajeInvitado(m);
}

SesionRed::Invitado* SesionRed::InvitadoDe(int par) {
    for (Invitado& i : invitados)
        if (i.par == par)
            return &i;
    return nullptr;
}

int SesionRed::PersonasEnSala() const {
    int n = jugadores;
    for (const Invitado& i : invitados)
        n += i.jugadores;
    return n;
}

void SesionRed::MensajeAnfitrion(int par, const MensajeRed& m) {
    Invitado* inv = InvitadoDe(par);
    if (inv == nullptr) {
        if (m.tipo != MensajeRed::HOLA) {
            Malo(par, "a message before its hello");
            return;
        }
        OlvidarSinSaludo(par);
        MensajeRed r = De(MensajeRed::REHUSO);
        r.versionJuego = VUELTA_VERSION;
        if (m.protocolo != MensajeRed::PROTOCOLO || m.versionJuego != VUELTA_VERSION) {
            r.motivo = MensajeRed::VERSION;
            aviso = Aviso::VERSION;
            detalle = m.versionJuego;
        } else if (PersonasEnSala() + m.jugadores > MensajeRed::PERSONAS_MAXIMAS ||
                   static_cast<int>(invitados.size()) + 1 >= MensajeRed::MAQUINAS_MAXIMAS) {
            r.motivo = MensajeRed::LLENO;
            aviso = Aviso::LLENO;
        } else {
            invitados.push_back({par, m.jugadores, false, -1});
            Enviar(par, De(MensajeRed::BIENVENIDA));
            EnviarSala();
            return;
        }
        Enviar(par, r);
        transporte.Cerrar(par);
        return;
    }
    switch (m.tipo) {
    case MensajeRed::LISTO:
        if (inv->enCarrera >= 0)
            return; // a ready from before the start crossed it: meaningless now
        if (PersonasEnSala() - inv->jugadores + m.jugadores > MensajeRed::PERSONAS_MAXIMAS) {
            MensajeRed r = De(MensajeRed::REHUSO);
            r.versionJuego = VUELTA_VERSION;
            r.motivo = MensajeRed::LLENO;
            Enviar(par, r);
            aviso = Aviso::LLENO;
            const int p = par;
            transporte.Cerrar(p);
            Desconexion(p);
            return;
        }
        inv->listo = m.listo;
        inv->jugadores = m.jugadores;
        EnviarSala();
        return;
    case MensajeRed::ENTRADAS: {
        if (inv->enCarrera < 0 || estado != Estado::CARRERA)
            return; // inputs of a race this machine has ended: harmless
        std::string motivo;
        if (m.maquina != inv->enCarrera) {
            Malo(par, "inputs for cars it was not given");
            return;
        }
        if (carrera[m.maquina].relevo != NUNCA)
            return;
        if (!Guardar(m.maquina, m.paso, m.pasos, m.entradas, motivo)) {
            Malo(par, motivo);
            return;
        }
        Reenviar();
        return;
    }
    case MensajeRed::HUELLA: {
        if (inv->enCarrera < 0 || estado != Estado::CARRERA)
            return;
        std::string motivo;
        if (m.maquina != inv->enCarrera) {
            Malo(par, "the hash of another machine");
            return;
        }
        if (!Huella(m.maquina, m.paso, m.huella, motivo))
            Malo(par, motivo);
        return;
    }
    case MensajeRed::FIN:
        if (inv->enCarrera < 0 || estado != Estado::CARRERA)
            return;
        if (m.motivo != MensajeRed::DIVERGENCIA) {
            Malo(par, "a joining machine cannot end the race");
            return;
        }
        AcabarCarrera(Aviso::DIVERGENCIA, m.paso);
        return;
    case MensajeRed::ADIOS:
        if (inv->enCarrera >= 0 && estado == Estado::CARRERA)
            Relevar(inv->enCarrera);
        inv->enCarrera = -1;
        inv->listo = false;
        EnviarSala();
        return;
    default:
        Malo(par, "a message only a host sends");
        return;
    }
}

void SesionRed::MensajeInvitado(const MensajeRed& m) {
    if (estado == Estado::CONECTANDO) {
        if (m.tipo == MensajeRed::BIENVENIDA) {
            estado = Estado::SALA;
            if (listo) // Start was pressed while connecting
                PonerListo(true);
        } else if (m.tipo == MensajeRed::REHUSO) {
            aviso = m.motivo == MensajeRed::VERSION ? Aviso::VERSION : Aviso::LLENO;
            detalle = m.versionJuego;
            estado = Estado::CERRADA;
            transporte.Cerrar(0);
        } else {
            Malo(0, "a message before the welcome");
        }
        return;
    }
    std::string motivo;
    switch (m.tipo) {
    case MensajeRed::SALA:
        sala.clear();
        for (std::size_t i = 0; i < m.jugadoresMaquina.size(); ++i)
            sala.push_back({m.jugadoresMaquina[i], m.listas[i]});
        salaEnCarrera = m.enCarrera;
        return;
    case MensajeRed::REHUSO:
        aviso = m.motivo == MensajeRed::VERSION ? Aviso::VERSION : Aviso::LLENO;
        detalle = m.versionJuego;
        estado = Estado::CERRADA;
        listo = false;
        transporte.Cerrar(0);
        return;
    case MensajeRed::INICIO:
        if (estado != Estado::SALA || !listo) {
            Malo(0, "a start for a machine that is not ready");
            return;
        }
        if (m.jugadoresMaquina[m.maquina] != jugadores) {
            Malo(0, "a start that gives this machine another number of people");
            return;
        }
        nombreCircuito = m.nombreCircuito;
        textoCircuito = m.textoCircuito;
        PrepararCarrera(m.jugadoresMaquina, m.maquina, m.retardo);
        return;
    case MensajeRed::ENTRADAS:
        if (estado != Estado::CARRERA)
            return; // the race this machine left goes on without it
        if (m.maquina == yo || m.maquina >= Maquinas()) {
            Malo(0, "inputs for cars of no other machine");
            return;
        }
        if (carrera[m.maquina].relevo != NUNCA && m.paso >= carrera[m.maquina].relevo)
            return;
        if (!Guardar(m.maquina, m.paso, m.pasos, m.entradas, motivo))
            Malo(0, motivo);
        return;
    case MensajeRed::TODAS: {
        if (estado != Estado::CARRERA)
            return;
        const int porPaso = TotalJugadores() - carrera[yo].jugadores;
        if (static_cast<int>(m.entradas.size()) != porPaso * m.pasos) {
            Malo(0, "inputs for a number of cars the race does not have");
            return;
        }
        const std::uint8_t* e = m.entradas.data();
        for (int i = 0; i < m.pasos; ++i) {
            const std::uint32_t paso = m.paso + static_cast<std::uint32_t>(i);
            for (int j = 0; j < Maquinas(); ++j) {
                if (j == yo)
                    continue;
                // A machine's bytes from its leaving step on are placeholders.
                if (paso < carrera[j].relevo && !GuardarUno(j, paso, e, motivo)) {
                    Malo(0, motivo);
                    return;
                }
                e += carrera[j].jugadores;
            }
        }
        return;
    }
    case MensajeRed::HUELLA:
        if (estado != Estado::CARRERA)
            return;
        if (m.maquina != 0) {
            Malo(0, "a hash of a machine other than the host");
            return;
        }
        if (!Huella(0, m.paso, m.huella, motivo))
            Malo(0, motivo);
        return;
    case MensajeRed::SALIDA:
        if (estado != Estado::CARRERA)
            return;
        if (m.maquina == yo || m.maquina >= Maquinas() || m.paso < reloj ||
            carrera[m.maquina].relevo != NUNCA) {
            Malo(0, "a machine leaving at an impossible step");
            return;
        }
        carrera[m.maquina].relevo = m.paso;
        return;
    case MensajeRed::FIN:
        if (estado != Estado::CARRERA)
            return;
        if (m.motivo == MensajeRed::DIVERGENCIA) {
            AcabarCarrera(Aviso::DIVERGENCIA, m.paso);
        } else if (m.paso < reloj) {
            Malo(0, "an end at a step already passed");
        } else {
            // The race runs to that step everywhere, with the inputs the host still sends.
            pasoFinal = m.paso;
            avisoFinal = Aviso::ANFITRION_TERMINO;
            VaciarEntradas(); // no more are gathered: the host may need these
            if (reloj >= pasoFinal)
                AcabarCarrera(avisoFinal, reloj);
        }
        return;
    default:
        Malo(0, "a message only a joining machine sends");
        return;
    }
}

void SesionRed::Desconexion(int par) {
    if (papel == Papel::INVITADO) {
        aviso = Aviso::SIN_CONEXION;
        estado = Estado::CERRADA;
        listo = false;
        return;
    }
    OlvidarSinSaludo(par);
    Invitado* inv = InvitadoDe(par);
    if (inv == nullptr)
        return;
    if (inv->enCarrera >= 0 && estado == Estado::CARRERA)
        Relevar(inv->enCarrera);
    invitados.erase(invitados.begin() + (inv - invitados.data()));
    EnviarSala();
}

void SesionRed::Malo(int par, const std::string& motivo) {
    transporte.Cerrar(par);
    if (papel == Papel::INVITADO) {
        estado = Estado::CERRADA;
        listo = false;
    } else {
        Desconexion(par);
    }
    aviso = Aviso::MENSAJE_MALO; // what the status line tells, over the machine leaving
    detalle = motivo;
}

void SesionRed::EnviarSala() {
    if (papel != Papel::ANFITRION)
        return;
    MensajeRed s = De(MensajeRed::SALA);
    s.enCarrera = estado == Estado::CARRERA;
    for (const Maquina& m : Sala()) {
        s.jugadoresMaquina.push_back(m.jugadores);
        s.listas.push_back(m.lista);
    }
    for (const Invitado& i : invitados)
        Enviar(i.par, s);
}

std::vector<SesionRed::Maquina> SesionRed::Sala() const {
    if (papel == Papel::INVITADO)
        return sala;
    std::vector<Maquina> v{{jugadores, true}};
    for (const Invitado& i : invitados)
        v.push_back({i.jugadores, i.listo});
    return v;
}

bool SesionRed::CarreraEnCurso() const {
    return papel == Papel::ANFITRION ? estado == Estado::CARRERA : salaEnCarrera;
}

void SesionRed::PonerJugadores(int j) {
    j = std::clamp(j, 1, MensajeRed::JUGADORES_POR_MAQUINA);
    if (j == jugadores)
        return;
    jugadores = j;
    if (papel == Papel::ANFITRION) {
        EnviarSala();
    } else if (estado == Estado::SALA) {
        PonerListo(listo);
    }
}

void SesionRed::PonerListo(bool l) {
    listo = l;
    if (papel != Papel::INVITADO || estado != Estado::SALA)
        return;
    MensajeRed m = De(MensajeRed::LISTO);
    m.listo = l;
    m.jugadores = jugadores;
    Enviar(0, m);
}

bool SesionRed::Empezar(const std::string& nombre, const std::string& texto, int d) {
    if (papel != Papel::ANFITRION || estado != Estado::SALA)
        return false;
    nombreCircuito = nombre;
    textoCircuito = texto;
    std::vector<int> jugadoresMaquina{jugadores};
    int personas = jugadores;
    for (Invitado& i : invitados) {
        // The host's own people may have grown since a machine was let in: those that no
        // longer fit wait for the next race.
        if (i.listo && static_cast<int>(jugadoresMaquina.size()) < MensajeRed::MAQUINAS_MAXIMAS &&
            personas + i.jugadores <= MensajeRed::PERSONAS_MAXIMAS) {
            i.enCarrera = static_cast<int>(jugadoresMaquina.size());
            jugadoresMaquina.push_back(i.jugadores);
            personas += i.jugadores;
        }
        i.listo = false;
    }
    PrepararCarrera(jugadoresMaquina, 0, std::clamp(d, 1, MensajeRed::RETARDO_MAXIMO));
    MensajeRed inicio = De(MensajeRed::INICIO);
    inicio.retardo = retardo;
    inicio.jugadoresMaquina = jugadoresMaquina;
    inicio.nombreCircuito = nombre;
    inicio.textoCircuito = texto;
    for (const Invitado& i : invitados) {
        if (i.enCarrera < 0)
            continue;
        carrera[i.enCarrera].par = i.par;
        inicio.maquina = i.enCarrera;
        Enviar(i.par, inicio);
    }
    EnviarSala();
    return true;
}

void SesionRed::RehusarPista(const std::string& motivo) {
    aviso = Aviso::PISTA_MALA;
    detalle = motivo;
    transporte.Cerrar(0);
    estado = Estado::CERRADA;
    listo = false;
}

void SesionRed::PrepararCarrera(const std::vector<int>& jugadoresMaquina, int y, int d) {
    carrera.assign(jugadoresMaquina.size(), MaquinaCarrera{});
    int coche = 0;
    for (std::size_t i = 0; i < jugadoresMaquina.size(); ++i) {
        MaquinaCarrera& mc = carrera[i];
        mc.jugadores = jugadoresMaquina[i];
        mc.primerCoche = coche;
        coche += mc.jugadores;
        mc.pasoGuardado.fill(-1);
        // The first D steps have nothing pressed on every machine.
        for (int p = 0; p < d; ++p)
            mc.pasoGuardado[p] = p;
    }
    yo = y;
    retardo = d;
    lote = std::clamp(d - 1, 1, 3);
    pendiente.entradas.clear();
    reloj = 0;
    enviado = static_cast<std::uint32_t>(d);
    reenviado = enviado;
    pasoFinal = NUNCA;
    avisoFinal = Aviso::NINGUNO;
    propias.clear();
    ajenas.clear();
    estado = Estado::CARRERA;
    listo = false;
}

int SesionRed::TotalJugadores() const {
    int n = 0;
    for (const MaquinaCarrera& mc : carrera)
        n += mc.jugadores;
    return n;
}

bool SesionRed::Tiene(int maquina, std::uint32_t paso) const {
    return carrera[maquina].pasoGuardado[paso % VENTANA] == static_cast<std::int64_t>(paso);
}

bool SesionRed::Guardar(int maquina, std::uint32_t paso, int pasos,
                        const std::vector<std::uint8_t>& e, std::string& motivo) {
    const MaquinaCarrera& mc = carrera[maquina];
    if (pasos < 1 || static_cast<int>(e.size()) != mc.jugadores * pasos) {
        motivo = "inputs for a number of cars it was not given";
        return false;
    }
    for (int i = 0; i < pasos; ++i)
        if (!GuardarUno(maquina, paso + static_cast<std::uint32_t>(i),
                        e.data() + static_cast<std::size_t>(i) * mc.jugadores, motivo))
            return false;
    return true;
}

bool SesionRed::GuardarUno(int maquina, std::uint32_t paso, const std::uint8_t* e,
                           std::string& motivo) {
    MaquinaCarrera& mc = carrera[maquina];
    if (paso < reloj)
        return true; // a step already performed: a repeat, nothing to learn
    if (paso >= reloj + VENTANA) {
        motivo = "inputs for step " + std::to_string(paso) + ", beyond the lockstep window";
        return false;
    }
    auto& hueco = mc.entradas[paso % VENTANA];
    if (Tiene(maquina, paso)) {
        if (!std::equal(e, e + mc.jugadores, hueco.begin())) {
            motivo = "two different inputs for step " + std::to_string(paso);
            return false;
        }
        return true;
    }
    std::copy(e, e + mc.jugadores, hueco.begin());
    mc.pasoGuardado[paso % VENTANA] = paso;
    return true;
}

bool SesionRed::QuiereEntradas() const {
    return estado == Estado::CARRERA && enviado < pasoFinal &&
           enviado <= reloj + static_cast<std::uint32_t>(retardo);
}

void SesionRed::EnviarEntradas(const std::uint8_t* e) {
    if (!QuiereEntradas())
        return;
    std::string motivo;
    GuardarUno(yo, enviado, e, motivo);
    if (papel == Papel::ANFITRION) {
        ++enviado;
        Reenviar();
        return;
    }
    if (pendiente.entradas.empty())
        pendiente.paso = enviado;
    pendiente.entradas.insert(pendiente.entradas.end(), e, e + carrera[yo].jugadores);
    ++enviado;
    if (static_cast<int>(enviado - pendiente.paso) >= lote || enviado >= pasoFinal)
        VaciarEntradas();
}

void SesionRed::VaciarEntradas() {
    if (pendiente.entradas.empty() || estado != Estado::CARRERA)
        return;
    pendiente.tipo = MensajeRed::ENTRADAS;
    pendiente.maquina = yo;
    pendiente.pasos = static_cast<int>(enviado - pendiente.paso);
    EnviarALosDemas(pendiente);
    pendiente.entradas.clear();
}

void SesionRed::Reenviar() {
    if (papel != Papel::ANFITRION || estado != Estado::CARRERA)
        return;
    std::uint32_t hasta = reenviado;
    while (hasta < pasoFinal && hasta < reloj + VENTANA && TodasTienen(hasta))
        ++hasta;
    // A whole batch, the last steps of an ending race, or steps the host has performed
    // already (the others may be waiting for them): otherwise more is worth waiting for.
    const bool enviar = static_cast<int>(hasta - reenviado) >= lote ||
                        (pasoFinal != NUNCA && hasta >= pasoFinal) || reloj > reenviado;
    if (hasta == reenviado || !enviar)
        return;
    for (const MaquinaCarrera& destino : carrera) {
        if (destino.par < 0 || destino.relevo != NUNCA)
            continue;
        for (std::uint32_t desde = reenviado; desde < hasta;) {
            const int pasos = static_cast<int>(
                std::min<std::uint32_t>(hasta - desde, MensajeRed::PASOS_POR_MENSAJE));
            Enviar(destino.par, Todas(destino, desde, pasos));
            desde += static_cast<std::uint32_t>(pasos);
        }
    }
    reenviado = hasta;
}

MensajeRed SesionRed::Todas(const MaquinaCarrera& destino, std::uint32_t desde, int pasos) const {
    MensajeRed m = De(MensajeRed::TODAS);
    m.paso = desde;
    m.pasos = pasos;
    for (std::uint32_t paso = desde; paso < desde + static_cast<std::uint32_t>(pasos); ++paso)
        for (const MaquinaCarrera& mc : carrera) {
            if (&mc == &destino)
                continue;
            // A machine that left has none from its leaving step on: placeholders.
            const bool tiene = mc.relevo > paso;
            for (int j = 0; j < mc.jugadores; ++j)
                m.entradas.push_back(tiene ? mc.entradas[paso % VENTANA][j] : 0);
        }
    return m;
}

void SesionRed::ReenviarDe(int maquina, std::uint32_t desde, std::uint32_t hasta) {
    const MaquinaCarrera& mc = carrera[maquina];
    while (desde < hasta) {
        MensajeRed m = De(MensajeRed::ENTRADAS);
        m.maquina = maquina;
        m.paso = desde;
        m.pasos =
            static_cast<int>(std::min<std::uint32_t>(hasta - desde, MensajeRed::PASOS_POR_MENSAJE));
        for (int i = 0; i < m.pasos; ++i, ++desde)
            m.entradas.insert(m.entradas.end(), mc.entradas[desde % VENTANA].begin(),
                              mc.entradas[desde % VENTANA].begin() + mc.jugadores);
        EnviarALosDemas(m, mc.par);
    }
}

bool SesionRed::PuedePaso() const {
    return estado == Estado::CARRERA && reloj < pasoFinal && TodasTienen(reloj);
}

bool SesionRed::TodasTienen(std::uint32_t paso) const {
    for (int i = 0; i < Maquinas(); ++i)
        if (carrera[i].relevo > paso && !Tiene(i, paso))
            return false;
    return true;
}

std::uint8_t SesionRed::Entrada(int coche) const {
    for (int i = 0; i < Maquinas(); ++i) {
        const MaquinaCarrera& mc = carrera[i];
        if (coche >= mc.primerCoche && coche < mc.primerCoche + mc.jugadores)
            return Tiene(i, reloj) ? mc.entradas[reloj % VENTANA][coche - mc.primerCoche] : 0;
    }
    return 0;
}

bool SesionRed::RelevoAhora(int maquina) const {
    return maquina >= 0 && maquina < Maquinas() && carrera[maquina].relevo == reloj;
}

void SesionRed::Pasado(const std::function<std::uint64_t()>& huella) {
    if (estado != Estado::CARRERA)
        return;
    ++reloj;
    Reenviar();
    if (reloj % INTERVALO_HUELLA == 0) {
        const std::uint64_t h = huella();
        propias[reloj] = h;
        while (propias.size() > 8)
            propias.erase(propias.begin());
        MensajeRed m = De(MensajeRed::HUELLA);
        m.paso = reloj;
        m.maquina = yo;
        m.huella = h;
        EnviarALosDemas(m);
        ComprobarHuellas();
    }
    if (estado == Estado::CARRERA && reloj >= pasoFinal)
        AcabarCarrera(avisoFinal, reloj);
}

bool SesionRed::Huella(int maquina, std::uint32_t paso, std::uint64_t h, std::string& motivo) {
    if (paso == 0 || paso % INTERVALO_HUELLA != 0 || paso > reloj + VENTANA ||
        paso + 4 * VENTANA < reloj) {
        motivo = "a state hash for the impossible step " + std::to_string(paso);
        return false;
    }
    if (ajenas.size() >= 4u * MensajeRed::MAQUINAS_MAXIMAS) {
        motivo = "too many state hashes ahead";
        return false;
    }
    ajenas[(static_cast<std::uint64_t>(paso) << 8) | static_cast<unsigned>(maquina)] = h;
    ComprobarHuellas();
    return true;
}

void SesionRed::ComprobarHuellas() {
    for (auto it = ajenas.begin(); it != ajenas.end();) {
        const std::uint32_t paso = static_cast<std::uint32_t>(it->first >> 8);
        if (paso > reloj)
            break; // not performed here yet: the others are later
        auto propia = propias.find(paso);
        if (propia != propias.end() && propia->second != it->second) {
            if (papel == Papel::INVITADO) {
                MensajeRed fin = De(MensajeRed::FIN);
                fin.motivo = MensajeRed::DIVERGENCIA;
                fin.paso = paso;
                Enviar(0, fin);
            }
            AcabarCarrera(Aviso::DIVERGENCIA, paso);
            return;
        }
        it = ajenas.erase(it);
    }
}

void SesionRed::Relevar(int maquina) {
    MaquinaCarrera& mc = carrera[maquina];
    if (mc.relevo != NUNCA)
        return;
    // No machine holds its inputs past the first one missing here: nobody has performed
    // that step, so every machine hands its cars over from there.
    std::uint32_t desde = reloj;
    while (Tiene(maquina, desde) && desde < reloj + VENTANA)
        ++desde;
    // Its inputs the others have not been sent go first: they precede the handover.
    if (desde > reenviado)
        ReenviarDe(maquina, reenviado, desde);
    mc.relevo = desde;
    aviso = Aviso::MAQUINA_SALIO;
    MensajeRed s = De(MensajeRed::SALIDA);
    s.maquina = maquina;
    s.paso = desde;
    EnviarALosDemas(s, mc.par);
    Reenviar(); // the steps it held back may be complete now
}

void SesionRed::SalirCarrera() {
    if (estado != Estado::CARRERA)
        return;
    VaciarEntradas(); // the others may need them for steps they perform next
    if (papel == Papel::INVITADO) {
        Enviar(0, De(MensajeRed::ADIOS));
        AcabarCarrera(Aviso::NINGUNO, reloj);
        return;
    }
    if (pasoFinal != NUNCA)
        return;
    // A joining machine may have performed every step the host sent inputs for: the race
    // runs to the first step without them, on every machine.
    pasoFinal = enviado;
    avisoFinal = Aviso::NINGUNO;
    MensajeRed fin = De(MensajeRed::FIN);
    fin.motivo = MensajeRed::ANFITRION_TERMINO;
    fin.paso = pasoFinal;
    EnviarALosDemas(fin);
    Reenviar(); // the last steps need no batch
}

void SesionRed::AcabarCarrera(Aviso porque, std::uint32_t paso) {
    if (estado != Estado::CARRERA)
        return;
    if (papel == Papel::ANFITRION && porque == Aviso::DIVERGENCIA) {
        MensajeRed fin = De(MensajeRed::FIN);
        fin.motivo = MensajeRed::DIVERGENCIA;
        fin.paso = paso;
        EnviarALosDemas(fin);
    }
    if (porque != Aviso::NINGUNO) {
        aviso = porque;
        pasoAviso = paso;
    }
    estado = Estado::SALA;
    for (Invitado& i : invitados)
        i.enCarrera = -1;
    EnviarSala();
}
