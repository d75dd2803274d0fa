#pragma once
// Drawn positions between two fixed steps: at the start of each step every
// object's position and orientation (and the walking view's pitch and bob)
// is kept as the previous state; right before a picture is drawn the
// objects are moved Zol_step_alpha of the way from that state to the
// current one, and right after it the true state is put back, so that the
// simulation never sees a drawn position.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/world/object.h"

// Largest move along one axis that is blended; a larger one is a jump.
constexpr fix STEP_JUMP_LIMIT = 0x190000; // 25.0

// The drawn picture's place between the previous step (0) and the current
// state (1.0); 1.0 while the fixed step is not in use.
extern fix Zol_step_alpha;

// 1 between zol_step_view_begin and zol_step_view_end.
extern int Save_active;

// Forgets every previous state; Zol_step_alpha becomes 1.0.
void zol_step_reset(void);
// At the start of a fixed step: the current state becomes the previous one.
void zol_step_store(void);
// Before drawing: objects and the view at their in-between state. Nothing
// while already active or when Zol_step_alpha is not below 1.0 (or negative).
void zol_step_view_begin(void);
// After drawing: the true state back.
void zol_step_view_end(void);
