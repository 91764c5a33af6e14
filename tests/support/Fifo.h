#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

/// A FIFO (named pipe) in place of a file the game reads, and a way to see that a reader
/// gives up on it at once instead of waiting for a writer that never comes.
class Fifo {
  public:
    explicit Fifo(std::string r) : ruta(std::move(r)) {
        unlink(ruta.c_str());
        creado = mkfifo(ruta.c_str(), 0600) == 0;
    }
    ~Fifo() { unlink(ruta.c_str()); }
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    /// Runs leer on another thread; true when it returned within plazo. When it did not, it
    /// is stuck on the FIFO: a writer is opened and closed until it gets end of file and
    /// returns, so that a faulty reader fails the test instead of hanging it.
    template <class F>
    bool TerminaAntes(F leer, std::chrono::milliseconds plazo = std::chrono::seconds(5)) {
        std::future<void> hecho = std::async(std::launch::async, leer);
        if (hecho.wait_for(plazo) == std::future_status::ready)
            return true;
        while (hecho.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            const int fd = open(ruta.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                close(fd);
        }
        return false;
    }

    const std::string ruta;
    bool creado = false;
};
