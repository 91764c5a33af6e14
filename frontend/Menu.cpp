#include "frontend/Menu.h"

#include "base/Disposicion.h"
#include "frontend/PanelCircuito.h"

#include <cstdio>
#include <string>
#include <utility>

namespace {

constexpr int MAX_JUGADORES = 4;
constexpr int MAQUINAS_RED = 7; // F1 to F7: the joining machines a host may have

using namespace disposicion::menu;

} // namespace

std::vector<Menu::Accion> Menu::ItemsTitulo() {
    return {EMPEZAR, JUGADORES, IDIOMA, MODO, OPCIONES, REPETICIONES, EDITOR, SALIR};
}

std::vector<Menu::Accion> Menu::ItemsRed() {
    return {EMPEZAR, JUGADORES, IDIOMA, SALIR};
}

Menu::Menu(std::vector<Accion> lista) : items(std::move(lista)) {}

int Menu::Posicion(Accion accion) const {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == accion)
            return static_cast<int>(i);
    return -1;
}

Menu::Teclas Menu::LeerTeclado(const std::atomic<bool>& cerrarVentana) {
    Teclas teclas;
    teclas.arriba = key[KEY_UP];
    teclas.abajo = key[KEY_DOWN];
    teclas.intro = key[KEY_ENTER];
    teclas.escape = key[KEY_ESC];
    teclas.izquierda = key[KEY_LEFT];
    teclas.derecha = key[KEY_RIGHT];
    teclas.cerrar = cerrarVentana;
    for (int i = 0; i < MAQUINAS_RED && teclas.funcion == 0; ++i)
        if (key[KEY_F1 + i])
            teclas.funcion = i + 1;
    for (int codigo = 1; codigo < KEY_MAX && teclas.tecla == 0; ++codigo)
        if (key[codigo])
            teclas.tecla = codigo;
    return teclas;
}

void Menu::IgnorarTeclasPulsadas(const Teclas& teclas) {
    arribaAntes = teclas.arriba;
    abajoAntes = teclas.abajo;
    introAntes = teclas.intro;
    izquierdaAntes = teclas.izquierda;
    derechaAntes = teclas.derecha;
    funcionAntes = teclas.funcion;
    escapeRetenido = teclas.escape;
    escapeArriba = 0;
}

void Menu::Actualizar(const Teclas& teclas, int& jugadores) {
    if (teclas.arriba && !arribaAntes)
        --opcion;
    arribaAntes = teclas.arriba;
    if (teclas.abajo && !abajoAntes)
        ++opcion;
    abajoAntes = teclas.abajo;
    if (teclas.intro && !introAntes)
        elegido = true;
    introAntes = teclas.intro;
    if (teclas.izquierda && !izquierdaAntes && circuitoAnfitrion == nullptr)
        circuitos.Anterior();
    izquierdaAntes = teclas.izquierda;
    if (teclas.derecha && !derechaAntes && circuitoAnfitrion == nullptr)
        circuitos.Siguiente();
    derechaAntes = teclas.derecha;
    if (teclas.funcion != 0 && teclas.funcion != funcionAntes)
        quitar = teclas.funcion;
    funcionAntes = teclas.funcion;

    // Held from a race, Esc counts as let go only once it has stayed up a few ticks: the X
    // server's key repeat lifts a held key for an instant, which a tick may catch.
    escapeArriba = teclas.escape ? 0 : escapeArriba + 1;
    if (escapeArriba >= TICKS_ESC_SUELTA)
        escapeRetenido = false;
    if (teclas.cerrar || (teclas.escape && !escapeRetenido)) {
        opcion = Posicion(SALIR);
        elegido = true;
        return;
    }
    if (opcion < 0)
        opcion = Items() - 1;
    if (opcion >= Items())
        opcion = 0;
    if (!elegido)
        return;

    if (Elegida() == JUGADORES) {
        jugadores = jugadores % MAX_JUGADORES + 1;
        elegido = false;
    } else if (Elegida() == IDIOMA) {
        idioma.SiguienteIdioma();
        elegido = false;
    } else if (Elegida() == MODO) {
        contraReloj = !contraReloj;
        elegido = false;
    }
}

void Menu::Dibujar(BITMAP* destino, BITMAP* titulo, int jugadores, const Fuentes& fuentes,
                   const char* estadoRed, const std::vector<std::string>* maquinasRed) const {
    const int blanco = makecol(255, 255, 255);
    const int gris = makecol(192, 192, 192);
    blit(titulo, destino, 0, 0, 0, 0, destino->w, destino->h);

    // Each strtab_get overwrites the last one's text, so each item is drawn before the
    // next is asked for. Formatting into a buffer on the stack keeps the frame off the
    // heap; it holds the longest translated text (4095 bytes) twice over.
    char texto[2 * 4096 + 32];
    const int separacion = SeparacionItems(Items());
    for (int i = 0; i < Items(); ++i) {
        Texto(items[static_cast<std::size_t>(i)], jugadores, texto, sizeof texto);
        textout_centre_ex(destino, fuentes.newtown, texto, CENTRO_ITEMS_X,
                          PRIMER_ITEM_Y + separacion * i, blanco, -1);
    }
    rect(destino, MARCO_IZQUIERDA, MARCO_ARRIBA + separacion * opcion, MARCO_DERECHA,
         MARCO_ABAJO + separacion * opcion, blanco);

    textout_right_ex(
        destino, fuentes.smallFont,
        strtab_get(CLAVE_TRANSLATED_BY, idioma.nombreIdioma.c_str(), idioma.autorIdioma.c_str()),
        CREDITO_DERECHA_X, CREDITO_Y, gris, -1);

    if (circuitoAnfitrion != nullptr)
        PanelCircuito::Dibujar(destino, *circuitoAnfitrion, marcas, fuentes, false);
    else if (!circuitos.Vacia())
        PanelCircuito::Dibujar(destino, circuitos.Actual(), marcas, fuentes);

    if (estadoRed != nullptr && estadoRed[0] != '\0')
        textout_centre_ex(destino, fuentes.smallFont, estadoRed, ESTADO_RED_CENTRO_X, ESTADO_RED_Y,
                          makecol(255, 220, 120), -1);
    if (maquinasRed != nullptr && !maquinasRed->empty())
        DibujarMaquinasRed(destino, *maquinasRed, fuentes);
}

void Menu::Texto(Accion accion, int jugadores, char* texto, std::size_t tamano) const {
    switch (accion) {
    case EMPEZAR:
        std::snprintf(texto, tamano, "%s", strtab_get(CLAVE_START));
        return;
    case JUGADORES:
        std::snprintf(texto, tamano, "%s: %d", strtab_get(CLAVE_PLAYERS), jugadores);
        return;
    case IDIOMA:
        std::snprintf(texto, tamano, "%s: %s", strtab_get(CLAVE_LANGUAGE),
                      idioma.nombreIdioma.c_str());
        return;
    case OPCIONES:
        std::snprintf(texto, tamano, "%s", strtab_get(CLAVE_OPTIONS));
        return;
    case MODO: {
        // strtab_get's text lasts until its next call: the label is copied first.
        const int largo = std::snprintf(texto, tamano, "%s: ", strtab_get(CLAVE_MENU_MODE));
        if (largo >= 0 && static_cast<std::size_t>(largo) < tamano)
            std::snprintf(texto + largo, tamano - static_cast<std::size_t>(largo), "%s",
                          strtab_get(contraReloj ? CLAVE_MODE_TIME_TRIAL : CLAVE_MODE_RACE));
        return;
    }
    case REPETICIONES:
        std::snprintf(texto, tamano, "%s", strtab_get(CLAVE_MENU_REPLAYS));
        return;
    case EDITOR:
        std::snprintf(texto, tamano, "%s", strtab_get(CLAVE_MENU_EDITOR));
        return;
    case SALIR:
        std::snprintf(texto, tamano, "%s", strtab_get(CLAVE_EXIT));
        return;
    }
    texto[0] = '\0';
}

void Menu::DibujarMaquinasRed(BITMAP* destino, const std::vector<std::string>& lineas,
                              const Fuentes& fuentes) {
    // The panel grows with its lines. Allegro's rectangles include both corners, hence the - 1
    // below to get exactly alto rows.
    const int alto = MAQUINAS_RED_MARGEN * 2 + MAQUINAS_RED_LINEA * static_cast<int>(lineas.size());
    rectfill(destino, MAQUINAS_RED_IZQUIERDA, MAQUINAS_RED_ARRIBA, MAQUINAS_RED_DERECHA,
             MAQUINAS_RED_ARRIBA + alto - 1, makecol(16, 20, 36));
    rect(destino, MAQUINAS_RED_IZQUIERDA, MAQUINAS_RED_ARRIBA, MAQUINAS_RED_DERECHA,
         MAQUINAS_RED_ARRIBA + alto - 1, makecol(96, 104, 140));
    for (std::size_t i = 0; i < lineas.size(); ++i)
        textout_ex(destino, fuentes.smallFont, lineas[i].c_str(),
                   MAQUINAS_RED_IZQUIERDA + MAQUINAS_RED_MARGEN,
                   MAQUINAS_RED_ARRIBA + MAQUINAS_RED_MARGEN +
                       MAQUINAS_RED_LINEA * static_cast<int>(i),
                   i == 0 ? makecol(255, 220, 120) : makecol(255, 255, 255), -1);
}
