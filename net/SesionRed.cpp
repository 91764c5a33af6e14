#include "net/SesionRed.h"

#include <algorithm>

SesionRed::SesionRed(Transporte& t, Estado inicial, int j)
    : transporte(t), jugadores(std::clamp(j, 1, MensajeRed::JUGADORES_POR_MAQUINA)),
      estado(inicial) {}

void SesionRed::Atender() {
    AtenderPlazos(Ahora());
    Transporte::Evento e;
    while (estado != Estado::CERRADA && transporte.Recibir(e)) {
        switch (e.tipo) {
        case Transporte::Evento::CONECTA:
            AlConectar(e);
            break;
        case Transporte::Evento::MENSAJE: {
            MensajeRed m;
            std::string motivo;
            if (MensajeRed::Decodificar(e.datos, m, motivo))
                AlMensaje(e.par, m);
            else
                Malo(e.par, motivo);
            break;
        }
        case Transporte::Evento::DESCONECTA:
            AlDesconectar(e.par);
            break;
        }
    }
}

std::vector<std::string> SesionRed::Cierres() {
    std::vector<std::string> v(cierres.begin(), cierres.end());
    cierres.clear();
    return v;
}

void SesionRed::AnotarCierre(int par, const std::string& motivo) {
    if (cierres.size() >= CIERRES_GUARDADOS)
        cierres.pop_front();
    cierres.push_back(QuienEs(par) + ": " + motivo);
}

void SesionRed::Enviar(int par, const MensajeRed& m) {
    const std::string datos = m.Codificar();
    bytesEnviados += datos.size();
    transporte.Enviar(par, datos);
}

void SesionRed::EnviarSuelto(int par, const MensajeRed& m) {
    const std::string datos = m.Codificar();
    bytesEnviados += datos.size();
    transporte.EnviarSuelto(par, datos);
}

void SesionRed::Malo(int par, const std::string& motivo) {
    // Noted first, so that QuienEs is asked about par before the role handles its loss.
    AnotarCierre(par, motivo);
    transporte.Cerrar(par);
    // Called by hand, since a connection closed on this side brings no event of its own.
    AlDesconectar(par);
    Avisar(Aviso::MENSAJE_MALO, motivo); // what the status line tells, over the machine leaving
}

void SesionRed::PrepararCarrera(const std::string& nombre, const std::string& texto,
                                const std::vector<int>& jugadoresMaquina, int yo, int retardo) {
    nombreCircuito = nombre;
    textoCircuito = texto;
    intercambio.Preparar(jugadoresMaquina, yo, retardo);
    huellas.Vaciar();
    avisoFinal = Aviso::NINGUNO;
    estado = Estado::CARRERA;
    ++numeroCarrera;
}

bool SesionRed::QuiereEntradas() const {
    return estado == Estado::CARRERA && intercambio.QuiereEntradas();
}

void SesionRed::EnviarEntradas(const std::uint8_t* e) {
    if (!QuiereEntradas())
        return;
    // Stored before the role is told: the joining machine derives the step from Enviado(), which
    // must already include it.
    intercambio.AnotarPropias(e);
    AlAnotarEntradas(e);
}

bool SesionRed::PuedePaso() const {
    return estado == Estado::CARRERA && intercambio.PuedePaso();
}

bool SesionRed::RelevoAhora(int maquina) const {
    return maquina >= 0 && maquina < Maquinas() &&
           intercambio.De(maquina).relevo == intercambio.Reloj();
}

void SesionRed::Pasado(const std::function<std::uint64_t()>& huella) {
    if (estado != Estado::CARRERA)
        return;
    intercambio.Avanzar();
    AlPasar();
    const std::uint32_t reloj = intercambio.Reloj();
    if (ComparacionHuellas::Toca(reloj)) {
        // The state is hashed only at steps that are compared, after the clock has advanced.
        const std::uint64_t h = huella();
        huellas.AnotarPropia(reloj, h);
        MensajeRed m;
        m.tipo = MensajeRed::HUELLA;
        m.paso = reloj;
        m.maquina = Yo();
        m.huella = h;
        // Sent before the comparison, so that the other side gets this hash even if a difference
        // ends the race here.
        Difundir(m);
        ComprobarHuellas();
    }
    // The state is read again because ComprobarHuellas may have ended the race through AlDivergir.
    if (estado == Estado::CARRERA && reloj >= intercambio.PasoFinal())
        AcabarCarrera(avisoFinal, reloj);
}

bool SesionRed::AnotarHuella(int maquina, std::uint32_t paso, std::uint64_t h,
                             std::string& motivo) {
    if (!huellas.AnotarAjena(maquina, paso, h, intercambio.Reloj(), motivo))
        return false;
    ComprobarHuellas();
    return true;
}

// Runs after a local hash and after a received one, so the two may arrive in either order.
void SesionRed::ComprobarHuellas() {
    const std::uint32_t paso = huellas.Diferencia(intercambio.Reloj());
    if (paso != ComparacionHuellas::NINGUNO)
        AlDivergir(paso);
}

void SesionRed::AcabarEn(std::uint32_t paso, Aviso porque) {
    intercambio.PonerPasoFinal(paso);
    avisoFinal = porque;
}

void SesionRed::AcabarCarrera(Aviso porque, std::uint32_t paso) {
    // Makes a second end of the same race harmless: the first reason stays and AlAcabar is not
    // called again.
    if (estado != Estado::CARRERA)
        return;
    if (porque != Aviso::NINGUNO) {
        aviso = porque;
        pasoAviso = paso;
    }
    // Set before AlAcabar, so that the role already finds itself in the room.
    estado = Estado::SALA;
    AlAcabar(porque, paso);
}
