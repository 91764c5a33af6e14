#include "frontend/Menu.h"

#include "base/Disposicion.h"
#include "frontend/PanelCircuito.h"

#include <cstdio>
#include <string>

namespace {

constexpr int NUMERO_OPCIONES = 4;
constexpr int MAX_JUGADORES = 4;
constexpr int MAQUINAS_RED = 7; // F1 to F7: the joining machines a host may have

using namespace disposicion::menu;

} // namespace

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

    if (!teclas.escape)
        escapeRetenido = false;
    if (teclas.cerrar || (teclas.escape && !escapeRetenido)) {
        opcion = OPCION_SALIR;
        elegido = true;
        return;
    }
    if (opcion < 0)
        opcion = NUMERO_OPCIONES - 1;
    if (opcion >= NUMERO_OPCIONES)
        opcion = 0;
    if (!elegido)
        return;

    if (opcion == OPCION_JUGADORES) {
        jugadores = jugadores % MAX_JUGADORES + 1;
        elegido = false;
    } else if (opcion == OPCION_IDIOMA) {
        idioma.SiguienteIdioma();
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
    auto item = [&](int i, const char* t) {
        textout_centre_ex(destino, fuentes.newtown, t, CENTRO_ITEMS_X,
                          PRIMER_ITEM_Y + SEPARACION_ITEMS * i, blanco, -1);
    };
    item(OPCION_EMPEZAR, strtab_get(CLAVE_START));
    std::snprintf(texto, sizeof texto, "%s: %d", strtab_get(CLAVE_PLAYERS), jugadores);
    item(OPCION_JUGADORES, texto);
    std::snprintf(texto, sizeof texto, "%s: %s", strtab_get(CLAVE_LANGUAGE),
                  idioma.nombreIdioma.c_str());
    item(OPCION_IDIOMA, texto);
    item(OPCION_SALIR, strtab_get(CLAVE_EXIT));

    rect(destino, MARCO_IZQUIERDA, MARCO_ARRIBA + SEPARACION_ITEMS * opcion, MARCO_DERECHA,
         MARCO_ABAJO + SEPARACION_ITEMS * opcion, blanco);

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

void Menu::DibujarMaquinasRed(BITMAP* destino, const std::vector<std::string>& lineas,
                              const Fuentes& fuentes) {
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
