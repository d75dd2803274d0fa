// Stand-in for the world renderer's repair switches; the face drawing
// module replaces it.
#include "engine/render/render_standin.h"

int Zol_fix_dim_glass = 1;
int Zol_fix_glass_windows = 1;
int Zol_fix_solid_effects = 1;
int Zol_fix_wall_effects = 1;
