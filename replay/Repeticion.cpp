#include "replay/Repeticion.h"

#include <algorithm>
#include <set>

#include "base/DatosUsuario.h"
#include "base/EscritorBytes.h"
#include "base/FicheroCircuito.h"
#include "base/LectorBytes.h"

namespace {

const char FIN[] = "END."; // closes the file: a cut-off file is told from a whole one

// Returns false so that a reader can set the reason and leave in one statement.
bool Fallo(std::string& error, const std::string& motivo) {
    error = motivo;
    return false;
}

const char* const CORTADO = "the file is cut short";

// The version is handed back because the layout of the players' part depends on it.
bool LeerCabecera(LectorBytes& c, Repeticion& r, unsigned& version, std::string& error) {
    std::string magia;
    if (!c.Bytes(4, magia))
        return Fallo(error, CORTADO);
    if (magia != Repeticion::MAGIA)
        return Fallo(error, "it is not a replay (the file does not start with \"VRPL\")");
    if (!c.U16(version))
        return Fallo(error, CORTADO);
    // Checked before anything else is read: the fields after an unknown version could not be told
    // apart.
    if (version < 1 || version > Repeticion::VERSION_FORMATO)
        return Fallo(error, "replay format version " + std::to_string(version) +
                                " is not known (this game reads versions 1 to " +
                                std::to_string(Repeticion::VERSION_FORMATO) + ")");
    if (!c.Texto16(r.versionJuego, Repeticion::NOMBRE_MAXIMO) ||
        !c.Texto16(r.nombreCircuito, Repeticion::NOMBRE_MAXIMO))
        return Fallo(error, CORTADO);
    std::uint32_t largo;
    if (!c.U32(largo))
        return Fallo(error, CORTADO);
    // The length is checked before it is used, so a damaged one cannot ask for a huge text.
    if (largo == 0 || largo > FicheroCircuito::TAMANO_MAXIMO)
        return Fallo(error, "the track text is " + std::to_string(largo) + " bytes long (1 to " +
                                std::to_string(FicheroCircuito::TAMANO_MAXIMO) +
                                " are possible)");
    if (!c.Bytes(largo, r.textoCircuito))
        return Fallo(error, CORTADO);
    return true;
}

bool LeerJugadores(LectorBytes& c, Repeticion& r, unsigned version, std::string& error) {
    unsigned jugadores;
    if (!c.U8(jugadores))
        return Fallo(error, CORTADO);
    const unsigned maximo =
        version == 1 ? Repeticion::JUGADORES_VERSION_1 : Repeticion::JUGADORES_MAXIMOS;
    if (jugadores < 1 || jugadores > maximo)
        return Fallo(error, "it names " + std::to_string(jugadores) + " players (1 to " +
                                std::to_string(maximo) + " are possible)");
    r.jugadores = static_cast<int>(jugadores);
    for (int i = 0; i < r.jugadores; ++i) {
        unsigned conEntradas;
        if (!c.U8(conEntradas) || !c.Texto16(r.nombresControl[i], Repeticion::NOMBRE_MAXIMO))
            return Fallo(error, CORTADO);
        if (conEntradas > 1)
            return Fallo(error, "the driver kind of player " + std::to_string(i + 1) +
                                    " is neither 0 nor 1");
        r.conEntradas[i] = conEntradas == 1;
        if (version >= 2 && !c.U32(r.relevo[i]))
            return Fallo(error, CORTADO);
    }
    if (version >= 3) {
        unsigned banderas;
        if (!c.U8(banderas))
            return Fallo(error, CORTADO);
        if ((banderas & ~Repeticion::BANDERA_CONTRA_RELOJ) != 0)
            return Fallo(error, "it sets race flags this game does not know (" +
                                    std::to_string(banderas) + ")");
        r.contraReloj = (banderas & Repeticion::BANDERA_CONTRA_RELOJ) != 0;
    }
    if (!c.U32(r.pasos))
        return Fallo(error, CORTADO);
    if (r.pasos > Repeticion::PASOS_MAXIMOS)
        return Fallo(error, "it claims " + std::to_string(r.pasos) +
                                " steps, more than a day of racing (8640000)");
    for (int i = 0; i < r.jugadores; ++i)
        if (r.relevo[i] != Repeticion::NUNCA && (r.relevo[i] > r.pasos || !r.conEntradas[i]))
            return Fallo(error, "player " + std::to_string(i + 1) +
                                    " is handed to the computer at a step it cannot be");
    return true;
}

bool LeerEntradas(LectorBytes& c, Repeticion& r, std::string& error) {
    for (int i = 0; i < r.jugadores; ++i) {
        std::uint32_t largo;
        std::string codigo;
        if (!c.U32(largo) || !c.Bytes(largo, codigo))
            return Fallo(error, CORTADO);
        std::string motivo;
        if (!FlujoEntradas::Decodificar(codigo, r.pasos, r.entradas[i], motivo))
            return Fallo(error, "the inputs of player " + std::to_string(i + 1) + ": " + motivo);
        // The stream must cover the race exactly, or a player would have steps with no inputs on
        // playback.
        if (r.entradas[i].Pasos() != r.pasos)
            return Fallo(error, "the inputs of player " + std::to_string(i + 1) +
                                    " run out at step " + std::to_string(r.entradas[i].Pasos()) +
                                    " of " + std::to_string(r.pasos));
    }
    return true;
}

bool LeerComprobaciones(LectorBytes& c, Repeticion& r, std::string& error) {
    std::uint32_t cuantas;
    if (!c.U32(cuantas))
        return Fallo(error, CORTADO);
    // The number of hashes follows from the steps, rounded down: with an interval of 100, 250
    // steps need 2. Grabacion takes one at each full interval, so the two agree.
    const std::uint32_t esperadas = r.pasos / Repeticion::INTERVALO_HUELLA;
    if (cuantas != esperadas)
        return Fallo(error, "it holds " + std::to_string(cuantas) + " state hashes where " +
                                std::to_string(r.pasos) + " steps need " +
                                std::to_string(esperadas));
    // Dividing what is left avoids the overflow that cuantas * 8 could have in 32 bits. It also
    // comes before the resize, so a false count reserves no memory, and it is why the loop below
    // need not check each read.
    if (c.Quedan() / 8 < cuantas)
        return Fallo(error, CORTADO);
    r.huellas.resize(cuantas);
    for (std::uint64_t& h : r.huellas)
        c.U64(h);
    if (!c.U64(r.huellaFinal))
        return Fallo(error, CORTADO);

    unsigned llegadas;
    if (!c.U8(llegadas))
        return Fallo(error, CORTADO);
    if (llegadas > Repeticion::COCHES)
        return Fallo(error,
                     "it lists " + std::to_string(llegadas) + " finishers (there are 8 cars)");
    std::set<unsigned> vistos;
    for (unsigned i = 0; i < llegadas; ++i) {
        unsigned coche;
        std::uint32_t tiempo;
        if (!c.U8(coche) || !c.U32(tiempo))
            return Fallo(error, CORTADO);
        // insert reports false for a car already seen. As tiempo is below r.pasos, which has its
        // own limit, it fits in an int below.
        if (coche >= Repeticion::COCHES || !vistos.insert(coche).second || tiempo >= r.pasos)
            return Fallo(error, "finisher " + std::to_string(i + 1) +
                                    " names no car, a car twice, or a time after the end");
        r.llegadas.push_back({static_cast<int>(coche), static_cast<int>(tiempo)});
    }
    return true;
}

} // namespace

// Before C++17 a static constexpr array used by address needs this definition in one source file.
constexpr char Repeticion::MAGIA[5];

int Repeticion::VersionNecesaria() const {
    bool relevos = false;
    for (int i = 0; i < jugadores && i < JUGADORES_MAXIMOS; ++i)
        relevos = relevos || relevo[i] != NUNCA;
    const int necesaria = contraReloj ? 3 : jugadores > JUGADORES_VERSION_1 || relevos ? 2 : 1;
    return std::max(necesaria, versionLeida);
}

std::string Repeticion::Escribir() const {
    const int version = VersionNecesaria();
    std::string s(MAGIA, 4);
    EscritorBytes e(s);
    e.U16(static_cast<unsigned>(version));
    e.Texto16(versionJuego, NOMBRE_MAXIMO);
    e.Texto16(nombreCircuito, NOMBRE_MAXIMO);
    e.U32(static_cast<std::uint32_t>(textoCircuito.size()));
    s += textoCircuito;
    e.U8(static_cast<unsigned>(jugadores));
    for (int i = 0; i < jugadores; ++i) {
        e.U8(conEntradas[i] ? 1 : 0);
        e.Texto16(nombresControl[i], NOMBRE_MAXIMO);
        if (version >= 2)
            e.U32(relevo[i]);
    }
    if (version >= 3)
        e.U8(contraReloj ? BANDERA_CONTRA_RELOJ : 0u);
    e.U32(pasos);
    for (int i = 0; i < jugadores; ++i) {
        const std::string codigo = entradas[i].Codificado();
        e.U32(static_cast<std::uint32_t>(codigo.size()));
        s += codigo;
    }
    e.U32(static_cast<std::uint32_t>(huellas.size()));
    for (std::uint64_t h : huellas)
        e.U64(h);
    e.U64(huellaFinal);
    e.U8(static_cast<unsigned>(llegadas.size()));
    for (const Llegada& l : llegadas) {
        e.U8(static_cast<unsigned>(l.coche));
        e.U32(static_cast<std::uint32_t>(l.tiempo));
    }
    s += FIN;
    return s;
}

bool Repeticion::Leer(const std::string& bytes, Repeticion& r, std::string& error) {
    // Everything is read into a local replay, so r stays untouched when any part fails.
    Repeticion leida;
    LectorBytes c(bytes);
    unsigned version = 0;
    if (!LeerCabecera(c, leida, version, error) || !LeerJugadores(c, leida, version, error) ||
        !LeerEntradas(c, leida, error) || !LeerComprobaciones(c, leida, error))
        return false;
    std::string fin;
    if (!c.Bytes(4, fin) || fin != FIN)
        return Fallo(error, CORTADO);
    // Bytes left over mean that the file is not what Escribir produced, even if all before them
    // was valid.
    if (c.Quedan() > 0)
        return Fallo(error, std::to_string(c.Quedan()) + " bytes follow the end of the replay");
    // Kept so that VersionNecesaria does not go below it when the replay is written again.
    leida.versionLeida = static_cast<int>(version);
    r = std::move(leida);
    return true;
}

bool Repeticion::LeerFichero(const std::string& ruta, Repeticion& r, std::string& error) {
    std::string bytes, motivo;
    bool existe = false;
    // Each failing branch leaves its reason in motivo, which is joined to the path at the end.
    // Only the last branch, a file that was found and parsed whole, returns true.
    if (!DatosUsuario::Leer(ruta, BYTES_MAXIMOS, bytes, existe, motivo))
        motivo = motivo.empty() ? "cannot be read" : motivo;
    else if (!existe)
        motivo = "does not exist";
    else if (Leer(bytes, r, motivo))
        return true;
    error = "Replay file \"" + ruta + "\": " + motivo;
    return false;
}
