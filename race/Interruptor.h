#pragma once

#include <cstdio>

/// A switch of the configuration's [game] section, on by default: "1" on, "0" off; another
/// value leaves it on and is reported in one line on avisos (not echoed: it may hold anything).
bool LeerInterruptor(const char* clave, std::FILE* avisos);
