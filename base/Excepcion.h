#pragma once

#include <stdexcept>
#include <string>

/// An error that ends the game: thrown by value, caught by reference in the shell
/// (Aplicacion), which leaves graphics mode, shows what() and ends with a non-zero status.
///
/// Expected failures (a file refused, a peer turned away) are not exceptions: a function that
/// can fail that way returns bool and fills a std::string& error with a message naming what
/// failed and why; the caller decides what to tell the player.
class Excepcion : public std::runtime_error {
  public:
    explicit Excepcion(const std::string& mensaje) : std::runtime_error(mensaje) {}
};
