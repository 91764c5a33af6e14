// Counting replacements of the C heap functions. The executable's definitions
// take precedence over glibc's for every shared library too (liballeg, libstdc++),
// so every allocation in the process is counted. No C library header is included:
// their declarations of malloc would clash with these definitions.
#include "bench/Asignaciones.h"

#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
}

namespace {
// The benchmarks run on one thread; Allegro under SYSTEM_NONE starts none.
long contador = 0;
} // namespace

extern "C" {

void* malloc(std::size_t n) {
    ++contador;
    return __libc_malloc(n);
}

void* calloc(std::size_t n, std::size_t tam) {
    ++contador;
    return __libc_calloc(n, tam);
}

void* realloc(void* p, std::size_t n) {
    ++contador;
    return __libc_realloc(p, n);
}

void free(void* p) {
    __libc_free(p);
}

} // extern "C"

long AsignacionesHechas() {
    return __atomic_load_n(&contador, __ATOMIC_RELAXED);
}
