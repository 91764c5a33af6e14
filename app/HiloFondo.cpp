#include "app/HiloFondo.h"

#include "base/InternosAllegro.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

using FuncionFondo = InternosAllegro::FuncionFondo;

// The library's interface is a table of plain functions, so the state lives here.
struct Estado {
    std::mutex cerrojo;
    /// Signalled when the functions may run again or the thread must end.
    std::condition_variable aviso;
    /// Wakes the thread's waits: the thread must end, or Despertar was called. Never closed.
    int despertador = -1;
    std::thread hilo;
    std::atomic<bool> vivo{false};
    /// The X connection when running by events, else -1.
    std::atomic<int> conexion{-1};
    std::atomic<bool> despierto{false};
    /// Changed under the lock; read without it by the library's signal handler.
    std::atomic<int> bloqueos{0};
    FuncionFondo funciones[HiloFondo::MAXIMO_FUNCIONES] = {};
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

using Reloj = std::chrono::steady_clock;

void Avisar() {
    const std::uint64_t uno = 1;
    // A full counter already wakes the thread: nothing to do if the write fails.
    [[maybe_unused]] const ssize_t escritos = write(estado.despertador, &uno, sizeof uno);
}

// Sleeps until hasta, the thread must end, or, with atento, Despertar was called or the
// descriptor (if any) has input.
void Esperar(Reloj::time_point hasta, bool atento, int descriptor) {
    pollfd fds[2] = {{estado.despertador, POLLIN, 0}, {descriptor, POLLIN, 0}};
    const nfds_t cuantos = atento && descriptor >= 0 ? 2 : 1;
    for (;;) {
        if (!estado.vivo || (atento && estado.despierto))
            return;
        const auto falta = hasta - Reloj::now();
        if (falta <= Reloj::duration::zero())
            return;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(falta).count();
        const timespec espera{static_cast<time_t>(ns / 1000000000),
                              static_cast<long>(ns % 1000000000)};
        if (ppoll(fds, cuantos, &espera, nullptr) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            std::uint64_t cuenta;
            [[maybe_unused]] const ssize_t leidos =
                read(estado.despertador, &cuenta, sizeof cuenta);
        }
        // Input, or the connection broken: the function is what finds out which.
        if (cuantos == 2 && fds[1].revents)
            return;
    }
}

int Registradas() {
    int n = 0;
    for (FuncionFondo f : estado.funciones)
        n += f != nullptr;
    return n;
}

void Bucle() {
    enElHilo = true;
    // Signals belong to the main thread, as with the library's own thread.
    sigset_t todas;
    sigfillset(&todas);
    pthread_sigmask(SIG_BLOCK, &todas, nullptr);

    const auto periodo = std::chrono::microseconds(HiloFondo::PERIODO);
    const auto esperaMaxima = std::chrono::microseconds(HiloFondo::ESPERA_MAXIMA);
    auto siguiente = Reloj::now() + periodo;
    bool porEventos = false;
    for (;;) {
        Esperar(siguiente, false, -1);
        if (porEventos)
            Esperar(siguiente - periodo + esperaMaxima, true, estado.conexion);
        std::unique_lock<std::mutex> cerrojo(estado.cerrojo);
        estado.aviso.wait(cerrojo, [] { return estado.bloqueos == 0 || !estado.vivo; });
        if (!estado.vivo)
            break;
        estado.despierto = false;
        for (FuncionFondo f : estado.funciones)
            if (f)
                f(1);
        // By events only while the X input function runs alone (no sound mixing, say).
        porEventos = estado.conexion >= 0 && Registradas() == 1;
        cerrojo.unlock();
        // Late by more than a period (a long callback, a busy machine): no burst of calls.
        siguiente += periodo;
        const auto ahora = Reloj::now();
        if (siguiente < ahora)
            siguiente = ahora + periodo;
    }
}

int Iniciar() {
    std::lock_guard<std::mutex> cerrojo(estado.cerrojo);
    for (FuncionFondo& f : estado.funciones)
        f = nullptr;
    estado.bloqueos = 0;
    estado.conexion = -1;
    estado.despierto = false;
    if (estado.despertador < 0)
        estado.despertador = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (estado.despertador < 0)
        return -1;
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
    Avisar();
    if (estado.hilo.joinable())
        estado.hilo.join();
}

int Registrar(FuncionFondo funcion) {
    auto cerrojo = Cerrar();
    for (FuncionFondo& f : estado.funciones)
        if (!f) {
            f = funcion;
            return 0;
        }
    return -1;
}

int Quitar(FuncionFondo funcion) {
    auto cerrojo = Cerrar();
    for (FuncionFondo& f : estado.funciones)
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

void HiloFondo::PorEventos(int descriptor) {
    estado.conexion = descriptor;
}

void HiloFondo::Despertar() {
    estado.despierto = true;
    if (estado.vivo)
        Avisar();
}

bool HiloFondo::Instalar() {
    return InternosAllegro::SustituirHiloFondo(
        {Iniciar, Terminar, Registrar, Quitar, Habilitar, Deshabilitar, Deshabilitado});
}
