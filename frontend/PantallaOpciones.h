#pragma once

#include <allegro.h>

#include <map>
#include <string>
#include <vector>

#include "base/Ajustes.h"
#include "base/Fuentes.h"
#include "frontend/Idioma.h"
#include "frontend/Menu.h"

/// The Options screen's state while it runs: one tick of logic and one frame of drawing, as
/// the title menu. Its pages: the main one (Controls, Display, Language, Back), the players'
/// drivers, one player's driver and keys, and the display's settings. Every value chosen is
/// noted in Cambios(), for the caller to save.
class PantallaOpciones {
  public:
    enum class Pagina { PRINCIPAL, CONTROLES, JUGADOR, PANTALLA };
    /// What a row is for.
    enum class Fila {
        CONTROLES, ///< opens the players' page
        PANTALLA,  ///< opens the display page
        IDIOMA,
        VOLVER,
        JUGADOR, ///< opens that player's page (players' page, one row per player)
        CONDUCTOR,
        ACELERAR,
        FRENAR,
        IZQUIERDA,
        DERECHA,
        ESCALA,
        VENTANA,
        FOTOGRAMAS,
        FPS,
    };
    enum class Aviso { NINGUNO, PULSA_TECLA, TECLA_USADA, TECLA_RESERVADA };

    static constexpr int JUGADORES = 4;
    /// The frame limits offered, frames a second (0: none).
    static constexpr int LIMITES[] = {0, 30, 60, 100, 144};

    /// The value in use of every setting of section "game", by key: its configured value,
    /// or the default when that is not one it may hold (but for a player's driver, which is
    /// then "": the computer's, as in a race).
    using Valores = std::map<std::string, std::string>;
    /// The values in use now, from the library's configuration (the settings file first).
    static Valores ValoresConfigurados();

    /// valores: as above; joysticks: how many the library found.
    PantallaOpciones(Valores valores, int joysticks);

    /// Keys still down when the screen opens count only once released.
    void IgnorarTeclasPulsadas(const Menu::Teclas& teclas);
    /// One 100 Hz tick: edge-triggered keys; Up and Down choose a row, Enter opens a page,
    /// changes a value or waits for a key, Left and Right change a value, Esc goes back a
    /// page (or cancels the wait for a key). May load another language (and throw doing so).
    void Actualizar(const Menu::Teclas& teclas);
    /// Draws the title picture, the panel, the page's heading and rows, the frame around the
    /// chosen row, and the page's notes.
    void Dibujar(BITMAP* destino, BITMAP* titulo, const Fuentes& fuentes) const;

    /// The rows of the page shown, from top to bottom.
    std::vector<Fila> Filas() const;
    /// The value in use of a setting of section "game".
    const std::string& Valor(const std::string& clave) const;
    /// The settings changed on this screen.
    const Ajustes& Cambios() const { return cambios; }
    /// Whether the player has left the screen.
    bool Terminada() const { return terminada; }

    Pagina pagina = Pagina::PRINCIPAL;
    int fila = 0;    ///< the chosen row
    int jugador = 0; ///< the player whose page it is (0 to 3)
    bool esperandoTecla = false;
    Aviso aviso = Aviso::NINGUNO;
    Idioma idioma; ///< the languages listed and the one in use, loaded by the caller

  private:
    void Elegir(Fila f, int paso);
    void Abrir(Pagina p, int filaInicial);
    void Volver();
    void Poner(const std::string& clave, const std::string& valor);
    void TomarTecla(int codigo);
    /// The key setting of the player's key set for the action of row f ("keyb1_brake").
    std::string ClaveTecla(Fila f) const;
    /// The player's driver's key set, 1 or 2; 0 when it is not a key set.
    int JuegoTeclas() const;
    std::string TextoFila(Fila f, int posicion) const;
    std::vector<std::string> Notas() const;

    Valores valores;
    Ajustes cambios;
    int joysticks;
    bool terminada = false;
    Menu::Teclas antes; ///< the keys at the previous tick
};
