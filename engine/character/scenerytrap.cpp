// The fire trap of the scenery: its search step, whether it is disabled,
// and its test command.
#include "engine/character/scenerytrap.h"

#include <cstdlib>

#include "engine/base/args.h"
#include "engine/base/msgsink.h"
#include "engine/base/settings.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/character/charstats.h"
#include "engine/character/thief.h"
#include "engine/character/thieflock.h"
#include "engine/character/thiefsearch.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/scenery.h"
#include "engine/gameplay/laser.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"
#include "engine/world/segment.h"
#include "engine/sound/digi.h"

// Handles one trapped dressing object during the thief's search pass: finding it, then disabling
// it or setting it off. A pass must clear the existence, option, distance, facing and visibility
// tests before a find roll, a question and a remove roll follow. Progress sits in global script
// flags: found and disabled are single flags, while two 5-bit levels remember the thief serial at
// which a try was used up, so that step waits for a different serial. A bit on the nearest segment
// side marks a found trap until it is disabled or goes off.
static int zol_scenery_trap_side(const object *obj);

int Scenery_arg = -1;

namespace {

constexpr int SOUND_FOUND = 3001;
constexpr fix SEARCH_REACH = 40 * F1_0;
constexpr fix IN_FRONT = 0x4000; // the direction to the object dotted with forward above 0.25
constexpr fix PLACE_DISTANCE = 12 * F1_0;

object *trap_object(void)
{
    return zol_scenery_trap_exists() ? &Objects[SCENERY_TRAP_OBJECT] : nullptr;
}

void side_flag(const object *o, int set)
{
    // The side is worked out afresh from the object's position, so setting and clearing reach the
    // same side as long as the object stays put. Only the one bit changes; the rest of
    // surface_kind is kept.
    int k = zol_scenery_trap_side(o);
    if (k < 0)
        return;
    uint8_t &f = Segments[o->segnum].sides[k].surface_kind;
    f = set ? (uint8_t)(f | SIDE_TRAP_FOUND) : (uint8_t)(f & ~SIDE_TRAP_FOUND);
}

} // namespace

// 1 when the options and the SceneryTraps setting allow scenery traps.
static int zol_scenery_traps_on(void)
{
    // The command line is read once and cached, while the setting is looked at on every call and
    // so can change during play.
    if (Scenery_arg < 0)
        Scenery_arg = FindArg("-origobj") || FindArg("-noscenerytraps") || FindArg("-noimprovements") ? 0 : 1;
    return Scenery_arg && Zol_scenery_traps;
}

int zol_scenery_trap_exists(void)
{
    // Slot 41 is in use only when the highest index is at least 41, hence the test against 40.
    if (Current_level_num != 1 || Highest_object_index <= 40 || Highest_object_index >= MAX_OBJECTS)
        return 0;
    const object &o = Objects[SCENERY_TRAP_OBJECT];
    // The segment range is part of the test, so code that got the object through trap_object may
    // index Segments with its segnum.
    return o.type == OBJ_DRESSING && !(o.flags & 0x6) && o.segnum >= 0 && o.segnum <= Highest_segment_index;
}

int zol_scenery_trap_disabled(const object *obj)
{
    // The flag is global, so the object and level are compared as well; slot 41 of another level
    // is a different object. With scenery traps switched off the answer is 0 even if the flag is
    // set.
    return zol_scenery_traps_on() && obj == &Objects[SCENERY_TRAP_OBJECT] && Current_level_num == 1 &&
           zol_script_gflag(SCENERY_FLAG_DISABLED);
}

int zol_scenery_level(int base)
{
    int v = 0;
    // Flag base + i is worth 1 << i: with base and base + 2 set, the level is 1 + 4 = 5.
    for (int i = 0; i < 5; i++)
        if (zol_script_gflag(base + i))
            v |= 1 << i;
    return v;
}

void zol_scenery_set_level(int base, int value)
{
    // Only the low five bits are stored, so 32 would read back as 0; callers keep values within 0
    // to 31.
    for (int i = 0; i < 5; i++)
        zol_script_set_gflag(base + i, (value >> i) & 1);
}

// The side of the object's segment nearest to it.
static int zol_scenery_trap_side(const object *obj)
{
    if (!obj || obj->segnum < 0 || obj->segnum > Highest_segment_index)
        return -1;
    const segment &s = Segments[obj->segnum];
    int best = -1;
    fix best_d = 0;
    for (int k = 0; k < MAX_SIDES_PER_SEGMENT; k++) {
        const fix_vector &v = Vertices[s.vertex_nums[Side_to_verts[k][0]]];
        // The distance is taken as absolute, so an object slightly behind a side's plane still
        // counts as near it. On a tie the lower side number stays.
        fix d = std::abs(vm_dist_to_plane(&obj->pos, &s.sides[k].normals[0], &v));
        if (best < 0 || d < best_d) {
            best = k;
            best_d = d;
        }
    }
    return best;
}

void zol_scenery_trap_search(void)
{
    object *p = zol_thief_player();
    object *o = trap_object();
    if (!p || !o || !zol_scenery_traps_on() || zol_script_gflag(SCENERY_FLAG_DISABLED))
        return;
    fix_vector dir;
    if (vm_vec_dist(&p->pos, &o->pos) > SEARCH_REACH)
        return;
    vm_vec_normalized_dir(&dir, &o->pos, &p->pos);
    if (vm_vec_dot(&dir, &p->orientation.fvec) <= IN_FRONT || !object_to_object_visibility(p, o, 0))
        return;
    // Counted before the level tests, so a trap whose try is already used up still counts as
    // within reach.
    Search_reach++;
    // Capped to fit the 5-bit levels: serial 40 is stored and compared as 31. Cleared flags read
    // as level 0, so a serial of 0 ends the search at the next test.
    int serial = zol_thief_serial() < 31 ? zol_thief_serial() : 31;
    if (zol_scenery_level(SCENERY_FLAG_FIND_LEVEL) == serial)
        return;
    int spell = (p->effects & EFFECT_FIND_TRAPS) != 0;
    // Once found, the trap needs no further find roll; later passes go straight on to the removal
    // part.
    if (!zol_script_gflag(SCENERY_FLAG_FOUND)) {
        zol_char_log("thief: search the fire trap of obj %d", SCENERY_TRAP_OBJECT);
        if (!zol_thief_roll(THIEF_ROLL_TRAPS, nullptr)) {
            zol_scenery_set_level(SCENERY_FLAG_FIND_LEVEL, serial);
            return;
        }
    }
    // After a refusal, or a removal try used up at this serial, the player is not asked again; the
    // pass only reports a locked trap.
    if (Scenery_declined || zol_scenery_level(SCENERY_FLAG_REMOVE_LEVEL) == serial) {
        Search_locked_trap = 1;
        return;
    }
    side_flag(o, 1);
    zol_script_set_gflag(SCENERY_FLAG_FOUND, 1);
    if (spell) {
        digi_link_sound_to_object(SOUND_FOUND, (int16_t)(p - Objects), 0, F1_0);
        zol_msg("%s", zol_tr("You found a trap!"));
        zol_char_log("thief: the spell finds the fire trap of obj %d", SCENERY_TRAP_OBJECT);
        // Uses up the removal try for this serial, so the next pass does not bring up the
        // question.
        zol_scenery_set_level(SCENERY_FLAG_REMOVE_LEVEL, serial);
        return;
    }
    zol_char_log("thief: found the fire trap of obj %d (seg %d side %d)", SCENERY_TRAP_OBJECT, o->segnum,
                 zol_scenery_trap_side(o));
    const char *ask = engine_text_or(945, "You found a trap!\nWould you like to disable it?");
    int a = zol_char_choice(ask, 2, engine_text_or(32, zol_tr("Yes")), engine_text_or(33, zol_tr("No")));
    // Choice 0 is Yes; any other result counts as a refusal.
    if (a != 0) {
        Scenery_declined = 1;
        return;
    }
    if (zol_thief_roll(THIEF_ROLL_TRAPS, nullptr)) {
        side_flag(o, 0);
        zol_script_set_gflag(SCENERY_FLAG_DISABLED, 1);
        zol_thief_message(947, "You disabled the trap.");
        return;
    }
    // Stored before the outcome is drawn, so both kinds of failure use up the try.
    zol_scenery_set_level(SCENERY_FLAG_REMOVE_LEVEL, serial);
    // The draw runs from 1 to 100: a remainder of 94 gives 95 and a plain failure, 95 gives 96 and
    // sets the trap off, about 5 times in 100.
    if (zol_rand() % 100 + 1 <= 95) {
        zol_thief_message(946, "You failed to disable the trap.");
        return;
    }
    zol_thief_message(942, "Ooops!!!");
    // The mark is cleared first, while the object still has the position and segment that
    // side_flag needs.
    side_flag(o, 0);
    zol_break_dressing(o, p, 0);
}

void zol_scenery_trap_test(int kind)
{
    object *p = ConsoleObject;
    if (kind == 2)
        for (int f = SCENERY_FLAG_FOUND; f <= SCENERY_FLAG_REMOVE_LEVEL + 4; f++)
            zol_script_set_gflag(f, 0);
    object *o = trap_object();
    if (kind == 1 && o && p) {
        fix_vector centre, dir, at;
        compute_segment_center(&centre, &Segments[o->segnum]);
        // Levelled with the object, so the direction is horizontal and the player is placed at the
        // object's height.
        centre.y = o->pos.y;
        // Closer than one unit to the centre there is no dependable direction, so the x axis is
        // used.
        if (vm_vec_normalized_dir(&dir, &centre, &o->pos) < F1_0)
            dir = fix_vector{F1_0, 0, 0};
        at = o->pos;
        vm_vec_scale_add2(&at, &dir, PLACE_DISTANCE);
        int seg = find_point_seg(&at, o->segnum);
        // The point 12 units away may lie outside the level; the segment centre at the object's
        // height then serves instead.
        if (seg < 0) {
            at = centre;
            seg = o->segnum;
        }
        p->pos = at;
        fix_vector face;
        // With both at the same point there is no direction to face, and the old orientation
        // stays.
        if (vm_vec_normalized_dir(&face, &o->pos, &p->pos) > 0)
            vm_vector_2_matrix(&p->orientation, &face, nullptr, nullptr);
        obj_relink((int)(p - Objects), seg);
    }
    int k = o ? zol_scenery_trap_side(o) : -1;
    zol_char_log("scenery trap: on %d, obj %s, found %d, disabled %d, find level %d, remove level %d, side flags 0x%x",
                 zol_scenery_traps_on(), o ? "in the level" : "not in the level", zol_script_gflag(SCENERY_FLAG_FOUND),
                 zol_script_gflag(SCENERY_FLAG_DISABLED), zol_scenery_level(SCENERY_FLAG_FIND_LEVEL),
                 zol_scenery_level(SCENERY_FLAG_REMOVE_LEVEL), k >= 0 ? Segments[o->segnum].sides[k].surface_kind : 0);
}
