#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

/// The best lap and the best race of each track, as the text of the records file: parsing,
/// writing and merging, with no file access. A track is known by its name and a hash of its
/// file's contents, so an edited track starts with fresh records.
///
/// The text, one record a line ('#' lines and blank lines are skipped):
///   vuelta-records 2
///   lap NAME HASH TICKS DATE [CAR FIRST LAST]
///   race NAME HASH TICKS DATE [CAR FIRST LAST]
/// NAME is the track file's first word (no white space, at most NOMBRE_MAXIMO bytes), HASH the
/// 16 lowercase hex digits of HuellaContenido, TICKS the time in 1/100 s (1 to TIEMPO_MAXIMO)
/// and DATE the day the record was set, YYYY-MM-DD. The last three fields say where its
/// replay (FicheroPrueba) proves it: the car (1 to 8) and the race clock at the lap's or
/// race's start and end (LAST - FIRST = TICKS; a race starts at 0). A text with no such
/// record is written as version 1 (the first line "vuelta-records 1", five fields a line),
/// exactly as before, and version 1 texts are read as records without a replay.
class Marcas {
  public:
    static constexpr int MARCAS_MAXIMAS = 10000;     ///< records in one text
    static constexpr std::size_t NOMBRE_MAXIMO = 64; ///< bytes of a track name, for every use
    static constexpr int TIEMPO_MAXIMO = 8640000;    ///< ticks: a day
    static const char* const CABECERA;               ///< the first line of version 1
    static const char* const CABECERA_PRUEBAS;       ///< the first line of version 2
    static constexpr int COCHES = 8;                 ///< cars of a race, numbered 1 to 8
    /// Bytes of the longest line Escribir writes, a lap record with its replay's place:
    /// "lap ", a name of NOMBRE_MAXIMO bytes, the 16-digit hash, 7 digits of time, the date,
    /// the car's digit and two clock values of 7 digits, a space before each, the newline.
    /// (A race's starts at 0: its line is shorter.)
    static constexpr std::size_t LINEA_MAXIMA =
        4 + NOMBRE_MAXIMO + 1 + 16 + 1 + 7 + 1 + 10 + 1 + 1 + 1 + 7 + 1 + 7 + 1;
    /// Bytes of text Leer accepts: exactly the most Escribir can write (the first line and
    /// MARCAS_MAXIMAS of the longest lines), so every text written is read back.
    static constexpr std::size_t TAMANO_MAXIMO = 17 + MARCAS_MAXIMAS * LINEA_MAXIMA;

    enum Tipo { VUELTA, CARRERA };

    /// Which track: its name and its contents' hash.
    struct Clave {
        std::string nombre;
        std::string huella;
        bool operator<(const Clave& o) const {
            return nombre != o.nombre ? nombre < o.nombre : huella < o.huella;
        }
    };

    /// One record; tiempo 0 means none.
    struct Marca {
        int tiempo = 0; ///< ticks of 1/100 s
        std::string fecha;
        /// Where its replay proves it: the car (0..7; -1: no replay, a record set before
        /// records kept them) and the race clock at the start and the end of the lap or race.
        int coche = -1;
        int desde = 0;
        int hasta = 0;
        /// Whether its replay has been found to prove it (Verificar); never in the text.
        bool verificada = false;
        bool Existe() const { return tiempo > 0; }
        bool ConPrueba() const { return coche >= 0; }
        /// Whether this is a better record than o (shorter; on a tie the earlier date).
        bool MejorQue(const Marca& o) const;
    };

    struct Entrada {
        Marca vuelta;
        Marca carrera;
        Marca& De(Tipo tipo) { return tipo == VUELTA ? vuelta : carrera; }
        const Marca& De(Tipo tipo) const { return tipo == VUELTA ? vuelta : carrera; }
    };

    /// FNV-1a 64 of a file's contents as 16 lowercase hex digits.
    static std::string HuellaContenido(const std::string& contenido);
    /// The key of a track from its display name (spaces back to underscores) and its hash.
    static Clave ClaveDe(const std::string& nombreMostrado, const std::string& huella);
    /// Whether records can be kept under clave; when not, why, in motivo.
    static bool ClaveValida(const Clave& clave, std::string& motivo);
    /// The file name, inside the records' replay folder, of the replay that proves a record
    /// with a replay: "lap-HASH-FIRST-LAST.vrp" or "race-...": digits and letters only.
    static std::string FicheroPrueba(const Clave& clave, Tipo tipo, const Marca& marca);
    /// Today's local date, YYYY-MM-DD.
    static std::string FechaDeHoy();

    /// Replaces the records with those of texto. On a bad text it returns false with the
    /// line and the reason in error, and the records are left empty.
    bool Leer(const std::string& texto, std::string& error);
    /// The text of the records, in key order; Leer reads it back to the same records.
    std::string Escribir() const;
    /// Keeps, for every track and kind, the better of the two records. Returns how many
    /// records of otras were left out because MARCAS_MAXIMAS are held.
    std::size_t Mezclar(const Marcas& otras);
    /// Takes tiempo as the record when it beats the one held (or there is none); returns
    /// whether it did. Times outside 1..TIEMPO_MAXIMO and bad keys are ignored, and so is a
    /// new record when MARCAS_MAXIMAS are held (see Cabe).
    bool Proponer(const Clave& clave, Tipo tipo, int tiempo, const std::string& fecha);
    /// As above, for a record with its replay's place (marca.coche, desde, hasta; checked as
    /// the reader checks them).
    bool Proponer(const Clave& clave, Tipo tipo, const Marca& marca);
    /// Whether Proponer would take marca, changing nothing.
    bool Admite(const Clave& clave, Tipo tipo, const Marca& marca) const;
    /// Marks each record verified when it names its replay and prueba says that replay
    /// proves it; a record without a replay is unverified.
    using Prueba = std::function<bool(const Clave& clave, Tipo tipo, const Marca& marca)>;
    void Verificar(const Prueba& prueba);
    /// The record of a track, or one with tiempo 0.
    Marca Buscar(const Clave& clave, Tipo tipo) const;

    /// How many records are held (a track may have two).
    std::size_t Cuantas() const { return cuantas; }
    /// Whether a record of this track and kind can be held: there is one already, or fewer
    /// than MARCAS_MAXIMAS are held.
    bool Cabe(const Clave& clave, Tipo tipo) const;
    const std::map<Clave, Entrada>& Entradas() const { return entradas; }

  private:
    bool Anadir(const Clave& clave, Tipo tipo, const Marca& marca);

    std::map<Clave, Entrada> entradas;
    std::size_t cuantas = 0;
};
