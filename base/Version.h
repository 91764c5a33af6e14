#pragma once

/// The game's version: shown by --version, written into replays and packages (CMake reads
/// it from here).
#define VUELTA_VERSION "1.1.0"
