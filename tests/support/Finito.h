#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "world/Coche.h"

/// Whether every number of the car's motion is finite; names the first one that is not.
inline ::testing::AssertionResult Finito(const Coche& c) {
    const struct {
        const char* nombre;
        double valor;
    } campos[] = {{"x", c.x},
                  {"y", c.y},
                  {"velocidad", c.velocidad},
                  {"angulo", c.angulo},
                  {"orientacion", c.orientacion},
                  {"velocidadX", c.velocidadX},
                  {"velocidadY", c.velocidadY},
                  {"giro", c.giro},
                  {"potencia", c.potencia}};
    for (const auto& campo : campos)
        if (!std::isfinite(campo.valor))
            return ::testing::AssertionFailure() << campo.nombre << " = " << campo.valor;
    return ::testing::AssertionSuccess();
}
