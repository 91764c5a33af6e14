#pragma once

/// Steps between two state hashes: a replay stores one every INTERVALO_HUELLA steps and the
/// machines of a network race compare theirs as often, so a replay's hashes and the race's
/// checks fall on the same steps.
constexpr int INTERVALO_HUELLA = 100; // steps
