// Stand-in for the behaviour layer's table hooks; the lich's phylactery and
// the named bodies replace it.
#include "engine/behaviour/behaviour_standin.h"

void zol_lich_tables(const char *, int, tbl_line_parser) {}
void zol_edrick_tables(const char *, int, tbl_line_parser) {}
