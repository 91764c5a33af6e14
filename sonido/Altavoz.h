#pragma once

#include <allegro.h>

/// The library's voice functions that the game's sound uses, behind one door so that the
/// sound logic runs headless against a stand-in. Volumes and pans are 0..255 (pan 0 left,
/// 128 centre, 255 right), frequencies in Hz.
class Altavoz {
  public:
    virtual ~Altavoz() = default;

    /// allocate_voice: a voice that plays muestra; -1 when none is free.
    virtual int ReservarVoz(const SAMPLE* muestra) = 0;
    /// deallocate_voice: stops the voice and frees it.
    virtual void LiberarVoz(int voz) = 0;
    /// voice_set_playmode and voice_start: from the sample's start, looping or once.
    virtual void EmpezarVoz(int voz, bool bucle) = 0;
    /// voice_stop: the voice is kept but silent, and costs the mixer nothing.
    virtual void PararVoz(int voz) = 0;
    virtual void VolumenVoz(int voz, int volumen) = 0;       ///< voice_set_volume
    virtual void FrecuenciaVoz(int voz, int frecuencia) = 0; ///< voice_set_frequency
    virtual void PanoramaVoz(int voz, int pan) = 0;          ///< voice_set_pan
    /// play_sample: plays muestra once on a voice of its own that frees itself; frecuencia
    /// 1000 is the sample's own pitch.
    virtual void TocarMuestra(const SAMPLE* muestra, int volumen, int pan, int frecuencia) = 0;
};
