#include "base/DatosUsuario.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int MAX_APARTADOS = 1000; // ".bad" names tried before giving up

// Takes the reason from errno, so it must run right after the call that failed, before a close or
// unlink can change it.
std::string Error(const std::string& que, const std::string& ruta) {
    return que + " \"" + ruta + "\": " + std::strerror(errno);
}

// The part before the last slash: "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".".
std::string CarpetaDe(const std::string& ruta) {
    const std::size_t barra = ruta.rfind('/');
    if (barra == std::string::npos)
        return ".";
    return barra == 0 ? "/" : ruta.substr(0, barra);
}

// write may take fewer bytes than asked, so the loop advances by what was accepted until nothing
// is left; a signal's EINTR only repeats the call. Empty content succeeds without writing.
bool EscribirTodo(int fd, const std::string& contenido) {
    const char* p = contenido.data();
    std::size_t resta = contenido.size();
    while (resta > 0) {
        const ssize_t n = write(fd, p, resta);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        resta -= static_cast<std::size_t>(n);
    }
    return true;
}

// The rename is durable only once the folder's entry is on disk too.
void SincronizarCarpeta(const std::string& carpeta) {
    const int fd = open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

// A path that stat cannot examine counts as not read-only, which lets EscribirAtomico create a
// file that does not exist yet.
bool DatosUsuario::SoloLectura(const std::string& ruta) {
    struct stat info;
    if (stat(ruta.c_str(), &info) != 0)
        return false;
    // The owner's write bit too: access() lets root write anything.
    return (info.st_mode & S_IWUSR) == 0 || access(ruta.c_str(), W_OK) != 0;
}

namespace {

// $VARIABLE/vuelta when the variable is absolute, else $HOME/enCasa/vuelta, else "".
std::string CarpetaXdg(const char* variable, const char* enCasa) {
    const char* xdg = std::getenv(variable);
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/vuelta";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/" + enCasa + "/vuelta";
    return "";
}

} // namespace

std::string DatosUsuario::Carpeta() {
    return CarpetaXdg("XDG_DATA_HOME", ".local/share");
}

std::string DatosUsuario::CarpetaAjustes() {
    return CarpetaXdg("XDG_CONFIG_HOME", ".config");
}

bool DatosUsuario::CrearCarpeta(const std::string& carpeta, std::string& error) {
    if (carpeta.empty()) {
        error = "no data folder: neither XDG_DATA_HOME nor HOME is set to an absolute path";
        return false;
    }
    // Tries each prefix that ends before a slash, then the whole path: "/a/b" makes "/a" and
    // "/a/b". Starting at 1 skips the leading slash, and EEXIST is accepted because most parents
    // are usually there.
    for (std::size_t i = 1; i <= carpeta.size(); ++i) {
        if (i < carpeta.size() && carpeta[i] != '/')
            continue;
        const std::string parte = carpeta.substr(0, i);
        if (mkdir(parte.c_str(), 0700) != 0 && errno != EEXIST) {
            error = Error("cannot create the folder", parte);
            return false;
        }
    }
    // EEXIST also comes back for a plain file of that name, so the final path must prove to be a
    // folder.
    struct stat info;
    if (stat(carpeta.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        error = Error("cannot use the folder", carpeta);
        return false;
    }
    return true;
}

bool DatosUsuario::EscribirAtomico(const std::string& ruta, const std::string& contenido,
                                   std::string& error) {
    const std::string carpeta = CarpetaDe(ruta);
    if (SoloLectura(ruta)) {
        error = "\"" + ruta + "\" is read-only and is left as it is";
        return false;
    }
    // The temporary name extends ruta itself, which keeps both in one folder: rename cannot cross
    // file systems. mkstemp fills in the X's, hence the writable, null-terminated copy.
    std::string plantilla = ruta + ".tmp.XXXXXX";
    std::vector<char> nombre(plantilla.begin(), plantilla.end());
    nombre.push_back('\0');
    const int fd = mkstemp(nombre.data());
    if (fd < 0) {
        error = Error("cannot write in the folder", carpeta);
        return false;
    }
    const std::string temporal(nombre.data());
    // The sync comes before the rename; otherwise a crash could leave the new name on a file whose
    // data never reached the disk.
    bool bien = EscribirTodo(fd, contenido) && fsync(fd) == 0;
    if (!bien)
        error = Error("cannot write", temporal);
    // Closes in every case, but a close error is reported only if no earlier one already filled
    // error.
    if (close(fd) != 0 && bien) {
        error = Error("cannot write", temporal);
        bien = false;
    }
    if (bien && rename(temporal.c_str(), ruta.c_str()) != 0) {
        error = Error("cannot replace", ruta);
        bien = false;
    }
    if (!bien) {
        unlink(temporal.c_str());
        return false;
    }
    SincronizarCarpeta(carpeta);
    return true;
}

bool DatosUsuario::Leer(const std::string& ruta, std::size_t maximo, std::string& contenido,
                        bool& existe, std::string& error) {
    contenido.clear();
    existe = false;
    // Without O_NONBLOCK a FIFO would block the open until someone writes to it.
    const int fd = open(ruta.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        error = Error("cannot read", ruta);
        return false;
    }
    existe = true;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        error = "\"" + ruta + "\" is not a regular file";
        return false;
    }
    char bloque[4096];
    bool bien = true;
    for (;;) {
        const ssize_t n = read(fd, bloque, sizeof bloque);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = Error("cannot read", ruta);
            bien = false;
            break;
        }
        if (n == 0)
            break;
        // Tested before appending, so contenido never exceeds maximo; a file of exactly maximo
        // bytes is accepted.
        if (contenido.size() + static_cast<std::size_t>(n) > maximo) {
            error = "\"" + ruta + "\" is larger than " + std::to_string(maximo) + " bytes";
            bien = false;
            break;
        }
        contenido.append(bloque, static_cast<std::size_t>(n));
    }
    close(fd);
    return bien;
}

std::string DatosUsuario::Apartar(const std::string& ruta) {
    struct stat info;
    if (lstat(ruta.c_str(), &info) != 0 || !(S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)))
        return "";
    // Tries ".bad", then ".bad1" up to ".bad999". Only a taken name moves on to the next; any
    // other link error ends the search.
    for (int i = 0; i < MAX_APARTADOS; ++i) {
        const std::string destino = ruta + ".bad" + (i == 0 ? "" : std::to_string(i));
        // link() refuses an existing name, so nothing is ever overwritten.
        if (link(ruta.c_str(), destino.c_str()) == 0) {
            unlink(ruta.c_str());
            return destino;
        }
        if (errno != EEXIST)
            return "";
    }
    return "";
}
