#pragma once
// The object step, once per simulation step: slots freed when too many are
// in use, the dead deleted (the local player's object starts the death
// sequence instead), the role-playing layer's object work, then each live
// object's life, control and movement, and the triggers of the sides the
// player crossed. With the role-playing objects off only the player's
// object moves. Also the engine's death sequence of the player (a camera
// backing away from the exploding ship) and the debug switch to the next
// viewer.
#include <cstdint>

#include "engine/base/vecmat.h"

struct object;

// The cause recorded when a creature's life runs out.
constexpr const char *LIFELEFT_CAUSE = "its lifeleft ran out (0x69A98)";

extern int Player_exploded;
// Set by the in-game keys when a key cuts the death sequence short.
extern int Death_sequence_aborted;
extern fix Player_time_of_death;
// The death camera, null when none.
extern object *Dead_player_camera;
// How far the death camera backs away (4.0 before the first death).
extern fix Camera_to_player_dist_goal;

// The step of every object.
void object_move_all(void);
// One object's step.
void object_move_one(object *obj);
// Deletes the objects flagged should-be-dead; the local player's object
// starts the death sequence instead.
void obj_delete_all_that_should_be_dead(void);
// Turns a spinning object by its spin velocity for FrameTime.
void spin_object(object *obj);

// Once per frame while the player is dead.
void dead_player_frame(void);
// Ends the sequence (the level sequence calls it).
void dead_player_end(void);
// A level start with a sequence still running (a game left, a save
// restored or a warp during it): its camera went with the old level's
// objects; no camera and no letterbox are left, so the next death has a
// sequence of its own, and a demo being recorded gets the end of its
// letterbox. Touches no object.
void dead_player_forget(void);
// A small explosion riding on the object.
void create_small_fireball_on_object(object *obj, fix size_scale, int sound_flag);
// The next live object becomes the Viewer.
void object_goto_next_viewer(void);
