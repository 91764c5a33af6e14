#pragma once

class Video;

/// The title menu. Returns 0 to run a race with jugadores players, 3 to leave.
int MenuPrincipal(Video& video, int& jugadores);
