// Weapon slots, pick-ups and powerups of the engine's game.
#include "engine/gameplay/weapon.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/error.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gamehooks.h"
#include "engine/world/gamestate.h"
#include "engine/gameplay/fireball.h"
#include "engine/gameplay/ai.h"
#include "engine/gameplay/laser.h"
#include "engine/sound/digi.h"
#include "engine/base/msgsink.h"
#include "engine/gameplay/objdraw.h"
#include "engine/world/object.h"

// Applies the effect of touched powerups to the current player's record and decides which gun or
// missile slot is current. A touched powerup goes from do_powerup to a helper that tests the
// limit, changes the record, reports through powerup_basic and returns 1 when something was taken;
// that result then decides whether the hit sound plays. Selection by key, by running dry and by
// pick-up all meet in take_slot, which writes the shared slot, fire time and firing count globals.
// The last part steps a powerup object's clip, makes its burn-out explosion and draws it.
powerup_info Powerup_info[MAX_POWERUP_TYPES];

// Indexed by gun slot. A limit of 0 makes pick_up_ammo return 0 at once, so only the vulcan can
// take rounds there; 784 is eight boxes of 98.
const uint16_t Primary_ammo_max[5] = {0, 784, 0, 0, 0};
const uint8_t Secondary_ammo_max[5] = {20, 10, 10, 5, 5};

// Engine texts.
constexpr int TXT_EXTRA_LIFE = 10;
// The key texts follow the order of the key powerup ids, because do_powerup adds id - POW_KEY_BLUE
// to TXT_BLUE.
constexpr int TXT_BLUE = 12, TXT_ACCESS_GRANTED = 16; // TXT_BLUE + 1 red, + 2 yellow
constexpr int TXT_BOOSTED_TO = 17, TXT_ENERGY = 18, TXT_SHIELD = 19, TXT_LASER = 20;
constexpr int TXT_MAXED_OUT = 21, TXT_QUAD_LASERS = 22, TXT_ALREADY_HAVE = 23;
constexpr int TXT_VULCAN_AMMO = 24, TXT_VULCAN_ROUNDS = 25, TXT_ALREADY_ARE = 26;
constexpr int TXT_CLOAKED = 27, TXT_CLOAKING_DEVICE = 28, TXT_INVULNERABLE = 29, TXT_INVULNERABILITY = 30;
// Bases of two runs of five names each; slot_name adds the slot, so slot 3 reads text 107 for a
// gun and 112 for a missile.
constexpr int TXT_PRIMARY_NAMES = 104, TXT_SECONDARY_NAMES = 109;
constexpr int TXT_SELECTED = 124, TXT_DONT_HAVE = 125, TXT_DONT_HAVE_AMMO = 126, TXT_HAVE_NO = 127;
constexpr int TXT_SX = 129, TXT_NO_PRIMARY = 130, TXT_ALREADY_HAVE_THE = 131;

constexpr fix MAX_ENERGY = 200 * F1_0;
constexpr fix MAX_SHIELDS = 200 * F1_0;
constexpr fix POWERUP_EXPLOSION_SIZE = 7 * F1_0 / 2;
constexpr fix REARM_TIME = F1_0;
// Vulcan rounds in the display's scale: rounds x 0xCC180 >> 16.
constexpr int32_t VULCAN_AMMO_SCALE = 0xCC180;

// ---- Weapon slots ----

static player *plr(void)
{
    // Looked up again on each call, so the helpers follow a change of Player_num.
    return &Players[Player_num];
}

static int multi_game(void)
{
    return (Game_mode & GM_MULTI) != 0;
}

static const char *slot_name(int slot, int secondary)
{
    return engine_text((secondary ? TXT_SECONDARY_NAMES : TXT_PRIMARY_NAMES) + slot);
}

static const weapon_info *slot_weapon(int slot, int secondary)
{
    // There is no range check here; the slot must already be known to lie in 0..4.
    int row = secondary ? Secondary_weapon_to_weapon_info[slot] : Primary_weapon_to_weapon_info[slot];
    return &Weapon_info[row];
}

int player_has_weapon(int slot, int secondary)
{
    // One bound serves both kinds of weapon, as there are five slots of each. A slot outside it
    // gives 0, which reads as not owned.
    if (slot < 0 || slot >= MAX_PRIMARY_WEAPONS)
        return 0;
    player *p = plr();
    const weapon_info *wi = slot_weapon(slot, secondary);
    // A negative energy is put back to 0 in the record itself. Without this a weapon with an
    // energy_cost of 0 would fail the energy test below.
    if (p->energy < 0)
        p->energy = 0;
    int owned = ((secondary ? p->missiles_owned : p->guns_owned) >> slot) & 1;
    int ammo = secondary ? p->missile_ammo[slot] : p->gun_ammo[slot];
    int result = 0;
    if (owned)
        result |= HAS_WEAPON_FLAG;
    // The three bits are independent: an owned gun that needs no ammunition but lacks energy gives
    // 1 + 4 = 5, not HAS_ALL.
    if (p->energy >= wi->energy_cost)
        result |= HAS_ENERGY_FLAG;
    if (ammo >= wi->ammo_usage)
        result |= HAS_AMMO_FLAG;
    return result;
}

// The slot becomes current: the same one plays 155 (primary_same_once 0:
// not as a single sample), another its select sound once with the re-arm
// delay and the firing count cleared.
static void take_slot(int slot, int secondary, int rearm_wait, int same_once)
{
    // Both kinds share the code below through pointers to their own globals; the slot itself is
    // stored last, after the comparison with the old one.
    uint8_t *current = secondary ? &Secondary_weapon : &Primary_weapon;
    if (*current != slot) {
        fix *next = secondary ? &Next_missile_fire_time : &Next_laser_fire_time;
        if (rearm_wait) {
            digi_play_sample_once(secondary ? SOUND_GOOD_SELECTION_SECONDARY : SOUND_GOOD_SELECTION_PRIMARY, F1_0);
            *next = GameTime + REARM_TIME;
        } else {
            *next = 0;
        }
        // Only a change of slot clears the count. Choosing the current slot again leaves both the
        // count and the next fire time as they were.
        if (secondary)
            Global_missile_firing_count = 0;
        else
            Global_laser_firing_count = 0;
    } else if (rearm_wait) {
        if (same_once)
            digi_play_sample_once(SOUND_ALREADY_SELECTED, F1_0);
        else
            digi_play_sample(SOUND_ALREADY_SELECTED, F1_0);
    }
    *current = (uint8_t)slot;
}

// Makes the slot current (a restored saved game); rearm_wait plays the
// select sound and delays the next shot by 1.0 s.
static void select_weapon(int slot, int secondary, int show_message, int rearm_wait)
{
    // The demo gets the selection before it is made, and also when the slot is already current.
    if (Newdemo_state == ND_STATE_RECORDING)
        Demo_rec.player_weapon(secondary, slot);
    take_slot(slot, secondary, rearm_wait, 1);
    if (show_message)
        zol_msg_engine("%s %s", slot_name(slot, secondary), engine_text(TXT_SELECTED));
}

void do_weapon_select(int slot, int secondary)
{
    if (slot < 0 || slot >= MAX_PRIMARY_WEAPONS)
        return;
    int has = player_has_weapon(slot, secondary);
    // A gun may be selected without energy, so a result of 5 is enough; a missile needs all three
    // bits. auto_select_weapon is stricter and wants HAS_ALL for guns too.
    int ok = secondary ? has == HAS_ALL
                       : (has & (HAS_WEAPON_FLAG | HAS_AMMO_FLAG)) == (HAS_WEAPON_FLAG | HAS_AMMO_FLAG);
    if (!ok) {
        // For guns ownership is tested before ammunition, so one that is neither owned nor loaded
        // is reported as not owned.
        if (secondary)
            zol_msg_engine("%s %s%s", engine_text(TXT_HAVE_NO), slot_name(slot, 1), engine_text(TXT_SX));
        else if (!(has & HAS_WEAPON_FLAG))
            zol_msg_engine("%s %s!", engine_text(TXT_DONT_HAVE), slot_name(slot, 0));
        else
            zol_msg_engine("%s %s", engine_text(TXT_DONT_HAVE_AMMO), slot_name(slot, 0));
        digi_play_sample(SOUND_BAD_SELECTION, F1_0);
        return;
    }
    if (Newdemo_state == ND_STATE_RECORDING)
        Demo_rec.player_weapon(secondary, slot);
    // The last argument is the weapon kind: choosing the current missile again plays its sound as
    // a single sample, choosing the current gun again does not.
    take_slot(slot, secondary, 1, secondary);
    zol_msg_engine("%s %s", slot_name(slot, secondary), engine_text(TXT_SELECTED));
}

void auto_select_weapon(int secondary)
{
    if (!secondary) {
        // The current gun indexes tried below, so Primary_weapon must lie in 0..4.
        int current = Primary_weapon;
        if (player_has_weapon(current, 0) == HAS_ALL)
            return;
        int tried[MAX_PRIMARY_WEAPONS] = {};
        tried[current] = 1;
        static const int wrap[3] = {3, 2, 1};
        // The order runs down from the current gun, then through 3, 2 and 1, with repeats skipped
        // by tried. From slot 2 the list is 1, 0, 3, 2, 1 and the guns tested are 1, 0 and 3. Slot
        // 4 is never a replacement; it only stays when it is current and usable.
        int order[MAX_PRIMARY_WEAPONS + 3], n = 0;
        for (int s = current - 1; s >= 0; s--)
            order[n++] = s;
        for (int s : wrap)
            order[n++] = s;
        for (int i = 0; i < n; i++) {
            int s = order[i];
            if (s >= MAX_PRIMARY_WEAPONS || tried[s])
                continue;
            tried[s] = 1;
            // The first gun with all three bits wins, so position in the list counts and not the
            // amount of ammunition.
            if (player_has_weapon(s, 0) == HAS_ALL) {
                select_weapon(s, 0, 1, 1);
                return;
            }
        }
        // With no usable gun the laser becomes current anyway, without the selected message. If it
        // already was current, the player hears the sound for an already selected slot.
        zol_msg_engine("%s", engine_text(TXT_NO_PRIMARY));
        select_weapon(LASER_INDEX, 0, 0, 1);
        return;
    }
    // Proximity bombs are left current even when they have run out; the other missiles are left
    // alone while usable.
    if (Secondary_weapon == PROXIMITY_INDEX || player_has_weapon(Secondary_weapon, 1) == HAS_ALL)
        return;
    // An empty mega falls back to smart first. In the other cases homing is tried and then
    // concussion, and with neither usable the current slot stays. Proximity is never chosen.
    int choice = -1;
    if (Secondary_weapon == MEGA_INDEX && player_has_weapon(SMART_INDEX, 1) == HAS_ALL)
        choice = SMART_INDEX;
    else if (player_has_weapon(HOMING_INDEX, 1) == HAS_ALL)
        choice = HOMING_INDEX;
    else if (player_has_weapon(CONCUSSION_INDEX, 1) == HAS_ALL)
        choice = CONCUSSION_INDEX;
    if (choice >= 0)
        select_weapon(choice, 1, 1, 1);
}

void show_weapon_status(void) {}

// ---- Pick-ups ----

void powerup_basic(int red, int green, int blue, int score, const char *format, ...)
{
    // The message is built in a fixed buffer, so text beyond 199 characters is cut. It is passed
    // on through "%s" so that a percent sign inside it is not read as a format again.
    palette_flash_add(red, green, blue);
    char text[200];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    zol_msg_engine("%s", text);
    Gauge_hooks.add_points(score);
}

static int pick_up_primary(int slot)
{
    player *p = plr();
    uint8_t bit = (uint8_t)(1 << slot);
    // An owned gun gives 0 and changes nothing, which lets do_powerup turn the powerup into energy
    // or vulcan rounds instead.
    if (p->guns_owned & bit) {
        zol_msg_engine("%s %s!", engine_text(TXT_ALREADY_HAVE_THE), slot_name(slot, 0));
        return 0;
    }
    p->guns_owned |= bit;
    // Only a higher slot takes over: picking up slot 2 while slot 3 is current leaves slot 3 in
    // place.
    if (Primary_weapon < slot)
        select_weapon(slot, 0, 0, 1);
    powerup_basic(7, 14, 21, 0, "%s!", slot_name(slot, 0));
    return 1;
}

int pick_up_secondary(int slot, int count)
{
    player *p = plr();
    int max = Secondary_ammo_max[slot];
    // The test also refuses counts above the limit, such as the 50 that do_megawow_powerup can
    // store where the table says 20.
    if (p->missile_ammo[slot] >= max) {
        zol_msg_engine("%s %i %ss!", engine_text(TXT_ALREADY_HAVE), p->missile_ammo[slot], slot_name(slot, 1));
        return 0;
    }
    p->missiles_owned |= (uint8_t)(1 << slot);
    // What does not fit is lost, and the message tells what was taken. With 18 held, a limit of 20
    // and 4 offered, held is 22, picked becomes 2 and 20 is stored.
    int held = p->missile_ammo[slot] + count;
    int picked = count;
    if (held > max) {
        picked -= held - max;
        held = max;
    }
    p->missile_ammo[slot] = (uint16_t)held;
    // Proximity bombs never become current by being picked up. Others do when their slot is higher
    // or the current one is empty; the count is stored before this test, so refilling the empty
    // current slot does not select it again.
    if (slot != PROXIMITY_INDEX) {
        if (Secondary_weapon < slot || p->missile_ammo[Secondary_weapon] == 0)
            select_weapon(slot, 1, 0, 1);
    }
    // The form of the message follows the size of the pack and not what fitted, so a pack of four
    // cut to one still shows its number.
    if (count > 1)
        powerup_basic(15, 15, 15, 0, "%d %s%s", picked, slot_name(slot, 1), engine_text(TXT_SX));
    else
        powerup_basic(10, 10, 10, 0, "%s!", slot_name(slot, 1));
    return 1;
}

static int pick_up_ammo(int secondary, int slot, int count)
{
    ASSERT(!secondary && slot == VULCAN_INDEX, "class_flag==CLASS_PRIMARY && weapon_index==VULCAN_INDEX",
           "engine/main/weapon");
    player *p = plr();
    int max = Primary_ammo_max[slot];
    if (p->gun_ammo[slot] >= max)
        return 0;
    int old = p->gun_ammo[slot];
    int held = old + count;
    // A partial fill counts as taken: 700 rounds plus 98 are stored as 784 and the result is 1.
    // Only a full load gives 0.
    p->gun_ammo[slot] = (uint16_t)(held > max ? max : held);
    // An owned gun that had run dry is selected again when the current slot is lower.
    if ((p->guns_owned & (1 << slot)) && old == 0 && Primary_weapon < slot)
        select_weapon(slot, 0, 0, 1);
    return 1;
}

// Energy or shields: +18.0 less 3.0 a difficulty level, at most 200.0.
static int boost(fix *value, fix max, int name_text, int red, int green, int blue)
{
    // The engine text itself is the format here and receives the name as its argument.
    if (*value >= max) {
        zol_msg_engine(engine_text(TXT_MAXED_OUT), engine_text(name_text));
        return 0;
    }
    *value += 18 * F1_0 - 3 * F1_0 * Difficulty_level;
    // On difficulty 2 the gain is 12.0, so 195.0 would become 207.0 and is cut to 200.0.
    if (*value > max)
        *value = max;
    // Adding a half rounds to the nearest whole number for display: 99.5 is shown as 100.
    powerup_basic(red, green, blue, 0, "%s %s %d", engine_text(name_text), engine_text(TXT_BOOSTED_TO),
                  (int)((*value + F0_5) >> 16));
    return 1;
}

int pick_up_energy(void)
{
    return boost(&plr()->energy, MAX_ENERGY, TXT_ENERGY, 15, 15, 7);
}

// The vulcan's rounds; the selected slot stays.
static int vulcan_rounds(int count)
{
    // pick_up_ammo may select the vulcan when it had been empty, so the slot is kept here and put
    // back.
    uint8_t keep = Primary_weapon;
    int used = pick_up_ammo(0, VULCAN_INDEX, count);
    Primary_weapon = keep;
    if (used) {
        powerup_basic(7, 14, 21, 0, "%s!", engine_text(TXT_VULCAN_AMMO));
    } else {
        // The limit is shown in display scale: 784 x 0xCC180 >> 16 gives 10000. The product is
        // taken in 64 bits because a 32-bit one would overflow above 2568 rounds.
        int shown = (int)(((int64_t)Primary_ammo_max[VULCAN_INDEX] * VULCAN_AMMO_SCALE) >> 16);
        zol_msg_engine("%s %d %s!", engine_text(TXT_ALREADY_HAVE), shown, engine_text(TXT_VULCAN_ROUNDS));
    }
    return used;
}

static int pick_up_vulcan_ammo(void)
{
    return vulcan_rounds(98);
}

// ---- Powerups ----

// A powerup the player has no use for gives energy, except in multiplayer.
static int surplus(void)
{
    // With energy already full this also gives 0, and the powerup then counts as not used.
    return multi_game() ? 0 : pick_up_energy();
}

static void laser_level_changed(int old_level, int new_level)
{
    // Callers must call this before they store the new level, as the old one is read from the
    // player's record.
    if (Newdemo_state == ND_STATE_RECORDING)
        Demo_rec.laser_level(old_level, new_level);
}

int do_powerup(object *powerup)
{
    player *p = plr();
    // The highest id let through is 27, which keeps the index into the 29 rows of Powerup_info in
    // range. Ids without a case below end with 0 and no effect.
    if (Player_is_dead || !ConsoleObject || ConsoleObject->type == OBJ_GHOST || powerup->id > POW_MEGAWOW)
        return 0;
    int id = powerup->id;
    int used = 0;
    switch (id) {
    case POW_EXTRA_LIFE:
        p->lives++;
        powerup_basic(15, 15, 15, 0, "%s", engine_text(TXT_EXTRA_LIFE));
        used = 1;
        break;
    case POW_ENERGY: used = pick_up_energy(); break;
    case POW_SHIELD_BOOST: used = boost(&p->shields, MAX_SHIELDS, TXT_SHIELD, 0, 0, 15); break;
    case POW_LASER:
        // The grade counts from 0 while the message counts from 1: a grade of 2 is raised to 3 and
        // shown as 4. A grade above the maximum is brought back to it.
        if (p->laser_grade >= MAX_LASER_LEVEL) {
            p->laser_grade = MAX_LASER_LEVEL;
            zol_msg_engine(engine_text(TXT_MAXED_OUT), engine_text(TXT_LASER));
            used = surplus();
        } else {
            laser_level_changed(p->laser_grade, p->laser_grade + 1);
            p->laser_grade++;
            powerup_basic(10, 0, 10, 0, "%s %s %d", engine_text(TXT_LASER), engine_text(TXT_BOOSTED_TO),
                          p->laser_grade + 1);
            Gauge_hooks.laser_weapon_changed();
            used = 1;
        }
        break;
    case POW_KEY_BLUE:
    case POW_KEY_RED:
    case POW_KEY_GOLD: {
        static const uint32_t bits[3] = {PLAYER_FLAGS_BLUE_KEY, PLAYER_FLAGS_RED_KEY, PLAYER_FLAGS_GOLD_KEY};
        static const int flash[3][3] = {{0, 0, 15}, {15, 0, 0}, {15, 15, 7}};
        int k = id - POW_KEY_BLUE;
        // A key already held is refused without message, flash or sound.
        if (p->flags & bits[k])
            return 0;
        // The keys play their sound here because this case returns before the shared sound code at
        // the end.
        digi_play_sample(Powerup_info[id].hit_sound, F1_0);
        p->flags |= bits[k];
        powerup_basic(flash[k][0], flash[k][1], flash[k][2], 0, "%s %s", engine_text(TXT_BLUE + k),
                      engine_text(TXT_ACCESS_GRANTED));
        // In multiplayer the player gets the key but the result is 0, so the powerup is not
        // reported as used.
        return multi_game() ? 0 : 1;
    }
    case POW_MISSILE_1: used = pick_up_secondary(CONCUSSION_INDEX, 1); break;
    case POW_MISSILE_4: used = pick_up_secondary(CONCUSSION_INDEX, 4); break;
    case POW_QUAD_FIRE:
        if (p->flags & PLAYER_FLAGS_QUAD_LASERS) {
            zol_msg_engine("%s %s!", engine_text(TXT_ALREADY_HAVE), engine_text(TXT_QUAD_LASERS));
            used = surplus();
        } else {
            p->flags |= PLAYER_FLAGS_QUAD_LASERS;
            powerup_basic(15, 15, 7, 0, "%s!", engine_text(TXT_QUAD_LASERS));
            Gauge_hooks.laser_weapon_changed();
            used = 1;
        }
        break;
    case POW_VULCAN_WEAPON: {
        // The gun brings at least 196 rounds, twice an ammunition box; a larger count stored in
        // the object is kept.
        int rounds = powerup->ctype.powerup_count > 196 ? powerup->ctype.powerup_count : 196;
        // A new gun counts as used whatever its rounds do. For an owned gun the rounds decide, and
        // with a full load the result is 0 with no energy in exchange.
        used = pick_up_primary(VULCAN_INDEX);
        if (used)
            pick_up_ammo(0, VULCAN_INDEX, rounds);
        else
            used = vulcan_rounds(rounds);
        break;
    }
    case POW_SPREADFIRE_WEAPON:
    case POW_PLASMA_WEAPON:
    case POW_FUSION_WEAPON:
        // This works because ids and slots run in the same order: plasma is 2 + 15 - 14 = 3.
        used = pick_up_primary(SPREADFIRE_INDEX + id - POW_SPREADFIRE_WEAPON);
        if (!used)
            used = surplus();
        break;
    case POW_PROXIMITY_WEAPON: used = pick_up_secondary(PROXIMITY_INDEX, 4); break;
    case POW_HOMING_AMMO_1: used = pick_up_secondary(HOMING_INDEX, 1); break;
    case POW_HOMING_AMMO_4: used = pick_up_secondary(HOMING_INDEX, 4); break;
    case POW_SMARTBOMB_WEAPON: used = pick_up_secondary(SMART_INDEX, 1); break;
    case POW_MEGA_WEAPON: used = pick_up_secondary(MEGA_INDEX, 1); break;
    case POW_VULCAN_AMMO: used = pick_up_vulcan_ammo(); break;
    case POW_CLOAK:
        // A second cloak neither restarts nor extends the running one; invulnerability below
        // follows the same rule.
        if (p->flags & PLAYER_FLAGS_CLOAKED) {
            zol_msg_engine("%s %s!", engine_text(TXT_ALREADY_ARE), engine_text(TXT_CLOAKED));
            return 0;
        }
        p->flags |= PLAYER_FLAGS_CLOAKED;
        p->cloak_start = GameTime;
        ai_do_cloak_stuff();
        powerup_basic(-10, -10, -10, 0, "%s!", engine_text(TXT_CLOAKING_DEVICE));
        used = 1;
        break;
    case POW_INVULNERABILITY:
        if (p->flags & PLAYER_FLAGS_INVULNERABLE) {
            zol_msg_engine("%s %s!", engine_text(TXT_ALREADY_ARE), engine_text(TXT_INVULNERABLE));
            return 0;
        }
        p->flags |= PLAYER_FLAGS_INVULNERABLE;
        p->invuln_start = GameTime;
        powerup_basic(7, 14, 21, 0, "%s!", engine_text(TXT_INVULNERABILITY));
        used = 1;
        break;
    case POW_MEGAWOW:
        do_megawow_powerup(50);
        used = 1;
        break;
    default: break;
    }
    // A negative hit_sound stands for no sound.
    if (used && Powerup_info[id].hit_sound >= 0)
        digi_play_sample(Powerup_info[id].hit_sound, F1_0);
    return used;
}

void do_megawow_powerup(int count)
{
    player *p = plr();
    powerup_basic(30, 0, 30, 1, "%s", zol_tr("MEGA-WOWIE-ZOWIE!"));
    // Sets the bits of all five slots. The counts below replace what the player held and do not
    // pass through the pick-up limits.
    p->guns_owned = 0x1F;
    p->missiles_owned = 0x1F;
    for (int i = 0; i < MAX_PRIMARY_WEAPONS; i++)
        p->gun_ammo[i] = 200;
    // Slots 0 to 2 get the full count and slots 3 and 4 a fifth of it: 50 gives 50 and 10.
    for (int i = 0; i < 3; i++)
        p->missile_ammo[i] = (uint16_t)count;
    for (int i = 3; i < MAX_SECONDARY_WEAPONS; i++)
        p->missile_ammo[i] = (uint16_t)(count / 5);
    p->energy = MAX_ENERGY;
    p->shields = MAX_SHIELDS;
    p->flags |= PLAYER_FLAGS_QUAD_LASERS;
    laser_level_changed(p->laser_grade, MAX_LASER_LEVEL);
    p->laser_grade = MAX_LASER_LEVEL;
    Gauge_hooks.laser_weapon_changed();
}

// ---- The powerup's clip and drawing ----

void do_powerup_frame(object *obj)
{
    vclip_info_t *vci = &obj->rtype.vclip_info;
    int clip = vci->clip_id;
    if (clip >= 0 && clip < MAX_VCLIPS) {
        const vclip *vc = &Vclip[clip];
        vci->frame_left -= FrameTime;
        // A clip without frames or frame time stays on its frame.
        if (vc->frame_time > 0 && vc->num_frames > 0) {
            // One long step may pass several frames. With 0.02 left, a frame time of 0.1 and a
            // step of 0.25, frame_left goes from -0.23 to 0.07 in three turns, so the clip moves
            // three frames. A frame time of 0 would never end this loop, hence the test above.
            while (vci->frame_left < 0) {
                vci->frame_left += vc->frame_time;
                if (++vci->frame_index >= vc->num_frames)
                    vci->frame_index = 0;
            }
        }
    }
    if (obj->lifeleft <= 0) {
        object_create_explosion(obj->segnum, &obj->pos, POWERUP_EXPLOSION_SIZE, VCLIP_POWERUP_DISAPPEARANCE);
        int sound = Vclip[VCLIP_POWERUP_DISAPPEARANCE].sound_num;
        // The sound is linked by object index, taken as a pointer difference, so obj must be an
        // element of Objects.
        if (sound >= 0)
            digi_link_sound_to_object(sound, (int16_t)(obj - Objects), 0, F1_0);
    }
}

void draw_powerup(object *obj)
{
    const vclip_info_t *vci = &obj->rtype.vclip_info;
    if (vci->clip_id < 0 || vci->clip_id >= MAX_VCLIPS)
        return;
    const vclip *vc = &Vclip[vci->clip_id];
    // The index is checked against the size of the frames array and not against the clip's own
    // num_frames.
    if (vci->frame_index < 0 || vci->frame_index >= VCLIP_MAX_FRAMES)
        return;
    draw_object_blob(obj, vc->frames[vci->frame_index]);
}
