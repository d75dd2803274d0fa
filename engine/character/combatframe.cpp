// The player's attack key, the attack requests and the combat frame of
// each simulation step.
#include "engine/character/combatframe.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/fix.h"
#include "engine/base/settings.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/base/vecmat.h"
#include "engine/behaviour/invis.h"
#include "engine/character/armview.h"
#include "engine/character/atktime.h"
#include "engine/character/character.h"
#include "engine/character/charcombat.h"
#include "engine/character/charframe.h"
#include "engine/character/charhooks.h"
#include "engine/character/derived.h"
#include "engine/character/equip.h"
#include "engine/character/firetrap.h"
#include "engine/character/hotkeys.h"
#include "engine/character/itemuse.h"
#include "engine/character/reach.h"
#include "engine/character/thief.h"
#include "engine/character/turnundead.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/missile.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/spells/casting.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/playerhold.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelleffects.h"
#include "engine/spells/spellframe.h"
#include "engine/spells/spellmissile.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/walkinput.h"

// Turns key presses into attacks through the state kept in Cmb. A press sets request; in each step
// the combat frame checks for a restart, runs the spell frame, picks the arm model and goal state,
// advances the animation, tests contact and handles the request last. Accepting a weapon attack
// sets view_goal, and animate moves view_state there in a later step. A melee request is settled
// in the step that handles it, while a missile request stays pending until the arms reach the
// model's strike frame. The timing compares stored times with GameTime, so a clock that has gone
// back restarts the arms.
int Zol_fix_haste_attack = 1, Zol_fix_missile_rate = 1, Zol_fix_slow_swing = 1, Zol_fix_autoarm = 1;

// The values are positional and must follow the field order of combat_state: view_state and
// view_goal start at 1, view_model at -1, swing_time at 1.0, pitch_offset at 1 and level at -1.
combat_state Cmb = {1, 1, 0, 0, 0, -1, F1_0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, -1, 0};

namespace {

constexpr int ACTION_TURN_UNDEAD = 25;
constexpr int FX_INVISIBILITY_BIT = 17;
constexpr fix MISSILE_RISE = 0x20000; // 2.0 up from the player's position

// The combat frame returns when this fails, so the steps after it read ConsoleObject without a
// null test of their own.
int player_ok(void)
{
    return Zol_objects_enabled && ConsoleObject && ConsoleObject->type == OBJ_PLAYER;
}

int player_dead(void)
{
    return Player_is_dead || Zol_player_dead;
}

// Gives -1 when the reference is to another list or lies outside the inventory, so a result of 0
// or more can index Zol_inventory directly.
int hand_entry(void)
{
    const zol_item_ref &h = Zol_char.hand;
    return h.list == 0 && h.index >= 0 && h.index < Zol_n_inventory ? h.index : -1;
}

int weapon_line(int weapon)
{
    const item_row *row = item_table_entry(ITEM_WEAPON, weapon);
    return row ? row->text_row : -1;
}

fix weapon_fire_wait(int weapon)
{
    return weapon >= 0 && weapon < N_weapon_types ? Weapon_info[weapon].fire_wait : 0;
}

// A state's frames run from first_of up to, but not including, next_of. A state without frames has
// both equal.
int first_of(int state)
{
    return state >= 0 && state < N_ANIM_STATES_ALL ? Zol_anim_first[state] : 0;
}
int next_of(int state)
{
    // Reads entry state + 1, so Zol_anim_first needs one entry more than there are states.
    return state >= 0 && state < N_ANIM_STATES_ALL ? Zol_anim_first[state + 1] : 0;
}

// ---- Attack rates ----

// The speed item of the attack, the haste rule and the rate flags.
int speed_item(int weapon)
{
    if (Zol_spell_current >= 0)
        return 0;
    if (zol_combat_weapon_melee(weapon))
        return weapon >= 0 ? zol_char_item_fast(ITEM_WEAPON, weapon) : 0;
    // Arrows take their speed from the worn bow. Bolts and other missile weapons end at 0.
    int line = weapon_line(weapon);
    if (line >= 0 && bm_tbl_has_flag(line, "arrow")) {
        const zol_item_ref &b = Zol_char.worn[WORN_BOW];
        if (b.list == 0 && b.index >= 0 && b.index < Zol_n_inventory)
            return zol_char_item_fast(Zol_inventory[b.index].kind, Zol_inventory[b.index].id);
    }
    return 0;
}

int haste_applies(int weapon)
{
    uint32_t fx = ConsoleObject ? ConsoleObject->effects : 0;
    return zol_atk_rate_fix_haste(fx, speed_item(weapon), Zol_fix_haste_attack);
}

uint32_t rate_flags(int weapon)
{
    uint32_t fx = ConsoleObject ? ConsoleObject->effects : 0;
    // The mark is set even while Zol_fix_slow_swing is on, so turning the flag off later brings
    // back a Slow seen earlier. zol_combat_reset clears it; restart does not.
    if (fx & ATK_SLOW)
        Cmb.slow_stuck = 1;
    if (!Zol_fix_slow_swing && Cmb.slow_stuck)
        fx |= ATK_SLOW;
    return zol_atk_rate_effects(fx, speed_item(weapon));
}

// ---- The arms' animation ----

fix model_state_time(int state)
{
    // 0 means no usable model or no such state; animate then leaves the frame as it is and does
    // not divide by it.
    const polymodel *pm = zol_combat_arm();
    return pm && state >= 0 && state < N_ANIM_STATES_ALL ? pm->state_times[state] : 0;
}

void restart(int logged)
{
    if (logged)
        zol_obj_log("combat: the arms start again at %.3f (a load)", zol_units(GameTime));
    Cmb.reset_pending = 0;
    Cmb.view_goal = Cmb.view_state = 1;
    Cmb.view_frame = first_of(1);
    Cmb.fire_next = 0;
    Cmb.view_anim_start = Cmb.swing_started = GameTime;
    // Backdated by 100.0 so that shorter waits do not hold up the first attack after a restart.
    Cmb.missile_last = Cmb.melee_last = GameTime - i2f(100);
    // Far in the past, so that the next shot sets fire_next afresh.
    Cmb.fire_last = -2147483647;
    Cmb.turn_last = 0;
    Cmb.smack = Cmb.swing_air = Cmb.swing_touch = Cmb.request = 0;
    Cmb.level = Current_level_num;
    zol_combat_arm_model(zol_combat_arm_letter());
}

void restart_if_needed(void)
{
    // A new level restarts the arms whatever the times say. Below, a start time later than
    // GameTime shows that the clock went back, which would give animate a negative elapsed time.
    if (Cmb.level != Current_level_num) {
        restart(Cmb.reset_pending);
        return;
    }
    // Without an arm model the arms start again every step, silently.
    if (Cmb.reset_pending || GameTime < Cmb.view_anim_start || GameTime < Cmb.swing_started)
        restart(1);
    else if (Cmb.view_model == -1)
        restart(0);
}

// A thrown weapon used up: the next thing into the hand.
void autoarm(void)
{
    // With the flag on, the first hot key that holds an item or a spell is selected; with none,
    // the hand is left with no current item.
    if (Zol_fix_autoarm) {
        for (int k = 0; k < CHAR_HOT_KEYS; k++)
            if (zol_char_hot_key_item(k) >= 0 || zol_char_hot_key_spell(k) >= 0) {
                zol_char_select_hot_key(k);
                return;
            }
        zol_char_set_current(-1);
        return;
    }
    zol_char_set_current(-1);
    zol_char_forget_hot_key();
    for (int j = 0; j < CHAR_HOT_KEYS; j++)
        if (Zol_char.hot_key[j].index >= 0) {
            // Here the box number itself serves as the inventory entry: box 3 puts entry 3 in the
            // hand and then presses key 3.
            Zol_char.hand = zol_item_ref{0, (int8_t)j};
            zol_char_update();
            zol_obj_log("combat: autoarm box %d, the hand holds entry %d (Zol_fix_autoarm 0)", j, j);
            zol_char_press_hot_key(j);
            return;
        }
}

// Runs for a swing that played out and for one cut short by another goal. The air check comes
// first, before autoarm can change what the hand holds.
void attack_state_ended(int weapon)
{
    zol_obj_log("combat: swing ends at %.3f, %.3f after its start", zol_units(GameTime),
                zol_units(GameTime - Cmb.swing_started));
    zol_combat_swing_air();
    int line = weapon_line(weapon);
    int e = hand_entry();
    // missile_request uses up the last thrown weapon at the strike frame, but the swap waits until
    // here so that the arms finish the throw.
    if (line >= 0 && tbl_int(line, "thrown", 0) != 0 && e >= 0 && Zol_inventory[e].count == 0 &&
        !zol_spell_hammer_held())
        autoarm();
}

// Moves view_frame with the clock and enters view_goal once the frames run out. A state that is
// its own goal starts over, which makes the resting states loop.
void animate(int weapon)
{
    int first = first_of(Cmb.view_state), next = next_of(Cmb.view_state);
    int attack = combat_attack_state(Cmb.view_state);
    fix time = attack ? Cmb.swing_time : model_state_time(Cmb.view_state);
    if (zol_atk_state_animates(time, attack, haste_applies(weapon)) && first < next && time != 0) {
        int64_t elapsed = (int64_t)GameTime - Cmb.view_anim_start;
        // Rounds to the nearest frame. With 8 frames from 40, a time of 1.0 and 0.5 elapsed, the
        // step is 4 and the frame 44; the state ends half a frame early, at 0.9375. The product
        // needs 64 bits, as 1.0 times 8 frames is already 2 to the 35th.
        int64_t step = ((elapsed * ((int64_t)(next - first) << 16)) / time + 0x8000) >> 16;
        Cmb.view_frame = first + (int)step;
    }
    int g = Cmb.view_goal;
    // These goals cut the current state short. Others, such as 10 after a shot, wait for its last
    // frame.
    int interrupt = g != Cmb.view_state && (g == 6 || g == 7 || g == 9 || g == 11 || g == 12);
    if (Cmb.view_frame < next && !interrupt)
        return;
    if (attack)
        attack_state_ended(weapon);
    Cmb.view_anim_start = GameTime;
    Cmb.view_state = Cmb.view_goal;
    Cmb.view_frame = first_of(Cmb.view_state);
    if (combat_attack_state(Cmb.view_state)) {
        // The contact marks belong to one swing and are cleared at its start. The goal of 1 makes
        // the swing play once.
        Cmb.swing_started = GameTime;
        Cmb.smack = Cmb.swing_air = Cmb.swing_touch = 0;
        Cmb.view_goal = 1;
        zol_obj_log("combat: swing starts at %.3f, swing time %.3f", zol_units(GameTime), zol_units(Cmb.swing_time));
    }
}

void arm_model_step(void)
{
    int letter = zol_combat_arm_letter();
    // The swing time is refreshed between swings only, since animate derives the frame from it and
    // a change in mid-swing would make the arms jump.
    if (letter == Cmb.view_letter) {
        if (!combat_attack_state(Cmb.view_state))
            Cmb.swing_time = zol_combat_swing_time();
    } else if (Cmb.view_state != 6 && Cmb.view_state != 11) {
        zol_combat_arm_model(letter);
    }
    // Attacks, a goal of 9 and a goal of 10 not yet begun are left alone. Once state 10 plays, the
    // resting goal replaces it, so it runs once.
    int g = Cmb.view_goal;
    if (combat_attack_state(Cmb.view_state) || combat_attack_state(g) || g == 9 || (g == 10 && Cmb.view_state != 10))
        return;
    uint32_t fx = ConsoleObject->effects;
    int rest = Zol_move_mode && !(fx & (FX_HOLD | FX_SLEEP)) ? 2 : 1;
    if (first_of(rest) < next_of(rest) && rest != g) {
        Cmb.view_goal = rest;
        zol_obj_log("combat: the arms ask for state %d", rest);
    }
}

// ---- Attack requests ----

void melee_request(int weapon)
{
    fix since = GameTime - Cmb.melee_last;
    // A request that comes too early, or with the key already up, is dropped and not kept for
    // later.
    if (!(std::abs(since) > Cmb.swing_time && Cmb.key_held)) {
        Cmb.request = 0;
        return;
    }
    // Shifted so that the test above passes again once the wait is over. Accepted at 10.0 with a
    // swing time of 1.0 and a wait of 1.5, it stores 10.5, and the next request passes after 11.5.
    Cmb.melee_last = GameTime - Cmb.swing_time +
                     zol_atk_melee_wait(Cmb.swing_time, rate_flags(weapon), haste_applies(weapon));
    if (!combat_attack_state(Cmb.view_state)) {
        Cmb.smack = 0;
        Cmb.view_goal = 6;
    }
    if (Zol_invis_rules) {
        zol_invis_hostile("a weapon attack");
    } else if (ConsoleObject->effects & (1u << FX_INVISIBILITY_BIT)) {
        // The end slot is zeroed along with the effect bit, so that no end time stays behind for
        // an effect already gone.
        zol_spell_clear_effect(ConsoleObject, 1u << FX_INVISIBILITY_BIT);
        if (int32_t *slot = zol_spell_end_slot(ConsoleObject, FX_INVISIBILITY_BIT))
            *slot = 0;
    }
    zol_thief_attack();
    Cmb.request = 0;
    zol_obj_log("combat: attack request accepted at %.3f", zol_units(GameTime));
}

int attack_frame_reached(const polymodel *pm)
{
    static const int8_t Strike_of[19] = {-1, -1, -1, -1, -1, -1, 0, 1, -1, -1, -1, 2, 3, -1, -1, -1, -1, -1, -1};
    // The state test also keeps the -1 entries of Strike_of from being used as an index.
    if (!pm || !combat_attack_state(Cmb.view_state))
        return 0;
    return Cmb.view_frame >= pm->strike_frames[Strike_of[Cmb.view_state]];
}

fix missile_wait(int weapon)
{
    return zol_atk_missile_wait(weapon_fire_wait(weapon), rate_flags(weapon), Zol_fix_missile_rate,
                                haste_applies(weapon));
}

void missile_request(int weapon)
{
    const polymodel *pm = zol_combat_arm();
    if (const char *missing = zol_combat_launcher_missing(weapon)) {
        if (Char_ui.next_message_color)
            Char_ui.next_message_color(1);
        zol_xp_message("%s", zol_tr(missing));
        if (Char_ui.next_message_color)
            Char_ui.next_message_color(-1);
        // Dropping the request gives the message once per press instead of once per step.
        Cmb.request = 0;
        return;
    }
    // The wait is judged once per request; later steps skip this while the arms move to the strike
    // frame.
    if (!Cmb.missile_passed) {
        fix wait = missile_wait(weapon);
        fix elapsed = std::abs(GameTime - Cmb.missile_last);
        // The time the arms need to reach the strike frame counts towards the wait. With a wait of
        // 2.0 and a lead of 0.5, the swing may start 1.5 after the last shot.
        fix lead = pm && !combat_attack_state(Cmb.view_state)
                       ? zol_atk_fire_lead(Cmb.swing_time, 44, 60, pm->strike_frames[0])
                       : 0;
        if (elapsed + lead < wait) {
            Cmb.request = 0;
            return;
        }
        Cmb.missile_passed = 1;
        zol_obj_log("combat: shot request accepted at %.3f, wait %.3f", zol_units(GameTime), zol_units(wait));
    }
    if (!combat_attack_state(Cmb.view_state)) {
        Cmb.view_goal = 6;
        Cmb.smack = 0;
    }
    // The full wait is tested again without the lead, so an early swing does not give an early
    // missile. The request stays set meanwhile.
    if (!attack_frame_reached(pm) || missile_wait(weapon) > std::abs(GameTime - Cmb.missile_last))
        return;
    if (!zol_time_within(Cmb.fire_last, 2 * FrameTime))
        Cmb.fire_next = GameTime;
    Cmb.fire_last = GameTime;
    fix fw = weapon_fire_wait(weapon);
    object *p = ConsoleObject;
    int made = -1;
    while (Cmb.fire_next <= GameTime) {
        // The fallback of 1.0 keeps the loop finite for a weapon without a fire wait.
        Cmb.fire_next += fw > 0 ? fw : F1_0;
        fix_vector start = p->pos;
        start.y += MISSILE_RISE;
        // The raised start may lie in another segment than the player; if none is found, the
        // player's own is used.
        int seg = find_point_seg(&start, p->segnum);
        if (seg < 0)
            seg = p->segnum;
        fix_matrix m;
        zol_combat_pitched_orient(&m);
        made = zol_create_missile(&m.fvec, &start, seg, zol_objnum(p), weapon, -1, 1);
        if (made >= 0) {
            const item_row *row = item_table_entry(ITEM_WEAPON, weapon);
            zol_obj_log("combat: the player fires weapon %d '%s', missile obj %d", weapon, row ? row->name : "", made);
            break;
        }
    }
    // A failed shot keeps the request and uses up nothing.
    if (made < 0)
        return;
    Cmb.missile_last = GameTime;
    int e = hand_entry();
    if (e >= 0 && Zol_inventory[e].count > 0 && !zol_spell_hammer_held())
        zol_char_use_up(e);
    Cmb.view_goal = 10;
    Cmb.request = 0;
}

void handle_request(int weapon)
{
    if (!Cmb.request)
        return;
    // A spell from memory, a scroll or a wand in the hand.
    if (zol_spell_in_hand()) {
        // A result of 0 keeps the request, so the spell is tried again in the next step.
        if (zol_spell_fire())
            Cmb.request = 0;
        return;
    }
    if (zol_combat_weapon_melee(weapon))
        melee_request(weapon);
    else
        missile_request(weapon);
}

} // namespace

// ---- The weapon in the hand ----

int zol_combat_weapon(void)
{
    if (zol_spell_hammer_held())
        return zol_spell_hammer_weapon();
    int e = hand_entry();
    if (e >= 0 && Zol_inventory[e].kind == ITEM_WEAPON && Zol_inventory[e].id < N_weapon_types)
        return Zol_inventory[e].id;
    return -1;
}

// Melee is the default: no weapon, no table row or no attack_type gives 1, and the value
// "projectile" gives 0.
int zol_combat_weapon_melee(int weapon)
{
    int line = weapon_line(weapon);
    if (weapon < 0 || line < 0)
        return 1;
    char v[32];
    if (!bm_tbl_get(line, "attack_type", v, sizeof v))
        return 1;
    return !str_caseeq(v, "projectile");
}

const char *zol_combat_launcher_missing(int weapon)
{
    int line = weapon_line(weapon);
    if (line < 0)
        return nullptr;
    // A weapon flagged both arrow and bolt is judged as an arrow and needs the bow.
    if (bm_tbl_has_flag(line, "arrow") && Zol_char.worn[WORN_BOW].index < 0)
        return "You need a bow to fire arrows.";
    if (!bm_tbl_has_flag(line, "arrow") && bm_tbl_has_flag(line, "bolt") && Zol_char.worn[WORN_CROSSBOW].index < 0)
        return "You need a crossbow to fire bolts.";
    return nullptr;
}

const polymodel *zol_combat_arm(void)
{
    const polymodel *pm = Cmb.view_model >= 0 && Cmb.view_model < N_polygon_models ? model_loaded(Cmb.view_model)
                                                                                   : nullptr;
    return pm && pm->n_frames > 0 && pm->frame_angles ? pm : nullptr;
}

// The time of state 6 is the base, or 1.0 without a model. Spells and missile weapons pass a fire
// wait of 0, as their waits are kept elsewhere.
fix zol_combat_swing_time(void)
{
    const polymodel *pm = zol_combat_arm();
    fix model_time = pm ? pm->state_times[6] : F1_0;
    int weapon = zol_combat_weapon();
    int ha = haste_applies(weapon);
    uint32_t flags = rate_flags(weapon);
    int melee = Zol_spell_current < 0 && zol_combat_weapon_melee(weapon);
    return zol_atk_state_time(melee, melee ? weapon_fire_wait(weapon) : 0, model_time, flags, ha);
}

// ---- The attack key and the combat frame ----

void zol_combat_attack_key(int down)
{
    if (Zol_combat_test_key) {
        Cmb.key_held = 1;
        if (!Cmb.key_last)
            zol_combat_player_attack();
        Cmb.key_last = 1;
        return;
    }
    Cmb.key_held = down;
    // Only the change from up to down asks for an attack; holding the key does not repeat it.
    if (down && !Cmb.key_last)
        zol_combat_player_attack();
    Cmb.key_last = down;
}

int zol_combat_player_attack(void)
{
    if (!player_ok() || player_dead())
        return 0;
    int e = hand_entry();
    if (e >= 0) {
        int spell = Zol_spell_current >= 0;
        if (zol_hold_refuse_item(spell ? -1 : Zol_inventory[e].kind, Zol_inventory[e].id))
            return 0;
        // A miscellaneous item is used at once and leaves no request behind.
        if (Zol_inventory[e].kind == ITEM_MISC && !spell && !zol_spell_hammer_held()) {
            zol_char_use_current();
            return 1;
        }
    } else if (zol_hold_refuse_item(-1, -1)) {
        return 0;
    }
    // A second press while a shot is pending must not undo the wait it has already passed.
    if (!Cmb.request)
        Cmb.missile_passed = 0;
    Cmb.request = 1;
    // Set here too, because melee_request refuses a request while key_held is 0 and this can be
    // called without the key.
    Cmb.key_held = 1;
    return 1;
}

void zol_combat_frame(void)
{
    // Cleared before the early returns, so no stale hint survives a missing or dead player.
    Cmb.target_hint = 0;
    if (!player_ok())
        return;
    restart_if_needed();
    zol_spell_frame();
    zol_spider_frame();
    if (player_dead()) {
        Cmb.request = 0;
        return;
    }
    int turn = Char_ui.action_down ? Char_ui.action_down(ACTION_TURN_UNDEAD) : 0;
    if (turn && !Cmb.turn_down)
        zol_combat_turn_undead(0);
    Cmb.turn_down = turn;
    // Must run before animate, which uses the swing time and goal set here.
    arm_model_step();
    int weapon = zol_combat_weapon();
    if (!(Char_ui.scroll_is_open && Char_ui.scroll_is_open()))
        animate(weapon);
    zol_combat_swing_contact();
    // The weapon is read again because animate may have armed another one through autoarm.
    handle_request(zol_combat_weapon());
    Cmb.target_hint = Zol_target_hint ? zol_combat_target_test() : 0;
    if (Cmb.target_hint != Cmb.target_hint_last)
        zol_obj_log("combat: target hint %d", Cmb.target_hint);
    Cmb.target_hint_last = Cmb.target_hint;
}

// ---- The view state and its resets ----

void zol_combat_ignore_held_attack(void)
{
    // A key that is still down now counts as an old press; it must be released before it can
    // attack.
    Cmb.key_last = 1;
}
void zol_combat_reset_view(void)
{
    Cmb.reset_pending = 1;
}

void zol_combat_cast_stopped(void)
{
    Cmb.request = 0;
    Cmb.view_goal = Cmb.view_state = 8;
    Cmb.view_frame = first_of(8);
    // Lies one frame ahead. If GameTime has not reached it by the next combat frame,
    // restart_if_needed takes the clock as gone back.
    Cmb.view_anim_start = GameTime + FrameTime;
}

void zol_combat_fumble(void)
{
    Cmb.request = 0;
    Cmb.view_goal = Cmb.view_state = 10;
    Cmb.view_frame = first_of(10);
    Cmb.view_anim_start = GameTime;
}

void zol_combat_set_pitch(int pitch)
{
    // The limits apply before the cast to fixang: 0x5000 becomes 0x2FA0.
    Zol_look_pitch = (fixang)(pitch < -0x3000 ? -0x3000 : pitch > 0x2FA0 ? 0x2FA0 : pitch);
}

int zol_combat_view_state(void)
{
    return Cmb.view_state;
}
int zol_combat_attack_pending(void)
{
    return Cmb.request;
}
int zol_combat_view_frame(void)
{
    return Cmb.view_frame;
}
int zol_combat_view_model(void)
{
    return Cmb.view_model;
}

int zol_combat_target_hint(void)
{
    return Zol_target_hint && Cmb.target_hint && ConsoleObject && !player_dead();
}

void zol_combat_reset(void)
{
    // Clearing by bytes works while combat_state holds plain numbers. The fields whose start is
    // not 0 follow, and level -1 makes the next frame restart.
    std::memset(&Cmb, 0, sizeof Cmb);
    Cmb.view_state = Cmb.view_goal = 1;
    Cmb.view_model = -1;
    Cmb.swing_time = F1_0;
    Cmb.pitch_offset = 1;
    Cmb.level = -1;
    zol_combat_view_reset();
}
