#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/Excepcion.h"

/// Runs accion, which must throw an Excepcion (code -1, as every thrower sets it), and
/// returns its message; a failure of the calling test when nothing is thrown.
template <typename F> std::string MensajeDe(F&& accion) {
    try {
        accion();
    } catch (Excepcion* e) {
        std::string mensaje = e->mensaje;
        EXPECT_EQ(-1, e->codigo);
        delete e;
        return mensaje;
    }
    ADD_FAILURE() << "no Excepcion thrown";
    return "(no exception)";
}
