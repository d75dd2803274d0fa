#pragma once
// Diagnostic times of the GPU path's passes on the CPU: with
// TARVEN_GPU_PASS_TIMES=1 every pass is closed with glFinish and the wall
// time and the process's CPU time (the driver's threads with it) from the
// previous finish are added to it, so that a software driver, whose timer
// queries tell nothing, shows where its frame goes. The averages per
// present are printed when the renderer shuts down.

enum gpu_pass {
    GPU_PASS_OTHER, // the engine's own work between passes (the walk, the frame)
    GPU_PASS_VIEW,  // the 3D view's polygons
    GPU_PASS_SSAO,
    GPU_PASS_UPLOAD, // the frame, its palette and curves
    GPU_PASS_UI,
    GPU_PASS_COMPOSE,
    GPU_PASS_DOWN,
    GPU_PASS_BLUR,
    GPU_PASS_FINAL,
    GPU_PASS_SWAP,
    GPU_PASS_COUNT
};

// Reads the switch (renderer start).
void gpu_pass_times_start(void);
// Finishes the GL work so far and adds the time since the last mark to
// the pass; nothing when the switch is off.
void gpu_pass_mark(gpu_pass pass);
// Counts a present.
void gpu_pass_present(void);
// Prints the averages and forgets them (renderer shutdown).
void gpu_pass_times_stop(void);
