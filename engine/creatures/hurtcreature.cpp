// Damage to creatures, creature death, fallen bodies and drops.
#include "engine/creatures/hurtcreature.h"

#include "engine/base/eventlog.h"
#include "engine/base/fix.h"
#include "engine/base/msgsink.h"
#include "engine/base/settings.h"
#include "engine/base/strutil.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/alert.h"
#include "engine/behaviour/dragon.h"
#include "engine/character/charcombat.h"
#include "engine/character/levelup.h"
#include "engine/character/trighook.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/attack.h"
#include "engine/creatures/dice.h"
#include "engine/creatures/drawhelp.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objframe.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/spells/spelldice.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

// Takes hit points from creatures and carries them on through flinch, death or fall, loot and
// corpse. Blows meet in damage_creature_w, which settles the damage and hands a creature that has
// run out to creature_dies; creature_is_corpse is a separate, later step that drops gold and gems
// and takes the object out of play. Hit points are 16.16 values in shields, and anything below
// F1_0 counts as none left. A fallen troll is told by the FX_REGENERATION effect it keeps while
// its state is AIS_DEAD, with its strength in regrown_hp of its Ail record, so code that touches
// effects or state here also decides whether a body can rise.
constexpr fix ALERT_TIME = 0x30000;
// A distance of exactly 8.0 is read by lower_to_floor as no floor found, not as a distance to
// sink.
constexpr fix NO_FLOOR = 0x80000;
constexpr fix DROP_SIZE = 0x38000;
constexpr int MISC_GOLD = 1;
constexpr int VESSA_LEVEL = 33;
constexpr int VESSA_OBJECT = 36;

static int is_player(const object *obj)
{
    return obj && obj->type == OBJ_PLAYER;
}

// The word is looked for at each position of the name and in either case, so a name such as "Ice
// Troll" matches. Types outside the tables answer 0 before Monster_info is read.
int zol_creature_troll(int type)
{
    if (type < 0 || type >= N_robot_types || type >= MAX_ROBOT_TYPES)
        return 0;
    for (const char *p = Monster_info[type].name; *p; p++)
        if (str_ncasecmp(p, "troll", 5) == 0)
            return 1;
    return 0;
}

int zol_rat_type(int type)
{
    if (type < 0 || type >= N_robot_types || type >= MAX_ROBOT_TYPES)
        return 0;
    return (int)((Monster_info[type].flags & MONSTER_RAT) >> 17);
}

// Needs the mark flag and a type that neither regenerates nor is a rat type. The validity test
// stands before the table lookups because obj->id is their index.
int zol_creature_frozen(const object *obj)
{
    return (obj->flags & OF_ZOL_MARK) && zol_valid_creature(obj) && Monster_ext[obj->id].regeneration <= 0 &&
           !zol_rat_type(obj->id);
}

int zol_creature_is_active(const object *obj)
{
    return obj->type == OBJ_ROBOT && Ail[zol_objnum(obj)].act == 2;
}

static void zol_player_award_xp(int points)
{
    zol_char_award_xp(points);
    zol_obj_log("player: %d experience points", points);
}

// A regenerating troll type under the revive repair: it falls instead of
// dying.
static int falls_instead(const object *obj)
{
    return Zol_fix_revive && zol_valid_creature(obj) && Monster_ext[obj->id].regeneration > 0 &&
           (obj->effects & FX_REGENERATION) && zol_creature_troll(obj->id);
}

// Works because creature_dies leaves FX_REGENERATION on a fallen creature and clears it on a dead
// one; both are in state AIS_DEAD. A body already exploding or marked dead no longer counts.
int zol_creature_down(const object *obj)
{
    if (!falls_instead(obj) || (obj->flags & (OF_EXPLODING | OF_SHOULD_BE_DEAD)))
        return 0;
    return Monster_info[obj->id].max_hit_points > 0 && obj_cur_state(obj) == AIS_DEAD;
}

static void count_kill(void)
{
    Players[Player_num].level_kills++;
    Players[Player_num].total_kills++;
}

// The player's kill: the type's score value as experience.
static void player_kill(object *target, object *player, int weapon)
{
    int x = Robot_info[target->id].score_value;
    zol_xp_creature_death(target, player, weapon, x);
    if (x > 0) {
        zol_player_award_xp(x);
        zol_obj_log("xp: obj %d %s gives %d experience", zol_objnum(target), zol_object_name(target), x);
    }
}

// Indexes Monster_info by the creature's id, so the caller must have checked the type with
// zol_valid_creature.
static void turn_hostile(object *target)
{
    creature_ai *ai = &Ail[zol_objnum(target)];
    target->zol_flags = (target->zol_flags & ~(ZF_PEACEFUL | ZF_FLEEING)) | ZF_HOSTILE;
    ai->target = 0;
    // Awareness is only raised: 2 becomes 4, while 5 stays 5.
    if (ai->awareness < 4)
        ai->awareness = 4;
    ai->alert_time = ALERT_TIME;
    ai->morale = Monster_info[target->id].morale_hi[Difficulty_level];
}

// The death (or, fallen, the fall) of a creature that ran out of hit points.
static void creature_dies(object *target, object *attacker, int weapon, int fallen)
{
    int n = zol_objnum(target);
    creature_ai *ai = &Ail[n];
    // An invalid type gets -1 and stays silent, as does a table value of 0.
    int die_sound = zol_valid_creature(target) ? Monster_info[target->id].die_sound : -1;
    if (die_sound > 0)
        sound_at(die_sound, target->segnum, &target->pos, F1_0);
    target->anim_set = ANIM_DIE;
    // Current and goal state are set together so that no earlier goal is left to pull the creature
    // out of AIS_DEAD.
    obj_cur_state(target) = obj_goal_state(target) = AIS_DEAD;
    set_anim(target, ANIM_DIE);
    ai->mode = AIM_STILL;
    ai->path_count = 0;
    ai->next_time = GameTime;
    ai->move_flags = 0;
    ai->act = 2;
    // The one line that separates a fall from a death for later queries: keeping only
    // FX_REGENERATION makes zol_creature_down answer 1.
    target->effects = fallen ? FX_REGENERATION : 0;
    // Zero hit points also shut out damage_creature_w, which refuses a target below F1_0. A fallen
    // body therefore takes its blows through the zol_creature_down functions instead.
    target->shields = 0;
    target->mtype.phys_info.velocity = fix_vector{0, 0, 0};
    if (fallen) {
        ai->regrown_hp = 0;
        zol_obj_log("obj %d %s: keeps its regeneration (Zol_fix_revive)", n, zol_object_name(target));
    }
    zol_obj_log("obj %d %s: dies", n, zol_object_name(target));
    // A falling troll gives up its contents here too; the drop fields are emptied by the call, so
    // a later death of the same creature does not leave them twice.
    zol_creature_drop_contents(target);
    log_creature_state(target, "death");
    if (weapon != DAMAGE_DIRECT)
        zol_xp_roll_say(attacker, target);
}

// Either the weapon's own table row carries the "magic" flag or, for the player only, the launcher
// used with it counts as magic.
static int magic_blow(const object *attacker, int weapon)
{
    const item_row *w = item_table_entry(OBJ_WEAPON, weapon);
    if (w && w->text_row >= 0 && bm_tbl_has_flag(w->text_row, "magic"))
        return 1;
    return is_player(attacker) && zol_char_launcher_magic(weapon) != 0;
}

// Two ways lead to the damage d: a given amount taken as it is, or an attack roll followed by
// damage dice. After that both share the flinch, the anger and the choice between surviving,
// falling and dying.
fix damage_creature_w(object *target, object *attacker, fix amount, int weapon)
{
    // A target below one whole hit point is already dead or down, so several hits in one frame
    // cannot kill or reward twice.
    if (target->type != OBJ_ROBOT || target->shields < F1_0 ||
        (target->flags & (OF_EXPLODING | OF_SHOULD_BE_DEAD | OF_DESTROYED)))
        return 0;
    int n = zol_objnum(target);
    fix d;
    // With no attacker and no weapon there is nothing to roll for, so the amount counts directly,
    // as it does for DAMAGE_DIRECT.
    if (weapon == DAMAGE_DIRECT || (!attacker && weapon < 0)) {
        if (amount <= 0)
            return 0;
        target->shields -= amount;
        if (weapon != DAMAGE_DIRECT)
            zol_spell_armor_hit(target, amount);
        d = amount;
    } else {
        int roll;
        int r = zol_attack_roll(target, attacker, weapon, &roll);
        if (r <= 0) {
            zol_obj_log("attack: %s misses obj %d %s (roll %d, result %d)", zol_name_or(attacker, "a missile"), n,
                        zol_object_name(target), roll, r);
            zol_xp_roll_say(attacker, target);
            return 0;
        }
        // Tested after the roll, so a resistant creature can still be missed; a hit without magic
        // ends here with no damage, flinch or anger.
        if (zol_valid_creature(target) && (Monster_info[target->id].flags & MONSTER_WEAPON_RESISTANT) &&
            !magic_blow(attacker, weapon)) {
            zol_obj_log("attack: obj %d %s is weapon resistant", n, zol_object_name(target));
            return 0;
        }
        int dice = damage_dice(attacker, target, weapon);
        // A natural 20 rolls the dice a second time and adds them, rather than doubling the first
        // result: rolls of 4 and 6 give 10.
        if (r == ATTACK_NATURAL_20)
            dice += damage_dice(attacker, target, weapon);
        zol_xp_dmg_end(dice);
        if (dice <= 0)
            return 0;
        d = i2f(dice);
        target->shields -= d;
        zol_spell_armor_hit(target, d);
    }
    zol_obj_log("damage: obj %d %s takes %d from %s, hp %d", n, zol_object_name(target), f2i(d),
                zol_name_or(attacker, "nothing"), f2i(target->shields));
    // The flinch lasts until just past this frame. A creature in AIS_DEAD is left alone, as the
    // flinch state would overwrite its death.
    if (obj_cur_state(target) != AIS_DEAD) {
        obj_cur_state(target) = AIS_FLIN;
        Ail[n].next_time = GameTime + FrameTime;
    }
    if (is_player(attacker)) {
        if (!Zol_damage_quiet)
            zol_msg("You hit %s for %d damage.", zol_object_display_name(target), f2i(d));
        // Comes before the survival test, so even a killing blow first clears the peaceful and
        // fleeing flags.
        if (zol_valid_creature(target))
            turn_hostile(target);
    }
    // With 3.5 hit points, 2 damage leaves 1.5 and the creature lives; 3 damage leaves 0.5, which
    // is below F1_0 and counts as dead.
    if (target->shields >= F1_0) {
        if (weapon != DAMAGE_DIRECT)
            zol_xp_roll_say(attacker, target);
        return d;
    }
    // A fall brings neither a kill count nor experience; both wait until zol_creature_down_destroy
    // ends the body for good.
    if (falls_instead(target)) {
        if (is_player(attacker))
            zol_msg("%s falls, but it is not dead.", zol_object_display_name(target));
        zollog_event("Creature falls: obj %d %s, attacker %s, segment %d (Zol_fix_revive)", n, zol_object_name(target),
                     zol_name_or(attacker, "none"), target->segnum);
        zol_xp_cause(nullptr);
        creature_dies(target, attacker, weapon, 1);
        return d;
    }
    // A creature that still regenerates but does not fall is reported with 0 and awards the player
    // nothing. Deaths not caused by the player are reported with -1. The effect must be read
    // before creature_dies clears it.
    if (is_player(attacker) && (target->effects & FX_REGENERATION))
        zol_xp_creature_death(target, attacker, weapon, 0);
    else if (is_player(attacker) && zol_valid_creature(target))
        player_kill(target, attacker, weapon);
    else
        zol_xp_creature_death(target, attacker, weapon, -1);
    count_kill();
    creature_dies(target, attacker, weapon, 0);
    return d;
}

fix zol_damage_creature_direct(object *target, object *attacker, fix amount)
{
    return damage_creature_w(target, attacker, amount, DAMAGE_DIRECT);
}

// ---- fallen bodies ----

static void zol_creature_down_destroy(object *creature, object *attacker, const char *reason)
{
    int n = zol_objnum(creature);
    creature->effects &= ~FX_REGENERATION;
    Ail[n].regrown_hp = 0;
    zol_obj_log("obj %d %s: the fallen body is destroyed (%s, Zol_fix_revive)", n, zol_object_name(creature), reason);
    zol_xp_cause(reason);
    if (is_player(attacker)) {
        int x = Robot_info[creature->id].score_value;
        zol_xp_creature_death(creature, attacker, -1, x);
        zol_player_award_xp(x);
        zol_obj_log("xp: obj %d %s gives %d experience", n, zol_object_name(creature), x);
    } else {
        zol_xp_creature_death(creature, attacker, -1, -1);
    }
    count_kill();
}

// The regrown hit points lose the damage; cut apart at -maximum.
static void regrown_loses(object *creature, object *attacker, int damage)
{
    int n = zol_objnum(creature);
    creature_ai *ai = &Ail[n];
    int m = Monster_info[creature->id].max_hit_points;
    ai->regrown_hp -= i2f(damage);
    zol_obj_log("obj %d %s: the fallen body takes %d, regrown hp %d (cut apart at %d)", n, zol_object_name(creature),
                damage, f2i(ai->regrown_hp), -m);
    // Example with a maximum of 20: a body regrown to 5 that takes 24 stands at -19 and can still
    // rise; taking 25 brings it to -20 and destroys it.
    if (ai->regrown_hp <= -i2f(m))
        zol_creature_down_destroy(creature, attacker, "cut apart");
}

// Fire or acid destroys the body whatever the damage, even 0; other hits count only above 0.
// Bodies that are not down are ignored, so callers need not test first.
void zol_creature_down_hit(object *creature, object *attacker, int damage, int fire_or_acid)
{
    if (!zol_creature_down(creature))
        return;
    if (fire_or_acid)
        zol_creature_down_destroy(creature, attacker, "fire or acid");
    else if (damage > 0)
        regrown_loses(creature, attacker, damage);
}

void zol_creature_down_spell(object *creature, object *attacker, int spell, int level)
{
    if (!zol_creature_down(creature) || spell < 0 || spell >= N_spell_types || spell >= MAX_SPELL_TYPES)
        return;
    int d = zol_spell_damage_dice(spell, creature, level, -1, 0);
    // The damage roll doubles as the test for fire or acid: zol_creature_down has just proved the
    // regeneration effect set, so if it is gone after the roll, the spell took it away.
    int cleared = !(creature->effects & FX_REGENERATION);
    // The effect is put back because zol_creature_down_hit asks zol_creature_down again and would
    // ignore a body without it. The outcome travels in cleared instead.
    creature->effects |= FX_REGENERATION;
    zol_obj_log("spell: spell %d '%s' level %d on the fallen body of obj %d %s: damage %d%s", spell,
                Spell_info[spell].name, level, zol_objnum(creature), zol_object_name(creature), d,
                cleared ? ", fire or acid" : "");
    zol_creature_down_hit(creature, attacker, d, cleared);
}

void zol_creature_down_swing(object *creature, int weapon)
{
    if (!zol_creature_down(creature))
        return;
    int d = zol_char_weapon_damage(weapon, creature);
    // Same test as for spells: the weapon's damage roll may have cleared the effect, which is
    // noted and then restored for the call below.
    int cleared = !(creature->effects & FX_REGENERATION);
    creature->effects |= FX_REGENERATION;
    zol_obj_log("combat: the player hits the fallen body of obj %d %s: damage %d%s", zol_objnum(creature),
                zol_object_name(creature), d, cleared ? ", fire" : "");
    if (d > 0)
        zol_msg("You hit %s for %d damage.", zol_object_display_name(creature), d);
    zol_creature_down_hit(creature, ConsoleObject, d, cleared);
}

fix zol_creature_saved_shields(object *obj)
{
    // Example with a maximum of 20: a body regrown to 5 is stored as 5 - 21 = -16. The extra 1
    // keeps the value negative even at full regrowth, where it is -1, so it cannot be mistaken for
    // a living creature's hit points.
    if (zol_creature_down(obj))
        return Ail[zol_objnum(obj)].regrown_hp - i2f(Monster_info[obj->id].max_hit_points + 1);
    return obj->shields;
}

// ---- corpses and drops ----

static void log_drop(const object *creature, int type, int id, int count, int made)
{
    fix_vector p = made >= 0 ? Objects[made].pos : fix_vector{0, 0, 0};
    zol_obj_log("drop: obj %d %s leaves type %d id %d count %d (obj %d) at %.2f %.2f %.2f", zol_objnum(creature),
                zol_object_name(creature), type, id, count, made, zol_units(p.x), zol_units(p.y), zol_units(p.z));
}

// Weapons that a creature carries for its own use and never drops.
static int kept_weapon(int id)
{
    return id == 10 || id == 28 || id == 40 || id == 74 || id == 75;
}

void zol_creature_drop_contents(object *creature)
{
    int count = creature->drop_count;
    if (count > 0) {
        // The casts bring the fields into 0 to 255, so an id above 127 stays a usable index and
        // the empty mark -1 would read as 255.
        int type = (uint8_t)creature->drop_type, id = (uint8_t)creature->drop_id;
        int made = -1;
        if (type == OBJ_ROBOT) {
            made = zol_gate_in_creature(id, creature->segnum);
        } else if (!(type == OBJ_WEAPON && kept_weapon(id))) {
            fix_vector point = creature->pos;
            int seg = creature->segnum;
            // Point and segment are passed by address so that the drop place can be moved; they
            // begin as the creature's own.
            zol_dragon_drop_place(creature, &point, &seg);
            made = zol_create_item(type, id, count, seg, &point);
        }
        log_drop(creature, type, id, count, made);
    }
    // Emptied even when nothing was made, so a second call finds a count of 0 and drops nothing.
    creature->drop_count = 0;
    creature->drop_type = creature->drop_id = -1;
}

static int gold_item(const object *creature, int gold)
{
    int made = zol_create_item_size(OBJ_MISC, MISC_GOLD, 1, creature->segnum, &creature->pos, DROP_SIZE);
    // For gold the item's shields field carries the amount in 16.16; 25 gold is stored as i2f(25).
    // It is written only if the item was created.
    if (made >= 0)
        Objects[made].shields = i2f(gold);
    return made;
}

static void new_gear_drops(object *creature)
{
    int n = zol_objnum(creature);
    const monster_info *mi = &Monster_info[creature->id];
    int g = zol_gear_gold(mi->moola, mi->name);
    int e = zol_gear_gem(zol_gear_gem_class(creature->id), Robot_info[creature->id].score_value);
    if (g > 0) {
        int made = gold_item(creature, g);
        zol_obj_log("drop: obj %d %s leaves %d gold (obj %d) at %.2f %.2f %.2f (new gear)", n,
                    zol_object_name(creature), g, made, zol_units(creature->pos.x), zol_units(creature->pos.y),
                    zol_units(creature->pos.z));
    }
    if (e >= 0 && e < N_misc_types && e < MAX_MISC_TYPES) {
        fix_vector point;
        // The gem goes 3 units to the creature's right, clear of the gold at its centre. If that
        // point lies in no segment, it falls back to the creature's own place.
        vm_vec_scale_add(&point, &creature->pos, &creature->orientation.rvec, 3 * F1_0);
        int seg = find_point_seg(&point, creature->segnum);
        if (seg < 0) {
            point = creature->pos;
            seg = creature->segnum;
        }
        int made = zol_create_item_size(OBJ_MISC, e, 1, seg, &point, DROP_SIZE);
        zol_obj_log("drop: obj %d %s leaves misc %d '%s' (obj %d, new gear)", n, zol_object_name(creature), e,
                    Misc_info[e].name, made);
    }
}

static void release_drops(object *creature)
{
    const monster_info *mi = &Monster_info[creature->id];
    // Requiring more than 3 moola also guards the modulo below: moola / 4 would be 0 for 3 or
    // less.
    if (!(mi->flags & MONSTER_HUMANOID) || mi->moola <= 3)
        return;
    int c = Zol_fix_ai_ticks ? zol_rand() % 10 : Zol_clock % 10;
    // Of the remainders 0 to 9 only 6, 7, 8 and 9 leave gold.
    if (c <= 5)
        return;
    // From 1 up to a quarter of moola: with 20 it is 1 to 5.
    int g = zol_rand() % (mi->moola / 4) + 1;
    int made = gold_item(creature, g);
    zol_obj_log("drop: obj %d %s leaves %d gold (obj %d) at %.2f %.2f %.2f", zol_objnum(creature),
                zol_object_name(creature), g, made, zol_units(creature->pos.x), zol_units(creature->pos.y),
                zol_units(creature->pos.z));
}

// A corpse sinks by the distance of its frame's feet to the floor.
static void lower_to_floor(object *creature)
{
    const polymodel *pm = obj_model(creature);
    int f = creature->anim_frame;
    if (!pm || f < 0 || f >= pm->n_frames || !(pm->flags & POF_BODY) || !pm->body_height)
        return;
    // The height table is read one entry past the frame number, so frame 0 uses body_height[1].
    fix d = creature_floor_dist(creature, pm->body_height[f + 1]);
    if (d != NO_FLOOR)
        creature->pos.y -= d;
}

void creature_is_corpse(object *creature)
{
    int n = zol_objnum(creature);
    creature_ai *ai = &Ail[n];
    // The fixed placement is tried first; sinking by frame height is used when the switch is off
    // or that placement reports failure.
    if (!(Zol_fix_corpse_floor && corpse_on_floor(creature)))
        lower_to_floor(creature);
    // is_corpse is set further down, so gold and gems drop on the first call only. This comes
    // after the lowering, so they lie where the body ends up.
    if (!ai->is_corpse && zol_valid_creature(creature)) {
        if (Zol_new_gear && Zol_gear_loaded)
            new_gear_drops(creature);
        else
            release_drops(creature);
    }
    zol_creature_alert(creature, 4);
    if (zol_valid_creature(creature) && (Monster_info[creature->id].flags & MONSTER_EXTRAPLANAR))
        creature->render_type = RT_NONE;
    creature->flags |= OF_DESTROYED;
    creature->control_type = CT_NONE;
    creature->movement_type = MT_NONE;
    creature->shields = 0;
    ai->is_corpse = 1;
    ai->corpse_time = GameTime;
    zol_obj_log("obj %d %s: is a corpse", n, zol_object_name(creature));
    if (Obj_log)
        log_corpse_height(creature, "corpse");
    // Reaching an index above 2 means that object 3 exists. Once this one creature is a corpse,
    // object 3 loses its mark, the control of every creature from index 1 up is switched off, and
    // the trigger of object 3 is run.
    if (Current_level_num == VESSA_LEVEL && n == VESSA_OBJECT && Highest_object_index > 2) {
        Objects[3].flags &= (uint8_t)~OF_ZOL_MARK;
        for (int i = 1; i <= Highest_object_index; i++)
            if (Objects[i].type == OBJ_ROBOT)
                Objects[i].control_type = CT_NONE;
        zol_obj_log("flame: Vessa is dead (0x6A374): obj 3 can be touched, the creatures stop");
        zol_hook_trigger_object(3, 0);
    }
}

// Leaves no drops, kill count or experience, unlike a death.
void zol_creature_vanish(object *creature)
{
    zol_obj_log("obj %d %s: leaves the level (0xA9F58)", zol_objnum(creature), zol_object_name(creature));
    creature->render_type = RT_NONE;
    creature->control_type = CT_NONE;
    creature->movement_type = MT_NONE;
    zol_creature_remove(creature, "it leaves the level (0xA9F58, Abjure)");
}
