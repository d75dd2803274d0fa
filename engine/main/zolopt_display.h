#pragma once
// Display options that the start path binds to the platform layer before
// the options file exists to set them.

// The 4:3 display aspect for frames of 320x200, 320x400 and 640x400
// (options key "Lowres43"); 0 by default.
extern int Zol_fix_lowres_aspect;
