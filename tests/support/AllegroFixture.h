#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

/// Allegro started once per test program as SYSTEM_NONE in 16-bit colour:
/// memory bitmaps, primitives, fonts and PNG loading work; timers do not.
class AllegroTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
};

/// Starts Allegro as SYSTEM_NONE (once per process) with 16-bit colour.
void IniciarAllegroSinPantalla();
