#pragma once
// Scripted runs: the frame loop calls zol_frame_done after every frame.
// "-frames N" ends the run after N frames (the last one written to the
// path of "-screenshot" as PPM), "-testdeath N" deals the player 10000 hit
// points of damage at frame N; the hook also drives the run log's frame
// hook and the soak test.

// 1 once the frame limit was reached (the front end reads it).
extern int Zol_frames_done;

// 1 when the run must end, else 0.
int zol_frame_done(void);
// The same after a front-end frame: it counts toward the -frames limit,
// while the soak test and -testdeath stay on game frames.
int zol_fe_frame_done(void);
// Forgets the options read and the frame count (tests).
void zol_frame_done_reset(void);
