#pragma once

/// Heap allocations (malloc, calloc, realloc, and through them operator new) made
/// by the whole process so far, Allegro's own included: the benchmark binary
/// defines those functions itself and forwards them to glibc.
long AsignacionesHechas();
