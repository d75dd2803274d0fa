#pragma once
// What the world asks of the role-playing objects: their bodies for the
// vector cast and the solid scenery, the scenery's pushes and lava for the
// walking body, the object log, the player's hurt for a fall and the line of a
// removed creature. The
// creatures layer hands them in at start (zol_objects_bind_world).
#include "engine/base/vecmat.h"

struct object;

struct rpobj_hooks {
    // The body's radius and half height, and its cylinder.
    void (*body_size)(const object *obj, fix *radius, fix *half_height);
    void (*body_cylinder)(const object *obj, fix_vector *centre, fix *radius, fix *half_height);
    // The box of a model frame's points (-1 the rest pose); 0 without one.
    int (*model_box)(const object *obj, int frame, fix_vector *box_min, fix_vector *box_max);
    // The strength a push of the piece must exceed (999 none), the player's
    // strength, and the push of a piece by a move (the part it moved).
    int (*pushable)(const object *obj);
    int (*push_strength)(void);
    fix (*push)(object *piece, const fix_vector *move, int strength);
    // The lava of a walking body's step.
    void (*lava_frame)(object *obj, int seg, int side, int on_floor);
    // One line of the object log.
    void (*log)(const char *format, ...) __attribute__((format(printf, 1, 2)));
    // Damage to the player (the part done).
    fix (*damage_player)(object *player, object *attacker, fix amount);
    // The game log's line of a creature removed from the level.
    void (*creature_removed)(const object *obj);
    // The player's arm view: its model (-1 none) and animation frame.
    int (*arm_model)(void);
    int (*arm_frame)(void);
};
// The hooks in use; set once at start.
extern rpobj_hooks Rpobj;
void rpobj_set_hooks(const rpobj_hooks *hooks);
