#pragma once

#include <string>
#include <vector>

#include "base/FicheroCircuito.h"
#include "frontend/FichaCircuito.h"

/// The tracks the menu offers: the files "*.trk" of a folder that the loader accepts, in
/// file-name order, then those of the user's own tracks folder, and the one chosen. A
/// refused file is left out (trackcheck says why).
class ListaCircuitos {
  public:
    static constexpr const char* CARPETA = "tracks/";

    /// Lists the loadable tracks of carpeta, then those of propias (the user's, named by
    /// their path and marked propia; none when it is empty). Both end in '/'.
    void Listar(const std::string& carpeta = CARPETA,
                const std::string& propias = FicheroCircuito::CarpetaPropia());

    /// Chooses the track of that file name, or the first listed when it is not listed.
    void Elegir(const std::string& fichero);

    /// The previous and next track, wrapping round.
    void Anterior();
    void Siguiente();

    bool Vacia() const { return fichas.empty(); }
    /// The chosen track; the list must not be empty.
    const FichaCircuito& Actual() const { return fichas[actual]; }

    std::vector<FichaCircuito> fichas;
    int actual = 0;
};

/// Loads one track file into a FichaCircuito; false (and nothing changed) when the loader
/// refuses it.
bool LeerFicha(const std::string& carpeta, const std::string& fichero, FichaCircuito& ficha);

/// The same from a track's text (such as the host's, over the network), named fichero.
bool FichaDeTexto(const std::string& fichero, const std::string& texto, FichaCircuito& ficha);
