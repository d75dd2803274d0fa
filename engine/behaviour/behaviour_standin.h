#pragma once
// Stand-in for the behaviour layer's table hooks (replaced by the lich's
// phylactery and the named bodies): the lich's altar line and Edrick's body
// lines.
#include "engine/data/tblhooks.h"

void zol_lich_tables(const char *level, int n_dressing, tbl_line_parser parse);
void zol_edrick_tables(const char *level, int n_monster_ai, tbl_line_parser parse);
