#pragma once

#include <allegro.h>

#include <string>
#include <vector>

#include "base/Fuentes.h"

class Editor;
class PruebaEnVivo;

/// Draws the track editor's frame: the world's view with the first-lap paths of the live
/// test's cars, the start line, the markers numbered in race order with their gates, the
/// side panel (name, laps, the live test's figures and verdict, the keys), the question
/// about unsaved changes and the mouse pointer. It reads and keeps nothing.
class PantallaEditor {
  public:
    static constexpr int MARGEN = 8;                           ///< pixels inside the panel
    static constexpr int ANCHO_TEXTO = 640 - 400 - 2 * MARGEN; ///< the panel's lines
    static constexpr int ANCHO_PREGUNTA = 360;                 ///< the question's box
    static constexpr int ANCHO_TECLAS = 400 - 4 * MARGEN;      ///< the lines of the keys' box
    static constexpr int FILAS_CIFRAS = 5;                     ///< rows of the live test's figures
    static constexpr int FILAS_MENSAJE = 4;                    ///< rows a save's note takes at most

    explicit PantallaEditor(const Fuentes& fuentes) : fuentes(fuentes) {}

    void Dibujar(BITMAP* destino, const Editor& editor, const PruebaEnVivo& prueba) const;

    /// The text cut into lines of at most ancho pixels at its spaces (a word wider than that
    /// is cut where it must).
    static std::vector<std::string> Partir(const FONT* fuente, const std::string& texto, int ancho);
    /// The live test's verdict as the panel words it: ready, a warning with its reasons or
    /// a refusal with the loader's; empty while the race runs.
    static std::string Veredicto(const PruebaEnVivo& prueba);

    // The panel's rows, from the font's height: the live test's, the verdict's first row
    // and the key help's (which fills the panel's foot).
    static int ArribaPrueba(const FONT* f);
    static int ArribaVeredicto(const FONT* f);
    static int ArribaAyuda(const FONT* f);
    /// The key help's lines at the panel's foot, in the language in use.
    static std::vector<std::string> Ayuda(const FONT* f);

  private:
    void DibujarMapa(BITMAP* d, const Editor& editor, const PruebaEnVivo& prueba) const;
    void DibujarRejilla(BITMAP* d, const Editor& editor) const;
    /// The course in race order and the live test's first-lap paths over it.
    void DibujarCurso(BITMAP* d, const Editor& editor, const PruebaEnVivo& prueba) const;
    /// The start line, its ends and the race's way from it.
    void DibujarSalida(BITMAP* d, const Editor& editor) const;
    /// The markers with their gates, numbered in race order.
    void DibujarPostes(BITMAP* d, const Editor& editor) const;
    void DibujarPanel(BITMAP* d, const Editor& editor, const PruebaEnVivo& prueba) const;
    /// The name's box, the name showing its end while it is typed.
    void DibujarNombre(BITMAP* d, const Editor& editor) const;
    /// The laps with their buttons, the markers' count and the grid.
    void DibujarVueltas(BITMAP* d, const Editor& editor) const;
    /// The live test's verdict and a save's note, above the key help.
    void DibujarVeredicto(BITMAP* d, const Editor& editor, const PruebaEnVivo& prueba) const;
    void DibujarPrueba(BITMAP* d, const PruebaEnVivo& prueba, int y) const;
    /// texto cut into the panel's lines from row y on, the rows that end above hasta.
    void DibujarLineas(BITMAP* d, const std::string& texto, int color, int& y, int hasta) const;
    void DibujarPregunta(BITMAP* d, const Editor& editor) const;
    /// Every key, over the foot of the world's view.
    void DibujarTeclas(BITMAP* d) const;
    void DibujarPuntero(BITMAP* d, int x, int y) const;

    Fuentes fuentes;
};
