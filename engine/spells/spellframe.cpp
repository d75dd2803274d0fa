// The spell frame and the small services beside it.
#include "engine/spells/spelldice.h"
#include "engine/spells/spellframe.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/calltrace.h"
#include "engine/base/error.h"
#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/casterval.h"
#include "engine/spells/casting.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spellapply.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelldamage.h"
#include "engine/spells/spelllog.h"
#include "engine/spells/spellmissile.h"
#include "engine/spells/spellmsg.h"
#include "engine/spells/spellsave.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

// Runs the spell work of each frame. A new level first resets the trackers; then effects expire,
// acid rounds fall due, extra effects end, the hammer follows the hand, missiles steer and
// attached clips move with their hosts. Acid, missiles and clips refer to objects by index and
// signature, because an index can be reused by another object; a signature that no longer matches
// ends the link. Lava damage, the reset and two small effect helpers stand beside the frame.
fix Hold_rest_until;

int Spell_rule_checked;
// The starting value matches no ordinary level number, so the first frame with a player runs
// level_start.
static int First_call = 1, Level_seen = -1000000;
constexpr int SPELL_HAMMER = 58, SPELL_FIREBALL = 16;
constexpr uint32_t FX_HOLD_BIT = 1u << 14, FX_REGEN_BIT = 1u << 24;

// ---- The reset and the small services ----

void zol_spell_frame_reset(void)
{
    // After this the next frame looks at -char again, starts the level anew and repeats the rule
    // check.
    First_call = 1;
    Spell_rule_checked = 0;
    Level_seen = -1000000;
}

const char *zol_spell_fx_name(uint32_t bits)
{
    if (!bits)
        return "";
    // With several bits set the name of the lowest is returned.
    for (int b = 0; b < 32; b++)
        if (bits & (1u << b))
            return Fx_name[b];
    return "";
}

void zol_spell_cast_vclip(int spell, object *obj)
{
    if (spell < 0 || spell >= N_spell_types || !zol_spell_has_line(spell) || !obj)
        return;
    zol_spell_cast_effect(spell, obj);
}

int zol_spell_lava(object *obj)
{
    call_tracef("zol_spell_lava", "%d", call_trace_obj(obj));
    if (!obj || (obj->type != OBJ_ROBOT && obj->type != OBJ_PLAYER) || !zol_spell_has_line(SPELL_FIREBALL))
        return 0;
    static const char *const Keys[4][2] = {{"damage_dice", "#damage_dice"},
                                           {"fire_damage_dice", "#fire_damage_dice"},
                                           {"acid_damage_dice", "#acid_damage_dice"},
                                           {"elec_damage_dice", "#elec_damage_dice"}};
    for (int k = 0; k < 4; k++) {
        // Fire defaults to 1 die because the roll below gives that part a count of 1. Dice without
        // sides are only logged; the damage still follows.
        const int count = zol_spell_key_int(SPELL_FIREBALL, Keys[k][1], k == 1 ? 1 : 0);
        if (count > 0 && zol_spell_key_int(SPELL_FIREBALL, Keys[k][0], 0) <= 0)
            zol_spell_log("spell: '%s': %d dice with 0 sides (%s) add 0, the part for each level counts",
                          zol_spell_name(SPELL_FIREBALL), count, Keys[k][0]);
    }
    // Lava hurts like a level 1 Fireball with one fire die. That count is remembered, so with
    // Zol_fix_spell_dice off a later Fireball rolled without a count uses it as well.
    const int damage = zol_spell_damage_roll_count(SPELL_FIREBALL, obj, 1, 1, 1);
    // The victim is its own caster here, and the last argument lets it save for half.
    return zol_spell_damage(SPELL_FIREBALL, obj, obj, 1, damage, 1);
}

// ---- The level start ----

static int past(fix end)
{
    // The signed difference stays right when the clock wraps. At the exact end time both forms
    // still say no.
    return Zol_fix_time_wrap ? (fix)((uint32_t)GameTime - (uint32_t)end) > 0 : end < GameTime;
}

static void level_start(void)
{
    // Recording the level and clearing the request come first, so this runs once for each level
    // start.
    Level_seen = Current_level_num;
    Spell_level_start_request = 0;
    zol_spell_compute_slots();
    // 2 fills the slots on any level, 1 only up to level 1. The maxima must be computed before,
    // and the request is dropped after, so later levels keep the slots that were left.
    if (Fill_at_start == 2 || (Fill_at_start == 1 && Current_level_num <= 1)) {
        std::memcpy(Zol_spell_slots_left, Zol_spell_slots_max, sizeof Zol_spell_slots_left);
        zol_spell_log("spell: the slots are full (mage %d %d %d, cleric %d %d %d)", Zol_spell_slots_left[0][0],
                      Zol_spell_slots_left[0][1], Zol_spell_slots_left[0][2], Zol_spell_slots_left[1][0],
                      Zol_spell_slots_left[1][1], Zol_spell_slots_left[1][2]);
    }
    Fill_at_start = 0;
    Cast_timer = FX_NO_END;
    if (!Spell_rule_checked) {
        Spell_rule_checked = 1;
        ASSERT(zol_spell_rule_check() == 0, "zol_spell_rule_check() == 0", "engine/main/zolspell");
    }
    // A cast from a save goes on only if the hand still gives a spell with source 0. The loaded
    // time is used up either way, so it cannot start a cast on a later level.
    if (Cast_loaded != FX_NO_END) {
        int source = 0;
        const int spell = zol_spell_hand_spell(&source);
        if (spell >= 0 && source == 0) {
            Cast_spell = spell;
            Cast_timer = Cast_loaded;
            zol_spell_log("spell: the cast of '%s' from the save goes on, the cast at %.3f", zol_spell_name(spell),
                          Cast_timer / 65536.0);
        }
        Cast_loaded = FX_NO_END;
    }
    // These records hold object indices of the level before; zero marks them free.
    std::memset(Tracked, 0, sizeof Tracked);
    std::memset(Attached, 0, sizeof Attached);
    for (acid_burn &a : Acid)
        a.used = 0;
    std::memset(Xfx, 0, sizeof Xfx);
    zol_caster_records_clear();
    Hold_rest_until = 0;
    // Comes after the slots are computed and filled, so the test value replaces both. Text that is
    // no number gives 0.
    if (const char *v = zol_arg_value("-testslots")) {
        const int n = (int)std::strtol(v, nullptr, 10);
        for (int l = 0; l < 2; l++)
            for (int s = 0; s < 9; s++)
                Zol_spell_slots_max[l][s] = Zol_spell_slots_left[l][s] = n;
    }
    if (const char *v = zol_arg_value("-testspell")) {
        const int n = (int)std::strtol(v, nullptr, 10);
        zol_spell_learn(n);
        zol_spell_select(n);
        // Selecting fails quietly for a spell that was not learned, so the result is compared.
        if (Zol_spell_current != n)
            zol_spell_log("spell: -testspell %d: the character cannot learn the spell", n);
    }
}

// ---- Acid, extra effects, the hammer, missiles and clips ----

static int target_gone(const acid_burn &a)
{
    const object *t = &Objects[a.target];
    // Another signature means the index now belongs to a different object, which must not take the
    // burn.
    if (t->signature != a.target_sig || (t->flags & (OF_EXPLODING | OF_SHOULD_BE_DEAD | OF_DESTROYED)))
        return 1;
    if (t->type == OBJ_ROBOT) {
        // 0xffff is just under one hit point in 16.16, so a creature with only a fraction left
        // counts as gone.
        if (t->shields <= 0xffff || t->anim_state == ANIM_DIE)
            return 1;
    } else if (t->type == OBJ_PLAYER) {
        if (Player_is_dead || Zol_player_dead)
            return 1;
    } else
        return 1;
    if (Zol_fix_time_wrap)
        return (fix)((uint32_t)GameTime - (uint32_t)a.start) < 0;
    return a.start > GameTime;
}

static void acid_rounds(void)
{
    for (acid_burn &a : Acid) {
        if (!a.used)
            continue;
        const char *name = zol_spell_name(a.spell);
        // The index is checked first because target_gone reads Objects with it.
        if (a.target < 0 || a.target >= MAX_OBJECTS || target_gone(a)) {
            zol_spell_log("spell: '%s': the acid on obj %d ends after round %d of %d (the target is gone)", name,
                          a.target, a.round, a.rounds);
            a.used = 0;
            continue;
        }
        if ((fix)((uint32_t)a.next - (uint32_t)GameTime) > 0)
            continue;
        object *t = &Objects[a.target];
        // The burn goes on when its caster is gone; the damage is then dealt with no caster.
        object *c = nullptr;
        if (a.caster >= 0 && a.caster < MAX_OBJECTS && Objects[a.caster].signature == a.caster_sig &&
            (Objects[a.caster].type == OBJ_ROBOT || Objects[a.caster].type == OBJ_PLAYER))
            c = &Objects[a.caster];
        a.round++;
        zol_spell_log("spell: '%s': acid round %d of %d on obj %d %s at %.2f", name, a.round, a.rounds, a.target,
                      t->type == OBJ_PLAYER ? "you" : zol_object_name(t), GameTime / 65536.0);
        // Two separate rolls of 1 to 4, 2 to 8 together. Flags of 0 below mean no save for half
        // against a round.
        const int d1 = zol_rand() % 4 + 1;
        const int d2 = zol_rand() % 4 + 1;
        zol_xp_roll_clear();
        zol_xp_dmg_start(2, 4, d1 + d2);
        t->effects &= ~FX_REGEN_BIT;
        zol_spell_damage(a.spell, t, c, a.level, d1 + d2, 0);
        // Adds 60 seconds to the due time and not to the present, so a late frame does not shift
        // the rounds: due at 100.0 and run at 100.3, the next is due at 160.0.
        a.next = (int32_t)((uint32_t)a.next + 0x3c0000u);
        if (a.round >= a.rounds) {
            zol_spell_log("spell: '%s': the acid on obj %d ends", name, a.target);
            a.used = 0;
        }
    }
}

static void extra_ends(void)
{
    for (int i = 0; i <= Highest_object_index; i++) {
        object *o = &Objects[i];
        // An entry with another signature was left by an earlier object at this index and is
        // passed over.
        if ((o->type != OBJ_ROBOT && o->type != OBJ_PLAYER) || Xfx[i].signature != o->signature)
            continue;
        extra_effect &e = Xfx[i];
        // Images are running while their count is above 0; the other three use an end of 0 for
        // off.
        if (e.images > 0 && past(e.images_end))
            zol_spell_extra_end(o, XFX_MIRROR, 1);
        if (e.globe_end && past(e.globe_end))
            zol_spell_extra_end(o, XFX_GLOBE, 1);
        if (e.hammer_end && past(e.hammer_end))
            zol_spell_extra_end(o, XFX_HAMMER, 1);
        if (e.prot_good_end && past(e.prot_good_end))
            zol_spell_extra_end(o, XFX_PROT_GOOD, 1);
    }
}

static void hammer_tie(object *p)
{
    const int x = zol_spell_extra_of(p);
    if (x < 0)
        return;
    // An entry of an earlier object is wiped and taken over, so its hammer time does not pass to
    // the player.
    if (Xfx[x].signature != p->signature) {
        std::memset(&Xfx[x], 0, sizeof Xfx[x]);
        Xfx[x].signature = p->signature;
    }
    if (!Xfx[x].hammer_end)
        return;
    // Selecting the spell while the hammer is out only clears the selection; the hammer itself
    // stays.
    if (Zol_spell_current == SPELL_HAMMER) {
        zol_spell_log("spell: '%s' (%d) is put away", zol_spell_name(SPELL_HAMMER), SPELL_HAMMER);
        Zol_spell_current = -1;
        return;
    }
    const int hand = Zol_char.hand.index;
    const int in_inv = hand >= 0 && hand < Zol_n_inventory;
    // The index alone is not enough, as another item may have moved into that place, so kind and
    // id are compared too. A hand outside the inventory is judged by its index.
    if (Zol_spell_current >= 0 || hand != Hammer_hand ||
        (in_inv && (Zol_inventory[hand].kind != Hammer_hand_type || Zol_inventory[hand].id != Hammer_hand_id))) {
        zol_spell_log("spell: the player takes another item or a spell into the hand");
        zol_spell_extra_end(p, XFX_HAMMER, 1);
    }
}

static void steer_missiles(void)
{
    for (tracked_missile &t : Tracked) {
        if (!t.missile_sig)
            continue;
        object *m = &Objects[t.missile];
        if (m->signature != t.missile_sig || m->type != OBJ_WEAPON || (m->flags & OF_SHOULD_BE_DEAD)) {
            t.missile_sig = 0;
            continue;
        }
        // Recorded before the target is looked at, so missiles without a target keep their last
        // place too.
        t.last_pos = m->pos;
        t.last_seg = m->segnum;
        if (t.target < 0)
            continue;
        const object *g = t.target < MAX_OBJECTS ? &Objects[t.target] : nullptr;
        if (!g || g->signature != t.target_sig || g->type != OBJ_ROBOT || g->shields <= F1_0) {
            // The missile loses its target for good and flies straight on.
            t.target = -1;
            continue;
        }
        fix_vector &vel = m->mtype.phys_info.velocity;
        // Taken before the turn and put back after it, so steering changes the direction but not
        // the speed.
        const fix speed = vm_vec_mag_quick(&vel);
        fix_vector dir = vel, to;
        vm_vec_normalize_quick(&dir);
        vm_vec_normalized_dir_quick(&to, &g->pos, &m->pos);
        // Adds a share of the target direction that grows with the frame time: a frame of 0.05
        // seconds adds 0.2 of it, so the missile curves instead of snapping round.
        vm_vec_scale_add2(&dir, &to, 4 * FrameTime);
        vm_vec_normalize_quick(&dir);
        vm_vec_copy_scale(&vel, &dir, speed);
        vm_vector_2_matrix(&m->orientation, &dir, nullptr, nullptr);
    }
}

static void attached_clips(void)
{
    for (attached_vclip &a : Attached) {
        if (!a.effect_sig)
            continue;
        object *e = &Objects[a.effect];
        if (e->signature != a.effect_sig || e->type != OBJ_FIREBALL || (e->flags & OF_SHOULD_BE_DEAD)) {
            a.effect_sig = 0;
            continue;
        }
        const object *h = &Objects[a.host];
        // The clip dies with its host; in mode 1 it also dies when its own end has passed.
        if (h->signature != a.host_sig || h->type == OBJ_NONE || (h->flags & (OF_SHOULD_BE_DEAD | OF_DESTROYED)) ||
            (a.mode == 1 && a.end != FX_NO_END && past(a.end))) {
            e->lifeleft = 0;
            e->flags |= OF_SHOULD_BE_DEAD;
            a.effect_sig = 0;
            continue;
        }
        fix_vector place = h->pos;
        int seg;
        if (a.mode == 0) {
            vm_vec_scale_add2(&place, &h->orientation.fvec, h->size);
            seg = find_point_seg(&place, h->segnum);
            // The point in front of the host may lie outside the level, for instance at a wall, so
            // half the distance is tried next.
            if (seg < 0) {
                place = h->pos;
                vm_vec_scale_add2(&place, &h->orientation.fvec, h->size / 2);
                seg = find_point_seg(&place, h->segnum);
            }
        } else {
            place.y += 8 * F1_0;
            seg = find_point_seg(&place, h->segnum);
            const int clip = e->rtype.vclip_info.clip_id;
            // Adding a full play time whenever less than half is left keeps the clip going until
            // its end or its host removes it.
            if (clip >= 0 && clip < MAX_VCLIPS && e->lifeleft < Vclip[clip].play_time / 2)
                e->lifeleft += Vclip[clip].play_time;
        }
        // Without a segment the clip stays where it was for this frame.
        if (seg < 0)
            continue;
        e->pos = place;
        // The object must be linked to the segment it is in, so a move across a border relinks it.
        if (seg != e->segnum)
            obj_relink(a.effect, seg);
    }
}

// ---- The spell frame ----

void zol_spell_frame(void)
{
    if (First_call) {
        First_call = 0;
        const char *c = zol_arg_value("-char");
        // A character that is already valid is not replaced by the one named on the command line.
        if (c && !Zol_char.valid)
            zol_spell_books_from_file(c);
    }
    object *p = ConsoleObject;
    if (!p || !Zol_objects_enabled)
        return;
    // Must come before the passes below, which would otherwise work on records of the level
    // before.
    if (Spell_level_start_request || Current_level_num != Level_seen)
        level_start();
    // A changed hand drops the selected spell before hammer_tie looks at both.
    if (Zol_spell_current >= 0 && Zol_char.hand.index != Hand_ref)
        Zol_spell_current = -1;
    for (int i = 0; i <= Highest_object_index; i++) {
        object *o = &Objects[i];
        if ((o->type == OBJ_ROBOT || o->type == OBJ_PLAYER) && o->effects)
            zol_spell_expire(o, 0);
    }
    acid_rounds();
    if (p->effects & FX_HOLD_BIT) {
        // 0xc0000 is 12 seconds. It is renewed each frame while the hold lasts, so it runs out 12
        // seconds after the last held frame; without the test rules it stays 0.
        Hold_rest_until = Test_hold_rules ? (fix)((uint32_t)GameTime + 0xc0000u) : 0;
        Test_save_fail = 0;
    }
    extra_ends();
    hammer_tie(p);
    steer_missiles();
    attached_clips();
}
