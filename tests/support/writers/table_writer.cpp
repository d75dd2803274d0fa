// Writers of scrambled table files, the fixture's tables and a fake archive.
#include "tests/support/writers/table_writer.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/base/findfile.h"
#include "engine/data/bmread.h"
#include "engine/data/tblfile.h"
#include "engine/data/archive_seam.h"
#include "engine/data/tblfix_data.h"
#include "engine/base/datafiles.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/guards/log_capture.h"

static uint8_t rotr8(uint8_t v, int r)
{
    r &= 7;
    return r ? (uint8_t)((v >> r) | (v << (8 - r))) : v;
}

std::vector<uint8_t> table_file_bytes(const std::string &archive, const std::string &text, int rot, uint8_t xor_key)
{
    ByteWriter w;
    w.fixed_str(archive, 13);
    for (unsigned char c : text) {
        if (c == 0x0A) {
            w.u8(c);
            continue;
        }
        uint8_t s = rotr8((uint8_t)(c ^ xor_key), rot);
        if (s == 0x0A) {
            std::fprintf(stderr, "table_file_bytes: byte 0x%02X stores as a line feed\n", c);
            std::abort();
        }
        w.u8(s);
    }
    return w.b;
}

const std::vector<item_line_extra> Fixture_item_extras = {
    {'M', 1, "Gold Coins", "stackable"},
    {'M', 3, "Sling Stones", "stackable stack_limit=20"},
    {'M', 4, "River Pebbles", "stackable stack_limit=0"},
    {'S', 3, "Scroll of Sparks", "cast_with_scroll"},
    // The items of the default character and of each class's starting
    // row, with the keys their facts read.
    {'M', 102, nullptr, "all_use stackable"},
    {'W', 20, nullptr, "fighter_use damage_dice=8 #damage_dice=1 fire_wait=0.5 weapon_char=h"},
    {'A', 1, nullptr, "armor cleric_use fighter_use thief_use"},
    {'M', 2, nullptr, "all_use non_hotkey_item uses=1"},
    {'M', 79, nullptr, "all_use stackable stack_limit=10"},
    {'W', 27, nullptr, "cleric_use damage_dice=6 #damage_dice=1"},
    {'W', 18, nullptr, "mage_use damage_dice=6 #damage_dice=1"},
    {'W', 19, nullptr, "thief_use fighter_use mage_use damage_dice=4 #damage_dice=1 thrown=1"},
    {'M', 13, nullptr, "lockpick thief_use"},
    // A wand that casts Magic Missile.
    {'W', 55, nullptr, "attack_type=PROJECTILE pc_spell=33 all_use"},
    // The market's weapon.
    {'W', 30, "Long Sword", ""},
    // Combat: a melee weapon, a missile, a burst, the Fireball's area and
    // the Lightning Bolt (Flame Strike is the added line 59).
    {'W', 2, "Short Sword",
     "damage_dice=6 #damage_dice=1 to_hit_bonus=1 damage_bonus=1 monster_hit_sound=12 monster_kill_sound=13 "
     "monster_miss_sound=13 monster_miss_vclip=0 impact_size=2 weapon_char=t"},
    {'W', 3, "Crossbow Bolt",
     "attack_type=projectile damage_dice=8 #damage_dice=1 weapon_vclip=2 blob_size=0.5 speed=40 lifetime=3 "
     "wall_hit_vclip=0 wall_hit_sound=12 monster_hit_vclip=0 monster_hit_sound=12 monster_miss_sound=13 "
     "impact_size=1"},
    {'W', 4, "Shrapnel",
     "attack_type=projectile damage_dice=4 #damage_dice=1 weapon_vclip=0 lifetime=2 magnitude=100 min_speed=40 "
     "vclip_range=3"},
    {'S', 16, nullptr, "fire_damage_dice=6 #fire_damage_dice=2 weapon_vclip=2 wall_hit_vclip=0"},
    {'S', 32, "Lightning Bolt", "type=TARGET elec_damage_dice=6 #elec_damage_dice=3 weapon_vclip=2 wall_hit_vclip=0"},
    // The misc ids of the item-use table that no row above names: the
    // charged pieces, the potions (80 and 84 name no class, so the class
    // check refuses them), the Orb of Insight and the two scrolls.
    {'M', 18, nullptr, "all_use"},
    {'M', 19, nullptr, "all_use"},
    {'M', 20, nullptr, "all_use"},
    {'M', 22, nullptr, "all_use"},
    {'M', 23, nullptr, "all_use"},
    {'M', 24, nullptr, "all_use"},
    {'M', 25, nullptr, "all_use"},
    {'M', 26, nullptr, "all_use"},
    {'M', 72, nullptr, "all_use stackable"},
    {'M', 73, nullptr, "all_use stackable"},
    {'M', 74, nullptr, "all_use stackable"},
    {'M', 75, nullptr, "all_use stackable"},
    {'M', 76, nullptr, "all_use stackable"},
    {'M', 77, nullptr, "all_use stackable"},
    {'M', 78, nullptr, "all_use stackable"},
    {'M', 80, nullptr, "stackable"},
    {'M', 81, nullptr, "all_use stackable"},
    {'M', 82, nullptr, "all_use stackable"},
    {'M', 83, nullptr, "all_use stackable"},
    {'M', 84, nullptr, "stackable"},
    {'M', 85, nullptr, "all_use stackable"},
    {'M', 86, nullptr, "all_use stackable"},
    {'M', 87, nullptr, "all_use stackable"},
    {'M', 88, nullptr, "all_use stackable"},
    {'M', 101, nullptr, "all_use"},
    {'M', 106, nullptr, "all_use"},
    {'M', 127, nullptr, "all_use"},
};

// The spell lines 0..55 as the release's: the names the rule table gives
// (the guard's where it names the row), level, list, and the words that the
// rule check asks of each kind: "gives" spells cast on the caster, the
// spells that hold or cause an effect cast at a target, dice on damage
// lines, the Fireball an area, missiles with the fire clip.
struct fixture_spell {
    const char *name;
    int level;
    const char *words;
};
static const fixture_spell Fixture_spells[56] = {
    {"Abjure", 4, "cleric_use cast_sound=2129"},
    {"Aid", 2, "cleric_use self_cast_ok"},
    {"Armor", 1, "mage_use self_cast_ok"},
    {"Bless", 1, "cleric_use self_cast_ok"},
    {"Burning Hands", 1, "mage_use fire_damage_dice=3 #fire_damage_dice=1 fire_damage_level=2 weapon_vclip=2"},
    {"Chill Touch", 1, "mage_use self_cast_ok"},
    {"Color Spray", 1, "mage_use weapon_vclip=2"},
    {"Confusion", 4, "mage_use"},
    {"Continual Light (Cleric)", 3, "cleric_use"},
    {"Continual Light (Mage)", 2, "mage_use"},
    {"Cure Light Wounds", 1, "cleric_use self_cast_ok"},
    {"Cure Serious Wounds", 4, "cleric_use self_cast_ok"},
    {"Detect Magic", 1, "mage_use self_cast_ok"},
    {"Dispel Magic", 3, "mage_use"},
    {"Fear", 4, "mage_use"},
    {"Feather Fall", 1, "mage_use self_cast_ok"},
    {"Fireball", 3, "mage_use type=AREA radius=20"},
    {"Flaming Sphere", 2, "mage_use fire_damage_dice=4 #fire_damage_dice=2 weapon_vclip=2"},
    {"Flame Walk", 3, "cleric_use self_cast_ok"},
    {"Flying", 3, "mage_use self_cast_ok"},
    {"Free Action", 4, "cleric_use self_cast_ok"},
    {"Haste", 3, "mage_use self_cast_ok"},
    {"Hold Person", 2, "cleric_use"},
    {"Hold Undead", 3, "mage_use"},
    {"Improved Invisibility", 4, "mage_use self_cast_ok"},
    {"Infravision", 3, "mage_use self_cast_ok"},
    {"Invisibility", 2, "mage_use self_cast_ok"},
    {"Jump", 1, "mage_use self_cast_ok"},
    {"Knock", 2, "mage_use"},
    {"Levitate", 2, "mage_use self_cast_ok"},
    {"Light (Mage)", 1, "mage_use"},
    {"Light (Cleric)", 1, "cleric_use damage_dice=6 #damage_dice=1"},
    {"Lightning Bolt", 3, "mage_use"},
    {"Magic Missile", 1, "mage_use damage_dice=4 #damage_dice=1 damage_level=1 weapon_vclip=2"},
    {"Magical Stone", 1, "cleric_use damage_dice=4 #damage_dice=1 weapon_vclip=2"},
    {"Magical Vestment", 3, "cleric_use self_cast_ok"},
    {"Pesk's Acid Arrows", 2, "mage_use acid_damage_dice=4 #acid_damage_dice=2 weapon_vclip=2"},
    {"Pesk's Minute Meteors", 3, "mage_use fire_damage_dice=4 #fire_damage_dice=1 weapon_vclip=2"},
    {"Prayer", 3, "cleric_use self_cast_ok"},
    {"Protection From Evil", 1, "mage_use self_cast_ok"},
    {"Protection From Fire", 3, "cleric_use self_cast_ok"},
    {"Ulno's Mnemonic Enhancer", 2, "mage_use self_cast_ok"},
    {"Cure Blindness or Deafness", 3, "cleric_use self_cast_ok"},
    {"Resist Fire", 2, "cleric_use self_cast_ok"},
    {"Scare", 2, "mage_use"},
    {"Shield", 1, "mage_use self_cast_ok"},
    {"Sleep", 1, "mage_use"},
    {"Slow", 3, "mage_use"},
    {"Spider Climb", 1, "mage_use self_cast_ok"},
    {"Stoneskin", 4, "mage_use self_cast_ok"},
    {"Strength", 2, "mage_use self_cast_ok"},
    {"Find Traps", 2, "cleric_use self_cast_ok"},
    {"Hold Person", 3, "mage_use"},
    {"Protection From Evil", 1, "cleric_use self_cast_ok"},
    {"Detect Magic", 1, "cleric_use self_cast_ok"},
    {"Dispel Magic", 3, "cleric_use"},
};

std::string fixture_item_name(char letter, int row)
{
    static const char *const Weapons[] = {"Short Sword",  "Long Sword", "Broad Sword",  "Mace",       "Flail",
                                          "Spear",        "Battle Axe", "Hand Axe",     "War Hammer", "Club",
                                          "Quarterstaff", "Sling",      "Short Bow",    "Long Bow",   "Crossbow",
                                          "Halberd",      "Scimitar",   "Morning Star", "Trident",    "Whip"};
    static const char *const Armour[] = {
        "Leather Armour", "Studded Leather", "Ring Mail", "Scale Mail", "Chain Mail", "Banded Mail", "Plate Mail",
        "Small Shield",   "Large Shield",    "Helmet",    "Boots",      "Gauntlets",  "Cloak"};
    static const char *const Goods[] = {
        "Torch",      "Lantern", "Rope",        "Healing Draught", "Bread",  "Water Skin", "Candle",   "Bandage",
        "Herb Pouch", "Blanket", "Iron Spikes", "Chalk",           "Mirror", "Flint",      "Map Case", "Whistle"};
    static const char *const Kinds[] = {"", "Fine ", "Old ", "Large ", "Small ", "Silver ", "Dwarven ", "Elven "};
    const char *const *words = letter == 'W' ? Weapons : letter == 'A' ? Armour : Goods;
    int n = letter == 'W' ? 20 : letter == 'A' ? 13 : 16;
    if (row < 0)
        row = 0;
    std::string base = words[row % n];
    int variant = row / n;
    if (letter == 'W' || letter == 'A')
        return variant ? base + " +" + std::to_string(variant) : base;
    return std::string(Kinds[variant % 8]) + base + (variant >= 8 ? " " + std::to_string(variant / 8 + 1) : "");
}

static std::string item_lines(const std::vector<item_line_extra> &extras, int weapon_rows)
{
    struct table {
        char letter;
        const char *keyword;
        int rows;
    };
    const table tables[4] = {
        {'M', "$OBJECT", 128}, {'A', "$ARMOR", 53}, {'W', "$WEAPON", weapon_rows}, {'S', "$SPELL", 56}};
    std::string out;
    for (const table &t : tables) {
        for (int r = 0; r < t.rows; r++) {
            std::string name = fixture_item_name(t.letter, r);
            std::string words;
            if (t.letter == 'S') {
                name = Fixture_spells[r].name;
                words = std::string(" level=") + std::to_string(Fixture_spells[r].level) + " " +
                        Fixture_spells[r].words;
            }
            for (const tblfix_guard &g : Guard)
                if (g.letter == t.letter && g.row == r)
                    name = g.name;
            for (const item_line_extra &e : extras)
                if (e.letter == t.letter && e.row == r) {
                    if (e.name)
                        name = e.name;
                    words += std::string(" ") + e.words;
                }
            out += t.keyword;
            if (t.letter == 'S')
                out += " " + std::to_string(r) + " cast_time=9 cast_with_hands" +
                       (words.find("type=") == std::string::npos ? " type=TARGET" : "");
            // The value is 100 + row unless the extra words give one.
            out += " name=\"" + name + "\"";
            if (words.find(" value=") == std::string::npos)
                out += " value=" + std::to_string(100 + r);
            out += " icon=" + std::to_string(r) + words;
            if (t.letter == 'W' && words.find("damage_dice=") == std::string::npos)
                out += " damage_dice=4 #damage_dice=1 to_hit_bonus=0 damage_bonus=0";
            out += "\n";
        }
    }
    return out;
}

std::string guarded_item_lines(const std::vector<item_line_extra> &extras)
{
    return item_lines(extras, 76);
}

std::string character_item_lines(const std::vector<item_words> &items)
{
    std::vector<item_line_extra> all = Fixture_item_extras;
    for (const item_words &w : items)
        all.push_back(item_line_extra{w.letter, w.row, nullptr, w.words});
    return item_lines(all, 76);
}

// The rows that the new gear's checks and prices name.
static const std::vector<item_line_extra> Release_item_names = {
    {'W', 7, "Arrow", "arrow"},
    {'W', 31, "Bolt", ""},
    {'W', 44, "Dagger +2", "damage_dice=4 #damage_dice=1 to_hit_bonus=2 damage_bonus=2 fighter_use mage_use thief_use"},
    {'W', 47, "Bolt +1", ""},
    {'W', 48, "Bolt +2", ""},
    {'W', 63, "Wand of Genericness", "all_use enemy_spell=5"},
    {'W', 64, "Wand of Genericness", "all_use"},
    {'W', 65, "Wand of Genericness", "all_use"},
    {'W', 66, "Rod of Genericness", "all_use"},
    {'W', 67, "Rod of Genericness", "all_use"},
    {'W', 68, "Rod of Genericness", "all_use"},
    {'W', 74, "Arrows +1", "arrow"},
    {'W', 75, "Arrows +2", "arrow"},
    {'W', 76, "Temp", ""},
    {'A', 28, "Amulet of Protection +1", ""},
    {'A', 29, "Amulet of Protection +2", ""},
    {'A', 30, "Amulet of Protection +3", ""},
    {'A', 31, "Amulet of Protection +4", ""},
    {'A', 32, "Amulet of Protection +5", ""},
};

std::string release_item_lines(const std::vector<item_line_extra> &extras, int weapon_rows)
{
    std::vector<item_line_extra> all = Release_item_names;
    all.insert(all.end(), extras.begin(), extras.end());
    return item_lines(all, weapon_rows);
}

// The engine's weapon rows: shots drawn with clip 0, their flash and hits
// with the small explosion (clip 2).
#define SHOT "weapon_vclip=0 flash_vclip=2 wall_hit_vclip=2 robot_hit_vclip=2 "
// The engine's weapon rows of the DOORS tables: the laser levels 0..3, the
// concussion missile 8, the flare 9, row 10, the vulcan 11, spreadfire 12,
// plasma 13, fusion 14, homing 15, proximity 16, smart 17 and mega 18
// missiles, the player's smart children 19, the spreadfire shots 20 and
// the robots' smart children 29; shots drawn with clip 0, flashes and hits
// with clip 2.
static const std::vector<item_line_extra> Fixture_weapon_extras = {
    {'W', 0, nullptr, SHOT "speed=120 130 140 150 160 fire_wait=0.25 lifetime=3 lightcast=0.5"},
    {'W', 1, nullptr, SHOT "speed=130 fire_wait=0.25 lifetime=3 lightcast=0.5"},
    {'W', 2, nullptr, SHOT "speed=140 fire_wait=0.25 lifetime=3 lightcast=0.5"},
    {'W', 3, nullptr, SHOT "speed=150 fire_wait=0.25 lifetime=3 lightcast=0.5"},
    {'W', 8, nullptr, SHOT "speed=90 fire_wait=0.5 lifetime=8 matter=1 damage_radius=20 impact_size=4"},
    {'W', 9, nullptr, SHOT "speed=90 fire_wait=0.5 lifetime=10 matter=1 destroyable=0 lightcast=2"},
    {'W', 10, nullptr, SHOT "speed=150 fire_wait=0.25 lifetime=3 lightcast=0.5"},
    {'W', 11, nullptr, SHOT "speed=200 fire_wait=0.05 lifetime=2 matter=1 ammo_usage=1 mass=0.1"},
    {'W', 12, nullptr, SHOT "speed=110 fire_wait=0.3 lifetime=3 fire_count=3 lightcast=0.5"},
    {'W', 13, nullptr, SHOT "speed=150 fire_wait=0.15 lifetime=3 fire_count=2 lightcast=1"},
    {'W', 14, nullptr, SHOT "speed=160 fire_wait=0.8 lifetime=3 persistent=1 lightcast=1.5"},
    {'W', 15, nullptr, SHOT "speed=80 fire_wait=0.5 lifetime=10 matter=1 homing=1 thrust=1 damage_radius=20"},
    {'W', 16, nullptr, SHOT "speed=0 fire_wait=0.5 lifetime=30 matter=1 drag=0.1 damage_radius=30"},
    {'W', 17, nullptr, SHOT "speed=60 fire_wait=0.5 lifetime=10 matter=1 damage_radius=30"},
    {'W', 18, nullptr, SHOT "speed=50 fire_wait=1 lifetime=12 matter=1 homing=1 damage_radius=60 impact_size=10"},
    {'W', 19, nullptr, SHOT "speed=90 fire_wait=0.1 lifetime=4 homing=1 destroyable=0 lightcast=1"},
    {'W', 20, nullptr, SHOT "speed=110 fire_wait=0.3 lifetime=3 lightcast=0.5"},
    {'W', 29, nullptr, SHOT "speed=70 fire_wait=0.1 lifetime=4 homing=1 lightcast=1"},
};
#undef SHOT

// The fixture's level tables; the fixture level GSINN's add the textures and
// the fireball clip that its sides and the renderer's tests use.
static std::string level_table_text(bool gsinn, const std::vector<item_line_extra> &items = Fixture_item_extras,
                                    bool cellar = false)
{
    std::string t;
    t += "; Tables of the fixture level\r\n";
    t += "$TEXTURES\n";
    t += "wall01.bbm lighting=0.5 volatile\n";
    t += "wall02.bbm damage=2\n";
    t += "grate.bbm\n";
    if (gsinn) {
        t += "stone01.bbm\n";
        t += "brick01.bbm\n";
        t += "floor01.bbm\n";
        t += "sign01.bbm\n";
        t += "glass01.bbm\n";
        t += "energy01.bbm lighting=0.25\n";
    }
    t += "$SOUND 12 0 crash.raw\n";
    t += "$SOUND 13 7000 thud.raw\n";
    t += "$VCLIP clip_num=0 time=1.0 abm_flag=1 vlighting=-0.5 expl01.abm\n";
    if (gsinn) {
        // The spells' sounds: the cast without a cast_sound of its own,
        // Abjure's and the refusal's.
        t += "$SOUND 10 0 crash.raw\n";
        t += "$SOUND 2129 0 thud.raw\n";
        t += "$SOUND 3000 0 thud.raw\n";
        t += "$VCLIP clip_num=2 time=0.5 abm_flag=1 vlighting=3.0 fire01.abm\n";
    }
    t += "$ECLIP clip_num=1 time=2 abm_flag=1 lava.abm\n";
    t += "$WCLIP clip_num=0 time=1 abm_flag=1 open_sound=20 close_sound=21 door01.abm\n";
    t += "$PLAYER\n";
    t += guarded_item_lines(items);
    // The combat kinds: a weapon user that carries gold, a troll and a rat
    // that bite, an undead caster with a touch spell and an archer. In the
    // town they also carry what the creature AI reads: iq, speeds, state
    // times, sounds and drag on the $MONSTER line; turn time, keeping
    // distance and morale (flee, attack) on their own $MONSTER_AI line.
    struct kind {
        const char *line;
        int iq;
        float turn, dist, rapid, flee, attack;
    };
    static const kind kinds[] = {
        {"$MONSTER name=\"Kobold\" model=kobold.pof thac0=19 max_hit_points=8 humanoid moola=40 "
         "weapon_type=2 attack_type=melee kob01.bbm",
         60, 0.6f, 5, 0, 4, 10},
        {"$MONSTER name=\"Cave Troll\" model=kobold.pof max_hit_points=30 regeneration=2 "
         "damage_dice=6 #damage_dice=2",
         40, 0.8f, 5, 0, 2, 8},
        {"$MONSTER name=\"Sewer Rat\" model=kobold.pof max_hit_points=2 rat=1 pass_thru=1", 10, 0.4f, 5, 0, 8, 14},
        {"$MONSTER name=\"Bone Walker\" model=kobold.pof max_hit_points=12 undead attack_type=melee "
         "damage_dice=4 #damage_dice=1 spell_level=3 spell_points=6 touch_spell=20",
         20, 0.8f, 5, 0, -100, 0},
        {"$MONSTER name=\"Goblin Archer\" model=kobold.pof thac0=18 max_hit_points=6 humanoid "
         "weapon_type=3 attack_type=projectile",
         80, 0.5f, 30, 1, 5, 12},
        // The cellar's kobold caster, whose name has a caster profile.
        {"$MONSTER name=\"kob_spel\" model=kobold.pof thac0=19 max_hit_points=10 humanoid attack_type=melee "
         "damage_dice=3 #damage_dice=1",
         60, 0.6f, 5, 0, -100, 0},
    };
    const size_t n_kinds = sizeof kinds / sizeof kinds[0] - (cellar ? 0 : 1);
    for (size_t i = 0; i < n_kinds; i++) {
        const kind &k = kinds[i];
        t += k.line;
        if (gsinn)
            t += " iq=" + std::to_string(k.iq) +
                 " speeds=15.0 6 30.0 state_times=1.0 1.0 0.5 0.5 1.0 1.0 1.0 0.5 1.2 1.00"
                 " see_sound=13 attack_sound=12 claw_sound=13"
                 // No drag: the table's default of 0.5 a sub-step would
                 // hold a walk of 8 units a second down to about 1.3.
                 " drag=0";
        t += "\n";
    }
    for (size_t i = 0; i < n_kinds; i++) {
        const kind &k = kinds[i];
        t += "$MONSTER_AI 3";
        if (gsinn) {
            // Five numbers a group: field of view, turn time, distance,
            // rapid fire, flee and attack morale.
            const float group[6] = {90, k.turn, k.dist, k.rapid, k.flee, k.attack};
            for (int g = 0; g < 6; g++)
                for (int d = 0; d < 5; d++) {
                    char num[16];
                    std::snprintf(num, sizeof num, " %g", group[g]);
                    t += num;
                }
        } else {
            // Field of view 90 degrees, turn time and keep distance 1,
            // morale 0 to flee and 1 to attack (a creature that passes its
            // check fights).
            for (int i = 0; i < 30; i++)
                t += i < 5 ? " 90" : i >= 20 && i < 25 ? " 0" : " 1";
        }
        t += "\n";
    }
    t += "$DRESSING name=\"Barrel\" pof=barrel.pof size=3 pushable barrel01.bbm\n";
    t += "$DRESSING name=\"Crate\" pof=barrel.pof size=3 pushable=40 barrel01.bbm\n";
    return t;
}

std::string fixture_spell_lines(void)
{
    std::string all = item_lines({}, 0), out;
    size_t at = 0;
    while (at < all.size()) {
        size_t end = all.find('\n', at);
        if (end == std::string::npos)
            end = all.size();
        if (all.compare(at, 7, "$SPELL ") == 0)
            out += all.substr(at, end - at) + "\n";
        at = end + 1;
    }
    return out;
}

std::string fixture_level_table_text(void)
{
    return level_table_text(false);
}

std::string fixture_gsinn_table_text(void)
{
    return level_table_text(true);
}

// The tables of the fixture level CELLAR (CELLAR.BIN): the town's with a
// sixth creature row, the kobold caster "kob_spel" (type 5).
static std::string fixture_cellar_table_text(void)
{
    return level_table_text(true, Fixture_item_extras, true);
}

std::string fixture_doors_table_text(void)
{
    // The engine's rows take the place of the town's on the rows both name.
    std::vector<item_line_extra> items = Fixture_weapon_extras;
    for (const item_line_extra &e : Fixture_item_extras) {
        bool engine_row = false;
        for (const item_line_extra &w : Fixture_weapon_extras)
            engine_row = engine_row || (w.letter == e.letter && w.row == e.row);
        if (!engine_row)
            items.push_back(e);
    }
    std::string t = level_table_text(false, items);
    const std::string door_clip = "$WCLIP clip_num=0 time=1 abm_flag=1 open_sound=20 close_sound=21 door01.abm\n";
    size_t at = t.find(door_clip);
    if (at == std::string::npos)
        return t;
    t.insert(at + door_clip.size(), "$VCLIP clip_num=2 time=0.5 abm_flag=1 expl01.abm\n"
                                    "$VCLIP clip_num=62 time=0.75 abm_flag=1 expl01.abm\n"
                                    "$WCLIP clip_num=1 time=1 abm_flag=1 explodes=1 blastable=1 door01.abm\n");
    return t;
}

// The tables of the fixture level ROBOTS (ROBOTS.BIN): DOORS.BIN's with a
// sixth robot row, the boss "Gate Keeper" (type 5, firing weapon 0), and
// its AI row.
static std::string fixture_robots_table_text(void)
{
    std::string t = fixture_doors_table_text();
    size_t ai = t.find("$MONSTER_AI"), dressing = t.find("$DRESSING");
    if (ai == std::string::npos || dressing == std::string::npos)
        return t;
    std::string boss_ai = "$MONSTER_AI 3";
    for (int i = 0; i < 30; i++)
        boss_ai += i < 5 ? " 90" : i < 10 ? " 2" : " 1";
    t.insert(dressing, boss_ai + "\n");
    t.insert(ai, "$MONSTER name=\"Gate Keeper\" model=kobold.pof max_hit_points=200 bossiness=1 weapon_type=0\n");
    return t;
}

static std::string fixture_gear_table_text(void)
{
    std::string t = level_table_text(false);
    size_t first = t.find("$OBJECT"), end = t.find("$MONSTER ");
    if (first == std::string::npos || end == std::string::npos)
        return t;
    return t.substr(0, first) + release_item_lines(Fixture_item_extras) + t.substr(end);
}

std::string fixture_player_table_text(const std::string &archive)
{
    // The arm models of the archive follow the body, each with its skin.
    const std::string &a = archive, skin = " " + archive + "arm.bbm";
    return "; Bodies of the player character\n"
           "$PLAYER name=\"Human\" model=hmc.pof eye_offset=5.5 gravity=1 state_times=1 2 3 "
           "speeds=4 5 mass=4 drag=0.1 hmc01.bbm model=" +
           a + "__p.pof" + skin + " model=" + a + "g_p.pof" + skin + " model=" + a + "h_p.pof" + skin + " model=" + a +
           "t_p.pof" + skin + "\n";
}

void write_fixture_tables(const std::string &data_dir)
{
    // The level's archive is the fixture's town archive (egg_write_fixture),
    // which holds the player character's model and bitmap too.
    write_file(data_dir + "/LEVEL01.BIN",
               table_file_bytes(FIXTURE_EGG, fixture_level_table_text(), FIXTURE_TABLE_ROT, FIXTURE_TABLE_XOR));
    // The mission's levels are copies of the fixture level: its tables.
    for (const char *name : {"GSINN.BIN", "CELLAR.BIN", "VAULT.BIN"})
        write_file(
            data_dir + "/" + name,
            table_file_bytes(FIXTURE_EGG,
                             std::strcmp(name, "CELLAR.BIN") ? fixture_gsinn_table_text() : fixture_cellar_table_text(),
                             FIXTURE_TABLE_ROT, FIXTURE_TABLE_XOR));
    write_file(data_dir + "/DOORS.BIN",
               table_file_bytes(FIXTURE_EGG, fixture_doors_table_text(), FIXTURE_TABLE_ROT, FIXTURE_TABLE_XOR));
    write_file(data_dir + "/ROBOTS.BIN",
               table_file_bytes(FIXTURE_EGG, fixture_robots_table_text(), FIXTURE_TABLE_ROT, FIXTURE_TABLE_XOR));
    write_file(data_dir + "/GEAR.BIN",
               table_file_bytes(FIXTURE_EGG, fixture_gear_table_text(), FIXTURE_TABLE_ROT, FIXTURE_TABLE_XOR));
    // The player characters' archives with the first-person arm models:
    // the default character's (a human male cleric) and a male fighter's.
    for (const char *archive : {"hmc", "hmf"}) {
        std::string upper = archive;
        for (char &c : upper)
            c = (char)(c - 'a' + 'A');
        write_file(data_dir + "/" + upper + ".BIN", table_file_bytes(upper + ".EGG", fixture_player_table_text(archive),
                                                                     FIXTURE_TABLE_ROT, FIXTURE_TABLE_XOR));
        write_file(data_dir + "/" + upper + ".EGG", egg_fixture_player_archive(archive).build());
    }
}

// ---- fake archive ----

fake_archive Fake;

static int ci_same(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); i++)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i]))
            return 0;
    return 1;
}

int fake_add_bitmap(const std::string &name)
{
    Fake.bitmaps.push_back(name);
    Fake.bitmap_flags.push_back(0);
    return (int)Fake.bitmaps.size() - 1;
}

int fake_add_sound(const std::string &name)
{
    Fake.sounds.push_back(name);
    return (int)Fake.sounds.size() - 1;
}

int fake_add_model(const std::string &name, int record_first, int record_count)
{
    fake_model m;
    m.name = name;
    m.record_first = record_first;
    m.record_count = record_count;
    m.n_textures = record_count;
    Fake.models.push_back(m);
    return (int)Fake.models.size() - 1;
}

static void f_init(void) {}
static void f_free_all(void)
{
    Fake.free_all_calls++;
    Fake.eggs_loaded.clear();
}
static void f_close(void) {}
static int f_load_egg(const char *name)
{
    for (const std::string &f : Fake.failing_eggs)
        if (ci_same(f, name))
            return -1;
    Fake.eggs_loaded.push_back(name);
    return (int)Fake.eggs_loaded.size() - 1;
}
static int f_load_egg_model(const char *archive, const char *model)
{
    for (auto &p : Fake.egg_models)
        if (ci_same(p.first, archive) && ci_same(p.second, model))
            return fake_add_model(model);
    return -1;
}
static int f_find_bitmap(const char *name)
{
    for (size_t i = 1; i < Fake.bitmaps.size(); i++)
        if (ci_same(Fake.bitmaps[i], name))
            return (int)i;
    return 0;
}
static int f_find_sound(const char *name)
{
    for (size_t i = 0; i < Fake.sounds.size(); i++)
        if (ci_same(Fake.sounds[i], name))
            return (int)i;
    return 10000;
}
static void f_bitmap_flag(int bitmap, uint8_t flag, int on)
{
    if (bitmap < 0 || bitmap >= (int)Fake.bitmap_flags.size())
        return;
    if (on)
        Fake.bitmap_flags[bitmap] |= flag;
    else
        Fake.bitmap_flags[bitmap] &= (uint8_t)~flag;
}
static int f_last_first(void)
{
    return Fake.last_egg_first_model;
}
static int f_num_models(void)
{
    return (int)Fake.models.size();
}
static int f_find_model(const char *name)
{
    for (size_t i = 0; i < Fake.models.size(); i++)
        if (ci_same(Fake.models[i].name, name))
            return (int)i;
    return -1;
}
static const char *f_model_name(int m)
{
    return m >= 0 && m < (int)Fake.models.size() ? Fake.models[m].name.c_str() : "";
}
static int f_load_model(const char *name, int n_textures, int first, robot_info *)
{
    int m = f_find_model(name);
    if (m < 0)
        return -1;
    fake_model &fm = Fake.models[m];
    fm.loads++;
    if (!fm.registered) {
        fm.registered = 1;
        fm.first_texture = first;
        fm.n_textures = n_textures;
    }
    return m;
}
static int f_registered(int m)
{
    return Fake.models[m].registered;
}
static void f_record_textures(int m, int *first, int *count)
{
    *first = Fake.models[m].record_first;
    *count = Fake.models[m].record_count;
}
static void f_set_textures(int m, int first, int count)
{
    Fake.models[m].first_texture = first;
    Fake.models[m].n_textures = count;
    Fake.models[m].registered = 0;
}
static void f_flag_effects(void) {}
static int f_load_egg_bitmaps(const char *archive, const char **names, int count)
{
    int known = 0, added = 0;
    for (auto &p : Fake.egg_bitmaps) {
        if (!ci_same(p.first, archive))
            continue;
        known = 1;
        for (int i = 0; i < count; i++)
            if (names[i] && ci_same(p.second, names[i]) && !f_find_bitmap(names[i])) {
                fake_add_bitmap(names[i]);
                added++;
            }
    }
    return known ? added : -1;
}

static const bm_archive_ops Fake_ops = {
    f_init,       f_free_all,    f_close,           f_load_egg,     f_load_egg_model, f_find_bitmap,
    f_find_sound, f_bitmap_flag, f_last_first,      f_num_models,   f_find_model,     f_model_name,
    f_load_model, f_registered,  f_record_textures, f_set_textures, f_flag_effects,   f_load_egg_bitmaps,
};

void fake_archive_install(void)
{
    Fake = fake_archive();
    fake_add_bitmap("bogus");
    Bm_archive = &Fake_ops;
}

void fake_archive_remove(void)
{
    Bm_archive = &Bm_archive_eggs;
}

// ---- test helpers ----

void table_set_args(std::vector<std::string> args)
{
    set_args(std::move(args));
}

// The folder the test program started in, put back when a root goes (a
// plain buffer: roots are also removed by destructors at exit).
static char Table_test_old_cwd[4096];

std::string table_test_root_make(const std::string &prefix)
{
    namespace fs = std::filesystem;
    if (!Table_test_old_cwd[0])
        std::snprintf(Table_test_old_cwd, sizeof Table_test_old_cwd, "%s", fs::current_path().c_str());
    fs::path root = fs::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data");
    table_set_args({"-datadir", (root / "data").string()});
    zol_read_datadir_args();
    fs::current_path(root);
    return root.string();
}

void table_test_root_remove(const std::string &root)
{
    namespace fs = std::filesystem;
    if (Table_test_old_cwd[0])
        fs::current_path(Table_test_old_cwd);
    else
        fs::current_path(fs::temp_directory_path());
    fs::remove_all(root);
}

void table_test_begin(const std::string &data_dir)
{
    namespace fs = std::filesystem;
    for (const auto &e : fs::directory_iterator(data_dir))
        fs::remove_all(e.path());
    // The tables' folder is the one data folder, whatever folders a test
    // before set (the files a test writes there must never land elsewhere).
    Zol_num_dirs = 1;
    std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", data_dir.c_str());
    findfile_invalidate(nullptr);
    table_set_args({});
    fake_archive_install();
    bm_reset_tables();
    bm_forget_loaded();
    Test_log.clear();
    Zol_log_sink = test_log_sink;
    Bm_scramble_known = 0;
}

void table_test_end(void)
{
    bm_reset_tables();
    bm_forget_loaded();
    fake_archive_remove();
    Zol_log_sink = nullptr;
}
