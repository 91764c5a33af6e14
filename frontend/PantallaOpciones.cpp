#include "frontend/PantallaOpciones.h"

#include "base/Disposicion.h"
#include "base/NombresTeclas.h"
#include "text/ClavesTraduccion.h"
#include "text/strtab.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace {

using namespace disposicion::opciones;
using Fila = PantallaOpciones::Fila;
using Pagina = PantallaOpciones::Pagina;

const char* const CONDUCTORES[] = {"keyb1", "keyb2", "joy1", "joy2", "joy3", "joy4"};
constexpr int NUMERO_CONDUCTORES = static_cast<int>(std::size(CONDUCTORES));
constexpr int ESCALA_MAXIMA = 4;
const char* const ACCIONES[] = {"accelerate", "brake", "left", "right"};
const char* const JUEGO = "game";
const char* const SONIDO = "sound";

std::string ClaveJugador(int jugador) {
    return "player" + std::to_string(jugador + 1);
}

// The position of a driver's name in CONDUCTORES; -1 for the computer ("" or unknown).
int Conductor(const std::string& nombre) {
    for (int i = 0; i < NUMERO_CONDUCTORES; ++i)
        if (nombre == CONDUCTORES[i])
            return i;
    return -1;
}

// The next (paso > 0) or previous value of a cycle of n, from i (-1: before the first).
int Ciclo(int i, int paso, int n) {
    if (i < 0)
        return paso < 0 ? n - 1 : 0;
    return ((i + (paso < 0 ? -1 : 1)) % n + n) % n;
}

std::string NombreConductor(const std::string& nombre) {
    const int i = Conductor(nombre);
    if (i < 0)
        return strtab_get(CLAVE_RESULTS_COMPUTER);
    if (i < 2)
        return strtab_get(CLAVE_OPT_KEY_SET, i + 1);
    return strtab_get(CLAVE_OPT_JOYSTICK, i - 1);
}

std::string SiNo(const std::string& valor) {
    return strtab_get(valor == "1" ? CLAVE_OPT_YES : CLAVE_OPT_NO);
}

std::string Etiqueta(int clave, const std::string& valor) {
    return std::string(strtab_get(clave)) + ": " + valor;
}

// A frame limit or a volume: 0 is "off".
std::string NumeroOApagado(const std::string& valor) {
    return valor == "0" ? std::string(strtab_get(CLAVE_OPT_OFF)) : valor;
}

} // namespace

constexpr int PantallaOpciones::LIMITES[];

PantallaOpciones::Valores PantallaOpciones::ValoresConfigurados() {
    Valores v;
    for (const Ajustes::Definicion* d = Ajustes::Inicio(); d != Ajustes::Fin(); ++d) {
        const std::string valor = Ajustes::Configurado(d->seccion, d->clave);
        std::string& puesto = v[{d->seccion, d->clave}];
        if (Ajustes::Valido(*d, valor))
            puesto = valor;
        else
            puesto = d->tipo == Ajustes::Tipo::CONTROL ? "" : d->porDefecto;
    }
    return v;
}

PantallaOpciones::PantallaOpciones(Valores v, int j, Sonido s)
    : valores(std::move(v)), joysticks(j), sonido(std::move(s)) {}

PantallaOpciones::PantallaOpciones(Valores v, int j)
    : PantallaOpciones(std::move(v), j, Sonido()) {}

void PantallaOpciones::IgnorarTeclasPulsadas(const Menu::Teclas& teclas) {
    antes = teclas;
}

const std::string& PantallaOpciones::Valor(const std::string& seccion,
                                           const std::string& clave) const {
    static const std::string ninguno;
    const auto v = valores.find({seccion, clave});
    return v == valores.end() ? ninguno : v->second;
}

std::vector<Fila> PantallaOpciones::Filas() const {
    switch (pagina) {
    case Pagina::PRINCIPAL:
        return {Fila::CONTROLES, Fila::PANTALLA, Fila::SONIDO, Fila::IDIOMA, Fila::VOLVER};
    case Pagina::CONTROLES:
        return {Fila::JUGADOR, Fila::JUGADOR, Fila::JUGADOR, Fila::JUGADOR, Fila::VOLVER};
    case Pagina::JUGADOR:
        if (JuegoTeclas() == 0)
            return {Fila::CONDUCTOR, Fila::VOLVER};
        return {Fila::CONDUCTOR, Fila::ACELERAR, Fila::FRENAR,
                Fila::IZQUIERDA, Fila::DERECHA,  Fila::VOLVER};
    case Pagina::PANTALLA:
        return {Fila::ESCALA, Fila::VENTANA, Fila::FOTOGRAMAS, Fila::FPS, Fila::VOLVER};
    case Pagina::SONIDO:
        return {Fila::EFECTOS, Fila::MUSICA, Fila::VOLVER};
    }
    return {Fila::VOLVER};
}

int PantallaOpciones::JuegoTeclas() const {
    const int i = Conductor(Valor(JUEGO, ClaveJugador(jugador)));
    return i == 0 || i == 1 ? i + 1 : 0;
}

std::string PantallaOpciones::ClaveTecla(Fila f) const {
    const int accion = static_cast<int>(f) - static_cast<int>(Fila::ACELERAR);
    return "keyb" + std::to_string(JuegoTeclas()) + "_" + ACCIONES[accion];
}

void PantallaOpciones::Actualizar(const Menu::Teclas& teclas) {
    const Menu::Teclas previas = antes;
    antes = teclas;
    if (teclas.cerrar) {
        terminada = true;
        return;
    }
    if (esperandoTecla) {
        if (teclas.tecla != 0 && teclas.tecla != previas.tecla)
            TomarTecla(teclas.tecla);
        return;
    }
    if (teclas.escape && !previas.escape) {
        Volver();
        return;
    }
    const int numeroFilas = static_cast<int>(Filas().size());
    const bool arriba = teclas.arriba && !previas.arriba;
    const bool abajo = teclas.abajo && !previas.abajo;
    fila += (abajo ? 1 : 0) - (arriba ? 1 : 0);
    fila = (fila % numeroFilas + numeroFilas) % numeroFilas;
    if (arriba || abajo)
        aviso = Aviso::NINGUNO;
    const Fila f = Filas()[static_cast<std::size_t>(fila)];
    if (teclas.intro && !previas.intro)
        Elegir(f, 0);
    else if (teclas.derecha && !previas.derecha)
        Elegir(f, 1);
    else if (teclas.izquierda && !previas.izquierda)
        Elegir(f, -1);
}

void PantallaOpciones::Abrir(Pagina p, int filaInicial) {
    pagina = p;
    fila = filaInicial;
    aviso = Aviso::NINGUNO;
}

void PantallaOpciones::Volver() {
    switch (pagina) {
    case Pagina::PRINCIPAL:
        terminada = true;
        return;
    case Pagina::CONTROLES:
        return Abrir(Pagina::PRINCIPAL, 0);
    case Pagina::JUGADOR:
        return Abrir(Pagina::CONTROLES, jugador);
    case Pagina::PANTALLA:
        return Abrir(Pagina::PRINCIPAL, 1);
    case Pagina::SONIDO:
        return Abrir(Pagina::PRINCIPAL, 2);
    }
}

void PantallaOpciones::Poner(const std::string& seccion, const std::string& clave,
                             const std::string& valor) {
    valores[{seccion, clave}] = valor;
    cambios.Poner(seccion, clave, valor);
}

int PantallaOpciones::Volumen(const char* clave) const {
    return std::atoi(Valor(SONIDO, clave).c_str());
}

void PantallaOpciones::CambiarVolumen(Fila f, int paso) {
    const char* clave = f == Fila::EFECTOS ? "effects" : "music";
    const int actual = Volumen(clave);
    const int nuevo = std::clamp(actual + (paso < 0 ? -1 : 1), 0, AjustesSonido::MAXIMO);
    if (nuevo == actual)
        return;
    Poner(SONIDO, clave, std::to_string(nuevo));
    if (sonido.aplicar) {
        AjustesSonido volumenes;
        volumenes.efectos = Volumen("effects");
        volumenes.musica = Volumen("music");
        sonido.aplicar(volumenes);
    }
}

// paso: 0 for Enter, which opens, starts or advances; 1 and -1 for Right and Left.
namespace {

/// The frame limit offered after actual, the way paso says (Enter and Right onwards, Left
/// back, going round): a limit that is not offered (set by hand) goes to the nearest one that
/// way.
int OtroLimite(int actual, int paso) {
    const int* limites = PantallaOpciones::LIMITES;
    const int n = static_cast<int>(std::size(PantallaOpciones::LIMITES));
    int i = paso < 0 ? n - 1 : 0;
    if (paso < 0) {
        while (i > 0 && limites[i] >= actual)
            --i;
        if (limites[i] >= actual)
            i = n - 1;
    } else {
        while (i < n && limites[i] <= actual)
            ++i;
        i %= n;
    }
    return limites[i];
}

} // namespace

void PantallaOpciones::Elegir(Fila f, int paso) {
    switch (f) {
    case Fila::CONTROLES:
    case Fila::PANTALLA:
    case Fila::SONIDO:
    case Fila::VOLVER:
        if (paso == 0)
            Ir(f);
        return;
    case Fila::IDIOMA:
        CambiarIdioma(paso);
        return;
    case Fila::JUGADOR:
        jugador = fila;
        if (paso == 0)
            return Abrir(Pagina::JUGADOR, 0);
        [[fallthrough]];
    case Fila::CONDUCTOR: {
        const std::string clave = ClaveJugador(jugador);
        Poner(JUEGO, clave,
              CONDUCTORES[Ciclo(Conductor(Valor(JUEGO, clave)), paso, NUMERO_CONDUCTORES)]);
        return;
    }
    case Fila::ACELERAR:
    case Fila::FRENAR:
    case Fila::IZQUIERDA:
    case Fila::DERECHA:
        if (paso == 0) {
            esperandoTecla = true;
            aviso = Aviso::PULSA_TECLA;
        }
        return;
    case Fila::ESCALA:
    case Fila::VENTANA:
    case Fila::FPS:
    case Fila::FOTOGRAMAS:
        CambiarPantalla(f, paso);
        return;
    case Fila::EFECTOS:
    case Fila::MUSICA:
        CambiarVolumen(f, paso);
        return;
    }
}

void PantallaOpciones::Ir(Fila f) {
    if (f == Fila::VOLVER)
        Volver();
    else
        Abrir(f == Fila::CONTROLES  ? Pagina::CONTROLES
              : f == Fila::PANTALLA ? Pagina::PANTALLA
                                    : Pagina::SONIDO,
              0);
}

void PantallaOpciones::CambiarIdioma(int paso) {
    const int n = static_cast<int>(idioma.idiomas.size());
    if (n == 0)
        return;
    const int nuevo = Ciclo(idioma.idiomaActual, paso, n);
    idioma.idiomaActual = nuevo;
    idioma.CargarIdioma(nuevo);
    Poner(JUEGO, "language", idioma.idiomas[static_cast<std::size_t>(idioma.idiomaActual)]);
}

void PantallaOpciones::CambiarPantalla(Fila f, int paso) {
    switch (f) {
    case Fila::ESCALA:
        Poner(JUEGO, "scale",
              std::to_string(
                  Ciclo(std::atoi(Valor(JUEGO, "scale").c_str()) - 1, paso, ESCALA_MAXIMA) + 1));
        return;
    case Fila::VENTANA:
        Poner(JUEGO, "windowed", Valor(JUEGO, "windowed") == "1" ? "0" : "1");
        return;
    case Fila::FPS:
        Poner(JUEGO, "show_fps", Valor(JUEGO, "show_fps") == "1" ? "0" : "1");
        return;
    case Fila::FOTOGRAMAS:
        Poner(JUEGO, "frame_limit",
              std::to_string(OtroLimite(std::atoi(Valor(JUEGO, "frame_limit").c_str()), paso)));
        return;
    default:
        return;
    }
}

void PantallaOpciones::TomarTecla(int codigo) {
    if (codigo == KEY_ESC) {
        esperandoTecla = false;
        aviso = Aviso::NINGUNO;
        return;
    }
    const char* nombre = nombresTeclas::Nombre(codigo);
    // Enter ends a race; a key without a name could not be written down.
    if (codigo == KEY_ENTER || !nombre) {
        aviso = Aviso::TECLA_RESERVADA;
        return;
    }
    const std::string clave = ClaveTecla(Filas()[static_cast<std::size_t>(fila)]);
    for (const char* juego : {"keyb1", "keyb2"})
        for (const char* accion : ACCIONES) {
            const std::string otra = std::string(juego) + "_" + accion;
            if (otra != clave && Valor(JUEGO, otra) == nombre) {
                aviso = Aviso::TECLA_USADA;
                return;
            }
        }
    Poner(JUEGO, clave, nombre);
    esperandoTecla = false;
    aviso = Aviso::NINGUNO;
}

std::string PantallaOpciones::TextoFila(Fila f, int posicion) const {
    switch (f) {
    case Fila::CONTROLES:
        return strtab_get(CLAVE_OPT_CONTROLS);
    case Fila::PANTALLA:
        return strtab_get(CLAVE_OPT_DISPLAY);
    case Fila::SONIDO:
        return strtab_get(CLAVE_OPT_SOUND);
    case Fila::IDIOMA:
        return Etiqueta(CLAVE_LANGUAGE, idioma.nombreIdioma);
    case Fila::VOLVER:
        return strtab_get(CLAVE_OPT_BACK);
    case Fila::JUGADOR: {
        const std::string jugadorN = strtab_get(CLAVE_RESULTS_PLAYER, posicion + 1);
        return jugadorN + ": " + NombreConductor(Valor(JUEGO, ClaveJugador(posicion)));
    }
    case Fila::CONDUCTOR:
        return Etiqueta(CLAVE_OPT_DRIVER, NombreConductor(Valor(JUEGO, ClaveJugador(jugador))));
    case Fila::ACELERAR:
    case Fila::FRENAR:
    case Fila::IZQUIERDA:
    case Fila::DERECHA: {
        const int etiquetas[] = {CLAVE_OPT_ACCELERATE, CLAVE_OPT_BRAKE, CLAVE_OPT_LEFT,
                                 CLAVE_OPT_RIGHT};
        const bool esperando = esperandoTecla && posicion == fila;
        return Etiqueta(etiquetas[static_cast<int>(f) - static_cast<int>(Fila::ACELERAR)],
                        esperando ? "..." : Valor(JUEGO, ClaveTecla(f)));
    }
    case Fila::ESCALA:
        return Etiqueta(CLAVE_OPT_SCALE, Valor(JUEGO, "scale"));
    case Fila::VENTANA:
        return Etiqueta(CLAVE_OPT_WINDOWED, SiNo(Valor(JUEGO, "windowed")));
    case Fila::FPS:
        return Etiqueta(CLAVE_OPT_SHOW_FPS, SiNo(Valor(JUEGO, "show_fps")));
    case Fila::FOTOGRAMAS:
        return Etiqueta(CLAVE_OPT_FRAME_LIMIT, NumeroOApagado(Valor(JUEGO, "frame_limit")));
    case Fila::EFECTOS:
        return Etiqueta(CLAVE_OPT_EFFECTS, NumeroOApagado(Valor(SONIDO, "effects")));
    case Fila::MUSICA:
        return Etiqueta(CLAVE_OPT_MUSIC, NumeroOApagado(Valor(SONIDO, "music")));
    }
    return "";
}

std::vector<std::string> PantallaOpciones::Notas() const {
    if (pagina == Pagina::PANTALLA)
        return {strtab_get(CLAVE_OPT_NEXT_START)};
    if (pagina == Pagina::SONIDO)
        return NotasSonido();
    if (pagina != Pagina::JUGADOR || JuegoTeclas() != 0)
        return {};
    const int j = Conductor(Valor(JUEGO, ClaveJugador(jugador)));
    if (j < 0)
        return {};
    const int numero = j - 1; // joy1 is joystick 1, the library's joystick 0
    return {strtab_get(numero <= joysticks ? CLAVE_OPT_JOY_PRESENT : CLAVE_OPT_JOY_ABSENT, numero),
            strtab_get(CLAVE_OPT_JOY_BUTTONS)};
}

std::vector<std::string> PantallaOpciones::NotasSonido() const {
    std::vector<std::string> notas;
    // The digital device is opened at start-up only.
    if (sonido.digital == SalidaSonido::Dispositivo::SIN_ABRIR && Volumen("effects") > 0)
        notas.push_back(strtab_get(CLAVE_OPT_SOUND_NEXT_START));
    else if (sonido.digital == SalidaSonido::Dispositivo::NINGUNO)
        notas.push_back(strtab_get(CLAVE_OPT_NO_SOUND_DEVICE));
    if (!sonido.midi)
        notas.push_back(strtab_get(CLAVE_OPT_NO_MIDI));
    return notas;
}

void PantallaOpciones::Dibujar(BITMAP* destino, BITMAP* titulo, const Fuentes& fuentes) const {
    const int blanco = makecol(255, 255, 255);
    const int gris = makecol(192, 192, 192);
    const int amarillo = makecol(255, 220, 120);
    blit(titulo, destino, 0, 0, 0, 0, destino->w, destino->h);
    rectfill(destino, PANEL_IZQUIERDA, PANEL_ARRIBA, PANEL_DERECHA, PANEL_ABAJO,
             makecol(10, 13, 27));
    rect(destino, PANEL_IZQUIERDA, PANEL_ARRIBA, PANEL_DERECHA, PANEL_ABAJO, makecol(90, 120, 170));

    std::string encabezado;
    switch (pagina) {
    case Pagina::PRINCIPAL:
        encabezado = strtab_get(CLAVE_OPTIONS);
        break;
    case Pagina::CONTROLES:
        encabezado = strtab_get(CLAVE_OPT_CONTROLS);
        break;
    case Pagina::JUGADOR:
        encabezado = strtab_get(CLAVE_RESULTS_PLAYER, jugador + 1);
        break;
    case Pagina::PANTALLA:
        encabezado = strtab_get(CLAVE_OPT_DISPLAY);
        break;
    case Pagina::SONIDO:
        encabezado = strtab_get(CLAVE_OPT_SOUND);
        break;
    }
    textout_centre_ex(destino, fuentes.newtown, encabezado.c_str(), CENTRO_X, TITULO_Y, amarillo,
                      -1);

    const std::vector<Fila> filas = Filas();
    for (std::size_t i = 0; i < filas.size(); ++i)
        textout_centre_ex(destino, fuentes.newtown,
                          TextoFila(filas[i], static_cast<int>(i)).c_str(), CENTRO_X,
                          PRIMERA_FILA_Y + SEPARACION_FILAS * static_cast<int>(i), blanco, -1);
    rect(destino, MARCO_IZQUIERDA, MARCO_ARRIBA + SEPARACION_FILAS * fila, MARCO_DERECHA,
         MARCO_ABAJO + SEPARACION_FILAS * fila, blanco);

    const std::vector<std::string> notas = Notas();
    for (std::size_t i = 0; i < notas.size(); ++i)
        textout_centre_ex(destino, fuentes.smallFont, notas[i].c_str(), CENTRO_X,
                          NOTA_Y + SEPARACION_NOTAS * static_cast<int>(i), gris, -1);
    const int avisos[] = {-1, CLAVE_OPT_PRESS_KEY, CLAVE_OPT_KEY_USED, CLAVE_OPT_KEY_RESERVED};
    const int clave = avisos[static_cast<int>(aviso)];
    if (clave >= 0)
        textout_centre_ex(destino, fuentes.smallFont, strtab_get(clave), CENTRO_X, AVISO_Y,
                          amarillo, -1);
    textout_centre_ex(destino, fuentes.smallFont, strtab_get(CLAVE_OPT_KEYS), CENTRO_X, TECLAS_Y,
                      gris, -1);
}
