#include "replay/VisorRepeticion.h"

#include <allegro.h>

#include <algorithm>

#include "base/Excepcion.h"
#include "race/Carrera.h"

VisorRepeticion::VisorRepeticion(Carrera& c, Reproduccion& r, std::uint32_t n, int ancho, int alto)
    : carrera(c), reproduccion(r), pasos(n), anchoPantalla(ancho), altoPantalla(alto) {
    vistas = c.vistas;
    primeraVista = c.primeraVista;
    for (int i = 0; i < Carrera::MAX_JUGADORES; ++i) {
        anchoVista[i] = c.camaras[i].ancho;
        altoVista[i] = c.camaras[i].alto;
    }
    // Rounded up, so that FOTOS_MAXIMAS snapshots cover the longest recording.
    const std::uint32_t necesario = (pasos + FOTOS_MAXIMAS - 2) / (FOTOS_MAXIMAS - 1);
    intervalo = std::max<int>(INTERVALO_MINIMO, static_cast<int>(necesario));
    fotos.reserve(pasos / static_cast<std::uint32_t>(intervalo) + 1);
    fotos.emplace_back();
    Tomar(fotos.back());
    while (static_cast<std::uint32_t>(carrera.reloj) < pasos && !reproduccion.Diverge())
        Dar();
    if (reproduccion.Diverge())
        throw Excepcion(reproduccion.MensajeDivergencia());
    // The leader's lap ends: the earliest end of each lap among the cars. A lap's time is the
    // clock before the step that ended it, so the step shows it done one tick later.
    for (const std::vector<int>& tiempos : carrera.tiemposVuelta) {
        int fin = 1;
        for (std::size_t k = 0; k < tiempos.size(); ++k) {
            fin += tiempos[k];
            if (k >= finesVuelta.size())
                finesVuelta.push_back(fin);
            else
                finesVuelta[k] = std::min(finesVuelta[k], fin);
        }
    }
    Volver(fotos.front());
}

int VisorRepeticion::Paso() const {
    return carrera.reloj;
}

void VisorRepeticion::Tecla(int k) {
    if (k == KEY_SPACE) {
        Pausar(!pausado);
    } else if (k == KEY_UP || k == KEY_DOWN) {
        CambiarVelocidad(k == KEY_UP ? 1 : -1);
    } else if (k == KEY_STOP || k == KEY_COMMA) {
        Pausar(true);
        IrA(carrera.reloj + (k == KEY_STOP ? 1 : -1));
    } else if (k == KEY_LEFT || k == KEY_RIGHT) {
        IrA(carrera.reloj + (k == KEY_RIGHT ? SALTO : -SALTO));
    } else if (k == KEY_HOME) {
        IrA(0);
    } else if (k >= KEY_1 && k <= KEY_8) {
        Seguir(k - KEY_1);
    } else if (k == KEY_0) {
        Seguir(-1);
    } else if (k == KEY_F1) {
        ayudaHasta = tiempo + TICKS_AYUDA;
    } else {
        return;
    }
    Avisar();
}

void VisorRepeticion::Avisar() {
    avisoHasta = tiempo + TICKS_AVISO;
    ++cambios;
}

void VisorRepeticion::Pausar(bool pausa) {
    pausado = pausa;
    cuartos = 0;
}

void VisorRepeticion::CambiarVelocidad(int delta) {
    const int nueva = std::clamp(velocidad + delta, 0, NUMERO_VELOCIDADES - 1);
    if (nueva != velocidad)
        cuartos = 0; // a part step owed at the old speed is not owed at the new one
    velocidad = nueva;
}

void VisorRepeticion::Avanzar(int ticks) {
    const bool avisos = MostrarAyuda() || tiempo < avisoHasta;
    tiempo += std::max(ticks, 0);
    if (avisos && !MostrarAyuda() && tiempo >= avisoHasta)
        ++cambios; // a note went away
    if (pausado || ticks <= 0)
        return;
    cuartos += ticks * CUARTOS[velocidad];
    const std::int64_t destino = static_cast<std::int64_t>(carrera.reloj) + cuartos / 4;
    cuartos %= 4;
    Ir(destino);
}

void VisorRepeticion::IrA(std::int64_t paso) {
    Ir(std::min<std::int64_t>(paso, std::max<std::int64_t>(pasos, alcanzado)));
}

void VisorRepeticion::Ir(std::int64_t paso) {
    const std::int64_t meta = std::max<std::int64_t>(paso, 0);
    const std::size_t k = static_cast<std::size_t>(meta / intervalo);
    // Going back, or far ahead: from the snapshot at or before the goal.
    if (meta < carrera.reloj || static_cast<std::int64_t>(k) * intervalo > carrera.reloj)
        Volver(fotos[std::min(k, fotos.size() - 1)]);
    while (carrera.reloj < meta)
        Dar();
    if (reproduccion.Diverge())
        throw Excepcion(reproduccion.MensajeDivergencia());
    carrera.ComprobarFinal();
}

void VisorRepeticion::Dar() {
    carrera.Paso();
    const int reloj = carrera.reloj;
    alcanzado = std::max(alcanzado, reloj);
    // Past the recording the race runs on, snapshots taken up to the same bound.
    if (reloj % intervalo == 0 && static_cast<std::size_t>(reloj / intervalo) == fotos.size() &&
        fotos.size() < FOTOS_MAXIMAS) {
        fotos.emplace_back();
        Tomar(fotos.back());
    }
}

void VisorRepeticion::Tomar(Foto& foto) const {
    foto.carrera.Tomar(carrera);
    reproduccion.Guardar(foto.reproduccion);
}

void VisorRepeticion::Volver(const Foto& foto) {
    foto.carrera.Aplicar(carrera);
    reproduccion.Restaurar(foto.reproduccion);
}

void VisorRepeticion::Seguir(int coche) {
    seguido = coche >= 0 && coche < Carrera::NUM_COCHES ? coche : -1;
    if (seguido < 0) {
        carrera.vistas = vistas;
        carrera.primeraVista = primeraVista;
        for (int i = 0; i < Carrera::MAX_JUGADORES; ++i) {
            carrera.camaras[i].ancho = anchoVista[i];
            carrera.camaras[i].alto = altoVista[i];
            carrera.camaras[i].objetivo =
                &carrera.cochesCarrera[std::min(primeraVista + i, Carrera::NUM_COCHES - 1)];
        }
    } else {
        carrera.vistas = 1;
        carrera.primeraVista = seguido;
        carrera.camaras[0].ancho = anchoPantalla;
        carrera.camaras[0].alto = altoPantalla;
        carrera.camaras[0].objetivo = &carrera.cochesCarrera[seguido];
    }
    for (int i = 0; i < carrera.vistas; ++i)
        carrera.camaras[i].Actualizar();
}

std::size_t VisorRepeticion::BytesPorFoto() const {
    std::size_t extra = 0;
    for (const Foto& f : fotos)
        extra = std::max(extra, f.carrera.BytesExtra());
    return sizeof(Foto) + extra;
}
