#include "base/Ajustes.h"

#include "base/NombresTeclas.h"

#include <allegro.h>

#include <cstring>
#include <iterator>
#include <set>

namespace {

using Tipo = Ajustes::Tipo;

// One line per setting; a new setting is one more line (its section is written as it comes).
const Ajustes::Definicion DEFINICIONES[] = {
    {"game", "player1", Tipo::CONTROL, "keyb1"},
    {"game", "player2", Tipo::CONTROL, "keyb2"},
    {"game", "player3", Tipo::CONTROL, "joy1"},
    {"game", "player4", Tipo::CONTROL, "joy2"},
    {"game", "keyb1_accelerate", Tipo::TECLA, "UP"},
    {"game", "keyb1_brake", Tipo::TECLA, "DOWN"},
    {"game", "keyb1_left", Tipo::TECLA, "LEFT"},
    {"game", "keyb1_right", Tipo::TECLA, "RIGHT"},
    {"game", "keyb2_accelerate", Tipo::TECLA, "S"},
    {"game", "keyb2_brake", Tipo::TECLA, "X"},
    {"game", "keyb2_left", Tipo::TECLA, "Z"},
    {"game", "keyb2_right", Tipo::TECLA, "C"},
    {"game", "scale", Tipo::NUMERO, "1", 1, 4},
    {"game", "windowed", Tipo::NUMERO, "0", 0, 1},
    {"game", "frame_limit", Tipo::NUMERO, "0", 0, 1000},
    {"game", "show_fps", Tipo::NUMERO, "0", 0, 1},
    {"game", "language", Tipo::IDIOMA, "en.txt"},
    // The sound's volumes, with AjustesSonido's defaults (a test holds them equal).
    {"sound", "effects", Tipo::NUMERO, "7", 0, 10},
    {"sound", "music", Tipo::NUMERO, "10", 0, 10},
};

const char* const CONTROLES[] = {"keyb1", "keyb2", "joy1", "joy2", "joy3", "joy4"};
constexpr std::size_t LARGO_IDIOMA = 64; // bytes of a translation file's name
constexpr int CIFRAS_MAXIMAS = 9;        // a number's digits, so that it fits an int

std::string Nombre(const std::string& seccion, const std::string& clave) {
    return seccion + "/" + clave;
}

bool EsNumero(const std::string& valor, int minimo, int maximo) {
    if (valor.empty() || valor.size() > CIFRAS_MAXIMAS)
        return false;
    int n = 0;
    for (char c : valor) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    // "007" is not written back as it was read.
    return (valor.size() == 1 || valor[0] != '0') && n >= minimo && n <= maximo;
}

bool EsIdioma(const std::string& valor) {
    const std::string sufijo = ".txt";
    if (valor.size() <= sufijo.size() || valor.size() > LARGO_IDIOMA || valor[0] == '.' ||
        valor.compare(valor.size() - sufijo.size(), sufijo.size(), sufijo) != 0)
        return false;
    for (char c : valor)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '-'))
            return false;
    return true;
}

std::string Recortar(const std::string& s) {
    const char* blancos = " \t\r";
    const std::size_t inicio = s.find_first_not_of(blancos);
    if (inicio == std::string::npos)
        return "";
    return s.substr(inicio, s.find_last_not_of(blancos) - inicio + 1);
}

bool SeccionConocida(const std::string& seccion) {
    for (const Ajustes::Definicion* d = Ajustes::Inicio(); d != Ajustes::Fin(); ++d)
        if (seccion == d->seccion)
            return true;
    return false;
}

} // namespace

const Ajustes::Definicion* Ajustes::Inicio() {
    return std::begin(DEFINICIONES);
}

const Ajustes::Definicion* Ajustes::Fin() {
    return std::end(DEFINICIONES);
}

const Ajustes::Definicion* Ajustes::Buscar(const std::string& seccion, const std::string& clave) {
    for (const Definicion& d : DEFINICIONES)
        if (seccion == d.seccion && clave == d.clave)
            return &d;
    return nullptr;
}

bool Ajustes::Valido(const Definicion& d, const std::string& valor) {
    switch (d.tipo) {
    case Tipo::NUMERO:
        return EsNumero(valor, d.minimo, d.maximo);
    case Tipo::CONTROL:
        for (const char* c : CONTROLES)
            if (valor == c)
                return true;
        return false;
    case Tipo::TECLA:
        return nombresTeclas::Codigo(valor) != 0;
    case Tipo::IDIOMA:
        return EsIdioma(valor);
    }
    return false;
}

const char* Ajustes::PorDefecto(const char* clave) {
    const Definicion* d = Buscar("game", clave);
    return d ? d->porDefecto : "";
}

std::string Ajustes::Configurado(const char* seccion, const char* clave) {
    const Definicion* d = Buscar(seccion, clave);
    const char* porDefecto = d ? d->porDefecto : "";
    // The configuration is there once the library has started; the tools that run races
    // without it (trackcheck, carrerared) get the defaults.
    if (!system_driver)
        return porDefecto;
    return get_config_string(seccion, clave, porDefecto);
}

int Ajustes::TeclaConfigurada(const char* clave) {
    const int codigo = nombresTeclas::Codigo(Configurado("game", clave));
    return codigo != 0 ? codigo : nombresTeclas::Codigo(PorDefecto(clave));
}

bool Ajustes::Leer(const std::string& texto, std::string& error) {
    if (texto.size() > TAMANO_MAXIMO) {
        error = "it is larger than " + std::to_string(TAMANO_MAXIMO) + " bytes";
        return false;
    }
    std::map<std::string, std::string> leidos;
    std::string seccion;
    std::size_t inicio = 0;
    for (int numero = 1; inicio < texto.size(); ++numero) {
        std::size_t fin = texto.find('\n', inicio);
        if (fin == std::string::npos)
            fin = texto.size();
        const std::string linea = Recortar(texto.substr(inicio, fin - inicio));
        inicio = fin + 1;
        const std::string donde = "line " + std::to_string(numero) + ": ";
        if (linea.empty() || linea[0] == '#')
            continue;
        if (linea.front() == '[') {
            seccion = linea.back() == ']' ? linea.substr(1, linea.size() - 2) : "";
            if (!SeccionConocida(seccion)) {
                error = donde + "not a known [section]";
                return false;
            }
            continue;
        }
        const std::size_t igual = linea.find('=');
        if (igual == std::string::npos) {
            error = donde + "neither a [section], a comment nor \"key = value\"";
            return false;
        }
        const std::string clave = Recortar(linea.substr(0, igual));
        const std::string valor = Recortar(linea.substr(igual + 1));
        const Definicion* d = Buscar(seccion, clave);
        if (!d) {
            error = donde + "\"" + clave.substr(0, LARGO_IDIOMA) + "\" is not a setting of [" +
                    seccion + "]";
            return false;
        }
        if (!Valido(*d, valor)) {
            error = donde + "the value of " + clave + " is not one it may hold";
            return false;
        }
        if (!leidos.emplace(Nombre(seccion, clave), valor).second) {
            error = donde + clave + " is set twice";
            return false;
        }
    }
    valores = std::move(leidos);
    return true;
}

std::string Ajustes::Escribir() const {
    std::string texto = "# Vuelta's settings, written by its Options screen: \"key = value\" "
                        "lines under [section]\n# lines, the keys of allegro.cfg they override. "
                        "Every key is described in the README.\n";
    std::set<std::string> escritas;
    for (const Definicion& s : DEFINICIONES) {
        if (!escritas.insert(s.seccion).second)
            continue;
        std::string lineas;
        for (const Definicion& d : DEFINICIONES)
            if (std::strcmp(d.seccion, s.seccion) == 0)
                if (const std::string* v = Valor(d.seccion, d.clave))
                    lineas += std::string(d.clave) + " = " + *v + "\n";
        if (!lineas.empty())
            texto += "[" + std::string(s.seccion) + "]\n" + lineas;
    }
    return texto;
}

const std::string* Ajustes::Valor(const std::string& seccion, const std::string& clave) const {
    const auto v = valores.find(Nombre(seccion, clave));
    return v == valores.end() ? nullptr : &v->second;
}

bool Ajustes::Poner(const std::string& seccion, const std::string& clave,
                    const std::string& valor) {
    const Definicion* d = Buscar(seccion, clave);
    if (!d || !Valido(*d, valor))
        return false;
    valores[Nombre(seccion, clave)] = valor;
    return true;
}
