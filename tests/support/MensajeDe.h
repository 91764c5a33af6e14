#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/Excepcion.h"

/// Runs accion, which must throw an Excepcion by value, and returns its message; a failure
/// of the calling test when nothing is thrown.
template <typename F> std::string MensajeDe(F&& accion) {
    try {
        accion();
    } catch (const Excepcion& e) {
        return e.what();
    }
    ADD_FAILURE() << "no Excepcion thrown";
    return "(no exception)";
}
