#include "race/Carrera.h"

#include <algorithm>

#include "base/Ajustes.h"
#include "base/Huella.h"
#include "world/ArchivoMarcas.h"
#include "world/Baliza.h"

namespace {

const char* const SECCION_CONFIGURACION = "game";
const char* const CLAVES_JUGADOR[Carrera::MAX_JUGADORES] = {"player1", "player2", "player3",
                                                            "player4"};

// Setup and layout share this limit, so 0 players become 1 and 9 become 4 in both.
int LimitarJugadores(int jugadores) {
    return std::clamp(jugadores, 1, Carrera::MAX_JUGADORES);
}

} // namespace

Carrera::~Carrera() {
    tiemposLlegada.clear();
    llegadas.clear();
    if (fondo)
        destroy_bitmap(fondo);
    // The members go next, in reverse order of declaration.
}

Carrera::Vista Carrera::Disposicion(int jugadores, int i, int W, int H) {
    switch (LimitarJugadores(jugadores)) {
    case 1:
        return {0, 0, W, H};
    case 2:
        return {i == 0 ? 0 : W / 2, 0, W / 2, H};
    case 3: {
        // In a 640x480 frame the third viewport is 320x240 at (160, 240), centred under the other
        // two.
        const Vista tres[3] = {
            {0, 0, W / 2, H / 2}, {W / 2, 0, W / 2, H / 2}, {W / 4, H / 2, W / 2, H / 2}};
        return tres[std::clamp(i, 0, 2)];
    }
    default:
        // i % 2 is the column and i / 2 the row, so i = 3 lands at (W / 2, H / 2).
        return {(i % 2) * (W / 2), (i / 2) * (H / 2), W / 2, H / 2};
    }
}

void Carrera::Preparar(int numeroJugadores, const std::string& texto, const std::string& origen,
                       int W, int H) {
    const int n = LimitarJugadores(numeroJugadores);
    PrepararCon(n, 0, n, texto, origen, W, H, nullptr);
}

void Carrera::Preparar(int numeroJugadores, const std::string& texto, const std::string& origen,
                       int W, int H, Control* const (&controles)[MAX_JUGADORES]) {
    const int n = LimitarJugadores(numeroJugadores);
    PrepararCon(n, 0, n, texto, origen, W, H, controles);
}

void Carrera::PrepararVarios(int numeroJugadores, int primera, int numeroVistas,
                             const std::string& texto, const std::string& origen, int W, int H,
                             Control* const (&controles)[NUM_COCHES]) {
    const int n = std::clamp(numeroJugadores, 1, NUM_COCHES);
    const int v = LimitarJugadores(numeroVistas);
    // The upper bound leaves a car for each viewport: with v = 4, primera stops at 4 and the
    // viewports follow cars 4 to 7.
    PrepararCon(n, std::clamp(primera, 0, NUM_COCHES - v), v, texto, origen, W, H, controles);
}

void Carrera::PrepararCon(int numeroJugadores, int primera, int numeroVistas,
                          const std::string& texto, const std::string& origen, int W, int H,
                          Control* const* controles) {
    // These counts come first because the steps below read them. EnlazarCoches gives each car its
    // computer driver before AsignarJugadores replaces some, and ReiniciarEstado comes after
    // Cargar since it sizes the lap lists from the loaded lap count. If Cargar throws, the reset
    // is not reached.
    jugadores = numeroJugadores;
    primeraVista = primera;
    vistas = numeroVistas;
    PrepararControles();
    LeerNombresControl(controles != nullptr);
    PrepararCamaras(W, H);
    EnlazarCoches();
    AsignarJugadores(controles);
    circuito.Cargar(texto, origen);
    ReiniciarEstado();
}

void Carrera::PrepararControles() {
    teclado1.teclaAcelerar = Ajustes::TeclaConfigurada("keyb1_accelerate");
    teclado1.teclaFrenar = Ajustes::TeclaConfigurada("keyb1_brake");
    teclado1.teclaDerecha = Ajustes::TeclaConfigurada("keyb1_right");
    teclado1.teclaIzquierda = Ajustes::TeclaConfigurada("keyb1_left");
    teclado2.teclaAcelerar = Ajustes::TeclaConfigurada("keyb2_accelerate");
    teclado2.teclaFrenar = Ajustes::TeclaConfigurada("keyb2_brake");
    teclado2.teclaDerecha = Ajustes::TeclaConfigurada("keyb2_right");
    teclado2.teclaIzquierda = Ajustes::TeclaConfigurada("keyb2_left");
    joystick1.indice = 0;
    joystick2.indice = 1;
    joystick3.indice = 2;
    joystick4.indice = 3;
}

void Carrera::LeerNombresControl(bool dados) {
    for (int i = 0; i < NUM_COCHES; ++i)
        nombresControl[i] = dados || i >= MAX_JUGADORES
                                ? ""
                                : get_config_string(SECCION_CONFIGURACION, CLAVES_JUGADOR[i],
                                                    Ajustes::PorDefecto(CLAVES_JUGADOR[i]));
}

void Carrera::PrepararCamaras(int W, int H) {
    // Cameras without a viewport get a target too. With primeraVista = 6 the four follow cars 6,
    // 7, 7 and 7, the minimum keeping the index inside the array.
    for (int i = 0; i < MAX_JUGADORES; ++i)
        camaras[i].objetivo = &cochesCarrera[std::min(primeraVista + i, NUM_COCHES - 1)];
    for (int i = 0; i < vistas; ++i) {
        const Vista v = Disposicion(vistas, i, W, H);
        camaras[i].ancho = v.ancho;
        camaras[i].alto = v.alto;
    }
}

void Carrera::EnlazarCoches() {
    for (int i = 0; i < NUM_COCHES; ++i) {
        Coche& coche = cochesCarrera[i];
        coche.circuito = &circuito;
        pilotos[i].coche = &coche;
        pilotos[i].circuito = &circuito;
        coche.PonerControl(&pilotos[i]);
        if (i < CochesEnPista())
            circuito.AgregarCoche(&coche);
    }
}

void Carrera::AsignarJugadores(Control* const* controles) {
    for (int i = 0; i < jugadores; ++i) {
        Control* control =
            controles != nullptr ? controles[i] : ControlPorNombre(nombresControl[i]);
        if (control != nullptr) {
            cochesCarrera[i].PonerControl(control);
            controlPersona[i] = control;
            humano[i] = true;
            dePersona[i] = true;
        }
    }
}

void Carrera::ReiniciarEstado() {
    carreraTerminada = false;
    reloj = 0;
    llegadas.clear();
    tiemposLlegada.clear();
    for (int i = 0; i < NUM_COCHES; ++i) {
        tiemposVuelta[i].clear();
        // The loader bounds the lap count (Circuito::VUELTAS_MAXIMAS).
        tiemposVuelta[i].reserve(static_cast<std::size_t>(std::max(circuito.numeroVueltas, 0)));
        finVuelta[i] = 0;
        recordPuesto[i] = false;
    }
}

Control* Carrera::ControlConfigurado(int jugador) {
    if (jugador < 0 || jugador >= MAX_JUGADORES)
        return nullptr;
    return ControlPorNombre(get_config_string(SECCION_CONFIGURACION, CLAVES_JUGADOR[jugador],
                                              Ajustes::PorDefecto(CLAVES_JUGADOR[jugador])));
}

Control* Carrera::ControlPorNombre(const std::string& nombre) {
    struct Entrada {
        const char* nombre;
        Control* control;
    };
    const Entrada tabla[] = {{"keyb1", &teclado1}, {"keyb2", &teclado2}, {"joy1", &joystick1},
                             {"joy2", &joystick2}, {"joy3", &joystick3}, {"joy4", &joystick4}};
    for (const Entrada& e : tabla)
        if (nombre == e.nombre)
            return e.control;
    return nullptr;
}

void Carrera::CederAlOrdenador(int coche) {
    if (coche < 0 || coche >= NUM_COCHES || cochesCarrera[coche].control == nullptr)
        return;
    cochesCarrera[coche].PonerControl(&pilotos[coche]);
    // From here on Proponer ignores the car, so the computer's laps set no records, while
    // dePersona still tells who started in it.
    humano[coche] = false;
}

namespace {

/// The same cars of another race, in the same order, as this race's cars.
template <typename Lista>
void CopiarCoches(Lista& destino, const Lista& origen, const Coche* desde, Coche* hacia) {
    destino.resize(origen.size());
    auto d = destino.begin();
    for (const Coche* c : origen)
        *d++ = hacia + (c - desde);
}

} // namespace

void Carrera::CopiarEstado(const Carrera& o) {
    for (int i = 0; i < NUM_COCHES; ++i) {
        Coche& c = cochesCarrera[i];
        const Coche& oc = o.cochesCarrera[i];
        c.x = oc.x;
        c.y = oc.y;
        c.velocidad = oc.velocidad;
        c.angulo = oc.angulo;
        c.orientacion = oc.orientacion;
        c.velocidadX = oc.velocidadX;
        c.velocidadY = oc.velocidadY;
        c.giro = oc.giro;
        c.potencia = oc.potencia;
        c.terminado = oc.terminado;
        c.siguienteBaliza = oc.siguienteBaliza;
        c.vueltas = oc.vueltas;
        c.destello = oc.destello;
        if (oc.control == nullptr)
            c.control = nullptr;
        else if (oc.control == &o.pilotos[i])
            c.control = &pilotos[i];
        else
            c.control = controlPersona[i];
        Control& p = pilotos[i];
        const Control& op = o.pilotos[i];
        p.acelerar = op.acelerar;
        p.frenar = op.frenar;
        p.derecha = op.derecha;
        p.izquierda = op.izquierda;
        humano[i] = o.humano[i];
        finVuelta[i] = o.finVuelta[i];
        recordPuesto[i] = o.recordPuesto[i];
        tiemposVuelta[i].assign(o.tiemposVuelta[i].begin(), o.tiemposVuelta[i].end());
    }
    for (int i = 0; i < MAX_JUGADORES; ++i) {
        camaras[i].x = o.camaras[i].x;
        camaras[i].y = o.camaras[i].y;
        avisoRecordHasta[i] = o.avisoRecordHasta[i];
    }
    CopiarCoches(circuito.clasificacion, o.circuito.clasificacion, o.cochesCarrera, cochesCarrera);
    CopiarCoches(llegadas, o.llegadas, o.cochesCarrera, cochesCarrera);
    tiemposLlegada.assign(o.tiemposLlegada.begin(), o.tiemposLlegada.end());
    reloj = o.reloj;
    carreraTerminada = o.carreraTerminada;
}

bool Carrera::DebeSalir(bool esc, bool enter) const {
    return esc || (carreraTerminada && enter);
}

void Carrera::Paso() {
    circuito.Actualizar();
    for (int i = 0; i < vistas; ++i)
        camaras[i].Actualizar();
    for (Coche& coche : cochesCarrera) {
        // Anotado keeps a car that is still terminado on later steps from being listed twice. Cars
        // that finish in the same step are placed in array order, car 2 before car 5.
        if (coche.terminado && !Anotado(&coche)) {
            llegadas.push_back(&coche);
            tiemposLlegada.push_back(reloj);
            Proponer(static_cast<int>(&coche - cochesCarrera), Marcas::CARRERA, reloj);
        }
    }
    // This precedes ++reloj so that a lap and a finish in one step get the same time.
    AnotarVueltas();
    ++reloj;
    if (trasPaso)
        trasPaso();
}

void Carrera::AnotarVueltas() {
    for (int i = 0; i < NUM_COCHES; ++i) {
        std::vector<int>& tiempos = tiemposVuelta[i];
        const int vueltas = std::min(cochesCarrera[i].vueltas, circuito.numeroVueltas);
        // At most one lap is noted per car and step. The cast keeps the comparison signed, so a
        // negative count is skipped.
        if (static_cast<int>(tiempos.size()) >= vueltas)
            continue;
        // With finVuelta at 3000 and reloj at 6150 the lap took 3150 ticks, and the next one
        // counts from 6150.
        const int tiempo = reloj - finVuelta[i];
        tiempos.push_back(tiempo);
        finVuelta[i] = reloj;
        Proponer(i, Marcas::VUELTA, tiempo);
    }
}

void Carrera::UsarMarcas(const ArchivoMarcas* archivo, const Marcas::Clave& clave) {
    archivoMarcas = archivo;
    claveMarcas = clave;
    pendientes.clear();
    mejoresPendientes = Marcas();
}

std::vector<Carrera::MarcaPendiente> Carrera::TomarMarcasPendientes() {
    std::vector<MarcaPendiente> tomadas;
    tomadas.swap(pendientes);
    return tomadas;
}

void Carrera::Proponer(int i, Marcas::Tipo tipo, int tiempo) {
    if (!archivoMarcas || !humano[i])
        return;
    MarcaPendiente p;
    p.tipo = tipo;
    p.marca.tiempo = tiempo;
    p.marca.fecha = Marcas::FechaDeHoy();
    p.marca.coche = i;
    p.marca.desde = reloj - tiempo; // a race starts at 0, a lap where the last one ended
    p.marca.hasta = reloj;
    // Better than the file's and than this race's own earlier ones.
    const bool record = archivoMarcas->Mejora(claveMarcas, tipo, p.marca) &&
                        mejoresPendientes.Proponer(claveMarcas, tipo, p.marca);
    if (record)
        pendientes.push_back(p);
    recordPuesto[i] = recordPuesto[i] || record;
    const int vista = i - primeraVista; // the note shows in the car's own viewport
    if (record && tipo == Marcas::VUELTA && vista >= 0 && vista < vistas)
        avisoRecordHasta[vista] = reloj + TICKS_AVISO_RECORD;
}

bool Carrera::DePersona(int coche) const {
    return coche >= 0 && coche < NUM_COCHES && dePersona[coche];
}

bool Carrera::PusoRecord(int coche) const {
    return coche >= 0 && coche < NUM_COCHES && recordPuesto[coche];
}

bool Carrera::AvisoRecord(int jugador) const {
    return jugador >= 0 && jugador < MAX_JUGADORES && reloj < avisoRecordHasta[jugador];
}

void Carrera::ComprobarFinal() {
    int terminados = 0;
    // The players' cars come first in the array, and the count stops at the first one still
    // racing. A car ceded to the computer is still waited for.
    while (terminados < jugadores && cochesCarrera[terminados].terminado)
        ++terminados;
    if (terminados == jugadores)
        carreraTerminada = true;
}

bool Carrera::Turno(bool esc, bool enter, std::atomic<int>& ticks) {
    if (DebeSalir(esc, enter))
        return false;
    // A tick is taken off after its step, and ticks added meanwhile are spent in this same loop.
    while (ticks.load() > 0) {
        Paso();
        --ticks;
    }
    ComprobarFinal();
    return true;
}

int Carrera::Posicion(const Coche* coche) const {
    int puesto = 1;
    for (const Coche* c : circuito.clasificacion) {
        if (c == coche)
            return puesto;
        ++puesto;
    }
    return -1;
}

bool Carrera::Llegada(const Coche* coche, int& puesto, int& tiempo) const {
    auto t = tiemposLlegada.begin();
    int n = 1;
    // Both lists advance together; when the car is absent, puesto and tiempo keep the caller's
    // values.
    for (auto c = llegadas.begin(); c != llegadas.end() && t != tiemposLlegada.end();
         ++c, ++t, ++n) {
        if (*c == coche) {
            puesto = n;
            tiempo = *t;
            return true;
        }
    }
    return false;
}

bool Carrera::Anotado(const Coche* coche) const {
    return std::find(llegadas.begin(), llegadas.end(), coche) != llegadas.end();
}

int Carrera::NumeroCoche(const Coche* coche) const {
    // Comparing addresses one by one also works for a pointer from outside the array, where a
    // subtraction would be undefined.
    for (int i = 0; i < NUM_COCHES; ++i)
        if (&cochesCarrera[i] == coche)
            return i;
    return -1;
}

std::uint64_t Carrera::HashEstado() const {
    Huella h;
    h.Anadir(reloj);
    h.Anadir(jugadores);
    // carreraTerminada is left out: the loop sets it between turns, whose steps depend on
    // the frame rate, and nothing in the world reads it.
    for (const Coche& c : cochesCarrera) {
        h.Anadir(c.x);
        h.Anadir(c.y);
        h.Anadir(c.velocidad);
        h.Anadir(c.angulo);
        h.Anadir(c.orientacion);
        h.Anadir(c.velocidadX);
        h.Anadir(c.velocidadY);
        h.Anadir(c.giro);
        h.Anadir(c.potencia);
        h.Anadir(c.terminado);
        h.Anadir(c.siguienteBaliza);
        h.Anadir(c.vueltas);
        h.Anadir(c.destello);
        h.Anadir(c.control != nullptr);
        h.Anadir(static_cast<int>(c.impulsos.size()));
    }
    for (const ControlIA& p : pilotos) {
        h.Anadir(p.acelerar);
        h.Anadir(p.frenar);
        h.Anadir(p.derecha);
        h.Anadir(p.izquierda);
    }
    h.Anadir(static_cast<int>(circuito.clasificacion.size()));
    for (const Coche* c : circuito.clasificacion)
        h.Anadir(NumeroCoche(c));
    h.Anadir(static_cast<int>(llegadas.size()));
    for (const Coche* c : llegadas)
        h.Anadir(NumeroCoche(c));
    // The times need no length of their own, since llegadas has as many entries.
    for (int t : tiemposLlegada)
        h.Anadir(t);
    h.Anadir(circuito.numeroVueltas);
    h.Anadir(circuito.salidaX1);
    h.Anadir(circuito.salidaY1);
    h.Anadir(circuito.salidaX2);
    h.Anadir(circuito.salidaY2);
    for (const Baliza* b : circuito.balizas) {
        h.Anadir(b->x);
        h.Anadir(b->y);
        h.Anadir(b->angulo);
    }
    return h.Valor();
}
