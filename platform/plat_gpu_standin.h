#pragma once
// Stand-in for the GPU views' calls that the world renderer makes
// (replaced by the GPU views): the held view's desaturation and the heat
// view of infravision, with no view to apply them to yet.

// The held view's desaturation, 0..1 (the GPU views replace it).
void plat_gpu_set_view_desaturate(float amount);
// The GPU heat view on or off; returns what it set (the GPU views replace
// it; always 0 for now).
int plat_gpu_set_infravision(int on);
