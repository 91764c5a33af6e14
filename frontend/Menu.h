#pragma once

#include <allegro.h>

#include <atomic>
#include <string>
#include <vector>

#include "base/Fuentes.h"
#include "frontend/Idioma.h"
#include "frontend/ListaCircuitos.h"
#include "world/Marcas.h"

/// The title menu's state while it runs: one tick of logic and one frame of drawing.
class Menu {
  public:
    /// The menu keys as held down during one tick.
    struct Teclas {
        bool arriba = false;
        bool abajo = false;
        bool intro = false;
        bool escape = false;
        bool cerrar = false; ///< the window's close button was used
        bool izquierda = false;
        bool derecha = false;
        int funcion = 0; ///< the first of F1 to F7 held (1 to 7); 0 when none is
        int tecla = 0;   ///< the lowest Allegro key code held (KEY_A...); 0 when none is
    };

    /// What an item is for. Choosing PLAYERS or LANGUAGE acts in place; any other item ends
    /// the menu, and MenuPrincipal returns its value (a race 0 and leaving 3, as always).
    /// A new item is a value here, its place in ItemsTitulo (and ItemsRed when it may be
    /// offered beside a network session), its text in Texto, and the shell's answer to its
    /// value (or, for a choice made in place, a branch in Actualizar); up to
    /// disposicion::menu::ITEMS_MAXIMOS items fit the title picture's items panel.
    enum Accion {
        EMPEZAR = 0,
        JUGADORES = 1,
        IDIOMA = 2,
        SALIR = 3,
        OPCIONES = 4,
        MODO = 5, ///< in place: races or time trials (contraReloj)
        REPETICIONES = 6,
        EDITOR = 7,
    };

    /// The title menu's items, from top to bottom: Start, Players, Language, Mode, Options,
    /// Replays, Editor, Exit.
    static std::vector<Accion> ItemsTitulo();
    /// The title menu when races go over the network, whose session must be served every
    /// frame: no Options.
    static std::vector<Accion> ItemsRed();

    /// A menu of these items, from top to bottom (at most disposicion::menu::ITEMS_MAXIMOS,
    /// one of them SALIR, the item Esc chooses).
    explicit Menu(std::vector<Accion> items = ItemsTitulo());

    /// Reads the menu keys from Allegro's key array and the window's close flag.
    static Teclas LeerTeclado(const std::atomic<bool>& cerrarVentana);

    /// Keys still down when the menu opens (from leaving a race) count only once released,
    /// so the key that left the race neither quits the game nor starts the next race.
    void IgnorarTeclasPulsadas(const Teclas& teclas);

    /// One 100 Hz tick: edge-triggered Up, Down and Enter, held Esc (which chooses SALIR); the
    /// players and language items act in place; edge-triggered Left and Right choose the track,
    /// whatever item is selected (but for circuitoAnfitrion's); an F key pressed
    /// (edge-triggered) asks to remove that network machine (quitar). May load another language
    /// (and throw doing so).
    void Actualizar(const Teclas& teclas, int& jugadores);

    /// Draws the title picture, the items, the selection frame, the credit line and,
    /// when tracks are listed, the chosen track's panel; and, when estadoRed is given and not
    /// empty, the network status line between the panel and the credit line; and, when
    /// maquinasRed holds lines, those in a panel at the top right (the host's machines).
    void Dibujar(BITMAP* destino, BITMAP* titulo, int jugadores, const Fuentes& fuentes,
                 const char* estadoRed = nullptr,
                 const std::vector<std::string>* maquinasRed = nullptr) const;

    /// The host's panel of network machines: its lines, the first a title.
    static void DibujarMaquinasRed(BITMAP* destino, const std::vector<std::string>& lineas,
                                   const Fuentes& fuentes);

    /// The action of the selected item.
    Accion Elegida() const { return items[static_cast<std::size_t>(opcion)]; }
    /// The position of the item of that action, from 0 at the top; -1 when there is none.
    int Posicion(Accion accion) const;
    /// How many items there are.
    int Items() const { return static_cast<int>(items.size()); }

    int opcion = 0;           ///< the selected item's position, from 0 at the top
    bool elegido = false;     ///< an item was chosen; the menu ends after this pass
    bool arribaAntes = false; ///< key states at the previous tick
    bool abajoAntes = false;
    bool introAntes = false;
    bool izquierdaAntes = false;
    bool derechaAntes = false;
    int funcionAntes = 0;
    /// The network machine whose F key was pressed (1 to 7), until the caller takes it; 0.
    int quitar = 0;
    bool contraReloj = false;    ///< the mode item: Start runs time trials, not races
    bool escapeRetenido = false; ///< Esc held since the menu opened, not yet released
    int escapeArriba = 0;        ///< ticks Esc has been up in a row
    /// Ticks Esc must stay up before a held Esc counts as released.
    static constexpr int TICKS_ESC_SUELTA = 5;
    Idioma idioma;            ///< the languages listed at this visit and the one in use
    ListaCircuitos circuitos; ///< the tracks listed at this visit and the one chosen
    Marcas marcas;            ///< the records shown in the track panel
    /// A joining machine's: the track the host has chosen, shown (read only) in place of the
    /// listed ones; null when there is none.
    const FichaCircuito* circuitoAnfitrion = nullptr;

  private:
    /// The item's text, formatted into texto.
    void Texto(Accion accion, int jugadores, char* texto, std::size_t tamano) const;

    std::vector<Accion> items;
};
