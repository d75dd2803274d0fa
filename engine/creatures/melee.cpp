// Melee blows of creatures and their weapon tests.
#include "engine/creatures/melee.h"

#include "engine/base/fix.h"
#include "engine/base/vecmat.h"
#include "engine/character/thief.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/drawhelp.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/scenery.h"
#include "engine/creatures/sight.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/casting.h"
#include "engine/world/fvi.h"
#include "engine/world/fvi_body.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

// Decides when a creature's attack animation lands a blow and what the blow does. weapon_test
// drives it: it first sweeps the weapon's sphere through the level and strikes the nearest object,
// then handles attacks that were committed while the player was in reach but that the sweep has
// not landed. Both paths end in melee_hit and share the creature's Ail record, where struck marks
// a blow already dealt to the player and commit_state follows the attack. Leaving the attack
// states clears both, so weapon_test has to keep running between attacks too.
int Zol_fix_melee_wall = 1;
int Zol_fix_attack_commit = 1;
static int Test_stepback_obj = -1;
static int Test_stepback_dist;

// Distances are 16.16 fixed point, with F1_0 as one unit.
constexpr fix REACH_MARGIN = 2 * F1_0;
constexpr fix CANDIDATE_DIST = 40 * F1_0;
// About 0.75 as a dot product of unit vectors, so the player must be within roughly 41 degrees of
// the creature's heading.
constexpr fix FACING_DOT = 0xBFFF;
constexpr fix SCENERY_STRIKE_CAP = 20 * F1_0;
// Larger than SCENERY_STRIKE_CAP, so one strike takes any breakable piece below zero.
constexpr fix SCENERY_STRIKE = 100 * F1_0;
// 2048 of 65536, or 1/32 of a unit.
constexpr fix WEAPON_RADIUS = 2048;
// Counted from the first frame of the attack state, not of the model. Earlier frames can commit an
// attack but cannot land one.
constexpr int FIRST_STRIKE_FRAME = 8;
constexpr uint32_t HELD_OR_ASLEEP = FX_HOLD | FX_SLEEP;

// ---- Log throttles and attack frames ----

// One log throttle: the object and the game time of the last line.
struct log_throttle {
    // -1 matches no object index, so the first line is let through.
    int obj = -1;
    fix time = 0;
};
static log_throttle Wall_weapon_throttle, Wall_between_throttle;

static int throttled(log_throttle *t, int obj)
{
    // A line is held back when the same object logged within the last F1_0 of game time. A
    // negative span, after the clock was set back, lets it through. Only the last object is
    // remembered, so two creatures taking turns both keep logging, and Obj_log_frames turns the
    // throttle off.
    fix since = GameTime - t->time;
    if (!Obj_log_frames && t->obj == obj && since >= 0 && since <= F1_0)
        return 1;
    t->obj = obj;
    t->time = GameTime;
    return 0;
}

static int attack_state(int s)
{
    return s == ANIM_ATTACK || s == ANIM_ATTACK2 || s == 11 || s == 12;
}

static int frame_in_state(const object *obj)
{
    // With a state starting at frame 40, model frame 48 is frame 8 of the state.
    return obj->anim_frame - Zol_anim_first[obj->anim_state];
}

static int state_length(int s)
{
    // Relies on the entry after s holding the first frame of the next state: starts at 40 and 55
    // give a length of 15.
    return Zol_anim_first[s + 1] - Zol_anim_first[s];
}

static fix reach_of(const object *creature, const object *player)
{
    // Measured between centres: sizes of 3 and 4 units give a reach of 9.
    return player->size + creature->size + REACH_MARGIN;
}

// ---- The blow on the player ----

void melee_hit(object *target, object *attacker)
{
    // A target already exploding takes no further blow, and the attacker's record is left
    // unchanged.
    if (target->flags & OF_EXPLODING)
        return;
    int valid = zol_valid_creature(attacker);
    // -1 stands for no weapon type, also when the attacker is not a valid creature, and it skips
    // every weapon lookup below.
    int w = valid ? Monster_ext[attacker->id].weapon_type : -1;
    if (w >= 0) {
        // A weapon may carry a spell, which is applied before the blow's own damage and whatever
        // that damage turns out to be. Its level is the creature's spell_level, but at least 1.
        int spell = weapon_int(w, "enemy_spell", -1);
        if (spell >= 0) {
            int level = valid && Monster_ext[attacker->id].spell_level > 0 ? Monster_ext[attacker->id].spell_level : 1;
            zol_spell_hit(spell, target, attacker, level);
        }
    }
    fix r = damage_player_w(target, attacker, 0, w);
    // Read after the damage, so less than one whole point here means that this blow left the
    // player dead, and the kill sound replaces the hit sound if the weapon names one.
    fix hp = zol_player_hit_points();
    Ail[zol_objnum(attacker)].act = 2;
    if (r != 0) {
        blood(target);
        int sound;
        if (w >= 0) {
            sound = weapon_int(w, "monster_hit_sound", -1);
            int kill = weapon_int(w, "monster_kill_sound", -1);
            if (hp < F1_0 && kill >= 0)
                sound = kill;
        } else {
            sound = player_type_sound("hit_sound");
        }
        sound_at(sound, target->segnum, &target->pos, F1_0);
        return;
    }
    // From here on the blow did no damage. The index is checked because Weapon_info is read
    // directly for the size of the miss effect.
    if (w < 0 || w >= N_weapon_types || w >= MAX_WEAPON_TYPES)
        return;
    vclip_at(target->segnum, &target->pos, Weapon_info[w].impact_size, weapon_int(w, "monster_miss_vclip", -1));
    sound_at(weapon_int(w, "monster_miss_sound", -1), target->segnum, &target->pos, F1_0 / 4);
}

// ---- The swing and what it strikes ----

static int ray_free(const fix_vector *p0, const fix_vector *p1, int seg, int self, fvi_info *hit)
{
    fvi_query q{};
    q.p0 = p0;
    q.p1 = p1;
    q.startseg = seg;
    q.radius = 0;
    q.self_objnum = (int16_t)self;
    q.flags = 0;
    // When this returns 0, the caller can read from hit what stopped the ray.
    return find_vector_intersection(&q, hit) == HIT_NONE;
}

static int creature_player_in_reach(object *creature, int wide)
{
    object *player = ConsoleObject;
    if (!player || player->type != OBJ_PLAYER || Player_is_dead || Zol_player_dead || !Zol_creatures_attack)
        return 0;
    // The creature must be hostile, under AI control, of attack type 1, alive and free to act.
    // Shields up to 0xFFFF are less than one whole point and count as dead.
    if (creature->control_type != CT_AI || !is_hostile(creature) || creature->id >= MAX_ROBOT_TYPES ||
        Robot_info[creature->id].attack_type != 1 ||
        (creature->flags & (OF_EXPLODING | OF_SHOULD_BE_DEAD | OF_DESTROYED)) || creature->shields <= 0xFFFF ||
        creature->anim_state == ANIM_DIE || (creature->effects & HELD_OR_ASLEEP) || zol_thief_hidden_from(creature))
        return 0;
    fix_vector dir;
    fix d = vm_vec_normalized_dir(&dir, &player->pos, &creature->pos);
    fix reach = reach_of(creature, player);
    // The wide test allows twice the reach and ignores facing; it settles attacks already
    // committed. With a reach of 9, an attack starts at up to 9 units and can still land at up to
    // 18. Both tests need a free path between the centres.
    if (wide) {
        if (d > 2 * reach)
            return 0;
    } else if (d > reach || vm_vec_dot(&dir, &creature->orientation.fvec) <= FACING_DOT) {
        return 0;
    }
    fvi_info hit{};
    return ray_free(&creature->pos, &player->pos, creature->segnum, zol_objnum(creature), &hit);
}

// The weapon point of the frame, looked up about 1.41 units ahead of the
// creature along its heading; Q gets that moved position.
static int weapon_point(object *creature, fix_vector *point, fix *radius, fix_vector *q)
{
    fix_angles a{}; // a zero heading stays heading 0: the extraction leaves it untouched
    vm_extract_angles_vector(&a, &creature->orientation.fvec);
    fix s, c;
    // 0x2000 is 45 degrees. With s and c taken at h - 45, s + c is 1.41 sin h and c - s is 1.41
    // cos h, which is a step along the heading. At h = 0, s is -0.71 and c is 0.71, so x moves by
    // 0 and z by 1.41.
    fix_sincos((int32_t)a.h - 0x2000, &s, &c);
    // get_weapon_sphere takes the position from the creature itself, so the creature is moved for
    // the call and put back before returning, also when the lookup fails.
    fix_vector saved = creature->pos;
    creature->pos.x += s + c;
    creature->pos.z += c - s;
    *q = creature->pos;
    int ok = get_weapon_sphere(creature, creature->anim_frame, point, radius);
    creature->pos = saved;
    return ok;
}

static void strike_scenery(object *piece, object *creature)
{
    if (!zol_dressing_unbreakable(piece)) {
        // The cap keeps sturdy pieces from surviving: shields of 500 count as 20 and end at -80,
        // while shields of 1 end at -99.
        fix hp = piece->shields < SCENERY_STRIKE_CAP ? piece->shields : SCENERY_STRIKE_CAP;
        piece->shields = hp - SCENERY_STRIKE;
        zol_break_dressing(piece, creature, 0);
    }
    Ail[zol_objnum(creature)].struck = 0;
}

static void creature_swing_test(object *creature)
{
    int n = zol_objnum(creature);
    creature_ai *ai = &Ail[n];
    // Outside an attack the mark is cleared, which lets the next attack strike the player again.
    if (!attack_state(creature->anim_state)) {
        ai->struck = 0;
        return;
    }
    if (frame_in_state(creature) < FIRST_STRIKE_FRAME)
        return;
    fix_vector p, q;
    fix r;
    if (!weapon_point(creature, &p, &r, &q))
        return;
    // The traces need a starting segment, so a weapon point outside the mine ends the test.
    int pseg = find_point_seg(&p, creature->segnum);
    if (pseg < 0)
        return;
    fvi_info hit{};
    // Without this check a weapon reaching through a wall or closed door could strike what is
    // behind it. Only a wall hit stops the swing; any other result of the ray lets it go on.
    if (Zol_fix_melee_wall && !ray_free(&creature->pos, &p, creature->segnum, n, &hit)) {
        if (hit.hit_type == HIT_WALL && !throttled(&Wall_weapon_throttle, n))
            zol_obj_log("attack: obj %d %s: a wall or a closed door stops the weapon, frame %d (seg %d side %d)", n,
                        zol_object_name(creature), creature->anim_frame, hit.hit_side_segnum, hit.hit_sidenum);
        if (hit.hit_type == HIT_WALL)
            return;
    }
    fix_vector dir, e;
    // The sweep runs from the weapon point one radius further, in the direction from the
    // creature's moved position to the weapon.
    vm_vec_normalized_dir_quick(&dir, &p, &q);
    vm_vec_scale_add(&e, &p, &dir, r);
    fvi_query fq{};
    fq.p0 = &p;
    fq.p1 = &e;
    fq.startseg = pseg;
    fq.radius = r;
    fq.self_objnum = (int16_t)n;
    fq.flags = 0;
    int kind = find_vector_intersection(&fq, &hit);
    // A wall shortens the sweep to the point of contact, so objects beyond it are not tested.
    if (kind == HIT_WALL)
        e = hit.hit_pnt;
    else if (kind != HIT_NONE)
        return;
    int best = -1;
    fix best_h = 0;
    for (int i = 0; i <= Highest_object_index; i++) {
        object *obj = &Objects[i];
        // Creatures, scenery and the player are candidates. The quick distance drops far objects
        // before the costlier hit test.
        if (i == n || (obj->type != OBJ_ROBOT && obj->type != OBJ_DRESSING && obj->type != OBJ_PLAYER) ||
            (obj->flags & (OF_SHOULD_BE_DEAD | OF_DESTROYED)) || vm_vec_dist_quick(&p, &obj->pos) > CANDIDATE_DIST)
            continue;
        fix_vector hp;
        fix h = zol_object_hit_test(&hp, &p, &e, r, obj, creature);
        if (h <= 0)
            continue;
        // A candidate behind a wall is passed over rather than ending the search, so another one
        // can still be struck.
        if (attack_wall_between(&p, pseg, obj, n)) {
            if (!throttled(&Wall_between_throttle, n))
                zol_obj_log("attack: obj %d %s: a wall or a closed door is between the weapon and obj %d %s, frame %d",
                            n, zol_object_name(creature), i, zol_object_name(obj), creature->anim_frame);
            continue;
        }
        // The smallest positive result wins, and a tie keeps the lower object index.
        if (best < 0 || h < best_h)
            best = i, best_h = h;
    }
    if (best < 0)
        return;
    object *won = &Objects[best];
    // Only the winner is struck. Another creature in front takes no harm but still blocks the blow
    // from reaching the player or scenery behind it.
    if (won->type == OBJ_DRESSING) {
        strike_scenery(won, creature);
    } else if (won->type == OBJ_PLAYER && !ai->struck && Zol_creatures_attack) {
        ai->struck = 1;
        zol_obj_log("attack: obj %d %s swings at the player, frame %d", n, zol_object_name(creature),
                    creature->anim_frame);
        melee_hit(won, creature);
    }
}

// ---- The weapon test ----

// The step-back test: the player is moved away from the creature.
static void step_back(object *creature)
{
    int n = zol_objnum(creature);
    object *player = ConsoleObject;
    // The request waits until the named creature commits an attack. It is then cleared before the
    // move is tried, so a move that fails is not repeated.
    if (Test_stepback_obj != n || !player)
        return;
    Test_stepback_obj = -1;
    fix_vector v;
    vm_vec_sub(&v, &player->pos, &creature->pos);
    // The push is horizontal. If the player is almost straight above or below, the remaining
    // vector is too short to give a direction, and nothing happens.
    v.y = 0;
    if (vm_vec_mag(&v) <= 255)
        return;
    vm_vec_normalize(&v);
    fix_vector to;
    vm_vec_scale_add(&to, &player->pos, &v, i2f(Test_stepback_dist));
    int seg = find_point_seg(&to, player->segnum);
    if (seg < 0) {
        zol_obj_log("test: stepback of %d from obj %d leaves the mine", Test_stepback_dist, n);
        return;
    }
    player->pos = to;
    // The position and the segment must change together, or the player would stay listed in the
    // old segment.
    obj_relink(zol_objnum(player), seg);
    zol_obj_log("test: the player steps back %d from obj %d, distance now %.2f", Test_stepback_dist, n,
                zol_units(vm_vec_dist(&player->pos, &creature->pos)));
}

void weapon_test(object *creature)
{
    // The sweep runs first, so a blow it lands has set struck and the committed path below does
    // not hit a second time.
    creature_swing_test(creature);
    int n = zol_objnum(creature);
    if (creature->type != OBJ_ROBOT || n >= MAX_OBJECTS)
        return;
    creature_ai *ai = &Ail[n];
    int s = creature->anim_state;
    if (!attack_state(s)) {
        // commit_state is 0 outside an attack, 1 in an attack that is not committed or is already
        // settled, and 2 once committed.
        ai->commit_state = 0;
        return;
    }
    int g = frame_in_state(creature);
    // The reach test repeats through frames 0 to 7 until it succeeds, so a player who steps into
    // reach during the wind-up still commits the attack.
    if (ai->commit_state != 2 && g < FIRST_STRIKE_FRAME) {
        if (!creature_player_in_reach(creature, 0)) {
            ai->commit_state = 1;
            return;
        }
        ai->commit_state = 2;
        zol_obj_log("attack: obj %d %s starts a melee attack on the player in reach, frame %d", n,
                    zol_object_name(creature), g);
        step_back(creature);
        return;
    }
    object *player = ConsoleObject;
    if (!Zol_fix_attack_commit || ai->commit_state != 2 || ai->struck || g < FIRST_STRIKE_FRAME || !player)
        return;
    fix d = vm_vec_dist(&creature->pos, &player->pos);
    fix reach = reach_of(creature, player);
    // While the player stays in reach the sweep is given time to land, up to two frames before the
    // end. In a state of 15 frames that means waiting through frames 8 to 12 and settling at 13. A
    // player who leaves the reach settles it at once.
    if (d <= reach && g < state_length(s) - 2)
        return;
    // Set before the outcome is known, so a committed attack is settled once. The frame is now
    // past the wind-up, so it cannot commit again in this state.
    ai->commit_state = 1;
    // Stepping back a little does not avoid the blow: with a reach of 9, a player 15 units away is
    // hit and one 19 units away is not.
    if (creature_player_in_reach(creature, 1)) {
        ai->struck = 1;
        zol_obj_log("attack: obj %d %s swings at the player, frame %d (committed, distance %.2f, reach %.2f)", n,
                    zol_object_name(creature), creature->anim_frame, zol_units(d), zol_units(reach));
        melee_hit(player, creature);
    } else {
        zol_obj_log("attack: obj %d %s: the committed attack is lost, distance %.2f, reach %.2f", n,
                    zol_object_name(creature), zol_units(d), zol_units(reach));
    }
}

// ---- Radii and the step-back test ----

void zol_query_radii(const object *obj, fix *radius, fix *half_height)
{
    const polymodel *pm = obj->render_type == RT_POLYOBJ ? obj_model(obj) : nullptr;
    // Models with body tables give their own radius and height, except that a weapon object gets
    // the thin WEAPON_RADIUS. Everything else uses the object's size for both values.
    if (pm && (pm->flags & POF_BODY) && pm->body_radius && pm->body_height) {
        *radius = obj->type == OBJ_WEAPON ? WEAPON_RADIUS : pm->body_radius[0];
        *half_height = pm->body_height[0];
        if ((pm->flags & POF_TORSO) && pm->torso_height && pm->n_frames > 0) {
            // The torso height follows the animation frame, and a frame outside the model uses
            // entry 0.
            int f = obj->anim_frame;
            *half_height = pm->torso_height[f >= 0 && f < pm->n_frames ? f : 0];
        }
        return;
    }
    *radius = *half_height = obj->size;
}

void zol_obj_test_stepback(int objnum, int dist)
{
    // Only stores the request, replacing one still waiting; step_back carries it out. The distance
    // is in whole units.
    Test_stepback_obj = objnum;
    Test_stepback_dist = dist;
}
