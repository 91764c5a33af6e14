#pragma once

#include <allegro.h>

#include <vector>

#include "sonido/Altavoz.h"

/// A stand-in for the library's voice functions: a table of voices as a digital driver keeps
/// them, every call written down in order, and a limit on the voices it hands out. Its record
/// has room made up front, so that writing to it allocates nothing.
class AltavozFalso : public Altavoz {
  public:
    static constexpr int VOCES = 32;

    struct Voz {
        const SAMPLE* muestra = nullptr; ///< null: free
        bool sonando = false;
        bool bucle = false;
        int volumen = 255, frecuencia = 0, pan = 128;
    };
    /// A one-shot played with play_sample.
    struct Toque {
        const SAMPLE* muestra;
        int volumen, pan, frecuencia;
        bool operator==(const Toque& o) const {
            return muestra == o.muestra && volumen == o.volumen && pan == o.pan &&
                   frecuencia == o.frecuencia;
        }
    };
    /// One call: what (its letter), on which voice, with which value.
    struct Llamada {
        char que;
        int voz, valor;
        bool operator==(const Llamada& o) const {
            return que == o.que && voz == o.voz && valor == o.valor;
        }
    };

    explicit AltavozFalso(int libres = VOCES) : libres(libres) {
        toques.reserve(100000);
        llamadas.reserve(1000000);
    }

    int ReservarVoz(const SAMPLE* muestra) override {
        for (int i = 0; i < libres && i < VOCES; ++i)
            if (!voces[i].muestra) {
                voces[i] = Voz();
                voces[i].muestra = muestra;
                Anotar('r', i, 0);
                return i;
            }
        return -1;
    }
    void LiberarVoz(int voz) override {
        En(voz) = Voz();
        Anotar('l', voz, 0);
    }
    void EmpezarVoz(int voz, bool bucle) override {
        En(voz).sonando = true;
        En(voz).bucle = bucle;
        Anotar('e', voz, bucle);
    }
    void PararVoz(int voz) override {
        En(voz).sonando = false;
        Anotar('x', voz, 0);
    }
    void VolumenVoz(int voz, int v) override {
        En(voz).volumen = v;
        Anotar('v', voz, v);
    }
    void FrecuenciaVoz(int voz, int f) override {
        En(voz).frecuencia = f;
        Anotar('f', voz, f);
    }
    void PanoramaVoz(int voz, int p) override {
        En(voz).pan = p;
        Anotar('p', voz, p);
    }
    void TocarMuestra(const SAMPLE* muestra, int volumen, int pan, int frecuencia) override {
        toques.push_back({muestra, volumen, pan, frecuencia});
        Anotar('t', -1, volumen);
    }

    /// Voices in use.
    int Ocupadas() const {
        int n = 0;
        for (const Voz& v : voces)
            n += v.muestra != nullptr;
        return n;
    }

    Voz voces[VOCES];
    std::vector<Toque> toques;
    std::vector<Llamada> llamadas;
    bool fallo = false; ///< a call named a voice that was not handed out

  private:
    // The voice a call names; a voice not handed out is noted and a spare one changed.
    Voz& En(int voz) {
        if (voz >= 0 && voz < VOCES && voces[voz].muestra)
            return voces[voz];
        fallo = true;
        return ninguna;
    }
    void Anotar(char que, int voz, int valor) { llamadas.push_back({que, voz, valor}); }

    int libres;
    Voz ninguna;
};
