#include "play/GuardaMarcas.h"

#include <vector>

#include "race/Carrera.h"
#include "replay/Grabacion.h"
#include "replay/Repeticion.h"
#include "replay/VerificacionMarca.h"
#include "world/ArchivoMarcas.h"

GuardaMarcas::GuardaMarcas(Carrera& c, const Grabacion& g, ArchivoMarcas* a,
                           const Marcas::Clave& k, const std::string& n, const std::string& t,
                           std::FILE* av)
    : carrera(c), grabacion(g), archivo(a), clave(k), nombre(n), texto(t), avisos(av) {
    carrera.UsarMarcas(archivo, clave);
}

int GuardaMarcas::Atender() {
    const std::vector<Carrera::MarcaPendiente> pendientes = carrera.TomarMarcasPendientes();
    if (pendientes.empty() || !archivo)
        return 0;
    const Repeticion repeticion = grabacion.Resultado(nombre, texto);
    const std::string bytes = repeticion.Escribir();
    int escritas = 0;
    for (const Carrera::MarcaPendiente& p : pendientes) {
        std::string motivo;
        if (VerificacionMarca::Comprobar(repeticion, "of the race just run", clave, p.tipo,
                                         p.marca, motivo)) {
            escritas += archivo->Anotar(clave, p.tipo, p.marca, bytes) ? 1 : 0;
        } else if (avisos) {
            std::fprintf(avisos, "vuelta: records: a record its replay does not prove is not "
                                 "saved: %s\n",
                         motivo.c_str());
            std::fflush(avisos);
        }
    }
    return escritas;
}
