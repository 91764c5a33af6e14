#pragma once

#include <cstddef>
#include <map>
#include <string>

/// The settings a player chooses in the game's Options screen, as the settings file holds
/// them: lines "key = value" under "[section]" lines, '#' comment lines, in the layout of the
/// library's configuration file, whose keys of the same name they override. Only the values
/// set are held; the others come from the library's configuration file, then the defaults.
class Ajustes {
  public:
    static constexpr std::size_t TAMANO_MAXIMO = 65536; ///< bytes of a settings file

    enum class Tipo {
        NUMERO,  ///< a whole number from minimo to maximo
        CONTROL, ///< a player's driver: keyb1, keyb2, joy1 .. joy4
        TECLA,   ///< a key's name (base/NombresTeclas)
        IDIOMA,  ///< a translation file's name in lang/, such as "es.txt"
    };

    /// One setting: where it sits, what it may hold and its value when nothing sets it.
    struct Definicion {
        const char* seccion;
        const char* clave;
        Tipo tipo;
        const char* porDefecto;
        int minimo = 0; ///< NUMERO only
        int maximo = 0;
    };

    /// Every setting, from Inicio() up to Fin(), in the order the file is written.
    static const Definicion* Inicio();
    static const Definicion* Fin();
    /// The setting of that section and key, or nullptr.
    static const Definicion* Buscar(const std::string& seccion, const std::string& clave);
    /// Whether valor may be the setting's value.
    static bool Valido(const Definicion& definicion, const std::string& valor);
    /// The default value of a setting of section "game" (an unknown key: "").
    static const char* PorDefecto(const char* clave);

    /// The value the game uses: the library's configuration (the settings file's values
    /// first, once ArchivoAjustes::Aplicar made them its overrides), else the default.
    static std::string Configurado(const char* seccion, const char* clave);
    /// The key code of a key setting ("keyb1_accelerate"...): its configured name, or the
    /// default's when that names no key.
    static int TeclaConfigurada(const char* clave);

    /// Reads a settings file's text. On failure error tells the line and the problem and the
    /// values held are left as they were.
    bool Leer(const std::string& texto, std::string& error);
    /// The text of a settings file holding the values set, which Leer reads back to them.
    std::string Escribir() const;

    /// The value set for a setting, or nullptr when none is.
    const std::string* Valor(const std::string& seccion, const std::string& clave) const;
    /// Sets a value; false (and nothing set) for an unknown setting or a value it may not hold.
    bool Poner(const std::string& seccion, const std::string& clave, const std::string& valor);

    bool Vacio() const { return valores.empty(); }
    bool operator==(const Ajustes& otro) const { return valores == otro.valores; }
    bool operator!=(const Ajustes& otro) const { return !(*this == otro); }

  private:
    std::map<std::string, std::string> valores; ///< "section/key" -> value
};
