#pragma once
// The restored dragon of script level 21 (Ilvenastrix): her type and model
// prepared at the level start, the level's rules for the lever, doors, key
// and hoard, the per-frame events (her solid body, the lever, the alcove
// key, the hoard door), magic resistance, her dialogue, the drop place of
// her contents and the "dragon" test command. Her AI frame and the
// hatchlings' are engine/behaviour/dragonai.h.
#include <cstdint>

#include "engine/base/vecmat.h"

struct object;

constexpr int DRAGON_LEVEL = 21;   // the script level (level number 22)
constexpr int DRAGON_SCRIPT = 210; // her script number
constexpr int DRAGON_N_HATCH = 4;
constexpr int DRAGON_LEVER = 20; // the lever's trigger
// Global script flags of the dragon level.
constexpr int DRAGON_FLAG_LEVER = 107, DRAGON_FLAG_PLACED = 241, DRAGON_FLAG_HATCHERY = 242, DRAGON_FLAG_ROW0 = 243;

// Her modes (names in Dr_mode_names).
enum { DRM_REST, DRM_IDLE, DRM_CLAWS, DRM_BITE, DRM_WINDUP, DRM_BREATH, DRM_BREATH_END, DRM_RECOVER };
extern const char *const Dr_mode_names[8];

// The dragon's state: one record, cleared when it names another object or
// signature and at each level start.
struct dragon_state {
    int object;
    int32_t signature;
    int mode;
    fix mode_start;
    fixang heading;
    int struck;
    fix next_breath;
    int aim_fixed;
    fix_vector aim;
    fix_vector breath_origin;
    int breath_seg;
    fix_vector breath_dir;
    fix flame_clock;
    int forced_attack; // 1 claws, 2 bite, 3 breath (the test command)
    int hoard_seen;
    fix last_reopen;
    int lever_seen;
};
extern dragon_state Dr;

extern int Dr_type, Dr_model;
extern fix_vector Dr_c0;
extern const int Dr_hatch[DRAGON_N_HATCH];
// Per animation frame the lift of her model (-1 until first used).
extern fix Dr_lift[128];

// RestoredDragon and Zol_fix_ilvenastrix both set.
int zol_dragon_on(void);
// A creature with script 210 on script level 21 while the dragon is on.
int zol_dragon_is(const object *obj);
// Living: above 1.0 hit points, not dying, exploding or dead.
int zol_dragon_alive(const object *obj);

// Level start (visited is not used: the set-up is the same every time).
void zol_dragon_level_setup(int visited);
// After a level is loaded (0 fresh, 1 a level state restored).
void zol_dragon_level_rules(int from_state);
// Once a frame from the objects layer's frame.
void zol_dragon_frame(void);
// 1 when the dragon (target) resists the caster's spell (caster may be null).
int zol_dragon_spell_resisted(object *target, object *caster, int spell);
// Her dialogue replacing message `text` of script `script`, or null.
const char *zol_dragon_script_text(int script, int text);
// 1 for the living dragon: the engine's physics leaves her alone.
int zol_dragon_no_physics(object *obj);
int zol_dragon_draw_frame(const object *dragon, int frame);
// Where a dead dragon's contents fall; 0 when nothing is placed.
int zol_dragon_drop_place(const object *creature, fix_vector *point, int *seg);
// The "dragon" test command.
void zol_dragon_test(int n);

// Shared with the AI frame.
object *zol_dragon_find(void);
object *zol_dragon_hatchling(int row);
void zol_dragon_make_hostile(object *dragon, const char *reason);
void zol_dragon_open_hatchery(void);
// A message of hers (translated, into the message window and the log).
void zol_dragon_message(const char *text);
