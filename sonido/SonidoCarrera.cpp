#include "sonido/SonidoCarrera.h"

#include <algorithm>
#include <cmath>

#include "world/Circuito.h"
#include "world/Coche.h"

namespace {

// Engines. The engine loop's pitch at rest is the sample's own; it rises with the speed.
constexpr double TONO_POR_VELOCIDAD = 0.35; // pitch factor per unit of speed (units per tick)
constexpr double TONO_MAXIMO = 3.5;         // pitch factor at most
constexpr int VOLUMEN_RALENTI = 90;         // 0..255: the engine with the accelerator off
constexpr int VOLUMEN_PLENO = 200;          // 0..255: at full engine force
constexpr int VOLUMEN_OTROS = 110;          // 0..255: another car's engine beside a player
constexpr int PAN_OTROS = 64;               // pan offset of another car OIDO to the side

// Contacts.
constexpr double IMPACTO_FUERTE = 4.0; // units per tick: impact speed of the loudest thump
constexpr int VOLUMEN_GOLPE = 255;
constexpr int VOLUMEN_MINIMO = 8; // 0..255: quieter sounds are not played

// Events of the players' own cars and the start lights, 0..255.
constexpr int VOLUMEN_BALIZA = 150;
constexpr int VOLUMEN_VUELTA = 220;
constexpr int VOLUMEN_META = 240;
constexpr int VOLUMEN_PITIDO = 220;

constexpr int PAN_LADO = 96; // pan offset of a viewport at the screen's edge
constexpr int FRECUENCIA_PROPIA = 1000; // play_sample's "the sample's own pitch"

int Pan(double valor) {
    return std::clamp(static_cast<int>(std::lround(valor)), 0, 255);
}

} // namespace

SonidoCarrera::SonidoCarrera(Altavoz& altavoz, const SAMPLE* const (&dadas)[NUM_EFECTOS],
                             int volumen)
    : altavoz(altavoz), volumen(std::clamp(volumen, 0, 255)) {
    std::copy(std::begin(dadas), std::end(dadas), muestras);
}

SonidoCarrera::~SonidoCarrera() {
    Parar();
}

int SonidoCarrera::PanDeVista(int x, int ancho) {
    if (ancho <= 0)
        return CENTRO;
    return Pan(CENTRO + PAN_LADO * (2.0 * x - ancho) / ancho);
}

void SonidoCarrera::Parar() {
    for (Motor& m : motores) {
        if (m.voz >= 0)
            altavoz.LiberarVoz(m.voz);
        m.voz = -1;
    }
    for (Motor& m : motoresOtros) {
        if (m.voz >= 0)
            altavoz.LiberarVoz(m.voz);
        m.voz = -1;
    }
}

int SonidoCarrera::ReservarMotor(bool empezar) {
    const SAMPLE* motor = muestras[static_cast<int>(Efecto::MOTOR)];
    if (!motor)
        return -1;
    const int voz = altavoz.ReservarVoz(motor);
    if (voz >= 0) {
        altavoz.VolumenVoz(voz, 0);
        if (empezar)
            altavoz.EmpezarVoz(voz, true);
    }
    return voz;
}

void SonidoCarrera::Empezar(const Circuito& c, const Oyente* dados, int n) {
    Parar();
    circuito = &c;
    numOyentes = std::clamp(n, 0, MAX_OYENTES);
    for (int i = 0; i < numOyentes; ++i) {
        oyentes[i] = dados[i];
        motores[i].voz = ReservarMotor(true);
    }
    for (Motor& m : motoresOtros) {
        m.voz = ReservarMotor(false);
        m.sonando = false;
    }
    numCoches = 0;
    for (const Coche* coche : c.coches)
        if (numCoches < MAX_COCHES)
            coches[numCoches++] = coche;
    NotarCoches();
    for (int i = 0; i < numOyentes; ++i) {
        const Coche* coche = oyentes[i].coche;
        progresos[i] = {coche->siguienteBaliza, coche->vueltas, coche->terminado};
    }
    Motores();
}

void SonidoCarrera::NotarCoches() {
    for (int i = 0; i < numCoches; ++i)
        seguidos[i] = {coches[i]->velocidadX, coches[i]->velocidadY, coches[i]->destello};
}

void SonidoCarrera::Paso() {
    if (!circuito)
        return;
    Contactos();
    NotarCoches();
    Progresos();
    Motores();
}

void SonidoCarrera::Tocar(Efecto efecto, int v, int pan) {
    const SAMPLE* muestra = muestras[static_cast<int>(efecto)];
    const int escalado = v * volumen / 255;
    if (muestra && escalado >= VOLUMEN_MINIMO)
        altavoz.TocarMuestra(muestra, escalado, pan, FRECUENCIA_PROPIA);
}

bool SonidoCarrera::EsOyente(const Coche* c) const {
    for (int i = 0; i < numOyentes; ++i)
        if (oyentes[i].coche == c)
            return true;
    return false;
}

int SonidoCarrera::OyenteCercano(const Coche& c, double& distancia) const {
    int cercano = -1;
    distancia = OIDO;
    for (int i = 0; i < numOyentes; ++i) {
        const double d = std::hypot(c.x - oyentes[i].coche->x, c.y - oyentes[i].coche->y);
        if (d < distancia) {
            distancia = d;
            cercano = i;
        }
    }
    return cercano;
}

double SonidoCarrera::Cercania(const Coche& c, int& pan) const {
    for (int i = 0; i < numOyentes; ++i)
        if (oyentes[i].coche == &c) {
            pan = oyentes[i].pan;
            return 1.0;
        }
    double distancia;
    const int o = OyenteCercano(c, distancia);
    if (o < 0)
        return 0.0;
    pan = Pan(oyentes[o].pan + PAN_OTROS * (c.x - oyentes[o].coche->x) / OIDO);
    const double lejania = 1.0 - distancia / OIDO;
    return lejania * lejania;
}

// A car whose contact flash rose in this step hit something: the nearest other object. Of two
// cars that hit each other, the first in the list plays the thump.
void SonidoCarrera::Contactos() {
    for (int i = 0; i < numCoches; ++i) {
        const Coche& c = *coches[i];
        if (c.destello <= seguidos[i].destello)
            continue;
        const Objeto* otro = nullptr;
        double mejor = 0.0;
        for (const Objeto* o : circuito->objetos) {
            const double d = (o->x - c.x) * (o->x - c.x) + (o->y - c.y) * (o->y - c.y);
            if (o != &c && (!otro || d < mejor)) {
                otro = o;
                mejor = d;
            }
        }
        // The impact speed is the speeds' difference before the step's pushes.
        double vx = seguidos[i].vx, vy = seguidos[i].vy;
        bool repetido = false;
        for (int j = 0; j < numCoches; ++j)
            if (coches[j] == otro) {
                vx -= seguidos[j].vx;
                vy -= seguidos[j].vy;
                repetido = j < i && coches[j]->destello > seguidos[j].destello;
            }
        if (repetido)
            continue;
        int pan = CENTRO;
        const double cerca = Cercania(c, pan);
        const double fuerza = std::min(1.0, std::hypot(vx, vy) / IMPACTO_FUERTE);
        Tocar(Efecto::GOLPE, static_cast<int>(VOLUMEN_GOLPE * fuerza * cerca), pan);
    }
}

void SonidoCarrera::Progresos() {
    for (int i = 0; i < numOyentes; ++i) {
        const Coche& c = *oyentes[i].coche;
        Progreso& antes = progresos[i];
        if (!antes.terminado) {
            if (c.terminado)
                Tocar(Efecto::META, VOLUMEN_META, oyentes[i].pan);
            else if (c.vueltas != antes.vueltas)
                Tocar(Efecto::VUELTA, VOLUMEN_VUELTA, oyentes[i].pan);
            else if (c.siguienteBaliza != antes.baliza)
                Tocar(Efecto::BALIZA, VOLUMEN_BALIZA, oyentes[i].pan);
        }
        antes = {c.siguienteBaliza, c.vueltas, c.terminado};
    }
}

void SonidoCarrera::PonerMotor(int voz, const Coche& coche, int v, int pan) {
    if (voz < 0)
        return;
    const SAMPLE* motor = muestras[static_cast<int>(Efecto::MOTOR)];
    const double tono = std::min(TONO_MAXIMO, 1.0 + TONO_POR_VELOCIDAD * coche.velocidad);
    altavoz.FrecuenciaVoz(voz, static_cast<int>(std::lround(motor->freq * tono)));
    altavoz.VolumenVoz(voz, v * volumen / 255);
    altavoz.PanoramaVoz(voz, pan);
}

void SonidoCarrera::Motores() {
    for (int i = 0; i < numOyentes; ++i) {
        const Coche& c = *oyentes[i].coche;
        const double fuerza = std::clamp(c.potencia / Coche::POTENCIA_MAXIMA, 0.0, 1.0);
        const int v = static_cast<int>(VOLUMEN_RALENTI + (VOLUMEN_PLENO - VOLUMEN_RALENTI) * fuerza);
        PonerMotor(motores[i].voz, c, v, oyentes[i].pan);
    }
    MotoresOtros();
}

// The VOCES_OTROS cars nearest to a player, nearest first, each on its own voice.
void SonidoCarrera::MotoresOtros() {
    const Coche* elegidos[VOCES_OTROS] = {};
    double distancias[VOCES_OTROS];
    for (int i = 0; i < numCoches; ++i) {
        if (EsOyente(coches[i]))
            continue;
        double d;
        if (OyenteCercano(*coches[i], d) < 0)
            continue;
        for (int k = 0; k < VOCES_OTROS; ++k) {
            if (elegidos[k] && d >= distancias[k])
                continue;
            for (int m = VOCES_OTROS - 1; m > k; --m) {
                elegidos[m] = elegidos[m - 1];
                distancias[m] = distancias[m - 1];
            }
            elegidos[k] = coches[i];
            distancias[k] = d;
            break;
        }
    }
    for (int k = 0; k < VOCES_OTROS; ++k) {
        Motor& m = motoresOtros[k];
        const int voz = m.voz;
        if (voz < 0)
            continue;
        const bool oido = elegidos[k] != nullptr;
        if (oido != m.sonando) {
            if (oido)
                altavoz.EmpezarVoz(voz, true);
            else
                altavoz.PararVoz(voz);
            m.sonando = oido;
        }
        if (!oido)
            continue;
        int pan = CENTRO;
        const double cerca = Cercania(*elegidos[k], pan);
        const double fuerza = std::clamp(elegidos[k]->potencia / Coche::POTENCIA_MAXIMA, 0.0, 1.0);
        PonerMotor(voz, *elegidos[k], static_cast<int>(VOLUMEN_OTROS * cerca * (0.5 + 0.5 * fuerza)),
                   pan);
    }
}

void SonidoCarrera::Luz(int nueva) {
    if (nueva == luz)
        return;
    luz = nueva;
    if (nueva > 0)
        Tocar(Efecto::PITIDO_BAJO, VOLUMEN_PITIDO, CENTRO);
    else if (nueva == 0)
        Tocar(Efecto::PITIDO_ALTO, VOLUMEN_PITIDO, CENTRO);
}
