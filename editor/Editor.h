#pragma once

#include <string>
#include <vector>

#include "editor/ModeloEditor.h"

/// What the editor reads in one frame: the mouse in frame pixels and the keys typed since
/// the last frame.
struct EntradaEditor {
    struct Tecla {
        int codigo;   ///< Allegro's KEY_ scancode
        int caracter; ///< the character it typed (ISO-8859-1), 0 for none
    };
    int x = 0, y = 0; ///< mouse position, frame pixels
    bool izquierdo = false; ///< held now
    bool derecho = false;
    /// Pressed since the last frame, even if already let go (a quick click).
    bool pulsadoIzquierdo = false;
    bool pulsadoDerecho = false;
    int rueda = 0; ///< wheel steps since the last frame, away from the user positive
    bool ctrl = false;
    bool mayusculas = false;
    std::vector<Tecla> teclas;
};

/// The track editor's behaviour, without a window: a view of the world (zoom and pan), the
/// mouse's gestures on the markers, the gates and the start line, the side panel's name
/// field and lap count, the keys, and the question about unsaved changes. It changes the
/// track only through ModeloEditor; Paso tells the shell what to do besides.
class Editor {
  public:
    enum class Accion { NADA, PROBAR, GUARDAR, SALIR, NUEVO };

    // Layout of the 640x480 frame, pixels.
    static constexpr int ANCHO_MAPA = 400; ///< the world's view, from x 0; the panel beyond
    static constexpr int ALTO = 480;
    static constexpr int PANEL_X = ANCHO_MAPA;
    static constexpr int NOMBRE_X = PANEL_X + 8, NOMBRE_Y = 46, NOMBRE_ANCHO = 224,
                         NOMBRE_ALTO = 14; ///< the name field
    static constexpr int VUELTAS_Y = 66;   ///< the lap count's row
    static constexpr int MENOS_X = PANEL_X + 170, MAS_X = PANEL_X + 210,
                         BOTON_LADO = 14; ///< its buttons
    // Gestures.
    static constexpr int ALCANCE_RATON = 8;     ///< pixels from a point that pick it
    static constexpr double PASO_REJILLA = 50;  ///< world units of the snapping grid
    static constexpr double PASO_GIRO = 15;     ///< degrees a key turns a gate (snapped too)
    static constexpr double PASO_GIRO_FINO = 1; ///< degrees with Shift
    static constexpr double LARGO_ASA = 100;    ///< world units: the gate's handle, its aim point
    static constexpr int ASA_MINIMA = 24;       ///< pixels from the marker at least
    static constexpr double ZOOM_MINIMO = 0.02, ZOOM_MAXIMO = 4.0; ///< pixels per world unit
    static constexpr double PASO_ZOOM = 1.25;                      ///< per wheel step or key
    static constexpr int PASO_DESPLAZAMIENTO = 40; ///< pixels an arrow key pans

    explicit Editor(ModeloEditor modelo);

    /// One frame's input; returns what the shell must do.
    Accion Paso(const EntradaEditor& entrada);

    /// The shell's answers to GUARDAR.
    void Guardado(const std::string& ruta);
    void NoGuardado(const std::string& error);
    /// Whether the last save was asked for on the way out (SALIR follows a good one) or to a
    /// new track (Ctrl+N: then Pendiente() is NUEVO).
    bool SalirTrasGuardar() const { return salirTrasGuardar; }
    /// What the question about unsaved changes is about: SALIR (Esc) or NUEVO (Ctrl+N).
    Accion Pendiente() const { return pendiente; }

    const ModeloEditor& Modelo() const { return modelo; }
    bool Preguntando() const { return preguntando; }
    bool EscribiendoNombre() const { return escribiendoNombre; }
    /// Whether the next key typed replaces the whole name (it is shown selected).
    bool NombreSeleccionado() const { return escribiendoNombre && nombreEntero; }
    bool Rejilla() const { return rejilla; }
    /// Whether every key is shown (F1 shows and hides them).
    bool AyudaVisible() const { return ayuda; }
    /// The last save's file (ok) or reason (not ok), empty before one.
    const std::string& Mensaje() const { return mensaje; }
    bool MensajeBueno() const { return mensajeBueno; }
    int RatonX() const { return ratonX; }
    int RatonY() const { return ratonY; }

    // The view: world to frame pixels and back.
    double Escala() const { return escala; }
    double PantallaX(double x) const { return (x - origenX) * escala; }
    double PantallaY(double y) const { return (y - origenY) * escala; }
    double MundoX(double px) const { return px / escala + origenX; }
    double MundoY(double py) const { return py / escala + origenY; }
    /// Marker i's handle, frame pixels: on its gate, LARGO_ASA along (ASA_MINIMA at least).
    void Asa(int i, double& px, double& py) const;
    /// Shows the whole track.
    void Encuadrar();

  private:
    enum class Arrastre { NADA, BALIZA, GIRO, SALIDA, VISTA };

    bool Tecla(const EntradaEditor::Tecla& t, bool ctrl, bool mayusculas, Accion& accion);
    bool TeclaPregunta(const EntradaEditor::Tecla& t, bool ctrl, Accion& accion);
    void TeclaNombre(const EntradaEditor::Tecla& t);
    void EscribirNombre();
    void Pulsar(int x, int y);
    void PulsarPanel(int x, int y);
    void Arrastrar(int x, int y);
    void Zoom(double factor, int x, int y);
    double Ajustar(double v) const;
    /// The marker near the pixel, -1 when none.
    int BalizaEn(int x, int y) const;

    ModeloEditor modelo;
    double escala = 0.2;
    double origenX = 0.0, origenY = 0.0;
    bool rejilla = false;
    bool ayuda = false;
    bool preguntando = false;
    bool salirTrasGuardar = false;
    Accion pendiente = Accion::SALIR; ///< what the question leads to
    bool escribiendoNombre = false;
    bool nombreEntero = false;
    std::string mensaje;
    bool mensajeBueno = false;
    int ratonX = 0, ratonY = 0;
    Arrastre arrastre = Arrastre::NADA;
    int arrastrado = -1;    ///< marker or start line end being dragged
    bool continuar = false; ///< the drag has changed the track already
};
