// The fire trap and the Spider Piece's sweep and tour.
#include "engine/character/firetrap.h"

#include <cstdint>

#include "engine/base/msgsink.h"
#include "engine/base/strutil.h"
#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/character/scenerytrap.h"
#include "engine/creatures/burst.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/sight.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/spellarea.h"
#include "engine/spells/spellframe.h"
#include "engine/spells/spellmissile.h"
#include "engine/spells/spellsave.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/sound/digi.h"

// Two mechanisms share this code. zol_fire_trap runs in one go: light, sound, flash, push and two
// fireballs. The Spider Piece's powers are a small state machine instead. zol_spider_tour_start
// stores the power in Tour_piece and resets Tour_index to 1, then zol_spider_frame hands control
// to sweep_step or tour_step until the index passes Highest_object_index and the step clears
// Tour_piece. While Tour_piece is set, no second power can start.
int Tour_piece;
static int Tour_index;
static fix Tour_end;
static uint8_t Tour_render_type;

namespace {
constexpr int TRAP_OBJECT = 41, SOUND_TRAP = 2000, BURST_TRAP = 25, SPELL_FIREBALL = 16;
const int Piece_spells[14] = {4, 6, 7, 9, 13, 16, 22, 32, 33, 34, 36, 37, 44, 47};

object *tour_player(void)
{
    object *p = ConsoleObject;
    return p && p->type == OBJ_PLAYER ? p : nullptr;
}

// Keeps a palette flash within -30..30. From 10, the trap's 254 gives 264, which comes out as 30.
int clamp_flash(int v)
{
    return v < -30 ? -30 : v > 30 ? 30 : v;
}

// Must hold before Monster_info is indexed with the object's id; type_hp and swept_kind do not
// check it themselves.
int known_creature(const object *o)
{
    return o->type == OBJ_ROBOT && !(o->flags & 2) && o->id < N_robot_types;
}

int type_hp(const object *o)
{
    return (int)Monster_info[o->id].max_hit_points;
}

int swept_kind(const object *o)
{
    const char *n = Monster_info[o->id].name;
    return str_caseprefix(n, "rf") || str_caseprefix(n, "rm") || str_caseprefix(n, "av") || str_caseprefix(n, "dro");
}

// Handles one object per call and then moves on, whether or not that object qualified. The limit
// is read afresh at each step, so objects created during the sweep can still be reached.
void sweep_step(object *p)
{
    if (Tour_index > Highest_object_index) {
        zol_spell_cast_vclip(SPELL_FIREBALL, p);
        Tour_piece = 0;
        zol_char_log("use: Spider Piece 0x14 ends");
        return;
    }
    object *o = &Objects[Tour_index];
    if (known_creature(o) && swept_kind(o) && zol_brain_sees_player(o)) {
        fix_vector to;
        vm_vec_sub(&to, &o->pos, &p->pos);
        // A creature at the player's exact position gives no direction, so the facing then stays
        // as it is.
        if (to.x || to.y || to.z)
            vm_vector_2_matrix(&p->orientation, &to, nullptr, nullptr);
        int r = zol_rand() % 3;
        if (r == 0) {
            if (!zol_spell_save(o, 0)) {
                zol_char_log("use: Spider Piece 0x14 kills obj %d", Tour_index);
                zol_damage_creature_direct(o, nullptr, o->shields);
            }
        } else if (r == 1) {
            int spell = Piece_spells[zol_rand() % 14];
            zol_char_log("use: Spider Piece 0x14 fires spell %d at obj %d", spell, Tour_index);
            // The call names no target; turning the player towards the creature above is the
            // aiming done here.
            zol_spell_piece_missile(spell);
        } else if (!zol_spell_save(o, 2)) {
            int hp = type_hp(o);
            // An eighth of the type's hit points, held to 1..18 seconds: 45 points give 5, 200
            // give 25 and so 18.
            int secs = hp < 8 ? 1 : hp / 8 > 18 ? 18 : hp / 8;
            o->movement_type = MT_SPINNING;
            o->mtype.spin_vel = fix_vector{0, F1_0 / 2, 0};
            o->lifeleft = secs * F1_0;
            zol_char_log("use: Spider Piece 0x14 freezes obj %d for %d s", Tour_index, secs);
        }
    }
    Tour_index++;
}

void tour_step(object *p)
{
    // Zero means that no view has started yet, so the first step searches from Tour_index itself.
    // Later steps wait for the end time and then go past the creature just shown.
    if (Tour_end != 0) {
        if (zol_time_waits(Tour_end, 3 * F1_0))
            return;
        Tour_index++;
    }
    for (int i = Tour_index; i <= Highest_object_index; i++) {
        object *o = &Objects[i];
        if (o->type != OBJ_ROBOT || (o->flags & 2))
            continue;
        Viewer = o;
        // Remembers the creature in view so that the next search starts behind it.
        Tour_index = i;
        // The 15-bit generator gives 1.0 to 1.5 s.
        Tour_end = (fix)((uint32_t)GameTime + (uint32_t)F1_0 + (uint32_t)(zol_rand() % 0x20000));
        zol_char_log("use: Spider Piece 0x17 views obj %d", i);
        return;
    }
    Tour_index = Highest_object_index + 1;
    Tour_piece = 0;
    // The view and the render type taken over at the start are given back together; without this
    // the player would stay unseen.
    Viewer = p;
    p->render_type = Tour_render_type;
    zol_char_log("use: Spider Piece 0x17 ends");
}
} // namespace

void zol_fire_trap(object *o)
{
    if (!o || Current_level_num != 1 || o - Objects != TRAP_OBJECT)
        return;
    if (zol_scenery_trap_disabled(o)) {
        zol_char_log("fire trap: obj %d, the trap is disabled", TRAP_OBJECT);
        return;
    }
    zol_char_log("fire trap: obj %d", TRAP_OBJECT);
    fix_vector pos = o->pos;
    int seg = o->segnum;
    int light = obj_create(OBJ_LIGHT, 0, seg, &pos, &o->orientation, F1_0, CT_LIGHT, MT_NONE, RT_NONE);
    // Object 1 stands in as caster when no light object could be created.
    object *caster = &Objects[1];
    if (light >= 0) {
        Objects[light].lifeleft = 3 * F1_0;
        Objects[light].ctype.light_intensity = 300 * F1_0;
        caster = &Objects[light];
    }
    digi_link_sound_to_pos(SOUND_TRAP, (int16_t)seg, 3, &pos, 0, F1_0);
    zol_msg("You set off a fire trap!!!");
    PaletteRedAdd = clamp_flash(PaletteRedAdd + 254);
    PaletteGreenAdd = clamp_flash(PaletteGreenAdd + 254);
    PaletteBlueAdd = clamp_flash(PaletteBlueAdd + 254);
    zol_create_burst(BURST_TRAP, seg, &pos);
    if (object *p = tour_player()) {
        fix_vector v;
        vm_vec_sub(&v, &p->orientation.uvec, &p->orientation.fvec);
        vm_vec_scale(&v, (500 + zol_rand() % 501) * F1_0);
        v.y = zol_rand() % 30;
        // This replaces the player's velocity. Its x and z come from the up axis minus the forward
        // axis, scaled by 500 to 1000.
        p->mtype.phys_info.velocity = v;
    }
    int level = 1;
    if (light >= 0) {
        int a = Zol_char.level1 + 1, b = Zol_char.level2 + 1;
        // With level1 4 and level2 2 the larger sum is 5, so the fireballs are cast at level 10.
        level = 2 * (a > b ? a : b);
        if (level < 1)
            level = 1;
    } else if (known_creature(caster)) {
        level = type_hp(caster) / 8;
        level = level < 1 ? 1 : level > 18 ? 18 : level;
    }
    zol_char_log("fire trap: light object %d, caster %d type %d, level %d", light, (int)(caster - Objects),
                 caster->type, level);
    for (int i = 0; i < 2; i++)
        zol_spell_area(SPELL_FIREBALL, &pos, seg, caster, level);
}

void zol_spider_tour_start(int power)
{
    object *p = tour_player();
    if (Tour_piece || !p)
        return;
    Tour_piece = power;
    Tour_index = 1;
    if (power == 0x17) {
        zol_spell_cast_vclip(12, p);
        Tour_end = 0;
        // Saved before the player is hidden, because tour_step restores it at the end.
        Tour_render_type = p->render_type;
        p->render_type = RT_NONE;
    }
    zol_char_log("use: Spider Piece 0x%x starts its loop (highest object %d)", power, Highest_object_index);
}

void zol_spider_frame(void)
{
    object *p = tour_player();
    if (!Tour_piece || !p)
        return;
    if (Tour_piece == 0x14)
        sweep_step(p);
    else if (Tour_piece == 0x17)
        tour_step(p);
    else
        Tour_piece = 0;
}
