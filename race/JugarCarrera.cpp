#include "race/JugarCarrera.h"

// Placeholder until the race lands.
void JugarCarrera(Video&, int) {}
