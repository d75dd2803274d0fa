#pragma once
// The class gear the three traders sell through their shop scripts.
#include <cstdint>

// Bit 0 the class gear is on, bit 1 its item lines are loaded.
int zol_class_gear_key(void);
// The mage trader's body (script 4) after its decoding; may replace the
// block (mem_malloc, the old one freed) and its size.
void zol_class_gear_selvine(uint8_t **body, int32_t *size);
// Every decoded body passes here; only scripts 2 and 5 change.
void zol_class_gear_patch(int script, uint8_t **body, int32_t *size);
// The most the market pays for one unit of an item the player sells: the
// three wands of the mage trader for a mage of one class, else 0 (no cap).
int zol_class_gear_resale_cap(int kind, int id);

// The shop blocks' emitters, over a growing buffer (an error once set drops
// every further byte).
struct gear_script_buffer;
