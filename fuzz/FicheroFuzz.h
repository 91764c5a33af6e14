#pragma once

// Shared by the track fuzz targets: the loader reads a file by name, so each input is
// written to one scratch file per fuzzing process.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

inline void Check(bool condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "check failed: %s\n", what);
        abort();
    }
}

/// Writes the input to this process's scratch file (removed at exit) and returns its name.
inline std::string EscribirEntrada(const char* objetivo, const uint8_t* data, size_t size) {
    static const std::string nombre = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") +
                                      "/" + objetivo + "." + std::to_string(getpid()) + ".trk";
    static const bool borrarAlSalir = [] {
        atexit([] { remove(nombre.c_str()); });
        return true;
    }();
    (void)borrarAlSalir;
    FILE* f = fopen(nombre.c_str(), "wb");
    Check(f != nullptr, "the scratch file can be written");
    const bool bien = fwrite(data, 1, size, f) == size;
    Check(fclose(f) == 0 && bien, "the scratch file can be written");
    return nombre;
}
