// Combat of the role-playing layer: the attack roll and the hit test, the
// damage dice, damage to creatures (deaths, fallen trolls, corpses) and to
// the player (invulnerability, stone skin, the death sequence).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/base/key.h"
#include "engine/base/zrand.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/attack.h"
#include "engine/creatures/dice.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/game/player.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spelldice.h"
#include "engine/world/object.h"
#include "engine/character/xpmsg.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/setups/charlog_reader.h"
#include "tests/support/setups/objlayer.h"

// A seed whose first d20 rolls are the given ones (0: any value).
static uint32_t seed_for(std::vector<int> d20)
{
    // Seeds are tried from 1 upward until the wanted rolls come out in order, so the same list
    // always gives the same seed. A wanted value outside 0 to 20 would match no roll and the
    // search would never end.
    for (uint32_t s = 1;; s++) {
        zol_srand(s);
        bool ok = true;
        for (int want : d20) {
            // This is the same step by which the attack code gets its d20 from zol_rand(). If the
            // two drift apart, the seeds found here no longer force the rolls the tests name.
            int n = zol_rand() % 20 + 1;
            ok = ok && (want == 0 || n == want);
        }
        if (ok) {
            // The search has used up the matching rolls, so the generator is seeded again and the
            // next roll drawn is the first of the list.
            zol_srand(s);
            return s;
        }
    }
}

// The creature types used by the tests are the positions of the $MONSTER lines: 0 Kobold, 1 Cave
// Troll, 2 Sewer Rat, 3 Imp, 4 Ghoul. A line put in between shifts every later type and breaks the
// creature() calls and the Monster_info and Monster_ext indices.
static std::string tables(void)
{
    std::string t;
    // Weapons 0..75; 70 the Mace of Disruption.
    for (int w = 0; w < 76; w++) {
        t += "$WEAPON name=\"W" + std::to_string(w) + "\" damage_dice=4 #damage_dice=1";
        if (w == 1)
            t += " to_hit_bonus=2 damage_bonus=1 magic";
        t += "\n";
    }
    t += "$SPELL 0 name=\"Flame\" fire_damage_dice=6 #fire_damage_dice=1 fire_damage_level=1 damage_dice=4 "
         "#damage_dice=1\n";
    t += "$MONSTER name=\"Kobold\" model=kobold.pof thac0=20 armor_class=10 str=10 max_hit_points=8 humanoid "
         "moola=40\n";
    t += "$MONSTER name=\"Cave Troll\" model=kobold.pof thac0=15 max_hit_points=30 regeneration=2 damage_dice=6 "
         "#damage_dice=2\n";
    // The dice give 1d1+3 = 4, deliberately more than the 1 that DamageDiceRules expects, so that
    // the cap on a rat's bite shows.
    t += "$MONSTER name=\"Sewer Rat\" model=kobold.pof max_hit_points=2 rat=1 damage_dice=1 #damage_dice=1 "
         "damage_bonus=3\n";
    t += "$MONSTER name=\"Imp\" model=kobold.pof thac0=20 max_hit_points=40 extraplanar regeneration=1\n";
    t += "$MONSTER name=\"Ghoul\" model=kobold.pof max_hit_points=32 undead fire_immune\n";
    return t;
}

// Each test gets a fresh object layer with a mine of three cubes and the tables above. Death state
// and the Zol_ switches are globals, so a test that changes one puts it back.
class Combat : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-combat"); }
    void SetUp() override
    {
        objlayer_begin();
        // The model is registered before the tables, whose $MONSTER lines refer to it by name.
        objlayer_model("kobold.pof", 3 * F1_0, 4, F1_0, 2 * F1_0);
        objlayer_tables(tables());
        objlayer_mine(3);
        monster_ext_build();
        Zol_player_dead = 0;
        Player_death_stage = 0;
        Zol_damage_quiet = 0;
    }
    void TearDown() override
    {
        Zol_player_dead = 0; // the player lives for the next tests
        Player_death_stage = 0;
        objlayer_end();
    }
    // Puts a creature at x 0, y 0 and the given z. The hit points come from the argument and not
    // from the table, so a troll made without one has 8 and not 30.
    static object *creature(int type, double z = 30, int hp = 8)
    {
        object *o = objlayer_object(OBJ_ROBOT, (uint8_t)type, objlayer_v(0, 0, z), CT_AI, MT_PHYSICS, RT_POLYOBJ);
        // Shields are 16.16 fixed point, so whole hit points are scaled by F1_0.
        o->shields = hp * F1_0;
        return o;
    }
    static int messages_with(const std::string &prefix) { return objlog_count(prefix); }
};

TEST_F(Combat, NaturalRollsDecideWithoutTheHitTest)
{
    object *target = creature(0);
    object *attacker = creature(0, 40);
    target->effects = FX_STONESKIN;
    obj_stoneskin_hits(target) = 3;
    // Images enough that one takes every attack of these rolls.
    extra_effect &x = Xfx[zol_spell_extra_of(target)];
    // The extra effect record belongs to the target only while it carries the target's signature.
    x.signature = target->signature;
    x.images = 1000;
    int roll;
    // The target has images and stone skin at once, so a natural 20 that consulted either would
    // leave a trace in the counts.
    seed_for({20});
    EXPECT_EQ(zol_attack_roll(target, attacker, -1, &roll), ATTACK_NATURAL_20);
    EXPECT_EQ(obj_stoneskin_hits(target), 3) << "neither stone skin nor an image is used";
    // A natural 1 draws a second d20 against the attacker's strength. Forcing it to 1 keeps the
    // attacker from flinching.
    seed_for({1, 1});
    EXPECT_EQ(zol_attack_roll(target, attacker, -1, &roll), ATTACK_NATURAL_1);
    // Without the natural roll the image takes it, then the stone skin.
    seed_for({15});
    // A 15 would hit here, as THAC0 20 less armour class 10 needs only 10. The miss therefore
    // comes from the image.
    EXPECT_EQ(zol_attack_roll(target, attacker, -1, &roll), ATTACK_MISS);
    // With no image left the same 15 reaches the stone skin, which turns the hit into a miss and
    // drops from 3 to 2.
    x.images = 0;
    seed_for({15});
    EXPECT_EQ(zol_attack_roll(target, attacker, -1, &roll), ATTACK_MISS);
    EXPECT_EQ(obj_stoneskin_hits(target), 2);
    EXPECT_EQ(messages_with("attack: the stone skin of obj " + std::to_string(target - Objects)), 1);
    // Sleep and hold hit with no roll.
    target->effects = FX_HOLD;
    EXPECT_EQ(zol_attack_roll(target, attacker, -1, &roll), ATTACK_HIT);
    EXPECT_EQ(roll, 0);
    // With the switch off a held target is rolled for like any other, so the forced 1 misses.
    Zol_fix_hold_hit = 0;
    seed_for({1, 1});
    EXPECT_EQ(zol_attack_roll(target, attacker, -1, &roll), ATTACK_NATURAL_1);
    Zol_fix_hold_hit = 1;
}

// After a natural 1 the attacker rolls a second d20 and flinches when it is greater than its
// strength. Equality is enough to stay steady, so a strength of 20 never flinches, and a dead
// attacker is left in its state.
TEST_F(Combat, AFumbleFlinchesOnlyAboveTheStrength)
{
    struct {
        int str, second, dead, flinch;
    } cases[] = {{19, 19, 0, 0}, {19, 20, 0, 1}, {20, 20, 0, 0}, {10, 11, 1, 0}, {10, 11, 0, 1}};
    object *target = creature(0);
    object *attacker = creature(0, 40);
    for (const auto &c : cases) {
        Monster_info[0].str = c.str;
        // The state is set anew for each case, since a flinch from the case before would otherwise
        // still be there.
        obj_cur_state(attacker) = c.dead ? AIS_DEAD : AIS_REST;
        seed_for({1, c.second});
        int roll;
        EXPECT_EQ(zol_attack_roll(target, attacker, -1, &roll), ATTACK_NATURAL_1);
        EXPECT_EQ(obj_cur_state(attacker) == AIS_FLIN, c.flinch != 0) << c.str << " " << c.second;
    }
}

// The bonus is flat at both ends: -3 and 0 count like 1, and 25 counts like 19.
TEST_F(Combat, StrengthBonusOfTheTable)
{
    struct {
        int str, bonus;
    } cases[] = {{-3, -5}, {0, -5}, {1, -5}, {7, -1}, {8, 0}, {16, 0}, {17, 1}, {18, 1}, {19, 3}, {25, 3}};
    // The target is of another type than the attacker, so that changing Monster_info[0].str
    // touches the attacker alone.
    object *target = creature(1);
    object *attacker = creature(0, 40);
    for (const auto &c : cases) {
        Monster_info[0].str = c.str;
        // A 10 is neither natural roll, so the attack runs through to the modifiers, and roll less
        // 10 leaves the strength bonus.
        seed_for({10});
        int roll;
        zol_attack_roll(target, attacker, -1, &roll);
        EXPECT_EQ(roll - 10, c.bonus) << c.str;
    }
}

TEST_F(Combat, HitTestModifiersAndEquality)
{
    object *target = creature(0); // armour class 10
    object *attacker = creature(1, 40);
    int ac;
    // THAC0 15 - AC 10 = 5: a 5 hits, a 4 misses.
    EXPECT_EQ(zol_hit_test_vs(target, attacker, 5, 15, &ac, 0), 1);
    EXPECT_EQ(ac, 10);
    EXPECT_EQ(zol_hit_test_vs(target, attacker, 4, 15, &ac, 0), 0);
    // Levitation costs 1 + a point per quarter unit per second, at most 5.
    struct {
        double speed;
        int penalty;
    } lev[] = {{0, 1}, {0.3, 2}, {0.5, 3}, {10, 5}};
    attacker->effects = FX_LEVITATE;
    for (const auto &c : lev) {
        attacker->mtype.phys_info.velocity = objlayer_v(c.speed, 0, 0);
        // The pair pins the exact threshold: at 0.3 units per second a 7 still hits and a 6
        // misses.
        EXPECT_EQ(zol_hit_test_vs(target, attacker, 5 + c.penalty, 15, &ac, 0), 1) << c.speed;
        EXPECT_EQ(zol_hit_test_vs(target, attacker, 4 + c.penalty, 15, &ac, 0), 0) << c.speed;
    }
    // An extraplanar attacker against Protection From Evil: the total is 0.
    object *imp = creature(3, 50);
    // The levitation flag is cleared so that its penalty does not mix with the one of Protection
    // From Evil below.
    attacker->effects = 0;
    target->effects = FX_PROT_EVIL;
    // The roll record is started with the 18 before the test fills in the total, target and result
    // read from Roll. An 18 would easily pass the target of 20 - 10 = 10, so the miss is due to
    // the protection.
    zol_xp_hit_start(18);
    EXPECT_EQ(zol_hit_test_vs(target, imp, 18, 20, &ac, 0), 0);
    EXPECT_EQ(Roll.total, 0);
    EXPECT_EQ(Roll.target, 10);
    EXPECT_EQ(Roll.result, 0);
    // 7 - 2 = 5 just meets 15 - 10, while 6 - 2 = 4 falls short.
    EXPECT_EQ(zol_hit_test_vs(target, attacker, 7, 15, &ac, 0), 1) << "any other attacker loses 2";
    EXPECT_EQ(zol_hit_test_vs(target, attacker, 6, 15, &ac, 0), 0);
}

TEST_F(Combat, DamageDiceRules)
{
    object *kobold = creature(0);
    object *rat = creature(2, 40);
    object *ghoul = creature(4, 50, 32);
    // A creature without dice rolls one 1-sided die.
    EXPECT_EQ(damage_dice(kobold, nullptr, -1), 1);
    // A rat's bite is 1; one of 0 stays 0.
    EXPECT_EQ(damage_dice(rat, nullptr, -1), 1);
    // The bonus is read from Monster_ext, not from the table text. 1 - 1 = 0 shows that the rat
    // rule is an upper limit and does not raise a bite to 1.
    Monster_ext[2].damage_bonus = -1;
    EXPECT_EQ(damage_dice(rat, nullptr, -1), 0);
    // The Mace of Disruption always destroys an undead of 4 hit dice.
    for (uint32_t s = 1; s < 30; s++) {
        zol_srand(s);
        // The roll itself takes the undead's shields to 0, so they are refilled before each seed.
        // The returned damage is the full 32 whatever the weapon's own d4 shows.
        ghoul->shields = 32 * F1_0;
        int d = damage_dice(kobold, ghoul, WEAPON_MACE_OF_DISRUPTION);
        EXPECT_EQ(d, 32) << s;
        EXPECT_EQ(ghoul->shields, 0);
    }
    // A fire pool of 5 against 8 lets 3 through; a fire-immune creature
    // keeps its pool.
    kobold->effects = FX_PROT_FIRE;
    // The pool is counted in whole points, unlike shields, and is used up before any fire gets
    // through.
    obj_fire_absorb(kobold) = 5;
    EXPECT_EQ(zol_fire_part(kobold, 8), 3);
    EXPECT_EQ(obj_fire_absorb(kobold), 0);
    ghoul->effects = FX_PROT_FIRE;
    obj_fire_absorb(ghoul) = 5;
    EXPECT_EQ(zol_fire_part(ghoul, 8), 0);
    EXPECT_EQ(obj_fire_absorb(ghoul), 5);
}

TEST_F(Combat, SpellDiceCountRememberedOnlyWithTheSwitchOff)
{
    object *kobold = creature(0);
    zol_spell_dice_clear();
    // The switch is on in the first pass and off in the second. A roll with an explicit count of 5
    // comes first, then one without a count: it shows 1d6 when the count is not carried over and
    // 5d6 when it is.
    for (int fix_on : {1, 0}) {
        Zol_fix_spell_dice = fix_on;
        zol_spell_dice_clear();
        zol_spell_damage_roll_count(0, kobold, 0, 1, 5);
        // The text of the first roll is cleared, as its own 5d6 would otherwise be found by the
        // search below.
        zol_xp_roll_clear();
        zol_spell_damage_roll(0, kobold, 0);
        std::string dice = Roll.damage_text;
        EXPECT_NE(dice.find(fix_on ? " + 1d6" : " + 5d6"), std::string::npos) << dice;
    }
    Zol_fix_spell_dice = 1;
    // Fire that gets through takes Regeneration off.
    kobold->effects = FX_REGENERATION;
    EXPECT_GT(zol_spell_damage_roll(0, kobold, 2), 0);
    EXPECT_EQ(kobold->effects & FX_REGENERATION, 0u);
}

TEST_F(Combat, DeathsExperienceAndFallenTrolls)
{
    object *player = ConsoleObject;
    object *imp = creature(3, 30, 40);
    // Regeneration on a creature that is no troll brings no fall: it dies at once and counts as a
    // kill, but with xp 0.
    imp->effects = FX_REGENERATION;
    CharLogReader log;
    EXPECT_GT(damage_creature_w(imp, player, 100 * F1_0, DAMAGE_DIRECT), 0);
    EXPECT_EQ(log.count_prefix("death: obj " + std::to_string(imp - Objects) + ", attacker player, xp 0,"), 1)
        << "a regenerating non-troll gives no experience";
    EXPECT_EQ(Players[0].level_kills, 1);

    // A regenerating troll falls instead of dying, and the kill is counted only when the fallen
    // body is destroyed.
    object *troll = creature(1, 40, 30);
    troll->effects = FX_REGENERATION;
    int n = (int)(troll - Objects);
    damage_creature_w(troll, player, 100 * F1_0, DAMAGE_DIRECT);
    EXPECT_EQ(zol_creature_down(troll), 1);
    EXPECT_EQ(Players[0].level_kills, 1) << "a fall is no kill";
    EXPECT_EQ(messages_with("obj " + std::to_string(n) + " Cave Troll: keeps its regeneration (Zol_fix_revive)"), 1);
    // The saved hit points tell a fallen body apart and come back.
    Ail[n].regrown_hp = 4 * F1_0;
    EXPECT_EQ(zol_creature_saved_shields(troll), 4 * F1_0 - 31 * F1_0);
    // Cutting ends it at -30.
    zol_creature_down_hit(troll, player, 20, 0);
    EXPECT_EQ(zol_creature_down(troll), 1);
    zol_creature_down_hit(troll, player, 14, 0);
    EXPECT_EQ(zol_creature_down(troll), 0);
    EXPECT_EQ(messages_with("obj " + std::to_string(n) + " Cave Troll: the fallen body is destroyed (cut apart"), 1);
    EXPECT_EQ(Players[0].level_kills, 2);
    // Fire destroys another at once.
    object *troll2 = creature(1, 50, 30);
    troll2->effects = FX_REGENERATION;
    damage_creature_w(troll2, player, 100 * F1_0, DAMAGE_DIRECT);
    // A single point is enough when the last argument marks the damage as fire or acid.
    zol_creature_down_hit(troll2, player, 1, 1);
    EXPECT_EQ(zol_creature_down(troll2), 0);
    EXPECT_EQ(messages_with("obj " + std::to_string(troll2 - Objects) +
                            " Cave Troll: the fallen body is destroyed (fire or acid"),
              1);
}

TEST_F(Combat, CorpseSinksByItsFrameOnceAndDropsOnce)
{
    object *k = creature(0, 30);
    k->pos.y = 0;
    k->anim_frame = 1;
    damage_creature_w(k, nullptr, 100 * F1_0, DAMAGE_DIRECT);
    // The frame is set again after the death, because the height the corpse sinks to depends on
    // the frame it shows.
    k->anim_frame = 1;
    // Floor at -10; the frame's box reaches 1 below the origin: the body
    // lies on the floor at -9.
    creature_is_corpse(k);
    EXPECT_NEAR(k->pos.y / 65536.0, -9.0, 0.01);
    fix y = k->pos.y;
    // Counted after the first call, so whatever that call dropped is already included.
    int drops = objlog_count("drop: ");
    creature_is_corpse(k);
    EXPECT_EQ(objlog_count("drop: "), drops) << "drops only once";
    // Outside every floor nothing moves.
    object *far = creature(0, 40);
    far->pos.y = -1000 * F1_0;
    far->anim_frame = 1;
    creature_is_corpse(far);
    EXPECT_EQ(far->pos.y, -1000 * F1_0);
    // The tolerance is in raw fixed-point units: 64 is about a thousandth of a unit.
    EXPECT_NEAR(k->pos.y, y, 64) << "a body on the floor stays there";
    // Without the repair a corpse sinks by its frame's half height of 2.
    Zol_fix_corpse_floor = 0;
    // The floor at -10 plus the half height of 2 gives -8, one unit higher than the frame's own
    // box.
    object *old = creature(0, 50);
    old->pos.y = 0;
    old->anim_frame = 1;
    creature_is_corpse(old);
    EXPECT_NEAR(old->pos.y / 65536.0, -8.0, 0.2);
    Zol_fix_corpse_floor = 1;
}

TEST_F(Combat, PlayerInvulnerabilityAndStoneSkin)
{
    object *player = ConsoleObject;
    object *weak = creature(0, 30);   // 8 hit points
    object *strong = creature(1, 40); // 30: not strong either
    // Raising the maximum from 30 to 40 is what makes the troll count as strong; its current
    // shields play no part in it.
    Monster_info[1].max_hit_points = 40;
    player->effects = FX_INVULNERABILITY;
    fix hp = zol_player_hit_points();
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(damage_player_w(player, weak, 0, -1), 0);
    EXPECT_EQ(zol_player_hit_points(), hp);
    fix done = 0;
    // Single attacks may miss, so the damage of twenty is summed and only the total has to be
    // above 0.
    for (int i = 0; i < 20; i++)
        done += damage_player_w(player, strong, 0, -1);
    EXPECT_GT(done, 0) << "a strong creature's natural attack gets through";
    // Stone skin: the old rule takes every attack, the new only hits.
    player->effects = FX_STONESKIN;
    // orig 1 is the old rule, with the switch off: twenty attacks use twenty skins, leaving 80,
    // and no miss is logged. With orig 0 each logged miss saves one skin.
    for (int orig : {0, 1}) {
        Players[0].shields = 100 * F1_0;
        Zol_player_dead = 0;
        Zol_fix_stoneskin_hit = !orig;
        obj_stoneskin_hits(player) = 100;
        int misses = 0;
        for (int i = 0; i < 20; i++) {
            // The log keeps growing over the whole test, so a miss is seen as a change in the
            // count around a single attack.
            int before = objlog_count("attack: Kobold misses the player");
            damage_player_w(player, weak, 0, -1);
            misses += objlog_count("attack: Kobold misses the player") - before;
        }
        EXPECT_EQ(obj_stoneskin_hits(player), 100 - (20 - misses)) << orig;
        if (orig)
            EXPECT_EQ(misses, 0);
        else
            EXPECT_GT(misses, 0);
    }
    Zol_fix_stoneskin_hit = 1;
    // Hit points never below 0 and healed up to the maximum.
    EXPECT_EQ(zol_player_damage(1000 * F1_0), 0);
    Zol_player_dead = 0;
    EXPECT_EQ(zol_player_damage(-1000 * F1_0), zol_player_max_hit_points());
}

// The wait runs on GameTime: one second after death only a key ends it, and at three seconds it
// ends by itself.
TEST_F(Combat, DeathWaitEndsAfterThreeSecondsOrAtAKey)
{
    object *player = ConsoleObject;
    for (int press : {0, 1}) {
        Players[0].shields = 10 * F1_0;
        Zol_player_dead = 0;
        player->control_type = CT_NONE;
        GameTime = F1_0;
        zol_damage_player(player, nullptr, 20 * F1_0);
        EXPECT_EQ(Zol_player_dead, 1);
        EXPECT_EQ(Player_death_stage, DEATH_WAIT);
        EXPECT_EQ(zol_player_death_wait(), 1);
        GameTime += F1_0;
        if (press) {
            key_handler(0x39, 1);
            key_handler(0x39, 0);
            // The key press alone changes nothing; it is acted on in the next
            // zol_player_death_frame().
            EXPECT_EQ(zol_player_death_wait(), 1);
        }
        zol_player_death_frame();
        EXPECT_EQ(Player_death_stage, press ? DEATH_RESTART : DEATH_WAIT);
        GameTime += 2 * F1_0;
        zol_player_death_frame();
        EXPECT_EQ(Player_death_stage, DEATH_RESTART);
        // Leftover key events must not reach a later wait and end it early.
        key_flush();
        Player_death_stage = 0;
        zol_player_death_wait();
    }
    // One line for each of the two passes; a null attacker is named as nothing.
    EXPECT_EQ(messages_with("player: dies, killed by nothing"), 2);
}
