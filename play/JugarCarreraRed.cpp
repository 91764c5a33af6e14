#include "play/JugarCarreraRed.h"

#include <allegro.h>

#include <chrono>
#include <cstdio>

#include "base/Excepcion.h"
#include "base/FicheroCircuito.h"
#include "net/SesionAnfitrion.h"
#include "net/SesionInvitado.h"
#include "play/CarreraRed.h"
#include "play/GuardarRepeticion.h"
#include "play/SuperposicionRed.h"
#include "race/BucleCarrera.h"
#include "race/Carrera.h"
#include "race/CuentaAtras.h"
#include "race/Interruptor.h"
#include "race/PantallaResultados.h"
#include "replay/Repeticion.h"
#include "video/LimiteFotogramas.h"
#include "video/Video.h"

namespace {

using Eleccion = ModoResultados::Eleccion;

/// How long the host waits, before its next race, for the machines of the last one to say
/// whether they race again: a machine that says nothing in that time misses the race.
constexpr auto ESPERA_DE_VUELTA = std::chrono::seconds(3);

/// A race over the network: the steps run as the machines' inputs arrive. With the results
/// table, once this machine's people have all finished their banners show for a while (or
/// until Enter), then the table opens with the race still running behind it; Esc opens it at
/// once when a car has finished. verResultados then says so, and dejar that this machine's
/// people had not all finished, so that the machine leaves the race.
class ModoRed : public ModoCarrera {
  public:
    ModoRed(CarreraRed& red, Carrera& carrera, bool conResultados)
        : red(red), carrera(carrera), conResultados(conResultados) {}

    bool Turno(const TeclasCarrera& teclas, std::atomic<int>& ticks) override {
        if (conResultados && !teclas.cerrar) {
            const bool aqui = red.TerminadaAqui();
            const bool visto =
                aqui && (teclas.enter || carrera.reloj >= finAqui + Carrera::TICKS_AVISO_RECORD);
            if (visto || (teclas.salir && !carrera.llegadas.empty())) {
                verResultados = true;
                dejar = !aqui;
                return false;
            }
        }
        if (!red.Turno(teclas.salir, teclas.enter && !conResultados, ticks)) {
            // Ended elsewhere (the host's next race, a lost connection) after a car finished:
            // the table still shows how it went.
            verResultados = conResultados && !teclas.cerrar && !carrera.llegadas.empty();
            return false;
        }
        // The prompt shows once this machine's people have finished, whatever the people of
        // the other machines are doing; the session, not the flag, decides when Enter leaves.
        carrera.carreraTerminada = red.TerminadaAqui();
        if (carrera.carreraTerminada && finAqui < 0)
            finAqui = carrera.reloj;
        return true;
    }

    bool PuedeContar() const override { return red.Salido(); }

    bool verResultados = false;
    bool dejar = false;

  private:
    CarreraRed& red;
    Carrera& carrera;
    bool conResultados;
    int finAqui = -1; ///< reloj when this machine's last person finished
};

/// Who drove each car, by machine and person, as the session laid the race out.
PantallaResultados::PilotosRed PilotosDe(const SesionRed& sesion) {
    PantallaResultados::PilotosRed pilotos{};
    for (int m = 0; m < sesion.Maquinas(); ++m)
        for (int i = 0; i < sesion.JugadoresDe(m); ++i) {
            const int coche = sesion.PrimerCoche(m) + i;
            if (coche >= 0 && coche < Carrera::NUM_COCHES)
                pilotos[coche] = {m, i};
        }
    return pilotos;
}

/// One race over the network on this machine, from its start to its results table.
class CarreraEnRed {
  public:
    CarreraEnRed(Video& video, SesionRed& sesion, const Fuentes& fuentes, std::atomic<int>& ticks,
                 const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite)
        : video(video), sesion(sesion), fuentes(fuentes), ticks(ticks),
          cerrarVentana(cerrarVentana), limite(limite), pantalla(fuentes) {}

    /// Runs the race the session is in until it is over here or its table is due; false,
    /// with the loader's reason, when the host's track is refused (nothing run).
    bool Correr(std::string& error) {
        Control* locales[Carrera::MAX_JUGADORES] = {};
        for (int i = 0; i < Carrera::MAX_JUGADORES; ++i)
            locales[i] = carrera.ControlConfigurado(i);
        try {
            red.Preparar(sesion, carrera, locales, video.ancho, video.alto);
        } catch (const Excepcion& e) {
            std::fprintf(stderr, "vuelta: %s\n", e.what());
            error = e.what();
            return false;
        }
        pantalla.NombrarEnRed(sesion.Yo(), PilotosDe(sesion));
        ModoRed modo(red, carrera, LeerInterruptor("results", stderr));
        const SuperposicionRed superposicion(red, sesion, fuentes.smallFont, video.mostrarFps);
        BucleCarrera::Jugar(video, carrera, modo, fuentes, ticks, cerrarVentana, limite,
                            LeerInterruptor("countdown", stderr), &superposicion);
        verResultados = modo.verResultados && !cerrarVentana;
        dejar = modo.dejar;
        Avanzar(ticks); // saves the replay when the race is over here
        return true;
    }

    bool VerResultados() const { return verResultados; }

    /// The results table until a key is chosen there, the race running on behind it while
    /// it runs here (this machine leaves it first when its people had not all finished).
    /// seguir, asked every turn, may end the table (as MENU).
    Eleccion Tabla(ClaveTraduccion teclas, const std::function<bool()>& seguir) {
        pantalla.PonerTeclas(teclas);
        ModoResultados modo([&](std::atomic<int>& t) {
            Avanzar(t);
            return seguir();
        });
        Bucle(modo);
        return modo.Elegida();
    }

    /// The table stays while the race ends here (after SalirCarrera) and until listo says.
    void EsperarFin(const std::function<bool()>& listo) {
        Espera modo(*this, listo);
        Bucle(modo);
    }

    const CarreraRed& Red() const { return red; }

  private:
    /// Turns that keep the table on screen until the race is over here and listo holds.
    class Espera : public ModoCarrera {
      public:
        Espera(CarreraEnRed& c, const std::function<bool()>& listo) : c(c), listo(listo) {}
        bool Turno(const TeclasCarrera& teclas, std::atomic<int>& t) override {
            c.Avanzar(t);
            return !teclas.cerrar && (c.red.EnCurso() || !listo());
        }

      private:
        CarreraEnRed& c;
        std::function<bool()> listo;
    };

    void Bucle(ModoCarrera& modo) {
        BucleCarrera::Ventana ventana;
        ventana.leerTeclas = [this] { return BucleCarrera::LeerTeclado(cerrarVentana); };
        ventana.dibujar = [this](int) { pantalla.Mostrar(video, carrera, repeticion); };
        CuentaAtras sinLuces(false);
        BucleCarrera::Correr(carrera, modo, sinLuces, ticks, limite, ventana);
    }

    /// The race runs on behind the table while it runs here; once it is over here its replay
    /// is saved, the same on every machine.
    void Avanzar(std::atomic<int>& t) {
        if (red.EnCurso())
            red.Turno(dejar, false, t);
        else
            sesion.Atender();
        if (!red.EnCurso()) {
            t = 0;
            if (!guardada) {
                guardada = true;
                repeticion = GuardarRepeticion(red.Resultado());
            }
        }
    }

    Video& video;
    SesionRed& sesion;
    const Fuentes& fuentes;
    std::atomic<int>& ticks;
    const std::atomic<bool>& cerrarVentana;
    LimiteFotogramas& limite;
    // The network drivers outlive the cars that use them.
    CarreraRed red;
    Carrera carrera;
    PantallaResultados pantalla;
    std::string repeticion;
    bool guardada = false;
    bool verResultados = false;
    bool dejar = false;
};

} // namespace

Eleccion EmpezarCarreraRed(Video& video, SesionAnfitrion& sesion, const std::string& circuito,
                           const Fuentes& fuentes, std::atomic<int>& ticks,
                           const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite) {
    const std::string ruta = FicheroCircuito::Ruta(circuito);
    std::string texto, error;
    if (!FicheroCircuito::Leer(ruta, texto, error)) {
        std::fprintf(stderr, "vuelta: %s\n", error.c_str());
        return Eleccion::MENU;
    }
    if (!sesion.Empezar(circuito, texto))
        return Eleccion::MENU;
    CarreraEnRed carrera(video, sesion, fuentes, ticks, cerrarVentana, limite);
    if (!carrera.Correr(error)) {
        sesion.Anular(error);
        return Eleccion::MENU;
    }
    if (!carrera.VerResultados())
        return Eleccion::MENU;
    const Eleccion eleccion = carrera.Tabla(CLAVE_RESULTS_KEYS, [] { return true; });
    // The host's choice ends the race everywhere; before another, the machines of this one
    // say whether they race again.
    sesion.SalirCarrera();
    const auto desde = std::chrono::steady_clock::now();
    carrera.EsperarFin([&] {
        return eleccion == Eleccion::MENU || sesion.TodosDeVuelta() ||
               std::chrono::steady_clock::now() - desde > ESPERA_DE_VUELTA;
    });
    return cerrarVentana ? Eleccion::MENU : eleccion;
}

bool JugarCarreraRed(Video& video, SesionInvitado& sesion, const Fuentes& fuentes,
                     std::atomic<int>& ticks, const std::atomic<bool>& cerrarVentana,
                     LimiteFotogramas& limite) {
    std::string error;
    CarreraEnRed carrera(video, sesion, fuentes, ticks, cerrarVentana, limite);
    if (!carrera.Correr(error)) {
        sesion.RehusarPista(error);
        return false;
    }
    if (!carrera.VerResultados())
        return false;
    // R says ready for the host's next race (or no longer ready); the host's start of it
    // leaves the table for that race.
    const auto siguiente = [&] {
        return !carrera.Red().EnCurso() && sesion.EstadoSesion() == SesionRed::Estado::CARRERA;
    };
    for (;;) {
        const Eleccion eleccion =
            carrera.Tabla(sesion.Listo() ? CLAVE_RESULTS_KEYS_READY : CLAVE_RESULTS_KEYS_JOINER,
                          [&] { return !siguiente(); });
        if (siguiente())
            return !cerrarVentana;
        if (eleccion == Eleccion::OTRA_VEZ)
            sesion.PonerListo(!sesion.Listo());
        else if (eleccion == Eleccion::MENU)
            break;
    }
    sesion.PonerListo(false);
    sesion.SalirCarrera();
    return false;
}
