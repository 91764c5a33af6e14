#include "race/FotoCarrera.h"

void FotoCarrera::Tomar(const Carrera& c) {
    for (int i = 0; i < Carrera::NUM_COCHES; ++i) {
        const Coche& o = c.cochesCarrera[i];
        coches[i] = {
            o.x,          o.y,          o.velocidad, o.angulo,   o.radioCuadrado, o.orientacion,
            o.velocidadX, o.velocidadY, o.giro,      o.potencia, o.terminado,     o.siguienteBaliza,
            o.vueltas,    o.destello,   o.control};
        const ControlIA& p = c.pilotos[i];
        pilotos[i] = {p.acelerar, p.frenar, p.derecha, p.izquierda};
        tiemposVuelta[i] = c.tiemposVuelta[i];
        finVuelta[i] = c.finVuelta[i];
        humano[i] = c.humano[i];
        recordPuesto[i] = c.recordPuesto[i];
    }
    clasificacion.clear();
    for (const Coche* coche : c.circuito.clasificacion)
        clasificacion.push_back(c.NumeroCoche(coche));
    llegadas.clear();
    for (const Coche* coche : c.llegadas)
        llegadas.push_back(c.NumeroCoche(coche));
    tiemposLlegada = c.tiemposLlegada;
    for (int j = 0; j < Carrera::MAX_JUGADORES; ++j)
        avisoRecordHasta[j] = c.avisoRecordHasta[j];
    reloj = c.reloj;
    carreraTerminada = c.carreraTerminada;
}

void FotoCarrera::Aplicar(Carrera& c) const {
    for (int i = 0; i < Carrera::NUM_COCHES; ++i) {
        Coche& o = c.cochesCarrera[i];
        const EstadoCoche& e = coches[i];
        o.x = e.x;
        o.y = e.y;
        o.velocidad = e.velocidad;
        o.angulo = e.angulo;
        o.radioCuadrado = e.radioCuadrado;
        o.orientacion = e.orientacion;
        o.velocidadX = e.velocidadX;
        o.velocidadY = e.velocidadY;
        o.giro = e.giro;
        o.potencia = e.potencia;
        o.terminado = e.terminado;
        o.siguienteBaliza = e.siguienteBaliza;
        o.vueltas = e.vueltas;
        o.destello = e.destello;
        o.control = e.control;
        ControlIA& p = c.pilotos[i];
        p.acelerar = pilotos[i].acelerar;
        p.frenar = pilotos[i].frenar;
        p.derecha = pilotos[i].derecha;
        p.izquierda = pilotos[i].izquierda;
        // Assigning keeps the vector's room: noting a lap later still allocates nothing.
        c.tiemposVuelta[i].assign(tiemposVuelta[i].begin(), tiemposVuelta[i].end());
        c.finVuelta[i] = finVuelta[i];
        c.humano[i] = humano[i];
        c.recordPuesto[i] = recordPuesto[i];
    }
    // The race order keeps its own nodes (the world step reuses them): only their cars change.
    // It is empty only before the first step.
    c.circuito.clasificacion.resize(clasificacion.size());
    auto nodo = c.circuito.clasificacion.begin();
    for (std::size_t k = 0; k < clasificacion.size() && nodo != c.circuito.clasificacion.end();
         ++k, ++nodo)
        *nodo = &c.cochesCarrera[clasificacion[k]];
    c.llegadas.clear();
    for (int n : llegadas)
        c.llegadas.push_back(&c.cochesCarrera[n]);
    c.tiemposLlegada = tiemposLlegada;
    for (int j = 0; j < Carrera::MAX_JUGADORES; ++j)
        c.avisoRecordHasta[j] = avisoRecordHasta[j];
    c.reloj = reloj;
    c.carreraTerminada = carreraTerminada;
    for (int j = 0; j < c.vistas; ++j)
        c.camaras[j].Actualizar();
}

std::size_t FotoCarrera::BytesExtra() const {
    // A list node holds its value and two links.
    std::size_t bytes = (clasificacion.capacity() + llegadas.capacity()) * sizeof(int) +
                        tiemposLlegada.size() * (sizeof(int) + 2 * sizeof(void*));
    for (const std::vector<int>& t : tiemposVuelta)
        bytes += t.capacity() * sizeof(int);
    return bytes;
}
