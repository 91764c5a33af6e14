#pragma once

#include <allegro.h>

#include <string>
#include <vector>

#include "base/Fuentes.h"
#include "replay/ListaRepeticiones.h"

/// The Replays screen: the saved replays newest first, one row each (date, track, players,
/// winning time; "unreadable" for a file that is not a usable replay, its reason shown when
/// chosen), one of them selected. Up / Down (Page Up / Page Down, Home / End) select, Enter
/// watches the selected replay, Esc goes back. The screen's logic and drawing; VerRepeticiones
/// runs it in the window.
class PantallaRepeticiones {
  public:
    enum class Accion { NADA, VER, SALIR };

    static constexpr int TITULO_Y = 20;      ///< pixels: top of the title, centred
    static constexpr int CABECERA_Y = 70;    ///< top of the column headings
    static constexpr int PRIMERA_FILA_Y = 92;
    static constexpr int SEPARACION_FILAS = 16;
    static constexpr int FILAS_VISIBLES = 20;
    static constexpr int ERROR_Y = 428;      ///< the selected unreadable file's reason
    static constexpr int TECLAS_Y = 452;
    static constexpr int IZQUIERDA = 24;     ///< the columns' left ends
    static constexpr int CIRCUITO_X = 170;
    static constexpr int JUGADORES_X = 370;
    static constexpr int TIEMPO_X = 455;
    static constexpr int DERECHA = 615;

    explicit PantallaRepeticiones(std::vector<ListaRepeticiones::Entrada> lista);

    /// One key pressed (an Allegro scancode). VER only for a readable replay.
    Accion Tecla(int scancode);
    /// The selected row, -1 when the list is empty.
    int Elegida() const { return lista.empty() ? -1 : elegida; }
    const std::vector<ListaRepeticiones::Entrada>& Lista() const { return lista; }
    /// The first row shown: the list scrolls to keep the selected row in view.
    int Primera() const { return primera; }
    /// Lists the selected replay as unreadable after all (the viewer refused it), with why.
    void MarcarIlegible(const std::string& error);

    void Dibujar(BITMAP* destino, const Fuentes& fuentes) const;

  private:
    void Elegir(int fila);
    void DibujarFila(BITMAP* destino, const FONT* f, int fila, int y) const;

    std::vector<ListaRepeticiones::Entrada> lista;
    int elegida = 0;
    int primera = 0;
};
