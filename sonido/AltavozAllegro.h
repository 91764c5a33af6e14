#pragma once

#include "sonido/Altavoz.h"

/// Altavoz through the library's installed digital sound driver.
class AltavozAllegro : public Altavoz {
  public:
    int ReservarVoz(const SAMPLE* muestra) override;
    void LiberarVoz(int voz) override;
    void EmpezarVoz(int voz, bool bucle) override;
    void PararVoz(int voz) override;
    void VolumenVoz(int voz, int volumen) override;
    void FrecuenciaVoz(int voz, int frecuencia) override;
    void PanoramaVoz(int voz, int pan) override;
    void TocarMuestra(const SAMPLE* muestra, int volumen, int pan, int frecuencia) override;
};
