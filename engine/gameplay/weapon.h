#pragma once
// The engine's weapon slots and powerups: which of the five primary and
// five secondary weapons the player owns and can fire, selecting a slot by
// key or automatically when the current one runs dry, picking up weapons
// and ammunition, the effect of each powerup the player touches, and the
// powerup objects' clips and burn-out. These rules serve the engine's own
// game; the role-playing game keeps its own inventory.
#include <cstdint>

#include "engine/base/fix.h"

struct object;

// Slots.
constexpr int LASER_INDEX = 0;
constexpr int VULCAN_INDEX = 1;
constexpr int SPREADFIRE_INDEX = 2;
constexpr int PLASMA_INDEX = 3;
constexpr int FUSION_INDEX = 4;
constexpr int CONCUSSION_INDEX = 0;
constexpr int HOMING_INDEX = 1;
constexpr int PROXIMITY_INDEX = 2;
constexpr int SMART_INDEX = 3;
constexpr int MEGA_INDEX = 4;
constexpr int MAX_LASER_LEVEL = 3;

// Powerup ids.
enum {
    POW_EXTRA_LIFE = 0,
    POW_ENERGY = 1,
    POW_SHIELD_BOOST = 2,
    POW_LASER = 3,
    POW_KEY_BLUE = 4,
    POW_KEY_RED = 5,
    POW_KEY_GOLD = 6,
    POW_MISSILE_1 = 10,
    POW_MISSILE_4 = 11,
    POW_QUAD_FIRE = 12,
    POW_VULCAN_WEAPON = 13,
    POW_SPREADFIRE_WEAPON = 14,
    POW_PLASMA_WEAPON = 15,
    POW_FUSION_WEAPON = 16,
    POW_PROXIMITY_WEAPON = 17,
    POW_HOMING_AMMO_1 = 18,
    POW_HOMING_AMMO_4 = 19,
    POW_SMARTBOMB_WEAPON = 20,
    POW_MEGA_WEAPON = 21,
    POW_VULCAN_AMMO = 22,
    POW_CLOAK = 23,
    POW_INVULNERABILITY = 25,
    POW_MEGAWOW = 27,
};

// The powerup records; no table line fills them, so every field stays 0.
struct powerup_info {
    int32_t clip_id;
    int32_t hit_sound;
    fix size;
    fix light;
};
constexpr int MAX_POWERUP_TYPES = 29;
extern powerup_info Powerup_info[MAX_POWERUP_TYPES];

extern const uint16_t Primary_ammo_max[5];
extern const uint8_t Secondary_ammo_max[5];

// Sounds of the selection.
constexpr int SOUND_GOOD_SELECTION_PRIMARY = 153;
constexpr int SOUND_GOOD_SELECTION_SECONDARY = 154;
constexpr int SOUND_ALREADY_SELECTED = 155;
constexpr int SOUND_BAD_SELECTION = 156;

// Bits: 1 owned, 2 enough energy, 4 enough ammunition (7: usable).
constexpr int HAS_WEAPON_FLAG = 1;
constexpr int HAS_ENERGY_FLAG = 2;
constexpr int HAS_AMMO_FLAG = 4;
constexpr int HAS_ALL = 7;
int player_has_weapon(int slot, int secondary);
// The weapon keys: selects when possible, else says why.
void do_weapon_select(int slot, int secondary);
// After a shot: the next usable slot when the current one ran dry.
void auto_select_weapon(int secondary);
void show_weapon_status(void);

// Pick-ups: 1 when taken.
int pick_up_secondary(int slot, int count);
int pick_up_energy(void);
// The player touches the powerup: 1 when used (the caller removes it).
int do_powerup(object *powerup);
// Adds the flash (each offset clamped to -30..30), shows the message and
// adds the score.
void powerup_basic(int red, int green, int blue, int score, const char *format, ...)
    __attribute__((format(printf, 5, 6)));
// Every weapon with its ammunition, full energy and shields.
void do_megawow_powerup(int count);

// Each step of a powerup object: its clip, its burn-out.
void do_powerup_frame(object *obj);
void draw_powerup(object *obj);
