#include "sonido/SalidaSonido.h"

namespace {

constexpr int VOCES = 16; // engines of four players and two other cars, and one-shots
constexpr int CENTRO = 128;
constexpr int FRECUENCIA_PROPIA = 1000;

SalidaSonido salida; // the run's one output, like the fonts

} // namespace

void SalidaSonido::Instalar(const AjustesSonido& ajustes) {
    salida.digital = false;
    salida.probada = ajustes.efectos > 0;
    if (salida.probada) {
        reserve_voices(VOCES, -1);
        salida.digital = install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) == 0 &&
                         digi_driver != nullptr && digi_driver->id != DIGI_NONE;
    }
    if (!salida.digital) {
        remove_sound();
        reserve_voices(0, -1);
        install_sound(DIGI_NONE, MIDI_AUTODETECT, nullptr);
    }
    PonerVolumenes(ajustes);
}

void SalidaSonido::PonerVolumenes(const AjustesSonido& ajustes) {
    salida.volumen = AjustesSonido::Escala(ajustes.efectos);
    set_volume(-1, AjustesSonido::Escala(ajustes.musica));
    // Not every MIDI driver follows the library's MIDI volume (a raw MIDI port gets the
    // notes as they are): paused, the music is silent on all of them.
    const bool pausar = ajustes.musica == 0;
    if (pausar && !salida.musicaEnPausa)
        midi_pause();
    else if (!pausar && salida.musicaEnPausa)
        midi_resume();
    salida.musicaEnPausa = pausar;
}

void SalidaSonido::TocarMusica(MIDI* musica) {
    play_midi(musica, TRUE);
    if (salida.musicaEnPausa)
        midi_pause();
}

SalidaSonido::Dispositivo SalidaSonido::Digital() {
    if (salida.digital)
        return Dispositivo::ABIERTO;
    return salida.probada ? Dispositivo::NINGUNO : Dispositivo::SIN_ABRIR;
}

bool SalidaSonido::Midi() {
    return midi_driver != nullptr && midi_driver->id != MIDI_NONE;
}

void SalidaSonido::CargarEfectos(const char* fichero) {
    Descargar();
    if (!salida.digital || salida.volumen == 0)
        return;
    for (int i = 0; i < NUM_EFECTOS; ++i) {
        DATAFILE* dato = load_datafile_object(fichero, NombreEfecto(static_cast<Efecto>(i)));
        if (dato && dato->type != DAT_SAMPLE) {
            unload_datafile_object(dato);
            dato = nullptr;
        }
        salida.datos[i] = dato;
        salida.muestras[i] = dato ? static_cast<const SAMPLE*>(dato->dat) : nullptr;
    }
    salida.activa = true;
}

void SalidaSonido::Descargar() {
    if (salida.activa)
        for (int i = 0; i < NUM_EFECTOS; ++i)
            if (salida.muestras[i])
                stop_sample(salida.muestras[i]);
    for (int i = 0; i < NUM_EFECTOS; ++i) {
        if (salida.datos[i])
            unload_datafile_object(salida.datos[i]);
        salida.datos[i] = nullptr;
        salida.muestras[i] = nullptr;
    }
    salida.activa = false;
}

SalidaSonido* SalidaSonido::Actual() {
    return salida.activa && salida.volumen > 0 ? &salida : nullptr;
}

void SalidaSonido::Tocar(Efecto efecto) {
    const SAMPLE* muestra = muestras[static_cast<int>(efecto)];
    if (muestra)
        altavoz.TocarMuestra(muestra, volumen, CENTRO, FRECUENCIA_PROPIA);
}
