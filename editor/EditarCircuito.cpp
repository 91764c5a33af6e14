#include "editor/EditarCircuito.h"

#include <allegro.h>

#include <chrono>

#include "base/Excepcion.h"
#include "base/FicheroCircuito.h"
#include "editor/Editor.h"
#include "editor/GuardarCircuito.h"
#include "editor/PantallaEditor.h"
#include "editor/PruebaEnVivo.h"
#include "play/JugarCarrera.h"
#include "text/ClavesTraduccion.h"
#include "video/LimiteFotogramas.h"
#include "video/Video.h"

namespace {

constexpr int TRABAJO_POR_CUADRO = 4000; // microseconds of live test between two frames
using Reloj = std::chrono::steady_clock;
constexpr std::chrono::milliseconds ESC_SUELTA{300}; // Esc up this long after a race: let go

// Mouse presses seen by the library's input thread, so that a click shorter than a frame
// still counts; the editor's loop takes them.
std::atomic<int> pulsacionesIzquierdo{0};
std::atomic<int> pulsacionesDerecho{0};

void AlRaton(int banderas) {
    if (banderas & MOUSE_FLAG_LEFT_DOWN)
        ++pulsacionesIzquierdo;
    if (banderas & MOUSE_FLAG_RIGHT_DOWN)
        ++pulsacionesDerecho;
}
END_OF_FUNCTION(AlRaton)

/// The track to edit: a new one, or the file's, which must load.
ModeloEditor Abrir(const std::string& fichero, std::string& ruta) {
    if (fichero.empty())
        return ModeloEditor(std::string(strtab_get(CLAVE_EDITOR_NEW_TRACK)));
    ruta = fichero.find('/') == std::string::npos ? FicheroCircuito::Ruta(fichero) : fichero;
    std::string texto, error;
    if (!FicheroCircuito::Leer(ruta, texto, error))
        throw Excepcion(error);
    return ModeloEditor(PlanoCircuito::Leer(texto, FicheroCircuito::Nombre(ruta)));
}

EntradaEditor LeerEntrada(const Video& video, int& ruedaAntes) {
    EntradaEditor e;
    const int escala = video.escala > 0 ? video.escala : 1;
    e.x = mouse_x / escala;
    e.y = mouse_y / escala;
    e.izquierdo = (mouse_b & 1) != 0;
    e.derecho = (mouse_b & 2) != 0;
    e.pulsadoIzquierdo = pulsacionesIzquierdo.exchange(0) > 0 || e.izquierdo;
    e.pulsadoDerecho = pulsacionesDerecho.exchange(0) > 0 || e.derecho;
    e.rueda = mouse_z - ruedaAntes;
    ruedaAntes = mouse_z;
    e.ctrl = (key_shifts & KB_CTRL_FLAG) != 0;
    e.mayusculas = (key_shifts & KB_SHIFT_FLAG) != 0;
    while (keypressed()) {
        const int k = readkey();
        e.teclas.push_back({k >> 8, k & 0xff});
    }
    return e;
}

/// Ctrl+N: a new track in place of the one edited.
void NuevoCircuito(Editor& editor, std::string& abierto) {
    abierto.clear();
    editor = Editor(Abrir("", abierto));
}

/// Ctrl+S: writes the track (abierto: the file it was read from or last saved to). True when
/// the editor is to be left now (a save asked for on the way out); one asked for by Ctrl+N
/// goes on to a new track.
bool GuardarEditado(Editor& editor, std::string& abierto) {
    std::string ruta, error;
    if (!GuardarCircuito::Guardar(editor.Modelo().Plano(), FicheroCircuito::CarpetaPropia(),
                                  abierto, ruta, error)) {
        editor.NoGuardado(error);
        return false;
    }
    abierto = ruta;
    const bool seguir = editor.SalirTrasGuardar();
    const bool aNuevo = editor.Pendiente() == Editor::Accion::NUEVO;
    editor.Guardado(ruta.substr(ruta.find_last_of('/') + 1));
    if (seguir && aNuevo)
        NuevoCircuito(editor, abierto);
    return seguir && !aNuevo;
}

/// The Esc that left a race driven with F5 is not taken by the editor while it is held: keys
/// are dropped until it has been up a while (the X server's auto-repeat lets it up between
/// its repeats).
class SueltaEsc {
  public:
    void Empezar() {
        activa = true;
        arriba = Reloj::now();
    }
    void Atender() {
        if (!activa)
            return;
        const Reloj::time_point ahora = Reloj::now();
        if (key[KEY_ESC])
            arriba = ahora;
        if (ahora - arriba < ESC_SUELTA)
            clear_keybuf();
        else
            activa = false;
    }

  private:
    bool activa = false;
    Reloj::time_point arriba;
};

} // namespace

void EditarCircuito(Video& video, const std::string& fichero, const Fuentes& fuentes,
                    std::atomic<int>& ticks, const std::atomic<bool>& cerrarVentana,
                    LimiteFotogramas& limite) {
    std::string abierto;
    Editor editor(Abrir(fichero, abierto));
    const bool conRaton = install_mouse() >= 0;
    if (conRaton) {
        LOCK_VARIABLE(pulsacionesIzquierdo);
        LOCK_VARIABLE(pulsacionesDerecho);
        LOCK_FUNCTION(AlRaton);
        mouse_callback = AlRaton;
    }
    int rueda = mouse_z;
    const PantallaEditor pantalla(fuentes);
    PruebaEnVivo prueba;
    unsigned probada = editor.Modelo().Version();
    prueba.Empezar(editor.Modelo().Plano().Escribir());
    clear_keybuf();
    SueltaEsc soltarEsc;
    // Here a frame steps the editor; the game's ticks are not used, only dropped.
    while (!cerrarVentana) {
        limite.Esperar();
        ticks = 0;
        soltarEsc.Atender();
        const EntradaEditor entrada = LeerEntrada(video, rueda);
        Editor::Accion accion = editor.Paso(entrada);
        if (accion == Editor::Accion::GUARDAR) {
            if (GuardarEditado(editor, abierto))
                break;
        } else if (accion == Editor::Accion::PROBAR &&
                   prueba.Resultado() != PruebaEnVivo::Estado::RECHAZADA) {
            if (conRaton)
                mouse_callback = nullptr;
            JugarPrueba(video, editor.Modelo().Plano().Escribir(), editor.Modelo().Nombre(),
                        fuentes, ticks, cerrarVentana, limite);
            if (conRaton)
                mouse_callback = AlRaton;
            clear_keybuf();
            soltarEsc.Empezar();
            pulsacionesIzquierdo = 0;
            pulsacionesDerecho = 0;
        } else if (accion == Editor::Accion::SALIR) {
            break;
        } else if (accion == Editor::Accion::NUEVO) {
            NuevoCircuito(editor, abierto);
        }
        if (editor.Modelo().Version() != probada) {
            probada = editor.Modelo().Version();
            prueba.Empezar(editor.Modelo().Plano().Escribir());
        }
        prueba.Trabajar(TRABAJO_POR_CUADRO);
        pantalla.Dibujar(video.ObtenerBitmap(), editor, prueba);
        video.Actualizar();
    }
    if (conRaton)
        mouse_callback = nullptr;
}
