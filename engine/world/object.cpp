// The object array: slot bookkeeping, the per-segment lists, creation and
// deletion, attached explosions, the level clean-ups and the relinking of
// objects into the segments that contain them.
#include "engine/world/object.h"

#include <cstring>

#include "engine/base/error.h"
#include "engine/base/settings.h"
#include "engine/base/vecmat.h"
#include "engine/data/polyobj.h"
#include "engine/data/robot.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/world/contact.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/rphooks.h"
#include "engine/world/segment.h"
#include "engine/world/walkinput.h"
#include "engine/world/walkphys.h"

// Keeps objects in a fixed array addressed by slot number, with a stack of free slots and a doubly
// linked list of objects for each segment. obj_create finds the segment that holds the position,
// takes a slot and links it; obj_delete detaches explosions and unlinks before the slot goes back.
// After a move, update_object_seg relinks an object whose position lies in another segment.
// obj_link and obj_unlink use a segnum of -1 as the mark of an unlinked object. The consistency
// checks walk the lists themselves and mend those that disagree with the objects.
static void obj_detach_all(object *parent);

static const char *const OBJ_SRC = "engine/main/object";

// A slot is free when its type is OBJ_NONE; its segnum must then be -1 as well, which obj_create
// asserts before reusing it.
object Objects[MAX_OBJECTS];
int Highest_object_index;
int Highest_ever_object_index;
int num_objects;
// A stack of free slots: the entries from index num_objects upwards are free, and those below it
// are stale. The slot freed last is handed out first.
int16_t free_obj_list[MAX_OBJECTS];
int Unused_object_slots;
// Counts up with each creation, so a slot that is reused gets a different signature from the
// object that held it before.
int Object_next_signature;
int Debris_object_count;
int Max_used_objects = MAX_USED_OBJECTS;
object *ConsoleObject = &Objects[0];
object *Viewer = &Objects[0];

// Eight characters padded with spaces, plus the terminator.
const char Object_type_names[N_OBJECT_TYPES][9] = {
    "WALL    ", "FIREBALL", "ROBOT   ", "HOSTAGE ", "PLAYER  ", "WEAPON  ", "CAMERA  ",
    "POWERUP ", "DEBRIS  ", "CNTRLCEN", "FLARE   ", "CLUTTER ", "GHOST   ", "LIGHT   ",
    "COOP    ", "ARMOR   ", "MISC    ", "SPELL   ", "DRESSING",
};

constexpr fix NEW_OBJECT_SHIELDS = 0x140000; // 20.0

// An object number that indexes the array; the specific assertions of
// each operation come first.
static void check_objnum(int objnum)
{
    ASSERT(objnum >= 0 && objnum < MAX_OBJECTS, "(objnum >= 0) && (objnum < MAX_OBJECTS)", OBJ_SRC);
}

// ---- The player's object and the array's set-up ----

// The radius of the player ship's model, 0 when it is not loaded.
static fix player_ship_radius(void)
{
    int m = Player_ship.model;
    if (m < 0 || m >= N_polygon_models || m >= MAX_POLYGON_MODELS)
        return 0;
    return Polygon_models[m].rad;
}

// Resets motion, model and flags but leaves type, size, position and segment link alone, so it can
// run on a player who is already placed in a level.
void reset_player_object(void)
{
    object *obj = ConsoleObject;
    physics_info *pi = &obj->mtype.phys_info;
    pi->velocity = pi->thrust = pi->rotvel = pi->rotthrust = fix_vector{0, 0, 0};
    pi->brakes = 0;
    pi->turnroll = 0;
    pi->mass = Player_ship.mass;
    pi->drag = Player_ship.drag;
    if (Zol_player_walk) {
        // The walking body must not bank or bob, so these two bits are cleared; the bits not named
        // here keep their values in both branches.
        pi->flags = (uint16_t)((pi->flags & ~(PF_TURNROLL | PF_WIGGLE)) | PF_LEVELLING | PF_USES_THRUST);
        Zol_player_state = 0;
        Zol_look_pitch = 0;
    } else {
        pi->flags |= PF_TURNROLL | PF_LEVELLING | PF_WIGGLE | PF_USES_THRUST;
    }
    obj->render_type = RT_POLYOBJ;
    polyobj_info *po = &obj->rtype.pobj_info;
    po->model_num = Player_ship.model;
    for (fix_angles &a : po->anim_angles)
        a = fix_angles{0, 0, 0};
    po->hidden_submodels = 0;
    po->texture_override = -1;
    // Clears every object flag, including OF_SHOULD_BE_DEAD and OF_EXPLODING.
    obj->flags = 0;
}

// ConsoleObject becomes the player with the ship's size, then reset.
static void init_player_object(void)
{
    object *obj = ConsoleObject;
    obj->type = OBJ_PLAYER;
    obj->id = 0;
    obj->size = player_ship_radius();
    obj->lifeleft = IMMORTAL_TIME;
    obj->attached_obj = -1;
    obj->control_type = CT_SLEW;
    obj->movement_type = MT_PHYSICS;
    reset_player_object();
}

void init_objects(void)
{
    collide_init();
    for (int i = 0; i < MAX_OBJECTS; i++) {
        free_obj_list[i] = (int16_t)i;
        Objects[i].type = OBJ_NONE;
        Objects[i].segnum = -1;
    }
    for (segment &s : Segments)
        s.objects = -1;
    // Must come before init_player_object, which writes through ConsoleObject.
    ConsoleObject = Viewer = &Objects[0];
    init_player_object();
    // Linked into segment 0 before any level gives it a range to check.
    object *obj = &Objects[0];
    obj->segnum = 0;
    obj->next = obj->prev = -1;
    Segments[0].objects = 0;
    // Slot 0 counts as taken: the top of the free stack is now entry 1, so the first allocation
    // returns slot 1.
    num_objects = 1;
    Highest_object_index = 0;
    Debris_object_count = 0;
}

// ---- Slots, creation and deletion ----

int obj_allocate(void)
{
    if (num_objects >= MAX_OBJECTS)
        return -1;
    int objnum = free_obj_list[num_objects++];
    if (objnum > Highest_object_index) {
        Highest_object_index = objnum;
        if (Highest_object_index > Highest_ever_object_index)
            Highest_ever_object_index = Highest_object_index;
    }
    // Counts the empty slots up to the highest index, the new one included because its type is not
    // set yet. The first allocation after init_objects therefore gives 1.
    Unused_object_slots = 0;
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type == OBJ_NONE)
            Unused_object_slots++;
    return objnum;
}

// The slot goes back to the free list.
static void obj_free(int objnum)
{
    ASSERT(num_objects - 1 >= 0, "num_objects >= 0", OBJ_SRC);
    free_obj_list[--num_objects] = (int16_t)objnum;
    // The caller has already set the type to OBJ_NONE, so the walk down stops at the next used
    // slot or at 0. With 0, 1 and 4 in use, freeing 4 passes 3 and 2 and leaves 1.
    if (objnum == Highest_object_index)
        while (Objects[--Highest_object_index].type == OBJ_NONE && Highest_object_index > 0)
            ;
}

// Returns the new slot number, or -1 when the debris limit is reached, no segment holds the
// position or the array is full. These tests come before anything is changed, so a failed call
// leaves the slots and lists as they were.
int obj_create(uint8_t type, uint8_t id, int segnum, const fix_vector *pos, const fix_matrix *orient, fix size,
               uint8_t ctype, uint8_t mtype, uint8_t rtype)
{
    ASSERT(segnum <= Highest_segment_index && segnum >= 0, "(segnum <= Highest_segment_index) && (segnum >= 0)",
           OBJ_SRC);
    ASSERT(ctype <= CT_CNTRLCEN, "ctype <= CT_CNTRLCEN", OBJ_SRC);
    if (type == OBJ_DEBRIS && Debris_object_count >= Max_debris_objects)
        return -1;
    // The given segnum may be only a starting guess: when the point is not inside it, the search
    // goes on from there.
    if (!point_in_segment(pos, segnum)) {
        segnum = find_point_seg(pos, segnum);
        if (segnum == -1)
            return -1;
    }

    int objnum = obj_allocate();
    if (objnum == -1)
        return -1;
    object *obj = &Objects[objnum];
    ASSERT(obj->type == OBJ_NONE, "Objects[objnum].type == OBJ_NONE", OBJ_SRC);
    ASSERT(obj->segnum == -1, "obj->segnum == -1", OBJ_SRC);
    std::memset(obj, 0, sizeof *obj);

    obj->signature = Object_next_signature++;
    obj->type = type;
    obj->id = id;
    obj->pos = obj->prev_pos = *pos;
    if (orient)
        obj->orientation = *orient;
    obj->size = size;
    obj->control_type = ctype;
    obj->movement_type = mtype;
    obj->render_type = rtype;
    obj->drop_type = -1;
    obj->lifeleft = IMMORTAL_TIME;
    obj->attached_obj = -1;
    obj->shields = NEW_OBJECT_SHIELDS;

    if (ctype == CT_POWERUP)
        obj->ctype.powerup_count = 1;
    if (mtype == MT_PHYSICS)
        std::memset(&obj->mtype.phys_info, 0, sizeof obj->mtype.phys_info);
    if (rtype == RT_POLYOBJ)
        obj->rtype.pobj_info.texture_override = -1;

    segnum = find_point_seg(pos, segnum);
    ASSERT(segnum != -1, "segnum!=-1", OBJ_SRC);
    // The memset above left segnum at 0, which is a real segment; obj_link asserts -1 before it
    // links.
    obj->segnum = -1;
    obj_link(objnum, segnum);

    if (type == OBJ_WEAPON) {
        laser_info_t *li = &obj->ctype.laser_info;
        li->last_hit_objnum = -1;
        li->damage_scale = F1_0;
        // An id beyond the weapon table has no persistent value.
        if (id < MAX_WEAPON_TYPES)
            obj->mtype.phys_info.flags |= (uint16_t)(Weapon_info[id].persistent << 5);
        // Stamped with the game clock at creation, so GameTime less this value is the weapon's
        // age.
        li->fired_time = GameTime;
    }
    // Slot 0 is a valid object, so the zeroes of the memset would read as links to it; -1 marks an
    // explosion attached to nothing, as obj_attach expects.
    if (ctype == CT_EXPLOSION)
        obj->ctype.expl_info.attach_parent = obj->ctype.expl_info.prev_attach = obj->ctype.expl_info.next_attach = -1;
    if (type == OBJ_DEBRIS)
        Debris_object_count++;
    return objnum;
}

// Slot 0 and the console object may not be deleted. The steps that read the object's type, flags
// and links come first, and the slot is freed last.
void obj_delete(int objnum)
{
    ASSERT(objnum != -1, "objnum != -1", OBJ_SRC);
    ASSERT(objnum != 0, "objnum != 0", OBJ_SRC);
    ASSERT(objnum >= 0 && objnum <= Highest_object_index, "(objnum >= 0) && (objnum <= Highest_object_index)", OBJ_SRC);
    object *obj = &Objects[objnum];
    ASSERT(obj->type != OBJ_NONE, "obj->type != OBJ_NONE", OBJ_SRC);
    ASSERT(obj != ConsoleObject, "obj != ConsoleObject", OBJ_SRC);

    // The hook runs first, while the creature is still whole and linked into its segment.
    if (Zol_objects_enabled && obj->type == OBJ_ROBOT && Rpobj.creature_removed)
        Rpobj.creature_removed(obj);
    // Viewer must not keep pointing at a slot that may soon hold a different object.
    if (obj == Viewer)
        Viewer = ConsoleObject;
    if (obj->flags & OF_ATTACHED)
        obj_detach_one(obj);
    // Needs the type still set: obj_detach_one leaves the list of an OBJ_NONE parent alone, and
    // the loop in obj_detach_all would then never end.
    if (obj->attached_obj != -1)
        obj_detach_all(obj);
    if (obj->type == OBJ_DEBRIS)
        Debris_object_count--;

    obj_unlink(objnum);
    ASSERT(Objects[0].next != 0, "Objects[0].next != 0", OBJ_SRC);
    // The type must be cleared before obj_free, whose search for the new highest slot tests it.
    obj->type = OBJ_NONE;
    obj->signature = -1;
    obj_free(objnum);
}

// ---- Level clean-ups ----

void reset_objects(int n)
{
    ASSERT(n > 0, "num_objects>0", OBJ_SRC);
    if (n > MAX_OBJECTS)
        n = MAX_OBJECTS;
    for (int i = n; i < MAX_OBJECTS; i++) {
        free_obj_list[i] = (int16_t)i;
        Objects[i].type = OBJ_NONE;
        Objects[i].segnum = -1;
    }
    num_objects = n;
    Highest_object_index = n - 1;
    if (Highest_object_index > Highest_ever_object_index)
        Highest_ever_object_index = Highest_object_index;
    Debris_object_count = 0;
}

// Rebuilds the free stack from the types alone, so used slots may have gaps between them.
// num_objects starts at the array size and drops by one for each free slot, ending as the number
// in use.
void special_reset_objects(void)
{
    ASSERT(Objects[0].type != OBJ_NONE, "Objects[0].type != OBJ_NONE", OBJ_SRC);
    num_objects = MAX_OBJECTS;
    Highest_object_index = 0;
    // Going downwards leaves the lowest free slot on top of the stack, so gaps are filled from the
    // front.
    for (int i = MAX_OBJECTS - 1; i >= 0; i--) {
        if (Objects[i].type == OBJ_NONE)
            free_obj_list[--num_objects] = (int16_t)i;
        else if (i > Highest_object_index)
            Highest_object_index = i;
    }
}

// Fills each gap with the object from the highest slot, so slot numbers change. With 0, 1, 3 and 5
// in use, 5 moves to 2, the highest index falls to 3 and four packed slots remain.
void compress_objects(void)
{
    for (int i = 0; i < Highest_object_index; i++) {
        if (Objects[i].type != OBJ_NONE)
            continue;
        int from = Highest_object_index;
        int segnum = Objects[from].segnum;
        // The segment's list refers to the object by slot number, so it is unlinked under the old
        // number and linked again under the new one.
        obj_unlink(from);
        Objects[i] = Objects[from];
        Objects[from].type = OBJ_NONE;
        obj_link(i, segnum);
        while (Highest_object_index > 0 && Objects[--Highest_object_index].type == OBJ_NONE)
            ;
    }
    reset_objects(num_objects);
}

// Marks expendable objects with OF_SHOULD_BE_DEAD to bring the number in use down towards
// num_used. Nothing is deleted here, and fewer may be marked when there are not enough candidates.
void free_object_slots(int num_used)
{
    if (Highest_object_index + 1 < num_used || num_objects <= 0)
        return;
    static int candidates[MAX_OBJECTS];
    int n = 0;
    // Starts with the slots above the highest index; the loop adds the empty and the already
    // marked ones below it.
    int already_free = MAX_OBJECTS - 1 - Highest_object_index;
    for (int i = 0; i <= Highest_object_index; i++) {
        const object *obj = &Objects[i];
        if (obj->flags & OF_SHOULD_BE_DEAD) {
            already_free++;
            continue;
        }
        switch (obj->type) {
        case OBJ_NONE:
            already_free++;
            if (MAX_OBJECTS - already_free < num_used)
                return;
            break;
        case OBJ_WALL:
        case OBJ_FLARE: _Int3(OBJ_SRC, __LINE__); break;
        case OBJ_FIREBALL:
        case OBJ_WEAPON:
        case OBJ_DEBRIS: candidates[n++] = i; break;
        default: break;
        }
    }

    // With 800 slots, num_used 700 and 50 already free, 50 more have to go.
    int to_free = MAX_OBJECTS - num_used - already_free;
    if (to_free > n)
        to_free = n;
    if (to_free <= 0)
        return;

    // Each pass looks at the first to_free candidates, to_free shrinking
    // as it marks them.
    auto pass = [&](auto chosen) {
        for (int i = 0; i < to_free; i++) {
            object *obj = &Objects[candidates[i]];
            if (!(obj->flags & OF_SHOULD_BE_DEAD) && chosen(obj)) {
                obj->flags |= OF_SHOULD_BE_DEAD;
                to_free--;
            }
        }
    };
    // The order sets what is given up first: debris, then explosions, then flares, then other
    // weapons.
    pass([](const object *o) { return o->type == OBJ_DEBRIS; });
    // An explosion that still has an object to delete is passed over.
    pass([](const object *o) { return o->type == OBJ_FIREBALL && o->ctype.expl_info.delete_target == -1; });
    pass([](const object *o) { return o->type == OBJ_WEAPON && o->id == WEAPON_ID_FLARE; });
    pass([](const object *o) { return o->type == OBJ_WEAPON && o->id != WEAPON_ID_FLARE; });
}

void clear_transient_objects(int clear_all)
{
    // obj_delete may lower Highest_object_index during the loop but moves no object to another
    // slot, so going on with the next i skips none.
    for (int i = 0; i <= Highest_object_index; i++) {
        const object *obj = &Objects[i];
        if (obj->type == OBJ_NONE)
            continue;
        // Proximity weapons stay unless clear_all is set.
        int weapon = obj->type == OBJ_WEAPON && obj->control_type == CT_WEAPON &&
                     (clear_all || obj->id != WEAPON_ID_PROXIMITY);
        if (weapon || obj->type == OBJ_FIREBALL || obj->type == OBJ_DEBRIS || (obj->flags & OF_EXPLODING))
            obj_delete(i);
    }
}

// ---- Segment lists and relinking ----

void obj_link(int objnum, int segnum)
{
    ASSERT(objnum != -1, "objnum != -1", OBJ_SRC);
    check_objnum(objnum);
    object *obj = &Objects[objnum];
    ASSERT(obj->segnum == -1, "obj->segnum == -1", OBJ_SRC);
    ASSERT(segnum >= 0 && segnum <= Highest_segment_index, "segnum>=0 && segnum<=Highest_segment_index", OBJ_SRC);
    obj->segnum = (int16_t)segnum;
    obj->next = Segments[segnum].objects;
    obj->prev = -1;
    Segments[segnum].objects = (int16_t)objnum;
    if (obj->next != -1)
        Objects[obj->next].prev = (int16_t)objnum;
    // Object 0 as its own neighbour would make a list that never ends.
    ASSERT(Objects[0].next != 0, "Objects[0].next != 0", OBJ_SRC);
    ASSERT(Objects[0].prev != 0, "Objects[0].prev != 0", OBJ_SRC);
}

// Takes the object out by its own prev and segnum, so both must agree with the list. Its next and
// prev keep their old values until obj_link overwrites them.
void obj_unlink(int objnum)
{
    check_objnum(objnum);
    object *obj = &Objects[objnum];
    ASSERT(obj->segnum >= 0 && obj->segnum < MAX_SEGMENTS, "(obj->segnum >= 0) && (obj->segnum < MAX_SEGMENTS)",
           OBJ_SRC);
    segment *seg = &Segments[obj->segnum];
    // No predecessor means the object is the head, so the segment's entry changes instead of a
    // neighbour's.
    if (obj->prev == -1)
        seg->objects = obj->next;
    else
        Objects[obj->prev].next = obj->next;
    if (obj->next != -1)
        Objects[obj->next].prev = obj->prev;
    obj->segnum = -1;
    ASSERT(Objects[0].next != 0, "Objects[0].next != 0", OBJ_SRC);
    ASSERT(Objects[0].prev != 0, "Objects[0].prev != 0", OBJ_SRC);
}

void obj_relink(int objnum, int newsegnum)
{
    ASSERT(objnum >= 0 && objnum <= Highest_object_index, "(objnum >= 0) && (objnum <= Highest_object_index)", OBJ_SRC);
    ASSERT(newsegnum <= Highest_segment_index && newsegnum >= 0,
           "(newsegnum <= Highest_segment_index) && (newsegnum >= 0)", OBJ_SRC);
    // The order matters, since obj_link accepts only an object whose segnum is -1.
    obj_unlink(objnum);
    obj_link(objnum, newsegnum);
}

// Returns 0 and leaves the old link in place when no segment holds the position, otherwise 1. The
// object must be an element of Objects, because its slot number comes from its address.
int update_object_seg(object *obj)
{
    int newseg = find_object_seg(obj);
    if (newseg == -1)
        return 0;
    if (newseg != obj->segnum)
        obj_relink((int)(obj - Objects), newseg);
    return 1;
}

// Starts the search at the segment the object is linked to; nothing is relinked.
int find_object_seg(object *obj)
{
    return find_point_seg(&obj->pos, obj->segnum);
}

void fix_object_segs(void)
{
    for (int i = 0; i <= Highest_object_index; i++) {
        object *obj = &Objects[i];
        if (obj->type == OBJ_NONE)
            continue;
        int seg = find_object_seg(obj);
        if (seg == -1) {
            _Int3(OBJ_SRC, __LINE__);
            // With no containing segment, the object is moved to the centre of the one it is
            // linked to, which makes position and link agree again.
            if (obj->segnum >= 0 && obj->segnum <= Highest_segment_index)
                compute_segment_center(&obj->pos, &Segments[obj->segnum]);
        } else if (seg != obj->segnum) {
            obj_relink(i, seg);
        }
    }
}

// Rebuilds the matrix from its forward and up vectors; the old right vector is not used.
void check_and_fix_matrix(fix_matrix *m)
{
    // The inputs are vectors of m itself, so the result is built apart and copied at the end.
    fix_matrix t;
    vm_vector_2_matrix(&t, &m->fvec, &m->uvec, nullptr);
    *m = t;
}

// ---- Attached explosions ----

void obj_attach(object *parent, object *sub)
{
    ASSERT(sub->type == OBJ_FIREBALL, "sub->type == OBJ_FIREBALL", OBJ_SRC);
    ASSERT(sub->control_type == CT_EXPLOSION, "sub->control_type == CT_EXPLOSION", OBJ_SRC);
    explosion_info *e = &sub->ctype.expl_info;
    ASSERT(e->next_attach == -1, "sub->ctype.expl_info.next_attach==-1", OBJ_SRC);
    ASSERT(e->prev_attach == -1, "sub->ctype.expl_info.prev_attach==-1", OBJ_SRC);
    if (parent->attached_obj != -1)
        check_objnum(parent->attached_obj);
    ASSERT(parent->attached_obj == -1 || Objects[parent->attached_obj].ctype.expl_info.prev_attach == -1,
           "parent->attached_obj==-1 || Objects[parent->attached_obj].ctype.expl_info.prev_attach==-1", OBJ_SRC);
    int subnum = (int)(sub - Objects);
    e->next_attach = parent->attached_obj;
    if (e->next_attach != -1)
        Objects[e->next_attach].ctype.expl_info.prev_attach = (int16_t)subnum;
    parent->attached_obj = (int16_t)subnum;
    e->attach_parent = (int16_t)(parent - Objects);
    sub->flags |= OF_ATTACHED;
    ASSERT(e->next_attach != subnum, "sub->ctype.expl_info.next_attach != sub-Objects", OBJ_SRC);
    ASSERT(e->prev_attach != subnum, "sub->ctype.expl_info.prev_attach != sub-Objects", OBJ_SRC);
}

void obj_detach_one(object *sub)
{
    ASSERT(sub->flags & OF_ATTACHED, "sub->flags & OF_ATTACHED", OBJ_SRC);
    explosion_info *e = &sub->ctype.expl_info;
    ASSERT(e->attach_parent != -1, "sub->ctype.expl_info.attach_parent != -1", OBJ_SRC);
    check_objnum(e->attach_parent);
    object *parent = &Objects[e->attach_parent];
    int subnum = (int)(sub - Objects);
    // The neighbours are mended only while the parent is in use and has a list; otherwise just the
    // flag is cleared.
    if (parent->type != OBJ_NONE && parent->attached_obj != -1) {
        if (e->next_attach != -1) {
            check_objnum(e->next_attach);
            explosion_info *next = &Objects[e->next_attach].ctype.expl_info;
            ASSERT(next->prev_attach == subnum,
                   "Objects[sub->ctype.expl_info.next_attach].ctype.expl_info.prev_attach == sub-Objects", OBJ_SRC);
            next->prev_attach = e->prev_attach;
        }
        if (e->prev_attach != -1) {
            check_objnum(e->prev_attach);
            explosion_info *prev = &Objects[e->prev_attach].ctype.expl_info;
            ASSERT(prev->next_attach == subnum,
                   "Objects[sub->ctype.expl_info.prev_attach].ctype.expl_info.next_attach == sub-Objects", OBJ_SRC);
            prev->next_attach = e->next_attach;
        } else {
            ASSERT(parent->attached_obj == subnum,
                   "Objects[sub->ctype.expl_info.attach_parent].attached_obj == sub-Objects", OBJ_SRC);
            parent->attached_obj = e->next_attach;
        }
        // Both links go back to -1 so that obj_attach can take the explosion again.
        e->next_attach = e->prev_attach = -1;
    }
    sub->flags &= (uint8_t)~OF_ATTACHED;
}

static void obj_detach_all(object *parent)
{
    // Each obj_detach_one removes the current head and moves attached_obj on to the next, so the
    // loop ends when the list is empty.
    while (parent->attached_obj != -1) {
        check_objnum(parent->attached_obj);
        object *sub = &Objects[parent->attached_obj];
        ASSERT(sub->ctype.expl_info.attach_parent == parent - Objects,
               "Objects[parent->attached_obj].ctype.expl_info.attach_parent == parent-Objects", OBJ_SRC);
        obj_detach_one(sub);
    }
}

// ---- Consistency checks ----

// Calls f for each object number of the segment's list, at most 800 steps.
template <typename F> static void walk_seg_list(int segnum, F f)
{
    int steps = 0;
    // The next link is read after f returns, so an f that changes the list must return false to
    // stop the walk.
    for (int o = Segments[segnum].objects; o != -1; o = Objects[o].next) {
        // A list longer than the array has slots must loop back on itself, so the step count ends
        // the walk where the -1 would never come.
        if (o < 0 || o >= MAX_OBJECTS || ++steps > MAX_OBJECTS) {
            _Int3(OBJ_SRC, __LINE__);
            return;
        }
        if (!f(o))
            return;
    }
}

// Returns how often the object occurs in the list, so callers can use it as a yes or no as well as
// a count.
int is_object_in_seg(int segnum, int objnum)
{
    int count = 0;
    walk_seg_list(segnum, [&](int o) {
        if (o == objnum)
            count++;
        return true;
    });
    return count;
}

int search_all_segments_for_object(int objnum)
{
    int count = 0;
    for (int s = 0; s <= Highest_segment_index; s++)
        count += is_object_in_seg(s, objnum);
    return count;
}

// Finds the object by walking the given list instead of trusting its own segnum and prev, so it
// also works on a list the object should not be in. The object's own fields stay unchanged, which
// keeps its proper link valid.
static void keshs_obj_unlink(int segnum, int objnum)
{
    int prev = -1;
    walk_seg_list(segnum, [&](int o) {
        if (o != objnum) {
            prev = o;
            return true;
        }
        int next = Objects[o].next;
        if (prev == -1)
            Segments[segnum].objects = (int16_t)next;
        else
            Objects[prev].next = (int16_t)next;
        if (next >= 0 && next < MAX_OBJECTS)
            Objects[next].prev = (int16_t)prev;
        return false;
    });
}

// Drops from each list the objects whose segnum names another segment. They are not linked into
// that other segment here.
void remove_incorrect_objects(void)
{
    for (int s = 0; s <= Highest_segment_index; s++) {
        int wrong = -1;
        // Unlinking changes the list: start over after each removal.
        do {
            wrong = -1;
            walk_seg_list(s, [&](int o) {
                if (Objects[o].segnum != s) {
                    wrong = o;
                    return false;
                }
                return true;
            });
            if (wrong != -1)
                keshs_obj_unlink(s, wrong);
        } while (wrong != -1);
    }
}

static void remove_all_objects_but(int segnum, int objnum)
{
    for (int s = 0; s <= Highest_segment_index; s++)
        if (s != segnum)
            while (is_object_in_seg(s, objnum))
                keshs_obj_unlink(s, objnum);
}

// The list named by the object's own segnum is the one kept. Object 7 with segnum 12, found in
// lists 12 and 30, is counted once and taken out of 30.
int check_duplicate_objects(void)
{
    int found = 0;
    for (int i = 0; i <= Highest_object_index; i++) {
        if (Objects[i].type == OBJ_NONE)
            continue;
        if (search_all_segments_for_object(i) > 1) {
            _Int3(OBJ_SRC, __LINE__);
            found++;
            remove_all_objects_but(Objects[i].segnum, i);
        }
    }
    return found;
}

// The visitor does nothing; the effect is the debug break in walk_seg_list when the list is
// broken.
void list_seg_objects(int segnum)
{
    walk_seg_list(segnum, [](int) { return true; });
}

// ---- Models and gun points ----

const polymodel *obj_model(const object *obj)
{
    return obj->render_type == RT_POLYOBJ ? model_loaded(obj->rtype.pobj_info.model_num) : nullptr;
}

// Passes on the object's current position, orientation and joint angles, so the point follows its
// present pose. Unlike obj_model, it also accepts a morphing object.
fix_vector *calc_gun_point(fix_vector *gun_point, const object *obj, int gun_num)
{
    ASSERT(obj->render_type == RT_POLYOBJ || obj->render_type == RT_MORPH,
           "obj->render_type==RT_POLYOBJ || obj->render_type==RT_MORPH", __FILE__);
    // The gun-point sub-models stay within the ten animated ones.
    return calc_gun_point_parts(gun_point, obj->id, &obj->pos, &obj->orientation, obj->rtype.pobj_info.anim_angles,
                                MAX_SUBMODELS_ANIM, gun_num);
}
