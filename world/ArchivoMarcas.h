#pragma once

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "world/Marcas.h"

/// The records file "records" in the user's data folder, kept so that no record once set
/// is lost: each new record is written at once, replacing the file atomically, after
/// re-reading it and keeping the better of each record (another running copy of the game
/// may have written it meanwhile). A file that cannot be read or parsed is set aside, never
/// overwritten, and the game goes on with empty records; when the folder cannot be used, or
/// the file is read-only, the game goes on without saving. A record that cannot be kept (a
/// track name too long, a full file) is never dropped silently: each problem is told once,
/// in one line on the error stream.
class ArchivoMarcas {
  public:
    static constexpr const char* NOMBRE = "records";
    /// The folder beside the records that holds the replay proving each record.
    static constexpr const char* CARPETA_PRUEBAS = "records-replays";

    /// carpeta: the data folder (DatosUsuario::Carpeta()); avisos: where the one line about
    /// an unusable folder or file goes.
    explicit ArchivoMarcas(std::string carpeta, std::FILE* avisos = stderr);

    /// Reads the file into the records held (kept when it is missing), and marks each
    /// verified or not with the verifier (none: each with a replay counts as verified).
    void Cargar();

    /// How a record's replay is checked (VerificacionMarca, a layer above); each record is
    /// checked once per run.
    void PonerVerificador(Marcas::Prueba verificador);

    /// Offers a time; when it is a new record it is written at once. Returns whether it
    /// is the track's record now.
    bool Anotar(const Marcas::Clave& clave, Marcas::Tipo tipo, int tiempo,
                const std::string& fecha);

    /// Offers a record with the replay that proves it (repeticion: the replay file's bytes,
    /// already verified by the caller to give marca's time). The replay is written first,
    /// beside the records, then the records; the replay of the record it replaces is removed.
    /// Returns whether it is the track's record now.
    bool Anotar(const Marcas::Clave& clave, Marcas::Tipo tipo, const Marcas::Marca& marca,
                const std::string& repeticion);
    /// Whether marca would be the track's record now.
    bool Mejora(const Marcas::Clave& clave, Marcas::Tipo tipo, const Marcas::Marca& marca) const;
    /// The replay file that proves a record (it may be missing).
    std::string RutaPrueba(const Marcas::Clave& clave, Marcas::Tipo tipo,
                           const Marcas::Marca& marca) const;

    const Marcas& Actuales() const { return marcas; }
    std::string Ruta() const { return carpeta + "/" + NOMBRE; }
    /// Whether records are being saved: false after the folder or a write failed.
    bool Guardando() const { return guardando; }

  private:
    /// Reads the file; a bad one is set aside. False when it could not be read at all.
    bool Leer(Marcas& leidas);
    /// Whether a record of this track and kind can be kept; says why not.
    bool Cabe(const Marcas::Clave& clave, Marcas::Tipo tipo);
    /// Replaces the file with the records held.
    void Escribir();
    /// One line on the error stream, once for each problem.
    void Avisar(const std::string& problema);

    std::string carpeta;
    std::FILE* avisos;
    Marcas marcas;
    bool preparada = false; ///< the folder was created
    bool guardando = true;
    std::set<std::string> avisados;
    Marcas::Prueba verificador;
    std::map<std::string, bool> verificadas; ///< by record: its replay, time and place
    std::string ClaveVerificada(const Marcas::Clave& clave, Marcas::Tipo tipo,
                                const Marcas::Marca& marca) const;
    void MarcarVerificadas();
};
