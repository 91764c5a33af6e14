#include "world/PlanoCircuito.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "base/Excepcion.h"
#include "base/FicheroCircuito.h"
#include "world/Circuito.h"
#include "world/Marcas.h"

namespace {

enum class Lectura { BIEN, FIN, NO_NUMERO, FUERA_DE_RANGO };

/// Reads one real. Tells a token that is no number (which ends the marker list)
/// from one that is a number the game cannot use (nan, inf, overflow).
Lectura LeerReal(std::istream& entrada, double& valor) {
    valor = 0.0;
    entrada >> valor;
    if (entrada)
        return std::isfinite(valor) ? Lectura::BIEN : Lectura::FUERA_DE_RANGO;
    if (valor != 0.0)
        return Lectura::FUERA_DE_RANGO; // overflow stores the largest value
    if (entrada.eof())
        return Lectura::FIN;
    entrada.clear();
    std::string palabra;
    entrada >> palabra;
    char* fin = nullptr;
    const double v = std::strtod(palabra.c_str(), &fin);
    if (!palabra.empty() && *fin == '\0' && !std::isfinite(v))
        return Lectura::FUERA_DE_RANGO;
    return Lectura::NO_NUMERO;
}

[[noreturn]] void Rechazar(const std::string& origen, const std::string& motivo) {
    throw Excepcion(origen + ": " + motivo);
}

bool Acotada(double v, double cota) {
    return std::fabs(v) <= cota;
}

void LeerCoordenada(std::istream& entrada, double& valor, const std::string& origen) {
    const Lectura r = LeerReal(entrada, valor);
    if (r == Lectura::FUERA_DE_RANGO ||
        (r == Lectura::BIEN && !Acotada(valor, Circuito::COORDENADA_MAXIMA)))
        Rechazar(origen, "a coordinate of the start line is not a number within +/-1e6");
    if (r != Lectura::BIEN)
        Rechazar(origen, "the header (name, laps, start line x1 y1 x2 y2) cannot be read");
}

/// The track's name word, lap count and start line, the start line checked for length.
struct Cabecera {
    std::string palabra; ///< the track's name as written
    int vueltas = 0;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

Cabecera LeerCabecera(std::istream& entrada, const std::string& origen) {
    Cabecera c;
    if (!(entrada >> c.palabra >> c.vueltas))
        Rechazar(origen, "the header (name, laps, start line x1 y1 x2 y2) cannot be read");
    if (c.palabra.size() > Marcas::NOMBRE_MAXIMO)
        Rechazar(origen, "its name (the first word) is longer than " +
                             std::to_string(Marcas::NOMBRE_MAXIMO) + " bytes");
    if (c.vueltas < 1 || c.vueltas > Circuito::VUELTAS_MAXIMAS)
        Rechazar(origen, "the lap count is " + std::to_string(c.vueltas) + ": it must be 1 to " +
                             std::to_string(Circuito::VUELTAS_MAXIMAS));
    LeerCoordenada(entrada, c.x1, origen);
    LeerCoordenada(entrada, c.y1, origen);
    LeerCoordenada(entrada, c.x2, origen);
    LeerCoordenada(entrada, c.y2, origen);
    const double largoCuadrado = (c.x2 - c.x1) * (c.x2 - c.x1) + (c.y2 - c.y1) * (c.y2 - c.y1);
    if (!(largoCuadrado >= Circuito::LARGO_SALIDA_MINIMO * Circuito::LARGO_SALIDA_MINIMO))
        Rechazar(origen,
                 "the ends of the start line coincide (they must be at least 1 unit apart)");
    return c;
}

/// One marker record (x y angle), or false at the first token that is no number.
bool LeerRegistro(std::istream& entrada, PlanoCircuito::Poste& r, size_t leidos,
                  const std::string& origen) {
    double* campos[3] = {&r.x, &r.y, &r.grados};
    for (double* campo : campos) {
        const Lectura l = LeerReal(entrada, *campo);
        if (l == Lectura::FUERA_DE_RANGO ||
            (l == Lectura::BIEN && !Acotada(*campo, Circuito::COORDENADA_MAXIMA)))
            Rechazar(origen, "marker " + std::to_string(leidos + 1) +
                                 " holds a value that is not a number within +/-1e6");
        if (l != Lectura::BIEN)
            return false;
    }
    return true;
}

/// The marker records up to the end of the file or the first token that is no number.
std::vector<PlanoCircuito::Poste> LeerBalizas(std::istream& entrada, const std::string& origen) {
    std::vector<PlanoCircuito::Poste> registros;
    PlanoCircuito::Poste r;
    while (LeerRegistro(entrada, r, registros.size(), origen)) {
        if (registros.size() >= static_cast<size_t>(Circuito::BALIZAS_MAXIMAS))
            Rechazar(origen, "more than " + std::to_string(Circuito::BALIZAS_MAXIMAS) + " markers");
        registros.push_back(r);
    }
    if (registros.empty())
        Rechazar(origen, "it holds no marker record (x y angle)");
    return registros;
}

/// The fewest digits that read back to the same double.
void EscribirNumero(std::string& texto, double v) {
    char b[32];
    const auto r = std::to_chars(b, b + sizeof b, v);
    texto.append(b, r.ptr);
}

} // namespace

PlanoCircuito PlanoCircuito::Leer(const std::string& texto, const std::string& origen) {
    if (texto.size() > FicheroCircuito::TAMANO_MAXIMO)
        Rechazar(origen,
                 "it is larger than " + std::to_string(FicheroCircuito::TAMANO_MAXIMO) + " bytes");
    std::istringstream entrada(texto);
    const Cabecera c = LeerCabecera(entrada, origen);
    PlanoCircuito p;
    p.postes = LeerBalizas(entrada, origen);
    p.palabra = c.palabra;
    p.vueltas = c.vueltas;
    p.x1 = c.x1;
    p.y1 = c.y1;
    p.x2 = c.x2;
    p.y2 = c.y2;
    return p;
}

std::string PlanoCircuito::Escribir() const {
    std::string t = palabra + "\n" + std::to_string(vueltas) + "\n";
    const double salida[4] = {x1, y1, x2, y2};
    for (int i = 0; i < 4; ++i) {
        EscribirNumero(t, salida[i]);
        t += i < 3 ? ' ' : '\n';
    }
    for (const Poste& p : postes) {
        EscribirNumero(t, p.x);
        t += ' ';
        EscribirNumero(t, p.y);
        t += ' ';
        EscribirNumero(t, p.grados);
        t += '\n';
    }
    return t;
}

bool PlanoCircuito::operator==(const PlanoCircuito& o) const {
    if (palabra != o.palabra || vueltas != o.vueltas || x1 != o.x1 || y1 != o.y1 || x2 != o.x2 ||
        y2 != o.y2 || postes.size() != o.postes.size())
        return false;
    for (size_t i = 0; i < postes.size(); ++i)
        if (postes[i].x != o.postes[i].x || postes[i].y != o.postes[i].y ||
            postes[i].grados != o.postes[i].grados)
            return false;
    return true;
}
