#pragma once

#include <memory>
#include <string>

#include "race/PruebaCircuito.h"

/// The editor's live test: the track's text raced headless by eight computer cars, a slice
/// at a time between frames, started again whenever the track changes. Its figures are
/// PruebaCircuito's, the ones trackcheck --check gives for the saved file.
class PruebaEnVivo {
  public:
    enum class Estado {
        PROBANDO,  ///< the race is still running
        LISTA,     ///< every check passed
        AVISO,     ///< raced, but --check would fail it (cifras.Fallos())
        RECHAZADA, ///< the loader refuses the text (motivo)
    };
    static constexpr int TICKS_POR_TANDA = 100; ///< ticks between looks at the clock

    /// Starts again on texto, throwing away the race in progress.
    void Empezar(const std::string& texto);
    /// Runs the race for about microsegundos (wall time); true when it ended
    /// during this call.
    bool Trabajar(int microsegundos);
    /// Runs it to its end.
    void Terminar();

    Estado Resultado() const { return estado; }
    /// The race in progress or ended; null before Empezar or after a refusal.
    const PruebaCircuito* Prueba() const { return prueba.get(); }
    /// Set once the race has ended (LISTA or AVISO).
    const PruebaCircuito::Cifras& Figuras() const { return cifras; }
    /// The loader's reason, without the name of the text's origin (RECHAZADA).
    const std::string& Motivo() const { return motivo; }
    /// Ticks raced so far, in whole slices.
    int Ticks() const { return ticks; }

  private:
    void Cerrar();

    std::unique_ptr<PruebaCircuito> prueba;
    Estado estado = Estado::RECHAZADA;
    PruebaCircuito::Cifras cifras;
    std::string motivo;
    int ticks = 0;
};
