// Stand-in for the saves, level scripts and dialogue; the level states, the
// script interpreter, the dialogue window and the scroll and description
// views replace it.
#include "engine/saves/saves_standin.h"

#include "engine/base/calltrace.h"

int Resale_cap_answer;
int zol_class_gear_resale_cap(int, int) { return Resale_cap_answer; }
