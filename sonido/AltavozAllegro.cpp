#include "sonido/AltavozAllegro.h"

int AltavozAllegro::ReservarVoz(const SAMPLE* muestra) {
    return allocate_voice(muestra);
}

void AltavozAllegro::LiberarVoz(int voz) {
    deallocate_voice(voz);
}

void AltavozAllegro::EmpezarVoz(int voz, bool bucle) {
    voice_set_playmode(voz, bucle ? PLAYMODE_LOOP : PLAYMODE_PLAY);
    voice_set_position(voz, 0);
    voice_start(voz);
}

void AltavozAllegro::PararVoz(int voz) {
    voice_stop(voz);
}

void AltavozAllegro::VolumenVoz(int voz, int volumen) {
    voice_set_volume(voz, volumen);
}

void AltavozAllegro::FrecuenciaVoz(int voz, int frecuencia) {
    voice_set_frequency(voz, frecuencia);
}

void AltavozAllegro::PanoramaVoz(int voz, int pan) {
    voice_set_pan(voz, pan);
}

void AltavozAllegro::TocarMuestra(const SAMPLE* muestra, int volumen, int pan, int frecuencia) {
    play_sample(muestra, volumen, pan, frecuencia, FALSE);
}
