#include "world/Marcas.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <vector>

#include "base/Huella.h"

const char* const Marcas::CABECERA = "vuelta-records 1";
const char* const Marcas::CABECERA_PRUEBAS = "vuelta-records 2";

namespace {

constexpr std::size_t LARGO_HUELLA = 16; // hex digits
constexpr std::size_t LARGO_FECHA = 10;  // YYYY-MM-DD
constexpr int DIGITOS_TIEMPO = 7;        // TIEMPO_MAXIMO has 7 digits

bool NombreValido(const std::string& n) {
    if (n.empty() || n.size() > Marcas::NOMBRE_MAXIMO)
        return false;
    return std::all_of(n.begin(), n.end(), [](char c) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and fail the
        // test; with it, UTF-8 names pass.
        const unsigned char u = static_cast<unsigned char>(c);
        return u > ' ' && u != 0x7f;
    });
}

bool HuellaValida(const std::string& h) {
    return h.size() == LARGO_HUELLA && std::all_of(h.begin(), h.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The caller must have checked that s holds desde + cuantos characters; nothing here tests the
// length.
bool Digitos(const std::string& s, std::size_t desde, std::size_t cuantos) {
    for (std::size_t i = desde; i < desde + cuantos; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

bool FechaValida(const std::string& f) {
    if (f.size() != LARGO_FECHA || f[4] != '-' || f[7] != '-')
        return false;
    if (!Digitos(f, 0, 4) || !Digitos(f, 5, 2) || !Digitos(f, 8, 2))
        return false;
    const int mes = std::stoi(f.substr(5, 2));
    const int dia = std::stoi(f.substr(8, 2));
    return mes >= 1 && mes <= 12 && dia >= 1 && dia <= 31;
}

/// A time of 1..TIEMPO_MAXIMO ticks written in plain decimal digits; -1 otherwise.
int LeerTiempo(const std::string& s) {
    // The length limit keeps std::stoi from overflowing: seven digits reach 9999999 at most, and
    // the range test then turns 8640001 into -1. Signs fail Digitos, and leading zeros count
    // towards the seven.
    if (s.empty() || s.size() > static_cast<std::size_t>(DIGITOS_TIEMPO) ||
        !Digitos(s, 0, s.size()))
        return -1;
    const int t = std::stoi(s);
    return t >= 1 && t <= Marcas::TIEMPO_MAXIMO ? t : -1;
}

static_assert(Marcas::LINEA_MAXIMA == std::char_traits<char>::length("lap ") +
                                          Marcas::NOMBRE_MAXIMO + LARGO_HUELLA +
                                          3 * DIGITOS_TIEMPO + LARGO_FECHA + 1 + 7,
              "the longest line: the kind, seven fields, six spaces and the newline");
static_assert(Marcas::TAMANO_MAXIMO == std::char_traits<char>::length("vuelta-records 1\n") +
                                           Marcas::MARCAS_MAXIMAS * Marcas::LINEA_MAXIMA,
              "the read limit is what the writer can write at most");

/// A clock value of 0..TIEMPO_MAXIMO in plain decimal digits; -1 otherwise.
int LeerReloj(const std::string& s) {
    return s == "0" ? 0 : LeerTiempo(s);
}

/// The replay's place of a record: car 1..8, then the clock at its start and end, whose
/// difference is the record's time. False when the fields do not say that.
bool LeerPrueba(const std::vector<std::string>& p, Marcas::Tipo tipo, Marcas::Marca& marca) {
    if (p[5].size() != 1 || p[5][0] < '1' || p[5][0] > '0' + Marcas::COCHES)
        return false;
    marca.coche = p[5][0] - '1';
    marca.desde = LeerReloj(p[6]);
    marca.hasta = LeerReloj(p[7]);
    return marca.desde >= 0 && marca.hasta >= 0 && marca.hasta - marca.desde == marca.tiempo &&
           (tipo == Marcas::VUELTA || marca.desde == 0);
}

/// Splits a line at spaces and tabs.
std::vector<std::string> Palabras(const std::string& linea) {
    std::vector<std::string> palabras;
    std::size_t i = 0;
    while (i < linea.size()) {
        while (i < linea.size() && (linea[i] == ' ' || linea[i] == '\t'))
            ++i;
        std::size_t j = i;
        while (j < linea.size() && linea[j] != ' ' && linea[j] != '\t')
            ++j;
        // Blanks at the end of the line leave j equal to i, so no empty word is stored and callers
        // may read the first character of each word.
        if (j > i)
            palabras.push_back(linea.substr(i, j - i));
        i = j;
    }
    return palabras;
}

} // namespace

// A missing record beats nothing, and an existing one beats a missing one. Dates compare as text,
// which follows the calendar because year, month and day have fixed widths. Equal time and date
// give false, so merging the same records twice changes nothing.
bool Marcas::Marca::MejorQue(const Marca& o) const {
    if (!Existe())
        return false;
    if (!o.Existe() || tiempo != o.tiempo)
        return !o.Existe() || tiempo < o.tiempo;
    return fecha < o.fecha;
}

namespace {

std::string Hex(std::uint64_t h) {
    char texto[LARGO_HUELLA + 1];
    // Zero padding gives small hashes the 16 digits HuellaValida demands; the cast matches %llx
    // whatever type std::uint64_t is.
    std::snprintf(texto, sizeof texto, "%016llx", static_cast<unsigned long long>(h));
    return texto;
}

} // namespace

std::string Marcas::HuellaContenido(const std::string& contenido) {
    Huella h;
    h.AnadirBytes(contenido.data(), contenido.size());
    return Hex(h.Valor());
}

// motivo is written only on failure. Length is tested before NombreValido, which also rejects long
// names, so that the message names the right cause.
bool Marcas::ClaveValida(const Clave& clave, std::string& motivo) {
    if (clave.nombre.size() > NOMBRE_MAXIMO)
        motivo = "its name is longer than " + std::to_string(NOMBRE_MAXIMO) + " bytes";
    else if (!NombreValido(clave.nombre))
        motivo = "its name is empty or holds control characters";
    else if (!HuellaValida(clave.huella))
        motivo = "its file could not be read to tell it from an edited one";
    else
        return true;
    return false;
}

Marcas::Clave Marcas::ClaveDe(const std::string& nombreMostrado, const std::string& huella) {
    Clave c{nombreMostrado, huella};
    // A space inside the name would split it into two fields when Leer reads the line: "Red Hill"
    // is kept as "Red_Hill".
    std::replace(c.nombre.begin(), c.nombre.end(), ' ', '_');
    return c;
}

std::string Marcas::FechaDeHoy() {
    const std::time_t ahora = std::time(nullptr);
    std::tm local{};
    localtime_r(&ahora, &local);
    char texto[32];
    std::strftime(texto, sizeof texto, "%Y-%m-%d", &local);
    return texto;
}

bool Marcas::Leer(const std::string& texto, std::string& error) {
    entradas.clear();
    cuantas = 0;
    auto fallar = [&](int linea, const std::string& motivo) {
        entradas.clear();
        cuantas = 0;
        error = "line " + std::to_string(linea) + ": " + motivo;
        return false;
    };
    if (texto.size() > TAMANO_MAXIMO)
        return fallar(0, "larger than " + std::to_string(TAMANO_MAXIMO) + " bytes");
    std::istringstream entrada(texto);
    std::string linea;
    int numero = 0;
    bool cabecera = false;
    bool conPruebas = false; // version 2
    int leidas = 0;
    while (std::getline(entrada, linea)) {
        ++numero;
        if (!linea.empty() && linea.back() == '\r')
            linea.pop_back();
        const std::vector<std::string> p = Palabras(linea);
        if (p.empty() || p[0][0] == '#')
            continue;
        if (!cabecera) {
            const std::string primera = p.size() == 2 ? p[0] + " " + p[1] : "";
            conPruebas = primera == CABECERA_PRUEBAS;
            if (primera != CABECERA && !conPruebas)
                return fallar(numero, std::string("the first line must be \"") + CABECERA +
                                          "\" or \"" + CABECERA_PRUEBAS + "\"");
            cabecera = true;
            continue;
        }
        const bool campos = p.size() == 5 || (conPruebas && p.size() == 8);
        if (!campos || (p[0] != "lap" && p[0] != "race"))
            return fallar(numero, conPruebas ? "expected \"lap|race NAME HASH TICKS DATE [CAR "
                                               "FIRST LAST]\""
                                             : "expected \"lap|race NAME HASH TICKS DATE\"");
        if (++leidas > MARCAS_MAXIMAS)
            return fallar(numero, "more than " + std::to_string(MARCAS_MAXIMAS) + " records");
        const Clave clave{p[1], p[2]};
        if (!NombreValido(clave.nombre))
            return fallar(numero, "bad track name");
        if (!HuellaValida(clave.huella))
            return fallar(numero, "bad hash (16 lowercase hex digits)");
        Marca marca;
        marca.tiempo = LeerTiempo(p[3]);
        if (marca.tiempo < 0)
            return fallar(numero, "bad time (1 to " + std::to_string(TIEMPO_MAXIMO) + " ticks)");
        if (!FechaValida(p[4]))
            return fallar(numero, "bad date (YYYY-MM-DD)");
        marca.fecha = p[4];
        const Tipo tipo = p[0] == "lap" ? VUELTA : CARRERA;
        if (p.size() == 8 && !LeerPrueba(p, tipo, marca))
            return fallar(numero, "bad replay place (car 1 to 8, then the clock at the start "
                                  "and the end, TICKS apart; a race starts at 0)");
        Anadir(clave, tipo, marca);
    }
    if (!cabecera)
        return fallar(numero, std::string("no \"") + CABECERA + "\" line");
    return true;
}

std::string Marcas::Escribir() const {
    bool pruebas = false;
    for (const auto& [clave, entrada] : entradas)
        pruebas = pruebas || entrada.vuelta.ConPrueba() || entrada.carrera.ConPrueba();
    // Without a replay to name, the text stays the version every earlier game reads.
    std::string texto = std::string(pruebas ? CABECERA_PRUEBAS : CABECERA) + "\n";
    for (const auto& [clave, entrada] : entradas) {
        for (Tipo tipo : {VUELTA, CARRERA}) {
            const Marca& m = entrada.De(tipo);
            if (!m.Existe())
                continue;
            texto += (tipo == VUELTA ? "lap " : "race ") + clave.nombre + " " + clave.huella + " " +
                     std::to_string(m.tiempo) + " " + m.fecha;
            if (m.ConPrueba())
                texto += " " + std::to_string(m.coche + 1) + " " + std::to_string(m.desde) + " " +
                         std::to_string(m.hasta);
            texto += "\n";
        }
    }
    return texto;
}

std::string Marcas::FicheroPrueba(const Clave& clave, Tipo tipo, const Marca& m) {
    return std::string(tipo == VUELTA ? "lap-" : "race-") + clave.huella + "-" +
           std::to_string(m.desde) + "-" + std::to_string(m.hasta) + ".vrp";
}

// Missing records go to Anadir, which ignores them. A record that merely loses to the one held is
// not counted in fuera.
std::size_t Marcas::Mezclar(const Marcas& otras) {
    std::size_t fuera = 0;
    for (const auto& [clave, entrada] : otras.entradas)
        for (Tipo tipo : {VUELTA, CARRERA})
            if (entrada.De(tipo).Existe() && !Cabe(clave, tipo))
                ++fuera;
            else
                Anadir(clave, tipo, entrada.De(tipo));
    return fuera;
}

bool Marcas::Cabe(const Clave& clave, Tipo tipo) const {
    if (cuantas < static_cast<std::size_t>(MARCAS_MAXIMAS))
        return true;
    // At the cap a better time may still replace a record, as the count stays the same, but a
    // track with only a lap cannot gain a race.
    const auto e = entradas.find(clave);
    return e != entradas.end() && e->second.De(tipo).Existe();
}

bool Marcas::Proponer(const Clave& clave, Tipo tipo, int tiempo, const std::string& fecha) {
    std::string motivo;
    if (!ClaveValida(clave, motivo) || tiempo < 1 || tiempo > TIEMPO_MAXIMO || !FechaValida(fecha))
        return false;
    Marca m;
    m.tiempo = tiempo;
    m.fecha = fecha;
    return Anadir(clave, tipo, m);
}

bool Marcas::Proponer(const Clave& clave, Tipo tipo, const Marca& marca) {
    return Admite(clave, tipo, marca) && Anadir(clave, tipo, marca);
}

bool Marcas::Admite(const Clave& clave, Tipo tipo, const Marca& marca) const {
    std::string motivo;
    const bool prueba = marca.coche >= 0 && marca.coche < COCHES && marca.desde >= 0 &&
                        marca.hasta - marca.desde == marca.tiempo && marca.hasta <= TIEMPO_MAXIMO &&
                        (tipo == VUELTA || marca.desde == 0);
    if (!ClaveValida(clave, motivo) || marca.tiempo < 1 || marca.tiempo > TIEMPO_MAXIMO ||
        !FechaValida(marca.fecha) || !prueba)
        return false;
    return Cabe(clave, tipo) && marca.MejorQue(Buscar(clave, tipo));
}

void Marcas::Verificar(const Prueba& prueba) {
    for (auto& [clave, entrada] : entradas)
        for (Tipo tipo : {VUELTA, CARRERA}) {
            Marca& m = entrada.De(tipo);
            m.verificada = m.Existe() && m.ConPrueba() && prueba(clave, tipo, m);
        }
}

Marcas::Marca Marcas::Buscar(const Clave& clave, Tipo tipo) const {
    const auto e = entradas.find(clave);
    return e == entradas.end() ? Marca{} : e->second.De(tipo);
}

bool Marcas::Anadir(const Clave& clave, Tipo tipo, const Marca& marca) {
    if (!marca.Existe())
        return false;
    // Past the cap a new record is left out, so the text written stays readable.
    if (!Cabe(clave, tipo))
        return false;
    // This may create an entry, but never leaves it blank: marca exists, so it beats the empty
    // record found there.
    Marca& actual = entradas[clave].De(tipo);
    if (!marca.MejorQue(actual))
        return false;
    // Must come before the assignment, because actual refers to the stored record and would exist
    // afterwards.
    if (!actual.Existe())
        ++cuantas;
    actual = marca;
    return true;
}
