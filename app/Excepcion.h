#pragma once

#include <string>

/// The one error type of the game. Created with new and thrown as a pointer;
/// only Aplicacion catches it, shows the message and ends the program.
class Excepcion {
  public:
    explicit Excepcion(const std::string& mensaje, int codigo = -1)
        : mensaje(mensaje), codigo(codigo) {}

    std::string mensaje; ///< text shown to the user
    int codigo;          ///< always -1 for the game's own errors
};
