#pragma once

struct FONT;

/// The three fonts of the game's screens, loaded once by the shell and handed down to the
/// menu and the race; a null entry falls back to Allegro's `font`.
struct Fuentes {
    const FONT* crystal;   ///< clock and speed
    const FONT* newtown;   ///< menu items, lap line, finishing place and time, prompt
    const FONT* smallFont; ///< credit line, position line, finish banner
};
