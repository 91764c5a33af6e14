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
    // The title menu's Options item and the Options screen.
    CLAVE_OPTIONS = 53,
    CLAVE_OPT_CONTROLS = 54,
    CLAVE_OPT_DISPLAY = 55,
    CLAVE_OPT_BACK = 56,
    CLAVE_OPT_DRIVER = 57,
    CLAVE_OPT_KEY_SET = 58,  ///< takes {"int"}: 1 or 2
    CLAVE_OPT_JOYSTICK = 59, ///< takes {"int"}: 1 to 4
    CLAVE_OPT_ACCELERATE = 60,
    CLAVE_OPT_BRAKE = 61,
    CLAVE_OPT_LEFT = 62,
    CLAVE_OPT_RIGHT = 63,
    CLAVE_OPT_PRESS_KEY = 64,
    CLAVE_OPT_KEY_USED = 65,
    CLAVE_OPT_KEY_RESERVED = 66,
    CLAVE_OPT_JOY_PRESENT = 67, ///< takes {"int"}: 1 to 4
    CLAVE_OPT_JOY_ABSENT = 68,  ///< takes {"int"}: 1 to 4
    CLAVE_OPT_JOY_BUTTONS = 69,
    CLAVE_OPT_SCALE = 70,
    CLAVE_OPT_WINDOWED = 71,
    CLAVE_OPT_FRAME_LIMIT = 72,
    CLAVE_OPT_SHOW_FPS = 73,
    CLAVE_OPT_YES = 74,
    CLAVE_OPT_NO = 75,
    CLAVE_OPT_OFF = 76,
    CLAVE_OPT_NEXT_START = 77,
    CLAVE_OPT_KEYS = 78,
    NUMERO_CLAVES_TRADUCCION ///< how many keys there are; new keys go before this one
};

/// The key list every translation file is read against.
extern const strtab_schema clavesTraduccion;
