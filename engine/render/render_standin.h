#pragma once
// Stand-in for the world renderer's repair switches (replaced by the face
// drawing module): see-through glass windows, solid wall-effect textures,
// dimmed glass and the wall-effect marks. All 1 by default.
extern int Zol_fix_dim_glass, Zol_fix_glass_windows, Zol_fix_solid_effects, Zol_fix_wall_effects;
