// Stand-in for the options file's display values: they keep their defaults
// until the options module reads them (it takes this definition over).
#include "engine/main/zolopt_display.h"

int Zol_fix_lowres_aspect = 0;
