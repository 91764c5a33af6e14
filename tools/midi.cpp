// midi: turns a small text description of a tune into a Standard MIDI File
// (format 1: a tempo track, then one track per part).
//
//   midi TUNE OUT.mid
//
// TUNE (see assets/title.tune):
//   tempo BPM                 beats (quarter notes) per minute
//   bars N                    length of the loop; every part must fill it
//   part NAME CHANNEL PROGRAM VOLUME
//                             a melodic part: MIDI channel 1..16, General MIDI
//                             program 1..128, channel volume 0..127; its notes
//                             follow on the next lines
//   notes as NOTE:LENGTH, LENGTH in sixteenths; NOTE is a name with octave
//   (A4, C#5, Bb3), several joined by '+' (A3+C4+E4) for a chord, or 'r' for a
//   rest. A '|' marks a bar line, checked to fall every 16 sixteenths.
//   drums CHANNEL VOLUME      a drum part (channel 10 in General MIDI)
//   NAME KEY STEPS            one drum: MIDI key and 16 steps per bar, 'x' a
//                             hit, 'X' an accented hit, '.' nothing; bars are
//                             separated by '|', and a part shorter than the
//                             tune repeats its bars
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int DIVISION = 96; // ticks per quarter note
constexpr int TICKS_SEMICORCHEA = DIVISION / 4;
constexpr int PASOS_COMPAS = 16; // sixteenths per 4/4 bar
constexpr int VELOCIDAD = 96;    // note-on velocity of a plain note
constexpr int VELOCIDAD_ACENTO = 120;

[[noreturn]] void Fallar(const std::string& m) {
    throw std::runtime_error(m);
}

struct Evento {
    int tick;
    int orden; // at the same tick: note-offs (0) before note-ons (1)
    std::vector<uint8_t> datos;
};

struct Pista {
    std::string nombre;
    int canal = 0;
    int programa = -1; // -1 for drums
    int volumen = 100;
    std::vector<Evento> eventos;
    int fin = 0; // ticks written so far (melodic parts)
};

int NotaMidi(const std::string& nombre) {
    static const int BASE[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (nombre.size() < 2)
        Fallar("bad note '" + nombre + "'");
    char letra = static_cast<char>(std::toupper(static_cast<unsigned char>(nombre[0])));
    if (letra < 'A' || letra > 'G')
        Fallar("bad note '" + nombre + "'");
    int n = BASE[letra - 'A'];
    size_t i = 1;
    for (; i < nombre.size() && (nombre[i] == '#' || nombre[i] == 'b'); ++i)
        n += nombre[i] == '#' ? 1 : -1;
    size_t fin = 0;
    int octava = std::stoi(nombre.substr(i), &fin);
    if (i + fin != nombre.size())
        Fallar("bad note '" + nombre + "'");
    int midi = (octava + 1) * 12 + n;
    if (midi < 0 || midi > 127)
        Fallar("note out of range '" + nombre + "'");
    return midi;
}

void Nota(Pista& p, int tick, int duracion, int nota, int velocidad) {
    uint8_t on = static_cast<uint8_t>(0x90 | p.canal), off = static_cast<uint8_t>(0x80 | p.canal);
    p.eventos.push_back(
        {tick, 1, {on, static_cast<uint8_t>(nota), static_cast<uint8_t>(velocidad)}});
    p.eventos.push_back({tick + duracion, 0, {off, static_cast<uint8_t>(nota), 64}});
}

/// Reads the tokens of a melodic line: notes, chords, rests and bar lines.
void LeerNotas(Pista& p, std::istringstream& campos) {
    std::string t;
    while (campos >> t) {
        if (t == "|") {
            if (p.fin % (PASOS_COMPAS * TICKS_SEMICORCHEA) != 0)
                Fallar("part " + p.nombre + ": a bar line falls inside a bar");
            continue;
        }
        size_t dos = t.find(':');
        if (dos == std::string::npos)
            Fallar("part " + p.nombre + ": '" + t + "' is not NOTE:LENGTH");
        int largo = std::stoi(t.substr(dos + 1));
        if (largo <= 0)
            Fallar("part " + p.nombre + ": bad length in '" + t + "'");
        std::string notas = t.substr(0, dos);
        int ticks = largo * TICKS_SEMICORCHEA;
        if (notas != "r") {
            std::istringstream acorde(notas);
            std::string n;
            // Slightly detached, so repeated notes are heard apart.
            while (std::getline(acorde, n, '+'))
                Nota(p, p.fin, ticks - TICKS_SEMICORCHEA / 4, NotaMidi(n), VELOCIDAD);
        }
        p.fin += ticks;
    }
}

void LeerTambor(Pista& p, std::istringstream& campos, int compases, const std::string& nombre) {
    int clave = -1;
    campos >> clave;
    if (clave < 0 || clave > 127)
        Fallar("drum " + nombre + ": bad key");
    std::string pasos, resto;
    while (campos >> resto)
        pasos += resto;
    std::vector<std::string> barras;
    std::istringstream partes(pasos);
    while (std::getline(partes, resto, '|')) {
        if (resto.size() != PASOS_COMPAS)
            Fallar("drum " + nombre + ": every bar needs 16 steps");
        barras.push_back(resto);
    }
    if (barras.empty())
        Fallar("drum " + nombre + ": no steps");
    for (int b = 0; b < compases; ++b) {
        const std::string& barra = barras[b % barras.size()];
        for (int s = 0; s < PASOS_COMPAS; ++s) {
            char c = barra[s];
            if (c == '.')
                continue;
            if (c != 'x' && c != 'X')
                Fallar("drum " + nombre + ": steps are 'x', 'X' or '.'");
            int tick = (b * PASOS_COMPAS + s) * TICKS_SEMICORCHEA;
            Nota(p, tick, TICKS_SEMICORCHEA / 2, clave,
                 c == 'X' ? VELOCIDAD_ACENTO : VELOCIDAD - 16);
        }
    }
}

void Escribir32(std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8)
        v.push_back(static_cast<uint8_t>(x >> s));
}

void EscribirVariable(std::vector<uint8_t>& v, uint32_t x) {
    uint8_t bytes[5];
    int n = 0;
    do {
        bytes[n++] = static_cast<uint8_t>(x & 0x7F);
        x >>= 7;
    } while (x);
    while (n-- > 0)
        v.push_back(static_cast<uint8_t>(bytes[n] | (n ? 0x80 : 0)));
}

std::vector<uint8_t> Meta(uint8_t tipo, const std::vector<uint8_t>& datos) {
    std::vector<uint8_t> m{0xFF, tipo};
    EscribirVariable(m, static_cast<uint32_t>(datos.size()));
    m.insert(m.end(), datos.begin(), datos.end());
    return m;
}

/// One MTrk chunk: events sorted by time, the end of track at `final`.
std::vector<uint8_t> Chunk(std::vector<Evento> eventos, int final) {
    std::stable_sort(eventos.begin(), eventos.end(), [](const Evento& a, const Evento& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.orden < b.orden;
    });
    eventos.push_back({final, 2, Meta(0x2F, {})});
    std::vector<uint8_t> cuerpo;
    int ahora = 0;
    for (const Evento& e : eventos) {
        EscribirVariable(cuerpo, static_cast<uint32_t>(e.tick - ahora));
        cuerpo.insert(cuerpo.end(), e.datos.begin(), e.datos.end());
        ahora = e.tick;
    }
    std::vector<uint8_t> chunk{'M', 'T', 'r', 'k'};
    Escribir32(chunk, static_cast<uint32_t>(cuerpo.size()));
    chunk.insert(chunk.end(), cuerpo.begin(), cuerpo.end());
    return chunk;
}

std::vector<uint8_t> Texto(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

int LeerRango(std::istringstream& in, int minimo, int maximo, const std::string& que) {
    int v = minimo - 1;
    in >> v;
    if (v < minimo || v > maximo)
        Fallar(que + " must lie within " + std::to_string(minimo) + ".." + std::to_string(maximo));
    return v;
}

/// Drops a comment: a '#' at the start or after a blank (G#4 is a note).
std::string SinComentario(const std::string& linea) {
    for (size_t i = 0; i < linea.size(); ++i)
        if (linea[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(linea[i - 1]))))
            return linea.substr(0, i);
    return linea;
}

std::vector<uint8_t> Componer(const std::string& ruta) {
    std::ifstream in(ruta);
    if (!in)
        Fallar("cannot read " + ruta);
    int tempo = 120, compases = 0;
    std::vector<Pista> pistas;
    std::string linea;
    int numero = 0;
    while (std::getline(in, linea)) {
        ++numero;
        linea = SinComentario(linea);
        std::istringstream campos(linea);
        std::string clave;
        if (!(campos >> clave))
            continue;
        try {
            if (clave == "tempo") {
                tempo = LeerRango(campos, 20, 300, "tempo");
            } else if (clave == "bars") {
                compases = LeerRango(campos, 1, 256, "bars");
            } else if (clave == "part") {
                Pista p;
                campos >> p.nombre;
                p.canal = LeerRango(campos, 1, 16, "channel") - 1;
                p.programa = LeerRango(campos, 1, 128, "program") - 1;
                p.volumen = LeerRango(campos, 0, 127, "volume");
                pistas.push_back(p);
            } else if (clave == "drums") {
                Pista p;
                p.nombre = "drums";
                p.canal = LeerRango(campos, 1, 16, "channel") - 1;
                p.volumen = LeerRango(campos, 0, 127, "volume");
                pistas.push_back(p);
            } else if (pistas.empty()) {
                Fallar("notes before any part");
            } else if (pistas.back().programa < 0) {
                if (compases == 0)
                    Fallar("'bars' must come before the drums");
                LeerTambor(pistas.back(), campos, compases, clave);
            } else {
                std::istringstream todo(linea);
                LeerNotas(pistas.back(), todo);
            }
        } catch (const std::logic_error&) {
            Fallar(ruta + ":" + std::to_string(numero) + ": bad number");
        } catch (const std::runtime_error& e) {
            Fallar(ruta + ":" + std::to_string(numero) + ": " + e.what());
        }
    }
    if (compases == 0 || pistas.empty())
        Fallar(ruta + ": needs 'bars' and at least one part");
    const int final = compases * PASOS_COMPAS * TICKS_SEMICORCHEA;
    for (const Pista& p : pistas)
        if (p.programa >= 0 && p.fin != final)
            Fallar(ruta + ": part " + p.nombre + " lasts " +
                   std::to_string(p.fin / TICKS_SEMICORCHEA) + " sixteenths, the tune " +
                   std::to_string(final / TICKS_SEMICORCHEA));

    std::vector<uint8_t> smf{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    smf.push_back(0);
    smf.push_back(static_cast<uint8_t>(pistas.size() + 1));
    smf.push_back(DIVISION >> 8);
    smf.push_back(DIVISION & 0xFF);

    uint32_t microsegundos = 60000000u / static_cast<uint32_t>(tempo);
    std::vector<Evento> conductor = {{0, 0, Meta(0x03, Texto("Vuelta title"))},
                                     {0, 0, Meta(0x58, {4, 2, 24, 8})},
                                     {0, 0,
                                      Meta(0x51, {static_cast<uint8_t>(microsegundos >> 16),
                                                  static_cast<uint8_t>(microsegundos >> 8),
                                                  static_cast<uint8_t>(microsegundos)})}};
    std::vector<uint8_t> c = Chunk(conductor, final);
    smf.insert(smf.end(), c.begin(), c.end());
    for (Pista& p : pistas) {
        std::vector<Evento> ev = {
            {0, 0, Meta(0x03, Texto(p.nombre))},
            {0, 0, {static_cast<uint8_t>(0xB0 | p.canal), 7, static_cast<uint8_t>(p.volumen)}}};
        if (p.programa >= 0)
            ev.push_back(
                {0, 0, {static_cast<uint8_t>(0xC0 | p.canal), static_cast<uint8_t>(p.programa)}});
        // Set-up events come first, ahead of the notes at tick 0.
        for (Evento& e : p.eventos)
            e.orden += 1;
        ev.insert(ev.end(), p.eventos.begin(), p.eventos.end());
        std::vector<uint8_t> chunk = Chunk(ev, final);
        smf.insert(smf.end(), chunk.begin(), chunk.end());
    }
    return smf;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: midi TUNE OUT.mid\n");
        return 2;
    }
    try {
        std::vector<uint8_t> smf = Componer(argv[1]);
        std::ofstream out(argv[2], std::ios::binary);
        out.write(reinterpret_cast<const char*>(smf.data()),
                  static_cast<std::streamsize>(smf.size()));
        if (!out)
            Fallar(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "midi: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
