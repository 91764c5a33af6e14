#include "frontend/MenuPrincipal.h"

// Placeholder until the title menu lands.
int MenuPrincipal(Video&, int&) { return 3; }
