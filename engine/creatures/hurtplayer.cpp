// Damage to the player and the player's death.
#include "engine/creatures/hurtplayer.h"

#include "engine/2d/palette.h"
#include "engine/base/eventlog.h"
#include "engine/base/key.h"
#include "engine/base/msgsink.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/character/charstats.h"
#include "engine/character/derived.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/attack.h"
#include "engine/creatures/dice.h"
#include "engine/creatures/drawhelp.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/spells/casterai.h"
#include "engine/spells/casterval.h"
#include "engine/spells/casting.h"
#include "engine/spells/playerhold.h"
#include "engine/spells/spelleffects.h"
#include "engine/spells/spellquery.h"
#include "engine/spells/spellsave.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamehooks.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/sound/digi.h"
#include "engine/sound/music.h"
#include "engine/sound/footsteps.h"

// Carries out damage to the player, from the attack through protections, roll and dice to the loss
// of hit points, and then runs the death until the level starts again. Each path that does damage
// ends in apply, which takes the hit points and calls zol_player_dies when less than F1_0 is left.
// Hit points live in Players[Player_num].shields as 16.16 values. Death sets Zol_player_dead,
// which blocks further damage, and is then moved along by zol_player_death_wait and
// zol_player_death_frame through the shared stage and start time.
static void zol_player_dies(object *player, object *killer);

// When set, stone skin loses a layer only to attacks that would have hit; when 0, each attack that
// reaches it costs one, without a roll.
int Zol_fix_stoneskin_hit = 1;
int Zol_damage_quiet;
int Player_death_stage;
// Start of the current death stage in GameTime; a key press moves it back to end the wait early.
static fix Player_death_time;

constexpr int STRONG_CREATURE_HP = 31;
constexpr fix DEATH_WAIT_TIME = 3 * F1_0;
constexpr fix DEATH_RESTART_TIME = 4 * F1_0;
constexpr int DEATH_FADE_STEPS = 32;
constexpr int DEATH_MUSIC = 7;

// Lets the music stop and the key flush happen once per death; it is cleared whenever the player
// is not in the waiting stage.
static int Death_wait_started;

// ---- Hit points and levels ----

fix zol_player_hit_points(void)
{
    return Players[Player_num].shields;
}

fix zol_player_max_hit_points(void)
{
    int m = zol_char_max_hit_points();
    return m > 0 ? i2f(m) : i2f(Player_max_hp);
}

// A negative amount heals. This only changes the number and never starts the death; callers do
// that by comparing the result with F1_0 or through zol_player_check_death.
fix zol_player_damage(fix amount)
{
    fix &hp = Players[Player_num].shields;
    fix old = hp;
    // Worked out in 64 bits so that extreme amounts cannot overflow before the limits are applied.
    int64_t v = (int64_t)hp - amount;
    if (amount < 0) {
        fix max = zol_player_max_hit_points();
        // Healing stops at the maximum but never lowers hit points already above it: 24 of 25
        // healed by 5 gives 25, while 30 of 25 healed by 5 stays 30.
        if (v > max)
            v = old > max ? old : max;
    }
    if (v < 0)
        v = 0;
    hp = (fix)v;
    return hp;
}

int zol_player_level(void)
{
    return 1;
}

// A creature casts at its own spell level, raised to 1 if the table holds less; a caster that is
// neither creature nor player counts as level 1.
int spell_hit(int spell, object *target, object *caster)
{
    int level = 1;
    if (zol_valid_creature(caster)) {
        level = Monster_ext[caster->id].spell_level;
        if (level <= 0)
            level = 1;
    } else if (caster && caster->type == OBJ_PLAYER) {
        level = zol_player_level();
    }
    return zol_spell_hit(spell, target, caster, level);
}

// ---- Damage to the player ----

static int player_untouchable(const object *player)
{
    // The null test still matters after the comparison: with no console object, a null player
    // would equal it.
    return player != ConsoleObject || !player || Zol_player_dead || Player_is_dead || zol_player_hit_points() < F1_0;
}

static void hurt_message(const object *player, const object *attacker, fix d)
{
    if (Zol_damage_quiet)
        return;
    if (attacker && attacker != player)
        zol_msg("%s hit You for %d damage.", zol_object_display_name(attacker), f2i(d));
    else
        zol_msg("You took %d damage.", f2i(d));
}

// Steps common to every damage that reaches the player: hit points, the
// red flash, the log line and the death.
static fix apply(object *player, object *attacker, fix d, int weapon, int touch)
{
    fix hp = zol_player_damage(d);
    int whole = f2i(d);
    // Red grows by 4 for each point, and green and blue fall by 1 for every 2 points, as 131072 is
    // 2.0 in 16.16. Damage of 6 gives 24, -3, -3.
    palette_flash_add(4 * whole, -(d / 131072), -(d / 131072));
    const item_row *w = weapon >= 0 ? item_table_entry(OBJ_WEAPON, weapon) : nullptr;
    zol_obj_log("damage: the player takes %d from %s%s%s, hp %d", whole, zol_name_or(attacker, "nothing"),
                weapon >= 0 ? ", weapon " : "", weapon >= 0 ? (w ? w->name : "?") : "", f2i(hp));
    // Only a rolled attack by someone else passes touch as 1, so direct damage never sets off the
    // touch spell.
    if (touch && zol_valid_creature(attacker) && Monster_ext[attacker->id].touch_spell >= 0) {
        int spell = Monster_ext[attacker->id].touch_spell;
        zol_obj_log("attack: the touch of %s casts spell %d on the player", zol_object_name(attacker), spell);
        zol_spell_touch_counter(spell);
        zol_spell_touch(spell, player, attacker);
    }
    if (hp < F1_0)
        zol_player_dies(player, attacker);
    return d;
}

static int valid_weapon(int weapon)
{
    return weapon >= 0 && weapon < N_weapon_types && weapon < MAX_WEAPON_TYPES;
}

// Invulnerability stops everything but a strong creature's natural attack,
// an invalid weapon or a magic weapon.
static int invulnerability_passed(const object *attacker, int weapon)
{
    // The creature's maximum counts, not its present hit points: 31 is still stopped, 32 gets
    // through. A weaker creature is stopped even with a magic weapon.
    if (!zol_valid_creature(attacker) || Monster_info[attacker->id].max_hit_points <= STRONG_CREATURE_HP)
        return 0;
    if (!valid_weapon(weapon))
        return 1;
    int row = Weapon_item_info[weapon].text_row;
    return row >= 0 && bm_tbl_has_flag(row, "magic");
}

static void stoneskin_flash(void)
{
    palette_flash_add(245, 126, 10);
    zol_msg("You are protected by StoneSkin Spell.");
}

static fix player_miss(object *player, object *attacker, int weapon, int roll, int r)
{
    zol_obj_log("attack: %s misses the player (roll %d, result %d)", zol_name_or(attacker, "a missile"), roll, r);
    zol_xp_roll_say(attacker, player);
    if (zol_valid_creature(attacker)) {
        if (weapon < 0)
            zol_miss_sound_creature(attacker, -1);
        else if (weapon_is_melee(weapon))
            zol_miss_sound_creature(attacker, weapon);
    }
    return 0;
}

// A creature's Chill Touch: a caster only with its chill hands; a weapon
// only when it is a melee weapon.
static void chill_touch(object *player, object *attacker, int weapon, fix *d)
{
    if (!(attacker->effects & FX_CHILL_TOUCH))
        return;
    int caster = zol_valid_creature(attacker) && zol_caster_profile(attacker);
    if (caster && !zol_caster_chill(attacker))
        return;
    if (weapon >= 0 && !weapon_is_melee(weapon))
        return;
    zol_char_save_cause(-1, "Chill Touch", zol_object_name(attacker));
    // A successful save avoids both the extra damage and the loss of strength.
    if (zol_spell_save_from(player, 4, attacker))
        return;
    // Adds 1 to 4 whole points to the damage already rolled, before it is applied.
    int x = zol_rand() % 4 + 1;
    *d += i2f(x);
    zol_xp_dmg_mod(x, "Chill Touch");
    if (caster)
        zol_char_chill_strength(zol_object_name(attacker));
}

// The amount matters only for DAMAGE_DIRECT and for harm without an attacker or weapon; in every
// other case the dice decide and it is ignored. Returns the damage dealt, or 0 for a miss or a
// protection that held.
fix damage_player_w(object *player, object *attacker, fix amount, int weapon)
{
    if (player_untouchable(player))
        return 0;
    // Direct damage skips the roll, invulnerability and stone skin.
    if (weapon == DAMAGE_DIRECT) {
        if (amount <= 0)
            return 0;
        zol_sleep_player_hurt(player);
        hurt_message(player, attacker, amount);
        return apply(player, attacker, amount, weapon, 0);
    }
    int other = attacker && attacker != player;
    int r, roll;
    if (other) {
        if ((player->effects & FX_INVULNERABILITY) && !invulnerability_passed(attacker, weapon)) {
            // With the stone skin switch off, a player who has both protections is covered by the
            // stone skin below instead, which spends a layer.
            if (Zol_fix_stoneskin_hit || !(player->effects & FX_STONESKIN)) {
                palette_flash_add(0, 0, 16);
                zol_msg("You are protected by Invulnerability.");
                zol_obj_log("attack: the invulnerability of the player keeps off %s", zol_object_name(attacker));
                return 0;
            }
        }
        if (player->effects & FX_STONESKIN) {
            if (!Zol_fix_stoneskin_hit) {
                stoneskin_flash();
                obj_stoneskin_hits(player)--;
                zol_obj_log("attack: the stone skin of the player takes the attack of %s, %d left",
                            zol_object_name(attacker), obj_stoneskin_hits(player));
                return 0;
            }
            // The flag is lifted so that the roll is made as for a player without stone skin, and
            // put back before any return so that the protection is not lost.
            player->effects &= ~FX_STONESKIN;
            r = zol_attack_roll(player, attacker, weapon, &roll);
            player->effects |= FX_STONESKIN;
            if (r <= 0)
                return player_miss(player, attacker, weapon, roll, r);
            // Asked before the layer is spent, so a hit that displacement turns aside costs no
            // stone skin.
            if (zol_gear_displace(player, attacker))
                return 0;
            stoneskin_flash();
            obj_stoneskin_hits(player)--;
            zol_obj_log("attack: the stone skin of the player takes the hit of %s (roll %d, result %d), %d left",
                        zol_object_name(attacker), roll, r, obj_stoneskin_hits(player));
            return 0;
        }
    } else if (weapon < 0) {
        if (amount <= 0)
            return 0;
        zol_sleep_player_hurt(player);
        hurt_message(player, nullptr, amount);
        zol_xp_roll_say(attacker, player);
        return apply(player, attacker, amount, weapon, 0);
    }
    // Reached by attackers without stone skin in their way, and by a weapon that has no other
    // attacker behind it.
    r = zol_attack_roll(player, attacker, weapon, &roll);
    if (r <= 0)
        return player_miss(player, attacker, weapon, roll, r);
    if (zol_gear_displace(player, attacker))
        return 0;
    zol_spell_interrupt(player, 1);
    fix d = i2f(damage_dice(attacker, player, weapon));
    // A natural 20 adds a second, separate roll of the dice: 3 and 5 give 8.
    if (r == ATTACK_NATURAL_20)
        d += i2f(damage_dice(attacker, player, weapon));
    zol_xp_dmg_end(f2i(d));
    if (d <= 0)
        return 0;
    if (attacker)
        chill_touch(player, attacker, weapon, &d);
    zol_sleep_player_hurt(player);
    hurt_message(player, other ? attacker : nullptr, d);
    zol_xp_roll_say(attacker, player);
    if (weapon >= 0 || other)
        zol_spell_armor_hit(player, d);
    return apply(player, attacker, d, weapon, other);
}

// A creature attacks with the weapon type from its table; other sources count as DAMAGE_NATURAL.
fix zol_damage_player(object *player, object *attacker, fix amount)
{
    int weapon = DAMAGE_NATURAL;
    if (attacker && attacker->type == OBJ_ROBOT && attacker->id < MAX_ROBOT_TYPES)
        weapon = Monster_ext[attacker->id].weapon_type;
    return damage_player_w(player, attacker, amount, weapon);
}

// Applies the amount without roll or protections and passes -1 as weapon, so the log names none.
// The full amount is returned even if the player had fewer hit points left.
fix zol_damage_player_direct(object *player, object *source, fix amount)
{
    if (player_untouchable(player) || amount <= 0)
        return 0;
    zol_sleep_player_hurt(player);
    hurt_message(player, source, amount);
    apply(player, source, amount, -1, 0);
    return amount;
}

// ---- The player's death ----

int (*Zol_player_death_guard)(void);

static void zol_player_dies(object *player, object *killer)
{
    // The guard can prevent the death only if it answers non-zero and hit points are back to at
    // least 1; otherwise dying goes on.
    if (Zol_player_death_guard && Zol_player_death_guard() && zol_player_hit_points() >= F1_0)
        return;
    sound_at(player_type_sound("land_and_die_sound"), player->segnum, &player->pos, F1_0);
    Players[Player_num].killer_object = killer ? (int16_t)(killer - Objects) : -1;
    // Takes away whatever fraction is left, so 0.5 becomes exactly 0.
    zol_player_damage(zol_player_hit_points());
    Zol_player_dead = 1;
    player->effects = 0;
    player->control_type = CT_NONE;
    player->movement_type = MT_NONE;
    player->mtype.phys_info.velocity = fix_vector{0, 0, 0};
    Player_death_stage = DEATH_WAIT;
    Player_death_time = GameTime;
    const char *k = zol_name_or(killer, "nothing");
    zol_obj_log("player: dies, killed by %s", k);
    zollog_event("Player dies on level %d, killed by %s", Current_level_num, k);
}

// For hit points lost by other ways than apply. It does nothing if the player is already dead or
// is not the object its player record points to.
void zol_player_check_death(object *killer)
{
    object *player = ConsoleObject;
    if (!Zol_objects_enabled || Zol_player_dead || Player_is_dead || !player ||
        player != &Objects[Players[Player_num].objnum])
        return;
    if (zol_player_hit_points() < F1_0)
        zol_player_dies(player, killer);
}

int zol_player_death_wait(void)
{
    if (!Zol_objects_enabled || !Zol_player_dead || Player_death_stage != DEATH_WAIT) {
        Death_wait_started = 0;
        return 0;
    }
    if (!Death_wait_started) {
        Death_wait_started = 1;
        zolmusic_stop();
        // Drops keys pressed before the wait began, which would otherwise end it at once.
        key_flush();
    } else if (key_inkey()) {
        // Sets the start back by the full wait, so the next zol_player_death_frame sees the time
        // as run out: at 100.0 the start becomes 97.0.
        Player_death_time = GameTime - DEATH_WAIT_TIME;
        zollog_event("Player death: a key ends the wait");
    }
    return 1;
}

// Returns 1 only on the frame that restarts the level, 0 otherwise.
int zol_player_death_frame(void)
{
    if (!Zol_objects_enabled || !Zol_player_dead)
        return 0;
    // A start later than the present means the clock was set back; the stage is timed anew from
    // now.
    if (zol_time_cmp(Player_death_time, GameTime) > 0) {
        Player_death_time = GameTime;
        return 0;
    }
    fix since = GameTime - Player_death_time;
    if (Player_death_stage == DEATH_WAIT && since >= DEATH_WAIT_TIME) {
        zol_obj_log("player: death screen: fade out, death music");
        digi_stop_all();
        gr_palette_fade_out(gr_palette, DEATH_FADE_STEPS, 0);
        zolmusic_play(DEATH_MUSIC, 0, 100);
        Player_death_time = GameTime;
        // If the front end takes over the screen, the stage becomes DEATH_SCREEN and no step here
        // leads out of it; otherwise the restart delay runs from the time just set.
        if (Game_flow.death_screen && Game_flow.death_screen()) {
            zol_obj_log("player: the front end has the death screen");
            Player_death_stage = DEATH_SCREEN;
        } else {
            Player_death_stage = DEATH_RESTART;
        }
        return 0;
    }
    if (Player_death_stage == DEATH_RESTART && since >= DEATH_RESTART_TIME) {
        Player_death_stage = DEATH_NONE;
        Zol_player_dead = 0;
        Game_flow.new_ship_stats();
        // Heals by the whole maximum, which zol_player_damage caps, so the player enters the level
        // with full hit points.
        zol_player_damage(-zol_player_max_hit_points());
        Game_flow.start_new_level_sub(Current_level_num, 0);
        // Brings back the colours that the fade-out took away.
        gr_palette_load(gr_palette);
        zol_obj_log("player: the level starts again, hp %d", f2i(zol_player_hit_points()));
        return 1;
    }
    return 0;
}
