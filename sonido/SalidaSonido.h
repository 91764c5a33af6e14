#pragma once

#include "sonido/AjustesSonido.h"
#include "sonido/AltavozAllegro.h"
#include "sonido/Efecto.h"

/// The game's sound output, one for the whole run like the fonts: the library's digital
/// driver beside the MIDI one, the effects' samples from the datafile and their volume. Where
/// no digital sound device can be opened, or the effects' volume is 0, there is none and the
/// game is silent but for the music, as without it.
class SalidaSonido {
  public:
    /// Whether the effects have a digital sound device to play on.
    enum class Dispositivo {
        ABIERTO,   ///< one is open
        SIN_ABRIR, ///< none was tried, the effects being muted at start-up: the next run tries
        NINGUNO,   ///< none could be opened
    };

    /// Installs the library's sound: a digital driver by the library's automatic choice and a
    /// MIDI one; when that fails, MIDI alone, as the game did before. Sets the music's volume.
    /// No digital sound at all when the effects' volume is 0.
    static void Instalar(const AjustesSonido& ajustes);
    /// New volumes while the game runs (an Options screen): the music's at once, the effects'
    /// for the sounds started from now on. Effects muted at start-up stay off until the next
    /// run, which opens the digital device. The music is paused while its volume is 0.
    static void PonerVolumenes(const AjustesSonido& ajustes);
    /// Plays the music in a loop for the rest of the run (paused while its volume is 0); a
    /// null one is none.
    static void TocarMusica(MIDI* musica);
    static Dispositivo Digital();
    /// Whether the music has a MIDI output (a driver other than the library's "none").
    static bool Midi();
    /// Loads the effects from the datafile; an effect missing from it stays silent. Nothing
    /// without a digital driver.
    static void CargarEfectos(const char* datos);
    /// Unloads the effects; the output is then gone.
    static void Descargar();
    /// The output, or null when the game plays no effects (none loaded, or the volume 0).
    static SalidaSonido* Actual();

    Altavoz& Voces() { return altavoz; }
    const SAMPLE* const (&Muestras() const)[NUM_EFECTOS] { return muestras; }
    int Volumen() const { return volumen; } ///< 0..255, every effect scaled by it

    /// Plays an effect once, at the effects' volume.
    void Tocar(Efecto efecto);

  private:
    AltavozAllegro altavoz;
    DATAFILE* datos[NUM_EFECTOS] = {};
    const SAMPLE* muestras[NUM_EFECTOS] = {};
    int volumen = 0;
    bool digital = false; ///< a digital driver is installed
    bool activa = false;  ///< effects loaded and audible
    bool probada = false; ///< a digital driver was tried
    bool musicaEnPausa = false;
};
