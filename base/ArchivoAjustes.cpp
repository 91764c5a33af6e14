#include "base/ArchivoAjustes.h"

#include "base/DatosUsuario.h"

#include <allegro.h>

#include <utility>

ArchivoAjustes::ArchivoAjustes(std::string c, std::FILE* a) : carpeta(std::move(c)), avisos(a) {}

void ArchivoAjustes::Avisar(const std::string& problema) {
    if (!avisos || problema == avisado)
        return;
    avisado = problema;
    std::fprintf(avisos, "vuelta: settings: %s\n", problema.c_str());
    std::fflush(avisos);
}

void ArchivoAjustes::Cargar() {
    ajustes = Ajustes();
    if (carpeta.empty())
        return;
    const std::string ruta = Ruta();
    std::string texto, error;
    bool existe = false;
    if (DatosUsuario::Leer(ruta, Ajustes::TAMANO_MAXIMO, texto, existe, error) && !existe)
        return;
    if (error.empty() && ajustes.Leer(texto, error))
        return;
    const std::string aparte = DatosUsuario::Apartar(ruta);
    if (aparte.empty()) {
        // It stays where it is; writing over it would lose it.
        guardando = false;
        Avisar("\"" + ruta + "\" cannot be used (" + error +
               ") nor set aside; the defaults are used and settings will not be saved");
        return;
    }
    Avisar("\"" + ruta + "\" cannot be used (" + error + "); kept as \"" + aparte +
           "\", the defaults are used");
}

bool ArchivoAjustes::Guardar(const Ajustes& valores) {
    ajustes = valores;
    std::string error;
    if (carpeta.empty())
        error = "no settings folder: neither XDG_CONFIG_HOME nor HOME is set to an absolute path";
    else if (guardando && DatosUsuario::CrearCarpeta(carpeta, error) &&
             DatosUsuario::EscribirAtomico(Ruta(), ajustes.Escribir(), error))
        return true;
    if (guardando || !error.empty())
        Avisar(error + "; settings will not be saved");
    guardando = false;
    return false;
}

bool ArchivoAjustes::Cambiar(const Ajustes& cambios) {
    Ajustes nuevos = ajustes;
    for (const Ajustes::Definicion* d = Ajustes::Inicio(); d != Ajustes::Fin(); ++d)
        if (const std::string* valor = cambios.Valor(d->seccion, d->clave))
            nuevos.Poner(d->seccion, d->clave, *valor);
    if (nuevos == ajustes)
        return true;
    const bool guardado = Guardar(nuevos);
    Aplicar();
    return guardado;
}

void ArchivoAjustes::Aplicar() const {
    const std::string texto = ajustes.Escribir();
    override_config_data(texto.c_str(), static_cast<int>(texto.size()));
}
