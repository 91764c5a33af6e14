#pragma once

#include "text/strtab.h"

/// Indices of the translation keys in clavesTraduccion: the one list the menu, the race
/// display, the tests and the fuzzers use.
enum ClaveTraduccion {
    CLAVE_LANGUAGE_NAME = 0,
    CLAVE_AUTHOR = 1,
    CLAVE_TRANSLATED_BY = 2, ///< takes the language's name and its author ("string", "string")
    CLAVE_START = 3,
    CLAVE_PLAYERS = 4,
    CLAVE_LANGUAGE = 5,
    CLAVE_EXIT = 6,
    CLAVE_FINISHED = 7,
    CLAVE_LAP = 8,
    CLAVE_POSITION = 9,
    CLAVE_PRESS_ENTER_TO_CONTINUE = 10,
    CLAVE_TRACK = 11,
    CLAVE_LAPS = 12,
    CLAVE_BEST_LAP = 13,
    CLAVE_BEST_RACE = 14,
    CLAVE_NEW_LAP_RECORD = 15,
    // The network status line of the title menu.
    CLAVE_NET_HOSTING = 16,    ///< takes {"int", "int", "int", "int"}
    CLAVE_NET_CONNECTING = 17, ///< takes {"string"}
    CLAVE_NET_CONNECTED = 18,  ///< takes {"int", "int"}
    CLAVE_NET_READY = 19,
    CLAVE_NET_REFUSED_VERSION = 20, ///< takes {"string", "string"}
    CLAVE_NET_REFUSED_FULL = 21,
    CLAVE_NET_NO_CONNECTION = 22,
    CLAVE_NET_HOST_ENDED = 23,
    CLAVE_NET_DIVERGED = 24, ///< takes {"int"}
    CLAVE_NET_BAD_MESSAGE = 25,
    CLAVE_NET_BAD_TRACK = 26,
    CLAVE_NET_MACHINE_LEFT = 27,
    CLAVE_NET_PORT_TAKEN = 28, ///< takes {"int"}
    // The results table after a race.
    CLAVE_RESULTS_PLAYER = 29, ///< takes {"int"}: the player's number, from 1
    CLAVE_RESULTS_COMPUTER = 30,
    CLAVE_RESULTS_PLACE = 31,
    CLAVE_RESULTS_DRIVER = 32,
    CLAVE_RESULTS_TIME = 33,
    CLAVE_RESULTS_RECORD = 34,
    CLAVE_RESULTS_REPLAY = 35, ///< takes {"string"}: the replay's file name
    CLAVE_RESULTS_KEYS = 36,
    // The host's panel of joining machines.
    CLAVE_NET_MACHINES = 37,
    CLAVE_NET_MACHINE_READY = 38,   ///< takes {"int", "string", "int"}: F key, address, people
    CLAVE_NET_MACHINE_WAITING = 39, ///< takes {"int", "string", "int"}
    // The results table of a race over the network.
    CLAVE_RESULTS_HOST_PLAYER = 40,    ///< takes {"int"}: the host's person, from 1
    CLAVE_RESULTS_MACHINE_PLAYER = 41, ///< takes {"int", "int"}: joining machine, person
    CLAVE_RESULTS_KEYS_JOINER = 42,    ///< a joining machine's keys
    CLAVE_RESULTS_KEYS_READY = 43,     ///< a joining machine's keys once it is ready
    // The replay viewer and the list of saved replays.
    CLAVE_REPLAY_PAUSED = 44,
    CLAVE_REPLAY_KEYS = 45,
    CLAVE_REPLAY_KEYS_MORE = 46,
    CLAVE_REPLAYS_TITLE = 47,
    CLAVE_REPLAYS_DATE = 48,
    CLAVE_REPLAYS_WINNER = 49,
    CLAVE_REPLAYS_NONE = 50,
    CLAVE_REPLAYS_UNREADABLE = 51,
    CLAVE_REPLAYS_KEYS = 52,
    // Records whose replay does not prove them.
    CLAVE_UNVERIFIED = 53,
    // The track editor.
    CLAVE_EDITOR_TITLE = 54,
    CLAVE_EDITOR_NAME = 55,
    CLAVE_EDITOR_MARKERS = 56, ///< takes {"int"}
    CLAVE_EDITOR_GRID_ON = 57,
    CLAVE_EDITOR_GRID_OFF = 58,
    CLAVE_EDITOR_TEST = 59,
    CLAVE_EDITOR_RACING = 60,   ///< takes {"string"}
    CLAVE_EDITOR_FINISHED = 61, ///< takes {"int", "int"}
    CLAVE_EDITOR_MEDIAN_LAP = 62,
    CLAVE_EDITOR_LONGEST_WAIT = 63,
    CLAVE_EDITOR_LOOPS = 64,
    CLAVE_EDITOR_READY = 65,
    CLAVE_EDITOR_WARNING = 66,
    CLAVE_EDITOR_REFUSED = 67,
    CLAVE_EDITOR_NOT_FINISHED = 68, ///< takes {"int"}
    CLAVE_EDITOR_WAITED = 69,       ///< takes {"string"}
    CLAVE_EDITOR_LOOPS_TOO_MANY = 70,
    CLAVE_EDITOR_NOT_FINITE = 71,
    CLAVE_EDITOR_SAVED = 72,     ///< takes {"string"}
    CLAVE_EDITOR_NOT_SAVED = 73, ///< takes {"string"}
    CLAVE_EDITOR_UNSAVED = 74,
    CLAVE_EDITOR_UNSAVED_KEYS = 75,
    CLAVE_EDITOR_KEYS_ADD = 76,
    CLAVE_EDITOR_KEYS_TURN = 77,
    CLAVE_EDITOR_KEYS_DELETE = 78,
    CLAVE_EDITOR_KEYS_UNDO = 79,
    CLAVE_EDITOR_KEYS_VIEW = 80,
    CLAVE_EDITOR_KEYS_SAVE = 81,
    CLAVE_EDITOR_NEW_TRACK = 82,
    CLAVE_EDITOR_YOUR_TRACK = 83,
    CLAVE_EDITOR_KEYS_HELP = 84,
    // The title menu's Options item and the Options screen.
    CLAVE_OPTIONS = 85,
    CLAVE_OPT_CONTROLS = 86,
    CLAVE_OPT_DISPLAY = 87,
    CLAVE_OPT_BACK = 88,
    CLAVE_OPT_DRIVER = 89,
    CLAVE_OPT_KEY_SET = 90,  ///< takes {"int"}: 1 or 2
    CLAVE_OPT_JOYSTICK = 91, ///< takes {"int"}: 1 to 4
    CLAVE_OPT_ACCELERATE = 92,
    CLAVE_OPT_BRAKE = 93,
    CLAVE_OPT_LEFT = 94,
    CLAVE_OPT_RIGHT = 95,
    CLAVE_OPT_PRESS_KEY = 96,
    CLAVE_OPT_KEY_USED = 97,
    CLAVE_OPT_KEY_RESERVED = 98,
    CLAVE_OPT_JOY_PRESENT = 99, ///< takes {"int"}: 1 to 4
    CLAVE_OPT_JOY_ABSENT = 100, ///< takes {"int"}: 1 to 4
    CLAVE_OPT_JOY_BUTTONS = 101,
    CLAVE_OPT_SCALE = 102,
    CLAVE_OPT_WINDOWED = 103,
    CLAVE_OPT_FRAME_LIMIT = 104,
    CLAVE_OPT_SHOW_FPS = 105,
    CLAVE_OPT_YES = 106,
    CLAVE_OPT_NO = 107,
    CLAVE_OPT_OFF = 108,
    CLAVE_OPT_NEXT_START = 109,
    CLAVE_OPT_KEYS = 110,
    // The title menu's mode choice, Replays and Editor items.
    CLAVE_MENU_MODE = 111,
    CLAVE_MODE_RACE = 112,
    CLAVE_MODE_TIME_TRIAL = 113,
    CLAVE_MENU_REPLAYS = 114,
    CLAVE_MENU_EDITOR = 115,
    CLAVE_EDITOR_KEYS_NEW = 116,         ///< the editor's Ctrl+N
    CLAVE_EDITOR_UNSAVED_KEYS_NEW = 117, ///< the question asked by Ctrl+N
    // The Options screen's sound page.
    CLAVE_OPT_SOUND = 118,
    CLAVE_OPT_EFFECTS = 119,
    CLAVE_OPT_MUSIC = 120,
    CLAVE_OPT_SOUND_NEXT_START = 121,
    CLAVE_OPT_NO_SOUND_DEVICE = 122,
    CLAVE_OPT_NO_MIDI = 123,
    // A race over the network: over the viewports, and the round trips in the menu.
    CLAVE_NET_WAITING_MACHINE = 124, ///< takes {"int"}: the machine waited for, 1 to 7
    CLAVE_NET_WAITING_HOST = 125,
    /// takes {"int", "int", "int"}: round trip ms, rollback depth in the last second, largest
    CLAVE_NET_FIGURES = 126,
    CLAVE_NET_WITH_ROUND_TRIP = 127, ///< takes {"string", "int"}: a line, its round trip in ms
    NUMERO_CLAVES_TRADUCCION         ///< how many keys there are; new keys go before this one
};

/// The key list every translation file is read against.
extern const strtab_schema clavesTraduccion;
