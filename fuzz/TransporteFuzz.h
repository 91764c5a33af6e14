#pragma once

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "net/Transporte.h"

/// A fuzz target's own check: aborts, so that libFuzzer keeps the input.
inline void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

/// A network session's transport in a fuzz target: events handed in by the target; what the
/// session sends is only counted, and a connection it closes or cuts is noted.
class TransporteFuzz : public Transporte {
  public:
    bool Recibir(Evento& e) override {
        if (cola.empty())
            return false;
        e = cola.front();
        cola.pop_front();
        return true;
    }
    void Enviar(int, const std::string& datos) override { enviados += datos.size(); }
    void Cerrar(int) override { cerrado = true; }
    void Cortar(int) override { cerrado = true; }
    int PlazasLibres() const override { return 8; }

    std::deque<Evento> cola;
    std::size_t enviados = 0;
    bool cerrado = false;
};
