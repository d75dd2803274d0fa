// The player's combat: the attack and damage rolls with seeded draws
// checked against an independent copy of the generator, the swing timing
// rules, the defense roll, a creature missile under the luck, the hot keys'
// press rules and the turning table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/zrand.h"
#include "engine/character/armview.h"
#include "engine/character/atktime.h"
#include "engine/character/character.h"
#include "engine/character/charcombat.h"
#include "engine/character/chartest.h"
#include "engine/character/combatframe.h"
#include "engine/character/derived.h"
#include "engine/character/equip.h"
#include "engine/character/hotkeys.h"
#include "engine/character/turnundead.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objrec.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/character/reach.h"
#include "engine/creatures/ailrec.h"
#include "engine/world/object.h"
#include "engine/world/gamestate.h"
#include "engine/world/gameseg.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/guards/hud_capture.h"
#include "tests/support/setups/charlog_reader.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/table_writer.h"

namespace {

// The runtime library's generator, written again from its formula.
struct RefRand {
    uint32_t s;
    int next()
    {
        s = s * 214013u + 2531011u;
        return (int)((s >> 16) & 0x7FFF);
    }
};

// The first seed whose first draw gives the d20 wanted.
uint32_t seed_for_d20(int d20)
{
    for (uint32_t seed = 1;; seed++) {
        RefRand r{seed};
        if (r.next() % 20 + 1 == d20)
            return seed;
    }
}

// Weapons of the rolls: a two-die sword, the backstab weapon 45, a cursed
// 1d2, a thrown dagger, arrows and bolts.
std::string combat_items(void)
{
    return character_item_lines({
        {'W', 40, "fighter_use thief_use damage_dice=6 #damage_dice=2 to_hit_bonus=1 damage_bonus=2"},
        {'W', 45, "thief_use fighter_use damage_dice=4 #damage_dice=1 to_hit_bonus=0 damage_bonus=0"},
        {'W', 41, "fighter_use damage_dice=2 #damage_dice=1 to_hit_bonus=0 damage_bonus=-3"},
        {'W', 42, "fighter_use attack_type=projectile thrown=1 damage_dice=4 #damage_dice=1"},
        {'W', 43, "fighter_use attack_type=projectile arrow damage_dice=6 #damage_dice=1"},
        {'W', 44, "fighter_use attack_type=projectile bolt damage_dice=4 #damage_dice=2"},
    });
}

// A kobold and a creature that only magic weapons hurt.
std::string creature_lines(void)
{
    return "$MONSTER name=\"Kobold\" model=kobold.pof thac0=20 armor_class=10 str=10 max_hit_points=8 humanoid\n"
           "$MONSTER name=\"Wraith\" model=kobold.pof thac0=20 armor_class=10 max_hit_points=8 undead "
           "weapon_resistant\n"
           "$MONSTER name=\"Skeleton\" model=ske_war.pof thac0=20 armor_class=10 max_hit_points=8 undead\n"
           "$MONSTER name=\"Lich\" model=Lich.pof thac0=20 armor_class=10 max_hit_points=8 undead\n";
}

// The first seed whose turning attempt rolls this d20 and this most
// affected.
uint32_t seed_for_turn(int roll, int most)
{
    for (uint32_t seed = 1;; seed++) {
        RefRand r{seed};
        int a = r.next() % 20 + 1;
        if (a == roll && r.next() % 11 + 2 == most)
            return seed;
    }
}

class PlayerCombat : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-combat"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_model("kobold.pof", 3 * F1_0, 4, F1_0, 2 * F1_0);
        objlayer_model("ske_war.pof", 3 * F1_0, 4, F1_0, 2 * F1_0);
        objlayer_model("Lich.pof", 3 * F1_0, 4, F1_0, 2 * F1_0);
        objlayer_tables(combat_items() + creature_lines());
        objlayer_mine(3);
        monster_ext_build();
        std::memset(&Zol_char, 0, sizeof Zol_char);
        std::memset(Potion, 0, sizeof Potion);
        Char_options_read = 1;
        Char_script = nullptr;
        Zol_backstab = 0;
        zol_combat_reset();
        zol_combat_turn_reset(); // no turn states of a test before
        fighter(10, 0);
    }
    void TearDown() override
    {
        std::memset(&Zol_char, 0, sizeof Zol_char);
        std::memset(Potion, 0, sizeof Potion);
        Zol_backstab = 0;
        zol_combat_reset();
        objlayer_end();
    }
    // A level-1 character of one class with THAC0 20.
    static void character(int cls, int level, int str, int exceptional)
    {
        Zol_char.valid = 1;
        Zol_char.class1 = (int8_t)cls;
        Zol_char.class2 = -1;
        Zol_char.class3 = -1;
        Zol_char.level1 = (int16_t)level;
        Zol_char.str = (int16_t)str;
        Zol_char.exceptional = (int16_t)exceptional;
        Zol_char.dex = 10;
        Zol_char.thac0 = 20;
        Zol_char.ac = 10;
        Zol_char.hand = zol_item_ref{0, -1};
        for (zol_item_ref &r : Zol_char.worn)
            r = zol_item_ref{0, -1};
        for (zol_item_ref &r : Zol_char.hot_key)
            r = zol_item_ref{0, -1};
    }
    static void fighter(int str, int exceptional) { character(2, 0, str, exceptional); }
    // The empty hand's arm model: 192 frames, a weapon point 2 units ahead
    // of the body in every frame, one second for the attack and the rest
    // states; its slot.
    int empty_hand_arm()
    {
        objlayer_model_data &arm = objlayer_model("hmc__p.pof", 3 * F1_0, 192, F1_0, 3 * F1_0);
        polymodel &pm = Polygon_models[arm.slot];
        points.assign(193, objlayer_v(0, 0, 2));
        radii.assign(193, F1_0);
        pm.weapon_center = points.data();
        pm.weapon_radius = radii.data();
        pm.flags |= POF_WEAPON;
        for (int s = 0; s < 19; s++)
            pm.state_times[s] = F1_0;
        pm.strike_frames[0] = 52;
        return arm.slot;
    }
    std::vector<fix_vector> points;
    std::vector<fix> radii;
};

TEST_F(PlayerCombat, NaturalTwentyAndOneIgnoreTheNumbers)
{
    HudCapture hud;
    CharLogReader log;
    // A natural 20 is critical whatever THAC0 says.
    Zol_char.thac0 = 100;
    zol_srand(seed_for_d20(20));
    EXPECT_EQ(zol_char_attack_roll(nullptr, 40), 2);
    EXPECT_EQ(Zol_last_attack_roll, 20);
    ASSERT_FALSE(hud.messages.empty());
    EXPECT_EQ(hud.messages.back(), "You made a critical hit!");
    EXPECT_TRUE(log.has("attack roll: d20 20: 2"));

    // A natural 1 fumbles whatever the bonus: dexterity 0 always drops the
    // weapon, dexterity 20 never does and pauses the arms instead.
    struct fumble_case {
        int dex;
        bool drops;
    } cases[] = {{0, true}, {20, false}};
    for (const fumble_case &c : cases) {
        Zol_char.thac0 = -100;
        Zol_char.dex = (int16_t)c.dex;
        Zol_n_inventory = 0;
        zol_inventory_add(ITEM_WEAPON, 40, 1);
        ASSERT_EQ(Zol_n_inventory, 1);
        Zol_char.hand = zol_item_ref{0, 0};
        int drops_before = log.count_prefix("drop weapon: ");
        uint32_t seed = seed_for_d20(1);
        RefRand ref{seed};
        ref.next();
        int e = ref.next() % 20 + 1;
        zol_srand(seed);
        EXPECT_EQ(zol_char_attack_roll(nullptr, 40), -1) << c.dex;
        EXPECT_EQ(Zol_n_inventory, c.drops ? 0 : 1) << "the weapon falls: " << c.dex;
        EXPECT_EQ(log.count_prefix("drop weapon: ") - drops_before, c.drops ? 1 : 0) << c.dex;
        if (c.drops) {
            EXPECT_TRUE(
                log.has("attack roll: fumble, d20 " + std::to_string(e) + " above dexterity 0: the weapon falls"));
        } else {
            static const char *const text[3] = {"You lost your balance!", "Your weapon was entangled!",
                                                "The wind was knocked out of you!"};
            std::string t = text[ref.next() % 3];
            EXPECT_TRUE(log.has("attack roll: fumble, d20 " + std::to_string(e) + " not above dexterity 20: " + t));
            EXPECT_EQ(hud.messages.back(), t);
            EXPECT_EQ(zol_combat_view_state(), 10) << "the fumble pause";
        }
    }
}

TEST_F(PlayerCombat, AttackTotalsAgainstArmorClassTen)
{
    CharLogReader log;
    // Without a target a total of THAC0 - 10 hits: d20 + the sword's +1.
    struct hit_case {
        int d20, weapon, str, exc, want;
    } cases[] = {
        {9, 40, 10, 0, 1},                      // 9 + 1 = 10
        {8, 40, 10, 0, 0},                      // 9 misses
        {7, 40, 18, 0, 1},                      // 18/00 fighter: + 3
        {8, 40, 18, 100, 1},                    // percentage 100: + 2
        {6, 40, 18, 100, 0}, {7, 42, 18, 0, 1}, // a thrown weapon adds the strength bonus
        {7, 43, 18, 0, 0},                      // a fired arrow does not
    };
    for (const hit_case &c : cases) {
        fighter(c.str, c.exc);
        zol_srand(seed_for_d20(c.d20));
        EXPECT_EQ(zol_char_attack_roll(nullptr, c.weapon), c.want)
            << c.d20 << " weapon " << c.weapon << " str " << c.str << "/" << c.exc;
    }
    EXPECT_TRUE(log.has("attack roll: d20 9, roll 10 against THAC0 20 and armor class 10: 1"));
}

TEST_F(PlayerCombat, StrengthBonusesOfFightersAndOthers)
{
    struct str_case {
        int cls, str, pct, hit, damage_extra;
    } cases[] = {
        {2, 18, 0, 3, 6},   // 18/00
        {2, 18, 100, 2, 5}, // after a strength potion
        {3, 18, 0, 1, 2},   // a thief with 18
        {2, 17, 0, 1, 1},   {2, 0, 0, -5, -4},
    };
    for (const str_case &c : cases) {
        character(c.cls, 0, c.str, c.pct);
        EXPECT_EQ(zol_char_str_hit_bonus(c.str, c.pct), c.hit) << c.str << "/" << c.pct;
        // The sword's damage: 2d6 + its 2 + the strength bonus.
        uint32_t seed = 77;
        RefRand ref{seed};
        int dice = ref.next() % 6 + 1;
        dice += ref.next() % 6 + 1;
        zol_srand(seed);
        int want = dice + 2 + c.damage_extra;
        EXPECT_EQ(zol_char_weapon_damage(40, nullptr), want < 0 ? 0 : want) << c.str << "/" << c.pct;
    }
}

TEST_F(PlayerCombat, MissileDamageTakesStrengthOnlyWhenThrown)
{
    fighter(18, 0);
    struct missile_case {
        int weapon, sides, extra;
    } cases[] = {{42, 4, 6}, {43, 6, 0}};
    for (const missile_case &c : cases) {
        RefRand ref{5};
        int die = ref.next() % c.sides + 1;
        zol_srand(5);
        EXPECT_EQ(zol_char_weapon_damage(c.weapon, nullptr), die + c.extra) << c.weapon;
    }
}

TEST_F(PlayerCombat, BackstabMultipliesByThiefLevel)
{
    HudCapture hud;
    struct stab_case {
        int level, weapon, last_roll, factor;
        bool extra;
    } cases[] = {
        {3, 45, 10, 2, false}, // level 4 shown: x2
        {4, 45, 10, 3, false}, // level 5: x3
        {4, 45, 19, 3, true},  // a natural 19 with weapon 45 adds 3 to 6 after
        {8, 40, 20, 4, false}, // level 9, another weapon: no extra
    };
    for (const stab_case &c : cases) {
        character(3, c.level, 10, 0);
        Zol_backstab = 1;
        Zol_last_attack_roll = c.last_roll;
        RefRand ref{11};
        int sides = c.weapon == 45 ? 4 : 6, count = c.weapon == 45 ? 1 : 2;
        int dice = 0;
        for (int i = 0; i < count; i++)
            dice += ref.next() % sides + 1;
        int want = dice * c.factor + (c.extra ? ref.next() % 4 + 3 : 0) + (c.weapon == 40 ? 2 : 0);
        zol_srand(11);
        EXPECT_EQ(zol_char_weapon_damage(c.weapon, nullptr), want) << c.level << " " << c.weapon;
        EXPECT_EQ(hud.messages.back(),
                  c.extra ? "Your backstab was very successful!" : "Your backstab was successful!");
    }
    // The test command rolls one as a backstab and leaves the flag as it was.
    CharLogReader log;
    character(3, 4, 10, 0);
    Zol_backstab = 0;
    Zol_last_attack_roll = 10;
    zol_char_test_command("backstabroll", "45");
    EXPECT_TRUE(log.has("damage roll: backstab, times 3"));
    EXPECT_EQ(Zol_backstab, 0);
}

TEST_F(PlayerCombat, NegativeDamageIsDealtAsZeroAndLoggedAsItIs)
{
    CharLogReader log;
    fighter(3, 0); // strength damage -1
    RefRand ref{3};
    int die = ref.next() % 2 + 1;
    zol_srand(3);
    EXPECT_EQ(zol_char_weapon_damage(41, nullptr), 0);
    EXPECT_TRUE(log.has("damage roll: 1d2 + -4: " + std::to_string(die - 4) + ", fire 0"));
    // Without a character: 1d2.
    std::memset(&Zol_char, 0, sizeof Zol_char);
    RefRand r2{9};
    int d2 = r2.next() % 2 + 1;
    zol_srand(9);
    EXPECT_EQ(zol_char_weapon_damage(40, nullptr), d2);
}

TEST_F(PlayerCombat, TimingRules)
{
    const fix s = F1_0;
    struct state_case {
        int melee;
        fix fire_wait, model;
        uint32_t flags;
        int haste;
        fix want;
    } states[] = {
        {1, s * 4 / 10, 0, 0, 0, s},                   // fire_wait 0.4: 1.0 s
        {1, s * 3 / 2, 0, 0, 0, s * 3 / 2},            // 1.5 s
        {1, s * 3 / 2, 0, ATK_SLOW, 0, 3 * s},         // Slow doubles
        {1, s * 3 / 2, 0, ATK_HASTE, 1, s * 3 / 4},    // Haste that applies halves
        {1, s * 3 / 2, 0, ATK_HASTE, 0, s * 3 / 2},    // Haste that does not: as is
        {0, 0, 2 * s, ATK_SLOW | ATK_HASTE, 1, 4 * s}, // missiles are never halved
    };
    for (const state_case &c : states)
        EXPECT_EQ(zol_atk_state_time(c.melee, c.fire_wait, c.model, c.flags, c.haste), c.want)
            << c.melee << " " << c.fire_wait << " " << c.flags;
    EXPECT_EQ(zol_atk_melee_wait(s, ATK_HASTE, 0), s * 3 / 2);
    EXPECT_EQ(zol_atk_melee_wait(s, ATK_HASTE, 1), s);
    EXPECT_EQ(zol_atk_missile_wait(s, 0, 0, 0), 0) << "missile rate switch 0";
    EXPECT_EQ(zol_atk_missile_wait(0, ATK_SLOW, 1, 0), 2 * s);
    EXPECT_EQ(zol_atk_missile_wait(s, ATK_HASTE, 1, 1), s / 2);
    EXPECT_EQ(zol_atk_fire_lead(s, 44, 60, 52), (fix)((int64_t)s * 15 / 32));
    EXPECT_EQ(zol_atk_fire_lead(s, 44, 60, 44), 0);
    EXPECT_EQ(zol_atk_fire_lead(0, 44, 60, 52), 0);
    EXPECT_TRUE(zol_atk_state_animates(s, 0, 0));
    EXPECT_FALSE(zol_atk_state_animates(s / 2, 1, 0));
    EXPECT_TRUE(zol_atk_state_animates(s / 2, 1, 1));
    EXPECT_FALSE(zol_atk_state_animates(0, 1, 1));
    EXPECT_TRUE(zol_atk_state_animates(-1, 0, 0)) << "compared unsigned";
    EXPECT_TRUE(zol_atk_item_fast(21, 1));
    EXPECT_FALSE(zol_atk_item_fast(21, 0));
    EXPECT_EQ(zol_atk_rate_effects(0, 1), ATK_HASTE);
    // Haste forced by the repair; a speed item alone, and with the spell.
    EXPECT_EQ(zol_atk_rate_fix_haste(0, 0, 1), 1);
    EXPECT_EQ(zol_atk_rate_fix_haste(0, 1, 0), 1);
    EXPECT_EQ(zol_atk_rate_fix_haste(ATK_HASTE, 1, 0), 0);
    EXPECT_EQ(zol_atk_rate_fix_haste(ATK_HASTE, 0, 0), 0);
}

TEST_F(PlayerCombat, SlowSwingStaysUntilTheArmModelIsChosenAgain)
{
    ConsoleObject->effects = ATK_SLOW;
    Zol_fix_slow_swing = 0;
    EXPECT_EQ(zol_combat_swing_time(), 2 * F1_0);
    ConsoleObject->effects = 0;
    EXPECT_EQ(zol_combat_swing_time(), 2 * F1_0) << "stuck";
    zol_combat_arm_model('_');
    EXPECT_EQ(zol_combat_swing_time(), F1_0);
    Zol_fix_slow_swing = 1;
    ConsoleObject->effects = ATK_SLOW;
    zol_combat_swing_time();
    ConsoleObject->effects = 0;
    EXPECT_EQ(zol_combat_swing_time(), F1_0);
}

TEST_F(PlayerCombat, DefenseRollOnNaturalTwentyAndOne)
{
    CharLogReader log;
    zol_srand(seed_for_d20(20));
    EXPECT_EQ(zol_char_defense_roll(100, -50), 2);
    zol_srand(seed_for_d20(1));
    EXPECT_EQ(zol_char_defense_roll(-100, 50), -1);
    zol_srand(seed_for_d20(10));
    EXPECT_EQ(zol_char_defense_roll(20, 0), 1) << "10 >= 20 - armor class 10";
    EXPECT_TRUE(log.has("defense roll: d20 10 + 0 against THAC0 20 and armor class 10: 1"));
}

TEST_F(PlayerCombat, CreatureMissileUsesTheLuckForTheHighestRoll)
{
    CharLogReader log;
    Potion[4] = 1000;
    // Two seeds: one whose first draw is odd (the luck comes), one even.
    uint32_t odd = 1, even = 1;
    while ((RefRand{odd}.next() & 1) == 0)
        odd++;
    while ((RefRand{even}.next() & 1) == 1)
        even++;
    zol_srand(even);
    EXPECT_EQ(zol_char_creature_missile_damage(43, 2, 4, 3), 3);
    EXPECT_NE(Potion[4], 0);
    zol_srand(odd);
    EXPECT_EQ(zol_char_creature_missile_damage(43, 2, 4, 3), 8);
    EXPECT_EQ(Potion[4], 0);
    EXPECT_TRUE(log.has("damage roll: a creature missile uses the Potion of Luck of the player"));
    EXPECT_EQ(zol_char_creature_missile_damage(-1, 2, 4, 5), 5);
}

TEST_F(PlayerCombat, HotKeyPressRules)
{
    HudCapture hud;
    CharLogReader log;
    int sword = zol_inventory_append(5, 40, 1);
    int bolts = zol_inventory_append(5, 44, 10);
    zol_char_set_hot_key(0, sword);
    zol_char_set_hot_key(1, bolts);
    zol_char_press_hot_key(0);
    EXPECT_EQ(Zol_char.hand.index, sword);
    EXPECT_EQ(zol_char_last_hot_key(), 0);
    // The same box again: refused while its item is in the hand.
    zol_char_press_hot_key(0);
    EXPECT_TRUE(log.has("hot key 0 refused: the box that was chosen last (sound 3000)"));
    // The hand changed meanwhile: the refresh takes it again.
    Zol_char.hand.index = -1;
    zol_char_press_hot_key(0);
    EXPECT_EQ(Zol_char.hand.index, sword);
    // Bolts without a crossbow.
    zol_char_press_hot_key(1);
    EXPECT_EQ(hud.messages.back(), "You need a crossbow to fire bolts");
    EXPECT_TRUE(log.has("hot key 1 refused: no launcher (sound 3000)"));
    EXPECT_EQ(Zol_char.hand.index, sword);
    // An empty box empties the hand.
    zol_char_press_hot_key(5);
    EXPECT_EQ(Zol_char.hand.index, -1);
    EXPECT_EQ(zol_char_last_hot_key(), -1);
    EXPECT_TRUE(log.has("hot key 5: empty box, the empty hand"));
    // No press during an attack or while one waits.
    zol_char_set_current(-1);
    Cmb.view_state = 6;
    zol_char_press_hot_key(0);
    EXPECT_EQ(Zol_char.hand.index, -1);
    Cmb.view_state = 1;
    Cmb.request = 1;
    zol_char_press_hot_key(0);
    EXPECT_TRUE(log.has("hot key 0 refused: an attack or a cast waits (sound 3000)"));
    Cmb.request = 0;
    // Out of range keys do nothing.
    zol_char_press_hot_key(10);
    EXPECT_EQ(zol_char_hot_key_item(10), -1);
    EXPECT_EQ(zol_char_hot_key_spell(-1), -1);
}

TEST_F(PlayerCombat, AttackKeyStartsOnePerPress)
{
    Zol_objects_enabled = 1;
    zol_combat_attack_key(1);
    EXPECT_EQ(zol_combat_attack_pending(), 1);
    Cmb.request = 0;
    zol_combat_attack_key(1);
    EXPECT_EQ(zol_combat_attack_pending(), 0) << "held, no new attack";
    zol_combat_attack_key(0);
    zol_combat_attack_key(1);
    EXPECT_EQ(zol_combat_attack_pending(), 1);
    Cmb.request = 0;
    zol_combat_attack_key(0);
    zol_combat_ignore_held_attack();
    zol_combat_attack_key(1);
    EXPECT_EQ(zol_combat_attack_pending(), 0) << "a key held after a dialogue";
}

TEST_F(PlayerCombat, TurningTableAndKindsByModelName)
{
    struct name_case {
        const char *name;
        int kind;
    } names[] = {{"ske_war", 0}, {"SKE_archer", 0}, {"Zombie1", 1}, {"ghoul", 2},  {"vorngard", 3}, {"ghast", 4},
                 {"mummy", 5},   {"GSKEL", 6},      {"lich", 7},    {"sfiend", 8}, {"kobold", -1},  {"skel", -1}};
    for (const name_case &n : names)
        EXPECT_EQ(zol_combat_turn_name_kind(n.name), n.kind) << n.name;
    struct turn_case {
        int kind, level, value;
    } table[] = {{0, 1, 10}, {0, 6, -2}, {0, 8, -3}, {7, 1, -4}, {7, 7, -4}, {7, 8, 20}, {8, 14, 13}, {5, 12, -1}};
    for (const turn_case &t : table)
        EXPECT_EQ(Turn_table[t.kind][t.level - 1], t.value) << t.kind << " level " << t.level;
}

TEST_F(PlayerCombat, TurnUndeadRefusesANonClericAndOnceEachHalfSecond)
{
    HudCapture hud;
    Zol_objects_enabled = 1;
    GameTime = 10 * F1_0;
    EXPECT_EQ(zol_combat_turn_undead(0), 0);
    EXPECT_EQ(hud.messages.back(), "You cannot perform this action.");
    size_t n = hud.messages.size();
    GameTime += F1_0 / 4;
    EXPECT_EQ(zol_combat_turn_undead(0), 0);
    EXPECT_EQ(hud.messages.size(), n) << "within half a second: no attempt";
    character(0, 0, 10, 0);
    GameTime += F1_0;
    EXPECT_EQ(zol_combat_turn_undead(0), 0) << "no undead around";
    EXPECT_EQ(hud.messages.size(), n);
}

TEST_F(PlayerCombat, HitsOnCreaturesWithAndWithoutARoll)
{
    HudCapture hud;
    int sword = zol_inventory_append(5, 40, 1);
    Zol_char.hand = zol_item_ref{0, (int8_t)sword};
    auto creature = [](int type) {
        object *o = objlayer_object(OBJ_ROBOT, (uint8_t)type, objlayer_v(0, 0, 20), CT_AI, MT_PHYSICS, RT_POLYOBJ);
        o->shields = 8 * F1_0;
        // Already in the fight: the swing's alert wakes nobody, so the
        // seeded rolls are the swing's own.
        Ail[o - Objects].act = 2;
        return o;
    };
    // Asleep: hit without a roll, and it wakes.
    object *k = creature(0);
    int n = (int)(k - Objects);
    k->effects = FX_SLEEP;
    // A seed whose 2d6 + 2 leaves the kobold alive.
    uint32_t seed = 1;
    int dmg;
    for (;; seed++) {
        RefRand ref{seed};
        dmg = ref.next() % 6 + 1;
        dmg += ref.next() % 6 + 1;
        dmg += 2;
        if (dmg < 8)
            break;
    }
    zol_srand(seed);
    zol_combat_test_swing(n);
    EXPECT_EQ(k->effects & FX_SLEEP, 0u);
    EXPECT_EQ(objlog_count("combat: obj " + std::to_string(n) + " Kobold sleeps: hit, it wakes"), 1);
    EXPECT_EQ(objlog_count("combat: player hits obj " + std::to_string(n) + " Kobold: result 1 against AC 10, damage " +
                           std::to_string(dmg) + ", hp 8 -> " + std::to_string(8 - dmg)),
              1);
    // Held: no roll either.
    object *h = creature(0);
    h->effects = FX_HOLD;
    zol_combat_test_swing((int)(h - Objects));
    EXPECT_EQ(objlog_count("combat: obj " + std::to_string(h - Objects) + " Kobold is held: hit with no roll"), 1);
    // Only magic weapons hurt the wraith: a critical hit does nothing.
    object *w = creature(1);
    zol_srand(seed_for_d20(20));
    zol_combat_test_swing((int)(w - Objects));
    EXPECT_EQ(w->shields, 8 * F1_0);
    EXPECT_NE(std::find(hud.messages.begin(), hud.messages.end(), "Your weapon has no effect on Wraith."),
              hud.messages.end());
    // One hit per swing.
    object *k2 = creature(0);
    Cmb.smack = 8;
    zol_combat_hit_creature(k2, 40, k2->pos);
    EXPECT_EQ(objlog_count("combat: Register only one collision per smack"), 1);
    EXPECT_EQ(k2->shields, 8 * F1_0);
}

TEST_F(PlayerCombat, ASwingOfTheArmModelHitsWhatItsWeaponReaches)
{
    const int arm = empty_hand_arm();
    Zol_char.hand_dice = 1;
    Zol_char.hand_dice_sides = 4;
    object *k = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 15), CT_AI, MT_PHYSICS, RT_POLYOBJ);
    k->shields = 200 * F1_0;
    int n = (int)(k - Objects);
    Ail[n].act = 2; // in the fight: the swing's alert wakes nobody
    ConsoleObject->orientation = fix_matrix{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    Zol_objects_enabled = 1;
    GameTime = 10 * F1_0;
    FrameTime = 1092;
    auto step = [](int key) {
        zol_combat_attack_key(key);
        zol_combat_frame();
        GameTime += FrameTime;
    };
    step(0);
    EXPECT_EQ(zol_combat_view_model(), arm);
    EXPECT_EQ(zol_combat_view_state(), 1);
    zol_srand(seed_for_d20(20));
    step(1);
    for (int i = 0; i < 40; i++)
        step(1);
    EXPECT_EQ(objlog_count("combat: attack request accepted at"), 1);
    EXPECT_EQ(objlog_count("combat: swing starts at"), 1);
    EXPECT_EQ(objlog_count("combat: player hits obj " + std::to_string(n) + " Kobold: result 2 against AC 10"), 1);
    EXPECT_EQ(objlog_count("combat: swing ends at"), 1) << "the hit ends the swing";
    EXPECT_LT(k->shields, 200 * F1_0);
    // Pressed again before the melee wait has passed: dropped, not queued.
    step(0);
    step(1);
    EXPECT_EQ(zol_combat_attack_pending(), 0);
    for (int i = 0; i < 10; i++)
        step(0);
    EXPECT_EQ(objlog_count("combat: swing starts at"), 1);
    // Once it has passed the next press swings.
    for (int i = 0; i < 60; i++)
        step(0);
    step(1);
    step(1);
    EXPECT_EQ(objlog_count("combat: swing starts at"), 2);
}

TEST_F(PlayerCombat, TheTargetHintFindsACreatureWhereItIsNow)
{
    const int arm = empty_hand_arm();
    object *k = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 40), CT_AI, MT_PHYSICS, RT_POLYOBJ);
    k->shields = 200 * F1_0;
    k->zol_flags |= ZF_HOSTILE;
    ConsoleObject->orientation = fix_matrix{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    Zol_objects_enabled = 1;
    GameTime = 10 * F1_0;
    FrameTime = 1092;
    zol_combat_frame();
    ASSERT_EQ(zol_combat_view_model(), arm);
    // Out of reach, then in reach: each hint tests the body where it stands.
    EXPECT_EQ(zol_combat_target_test(), 0);
    k->pos = objlayer_v(0, 0, 15);
    obj_relink(zol_objnum(k), find_point_seg(&k->pos, k->segnum));
    EXPECT_EQ(zol_combat_target_test(), 1);
    k->pos = objlayer_v(0, 0, 40);
    obj_relink(zol_objnum(k), find_point_seg(&k->pos, k->segnum));
    EXPECT_EQ(zol_combat_target_test(), 0);
    // Each hint sees the bodies as they are: one that comes, dies or is
    // made again between two hints.
    object *n = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 15), CT_AI, MT_PHYSICS, RT_POLYOBJ);
    n->shields = 200 * F1_0;
    n->zol_flags |= ZF_HOSTILE;
    EXPECT_EQ(zol_combat_target_test(), 1) << "a creature that came";
    n->flags |= OF_SHOULD_BE_DEAD;
    EXPECT_EQ(zol_combat_target_test(), 0) << "dead";
    n->flags &= (uint8_t)~OF_SHOULD_BE_DEAD;
    EXPECT_EQ(zol_combat_target_test(), 1) << "back";
}

TEST_F(PlayerCombat, TurningUndeadInSight)
{
    HudCapture hud;
    Zol_objects_enabled = 1;
    auto undead = [](int type, double z) {
        object *o = objlayer_object(OBJ_ROBOT, (uint8_t)type, objlayer_v(0, 0, z), CT_AI, MT_PHYSICS, RT_POLYOBJ);
        o->shields = 8 * F1_0;
        return o;
    };
    auto attempt = [&](int level1, int roll, int most) {
        character(0, level1, 10, 0);
        GameTime += F1_0;
        zol_srand(seed_for_turn(roll, most));
        return zol_combat_turn_undead(0);
    };
    auto said = [&](const std::string &m) { return std::count(hud.messages.begin(), hud.messages.end(), m); };
    GameTime = 5 * F1_0;
    // A level-1 cleric turns a skeleton on 10 or more; one that resisted
    // cannot be tried again.
    object *s1 = undead(2, 25);
    {
        CallRecord calls;
        EXPECT_EQ(attempt(0, 9, 5), 0);
        EXPECT_EQ(said("You failed to turn the Skeleton."), 1);
        EXPECT_EQ(attempt(0, 20, 5), 0);
        EXPECT_EQ(said("You can no longer attempt to turn the Skeleton."), 1);
    }
    s1->flags |= OF_SHOULD_BE_DEAD;
    object *s2 = undead(2, 26);
    {
        CallRecord calls;
        EXPECT_EQ(attempt(0, 10, 5), 1);
        EXPECT_EQ(said("You successfully turned the Skeleton."), 1);
        EXPECT_TRUE(s2->zol_flags & ZF_FLEEING) << "the turned creature flees";
        EXPECT_FALSE(s2->zol_flags & ZF_HOSTILE);
        EXPECT_EQ(Ail[s2 - Objects].target, -1);
    }
    s2->flags |= OF_SHOULD_BE_DEAD;
    // A lich is out of reach below level 8 and stays to be tried.
    object *lich = undead(3, 27);
    EXPECT_EQ(attempt(6, 20, 5), 0);
    EXPECT_EQ(attempt(6, 20, 5), 0);
    EXPECT_EQ(said("You are currently unable to affect the Lich."), 2);
    EXPECT_EQ(zol_combat_priest_turn_bits(lich) & 0x10, 0x10);
    lich->flags |= OF_SHOULD_BE_DEAD;
    // Level 6 destroys skeletons whatever the roll; with at most 2 the third
    // is not tried, and without the repair it loses its chance.
    struct many_case {
        int fix, third_bits;
    } cases[] = {{1, 0x10}, {0, 0}};
    for (const many_case &c : cases) {
        Zol_fix_turn_undead = c.fix;
        object *a = undead(2, 28), *b = undead(2, 29), *third = undead(2, 30);
        EXPECT_EQ(attempt(5, 1, 2), 2) << c.fix;
        EXPECT_LT(a->shields, F1_0);
        EXPECT_LT(b->shields, F1_0);
        EXPECT_EQ(third->shields, 8 * F1_0);
        EXPECT_EQ(zol_combat_priest_turn_bits(third) & 0x10, c.third_bits) << c.fix;
        for (object *o : {a, b, third})
            o->flags |= OF_SHOULD_BE_DEAD;
    }
    Zol_fix_turn_undead = 1;
    EXPECT_GE(said("You destroyed the Skeleton."), 4);
}

TEST_F(PlayerCombat, AShotWithoutItsLauncherIsDroppedWithItsMessage)
{
    HudCapture hud;
    // The arm model of weapons without a letter of their own ('g').
    objlayer_model("hmcg_p.pof", 3 * F1_0, 192, F1_0, 3 * F1_0);
    Zol_objects_enabled = 1;
    GameTime = 10 * F1_0;
    FrameTime = 1092;
    struct launcher_case {
        int weapon;
        const char *message;
    } cases[] = {{43, "You need a bow to fire arrows."}, {44, "You need a crossbow to fire bolts."}};
    for (const launcher_case &c : cases) {
        int e = zol_inventory_append(5, c.weapon, 5);
        Zol_char.hand = zol_item_ref{0, (int8_t)e};
        zol_combat_frame();
        GameTime += FrameTime;
        EXPECT_EQ(zol_combat_player_attack(), 1);
        zol_combat_frame();
        EXPECT_EQ(zol_combat_attack_pending(), 0) << c.weapon;
        ASSERT_FALSE(hud.messages.empty());
        EXPECT_EQ(hud.messages.back(), c.message);
        EXPECT_EQ(objlog_count("combat: shot request accepted"), 0);
        GameTime += FrameTime;
    }
}

} // namespace
