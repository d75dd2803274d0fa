#pragma once
// The data that the 1.3 corrections work through.
#include <cstdint>

#include "engine/data/tblfix.h"

constexpr int TBLFIX_N_GUARD = 117;
constexpr int TBLFIX_N_WRITES = 378;
constexpr int TBLFIX_N_CAST_TIMES = 56;
extern const tblfix_guard Guard[TBLFIX_N_GUARD];
extern const tblfix_write Fixups[TBLFIX_N_WRITES];
// Written as cast_time by the cast-times write, spell by spell.
extern const int16_t Cast_times[TBLFIX_N_CAST_TIMES];
