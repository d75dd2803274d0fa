// Areas and cones of spells.
#include "engine/spells/spellarea.h"

#include "engine/base/calltrace.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/gameplay/fireball.h"
#include "engine/spells/casting.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spellfacts.h"
#include "engine/spells/spellfix.h"
#include "engine/spells/spelllog.h"
#include "engine/spells/spellmissile.h"
#include "engine/spells/blindfear.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"

// Applies one spell to many objects by scanning the object array and handing those that qualify to
// zol_spell_apply_noted, or to zol_creature_down_spell for creatures that are down. zol_spell_area
// sweeps a sphere around a point, after placing a light object there for the light spells;
// zol_spell_burning_hands sweeps a cone in front of its caster. Color Spray needs
// zol_spell_color_cast to have numbered the cast before the sweep, since its once-per-cast rule
// compares that number with the one kept for each object.
int Area_depth;
// Raised before it is used, so the first cast is number 1 and the zeroed records below never match
// a real cast.
static int Color_cast_count;
static color_spray_record Color_cast[800];
static color_spray_record Color_hit[800];

enum {
    SPELL_BURNING_HANDS = 4,
    SPELL_COLOR_SPRAY_ID = 6,
    SPELL_CONT_LIGHT_C = 8,
    SPELL_CONT_LIGHT_M = 9,
    SPELL_DISPEL = 13,
    SPELL_LIGHT_M = 30,
    SPELL_LIGHT_C = 31,
    SPELL_DISPEL_C = 55
};

// A fresh number opens the objects reached by the caster's earlier casts to the new one. The
// signature is kept beside it because an object slot can be taken over by another object.
void zol_spell_color_cast(const object *caster)
{
    if (!caster)
        return;
    const int n = (int)(caster - Objects);
    if (n < 0 || n >= MAX_OBJECTS)
        return;
    Color_cast_count++;
    Color_cast[n] = {caster->signature, Color_cast_count};
}

static void light_object(int spell, const fix_vector *point, int seg, int level)
{
    const int cont = spell == SPELL_CONT_LIGHT_C || spell == SPELL_CONT_LIGHT_M;
    if (!cont && spell != SPELL_LIGHT_M && spell != SPELL_LIGHT_C)
        return;
    const int l = obj_create(OBJ_LIGHT, 0, seg, point, nullptr, 0, CT_LIGHT, MT_NONE, RT_NONE);
    if (l < 0)
        return;
    // Spell ids 8 and 9 give the stronger light without a time limit; 30 and 31 give 20 units for
    // as long as zol_spell_time yields at this level.
    const fix light = cont ? 60 * F1_0 : 20 * F1_0;
    const fix life = cont ? IMMORTAL_TIME : zol_spell_time(spell, level, SPELL_ROLL);
    Objects[l].ctype.light_intensity = light;
    Objects[l].lifeleft = life;
    zol_spell_log("spell: light object %d, light %.0f, life %.0f", l, light / 65536.0, cont ? -1.0 : life / 65536.0);
}

// Color Spray's reach and its once-per-cast rule: 1 when the object is
// skipped.
static int color_skip(const object *o, const object *caster)
{
    if (!Zol_fix_color_spray || !caster || o == caster)
        return 0;
    if (Zol_fix_spell_range) {
        const spell_range_row *r = zol_spell_range_row(SPELL_COLOR_SPRAY_ID);
        // The reach is a gap between surfaces, since both sizes are taken off the distance of the
        // centres. A row with base 5 and 1 per level gives 2 * (5 + 1) = 12 units; without a row
        // it is 40.
        const fix reach = r ? 2 * (r->base + r->per_level) * F1_0 : 40 * F1_0;
        if (vm_vec_dist(&o->pos, &caster->pos) - o->size - caster->size > reach)
            return 1;
    }
    const int c = (int)(caster - Objects), n = (int)(o - Objects);
    // Without a cast recorded for this very caster there is no number to compare, so the object is
    // let through and not marked.
    if (c < 0 || c >= MAX_OBJECTS || Color_cast[c].signature != caster->signature)
        return 0;
    // Both parts must match: a new object in a reused slot, or a later cast, counts as not reached
    // yet. One counter serves all casters, so two casters never share a number.
    if (Color_hit[n].signature == o->signature && Color_hit[n].cast == Color_cast[c].cast) {
        zol_spell_log("spell: Color Spray cast %d reached obj %d already (Zol_fix_color_spray)", Color_cast[c].cast, n);
        return 1;
    }
    Color_hit[n] = {o->signature, Color_cast[c].cast};
    return 0;
}

int zol_spell_area(int spell, const fix_vector *point, int seg, object *caster, int level)
{
    if (point)
        call_tracef("zol_spell_area", "%d %.1f %.1f %.1f %d %d", spell, point->x / 65536.0, point->y / 65536.0,
                    point->z / 65536.0, seg, level);
    if (spell < 0 || spell >= N_spell_types || !zol_spell_has_line(spell) || seg < 0 || !point)
        return 0;
    // Table values are whole units, turned into 16.16 at the end: radius 5 and level_radius 1 at
    // level 4 give 5 + 4 * 1 = 9 units.
    const fix radius = (zol_spell_key_int(spell, "radius", 0) + level * zol_spell_key_int(spell, "level_radius", 0)) *
                       F1_0;
    zol_spell_log("spell: area of '%s' at %.1f %.1f %.1f, radius %.1f", zol_spell_name(spell), point->x / 65536.0,
                  point->y / 65536.0, point->z / 65536.0, radius / 65536.0);
    light_object(spell, point, seg, level);
    const int all = zol_spell_has_flag(spell, "hit_objects");
    const spell_rule *rule = zol_spell_rule(spell);
    int count = 0;
    for (int i = 0; i <= Highest_object_index; i++) {
        object *o = &Objects[i];
        if (o->type == OBJ_NONE)
            continue;
        if (!all && o->type != OBJ_ROBOT && o->type != OBJ_PLAYER)
            continue;
        // Measured to the object's centre, so a large body that only overlaps the edge of the
        // sphere is not reached.
        const fix d = vm_vec_dist(&o->pos, point);
        // Tested before the flags below, so a down creature still takes its own path even if one
        // of those flags is set on it.
        if (o->type == OBJ_ROBOT && zol_creature_down(o)) {
            if (d <= radius && zol_spell_clear_line(point, seg, o)) {
                zol_creature_down_spell(o, caster, spell, level);
                count++;
            }
            continue;
        }
        if (o->flags & (OF_EXPLODING | OF_SHOULD_BE_DEAD | OF_DESTROYED))
            continue;
        if (o->type == OBJ_PLAYER && o != ConsoleObject)
            continue;
        if (d > radius || !zol_spell_clear_line(point, seg, o))
            continue;
        if ((spell == SPELL_DISPEL || spell == SPELL_DISPEL_C) && Zol_fix_dispel_self && caster &&
            caster->type == OBJ_PLAYER && o == caster) {
            zol_spell_log("spell: the Dispel Magic of the player spares the player (Zol_fix_dispel_self)");
            continue;
        }
        if (spell == SPELL_COLOR_SPRAY_ID && color_skip(o, caster))
            continue;
        // Counted up and down rather than set, so a sweep started from within another leaves the
        // outer one marked.
        Area_depth++;
        zol_spell_apply_noted(spell, o, caster, level);
        Area_depth--;
        // The blinding comes on top of the spell's own effect and depends on the distance from the
        // point; a Minor Globe that stops the spell stops this too.
        if (spell <= 61 && rule && (rule->flags & ZOL_SR_BLIND_POINT) &&
            (o->type == OBJ_ROBOT || o->type == OBJ_PLAYER) &&
            !(zol_spell_minor_globe(o) && zol_spell_globe_stops(spell, 0)))
            zol_fireball_blind_deaf(o, d);
        count++;
    }
    return count;
}

int zol_spell_burning_hands(object *caster, int level, const fix_vector *direction)
{
    if (!caster)
        return 0;
    fix_vector axis = direction ? *direction : caster->orientation.fvec;
    axis.y = 0;
    // A direction pointing straight up or down has no length left once y is cleared, so the
    // caster's facing takes its place.
    if (vm_vec_normalize(&axis) == 0)
        axis = caster->orientation.fvec;
    fix_vector side;
    if (direction) {
        // The axis turned a quarter in the horizontal plane: (0, 0, 1) gives (1, 0, 0). The flames
        // below are spread along it.
        side = {axis.z, 0, -axis.x};
    } else
        side = caster->orientation.rvec;
    vm_vec_normalize(&side);
    int count = 0;
    for (int i = 0; i <= Highest_object_index; i++) {
        object *o = &Objects[i];
        if (o == caster || (o->type != OBJ_ROBOT && o != ConsoleObject))
            continue;
        const int down = o->type == OBJ_ROBOT && zol_creature_down(o);
        if (!down && (o->flags & (OF_EXPLODING | OF_SHOULD_BE_DEAD | OF_DESTROYED)))
            continue;
        fix_vector v;
        vm_vec_sub(&v, &o->pos, &caster->pos);
        const fix centre = vm_vec_mag(&v);
        // Ten units between the surfaces: with sizes 3 and 2 the centres may be 15 apart. Height
        // still counts here, though not in the angle test that follows.
        if (centre - o->size - caster->size > 10 * F1_0)
            continue;
        v.y = 0;
        const int at_centre = vm_vec_normalize(&v) == 0;
        // A dot product above one half of two unit vectors means less than 60 degrees to either
        // side. A target straight above or below has no horizontal direction and passes.
        if (!at_centre && vm_vec_dot(&v, &axis) <= F1_0 / 2)
            continue;
        if (!zol_spell_clear_line(&caster->pos, caster->segnum, o))
            continue;
        if (down) {
            if (level <= 10)
                zol_creature_down_spell(o, caster, SPELL_BURNING_HANDS, level);
        } else {
            Area_depth++;
            zol_spell_apply_noted(SPELL_BURNING_HANDS, o, caster, level);
            Area_depth--;
        }
        count++;
    }
    // Cosine and sine in 16.16 of -60, -30, 0, 30 and 60 degrees: 32768 is 0.5 and 56756 about
    // 0.866. The flames thus stand on an arc as wide as the cone, 5 units beyond the caster's
    // size.
    static const fix flame[5][2] = {{32768, -56756}, {56756, -32768}, {65536, 0}, {56756, 32768}, {32768, 56756}};
    const int clip = zol_spell_key_int(SPELL_BURNING_HANDS, "weapon_vclip", -1);
    const fix out = caster->size + 5 * F1_0;
    for (const auto &f : flame) {
        fix_vector p = caster->pos;
        vm_vec_scale_add2(&p, &axis, fix_mul(f[0], out));
        vm_vec_scale_add2(&p, &side, fix_mul(f[1], out));
        const int seg = caster->segnum >= 0 ? find_point_seg(&p, caster->segnum) : -1;
        // A flame whose point lies in no segment is left out, and so are all five when the clip is
        // absent or has no frames; the effect on the targets is already done by then.
        if (seg >= 0 && clip >= 0 && clip <= 249 && clip < MAX_VCLIPS && Vclip[clip].num_frames > 0 &&
            Vclip[clip].play_time > 0)
            object_create_explosion((int16_t)seg, &p, 3 * F1_0, clip);
    }
    zol_spell_log("spell: Burning Hands of obj %d at level %d reaches %d creatures (Zol_fix_burning_hands)",
                  (int)(caster - Objects), level, count);
    return count;
}
