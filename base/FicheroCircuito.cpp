#include "base/FicheroCircuito.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/DatosUsuario.h"

namespace {

/// A descriptor closed when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0)
            close(fd);
    }
    // Not copyable, since two owners would close the same descriptor twice.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    const int fd;
};

// Empties texto so that a failed read hands over no partial track, and returns false so that Leer
// can return the call directly.
bool Fallar(const std::string& ruta, const std::string& motivo, std::string& texto,
            std::string& error) {
    texto.clear();
    error = FicheroCircuito::Nombre(ruta) + ": " + motivo;
    return false;
}

} // namespace

std::string FicheroCircuito::Nombre(const std::string& ruta) {
    return "Track file \"" + ruta + "\"";
}

bool FicheroCircuito::Leer(const std::string& ruta, std::string& texto, std::string& error) {
    texto.clear();
    // O_NONBLOCK: opening a FIFO must not wait for a writer; a regular file ignores it.
    const Descriptor f(open(ruta.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info;
    if (f.fd < 0 || fstat(f.fd, &info) != 0)
        return Fallar(ruta, "cannot be opened", texto, error);
    if (!S_ISREG(info.st_mode))
        return Fallar(ruta, "it is not a regular file", texto, error);
    const std::string demasiado = "it is larger than " + std::to_string(TAMANO_MAXIMO) + " bytes";
    if (static_cast<unsigned long long>(info.st_size) > TAMANO_MAXIMO)
        return Fallar(ruta, demasiado, texto, error);
    // The size from fstat only spares reallocations; the end of the file is decided by read
    // returning 0.
    texto.reserve(static_cast<std::size_t>(info.st_size));
    char bloque[16384];
    for (;;) {
        const ssize_t n = read(f.fd, bloque, sizeof bloque);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Fallar(ruta, std::string("cannot be read: ") + std::strerror(errno), texto,
                          error);
        if (n == 0)
            return true;
        // The file may have grown since fstat.
        if (texto.size() + static_cast<std::size_t>(n) > TAMANO_MAXIMO)
            return Fallar(ruta, demasiado, texto, error);
        texto.append(bloque, static_cast<std::size_t>(n));
    }
}

std::string FicheroCircuito::CarpetaPropia() {
    const std::string datos = DatosUsuario::Carpeta();
    return datos.empty() ? std::string() : datos + "/tracks/";
}

std::string FicheroCircuito::Ruta(const std::string& fichero) {
    return !fichero.empty() && fichero[0] == '/' ? fichero : CARPETA + fichero;
}
