// Stand-in for the engine physics and the collision responses; their
// modules replace it.
#include "engine/world/physics_standin.h"

#include "engine/base/calltrace.h"
#include "engine/game/game.h"
#include "engine/world/fvi.h"
#include "engine/world/object.h"

// Advances an object by one straight vector cast per step and leaves the segments it passed in
// phys_seglist for other code to read. The list is rebuilt on each call, so it describes only the
// last object moved.
int phys_seglist[MAX_PHYS_SEGS];
int n_phys_segs;

void do_physics_sim(object *obj)
{
    int objnum = (int)(obj - Objects);
    call_tracef("do_physics_sim", "%d", objnum);
    n_phys_segs = 0;
    // The start segment is entered first, so a step without movement still leaves a list of one.
    phys_seglist[n_phys_segs++] = obj->segnum;
    fix_vector move;
    vm_vec_copy_scale(&move, &obj->mtype.phys_info.velocity, FrameTime);
    if (move.x == 0 && move.y == 0 && move.z == 0)
        return;
    fix_vector end;
    vm_vec_add(&end, &obj->pos, &move);
    fvi_query fq = {&obj->pos, &end, obj->segnum, obj->size, (int16_t)objnum, nullptr, FQ_GET_SEGLIST};
    fvi_info hit;
    int type = find_vector_intersection(&fq, &hit);
    n_phys_segs = 0;
    for (int i = 0; i < hit.n_segs && n_phys_segs < MAX_PHYS_SEGS - 1; i++)
        phys_seglist[n_phys_segs++] = hit.segs_passed[i];
    // No end segment was found, so the object keeps its position and segment.
    if (hit.hit_segnum < 0)
        return;
    obj->pos = hit.hit_pnt;
    // obj->segnum and the segments' object lists must follow the new position.
    if (hit.hit_segnum != obj->segnum)
        obj_relink(objnum, hit.hit_segnum);
    if (type != HIT_NONE)
        obj->mtype.phys_info.velocity = {0, 0, 0};
}

void phys_apply_force(object *obj, const fix_vector *force)
{
    physics_info *pi = &obj->mtype.phys_info;
    // Massless objects ignore pushes, which also avoids dividing by zero; mass 2.0 takes half the
    // force.
    if (pi->mass > 0)
        vm_vec_scale_add2(&pi->velocity, force, fix_div(F1_0, pi->mass));
}

void drop_player_eggs(object *)
{
    call_trace("drop_player_eggs");
}

void apply_damage_to_player(object *player, object *, fix damage)
{
    call_tracef("apply_damage_to_player", "%d", damage);
    player->shields -= damage;
}
