#pragma once

// Runs a test inside a fresh temporary directory holding a copy of one fixture's "lang/".

#include "tests/support/AllegroFixture.h"
#include "text/strtab.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class DirectorioIdiomas {
  public:
    explicit DirectorioIdiomas(const std::string& fixture)
        : anterior(std::filesystem::current_path()) {
        char plantilla[] = "/tmp/vuelta_idioma_XXXXXX";
        raiz = mkdtemp(plantilla);
        std::filesystem::create_directory(raiz / "lang");
        if (!fixture.empty())
            std::filesystem::copy(std::filesystem::path(VUELTA_FIXTURES) / fixture / "lang",
                                  raiz / "lang");
        std::filesystem::current_path(raiz);
    }
    ~DirectorioIdiomas() {
        std::filesystem::current_path(anterior);
        std::filesystem::permissions(raiz, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(raiz);
    }

    /// Writes lang/<nombre> with the given bytes.
    void Escribir(const std::string& nombre, const std::string& contenido) const {
        std::ofstream(raiz / "lang" / nombre, std::ios::binary) << contenido;
    }

    std::filesystem::path raiz;

  private:
    std::filesystem::path anterior;
};

/// Allegro (SYSTEM_NONE) and the text module, started once per test program.
inline void IniciarTextos() {
    static bool iniciado = false;
    if (!iniciado) {
        IniciarAllegroSinPantalla();
        strtab_init();
        iniciado = true;
    }
}
