#pragma once
// Stand-in for the class gear's resale cap, which the market calls.
#include <cstdint>

// ---- What the market asks of the class gear (the class gear's resale
// cap replaces it) ----
// The resale cap of one unit of an item, 0 none (Resale_cap_answer, 0
// yet; tests set it).
int zol_class_gear_resale_cap(int kind, int id);
extern int Resale_cap_answer;
