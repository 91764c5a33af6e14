#pragma once

class Video;

/// Runs one race with jugadores human players (1 to 4) and returns when it is left.
void JugarCarrera(Video& video, int jugadores);
