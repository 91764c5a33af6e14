#pragma once

#include <allegro.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/Ajustes.h"
#include "base/Fuentes.h"
#include "frontend/Idioma.h"
#include "frontend/Menu.h"
#include "sonido/AjustesSonido.h"
#include "sonido/SalidaSonido.h"

/// The Options screen's state while it runs: one tick of logic and one frame of drawing, as
/// the title menu. Its pages: the main one (Controls, Display, Sound, Language, Back), the
/// players' drivers, one player's driver and keys, the display's settings and the sound's
/// volumes. Every value chosen is noted in Cambios(), for the caller to save; the volumes are
/// also handed to the sound at once.
class PantallaOpciones {
  public:
    enum class Pagina { PRINCIPAL, CONTROLES, JUGADOR, PANTALLA, SONIDO };
    /// What a row is for.
    enum class Fila {
        CONTROLES, ///< opens the players' page
        PANTALLA,  ///< opens the display page
        SONIDO,    ///< opens the sound page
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
        EFECTOS, ///< the effects' volume, 0 to AjustesSonido::MAXIMO
        MUSICA,  ///< the music's volume
    };
    enum class Aviso { NINGUNO, PULSA_TECLA, TECLA_USADA, TECLA_RESERVADA };

    static constexpr int JUGADORES = 4;
    /// The frame limits offered, frames a second (0: none).
    static constexpr int LIMITES[] = {0, 30, 60, 100, 144};

    /// A setting's section and key, {"game", "scale"}.
    using Clave = std::pair<std::string, std::string>;
    /// The value in use of every setting: its configured value, or the default when that is
    /// not one it may hold (but for a player's driver, which is then "": the computer's, as
    /// in a race).
    using Valores = std::map<Clave, std::string>;
    /// The values in use now, from the library's configuration (the settings file first).
    static Valores ValoresConfigurados();

    /// What the screen knows of the sound and does with its volumes.
    struct Sonido {
        SalidaSonido::Dispositivo digital = SalidaSonido::Dispositivo::ABIERTO;
        bool midi = true; ///< the music has a MIDI output
        /// Called with both volumes whenever one of them changes; may be empty.
        std::function<void(const AjustesSonido&)> aplicar;
    };

    /// valores: as above; joysticks: how many the library found; without sonido, a sound
    /// that plays everything and is not told of the volumes.
    PantallaOpciones(Valores valores, int joysticks, Sonido sonido);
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
    /// The value in use of a setting.
    const std::string& Valor(const std::string& seccion, const std::string& clave) const;
    /// The lines of notes under the page's rows.
    std::vector<std::string> Notas() const;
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
    /// Enter on a row that opens a page, or Back.
    void Ir(Fila f);
    void CambiarIdioma(int paso);
    /// The display page's rows: scale, windowed, show fps, frame limit.
    void CambiarPantalla(Fila f, int paso);
    void Abrir(Pagina p, int filaInicial);
    void Volver();
    void Poner(const std::string& seccion, const std::string& clave, const std::string& valor);
    /// The volume of row f one step up (paso >= 0) or down, held within 0 and the maximum.
    void CambiarVolumen(Fila f, int paso);
    int Volumen(const char* clave) const;
    void TomarTecla(int codigo);
    /// The key setting of the player's key set for the action of row f ("keyb1_brake").
    std::string ClaveTecla(Fila f) const;
    /// The player's driver's key set, 1 or 2; 0 when it is not a key set.
    int JuegoTeclas() const;
    std::string TextoFila(Fila f, int posicion) const;
    std::vector<std::string> NotasSonido() const;

    Valores valores;
    Ajustes cambios;
    int joysticks;
    Sonido sonido;
    bool terminada = false;
    Menu::Teclas antes; ///< the keys at the previous tick
};
