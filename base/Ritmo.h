#pragma once

/// The world steps at this fixed rate, whatever the frame rate: a tick, the unit of every race
/// time, is 1/100 s.
constexpr int TICKS_POR_SEGUNDO = 100;
