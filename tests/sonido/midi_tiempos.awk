# Reads a Standard MIDI File given as one decimal byte per line (od -An -v -tu1 | tr)
# and prints "division tempo end last_off first_on": ticks per quarter note, the first
# tempo (microseconds per quarter note), the tick of the latest End of Track, the
# tick of the latest note-off and of the earliest note-on. Exits 1 on a malformed file.
function fallar(m) { print "malformed MIDI file: " m > "/dev/stderr"; mal = 1; exit 1 }
function be(p, n,   v, i) { v = 0; for (i = 0; i < n; i++) v = v * 256 + b[p + i]; return v }
function varlen(   v, c) {
    v = 0
    do {
        if (q >= n) fallar("cut inside a number")
        c = b[q++]
        v = v * 128 + c % 128
    } while (c >= 128)
    return v
}
NF { b[n++] = $1 + 0 }
END {
    if (mal) exit 1
    if (n < 14 || be(0, 4) != 1297377380) fallar("no MThd header") # "MThd"
    pistas = be(10, 2)
    division = be(12, 2)
    p = 8 + be(4, 4)
    tempo = 500000; tempo_visto = 0; fin = 0; ultimo_off = -1; primer_on = -1
    for (t = 0; t < pistas; t++) {
        if (p + 8 > n || be(p, 4) != 1297379947) fallar("track " t " has no MTrk header") # "MTrk"
        q = p + 8
        limite = q + be(p + 4, 4)
        if (limite > n) fallar("track " t " is cut short")
        tick = 0; estado = 0
        while (q < limite) {
            tick += varlen()
            c = b[q]
            if (c == 255) {
                tipo = b[q + 1]; q += 2; largo = varlen()
                if (tipo == 81 && !tempo_visto) { tempo = be(q, 3); tempo_visto = 1 }
                if (tipo == 47 && tick > fin) fin = tick
                q += largo
            } else if (c == 240 || c == 247) {
                q++; q += varlen()
            } else {
                if (c >= 128) { estado = c; q++ }
                if (estado < 128) fallar("data byte without a status")
                alto = int(estado / 16) * 16
                if (alto == 192 || alto == 208) { q += 1; continue }
                d2 = b[q + 1]; q += 2
                if (alto == 128 || (alto == 144 && d2 == 0)) {
                    if (tick > ultimo_off) ultimo_off = tick
                } else if (alto == 144 && (primer_on < 0 || tick < primer_on)) {
                    primer_on = tick
                }
            }
        }
        p = limite
    }
    print division, tempo, fin, ultimo_off, primer_on
}
