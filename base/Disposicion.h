#pragma once

// Where the title menu and the race's clock panel sit on the 640x480 screen. The game draws
// with these numbers and the tests look for its drawing at them; every value is in pixels,
// x from the left edge and y from the top edge of the screen.
namespace disposicion {

// Every frame is drawn at this size, whatever the scale it is shown at.
namespace pantalla {
constexpr int ANCHO = 640;
constexpr int ALTO = 480;
} // namespace pantalla

namespace menu {
constexpr int CENTRO_ITEMS_X = 450; // centre of each item's text
constexpr int PRIMER_ITEM_Y = 208;  // top of the first item's text
constexpr int ITEMS_MAXIMOS = 8;    // the most items the items' panel holds
// From one item to the next, downwards, when there is room (see SeparacionItems).
constexpr int SEPARACION_MAXIMA = 40;
// The frame around the chosen item (edges included), for the first item; it moves down by
// the items' spacing per item.
constexpr int MARCO_IZQUIERDA = 300;
constexpr int MARCO_DERECHA = 600;
constexpr int MARCO_ARRIBA = PRIMER_ITEM_Y - 2;
constexpr int MARCO_ABAJO = PRIMER_ITEM_Y + 25;
// The rows of an item's text that the newtown font inks (accents to descenders), counted
// from the top of the text.
constexpr int TINTA_ARRIBA = 1;
constexpr int TINTA_ABAJO = 23;
constexpr int CREDITO_DERECHA_X = 620; // right end of the translator's credit line
constexpr int CREDITO_Y = 450;         // top of the credit line
// The network status line (--host, --join only): centred between the track panel's last
// line and the credit line, the whole width but the edges.
constexpr int ESTADO_RED_CENTRO_X = 320;
constexpr int ESTADO_RED_Y = 426; // top of its text
constexpr int ESTADO_RED_ANCHO = 600;
// The host's panel of network machines (--host only), edges included: above the items'
// panel, over the flag, a title and a line per machine (at most 7) in small_font.
constexpr int MAQUINAS_RED_IZQUIERDA = 286;
constexpr int MAQUINAS_RED_DERECHA = 614;
constexpr int MAQUINAS_RED_ARRIBA = 72;
constexpr int MAQUINAS_RED_MARGEN = 4; // inside the frame, around the lines
constexpr int MAQUINAS_RED_LINEA = 15; // from one line's top to the next
// Widest line: the panel but its margins.
constexpr int MAQUINAS_RED_ANCHO =
    MAQUINAS_RED_DERECHA - MAQUINAS_RED_IZQUIERDA - 1 - 2 * MAQUINAS_RED_MARGEN;
} // namespace menu

namespace reloj {
// The black panel at the top centre, edges included.
constexpr int PANEL_IZQUIERDA = 250;
constexpr int PANEL_ARRIBA = 0;
constexpr int PANEL_DERECHA = 390;
constexpr int PANEL_ABAJO = 40;
// Top left corner of the time, "88:88:88" in the crystal font.
constexpr int TEXTO_X = 263;
constexpr int TEXTO_Y = 10;
} // namespace reloj

namespace titulo {
// The dark panels the title picture has behind the menu's items and behind the chosen
// track's panel, edges included; elsewhere the picture shows through.
constexpr int ITEMS_IZQUIERDA = 286;
constexpr int ITEMS_ARRIBA = 202;
constexpr int ITEMS_DERECHA = 614;
constexpr int ITEMS_ABAJO = 424; // room for menu::ITEMS_MAXIMOS items
constexpr int ITEMS_MARGEN = 4;  // from the panel's edge to the frame's
constexpr int CIRCUITO_IZQUIERDA = 14;
constexpr int CIRCUITO_ARRIBA = 142;
constexpr int CIRCUITO_DERECHA = 278;
constexpr int CIRCUITO_ABAJO = 436;
} // namespace titulo

namespace menu {
// The last frame's bottom edge may come down to the panel's margin.
constexpr int ULTIMO_MARCO_ABAJO = titulo::ITEMS_ABAJO - titulo::ITEMS_MARGEN;
// From one item's top to the next one's, for a menu of that many items: SEPARACION_MAXIMA
// when they fit with it, else as much as lets the last frame end in the panel.
constexpr int SeparacionItems(int items) {
    const int cabe =
        items > 1 ? (ULTIMO_MARCO_ABAJO - MARCO_ABAJO) / (items - 1) : SEPARACION_MAXIMA;
    return cabe < SEPARACION_MAXIMA ? cabe : SEPARACION_MAXIMA;
}
static_assert(SeparacionItems(ITEMS_MAXIMOS) + TINTA_ARRIBA > MARCO_ABAJO - PRIMER_ITEM_Y &&
                  TINTA_ABAJO - SeparacionItems(ITEMS_MAXIMOS) < MARCO_ARRIBA - PRIMER_ITEM_Y,
              "with the most items, a frame clears its neighbours' text");
static_assert(MARCO_ARRIBA - titulo::ITEMS_ARRIBA >= titulo::ITEMS_MARGEN, "the first frame fits");
} // namespace menu

namespace jugador {
// A player's readouts, inside the player's viewport: x from its left edge, y from its top
// edge, or "sobre fondo" above its bottom edge.
constexpr int VELOCIDAD_X = 10;           // left of the speed, in the crystal font
constexpr int VELOCIDAD_SOBRE_FONDO = 30; // top of the speed
constexpr int VUELTA_X = 10;              // left of the lap count
constexpr int LINEA_Y = 50;               // top of the lap count and of the position
constexpr int POTENCIA_X = 150;           // left end of the power bar
constexpr int POTENCIA_SOBRE_FONDO = 20;  // top of the power bar
constexpr int POTENCIA_BAJO_FONDO = 10;   // bottom of the power bar, above the bottom edge
// The new lap record note is centred this far below the viewport's centre (where the car
// is), between the finish banner's place and its time.
constexpr int AVISO_RECORD_BAJO_CENTRO = 24;
// A time trial's split time against the ghost is centred this far above the viewport's centre.
constexpr int PARCIAL_SOBRE_CENTRO = 44;
// A race over the network: the machine waited for, centred this far below the viewport's
// centre (clear of the car and of the figures), and the network's figures, left at VUELTA_X,
// just under the lap count (the newtown font's 25 rows from LINEA_Y).
constexpr int ESPERA_RED_BAJO_CENTRO = 44;
constexpr int CIFRAS_RED_Y = 78; // top of the figures
// The start lights: a black panel centred across the viewport under the lap and position
// line, clear of the car in the viewport's centre, with three lights in a row.
constexpr int LUCES_Y = 80; // top of the panel
constexpr int LUCES_ANCHO = 90;
constexpr int LUCES_ALTO = 30;
constexpr int LUZ_RADIO = 9;
constexpr int LUZ_SEPARACION = 27; // between the centres of two lights
} // namespace jugador

namespace resultados {
// The results table after a race: a dark panel with a white frame over the race's background.
constexpr int PANEL_IZQUIERDA = 20;
constexpr int PANEL_ARRIBA = 16;
constexpr int PANEL_DERECHA = 619;
constexpr int PANEL_ABAJO = 463;
constexpr int TITULO_Y = 28;        // top of the track's name, centred
constexpr int VUELTAS_Y = 60;       // top of its lap count, centred
constexpr int CABECERA_Y = 88;      // top of the column headings
constexpr int PRIMERA_FILA_Y = 112; // top of the first car's row
constexpr int SEPARACION_FILAS = 28;
constexpr int ALTO_FILA = 22; // the highlight bar behind a row of this machine's players
// Columns: the place right-aligned at PUESTO_DERECHA, the others from their left edge.
constexpr int PUESTO_DERECHA = 100;
constexpr int PILOTO_X = 116;
constexpr int TIEMPO_X = 300;
constexpr int MEJOR_X = 450;
constexpr int REPETICION_Y = 366; // top of the replay's file name, centred
constexpr int TECLAS_Y = 420;     // top of the keys line, centred
constexpr int ANCHO_TEXTO = 580;  // the longest a centred line may be
} // namespace resultados

namespace opciones {
// The Options screen: a dark panel with a frame over the title picture's two panels, a
// heading, its rows (the chosen one framed, as in the title menu) and lines of notes.
constexpr int PANEL_IZQUIERDA = 10;
constexpr int PANEL_ARRIBA = 136;
constexpr int PANEL_DERECHA = 629;
constexpr int PANEL_ABAJO = 446;
constexpr int CENTRO_X = 320;       // centre of every line
constexpr int TITULO_Y = 146;       // top of the heading
constexpr int PRIMERA_FILA_Y = 186; // top of the first row's text
constexpr int SEPARACION_FILAS = 30;
constexpr int FILAS_MAXIMAS = 6;
// The frame around the chosen row (edges included), for the first row.
constexpr int MARCO_IZQUIERDA = 110;
constexpr int MARCO_DERECHA = 529;
constexpr int MARCO_ARRIBA = PRIMERA_FILA_Y - 3;
constexpr int MARCO_ABAJO = PRIMERA_FILA_Y + 26;
constexpr int ANCHO_FILA = MARCO_DERECHA - MARCO_IZQUIERDA - 3; // the widest a row's text may be
// Notes in small_font: what a joystick or the display page says, then a message, then the keys.
constexpr int NOTA_Y = 364;
constexpr int SEPARACION_NOTAS = 18;
constexpr int AVISO_Y = 400;
constexpr int TECLAS_Y = 420;
constexpr int ANCHO_NOTA = PANEL_DERECHA - PANEL_IZQUIERDA - 16;
static_assert(MARCO_ABAJO + SEPARACION_FILAS * (FILAS_MAXIMAS - 1) < NOTA_Y,
              "the last row's frame ends above the notes");
} // namespace opciones

} // namespace disposicion
