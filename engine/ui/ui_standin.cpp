// Stand-in for the interface; the role-playing cheat reader replaces it.
#include "engine/ui/ui_standin.h"

#include "engine/base/calltrace.h"

void zol_cheat_key(int key) { call_tracef("zol_cheat_key", "%d", key); }
