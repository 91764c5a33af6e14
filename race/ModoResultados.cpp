#include "race/ModoResultados.h"

#include "race/Carrera.h"

ModoResultados::ModoResultados(Carrera& carrera)
    : avance([&carrera](std::atomic<int>& ticks) {
          // Neither Esc nor Enter ends the race here: only the table's keys leave it.
          carrera.Turno(false, false, ticks);
          return true;
      }) {}

bool ModoResultados::Turno(const TeclasCarrera& teclas, std::atomic<int>& ticks) {
    if (teclas.cerrar)
        return false; // the game ends: back through the menu, which leaves at once
    auto pulsada = [](bool ahora, bool antes) { return ahora && !antes; };
    const bool salir = pulsada(teclas.salir, previas.salir) || pulsada(teclas.enter, previas.enter);
    const bool otraVez = pulsada(teclas.otraVez, previas.otraVez);
    const bool anterior = pulsada(teclas.anterior, previas.anterior);
    const bool siguiente = pulsada(teclas.siguiente, previas.siguiente);
    previas = teclas;
    if (salir || otraVez || anterior || siguiente) {
        eleccion = otraVez     ? Eleccion::OTRA_VEZ
                   : anterior  ? Eleccion::ANTERIOR
                   : siguiente ? Eleccion::SIGUIENTE
                               : Eleccion::MENU;
        return false;
    }
    return avance(ticks);
}
