#pragma once

#include <string>

/// The names of Allegro's key codes as the settings and configuration files write them: the
/// library's KEY_ constant without its prefix ("UP", "S", "LSHIFT", "0_PAD"). The names are
/// the game's own, the same on every keyboard layout.
namespace nombresTeclas {

/// The name of key code codigo, or nullptr when it names no key.
const char* Nombre(int codigo);

/// The key code of a name (exact, upper case), or 0 when it names no key.
int Codigo(const std::string& nombre);

} // namespace nombresTeclas
