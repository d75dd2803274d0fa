// The thief skills: the d100 roll, Move Silently and hiding, the creatures'
// questions, Open Locks, the racial search for secret doors, the texture
// classes, climbing walls and ladders, and the scenery trap. Rolls are
// steered by seeds found with an independent copy of the generator.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/base/datafiles.h"
#include "engine/base/settings.h"
#include "engine/base/timer.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/character/climb.h"
#include "engine/character/equip.h"
#include "engine/character/scenerytrap.h"
#include "engine/character/thief.h"
#include "engine/character/thieflock.h"
#include "engine/character/thiefsearch.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"
#include "engine/world/segment.h"
#include "engine/world/walkinput.h"
#include "engine/world/walkphys.h"
#include "engine/world/walls.h"
#include "tests/support/guards/hud_capture.h"
#include "tests/support/guards/log_capture.h"
#include "tests/support/setups/charlog_reader.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/table_writer.h"
#include "tests/support/writers/thief_level.h"

namespace {

// Steps its state as a linear congruential generator and returns bits 16 to 30, a number from 0 to
// 32767. The struct is an aggregate, so RefRand r{seed} starts from exactly the value that the
// tests hand to zol_srand.
struct RefRand {
    uint32_t s;
    int next()
    {
        // The product is meant to wrap modulo 2^32. The state has to stay unsigned, since signed
        // overflow would be undefined.
        s = s * 214013u + 2531011u;
        return (int)((s >> 16) & 0x7FFF);
    }
};

// The first seed whose first die of n sides shows v.
uint32_t seed_for(int sides, int v)
{
    // There is no upper limit, so v must lie in 1..sides or the search does not end. For seed 1
    // the state becomes 2745024 and next() gives 41, which is 42 on a d100 and 6 on a d6.
    for (uint32_t seed = 1;; seed++) {
        RefRand r{seed};
        if (r.next() % sides + 1 == v)
            return seed;
    }
}

// The order of the two monsters matters, because the tests reach them by number: 0 is the humanoid
// Kobold and 1 is the Ooze, which lacks the humanoid word. Weapon 40 is the melee weapon and 41
// the projectile one.
std::string thief_tables(void)
{
    return character_item_lines({{'W', 40, "fighter_use thief_use damage_dice=6 #damage_dice=1"},
                                 {'W', 41, "fighter_use thief_use attack_type=projectile arrow damage_dice=6"}}) +
           "$MONSTER name=\"Kobold\" model=kobold.pof thac0=20 max_hit_points=8 humanoid\n"
           "$MONSTER name=\"Ooze\" model=kobold.pof thac0=20 max_hit_points=8\n";
}

// Gives each test a small mine, a player and a level 4 character of class 3, the thief. Nearly
// everything it touches is global, so the state is cleared both before and after a test. The
// Zol_fix_ switches are not reset here, so a test that turns one off has to turn it on again
// itself.
class Thief : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-thief"); }
    void SetUp() override
    {
        objlayer_begin();
        // The monster lines in the tables name this model, so it is set up before they are read.
        objlayer_model("kobold.pof", 3 * F1_0, 4, F1_0, 2 * F1_0);
        objlayer_tables(thief_tables());
        objlayer_mine_level(thief_level());
        thief_textures_install();
        // Building a level may put the player elsewhere, so the pointer is read after that step. A
        // test that builds another mine has to read it again.
        player = ConsoleObject;
        player->orientation = fix_matrix{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
        std::memset(&Zol_char, 0, sizeof Zol_char);
        zol_inventory_clear();
        zol_thief_reset();
        // Both times lie one second before time zero while the clock starts at 100 seconds, so the
        // half-second key delay cannot swallow a test's first press.
        Lock_time = Climb_key_time = -0x10000;
        Zol_player_state = 0;
        Zol_move_mode = 0;
        Zol_objects_enabled = 1;
        GameTime = 100 * F1_0;
        character(3, 4);
    }
    void TearDown() override
    {
        std::memset(&Zol_char, 0, sizeof Zol_char);
        zol_inventory_clear();
        zol_thief_reset();
        Zol_player_state = 0;
        objlayer_end();
    }

    object *player = nullptr;

    // Starts from zeroed memory, so skills, race, flags and thief_flag have to be set after this
    // call. Zero is a usable index and class number, hence the explicit -1 for absent classes and
    // empty slots. The inventory itself is left alone, and a test that changes equipment between
    // rows clears it separately.
    static void character(int cls, int level)
    {
        std::memset(&Zol_char, 0, sizeof Zol_char);
        Zol_char.valid = 1;
        Zol_char.class1 = (int8_t)cls;
        Zol_char.class2 = Zol_char.class3 = -1;
        Zol_char.level1 = (int16_t)level;
        Zol_char.hand = zol_item_ref{0, -1};
        for (zol_item_ref &r : Zol_char.worn)
            r = zol_item_ref{0, -1};
        for (zol_item_ref &r : Zol_char.hot_key)
            r = zol_item_ref{0, -1};
    }
    // Adding the armor to the inventory and wearing it are two steps: the worn slot refers to the
    // entry by the index that the append returned. Clearing the inventory afterwards would leave
    // that index stale.
    static void wear_armor(int id)
    {
        int e = zol_inventory_append(ITEM_ARMOR, id, 1);
        Zol_char.worn[WORN_ARMOR] = zol_item_ref{0, (int8_t)e};
    }
    // Writes the hand slot directly, so nothing is derived again from the new weapon here.
    static void hold(int weapon)
    {
        int e = zol_inventory_append(ITEM_WEAPON, weapon, 1);
        Zol_char.hand = zol_item_ref{0, (int8_t)e};
    }
    // Puts the player on the z axis, looking along +z or turned half round towards -z. The turn
    // negates both the right and the forward vector, which keeps the matrix a proper rotation. The
    // segment found is passed straight to the relink, so z must lie inside the mine.
    void place(double z, int face_plus_z)
    {
        player->pos = objlayer_v(0, 0, z);
        player->orientation = face_plus_z ? fix_matrix{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}}
                                          : fix_matrix{{-F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, -F1_0}};
        obj_relink(0, find_point_seg(&player->pos, -1));
    }
    // One second is twice the half-second key delay, so the next key press is accepted.
    void later(void) { GameTime += F1_0; }
};

// ---- the roll ----

TEST_F(Thief, TheRollTakesEachNumbersSkillAndItsAutomaticSuccess)
{
    // Fails when a roll reads the wrong skill: the five values differ, and the order of the record
    // is not the order of the roll numbers.
    CharLogReader log;
    // hide, silent, find traps, climb, open locks in the record.
    const int skills[5] = {11, 22, 33, 44, 55};
    for (int i = 0; i < 5; i++)
        Zol_char.skill[i] = skills[i];
    // The last column is the skill the roll should use. A matching effect raises it to 100, an
    // effect that belongs to another roll leaves it at 11, and roll numbers outside the table
    // count as skill 0.
    struct roll_case {
        int roll;
        uint32_t effects;
        int skill;
    } cases[] = {
        {THIEF_ROLL_HIDE, 0, 11},
        {THIEF_ROLL_SILENT, 0, 22},
        {THIEF_ROLL_LOCKS, 0, 55},
        {THIEF_ROLL_TRAPS, 0, 33},
        {THIEF_ROLL_CLIMB, 0, 44},
        {THIEF_ROLL_TRAPS, EFFECT_FIND_TRAPS, 100},
        {THIEF_ROLL_CLIMB, EFFECT_LEVITATE, 100},
        {THIEF_ROLL_CLIMB, EFFECT_SPIDER_CLIMB, 100},
        {THIEF_ROLL_HIDE, EFFECT_FIND_TRAPS, 11},
        {7, 0, 0},
        {-1, 0, 0},
    };
    for (const roll_case &c : cases) {
        player->effects = c.effects;
        // Tests both sides of the limit: with skill 11 a die of 11 succeeds and 12 fails.
        for (int d100 : {c.skill, c.skill + 1}) {
            // Skill 0 leaves just the die 1, which must fail, and skill 100 leaves just the die
            // 100, which must succeed.
            if (d100 < 1 || d100 > 100)
                continue;
            zol_srand(seed_for(100, d100));
            // No die shows -1, so a roll that did not store its result would be noticed.
            int got = -1;
            EXPECT_EQ(zol_thief_roll(c.roll, &got), d100 <= c.skill) << c.roll << " " << d100;
            EXPECT_EQ(got, d100);
        }
    }
    player->effects = 0;
    zol_srand(seed_for(100, 56));
    // The caller may pass null when it does not need the die. 56 against 55 is the smallest
    // failing roll.
    zol_thief_roll(THIEF_ROLL_LOCKS, nullptr);
    EXPECT_TRUE(log.has("thief: Open Locks 55, d100 56: failure"));
}

TEST_F(Thief, TheSerialIsTheThiefLevelPlusTwo)
{
    // The thief is the second class here, so level2 counts: 3 + 2 = 5. When class2 becomes 1 the
    // serial falls back to level1, 7 + 2 = 9.
    Zol_char.class1 = 2;
    Zol_char.class2 = 3;
    Zol_char.level1 = 7;
    Zol_char.level2 = 3;
    EXPECT_EQ(zol_thief_serial(), 5);
    Zol_char.class2 = 1;
    EXPECT_EQ(zol_thief_serial(), 9) << "the first class's level when the second is no thief";
    // 254 + 2 = 256, which wraps to 0 in 8 bits.
    Zol_char.level1 = 254;
    EXPECT_EQ(zol_thief_serial(), 0) << "kept in 8 bits";
}

// ---- move silently ----

TEST_F(Thief, MoveSilentlyKey)
{
    // Follows the key through a failed roll, the delay, switching off and a successful roll, then
    // tries classes, races and armor with a die that no listed skill can meet.
    HudCapture hud;
    CharLogReader log;
    Zol_char.skill[1] = 40;
    // A failed roll tells the player he moves silently; the creatures know better.
    zol_srand(seed_for(100, 41));
    zol_thief_move_silently();
    EXPECT_EQ(Zol_thief_bits, THIEF_SILENT_FAILED);
    EXPECT_EQ(hud.messages.back(), "You are moving silently.");
    EXPECT_TRUE(log.has("thief: move silently failed (the player is not told)"));
    // A second press within half a second does nothing.
    GameTime += 0x7FFF;
    zol_thief_move_silently();
    EXPECT_EQ(Zol_thief_bits, THIEF_SILENT_FAILED);
    // After it the key switches it off, then on again with a roll.
    GameTime += 1;
    zol_thief_move_silently();
    EXPECT_EQ(Zol_thief_bits, 0);
    EXPECT_EQ(hud.messages.back(), "You are no longer moving silently.");
    // Switching off counts as a press too, so time has to pass before the key works again.
    later();
    zol_srand(seed_for(100, 40));
    zol_thief_move_silently();
    EXPECT_EQ(Zol_thief_bits, THIEF_SILENT);
    EXPECT_TRUE(log.has("thief: move silently on"));

    // The armor column is an armor number, with -1 for none, and the message column holds the
    // start of the expected text. Skill 0 for the elf and the halfling shows that their result
    // does not come from the thief skill.
    struct race_case {
        int cls, race, skill, armor;
        int bits;
        const char *message;
    } cases[] = {
        {2, 2, 0, -1, THIEF_SILENT, "You are moving silently."},           // an elf: no roll
        {2, 4, 0, 7, 0, "You cannot move silently in metal armor."},       // a halfling in plate
        {2, 0, 0, -1, 0, "You cannot perform this action."},               // a human fighter
        {3, 0, 40, 7, 0, "You cannot perform this action while wearing "}, // a thief in plate
        {2, 2, 0, 5, THIEF_SILENT, "You are moving silently."},            // leather is not metal
    };
    for (const race_case &c : cases) {
        character(c.cls, 0);
        zol_inventory_clear();
        Zol_char.race = (int8_t)c.race;
        Zol_char.skill[1] = c.skill;
        if (c.armor >= 0)
            wear_armor(c.armor);
        // Clears the silent bit left by the row before. Otherwise this press would switch silence
        // off instead of trying it.
        zol_thief_reset();
        later();
        // The die is fixed at 100, above the skills of 0 and 40 used here. A row that still ends
        // in THIEF_SILENT therefore got there without a roll.
        zol_srand(seed_for(100, 100));
        zol_thief_move_silently();
        EXPECT_EQ(Zol_thief_bits, c.bits) << c.cls << " " << c.race;
        // Compares just the beginning, because the refusal for a thief in armor goes on after the
        // words given in the table.
        EXPECT_EQ(hud.messages.back().compare(0, std::strlen(c.message), c.message), 0) << hud.messages.back();
    }
}

// ---- hiding ----

TEST_F(Thief, HidingIsTriedOncePerStop)
{
    // Walks the player through stops and starts and counts the rolls in the log. Moving arms one
    // try, the next still frame uses it up, and further still frames do nothing until he has moved
    // again.
    CharLogReader log;
    Zol_char.skill[0] = 30;
    // Sets the speed once and runs n frames with it. The velocity remains after the call.
    auto frames_at = [&](fix speed, int n) {
        player->mtype.phys_info.velocity = fix_vector{0, 0, speed};
        for (int i = 0; i < n; i++)
            zol_thief_frame();
    };
    // Counts the log lines that start with the name of the skill. rfind with position 0 looks at
    // the start of the line alone.
    auto tries = [&]() {
        int n = 0;
        for (const std::string &l : log.lines())
            n += l.rfind("thief: Hide In Shadows", 0) == 0;
        return n;
    };
    // Standing still from the beginning gives no try, since nothing has armed one yet.
    frames_at(0, 3);
    EXPECT_EQ(tries(), 0) << "never moved";
    frames_at(115, 2);
    // 31 against skill 30 fails by one, and the later seed for 30 succeeds on the limit. The three
    // still frames after this seed must produce a single roll.
    zol_srand(seed_for(100, 31));
    frames_at(0, 3);
    EXPECT_EQ(tries(), 1);
    EXPECT_EQ(Zol_thief_bits, THIEF_HIDE_FAILED);
    frames_at(114, 2); // not above 114: still standing
    EXPECT_EQ(tries(), 1);
    frames_at(115, 1);
    zol_srand(seed_for(100, 30));
    frames_at(0, 1);
    EXPECT_EQ(tries(), 2);
    EXPECT_EQ(Zol_thief_bits & THIEF_HIDDEN, THIEF_HIDDEN);
    EXPECT_TRUE(log.has("thief: hide in shadows made"));
    // Moving again or attacking ends it.
    Zol_move_mode = 1;
    frames_at(0, 1);
    EXPECT_EQ(Zol_thief_bits & (THIEF_HIDDEN | THIEF_HIDE_FAILED), 0);
    Zol_move_mode = 0;
    // The attack must clear hiding and searching but leave silence in place, so the three bits are
    // set together.
    Zol_thief_bits = THIEF_HIDDEN | THIEF_SEARCHING | THIEF_SILENT;
    zol_thief_attack();
    EXPECT_EQ(Zol_thief_bits, THIEF_SILENT);
    EXPECT_TRUE(log.has("thief: the attack ends hiding and searching"));
}

// ---- what the creatures ask ----

TEST_F(Thief, SeeingInvisibleAndTheHiddenPlayer)
{
    object *c = objlayer_object(OBJ_ROBOT, 1, objlayer_v(0, 0, 30), CT_AI, MT_PHYSICS, RT_POLYOBJ);
    ASSERT_NE(c, nullptr);
    // A creature sees the invisible through flag 0x200, or with at least 80 hit points and an iq
    // of at least 130. The rows 79/130 and 80/129 each miss one limit by one.
    struct type_case {
        uint32_t flags;
        int hp, iq, sees;
    } cases[] = {
        {0x200, 8, 0, 1}, {0, 80, 130, 1}, {0, 79, 130, 0}, {0, 80, 129, 0}, {0, 8, 200, 0},
    };
    for (const type_case &t : cases) {
        // The creature is of type 1, so changing this table entry changes what is asked about it.
        Monster_info[1].flags = t.flags;
        Monster_info[1].max_hit_points = t.hp;
        Monster_info[1].iq = t.iq;
        EXPECT_EQ(zol_thief_sees_invisible(c), t.sees) << t.hp << " " << t.iq;
        Zol_thief_bits = THIEF_HIDDEN;
        c->effects = 0;
        // Hiding works exactly on the creatures that cannot see the invisible. The checks below
        // take away one condition at a time, first the creature's sight and then the hidden bit.
        EXPECT_EQ(zol_thief_hidden_from(c), !t.sees);
        c->effects = EFFECT_BLINDNESS;
        EXPECT_EQ(zol_thief_hidden_from(c), 0) << "a blind creature is not fooled by hiding";
        Zol_thief_bits = 0;
        c->effects = 0;
        EXPECT_EQ(zol_thief_hidden_from(c), 0) << "not hidden, not invisible";
    }
    // The player is not a creature, so both questions answer 0 for him.
    EXPECT_EQ(zol_thief_sees_invisible(player), 0);
    EXPECT_EQ(zol_thief_hidden_from(player), 0);
}

TEST_F(Thief, BackstabNeedsEveryCondition)
{
    CharLogReader log;
    // Replaces the fixture's level with a plain mine, so the player pointer is read again and the
    // creatures are made only afterwards.
    objlayer_mine(3);
    player = ConsoleObject;
    player->orientation = fix_matrix{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    object *kobold = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 30), CT_AI, MT_PHYSICS, RT_POLYOBJ);
    object *ooze = objlayer_object(OBJ_ROBOT, 1, objlayer_v(0, 0, 35), CT_AI, MT_PHYSICS, RT_POLYOBJ);
    ASSERT_TRUE(kobold && ooze);
    Monster_info[1].flags = 0;
    // The player looks along +z. A target with the same matrix turns its back to him, and one
    // turned half round faces him.
    const fix_matrix away{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    const fix_matrix facing{{-F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, -F1_0}};
    // The first row meets every condition and the others break it. Two rows turn the repair off:
    // then facing the player no longer prevents the stab, but a creature in the fight does.
    struct stab_case {
        const char *what;
        int thief_flag, silent, weapon, ooze, faces, fix_backstab, fighting, value;
        int want;
    } cases[] = {
        {"all hold", 1, 1, 40, 0, 0, 1, 0, 0, 1},
        {"not made a thief", 0, 1, 40, 0, 0, 1, 0, 0, 0},
        {"not silent", 1, 0, 40, 0, 0, 1, 0, 0, 0},
        {"no weapon", 1, 1, -1, 0, 0, 1, 0, 0, 0},
        {"a missile weapon", 1, 1, 41, 0, 0, 1, 0, 0, 0},
        {"not humanoid", 1, 1, 40, 1, 0, 1, 0, 0, 0},
        {"it faces the player", 1, 1, 40, 0, 1, 1, 0, 0, 0},
        {"faces him, without the repair", 1, 1, 40, 0, 1, 0, 0, 0, 1},
        {"a creature in the fight watches", 1, 1, 40, 0, 0, 0, 1, 0, 0},
        {"a negative value", 1, 1, 40, 0, 0, 1, 0, -1, 0},
    };
    for (const stab_case &c : cases) {
        character(3, 3);
        zol_inventory_clear();
        // Has to follow character(), which zeroes the flag along with the rest of the record.
        Zol_char.thief_flag = (int16_t)c.thief_flag;
        Zol_thief_bits = c.silent ? THIEF_SILENT : 0;
        if (c.weapon >= 0)
            hold(c.weapon);
        object *target = c.ooze ? ooze : kobold;
        target->orientation = c.faces ? facing : away;
        Zol_fix_backstab = c.fix_backstab;
        // The kobold is both the target and the fighting creature in that row. Writing 0 otherwise
        // keeps its state from reaching the next row.
        Ail[zol_objnum(kobold)].act = c.fighting ? 2 : 0;
        EXPECT_EQ(zol_thief_backstab_check(target, c.value), c.want) << c.what;
    }
    // The switch is global, so it is put back for the tests that follow.
    Zol_fix_backstab = 1;
    Ail[zol_objnum(kobold)].act = 0;
    EXPECT_TRUE(log.has("thief: no backstab on obj " + std::to_string(zol_objnum(kobold)) +
                        " Kobold, the player is in front of it"));
    EXPECT_TRUE(log.has("thief: backstab on obj " + std::to_string(zol_objnum(kobold)) + " Kobold"));
}

// ---- open locks ----

TEST_F(Thief, PickingTheLockOfTheDoorAhead)
{
    HudCapture hud;
    CharLogReader log;
    // The same wall goes through the whole sequence: refused, failed, barred, picked, already open
    // and magically locked. Each step relies on the state the one before left in it.
    wall &w = Walls[THIEF_LOCK_WALL];
    // Skill 0: refused.
    zol_thief_open_locks();
    EXPECT_EQ(hud.messages.back(), "You cannot perform this action.");
    Zol_char.skill[4] = 50;
    // A failure at level 5 (serial 6) bars the lock until level 6.
    later();
    // 51 against skill 50 fails. The wall then keeps the thief's serial, level 4 + 2 = 6.
    zol_srand(seed_for(100, 51));
    zol_thief_open_locks();
    EXPECT_EQ(hud.messages.back(), "This lock is currently too difficult for you to pick.");
    EXPECT_EQ(zol_thief_wall_lock_serial(&w), 6);
    EXPECT_TRUE(log.has("thief: pick the lock of wall 0 (seg 0 side 4)"));
    later();
    // The serial is still 6, no higher than the one kept in the wall, so the key is refused.
    zol_thief_open_locks();
    EXPECT_EQ(hud.messages.back(), "You are not yet ready to pick this lock.");
    // Level 5 makes the serial 7, above the stored 6, and a new attempt is allowed. The die of 50
    // succeeds on the limit, and success sets the stored serial back to 0.
    Zol_char.level1 = 5;
    later();
    zol_srand(seed_for(100, 50));
    zol_thief_open_locks();
    EXPECT_EQ(hud.messages.back(), "You have successfully picked this lock!");
    EXPECT_FALSE(w.flags & WALL_DOOR_LOCKED);
    EXPECT_EQ(zol_thief_wall_lock_serial(&w), 0);
    later();
    zol_thief_open_locks();
    EXPECT_EQ(hud.messages.back(), "This door is not locked.");
    // A lock without the ordinary-lock bit is never picked.
    w.flags |= WALL_DOOR_LOCKED;
    w.keys = 4;
    later();
    zol_thief_open_locks();
    EXPECT_EQ(hud.messages.back(), "Strong magic prevents you from picking this lock.");
    // Within half a second a press does nothing; a level load clears the bytes.
    size_t n = hud.messages.size();
    GameTime += 0x7FFF;
    zol_thief_open_locks();
    EXPECT_EQ(hud.messages.size(), n);
    // The failed serial and the searched mark both live in the wall's pad field. Both are set so
    // that the load has something to clear from each.
    zol_thief_set_wall_lock_serial(&w, 6);
    zol_thief_set_wall_searched(&w, 1);
    zol_thief_level_loaded();
    EXPECT_EQ(w.pad, 0);
}

// ---- secret doors, classes ----

TEST_F(Thief, TheTextureClassesOfTheSides)
{
    Test_log.clear();
    // Sends the log to Test_log so that the counts can be checked. The sink is global and is taken
    // away at the end of the test.
    Zol_log_sink = test_log_sink;
    // surface_kind also holds the mark for a found secret door, so the class has to be masked out
    // before it is compared.
    auto cls = [](int s, int k) { return Segments[s].sides[k].surface_kind & SIDE_CLASS_MASK; };
    zol_thief_level_textures();
    EXPECT_EQ(cls(0, 0), SIDE_WATER);
    EXPECT_EQ(cls(0, 2), SIDE_WOOD);
    EXPECT_EQ(cls(1, 0), SIDE_WATER) << "water and wood together are water after the repair";
    EXPECT_EQ(cls(2, 0), SIDE_LAVA) << "a solid lava wall stays lava";
    EXPECT_EQ(cls(0, 1), SIDE_STONE);
    // The two walls are the two sides of one door, which is why the log counts 2 secret doors.
    EXPECT_TRUE(Walls[THIEF_SECRET_WALL].flags & WALL_SECRET_DOOR);
    EXPECT_TRUE(Walls[THIEF_SECRET_WALL + 1].flags & WALL_SECRET_DOOR);
    EXPECT_FALSE(Walls[THIEF_LOCK_WALL].flags & WALL_SECRET_DOOR);
    EXPECT_TRUE(test_logged("Level textures (0xA6F89): 57 of 61 names not found, sides: 2 water, 1 lava, 2 wood; "
                            "2 secret doors"));
    EXPECT_TRUE(test_logged("Level textures (Zol_fix_lava_sides): 1 sides with water and wood are water, 0 lava "
                            "sides that are not drawn are not lava"));
    EXPECT_TRUE(test_logged_prefix("Level textures: not found (water): water1 water2 wfal01"));

    // Without the repair the mixed side is lava.
    Zol_fix_lava_sides = 0;
    zol_thief_level_textures();
    EXPECT_EQ(cls(1, 0), SIDE_LAVA);
    Zol_fix_lava_sides = 1;

    // A lava side that is not drawn (an open side) is not lava after it.
    Segments[0].sides[4].tmap_num = THIEF_TEX_LAVA;
    Walls[THIEF_LOCK_WALL].type = WALL_OPEN;
    zol_thief_level_textures();
    EXPECT_EQ(cls(0, 4), SIDE_STONE);

    // With -origchar a missing name is texture 0, which then counts as
    // every class: the stone sides too, and the stone doors are secret.
    Walls[THIEF_LOCK_WALL].type = WALL_DOOR;
    Segments[0].sides[4].tmap_num = THIEF_TEX_STONE;
    Zol_fix_secret_door_names = 0;
    zol_thief_level_textures();
    Zol_fix_secret_door_names = 1;
    EXPECT_EQ(cls(0, 1), SIDE_LAVA);
    EXPECT_TRUE(Walls[THIEF_LOCK_WALL].flags & WALL_SECRET_DOOR);
    Zol_log_sink = nullptr;
}

TEST_F(Thief, TheRacialSearchRollsOncePerWall)
{
    HudCapture hud;
    CharLogReader log;
    // This pass sets the secret-door flags on the walls, so it runs before the search.
    zol_thief_level_textures();
    // The d6 column is the die to force. Race 4 finds on 3 but not on 4, race 1 even on a 6, and a
    // half-elf on 5 but not on 6. Race 9 does not find with a 4.
    struct race_case {
        int race, half_elf, d6, finds;
    } cases[] = {
        {4, 0, 3, 1}, {4, 0, 4, 0}, {1, 0, 6, 1}, {0, 1, 5, 1}, {0, 1, 6, 0}, {9, 0, 4, 0},
    };
    for (const race_case &c : cases) {
        character(2, 0);
        Zol_char.race = (int8_t)c.race;
        Zol_char.flags = c.half_elf;
        // Clears the searched mark of the wall. Without this only the first row would roll.
        zol_thief_level_loaded();
        // Removes the found marks of the row before from both sides of the door. It also leaves
        // class value 0, which the dwarf in the third row accepts as stone.
        Segments[1].sides[4].surface_kind = Segments[2].sides[5].surface_kind = 0;
        zol_srand(seed_for(6, c.d6));
        zol_thief_racial_search(1, 4);
        EXPECT_EQ((Segments[1].sides[4].surface_kind & SIDE_SECRET_FOUND) != 0, c.finds != 0) << c.race;
        EXPECT_EQ((Segments[2].sides[5].surface_kind & SIDE_SECRET_FOUND) != 0, c.finds != 0) << "the other side";
        // Never again on this level, whatever the roll.
        size_t lines = log.lines().size();
        // A 1 would be the best possible die, so an unchanged log shows that the wall is not tried
        // again, not that a new roll failed.
        zol_srand(seed_for(6, 1));
        zol_thief_racial_search(1, 4);
        EXPECT_EQ(log.lines().size(), lines) << c.race;
    }
    EXPECT_TRUE(log.has("thief: racial search, wall 2 (seg 1 side 4 type 2): d6 3 against 3"));
    EXPECT_TRUE(log.has("thief: secret wall found at seg 1 side 4"));
    EXPECT_EQ(hud.messages.front(), "You found a secret door!");

    // A dwarf looks at stone sides only; the wall still counts as looked at.
    character(2, 0);
    Zol_char.race = 1;
    zol_thief_level_loaded();
    // No log line means that no die was thrown, yet the wall is marked as searched. A dwarf who
    // has passed it once gets no later roll for it on this level.
    Segments[1].sides[4].surface_kind = SIDE_WOOD;
    size_t lines = log.lines().size();
    zol_thief_racial_search(1, 4);
    EXPECT_EQ(log.lines().size(), lines);
    EXPECT_EQ(zol_thief_wall_searched(&Walls[THIEF_SECRET_WALL]), 1);
}

TEST_F(Thief, GoingToTheSecretDoor)
{
    CharLogReader log;
    zol_thief_level_textures();
    // The argument counts wall sides, not doors: 0 is the side in segment 1, 1 is the same door
    // seen from segment 2, and 2 is past the end and returns 0.
    EXPECT_EQ(zol_thief_goto_secret(0), 1);
    EXPECT_EQ(player->segnum, 1);
    // 0xF000 is 0.9375 in 16.16 fixed point, so the view may be slightly off the z axis but not
    // far.
    EXPECT_GT(player->orientation.fvec.z, 0xF000) << "turned towards side 4";
    EXPECT_TRUE(log.has("script: secret wall 2 (type 2 flags 0x40) at seg 1 side 4"));
    EXPECT_EQ(zol_thief_goto_secret(1), 1) << "the other side of the door";
    EXPECT_EQ(player->segnum, 2);
    EXPECT_EQ(zol_thief_goto_secret(2), 0);
    EXPECT_TRUE(log.has("script: no such secret wall"));
}

// ---- climbing ----

TEST_F(Thief, TakingHoldOfALadderOrAWall)
{
    HudCapture hud;
    CharLogReader log;
    // Each row sets up the character, the place and the die, then gives the expected walk state,
    // thief bits and message. A null message means that nothing may be shown.
    struct climb_case {
        const char *what;
        int cls, skill, armor, weapon;
        uint32_t effects;
        double z;
        int facing_plus_z, d100;
        uint8_t state;
        int bits;
        const char *message;
    } cases[] = {
        // The ladder on side 4 of cube 2 (z = 60): anyone, no roll.
        {"a fighter takes the ladder", 2, 0, -1, -1, 0, 52, 1, 100, WALK_CLIMBING, 0, nullptr},
        {"ten units off is too far", 2, 0, -1, -1, 0, 50, 1, 100, 0, 0, nullptr},
        {"it must face the ladder", 2, 0, -1, -1, 0, 52, 0, 100, 0, 0, nullptr},
        // The bare wall at z = 0 behind the start.
        {"a fighter without skill", 2, 0, -1, -1, 0, 5, 0, 1, 0, 0, "You cannot perform this action."},
        {"a thief in plate", 3, 90, 7, -1, 0, 5, 0, 1, 0, 0, "You cannot perform this action while wearing "},
        {"a thief climbs", 3, 60, -1, -1, 0, 5, 0, 60, WALK_CLIMBING, THIEF_CLIMBING, nullptr},
        {"a thief slips", 3, 60, -1, -1, 0, 5, 0, 61, 0, 0, "You cannot get a good grip."},
        {"spider climb never fails", 2, 0, -1, -1, EFFECT_SPIDER_CLIMB, 5, 0, 100, WALK_CLIMBING, THIEF_CLIMBING,
         nullptr},
        {"the sword is put away", 3, 100, -1, 40, 0, 5, 0, 1, WALK_CLIMBING, THIEF_CLIMBING, nullptr},
    };
    for (const climb_case &c : cases) {
        character(c.cls, 3);
        // The entries appended below are stored by index, so the old inventory must go before them
        // and not after.
        zol_inventory_clear();
        Zol_char.skill[3] = c.skill;
        char_base()->skill[3] = c.skill; // the hand's change derives the record again
        if (c.armor >= 0)
            wear_armor(c.armor);
        if (c.weapon >= 0)
            hold(c.weapon);
        player->effects = c.effects;
        zol_thief_reset();
        Zol_player_state = 0;
        // Rows without a message require an empty list, so messages from earlier rows have to be
        // removed.
        hud.messages.clear();
        place(c.z, c.facing_plus_z);
        later();
        zol_srand(seed_for(100, c.d100));
        zol_thief_climb_key(player);
        EXPECT_EQ(Zol_player_state, c.state) << c.what;
        EXPECT_EQ(Zol_thief_bits, c.bits) << c.what;
        if (c.message) {
            // An assertion that ends the test is needed here, as back() on an empty list would be
            // undefined.
            ASSERT_FALSE(hud.messages.empty()) << c.what;
            EXPECT_EQ(hud.messages.back().compare(0, std::strlen(c.message), c.message), 0) << hud.messages.back();
        } else {
            // The text after << is evaluated only when the check fails, and then the list has a
            // first message. A passing row does not call front() on an empty list.
            EXPECT_TRUE(hud.messages.empty()) << c.what << ": " << hud.messages.front();
        }
    }
    EXPECT_TRUE(log.has("climb: the player holds the ladder of seg 2 side 4"));
    EXPECT_TRUE(log.has("climb: the weapon is put away (Zol_fix_climb_weapon)"));
    // Checks the last row of the table: its weapon must have left the hand for the climb to begin.
    EXPECT_EQ(Zol_char.hand.index, -1);
    EXPECT_EQ(log.count_prefix("climb: metal armor '"), 1);

    // Without the put-away repair the armed thief is refused.
    character(3, 3);
    zol_inventory_clear();
    Zol_char.skill[3] = 60;
    hold(40);
    zol_thief_reset();
    Zol_player_state = 0;
    // Turned off for a single key press and back on before the results are checked. The thief has
    // the skill, so the weapon is what stops him.
    Zol_fix_climb_weapon = 0;
    place(5, 0);
    later();
    zol_thief_climb_key(player);
    Zol_fix_climb_weapon = 1;
    EXPECT_EQ(Zol_player_state, 0);
    EXPECT_EQ(hud.messages.back(), "You cannot climb while armed.");
}

TEST_F(Thief, ARefusalThatTheHeldKeyRepeatsShowsOncePerSecond)
{
    HudCapture hud;
    character(2, 0);
    place(5, 0);
    uint64_t now = 5000000;
    // The clock is a plain function pointer, and a lambda can become one only if it captures
    // nothing. The static pointer lets it reach the local time.
    static uint64_t *clock_now;
    clock_now = &now;
    timer_clock fake{[]() { return *clock_now; }, nullptr, nullptr};
    timer_set_clock(&fake);
    // later() moves the game clock by a full second, so the key delay lets each press through. The
    // real clock reads 5.0, 5.5, 6.0 and 6.5 seconds, and the refusal is shown at 5.0 and 6.0,
    // which makes two messages.
    for (int i = 0; i < 4; i++) { // presses half a second of game and real time apart
        later();
        zol_thief_climb_key(player);
        now += 500000;
    }
    // The installed clock reads a local variable of this test, so it must be removed before the
    // test returns.
    timer_set_clock(nullptr);
    EXPECT_EQ(hud.messages.size(), 2u);
}

TEST_F(Thief, TheClimbRollsEveryTwentyUnitsAboveThreeOnly)
{
    CharLogReader log;
    HudCapture hud;
    // Counts all climb rolls logged so far. The log grows from row to row, so each row compares
    // against a count taken before its frame.
    auto rolls = [&]() {
        int n = 0;
        for (const std::string &l : log.lines())
            n += l.rfind("thief: Climb Walls", 0) == 0;
        return n;
    };
    // y is the player's height and moved the distance climbed since the last check. Skill 1
    // against a die of 50 makes any roll fail, except under spider climb, where the roll is still
    // made but cannot fail.
    struct step_case {
        const char *what;
        double y, moved;
        uint32_t effects;
        int rolls, falls;
    } cases[] = {
        {"high, 21 climbed, a failed roll", 6, 21, 0, 1, 1},
        {"high, 19 climbed", 6, 19, 0, 0, 0},
        {"low, 21 climbed", -6, 21, 0, 0, 0},
        {"under spider climb", 6, 21, EFFECT_SPIDER_CLIMB, 1, 0},
    };
    for (const step_case &c : cases) {
        character(3, 3);
        Zol_char.skill[3] = 1;
        player->effects = c.effects;
        place(4, 0);
        player->pos.y = (fix)(c.y * 65536);
        // Climb_check remembers where the last check was made. Moving it down by 21 units makes a
        // roll due, and 19 units does not.
        Climb_check = player->pos;
        Climb_check.y -= (fix)(c.moved * 65536);
        Zol_thief_bits = THIEF_CLIMBING;
        Zol_player_state = WALK_CLIMBING;
        int before = rolls();
        zol_srand(seed_for(100, 50));
        fix_vector climb{0, 0, 0};
        zol_thief_climb_frame(player, &climb);
        EXPECT_EQ(rolls() - before, c.rolls) << c.what;
        EXPECT_EQ((Zol_player_state & WALK_FALLING) != 0, c.falls != 0) << c.what;
        EXPECT_EQ((Zol_thief_bits & THIEF_CLIMBING) == 0, c.falls != 0) << c.what;
        if (c.falls) {
            EXPECT_EQ(hud.messages.back(), "You just slipped!");
            // The climbed wall is at z = 0 and the player at z = 4, so a push away from it is
            // along +z.
            EXPECT_GT(climb.z, 0) << "pushed off the wall";
        }
    }

    // A water wall holds nobody: with no other side the climber falls.
    zol_thief_level_textures();
    character(3, 3);
    // With skill 100, and with the check position set to where he is, no roll can be the reason
    // for the fall.
    Zol_char.skill[3] = 100;
    player->effects = 0;
    place(10, 0);
    player->orientation = fix_matrix{{0, 0, F1_0}, {0, F1_0, 0}, {-F1_0, 0, 0}}; // facing -x, the water
    player->pos.x = -5 * F1_0;
    Zol_thief_bits = THIEF_CLIMBING;
    Zol_player_state = WALK_CLIMBING;
    Climb_check = player->pos;
    fix_vector climb{0, 0, 0};
    zol_thief_climb_frame(player, &climb);
    EXPECT_EQ(Zol_player_state & WALK_CLIMBING, 0);
    EXPECT_EQ(log.count_prefix("climb: PCONS: you fell! at height"), 1);
}

TEST_F(Thief, LadderSideAndClimbThrust)
{
    place(52, 1);
    // Returns the number of the ladder side, or -1 when the segment has none for this player.
    EXPECT_EQ(zol_thief_ladder_side(player, THIEF_LADDER_SEG), THIEF_LADDER_SIDE);
    EXPECT_EQ(zol_thief_ladder_side(player, 0), -1);
    // A ladder texture in the overlay counts; another overlay hides the base ladder.
    Segments[THIEF_LADDER_SEG].sides[THIEF_LADDER_SIDE].tmap_num2 = THIEF_TEX_WOOD | 0x4000;
    zol_thief_ladder_reset();
    EXPECT_EQ(zol_thief_ladder_side(player, THIEF_LADDER_SEG), -1);
    Segments[THIEF_LADDER_SEG].sides[THIEF_LADDER_SIDE].tmap_num2 = THIEF_TEX_LADDER4;
    EXPECT_EQ(zol_thief_ladder_side(player, THIEF_LADDER_SEG), THIEF_LADDER_SIDE);

    // Up on a ladder: forward and up, shifted by 1; on a wall by 3.
    struct thrust_case {
        int bits;
        fix up, side;
        fix_vector want;
    } cases[] = {
        {0, 8 * F1_0, 0, {0, 185363, 185363}},            // 4.0 along (0, 1, 1) / sqrt 2
        {THIEF_CLIMBING, 8 * F1_0, 0, {0, 46341, 46341}}, // 1.0
        {0, -8 * F1_0, 0, {0, -185363, 185363}},
        {0, 0, -4 * F1_0, {-2 * F1_0, 0, 0}},
    };
    for (const thrust_case &c : cases) {
        Zol_thief_bits = c.bits;
        // Zeroed so that a row does not see the thrust of the one before it.
        player->mtype.phys_info.thrust = fix_vector{0, 0, 0};
        zol_thief_climb_thrust(player, c.up, c.side);
        const fix_vector &t = player->mtype.phys_info.thrust;
        // A few units of play allow for the rounding of the fixed-point vector arithmetic.
        EXPECT_NEAR(t.x, c.want.x, 8);
        EXPECT_NEAR(t.y, c.want.y, 8);
        EXPECT_NEAR(t.z, c.want.z, 8);
    }
}

// ---- scenery trap ----

TEST_F(Thief, TheSceneryTrapFlags)
{
    Scenery_arg = 1;
    Zol_scenery_traps = 1;
    // The level is kept as single script flags, lowest bit first from flag 179. 21 is binary
    // 10101, so 179 and 183 are set and 180 is clear.
    zol_scenery_set_level(SCENERY_FLAG_FIND_LEVEL, 21);
    EXPECT_EQ(zol_scenery_level(SCENERY_FLAG_FIND_LEVEL), 21);
    EXPECT_EQ(zol_script_gflag(179), 1);
    EXPECT_EQ(zol_script_gflag(180), 0);
    EXPECT_EQ(zol_script_gflag(183), 1);
    zol_script_set_gflag(SCENERY_FLAG_DISABLED, 1);
    // This object is not an element of Objects, so it cannot be the trap piece even though the
    // disabled flag is set.
    object o41{};
    EXPECT_EQ(zol_scenery_trap_disabled(&o41), 0) << "another object";
    Current_level_num = 1;
    EXPECT_EQ(zol_scenery_trap_disabled(&Objects[SCENERY_TRAP_OBJECT]), 1);
    // The option outranks the script flag: the trap does not count as disabled while the flag is
    // still 1.
    Scenery_arg = 0; // -noscenerytraps
    EXPECT_EQ(zol_scenery_trap_disabled(&Objects[SCENERY_TRAP_OBJECT]), 0);
    Scenery_arg = 1;
    // Called with 2 it clears the trap's twelve script flags, 177 to 188.
    zol_scenery_trap_test(2);
    for (int f = 177; f <= 188; f++)
        EXPECT_EQ(zol_script_gflag(f), 0) << f;
    // These globals outlive the test, so they are put back before the next one.
    Scenery_arg = -1;
    Current_level_num = 0;
}

} // namespace

namespace {

// Object 41 of level 1 as the trapped piece of scenery, 8 units in front
// of the player.
object *scenery_trap_piece(void)
{
    object *o = nullptr;
    // Fills object slots until the wanted number exists. If the list is already that long, nothing
    // is made and the object in the slot is turned into the scenery.
    while (Highest_object_index < SCENERY_TRAP_OBJECT)
        o = objlayer_object(OBJ_POWERUP, 0, objlayer_v(0, 0, 5), CT_NONE, MT_NONE, RT_NONE);
    o = &Objects[SCENERY_TRAP_OBJECT];
    o->type = OBJ_DRESSING;
    o->flags = 0;
    // The position is written without relinking, so it must lie in the segment where the object
    // was created at z = 5. The caller checks that this is segment 0.
    o->pos = objlayer_v(0, 0, 18);
    return o;
}

// Covers a failed search, the wait for the next level, then finding and disabling in one search,
// and last the option that turns it off.
TEST_F(Thief, TheSceneryTrapIsFoundAndDisabledOncePerThiefLevel)
{
    HudCapture hud;
    CharLogReader log;
    Scenery_arg = 1;
    Zol_scenery_traps = 1;
    Current_level_num = 1;
    zol_scenery_trap_test(2);
    ASSERT_EQ(scenery_trap_piece()->segnum, 0);
    ASSERT_TRUE(zol_scenery_trap_exists());
    Zol_char.skill[2] = 40;
    Zol_auto_choice = 0;
    // A failed search at level 4 (serial 6) is not tried again until level 5.
    Search_reach = 0;
    // 41 against skill 40 fails by one, and the serial 4 + 2 = 6 is stored as the level of the
    // failed search.
    zol_srand(seed_for(100, 41));
    zol_scenery_trap_search();
    EXPECT_EQ(zol_scenery_level(SCENERY_FLAG_FIND_LEVEL), 6);
    EXPECT_EQ(zol_script_gflag(SCENERY_FLAG_FOUND), 0);
    zol_scenery_trap_search();
    // Two searches but one logged roll: the second was held back because the serial had not risen.
    // The reach counter still went up both times.
    EXPECT_EQ(log.count_prefix("thief: search the fire trap of obj 41"), 1);
    EXPECT_EQ(Search_reach, 2) << "still counted in reach";
    // At level 5 it is found and disabled.
    Zol_char.level1 = 5;
    uint32_t seed = 1;
    for (;; seed++) { // the find rolls 40, the disabling at most 40
        RefRand r{seed};
        int find = r.next() % 100 + 1;
        // The second die is drawn only after the first one fits, in the order in which the search
        // uses them. Each seed starts a new generator, so a rejected seed leaves nothing behind.
        if (find == 40 && r.next() % 100 + 1 <= 40)
            break;
    }
    zol_srand(seed);
    zol_scenery_trap_search();
    EXPECT_EQ(zol_script_gflag(SCENERY_FLAG_FOUND), 1);
    EXPECT_EQ(zol_script_gflag(SCENERY_FLAG_DISABLED), 1);
    EXPECT_EQ(hud.messages.back(), "You disabled the trap.");
    EXPECT_TRUE(log.has("thief: found the fire trap of obj 41 (seg 0 side 4)"));
    EXPECT_EQ(zol_scenery_trap_disabled(&Objects[SCENERY_TRAP_OBJECT]), 1);
    // With the options off it is never searched.
    zol_scenery_trap_test(2);
    Scenery_arg = 0;
    size_t lines = log.lines().size();
    zol_scenery_trap_search();
    EXPECT_EQ(log.lines().size(), lines);
    Scenery_arg = -1;
    Current_level_num = 0;
    // Returns the automatic choice to -1, as the test had forced it to 0.
    Zol_auto_choice = -1;
}

} // namespace
