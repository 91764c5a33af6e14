#include "play/JugarCarrera.h"

#include <allegro.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Excepcion.h"
#include "base/FicheroCircuito.h"
#include "race/Carrera.h"
#include "replay/Grabacion.h"
#include "play/FantasmaEnCarrera.h"
#include "play/GuardaMarcas.h"
#include "play/GuardarRepeticion.h"
#include "race/BucleCarrera.h"
#include "race/CuentaAtras.h"
#include "race/PantallaResultados.h"
#include "race/Interruptor.h"
#include "replay/Repeticion.h"
#include "replay/VerificacionMarca.h"
#include "video/Video.h"
#include "world/ArchivoMarcas.h"
#include "world/Marcas.h"

namespace {

/// A race on this machine: every due tick is a step. With the results table, once every
/// player has finished the race shows their banners (and a record's note) for a while, or
/// until Enter, then leaves for the table; Esc leaves for it at once when a car has finished.
/// verResultados then says whether the table has something to show.
class ModoLocal : public ModoCarrera {
  public:
    /// marcas: null when the race keeps no records.
    ModoLocal(Carrera& carrera, GuardaMarcas* marcas, bool conResultados)
        : carrera(carrera), marcas(marcas), conResultados(conResultados) {}
    bool Turno(const TeclasCarrera& teclas, std::atomic<int>& ticks) override {
        if (conResultados && !teclas.cerrar) {
            const bool visto =
                carrera.carreraTerminada &&
                (teclas.enter || carrera.reloj >= finJugadores + Carrera::TICKS_AVISO_RECORD);
            if (visto || (teclas.salir && !carrera.llegadas.empty())) {
                verResultados = true;
                return false;
            }
        }
        if (!carrera.Turno(teclas.salir, teclas.enter, ticks))
            return false;
        if (marcas != nullptr)
            marcas->Atender();
        if (carrera.carreraTerminada && finJugadores < 0)
            finJugadores = carrera.reloj;
        return true;
    }
    bool verResultados = false;

  private:
    Carrera& carrera;
    GuardaMarcas* marcas;
    bool conResultados;
    int finJugadores = -1; ///< reloj when the last player finished
};

/// The results table until a key leaves it, the world stepping behind it. A person who left
/// the race before finishing hands their car to the computer, which drives it home.
ModoResultados::Eleccion MostrarResultados(Video& video, Carrera& carrera,
                                           const std::string& repeticion, const Fuentes& fuentes,
                                           std::atomic<int>& ticks,
                                           const std::atomic<bool>& cerrarVentana,
                                           LimiteFotogramas& limite) {
    for (int i = 0; i < carrera.jugadores; ++i)
        if (!carrera.cochesCarrera[i].terminado)
            carrera.CederAlOrdenador(i);
    const PantallaResultados pantalla(fuentes);
    ModoResultados modo(carrera);
    BucleCarrera::Ventana ventana;
    ventana.leerTeclas = [&cerrarVentana] { return BucleCarrera::LeerTeclado(cerrarVentana); };
    ventana.dibujar = [&](int) { pantalla.Mostrar(video, carrera, repeticion); };
    CuentaAtras sinLuces(false);
    BucleCarrera::Correr(carrera, modo, sinLuces, ticks, limite, ventana);
    return modo.Elegida();
}


/// The track and players of a race, and whether it is a time trial with which ghost.
struct Planteamiento {
    int jugadores = 1;
    std::string nombre; ///< the track file's name, for the replay
    std::string texto;  ///< the track file's text
    bool contraReloj = false;
    /// The ghost of the race, once the track's records key is known (null: none).
    std::function<std::unique_ptr<FantasmaEnCarrera>(const Marcas::Clave&)> fantasma;
};

ModoResultados::Eleccion Jugar(Video& video, const Planteamiento& p, ArchivoMarcas* marcas,
                               const Fuentes& fuentes, std::atomic<int>& ticks,
                               const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite) {
    // Everything below is released by scope, also when an Excepcion passes through. The
    // recording's drivers outlive the cars that use them.
    Grabacion grabacion;
    Carrera carrera;
    carrera.PonerContraReloj(p.contraReloj);
    // The frame's size, not the screen's: an enlarged screen still shows 640x480 frames.
    carrera.Preparar(p.jugadores, p.texto, FicheroCircuito::Nombre(p.nombre), video.ancho,
                     video.alto);
    const Marcas::Clave clave =
        Marcas::ClaveDe(carrera.circuito.nombre, Marcas::HuellaContenido(p.texto));
    GuardaMarcas guarda(carrera, grabacion, marcas, clave, p.nombre, p.texto);
    grabacion.Conectar(carrera);
    const std::unique_ptr<FantasmaEnCarrera> fantasma = p.fantasma ? p.fantasma(clave) : nullptr;
    if (fantasma)
        fantasma->Conectar(carrera);

    ModoLocal modo(carrera, &guarda, LeerInterruptor("results", stderr));
    BucleCarrera::Jugar(video, carrera, modo, fuentes, ticks, cerrarVentana, limite,
                        LeerInterruptor("countdown", stderr), fantasma.get());
    guarda.Atender();
    const std::string repeticion = GuardarRepeticion(grabacion.Resultado(p.nombre, p.texto));
    if (!modo.verResultados || cerrarVentana)
        return ModoResultados::Eleccion::MENU;
    return MostrarResultados(video, carrera, repeticion, fuentes, ticks, cerrarVentana, limite);
}

/// Reads a track file (a name in tracks/, or the path of one of the user's) into p.
void LeerCircuito(const std::string& circuito, Planteamiento& p) {
    p.nombre = FicheroCircuito::Ruta(circuito);
    std::string error;
    // Read once: the race, its replay and its records key all use this text.
    if (!FicheroCircuito::Leer(p.nombre, p.texto, error))
        throw Excepcion(error);
}

/// The ghost of the track's best lap, when its replay proves it; none otherwise (said in one
/// line when there is a record that does not prove itself).
std::unique_ptr<FantasmaEnCarrera> FantasmaDeMarca(const ArchivoMarcas* archivo,
                                                   const Marcas::Clave& clave,
                                                   const FONT* fuente) {
    if (!archivo)
        return nullptr;
    const Marcas::Marca marca = archivo->Actuales().Buscar(clave, Marcas::VUELTA);
    if (!marca.Existe())
        return nullptr;
    const std::string ruta = archivo->RutaPrueba(clave, Marcas::VUELTA, marca);
    Repeticion repeticion;
    std::string motivo;
    Fantasma fantasma;
    // The lap's time runs from the step after the one that ended the lap before.
    if (VerificacionMarca::ComprobarGuardada(*archivo, clave, Marcas::VUELTA, marca, motivo) &&
        Repeticion::LeerFichero(ruta, repeticion, motivo) &&
        fantasma.Preparar(repeticion, ruta, marca.coche, marca.desde + 1, marca.hasta + 1, motivo))
        return std::make_unique<FantasmaEnCarrera>(std::move(fantasma), true, fuente);
    std::fprintf(stderr, "vuelta: the lap record of \"%s\" is unverified, so no ghost: %s\n",
                 clave.nombre.c_str(), motivo.c_str());
    return nullptr;
}

} // namespace

ModoResultados::Eleccion JugarCarrera(Video& video, int jugadores, const std::string& circuito,
                                      ArchivoMarcas* marcas, const Fuentes& fuentes,
                                      std::atomic<int>& ticks,
                                      const std::atomic<bool>& cerrarVentana,
                                      LimiteFotogramas& limite) {
    Planteamiento p;
    p.jugadores = jugadores;
    LeerCircuito(circuito, p);
    return Jugar(video, p, marcas, fuentes, ticks, cerrarVentana, limite);
}

ModoResultados::Eleccion JugarContraReloj(Video& video, const std::string& circuito,
                                          ArchivoMarcas* marcas, const Fuentes& fuentes,
                                          std::atomic<int>& ticks,
                                          const std::atomic<bool>& cerrarVentana,
                                          LimiteFotogramas& limite) {
    Planteamiento p;
    LeerCircuito(circuito, p);
    p.contraReloj = true;
    p.fantasma = [marcas, &fuentes](const Marcas::Clave& clave) {
        return FantasmaDeMarca(marcas, clave, fuentes.newtown);
    };
    return Jugar(video, p, marcas, fuentes, ticks, cerrarVentana, limite);
}

ModoResultados::Eleccion JugarContraFantasma(Video& video, const Repeticion& repeticion,
                                             const std::string& fichero, int coche,
                                             ArchivoMarcas* marcas, const Fuentes& fuentes,
                                             std::atomic<int>& ticks,
                                             const std::atomic<bool>& cerrarVentana,
                                             LimiteFotogramas& limite) {
    Fantasma fantasma;
    std::string error;
    if (!fantasma.Preparar(repeticion, fichero, coche, 1, -1, error))
        throw Excepcion(error);
    auto compartido = std::make_shared<Fantasma>(std::move(fantasma));
    Planteamiento p;
    p.nombre = repeticion.nombreCircuito;
    p.texto = repeticion.textoCircuito;
    p.contraReloj = true;
    p.fantasma = [compartido, &fuentes](const Marcas::Clave&) {
        return std::make_unique<FantasmaEnCarrera>(*compartido, false, fuentes.newtown);
    };
    return Jugar(video, p, marcas, fuentes, ticks, cerrarVentana, limite);
}

void JugarPrueba(Video& video, const std::string& texto, const std::string& origen,
                 const Fuentes& fuentes, std::atomic<int>& ticks,
                 const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite) {
    Carrera carrera;
    carrera.Preparar(1, texto, origen, video.ancho, video.alto);
    ModoLocal modo(carrera, nullptr, false);
    BucleCarrera::Jugar(video, carrera, modo, fuentes, ticks, cerrarVentana, limite,
                        LeerInterruptor("countdown", stderr));
}
