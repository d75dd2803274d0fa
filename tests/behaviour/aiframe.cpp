// The creature AI frame and the movement rules: noticing the player, the
// far throttle, the state animations, circling, the flight from a corner,
// the ledge above a melee creature, breakable scenery in the way, peaceful
// walkers, a dying creature and the idle steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/zrand.h"
#include "engine/behaviour/aiframe.h"
#include "engine/behaviour/aimove.h"
#include "engine/behaviour/alert.h"
#include "engine/behaviour/invis.h"
#include "engine/behaviour/morale.h"
#include "engine/behaviour/noise.h"
#include "engine/behaviour/paths.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objframe.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/scriptask.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/level_writer.h"

static constexpr fix U = F1_0;

class AiFrame : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-aiframe"); }
    void SetUp() override
    {
        objlayer_begin();
        zol_noise_reset();
        N_aware_events = 0;
        zol_ai_flee_reset();
        int slot = objlayer_model("kobold.pof", 3 * U, 64, U, 2 * U).slot;
        Polygon_models[slot].anim_speeds[0] = 8 * U;
        Polygon_models[slot].anim_speeds[1] = 16 * U;
        for (int s = 0; s < 11; s++)
            Polygon_models[slot].state_times[s] = U;
        objlayer_tables("$MONSTER name=Kobold model=kobold.pof max_hit_points=8 attack_type=melee\n"
                        "$MONSTER name=Archer model=kobold.pof max_hit_points=8 attack_type=projectile\n");
        objlayer_mine(9);
        monster_ext_build();
        for (int t = 0; t < 2; t++) {
            Monster_info[t].iq = 100;
            for (int d = 0; d < 5; d++) {
                Monster_info[t].morale_lo[d] = 0;
                Monster_info[t].morale_hi[d] = 1;
                Robot_info[t].firing_wait[d] = U;
                Robot_info[t].turn_time[d] = 10 * U;
                Robot_info[t].field_of_view[d] = 0;
            }
        }
        FrameTime = U / 60;
        GameTime = 100 * U;
    }
    void TearDown() override
    {
        Zol_fix_creature_move = 1;
        objlayer_end();
    }
    static object *creature(double x, double z, int type = 0, uint32_t flags = ZF_HOSTILE)
    {
        object *o = objlayer_object(OBJ_ROBOT, (uint8_t)type, objlayer_v(x, -8, z), CT_AI, MT_PHYSICS, RT_POLYOBJ);
        o->zol_flags = flags;
        o->shields = 8 * U;
        o->ctype.ai_info.behavior = AIB_NORMAL;
        o->anim_state = ANIM_STAND;
        creature_ai &ai = Ail[o - Objects];
        ai = creature_ai{};
        ai.bump_obj = -1;
        ai.walk_goal = -1;
        ai.morale = 1;
        ai.alert_time = 3 * U; // as at the level start
        return o;
    }
    static creature_ai &ai(const object *o) { return Ail[o - Objects]; }
    static int cur(const object *o) { return o->ctype.ai_info.flags[AI_CUR_STATE]; }
    static int goal(const object *o) { return o->ctype.ai_info.flags[AI_GOAL_STATE]; }
    static void face(object *o, fix_vector f)
    {
        vm_vec_normalize(&f);
        vm_vector_2_matrix(&o->orientation, &f, nullptr, nullptr);
    }
};

// A hostile creature facing the player notices him: alert level 4, chase,
// states REST then SRCH, the log line, a noise of level 1 and a morale
// check, all in one frame; a peaceful one only looks.
TEST_F(AiFrame, NoticingThePlayer)
{
    struct {
        uint32_t flags;
        int awareness, mode, cur, goal, target;
    } cases[] = {{ZF_HOSTILE, 4, AIM_CHASE_OB, AIS_REST, AIS_SRCH, 0},
                 {ZF_PEACEFUL, 0, AIM_STILL, AIS_NONE, AIS_NONE, -1}};
    for (auto &c : cases) {
        objlayer_end();
        SetUp();
        object *o = creature(0, 40, 0, c.flags);
        face(o, {0, 0, -U});
        ai(o).mode = AIM_STILL;
        Ref_ticks_now = 0;
        zol_do_ai_frame(o);
        EXPECT_EQ(ai(o).act, 2) << c.flags;
        EXPECT_EQ(ai(o).target, c.target);
        EXPECT_EQ(objlog_count("obj 1 Kobold: sees the player"), 1);
        EXPECT_EQ(objlog_count("morale: obj 1 Kobold"), 1);
        EXPECT_EQ(N_aware_events, 1) << "the alert of level 1 queues a noise";
        if (c.flags == ZF_HOSTILE) {
            EXPECT_EQ(ai(o).awareness, 4);
            EXPECT_EQ(ai(o).mode, AIM_CHASE_OB);
        } else {
            EXPECT_EQ(ai(o).awareness, 0);
            EXPECT_EQ(cur(o), AIS_NONE);
            EXPECT_EQ(goal(o), AIS_NONE);
        }
    }
}

// The player behind the creature is noticed only when the creature hears
// him (rand() % 255 <= iq), never when it is deaf or he moves silently.
TEST_F(AiFrame, BehindTheCreatureOnlyTheIqRollNotices)
{
    object *o = creature(0, 40);
    face(o, {0, 0, U}); // away from the player at z 10
    Monster_info[0].iq = -1;
    EXPECT_EQ(zol_ai_notices_player(o), 0) << "no roll passes iq -1";
    Monster_info[0].iq = 300;
    EXPECT_EQ(zol_ai_notices_player(o), 1);
    o->effects |= FX_DEAFNESS;
    EXPECT_EQ(zol_ai_notices_player(o), 0);
    o->effects = 0;
    ai(o).target = -1;
    EXPECT_EQ(zol_ai_notices_player(o), 0) << "no target";
}

// An idle creature far from the player runs the rest of its frame only
// when its idle time passed the throttle; a run restarts the idle time.
TEST_F(AiFrame, FarThrottle)
{
    struct {
        double z;
        fix idle;
        bool runs;
    } cases[] = {
        {165, U, false}, {165, U + U / 8, true}, {125, U / 2, false}, {125, U / 2 + U / 8, true}, {85, 0, true}};
    for (auto &c : cases) {
        object *o = creature(0, c.z);
        ai(o).target = -1; // never notices
        ai(o).mode = AIM_STILL;
        ai(o).time_acc = c.idle - FrameTime; // the frame adds FrameTime first
        zol_do_ai_frame(o);
        int n = (int)(o - Objects);
        fix restart = -(fix)(((n & 3) * FrameTime) / 2);
        EXPECT_EQ(ai(o).time_acc == restart, c.runs) << c.z << " " << c.idle;
        o->type = OBJ_NONE;
    }
}

TEST_F(AiFrame, StateAnimations)
{
    object *o = creature(0, 40);
    struct {
        int state;
        fix dist;
        uint8_t behavior, reach, holds;
        bool seen;
        int anim;
    } cases[] = {
        {AIS_NONE, 0, AIB_NORMAL, 0, 0, false, ANIM_STAND},     {AIS_RECO, 0, AIB_NORMAL, 0, 0, false, ANIM_STAND},
        {AIS_SRCH, 0, AIB_NORMAL, 0, 0, false, ANIM_WALK},      {AIS_SRCH, 0, AIB_FOLLOW_PATH, 0, 0, false, ANIM_STAND},
        {AIS_LOCK, 20 * U, AIB_NORMAL, 0, 0, true, ANIM_WALK},  {AIS_LOCK, 40 * U, AIB_NORMAL, 0, 0, true, ANIM_RUN},
        {AIS_LOCK, 40 * U, AIB_NORMAL, 0, 0, false, ANIM_WALK}, {AIS_LOCK, 40 * U, AIB_NORMAL, 2, 0, true, ANIM_STAND},
        {AIS_LOCK, 40 * U, AIB_NORMAL, 0, 1, true, ANIM_STAND}, {AIS_FLIN, 0, AIB_NORMAL, 0, 0, false, ANIM_FLINCH},
        {AIS_DEAD, 0, AIB_NORMAL, 0, 0, false, ANIM_DIE},
    };
    for (auto &c : cases) {
        o->ctype.ai_info.behavior = c.behavior;
        ai(o).idle_a = c.reach;
        ai(o).idle_b = c.holds;
        ai(o).contact_time = c.seen ? GameTime : GameTime - 2 * U;
        ai(o).path_made_time = 0;
        EXPECT_EQ(zol_ai_state_anim(o, c.state, c.dist), c.anim) << c.state << " " << c.dist;
    }
    int a = zol_ai_state_anim(o, AIS_ATAK, 0);
    EXPECT_TRUE(a == ANIM_ATTACK || a == ANIM_ATTACK2);
}

// Circling: q = (time / 1.5 s + object number) & 3 picks a perpendicular
// (q 0, 1) or the mirror image of the direction to the player (q 2, 3).
TEST_F(AiFrame, CirclingMovesAlongThePickedVector)
{
    object *o = creature(0, 40);
    int n = (int)(o - Objects);
    fix_vector dir = {0x999A, 0, 0xCCCD}; // (0.6, 0, 0.8)
    struct {
        int q;
        double x, z;
    } cases[] = {{0, 0.8, -0.6}, {1, -0.8, 0.6}, {2, -0.6, 0.8}, {3, 0.6, -0.8}};
    for (auto &c : cases) {
        GameTime = (fix)(((c.q - n) & 3) + 8) * 0x18000 + 10;
        ai(o).move_flags = 0;
        ai(o).moving = 0;
        obj_cur_state(o) = AIS_LOCK;
        zol_ai_keep_distance(o, 10 * U, &dir, 8 * U); // between near and 2 x near
        ASSERT_EQ(ai(o).moving, 1) << c.q;
        fix_vector v = ai(o).move_velocity;
        vm_vec_normalize(&v);
        EXPECT_NEAR(v.x / 65536.0, c.x, 0.02) << c.q;
        EXPECT_NEAR(v.z / 65536.0, c.z, 0.02) << c.q;
        EXPECT_TRUE(ai(o).move_flags & 4);
    }
    // Closer than near it backs off once in the cycle.
    ai(o).move_flags = 0;
    zol_ai_keep_distance(o, 4 * U, &dir, 8 * U);
    EXPECT_LT(vm_vec_dot(&ai(o).move_velocity, &dir), 0);
    EXPECT_TRUE(ai(o).move_flags & 0x10);
}

// A creature fleeing into a corner stays near its stuck point for three
// advances, then sidesteps (and marks itself blocked) for 27 advances
// before the count restarts.
TEST_F(AiFrame, FleeingIntoACorner)
{
    object *o = creature(0, 40);
    face(o, {0, 0, U});
    fix_vector dir = {0, 0, -U};
    Ref_ticks_now = 1;
    std::vector<int> counts;
    int blocked_at = -1;
    for (int i = 0; i < 32; i++) {
        ai(o).blocked = 0;
        zol_ai_run_from(o, &dir);
        counts.push_back(ai(o).evade_count);
        if (ai(o).blocked && blocked_at < 0)
            blocked_at = i;
    }
    // The first advance renews the stuck point (it lies at the origin).
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[3], 3);
    EXPECT_EQ(blocked_at, 4) << "the advance at count 3";
    EXPECT_EQ(counts[4], 4);
    EXPECT_EQ(counts[30], 30);
    EXPECT_EQ(counts[31], 0) << "restarts above 29";
    EXPECT_EQ(o->anim_state, ANIM_RUN);
}

// A melee creature below a ledge on which the player stands backs away
// within R + 6 units horizontally and waits between R + 6 and R + 16.
TEST_F(AiFrame, PlayerAboveAndOutOfReach)
{
    struct {
        double h;
        int reach;
        bool backs;
    } cases[] = {{7, 1, true}, {15, 2, false}, {25, 0, false}};
    for (auto &c : cases) {
        object *o = creature(0, 40);
        // The creature's top is at -6, the player 7 units higher.
        ConsoleObject->pos = objlayer_v(0, 1, 40 - c.h);
        obj_relink(0, (int)((40 - c.h) / 20));
        ConsoleObject->size = 2 * U;
        o->size = 2 * U;
        fix_vector dir;
        fix dist = vm_vec_normalized_dir(&dir, &ConsoleObject->pos, &o->pos);
        ai(o).contact_time = GameTime;
        ai(o).moving = 0;
        ai(o).path_check = 1; // a free way: no chase by path
        o->anim_state = ANIM_WALK;
        obj_cur_state(o) = AIS_LOCK;
        Ref_ticks_now = 0;
        zol_ai_chase(o, dist, &dir, 1, nullptr);
        EXPECT_EQ(ai(o).idle_a, c.reach) << c.h;
        if (c.backs) {
            EXPECT_GT(ai(o).move_velocity.z, 0) << "away from the player, who lies toward -z";
        }
        o->type = OBJ_NONE;
    }
}

// A creature blocked ten times by breakable scenery breaks it and forgets
// the blocker; before that it only strikes at it.
TEST_F(AiFrame, BreakableSceneryInTheWay)
{
    objlayer_tables("$MONSTER name=Kobold model=kobold.pof max_hit_points=8 attack_type=melee\n"
                    "$DRESSING name=Barrel pof=kobold.pof size=3\n");
    monster_ext_build();
    object *o = creature(0, 40);
    object *barrel = objlayer_object(OBJ_DRESSING, 0, objlayer_v(0, -8, 44), CT_NONE, MT_NONE, RT_NONE);
    fix_vector dir = {0, 0, -U};
    ai(o).bump_obj = (int16_t)(barrel - Objects);
    for (int count : {5, 10}) {
        ai(o).bump_count = (int16_t)count;
        ai(o).blocked = 1;
        zol_ai_blocked_step(o, 30 * U, &dir, 1);
        EXPECT_EQ(ai(o).blocked, 0);
        EXPECT_TRUE(o->anim_state == ANIM_ATTACK || o->anim_state == ANIM_ATTACK2) << count;
        if (count == 5) {
            EXPECT_EQ(ai(o).bump_obj, barrel - Objects) << "not yet";
        } else {
            EXPECT_EQ(ai(o).bump_obj, -1);
            EXPECT_EQ(ai(o).bump_count, 0);
            EXPECT_EQ(goal(o), AIS_SRCH);
        }
    }
}

// Peaceful creatures turn along their path but do not walk it while the
// repair is on; hostile ones walk to the point.
TEST_F(AiFrame, PeacefulCreaturesTurnButDoNotWalk)
{
    struct {
        uint32_t flags;
        int fix_on, moving;
    } cases[] = {{ZF_PEACEFUL, 1, 0}, {ZF_HOSTILE, 1, 1}, {ZF_PEACEFUL, 0, 1}};
    for (auto &c : cases) {
        object *o = creature(0, 40, 0, c.flags);
        face(o, {U, 0, 0});
        Zol_fix_npc_walk = c.fix_on;
        fix_vector point = objlayer_v(0, -8, 10); // the player's way too
        zol_ai_walk_to_point(o, &point);
        EXPECT_EQ(ai(o).moving, c.moving) << c.flags << " " << c.fix_on;
        EXPECT_LT(o->orientation.fvec.z, -0xF000) << "it faces the point";
        o->type = OBJ_NONE;
    }
    Zol_fix_npc_walk = 1;
}

// A dying creature stays in the fight and, when its DIE cycle ends, lies on
// its last frame as a corpse.
TEST_F(AiFrame, DyingCreatureBecomesACorpse)
{
    object *o = creature(0, 40);
    set_anim(o, ANIM_DIE);
    obj_cur_state(o) = AIS_DEAD;
    o->ctype.ai_info.flags[AI_GOAL_STATE] = AIS_DEAD;
    ai(o).next_time = GameTime;
    zol_do_ai_frame(o);
    EXPECT_EQ(ai(o).act, 2);
    EXPECT_EQ(o->control_type, CT_AI) << "the cycle runs";
    GameTime += 2 * U;
    zol_do_ai_frame(o);
    EXPECT_EQ(o->anim_frame, Zol_anim_first[ANIM_DIE + 1] - 1);
    EXPECT_EQ(o->control_type, CT_NONE);
    EXPECT_EQ(objlog_count("obj 1 Kobold: is a corpse"), 1);
}

// Idle steps count in units of 3072/65536 s whatever the frame time.
TEST_F(AiFrame, IdleStepsCountInFixedUnits)
{
    struct {
        fix frame_time;
        int frames, steps;
    } cases[] = {{3072, 4, 4}, {1024, 9, 3}, {7680, 2, 5}};
    for (auto &c : cases) {
        object *o = creature(0, 40);
        ai(o).target = -1;
        FrameTime = c.frame_time;
        for (int i = 0; i < c.frames; i++)
            zol_do_ai_frame(o);
        EXPECT_EQ(ai(o).idle_steps, c.steps) << c.frame_time;
        o->type = OBJ_NONE;
    }
}

// The progress watch: a walker that makes no headway for 1.5 s at an
// opening steps back in front of it, searches a new path on the next two
// blocks and gives the path up after the fourth.
TEST_F(AiFrame, BlockedAtAnOpening)
{
    object *o = creature(0, 18);
    o->anim_state = ANIM_WALK;
    obj_cur_state(o) = AIS_LOCK;
    creature_ai &a = ai(o);
    a.path[0] = 0, a.path[1] = 1, a.path[2] = 2;
    a.path_count = 3;
    a.path_dir = 1;
    a.watch_point = -1;
    a.path_aux = -1;
    Ref_ticks_now = 0;
    fix_vector p;
    ASSERT_EQ(zol_ai_path_next_point(o, &p), 1);
    EXPECT_EQ(a.follow_point, 1) << "the point in front of the opening is reached";
    EXPECT_NEAR(p.z / 65536.0, 21.5, 0.01) << "1.5 units past the opening";
    std::vector<int> results;
    for (int i = 0; i < 8; i++) {
        GameTime += i % 2 ? U / 10 : 2 * U;
        results.push_back(zol_ai_path_next_point(o, &p));
    }
    EXPECT_EQ(results, (std::vector<int>{1, 1, 1, 1, 1, 1, 0, 0}));
    std::vector<std::string> path_lines;
    for (const std::string &m : objlog_messages())
        if (m.rfind("path: ", 0) == 0)
            path_lines.push_back(m);
    EXPECT_EQ(path_lines, (std::vector<std::string>{
                              "path: obj 1 Kobold: blocked at the opening from 0 to 1, goes back in front of it",
                              "path: obj 1 Kobold: blocked, new path of 3 segments from 0 to 2 without 1",
                              "path: obj 1 Kobold: blocked, new path of 3 segments from 0 to 2 without 1",
                              "path: obj 1 Kobold: blocked, gives up the path"}));
    EXPECT_EQ(a.path_count, 0);
}

// A chase by path to the player: the path is logged once and kept while
// the creature stays on it.
TEST_F(AiFrame, ChaseByPath)
{
    object *o = creature(0, 70);
    o->anim_state = ANIM_WALK;
    ASSERT_EQ(zol_ai_chase_by_path(o), 1);
    EXPECT_EQ(ai(o).path_count, 4);
    EXPECT_EQ(ai(o).path_kind, 0);
    EXPECT_EQ(ai(o).moving, 1);
    EXPECT_LT(ai(o).move_velocity.z, 0) << "toward the player at z 10";
    EXPECT_NE(ai(o).path_made_time, 0);
    ASSERT_EQ(zol_ai_chase_by_path(o), 1);
    EXPECT_EQ(objlog_count("path: obj 1 Kobold: 4 segments from 3 to the player in 0"), 1);
    // In the player's segment no path is needed.
    obj_relink((int)(o - Objects), 0);
    EXPECT_EQ(zol_ai_chase_by_path(o), 0);
    EXPECT_EQ(ai(o).path_count, 0);
}

static int Sets_hostile_answer;
static int sets_hostile_answer(int)
{
    return Sets_hostile_answer;
}

// A peaceful creature with a script joins the fight it sees once its script
// lets it: result 2 joins any hostile creature's fight; result 1 only that
// of its own type with a script, so the only scripted one never joins.
TEST_F(AiFrame, JoiningAFight)
{
    script_ask keep = Script_ask;
    Script_ask.sets_hostile = sets_hostile_answer;
    struct {
        int answer;
        int join_state;
        bool joins;
    } cases[] = {{2, 3, true}, {1, 1, false}, {0, 1, false}};
    for (auto &c : cases) {
        objlayer_end();
        SetUp();
        Script_ask.sets_hostile = sets_hostile_answer;
        Sets_hostile_answer = c.answer;
        object *friendly = creature(0, 50, 0, ZF_PEACEFUL | 1);
        object *fighter = creature(0, 30, 1, ZF_HOSTILE);
        ai(fighter).act = 2;
        creature_combat_mark(fighter);
        creature_join_fight(friendly);
        EXPECT_EQ(ai(friendly).join_state, c.join_state) << c.answer;
        EXPECT_EQ(is_hostile(friendly) != 0, c.joins) << c.answer;
        EXPECT_EQ(objlog_count("join: obj 1 Kobold joins the fight of obj 2 Archer"), c.joins ? 1 : 0);
        if (c.joins) {
            EXPECT_EQ(ai(friendly).act, 2);
        }
    }
    Script_ask = keep;
}

// Blind creatures aim at a believed position: creatures whose numbers
// differ by 8 share one, which drifts every 2 s by 8 units a second.
TEST_F(AiFrame, BlindCreaturesShareADriftingBelievedPosition)
{
    std::vector<object *> made;
    for (int i = 0; i < 9; i++)
        made.push_back(creature(0, 40 + 2 * i));
    object *a = made[0], *b = made[8];
    ASSERT_EQ((b - Objects) - (a - Objects), 8);
    a->effects |= FX_BLINDNESS;
    b->effects |= FX_BLINDNESS;
    ai_cloak_slot &slot = Ai_cloak[(a - Objects) % 8];
    slot.time = GameTime;
    slot.pos = objlayer_v(0, 0, 10);
    zol_do_ai_frame(a);
    EXPECT_EQ(slot.pos.z, 10 * U) << "within 2 s it stays";
    GameTime += 3 * U;
    zol_do_ai_frame(a);
    fix_vector start = objlayer_v(0, 0, 10);
    EXPECT_NEAR(vm_vec_dist(&slot.pos, &start) / 65536.0, 24.0, 0.1) << "8 units a second for 3 s";
    EXPECT_EQ(slot.pos.y, 0) << "the player walks: it drifts level";
    EXPECT_EQ(objlog_count("obj 1 Kobold: believes the hidden player at "), 1);
    fix_vector kept = slot.pos;
    GameTime += U;
    zol_do_ai_frame(b);
    EXPECT_EQ(slot.pos.x, kept.x) << "the other creature uses the same slot, 1 s later: no drift";
    EXPECT_EQ(slot.pos.z, kept.z);
}

// With the repaired attack sound a creature that faces the player after
// not seeing him for half a second stays quiet; the sound comes when its
// repeat timer is due (1 to 3 s later).
TEST_F(AiFrame, AttackSoundWaitsForItsTimer)
{
    object *o = creature(0, 40);
    face(o, {0, 0, -U});
    ai(o).act = 2;
    ai(o).mode = AIM_CHASE_OB;
    ai(o).contact_time = GameTime - 2 * U;
    creature_combat_mark(o);
    Ref_ticks_now = 0;
    zol_do_ai_frame(o);
    EXPECT_EQ(objlog_count("sound: obj 1 Kobold attack sound"), 0);
    EXPECT_EQ(ai(o).sight_flag, 1);
    fix next = ai(o).next_attack_sound;
    EXPECT_GE(next - GameTime, U);
    EXPECT_LE(next - GameTime, 3 * U);
    GameTime = next + 1;
    face(o, {0, 0, -U});
    zol_do_ai_frame(o);
    EXPECT_EQ(objlog_count("sound: obj 1 Kobold attack sound"), 1);
}

// Dropping a segment's loose objects: an item falls to the floor below,
// keeping its height above the floor, and moves to the segment there; a
// creature under AI control wakes and falls by itself.
TEST_F(AiFrame, DroppingASegmentsLooseObjects)
{
    objlayer_mine_level(lw_cube_block(1, 2, 1)); // segment 1 on top of segment 0
    object *item = objlayer_object(OBJ_MISC, 0, objlayer_v(2, 3, 10), CT_NONE, MT_NONE, RT_NONE);
    ASSERT_EQ(item->segnum, 1);
    object *c = creature(-3, 10);
    c->pos.y = 5 * U;
    obj_relink((int)(c - Objects), 1);
    zol_drop_objects_in_segment(1);
    EXPECT_EQ(item->segnum, 0);
    EXPECT_NEAR(item->pos.y / 65536.0, -17.0, 0.01);
    int n = (int)(item - Objects);
    int drops = 0;
    for (const std::string &m : objlog_messages())
        drops += m.rfind("drop: obj " + std::to_string(n) + " ", 0) == 0 && m.size() > 13 &&
                 m.compare(m.size() - 13, 13, "falls by 20.0") == 0;
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(ai(c).floor_dropped, 1);
    EXPECT_EQ(ai(c).act, 2) << "woken";
    EXPECT_EQ(c->segnum, 1) << "it falls by its own physics";
    zol_drop_objects_in_segment(-1);
}
