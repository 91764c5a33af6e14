#include "app/HiloFondo.h"

#include <allegro.h>
#include <allegro/platform/aintunix.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace {

// The library's interface is a table of plain functions, so the state lives here.
struct Estado {
    std::mutex cerrojo;
    /// Signalled when the functions may run again or the thread must end.
    std::condition_variable aviso;
    std::thread hilo;
    bool vivo = false;
    /// Changed under the lock; read without it by the library's signal handler.
    std::atomic<int> bloqueos{0};
    bg_func funciones[HiloFondo::MAXIMO_FUNCIONES] = {};
};

// Never destroyed: the library stops the thread from its own exit handler, which may run
// after static destructors.
Estado& estado = *new Estado;

// True on the thread itself, which holds the lock while the functions run. The library may
// call back from a function: Xlib ends the program from the input function when the X
// connection is lost, and the library's exit handler then stops this thread.
thread_local bool enElHilo = false;

// The lock, unless this is the thread, which holds it already.
std::unique_lock<std::mutex> Cerrar() {
    if (enElHilo)
        return {};
    return std::unique_lock<std::mutex>(estado.cerrojo);
}

void Bucle() {
    enElHilo = true;
    // Signals belong to the main thread, as with the library's own thread.
    sigset_t todas;
    sigfillset(&todas);
    pthread_sigmask(SIG_BLOCK, &todas, nullptr);

    using Reloj = std::chrono::steady_clock;
    const auto periodo = std::chrono::microseconds(HiloFondo::PERIODO);
    auto siguiente = Reloj::now() + periodo;
    std::unique_lock<std::mutex> cerrojo(estado.cerrojo);
    for (;;) {
        estado.aviso.wait_until(cerrojo, siguiente, [] { return !estado.vivo; });
        estado.aviso.wait(cerrojo, [] { return estado.bloqueos == 0 || !estado.vivo; });
        if (!estado.vivo)
            break;
        for (bg_func f : estado.funciones)
            if (f)
                f(1);
        // Late by more than a period (a long callback, a busy machine): no burst of calls.
        siguiente += periodo;
        const auto ahora = Reloj::now();
        if (siguiente < ahora)
            siguiente = ahora + periodo;
    }
}

int Iniciar() {
    std::lock_guard<std::mutex> cerrojo(estado.cerrojo);
    for (bg_func& f : estado.funciones)
        f = nullptr;
    estado.bloqueos = 0;
    estado.vivo = true;
    try {
        estado.hilo = std::thread(Bucle);
    } catch (const std::system_error&) {
        estado.vivo = false;
        return -1;
    }
    return 0;
}

void Terminar() {
    {
        auto cerrojo = Cerrar();
        estado.vivo = false;
    }
    if (enElHilo) {
        // It cannot wait for itself: it ends once the function that stopped it returns.
        estado.hilo.detach();
        return;
    }
    estado.aviso.notify_all();
    if (estado.hilo.joinable())
        estado.hilo.join();
}

int Registrar(bg_func funcion) {
    auto cerrojo = Cerrar();
    for (bg_func& f : estado.funciones)
        if (!f) {
            f = funcion;
            return 0;
        }
    return -1;
}

int Quitar(bg_func funcion) {
    auto cerrojo = Cerrar();
    for (bg_func& f : estado.funciones)
        if (f == funcion) {
            f = nullptr;
            return 0;
        }
    return -1;
}

void Habilitar() {
    bool libre;
    {
        auto cerrojo = Cerrar();
        libre = --estado.bloqueos == 0;
    }
    if (libre)
        estado.aviso.notify_all();
}

void Deshabilitar() {
    auto cerrojo = Cerrar();
    estado.bloqueos++;
}

int Deshabilitado() {
    return estado.bloqueos;
}

} // namespace

void HiloFondo::Instalar() {
    // The X system driver always starts the manager named _bg_man_pthreads: its table is
    // filled with these functions, which keep its contract.
    _bg_man_pthreads.multi_threaded = 1;
    _bg_man_pthreads.init = Iniciar;
    _bg_man_pthreads.exit = Terminar;
    _bg_man_pthreads.register_func = Registrar;
    _bg_man_pthreads.unregister_func = Quitar;
    _bg_man_pthreads.enable_interrupts = Habilitar;
    _bg_man_pthreads.disable_interrupts = Deshabilitar;
    _bg_man_pthreads.interrupts_disabled = Deshabilitado;
}
