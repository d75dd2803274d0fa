#pragma once
// The new gear: items added to the release's item tables right after they
// are read and corrected (wands and rods made of the generic wand lines,
// the Frost Brand, the daggers, new armour, gems and arrows, and for
// single-class characters the class gear), and the rules of these items:
// the Rod of Spellbreaking's charge, the Mirror Shield, the Cloak of
// Displacement, poison, the arrows' extra damage, gold and gems of killed
// creatures, the market rows, the dragon's treasure, a script gift and the
// Pearls of Power. Every rule first asks whether the tables were really
// changed, so that any other table leaves the game as released.
#include <cstdint>

#include "engine/base/fix.h"
#include "engine/data/tblhooks.h"

struct object;

// The new gear, the class gear and the four new arrows are in the tables.
extern int Zol_gear_loaded;
extern int Zol_class_gear_loaded;
extern int Arrows_loaded;
// Weapon ids of the Rod of Spellbreaking and the Venom Arrows, -1 none.
extern int Rod_weapon;
extern int Arrow_weapon;
// The options' part of the class-gear test: -1 until first asked.
extern int Class_gear_arg;
// Set by the character while the Mirror Shield or the Cloak of
// Displacement is worn.
extern int Zol_gear_mirror_worn;
extern int Zol_gear_displace_worn;
// The Sash of the Magi is worn by a character with the mage class.
extern int Zol_gear_sash_worn;
// The cloak has turned an attack aside and is ready again at that time.
extern int Displace_waiting;
extern fix Displace_ready;
// Skip the next level-start recharge of the pearls once.
extern int Pearl_keep;

// One poisoned creature, by object number.
struct gear_poison {
    int32_t signature;
    int32_t seconds;
    fix next;
};
extern gear_poison Poison[800];

// Global script flags of the gear.
constexpr int GEAR_FLAG_PEARL = 224; // + level 1..3: the pearl was used
constexpr int GEAR_FLAG_ROD_SPENT = 250;
constexpr int GEAR_FLAG_ROD_PLACED = 249;

// Changes the tables (after the 1.3 corrections unless -rawtables); the
// messages go to the table-fix log.
void zol_gear_tables(const tblfix_io *io, tbl_text_reader reader);

// The class-gear test: the setting ClassGear, and none of -noclassgear,
// -noimprovements, -origitems, -origscript (looked up once).
int zol_class_gear_on(void);

// Queries: false, 0 or -1 while their tables are not loaded.
int zol_gear_launcher_rule(void);
int zol_gear_frost_brand(int weapon);
int zol_gear_assassin(int weapon);
int zol_gear_venom(int weapon);
int zol_gear_poison_arrow_line(void);
int zol_gear_arrow(int weapon, int which);
int zol_gear_arrow_plus(int weapon);
int zol_gear_lightning_bow(int misc);
int zol_gear_pearl_level(int misc);
int zol_gear_armor_ac(int armor);
// The source icon (returned) and the 6-bit tint colour of gear icon
// 204 + index (index 0..5); 0 for any other index.
int zol_gear_icon_tint(int index, uint8_t *rgb);
// The Frost Brand's extra damage applies to the creature type.
int zol_gear_fire_creature(int type);

// The Rod of Spellbreaking.
int zol_gear_rod_weapon(void);
int zol_gear_rod(int weapon);
int zol_gear_rod_charged(void);
int zol_gear_rod_carried(void);
// The rod fired: 12 (Dispel Magic at level 12) while charged, 0 when spent,
// -1 for another weapon.
int zol_gear_rod_fire(int weapon);
void zol_gear_rod_spend(void);
// A rest charges the rod again.
void zol_gear_rod_rest(void);
// A test command: 1 puts the rod into the hand, 2 gives one.
void zol_gear_rod_test(int n);

// The Mirror Shield sends a missile that hits the player back: 1 when it
// did (the missile's velocity is turned).
int zol_gear_mirror(object *missile, object *target, int spell, int weapon, object *source);
// The Cloak of Displacement turns an attack on the player aside: 1 when it
// did; once in 30 s of game time.
int zol_gear_displace(object *target, object *attacker);
void zol_gear_displace_frame(void);

// Poison of the Dagger of Venom and the Venom Arrows.
void zol_gear_poison_hit(object *target, object *attacker, int weapon);
void zol_gear_poison_frame(void);
// The gear's effects of a plain missile that hit a creature.
void zol_gear_missile_hit(object *target, object *attacker, int weapon);
// Extra damage of the player's missiles (whole points): the acid and the
// lightning parts (either may be null) and their sum.
int zol_gear_missile_extra(object *target, int weapon, int launcher, int *acid, int *lightning);

// Gold and the gem (misc id, -1 none) of a killed creature; whether a
// creature type carries gems.
int zol_gear_gold(int gold, const char *type_name);
int zol_gear_gem(int carrier, int value);
int zol_gear_gem_class(int type);

// The market's rows of a shop type: (stock, kind, id, unit count) to the
// callback (may be null); the number of rows.
typedef void (*gear_market_row)(int stock, int kind, int id, int count, void *ctx);
int zol_gear_market_stock(int shop, gear_market_row cb, void *ctx);
int zol_gear_market_removed(int shop, int kind, int id);
// The dragon's extra treasure: (kind, id, count) to the callback; the rows.
typedef void (*gear_treasure_row)(int kind, int id, int count, void *ctx);
int zol_gear_dragon_treasure(gear_treasure_row cb, void *ctx);
// After a script gave an item.
void zol_gear_script_give(int script, int kind, int id);

// Pearls of Power: use (1 for a pearl), recharge at a rest or level start
// ("level start"), and keep the used flags over the next level start.
int zol_gear_pearl_use(int misc);
void zol_gear_pearl_recharge(const char *reason);
void zol_gear_pearl_keep(void);

// A level starts: no creature of the level is poisoned (the new level's
// objects take the numbers and signatures of the old one's), and the
// pearls recharge.
void zol_gear_level_start(void);
