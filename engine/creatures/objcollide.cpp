// Two-object collisions of the role-playing layer.
#include "engine/creatures/objcollide.h"

#include "engine/base/eventlog.h"
#include "engine/base/fix.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/alert.h"
#include "engine/character/character.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/drawhelp.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/scenery.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"

// Handles the contact of the player with one other object and reports whether the pair is settled.
// zol_collide_two_objects works out which of the two is the player and branches on the type of the
// other: items and scenery go straight to their own modules, creatures to touch_creature. That
// either alerts a hostile creature or passes a rat to squash_rat, which moves it to a segment
// found by rat_segment or marks it for removal when none is found.
static constexpr int SQUASH_VCLIP = 9;
static constexpr int SQUASH_SLOT = 9;
static constexpr int SQUASH_TRIES = 100;
static constexpr uint8_t BEHAVIOR_NORMAL = 0x81;

// A segment for a squashed rat: a dry, untextured floor and a centre
// inside the level; -1 after the tries.
static int rat_segment(fix_vector *centre)
{
    // The picks are random and may repeat, so the bound keeps a level without a suitable floor
    // from looping forever.
    for (int t = 0; t < SQUASH_TRIES; t++) {
        int s = Highest_segment_index > 0 ? zol_rand() % Highest_segment_index : 0;
        const side &floor = Segments[s].sides[3];
        if ((floor.surface_kind & 1) || floor.tmap_num > 0)
            continue;
        compute_segment_center(centre, &Segments[s]);
        if (find_point_seg(centre, s) >= 0)
            return s;
    }
    return -1;
}

static void squash_rat(object *rat)
{
    int n = (int)(rat - Objects);
    // The effect is placed before the rat moves, since it needs the old position and segment.
    vclip_at(rat->segnum, &rat->pos, rat->size, SQUASH_VCLIP);
    rat->zol_flags |= ZF_HOSTILE;
    fix_vector centre;
    int seg = rat_segment(&centre);
    if (seg < 0) {
        zol_obj_log("rat: obj %d is squashed and removed", n);
        int sound = rat->id < N_robot_types ? Monster_info[rat->id].die_sound : -1;
        if (sound > 0)
            sound_at(sound, rat->segnum, &rat->pos, F1_0);
        zol_creature_remove(rat, "a squashed rat with no free segment (0x25ADF)");
        return;
    }
    zol_obj_log("rat: obj %d is squashed and goes to segment %d", n, seg);
    zollog_event("Creature squashed as a rat: obj %d %s goes to segment %d (0x25ADF)", n, zol_object_name(rat), seg);
    rat->pos = centre;
    if (seg != rat->segnum)
        obj_relink(n, seg);
    rat->ctype.ai_info.behavior = BEHAVIOR_NORMAL;
    // The flag is raised for this one init_creature_ai call only and must be back at 0 before any
    // other creature is initialised.
    ail_keep_bits = 1;
    init_creature_ai(rat);
    ail_keep_bits = 0;
    rat->flags &= (uint8_t)~OF_ZOL_MARK;
    rat->anim_state = ANIM_STAND;
    rat->anim_set = 1;
    rat->anim_frame = Zol_anim_first[ANIM_STAND];
}

static void touch_creature(object *creature)
{
    const zol_item_ref &worn = Zol_char.worn[SQUASH_SLOT];
    // Any inventory item in the slot counts, as long as its index lies inside the inventory table.
    // The rat test comes before the hostility test, so a peaceful rat is squashed too.
    if (zol_rat_type(creature->id) && Zol_char.valid && worn.list == 0 && worn.index >= 0 &&
        worn.index < Zol_n_inventory) {
        squash_rat(creature);
        return;
    }
    if (!zol_creature_is_hostile(creature))
        return;
    creature_ai &ai = Ail[creature - Objects];
    // A creature already above 3 keeps its awareness and its running alert time; only 0 to 2 is
    // raised, for three seconds.
    if (ai.awareness <= 2) {
        ai.awareness = 3;
        ai.alert_time = 3 * F1_0;
    }
    zol_creature_alert(creature, 3);
}

int zol_collide_two_objects(object *a, object *b)
{
    if (!Zol_objects_enabled)
        return 0;
    if (a->flags & OF_SHOULD_BE_DEAD)
        return 1;
    // Equal answers mean two players or no player at all, and such a pair is settled without any
    // effect.
    if ((a->type == OBJ_PLAYER) == (b->type == OBJ_PLAYER))
        return 1;
    object *player = a->type == OBJ_PLAYER ? a : b, *other = a == player ? b : a;
    switch (other->type) {
    case OBJ_ROBOT: touch_creature(other); break;
    case OBJ_WEAPON:
    case OBJ_ARMOR:
    case OBJ_MISC:
    case OBJ_SPELL: pick_up_item(player, other); break;
    case OBJ_DRESSING: push_dressing(player, other, zol_player_push_strength()); break;
    default: break;
    }
    return 1;
}
