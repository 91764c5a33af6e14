// Prints the game's layout numbers as shell assignments, for the end-to-end scripts to eval:
// they look for the game's drawing where the game draws it, without copies of the numbers.
#include "base/Disposicion.h"
#include "frontend/Menu.h"
#include "frontend/PanelCircuito.h"
#include "race/Carrera.h"

#include <cstdio>
#include <vector>

int main() {
    using namespace disposicion;
    constexpr int PANTALLA_ANCHO = 640, PANTALLA_ALTO = 480;
    const std::vector<Menu::Accion> TITULO = Menu::ItemsTitulo();
    const struct {
        const char* nombre;
        int valor;
    } numeros[] = {
        {"MENU_CENTRO_ITEMS_X", menu::CENTRO_ITEMS_X},
        {"MENU_PRIMER_ITEM_Y", menu::PRIMER_ITEM_Y},
        {"MENU_SEPARACION_ITEMS", menu::SeparacionItems(static_cast<int>(TITULO.size()))},
        {"MENU_ITEMS", static_cast<int>(TITULO.size())},
        {"MENU_ITEM_OPCIONES", Menu(TITULO).Posicion(Menu::OPCIONES)},
        {"MENU_ITEM_REPETICIONES", Menu(TITULO).Posicion(Menu::REPETICIONES)},
        {"MENU_ITEM_SALIR", Menu(TITULO).Posicion(Menu::SALIR)},
        {"OPCIONES_MARCO_IZQUIERDA", opciones::MARCO_IZQUIERDA},
        {"OPCIONES_MARCO_DERECHA", opciones::MARCO_DERECHA},
        {"OPCIONES_MARCO_ARRIBA", opciones::MARCO_ARRIBA},
        {"OPCIONES_MARCO_ABAJO", opciones::MARCO_ABAJO},
        {"OPCIONES_SEPARACION_FILAS", opciones::SEPARACION_FILAS},
        {"OPCIONES_PANEL_IZQUIERDA", opciones::PANEL_IZQUIERDA},
        {"OPCIONES_PANEL_ARRIBA", opciones::PANEL_ARRIBA},
        {"MENU_MARCO_IZQUIERDA", menu::MARCO_IZQUIERDA},
        {"MENU_MARCO_DERECHA", menu::MARCO_DERECHA},
        {"MENU_MARCO_ARRIBA", menu::MARCO_ARRIBA},
        {"MENU_MARCO_ABAJO", menu::MARCO_ABAJO},
        {"MENU_CREDITO_DERECHA_X", menu::CREDITO_DERECHA_X},
        {"MENU_CREDITO_Y", menu::CREDITO_Y},
        {"MENU_ESTADO_RED_Y", menu::ESTADO_RED_Y},
        {"RESULTADOS_PANEL_IZQUIERDA", resultados::PANEL_IZQUIERDA},
        {"RESULTADOS_PANEL_DERECHA", resultados::PANEL_DERECHA},
        {"RESULTADOS_PANEL_ARRIBA", resultados::PANEL_ARRIBA},
        {"MENU_MAQUINAS_RED_IZQUIERDA", menu::MAQUINAS_RED_IZQUIERDA},
        {"MENU_MAQUINAS_RED_DERECHA", menu::MAQUINAS_RED_DERECHA},
        {"MENU_MAQUINAS_RED_ARRIBA", menu::MAQUINAS_RED_ARRIBA},
        {"MENU_MAQUINAS_RED_LINEA", menu::MAQUINAS_RED_LINEA},
        {"RELOJ_PANEL_IZQUIERDA", reloj::PANEL_IZQUIERDA},
        {"RELOJ_PANEL_ARRIBA", reloj::PANEL_ARRIBA},
        {"RELOJ_PANEL_DERECHA", reloj::PANEL_DERECHA},
        {"RELOJ_PANEL_ABAJO", reloj::PANEL_ABAJO},
        {"RELOJ_TEXTO_X", reloj::TEXTO_X},
        {"RELOJ_TEXTO_Y", reloj::TEXTO_Y},
        {"PANTALLA_ANCHO", PANTALLA_ANCHO},
        {"PANTALLA_ALTO", PANTALLA_ALTO},
        {"TITULO_ITEMS_IZQUIERDA", titulo::ITEMS_IZQUIERDA},
        {"TITULO_CIRCUITO_IZQUIERDA", titulo::CIRCUITO_IZQUIERDA},
        {"TITULO_CIRCUITO_ARRIBA", titulo::CIRCUITO_ARRIBA},
        {"TITULO_CIRCUITO_DERECHA", titulo::CIRCUITO_DERECHA},
        {"TITULO_CIRCUITO_ABAJO", titulo::CIRCUITO_ABAJO},
        {"PANEL_IZQUIERDA", PanelCircuito::IZQUIERDA},
        {"PANEL_DERECHA", PanelCircuito::DERECHA},
        {"PANEL_MEJOR_VUELTA_Y", PanelCircuito::MEJOR_VUELTA_Y},
        {"PANEL_FECHA_DEBAJO", PanelCircuito::FECHA_DEBAJO},
        {"JUGADOR_VELOCIDAD_X", jugador::VELOCIDAD_X},
        {"JUGADOR_VELOCIDAD_SOBRE_FONDO", jugador::VELOCIDAD_SOBRE_FONDO},
        {"JUGADOR_AVISO_RECORD_BAJO_CENTRO", jugador::AVISO_RECORD_BAJO_CENTRO},
        {"JUGADOR_LUCES_Y", jugador::LUCES_Y},
        {"JUGADOR_LUCES_ALTO", jugador::LUCES_ALTO},
        {"JUGADOR_LUZ_SEPARACION", jugador::LUZ_SEPARACION},
        // Where two players' side-by-side viewports meet on the 640x480 screen.
        {"VISTAS_DOS_X", Carrera::Disposicion(2, 1, PANTALLA_ANCHO, PANTALLA_ALTO).x},
    };
    for (const auto& n : numeros)
        std::printf("%s=%d\n", n.nombre, n.valor);
    return 0;
}
