#include "net/IntercambioEntradas.h"

#include <algorithm>

void IntercambioEntradas::Preparar(const std::vector<int>& jugadoresMaquina, int y, int d) {
    maquinas.assign(jugadoresMaquina.size(), Maquina{});
    int coche = 0;
    for (std::size_t i = 0; i < jugadoresMaquina.size(); ++i) {
        Maquina& m = maquinas[i];
        m.jugadores = jugadoresMaquina[i];
        m.primerCoche = coche;
        coche += m.jugadores;
        m.pasoGuardado.fill(-1);
        // The first D steps have nothing pressed on every machine.
        for (int p = 0; p < d; ++p)
            m.pasoGuardado[p] = p;
        m.ultimo = d - 1;
    }
    yo = y;
    retardo = d;
    reloj = 0;
    enviado = static_cast<std::uint32_t>(d);
    pasoFinal = NUNCA;
}

int IntercambioEntradas::TotalJugadores() const {
    int n = 0;
    for (const Maquina& m : maquinas)
        n += m.jugadores;
    return n;
}

void IntercambioEntradas::AnotarPropias(const std::uint8_t* e) {
    std::string motivo;
    GuardarUno(yo, enviado, e, motivo);
    ++enviado;
}

bool IntercambioEntradas::QuiereEntradas() const {
    return enviado < pasoFinal &&
           enviado <= reloj + static_cast<std::uint32_t>(retardo + PREVISION_MAXIMA);
}

bool IntercambioEntradas::Tiene(int maquina, std::uint32_t paso) const {
    // Steps 5 and 133 share slot 5; the stored number says which one is there.
    return maquinas[maquina].pasoGuardado[paso % VENTANA] == static_cast<std::int64_t>(paso);
}

bool IntercambioEntradas::Guardar(int maquina, std::uint32_t paso, int pasos,
                                  const std::vector<std::uint8_t>& e, std::string& motivo) {
    const Maquina& m = maquinas[maquina];
    if (pasos < 0 || static_cast<int>(e.size()) != m.jugadores * pasos) {
        motivo = "inputs for a number of cars it was not given";
        return false;
    }
    for (int i = 0; i < pasos; ++i)
        if (!GuardarUno(maquina, paso + static_cast<std::uint32_t>(i),
                        e.data() + static_cast<std::size_t>(i) * m.jugadores, motivo))
            return false;
    return true;
}

bool IntercambioEntradas::GuardarUno(int maquina, std::uint32_t paso, const std::uint8_t* e,
                                     std::string& motivo) {
    Maquina& m = maquinas[maquina];
    if (paso < reloj)
        return true; // a step already performed: a repeat, nothing to learn
    if (paso >= reloj + VENTANA) {
        motivo = "inputs for step " + std::to_string(paso) + ", beyond the lockstep window";
        return false;
    }
    auto& hueco = m.entradas[paso % VENTANA];
    if (Tiene(maquina, paso)) {
        if (!std::equal(e, e + m.jugadores, hueco.begin())) {
            motivo = "two different inputs for step " + std::to_string(paso);
            return false;
        }
        return true;
    }
    std::copy(e, e + m.jugadores, hueco.begin());
    m.pasoGuardado[paso % VENTANA] = paso;
    m.ultimo = std::max<std::int64_t>(m.ultimo, paso);
    return true;
}

bool IntercambioEntradas::TodasTienen(std::uint32_t paso) const {
    // A machine is no longer waited for from its relevo step on.
    for (int i = 0; i < Maquinas(); ++i)
        if (maquinas[i].relevo > paso && !Tiene(i, paso))
            return false;
    return true;
}

std::uint32_t IntercambioEntradas::PrimeroQueFalta(int maquina, std::uint32_t desde) const {
    // When nothing is missing, the result is this limit.
    const std::uint32_t limite = reloj + VENTANA;
    while (desde < limite && Tiene(maquina, desde))
        ++desde;
    return desde;
}

std::uint8_t IntercambioEntradas::Entrada(int coche) const {
    for (int i = 0; i < Maquinas(); ++i) {
        const Maquina& m = maquinas[i];
        // A step not held reads as nothing pressed, as does a car no machine owns.
        if (coche >= m.primerCoche && coche < m.primerCoche + m.jugadores)
            return Tiene(i, reloj) ? m.entradas[reloj % VENTANA][coche - m.primerCoche] : 0;
    }
    return 0;
}

const std::uint8_t* IntercambioEntradas::EntradasDe(int maquina, std::uint32_t paso) const {
    // Does not check that paso is held, so ask Tiene first; the pointer refers to the slot itself,
    // which a later step may overwrite.
    return maquinas[maquina].entradas[paso % VENTANA].data();
}

std::uint8_t IntercambioEntradas::Prevista(int coche, std::uint32_t paso) const {
    for (int i = 0; i < Maquinas(); ++i) {
        const Maquina& m = maquinas[i];
        if (coche < m.primerCoche || coche >= m.primerCoche + m.jugadores)
            continue;
        // The newest step stored up to paso, among the last VENTANA.
        std::int64_t p = std::min<std::int64_t>(paso, m.ultimo);
        for (const std::int64_t fin = std::max<std::int64_t>(0, p - VENTANA + 1); p >= fin; --p)
            if (m.pasoGuardado[p % VENTANA] == p)
                return m.entradas[p % VENTANA][coche - m.primerCoche];
        return 0;
    }
    return 0;
}

int IntercambioEntradas::Esperada() const {
    for (int i = 0; i < Maquinas(); ++i)
        if (maquinas[i].relevo > reloj && !Tiene(i, reloj))
            return i;
    return -1;
}

std::uint32_t IntercambioEntradas::PrimeroSinOtras(std::uint32_t desde) const {
    const std::uint32_t limite = reloj + VENTANA;
    for (; desde < limite; ++desde)
        for (int i = 0; i < Maquinas(); ++i)
            if (i != yo && maquinas[i].relevo > desde && !Tiene(i, desde))
                return desde;
    return desde;
}
