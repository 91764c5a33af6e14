#include "text/ClavesTraduccion.h"

namespace {

// In ClaveTraduccion's order.
constexpr strtab_key CLAVES[] = {
    {"language_name", 0, {}, {}},
    {"author", 0, {}, {}},
    {"translated_by", 2, {"string", "string"}, {}},
    {"start", 0, {}, {}},
    {"players", 0, {}, {}},
    {"language", 0, {}, {}},
    {"exit", 0, {}, {}},
    {"FINISHED", 0, {}, {}},
    {"lap", 0, {}, {}},
    {"position", 0, {}, {}},
    {"press_enter_to_continue", 0, {}, {}},
    {"track", 0, {}, {}},
    {"laps", 0, {}, {}},
    {"best_lap", 0, {}, {}},
    {"best_race", 0, {}, {}},
    {"new_lap_record", 0, {}, {}},
    {"net_hosting", 4, {"int", "int", "int", "int"}, {}},
    {"net_connecting", 1, {"string"}, {}},
    {"net_connected", 2, {"int", "int"}, {}},
    {"net_ready", 0, {}, {}},
    {"net_refused_version", 2, {"string", "string"}, {}},
    {"net_refused_full", 0, {}, {}},
    {"net_no_connection", 0, {}, {}},
    {"net_host_ended", 0, {}, {}},
    {"net_diverged", 1, {"int"}, {}},
    {"net_bad_message", 0, {}, {}},
    {"net_bad_track", 0, {}, {}},
    {"net_machine_left", 0, {}, {}},
    {"net_port_taken", 1, {"int"}, {}},
    {"results_player", 1, {"int"}, {}},
    {"results_computer", 0, {}, {}},
    {"results_place", 0, {}, {}},
    {"results_driver", 0, {}, {}},
    {"results_time", 0, {}, {}},
    {"results_record", 0, {}, {}},
    {"results_replay", 1, {"string"}, {}},
    {"results_keys", 0, {}, {}},
    {"net_machines", 0, {}, {}},
    {"net_machine_ready", 3, {"int", "string", "int"}, {}},
    {"net_machine_waiting", 3, {"int", "string", "int"}, {}},
    {"results_host_player", 1, {"int"}, {}},
    {"results_machine_player", 2, {"int", "int"}, {}},
    {"results_keys_joiner", 0, {}, {}},
    {"results_keys_ready", 0, {}, {}},
    {"replay_paused", 0, {}, {}},
    {"replay_keys", 0, {}, {}},
    {"replay_keys_more", 0, {}, {}},
    {"replays_title", 0, {}, {}},
    {"replays_date", 0, {}, {}},
    {"replays_winner", 0, {}, {}},
    {"replays_none", 0, {}, {}},
    {"replays_unreadable", 0, {}, {}},
    {"replays_keys", 0, {}, {}},
    {"unverified", 0, {}, {}},
};

// The array takes its length from its entries, so a missing or extra one stops the build. Two
// swapped entries still pass, so their order must be checked by hand.
static_assert(sizeof(CLAVES) / sizeof(CLAVES[0]) == NUMERO_CLAVES_TRADUCCION,
              "one key name per ClaveTraduccion");

constexpr int HUECOS_TEXTO = 100;

} // namespace

// Refers to CLAVES without copying it; the table has static storage, so the pointer stays valid
// for the whole run.
const strtab_schema clavesTraduccion = {HUECOS_TEXTO, NUMERO_CLAVES_TRADUCCION, CLAVES};
