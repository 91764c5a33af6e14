#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

/// A private temporary file holding texto; removed when it goes out of scope.
class FicheroTemporal {
  public:
    explicit FicheroTemporal(const std::string& texto) {
        const char* carpeta = std::getenv("TMPDIR");
        ruta = std::string(carpeta != nullptr && carpeta[0] == '/' ? carpeta : "/tmp") +
               "/vuelta-pista-XXXXXX";
        const int fd = mkstemp(&ruta[0]); // created with mode 0600
        if (fd < 0) {
            ruta.clear();
            return;
        }
        std::size_t escritos = 0;
        while (escritos < texto.size()) {
            const ssize_t n = write(fd, texto.data() + escritos, texto.size() - escritos);
            if (n <= 0)
                break;
            escritos += static_cast<std::size_t>(n);
        }
        bien = escritos == texto.size();
        close(fd);
    }
    ~FicheroTemporal() {
        if (!ruta.empty())
            unlink(ruta.c_str());
    }
    FicheroTemporal(const FicheroTemporal&) = delete;
    FicheroTemporal& operator=(const FicheroTemporal&) = delete;

    /// A loader's message about this file without the file's name, which means nothing to
    /// people: what follows `"ruta": `, or the whole message when it does not name it.
    std::string SinRuta(const std::string& mensaje) const {
        const std::string marca = ruta + "\": ";
        const std::size_t en = mensaje.find(marca);
        return en == std::string::npos ? mensaje : mensaje.substr(en + marca.size());
    }

    std::string ruta;
    bool bien = false;
};
