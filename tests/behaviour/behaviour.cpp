// Creature behaviour: noise spread, alerts and waking, morale, the gate-in,
// the consistency report and the invisibility minute.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/args.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/alert.h"
#include "engine/behaviour/invis.h"
#include "engine/behaviour/morale.h"
#include "engine/behaviour/noise.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/sight.h"
#include "engine/base/settings.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/guards/hud_capture.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/level_writer.h"

// Exercises creature reactions and the player's invisibility on short rows of cubes. Each test
// calls row() first, because it loads the level and the monster tables that creature() relies on.
// Noise works in two steps: zol_noise_queue stores events, and awareness_events_frame spreads
// them, raises awareness levels and empties the queue; each creature raised this way then makes a
// morale check. Much of the outcome is read from the object log, and GameTime is moved by hand
// where a rule depends on time. Settings are global, so a test that changes one has to leave it as
// the next test expects.
class Behaviour : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-behaviour"); }
    void SetUp() override
    {
        objlayer_begin();
        zol_noise_reset();
        N_aware_events = 0;
    }
    void TearDown() override
    {
        // The closed-door test ends with this setting at 0, so it is turned on again here for the
        // tests that follow.
        Zol_fix_noise_walls = 1;
        objlayer_end();
    }
    // A row of n cubes (a closed door on side 4 of door_seg when given)
    // with one creature type of 8 hit points, iq 100.
    static void row(int n, int door_seg = -1)
    {
        lw_level L = lw_cube_row(n);
        if (door_seg >= 0)
            lw_add_door(L, door_seg, 4);
        objlayer_mine_level(L);
        objlayer_model("kobold.pof", 3 * F1_0, 4, F1_0, 2 * F1_0);
        objlayer_tables("$MONSTER name=Kobold model=kobold.pof max_hit_points=8\n"
                        "$MONSTER name=Ghoul model=kobold.pof max_hit_points=8 undead\n");
        monster_ext_build();
        // Both types get iq 100, which makes the morale base (300 - 100) / 8 = 25. The range 5 to
        // 15 lets tests tell outcomes apart: 15 after a passed check, 5 after a failed one.
        for (int t = 0; t < 2; t++) {
            Monster_info[t].iq = 100;
            for (int d = 0; d < 5; d++) {
                Monster_info[t].morale_lo[d] = 5;
                Monster_info[t].morale_hi[d] = 15;
            }
        }
    }
    // Cubes are 20 units long, so the creature stands in the middle of its segment: segment 2
    // gives z = 50. Type 0 is the Kobold and type 1 the undead Ghoul. It has full health, 8 of 8
    // hit points, unless the test changes it.
    static object *creature(int seg, uint32_t flags = ZF_HOSTILE, int type = 0)
    {
        object *o = objlayer_object(OBJ_ROBOT, (uint8_t)type, objlayer_v(0, 0, 20.0 * seg + 10), CT_AI, MT_PHYSICS,
                                    RT_NONE);
        o->zol_flags = flags;
        o->shields = 8 * F1_0;
        o->ctype.ai_info.behavior = AIB_NORMAL;
        return o;
    }
    static int awareness(const object *o) { return Ail[o - Objects].awareness; }
};

// Level 5 stays 5 in its segment and spreads as 4 up to five steps away;
// peaceful creatures and those already higher keep their level.
TEST_F(Behaviour, NoiseReachesFiveStepsAndNeverLowersALevel)
{
    row(8);
    object *at[8];
    for (int s = 0; s < 8; s++)
        at[s] = creature(s);
    object *peaceful = creature(1, ZF_PEACEFUL);
    // This creature starts at 5, above the 4 that reaches its segment, so it must neither change
    // nor be logged.
    Ail[at[2] - Objects].awareness = 5;
    zol_noise_queue(0, 5);
    awareness_events_frame();
    EXPECT_EQ(N_aware_events, 0);
    // Segments 0 to 5 are reached, six in all, and 6 and 7 lie more than five steps away. Segment
    // 2 shows the 5 it already had, so only the creatures in 0, 1, 3, 4 and 5 are raised, which
    // gives the five log lines counted below.
    int want[8] = {5, 4, 5, 4, 4, 4, 0, 0};
    for (int s = 0; s < 8; s++)
        EXPECT_EQ(awareness(at[s]), want[s]) << "segment " << s;
    EXPECT_EQ(awareness(peaceful), 0);
    EXPECT_EQ(objlog_count("noise: type 5 at seg 0 reaches 6 segments"), 1);
    EXPECT_EQ(objlog_count("awareness: obj " + std::to_string(at[2] - Objects)), 0);
    EXPECT_EQ(objlog_count("awareness: "), 5);
    EXPECT_EQ(objlog_count("morale: "), 5) << "each raised creature checks its morale";
}

TEST_F(Behaviour, ClosedDoorsStopNoiseOnlyWithTheRepair)
{
    struct {
        // The door lies between segments 1 and 2. With the repair on, noise from segment 0 covers
        // only 0 and 1; with it off, the noise passes the door and reaches the usual six. Level 3
        // arrives undiminished, unlike level 5, which spreads as 4.
        int fix, reached;
    } cases[] = {{1, 2}, {0, 6}};
    for (auto &c : cases) {
        row(8, 1);
        object *beyond = creature(2);
        Zol_fix_noise_walls = c.fix;
        zol_noise_queue(0, 3);
        awareness_events_frame();
        EXPECT_EQ(objlog_count("noise: type 3 at seg 0 reaches " + std::to_string(c.reached) + " segments"), 1)
            << c.fix;
        EXPECT_EQ(awareness(beyond), c.fix ? 0 : 3);
    }
}

// Several events of one frame: each segment takes the highest, each
// creature changes once; a full queue drops the 65th event.
TEST_F(Behaviour, SeveralEventsInOneFrameRaiseToTheHighest)
{
    row(8);
    // Creature a in segment 2 is reached by both events and takes the higher, 3, with a single log
    // line. Creature b in segment 7 is seven steps from the first event and four from the second,
    // so only the second one raises it.
    object *a = creature(2), *b = creature(7);
    zol_noise_queue(0, 2);
    zol_noise_queue(3, 3);
    zol_noise_queue(-1, 5);
    zol_noise_queue(99, 5);
    EXPECT_EQ(N_aware_events, 2) << "invalid segments queue nothing";
    awareness_events_frame();
    EXPECT_EQ(awareness(a), 3);
    EXPECT_EQ(awareness(b), 3);
    EXPECT_EQ(objlog_count("awareness: obj " + std::to_string(a - Objects)), 1);
    // The frame above emptied the queue, so these 70 calls start from zero and the count stops at
    // the queue's capacity.
    for (int i = 0; i < 70; i++)
        zol_noise_queue(0, 1);
    EXPECT_EQ(N_aware_events, AWARE_EVENTS_MAX);
}

TEST_F(Behaviour, WalkingDistancesStopAtTheLimitAndAtClosedDoors)
{
    row(8, 4);
    int32_t map[MAX_SEGMENTS];
    // The limit cuts the row before the door does: segment 2 is 40 units away, while segment 3
    // would be 60 and stays at -1.
    zol_noise_distances(0, 50 * F1_0, map);
    int want[8] = {0, 20, 40, -1, -1, -1, -1, -1};
    for (int s = 0; s < 8; s++)
        EXPECT_EQ(map[s] < 0 ? -1 : (map[s] + F1_0 / 2) >> 16, want[s]) << s;
    // The limit is now far longer than the row, so only the closed door on segment 4 can keep
    // segment 5 unreached.
    zol_noise_distances(0, 500 * F1_0, map);
    EXPECT_GE(map[4], 0);
    EXPECT_EQ(map[5], -1) << "the closed door";
    // An invalid start segment leaves the map marked as unreached instead of keeping the distances
    // from the call before.
    zol_noise_distances(-1, 500 * F1_0, map);
    EXPECT_EQ(map[0], -1);
}

// The morale number: base (300 - iq) / 8 truncating, wounds in quarters,
// the behaviour, armour, level, spell and alert terms.
TEST_F(Behaviour, MoraleNumberTerms)
{
    row(2);
    object *o = creature(0);
    struct {
        // The wound term is the number of health quarters left minus 4: full health gives 25 - 4 +
        // 4 = 25 and half gives 23. Hit points below zero count as no quarters, so the result is
        // 21 and goes no lower. For iq 400 the base is -100 / 8, cut towards zero to -12.
        int iq, hp_quarters, behaviour, player_ac, level, alert, n;
    } cases[] = {
        {100, 2, AIB_NORMAL, 10, 1, 0, 23}, // half health: 25 - 4 + 2
        {100, 4, AIB_NORMAL, 10, 0, 0, 25}, // full health
        {100, 2, AIB_STILL, 10, 0, 0, 26},  // +3 for another behaviour
        {100, 2, AIB_HIDE, 4, 5, 2, 23 - 3 + 2 + 4},
        {301, 4, AIB_NORMAL, 10, 0, 0, 0},   // (300 - 301) / 8 truncates to 0
        {400, 4, AIB_NORMAL, 10, 0, 0, -12}, // negative base
        {100, -1, AIB_NORMAL, 10, 0, 0, 21}, // negative hit points
    };
    for (auto &c : cases) {
        Monster_info[0].iq = c.iq;
        Monster_info[0].armor_class = 10;
        // A quarter of the 8 hit points is 2, so 2 quarters are 4.0 in fixed point and -1 quarter
        // is -2.0.
        o->shields = c.hp_quarters * 2 * F1_0;
        o->ctype.ai_info.behavior = (uint8_t)c.behaviour;
        Player_armor_class = c.player_ac;
        Current_level_num = c.level;
        Ail[o - Objects].awareness = (uint8_t)c.alert;
        EXPECT_EQ(morale_number(o), c.n) << c.iq << " " << c.hp_quarters << " " << c.behaviour;
    }
}

TEST_F(Behaviour, MoralePassesFailsAndUndeadKeepFleeing)
{
    row(2);
    Player_armor_class = 10;
    Current_level_num = 1;
    Monster_info[0].armor_class = 10;
    object *brave = creature(0);
    brave->shields = 4 * F1_0;
    // Rolls go up to 20 and the number is 23, so no roll can fail. The repetition covers many
    // rolls without the test depending on a particular random sequence.
    for (int i = 0; i < 20; i++)
        morale_check(brave);
    EXPECT_EQ(objlog_count("morale: obj " + std::to_string(brave - Objects) + " Kobold: number 23 roll"), 20);
    EXPECT_EQ(objlog_count("morale: obj " + std::to_string(brave - Objects) + " Kobold: number 23 roll 20, failed"), 0);
    EXPECT_EQ(Ail[brave - Objects].morale, 15);
    EXPECT_EQ(Ail[brave - Objects].mode, AIM_CHASE_OB);
    EXPECT_EQ(brave->ctype.ai_info.flags[AI_GOAL_STATE], AIS_SRCH);

    object *peaceful = creature(1, ZF_PEACEFUL);
    // Without a target and with a peaceful flag, a pass must not start a fight. Morale ends at 10,
    // the middle of the range, and not at the 15 a hostile creature gets.
    Ail[peaceful - Objects].target = -1;
    morale_check(peaceful);
    EXPECT_FALSE(peaceful->zol_flags & ZF_HOSTILE) << "passing never makes a creature hostile";
    EXPECT_EQ(Ail[peaceful - Objects].morale, 10);

    // The change applies to the type, so the brave creature that passed twenty times now fails.
    // Failing swaps ZF_HOSTILE for ZF_FLEEING and drops morale to the low end, 5.
    Monster_info[0].iq = 1000; // base -87: always fails
    morale_check(brave);
    EXPECT_TRUE(brave->zol_flags & ZF_FLEEING);
    EXPECT_FALSE(brave->zol_flags & ZF_HOSTILE);
    EXPECT_EQ(Ail[brave - Objects].mode, AIM_RUN_FROM);
    EXPECT_EQ(brave->anim_state, ANIM_RUN);
    EXPECT_EQ(Ail[brave - Objects].morale, 5);

    object *ghoul = creature(1, ZF_HOSTILE, 1);
    // The same hopeless iq does not matter to undead: while not fleeing, the ghoul is checked
    // against 20, which no roll exceeds. Once it flees it is checked against 0, which every roll
    // exceeds, so it cannot recover.
    Monster_info[1].iq = 1000;
    morale_check(ghoul);
    EXPECT_FALSE(ghoul->zol_flags & ZF_FLEEING) << "undead pass with 20";
    ghoul->zol_flags = ZF_FLEEING;
    morale_check(ghoul);
    EXPECT_TRUE(ghoul->zol_flags & ZF_FLEEING) << "a fleeing undead keeps failing";
    EXPECT_EQ(objlog_count("morale: obj " + std::to_string(ghoul - Objects) + " Ghoul: number 0 roll"), 1);
}

// Alerts: level 2 queues noise and wakes nobody; level 3 wakes hostile
// creatures that sense the player, not a deaf one behind which it happens.
TEST_F(Behaviour, AlertsWakeCreaturesThatSenseThePlayer)
{
    Zol_objects_enabled = 1;
    row(3);
    // Starting the clock above 0 lets the later check tell a set fight mark from an empty field.
    GameTime = 5 * F1_0;
    object *caller = creature(1);
    object *woken = creature(0);
    object *deaf = creature(2);
    deaf->effects |= FX_DEAFNESS;
    // The deaf creature faces away from the caller (+z; the caller lies at -z).
    zol_creature_alert(caller, 2);
    EXPECT_EQ(N_aware_events, 1);
    EXPECT_EQ(Ail[woken - Objects].act, 0);
    EXPECT_EQ(objlog_count("believed position: at the player"), 1);
    zol_creature_alert(caller, 3);
    EXPECT_EQ(Ail[woken - Objects].act, 2);
    // A woken creature gets level 4, which is higher than the alert's own level 3.
    EXPECT_EQ(Ail[woken - Objects].awareness, 4);
    EXPECT_EQ(Ail[woken - Objects].mode, AIM_CHASE_OB);
    EXPECT_EQ(Ail[deaf - Objects].act, 0) << "deaf, the alert behind it";
    EXPECT_EQ(objlog_count("alert: level 3 from obj " + std::to_string(caller - Objects) + " Kobold wakes obj " +
                           std::to_string(woken - Objects) + " Kobold"),
              1);
    EXPECT_EQ(objlog_count("obj " + std::to_string(woken - Objects) + " Kobold: woken, hostile 1"), 1);
    EXPECT_NE(Ail[woken - Objects].fight_time, 0);
    EXPECT_TRUE(creature_in_combat(woken));
    // Combat lasts 30 s from the fight mark, and 31 s have now passed without a new one.
    GameTime += 31 * F1_0;
    EXPECT_FALSE(creature_in_combat(woken)) << "30 s after the fight mark";
    Zol_objects_enabled = 0;
}

// More than 2 x difficulty + 3 live gated creatures refuse: at difficulty
// 1 six are gated and the seventh is refused.
TEST_F(Behaviour, GateInRefusesBeyondTheDifficultysLimit)
{
    row(9);
    // The limit is 2 x 1 + 3 = 5 and only a count above it refuses. The sixth call still sees five
    // live creatures and succeeds; the seventh sees six and returns -1.
    Difficulty_level = 1;
    std::vector<int> gated;
    for (int s = 1; s <= 7; s++)
        gated.push_back(zol_gate_in_creature(0, s));
    for (int i = 0; i < 6; i++)
        ASSERT_GE(gated[(size_t)i], 0) << i << testing::PrintToString(objlog_messages());
    EXPECT_EQ(gated[6], -1);
    EXPECT_EQ(objlog_count("gate: no creature, 6 gated creatures live"), 1);
    EXPECT_TRUE(Objects[gated[0]].zol_flags & ZF_HOSTILE);
    EXPECT_EQ(Ail[gated[0]].gated, 1);
    EXPECT_EQ(zol_gate_in_creature(0, 1), -1);
    EXPECT_EQ(zol_gate_in_creature(5, 1), -1) << "an invalid type";
    EXPECT_EQ(zol_gate_in_creature(0, 9), -1) << "an invalid segment";
    // Only creatures under AI control count towards the limit. Taking one away leaves five, which
    // is not more than five, so the next call succeeds. It uses segment 8, the last of the nine.
    Objects[gated[0]].control_type = CT_NONE;
    EXPECT_GE(zol_gate_in_creature(0, 8), 0) << "one gated creature fewer under AI control";
}

TEST_F(Behaviour, ConsistencyReportNamesTheFirstProblem)
{
    row(2);
    object *o = creature(0);
    char text[100];
    EXPECT_EQ(zol_objects_check(text, sizeof text), 0);
    int n = (int)(o - Objects);
    struct {
        // Each lambda captures nothing, so it converts to this plain function pointer. The text is
        // a printf format that receives the object number and then the animation state; formats
        // with a single %d ignore the second value.
        void (*spoil)(object *);
        std::string text;
    } cases[] = {
        {[](object *x) { x->anim_state = 19; }, "obj %d Kobold: animation state 19"},
        {[](object *x) { x->anim_state = -1; }, "obj %d Kobold: animation state -1"},
        {[](object *x) {
             x->rtype.pobj_info.model_num = 0;
             x->anim_frame = 192;
         },
         "obj %d Kobold: frame 192 in state %d"},
        {[](object *x) { Ail[x - Objects].target = -2; }, "obj %d Kobold: target -2"},
        {[](object *x) { Ail[x - Objects].path_index = -2; }, "obj %d Kobold: path index -2 of 0"},
        {[](object *x) { Ail[x - Objects].target = 700; }, "obj %d Kobold: target 700"},
        {[](object *x) { Ail[x - Objects].path_count = 33; }, "obj %d Kobold: path index 0 of 33"},
        {[](object *x) { Ail[x - Objects].mode = 7; }, "obj %d Kobold: mode 7"},
        {[](object *x) {
             // The row has only segments 0 and 1, so segment 5 is no valid path point. The count
             // must be raised to 2 as well, or point 1 would not be part of the path.
             Ail[x - Objects].path_count = 2;
             Ail[x - Objects].path[1] = 5;
         },
         "obj %d Kobold: path point 1 is segment 5"},
        // The path points come before the mode.
        {[](object *x) {
             Ail[x - Objects].path_count = 2;
             Ail[x - Objects].path[1] = 5;
             Ail[x - Objects].mode = 7;
         },
         "obj %d Kobold: path point 1 is segment 5"},
    };
    for (auto &c : cases) {
        // Both the AI entry and the object are copied and put back afterwards. The report names
        // only the first problem it finds, so damage left over from one case could hide that of
        // the next.
        creature_ai keep = Ail[n];
        object kept = *o;
        c.spoil(o);
        char want[100];
        // The expected text is built after the damage is done, because it reads the animation
        // state from the changed object.
        std::snprintf(want, sizeof want, c.text.c_str(), n, o->anim_state);
        EXPECT_EQ(zol_objects_check(text, sizeof text), 1) << want;
        EXPECT_STREQ(text, want);
        Ail[n] = keep;
        *o = kept;
    }
}

// Two hostile acts 30 s apart keep the weakly invisible player exposed
// until 60 s after the second; only the first shows its message.
TEST_F(Behaviour, InvisibilityMinuteRestartsQuietly)
{
    row(1);
    zol_invis_rules_reset();
    zol_invis_reset();
    HudCapture hud;
    // Bit 16 of the effects makes the player invisible in these tests. It is cleared at the end,
    // as the console object is a global.
    ConsoleObject->effects |= 1u << 16;
    GameTime = 10 * F1_0;
    EXPECT_EQ(zol_invis_player_hidden(), 1);
    zol_invis_hostile("a weapon attack");
    EXPECT_EQ(zol_invis_player_hidden(), 0);
    EXPECT_EQ(zol_invis_player_weak(), 1);
    // The first act exposed the player from 10 s to 70 s. The second, at 40 s, moves the end to
    // 100 s, and because the minute is still running no second message appears.
    GameTime = 40 * F1_0;
    zol_invis_hostile("a weapon attack");
    ASSERT_EQ(hud.messages.size(), 1u);
    EXPECT_NE(hud.messages[0].find(": hostile action! Weak invisibility (-4 AC, +4 to saves) for one minute."),
              std::string::npos);
    // At 99 s one second is left. Counted from the first act alone, the minute would have ended
    // long ago, so this shows that the later one counts.
    GameTime = 99 * F1_0;
    EXPECT_EQ(zol_invis_player_hidden(), 0);
    EXPECT_EQ(zol_invis_record_seconds(), 1);
    GameTime = 100 * F1_0 + F1_0 / 2;
    EXPECT_EQ(zol_invis_player_hidden(), 1);
    // The hidden state already follows the clock before this call. The frame step is what clears
    // the exposure and shows the second message.
    zol_invis_frame();
    EXPECT_EQ(zol_invis_exposed(), 0);
    EXPECT_EQ(hud.messages.size(), 2u) << "invisible again";
    ConsoleObject->effects = 0;
}

// The saved seconds round up; 0 or more than 60 restore nothing; the rules
// are off with -originvis.
TEST_F(Behaviour, InvisibilitySecondsTravelWithTheSave)
{
    row(1);
    zol_invis_rules_reset();
    zol_invis_reset();
    ConsoleObject->effects |= 1u << 16;
    GameTime = 5 * F1_0;
    zol_invis_hostile("a spell");
    // The act at 5 s exposes the player until 65 s. The clock is set 12.3 s before that, and the
    // remainder is saved rounded up to 13.
    GameTime = 5 * F1_0 + 60 * F1_0 - fix_from_units(12.3);
    EXPECT_EQ(zol_invis_record_seconds(), 13);
    struct {
        int stored, restored;
    } cases[] = {{13, 13}, {0, 0}, {61, 0}, {60, 60}, {-4, 0}};
    for (auto &c : cases) {
        // The stored seconds are a duration, not a point in time. They wait until
        // zol_invis_level_start adds them to the clock of the restored game: 13 s at 200 s gives
        // an end at 213 s.
        zol_invis_from_record(c.stored);
        EXPECT_EQ(zol_invis_record_seconds(), c.restored) << c.stored;
        GameTime = 200 * F1_0;
        zol_invis_level_start();
        EXPECT_EQ(zol_invis_exposed(), c.restored ? 1 : 0) << c.stored;
        if (c.restored) {
            EXPECT_EQ(zol_invis_exposed_until(), GameTime + c.restored * F1_0);
        }
        zol_invis_reset();
    }
    const char *argv[] = {"tarven", "-originvis"};
    InitArgs(2, (char **)argv);
    // The rules setting is taken from the arguments at this call, so it has to come after
    // InitArgs. The same pair of calls at the end turns the rules on again for later tests.
    zol_invis_rules_reset();
    EXPECT_EQ(zol_invis_rules(), 0);
    zol_invis_hostile("a spell");
    EXPECT_EQ(zol_invis_exposed(), 0);
    EXPECT_EQ(zol_invis_player_hidden(), 1) << "always hidden without the rules";
    const char *none[] = {"tarven"};
    InitArgs(1, (char **)none);
    zol_invis_rules_reset();
    ConsoleObject->effects = 0;
}

// The wall test aims into the target's body: a closed door between the
// attacker and the target is a wall, an open way is none; without the
// improved AI there is never a wall.
TEST_F(Behaviour, WallBetweenAttackerAndTarget)
{
    row(4, 1);
    // The door is between segments 1 and 2, so with the attacker in segment 0 the near creature is
    // on the same side and the far one behind it.
    object *near = creature(1), *far = creature(3);
    fix_vector from = objlayer_v(0, 5, 10);
    Zol_improved_ai = 1;
    Orig_obj = 0;
    EXPECT_EQ(attack_wall_between(&from, 0, near, -1), 0);
    EXPECT_EQ(attack_wall_between(&from, 0, far, -1), 1) << "the closed door";
    EXPECT_EQ(attack_wall_between(&from, -1, far, -1), 0) << "an invalid segment";
    // Only this setting changes, while attacker, target and door stay the same, so the switch from
    // 1 to 0 shows that the wall test is off in this mode.
    Orig_obj = 1;
    EXPECT_EQ(attack_wall_between(&from, 0, far, -1), 0);
    Orig_obj = 0;
}
