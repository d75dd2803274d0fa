// Stations: refills, fuel, robot makers in the two regimes, and the
// countdown after the reactor's destruction in real time at any rate of
// pictures.
#include <cstring>
#include <gtest/gtest.h>

#include <string>

#include "engine/base/fix.h"
#include "engine/base/vecmat.h"
#include "engine/behaviour/triglevel.h"
#include "engine/character/charframe.h"
#include "engine/creatures/objinit.h"
#include "engine/data/tblengine.h"
#include "engine/game/game.h"
#include "engine/game/player.h"
#include "engine/game/playsvc.h"
#include "engine/gameplay/fireball.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/render/segwalk.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/sound/digi.h"
#include "tests/support/setups/play_setup.h"
#include "tests/support/writers/level_writer.h"

// 1.0 in 16.16 fixed point, used both for fuel amounts and for seconds.
static constexpr fix F = F1_0;

// Cubes 0..3: fuel stations in 1 and 2, a robot maker in 3 (robot type 0).
static void load_stations(void)
{
    // Stations are numbered in segment order: Station[0] is in cube 1, Station[1] in cube 2 and
    // the robot maker is Station[2] in cube 3. The tests below rely on these indices.
    lw_level L = lw_cube_row(4);
    L.segments[1].special = L.segments[2].special = 1;
    L.segments[3].special = 4;
    lw_matcen m;
    m.robot_flags = 1, m.segnum = 3;
    L.matcens = {m};
    ASSERT_EQ(play_load(L), 0);
    // Comes after the level is loaded, since it works on the makers that the level brought in.
    init_all_matcens();
    play_player(0, play_v(0, 0, 10));
    Vclip[VCLIP_MORPHING_ROBOT].play_time = F;
}

TEST(Stations, AFuelCentreThePlayerTakesFuelFromDoesNotRefillInThatStep)
{
    load_stations();
    ASSERT_EQ(Num_fuelcenters, 3);
    ASSERT_EQ(Station[0].segnum, 1);
    Station[0].Stock = Station[1].Stock = 50 * F;
    // 25 * 65536 a second over 1092 / 65536 of a second is 25 * 1092 = 27300. The request of 10.0
    // is larger, so the rate is the limit; the next request of 1000 is below the rate and is met
    // in full.
    EXPECT_EQ(fuelcen_give_fuel(&Segments[1], 10 * F), 27300) << "25.0 a second, for 1092 units";
    EXPECT_EQ(fuelcen_give_fuel(&Segments[1], 1000), 1000) << "no more than wanted";
    EXPECT_EQ(play_sound_count(SOUND_REFUEL_STATION_GIVING_FUEL), 2);
    fuelcen_update_all();
    EXPECT_EQ(Station[0].Stock, 50 * F);
    // The untouched centre gains 1.0 a second, which is the step's own 1092 units. The one that
    // gave fuel is left out of this update only: the next update refills it by the same amount.
    EXPECT_EQ(Station[1].Stock, 50 * F + 1092);
    EXPECT_EQ(fuelcen_give_fuel(&Segments[0], 10 * F), 0) << "not a fuel centre";
    fuelcen_update_all();
    EXPECT_EQ(Station[0].Stock, 50 * F + 1092);
    // A full refill of 1092 would overshoot by 1087, so the stock must be cut to 100.0.
    Station[0].Stock = 100 * F - 5;
    fuelcen_update_all();
    EXPECT_EQ(Station[0].Stock, 100 * F) << "refilled to its limit";
}

TEST(Stations, RobotMakersMakeNothingWhileTheObjectLayerRuns)
{
    // The layer is switched off in the second pass, which also leaves the global off for later
    // tests.
    for (int layer = 1; layer >= 0; layer--) {
        SCOPED_TRACE(layer);
        load_stations();
        Zol_objects_enabled = layer;
        trigger_matcen(3);
        station &s = Station[2];
        EXPECT_EQ(s.Switched_on, 1);
        EXPECT_EQ(s.Uses_left, 2);
        EXPECT_EQ(play_count(OBJ_LIGHT), 1) << "the maker's light";
        // 120 steps of 1092 make about two seconds, enough for one robot in the pass without the
        // layer.
        for (int i = 0; i < 120; i++)
            play_step();
        EXPECT_EQ(play_count(OBJ_ROBOT), layer ? 0 : 1);
        if (layer) {
            // The trigger sets the clock to 1000.0, so finding that value untouched shows that the
            // maker's own update was skipped, not merely that no robot came out.
            EXPECT_EQ(s.Clock, 1000 * F) << "it never ran";
        }
    }
}

TEST(Stations, ATriggeredMakerWithNoUsesLeftOrRunningIsNotStarted)
{
    load_stations();
    station &s = Station[2];
    s.Uses_left = 0;
    trigger_matcen(3);
    EXPECT_EQ(s.Switched_on, 0);
    s.Uses_left = 3;
    trigger_matcen(3);
    // A marker value: a second start would set the clock again and take another use. Both 7 and
    // the 2 uses left must survive the trigger.
    s.Clock = 7;
    trigger_matcen(3);
    EXPECT_EQ(s.Clock, 7);
    EXPECT_EQ(s.Uses_left, 2);
}

// Cubes 0..3 in view, the player in 0, a repair centre in 2.
TEST(Stations, WarpMarkersAndRestFiresInViewOneAtATime)
{
    lw_level L = lw_cube_row(4);
    L.segments[2].special = 2;
    ASSERT_EQ(play_load(L), 0);
    play_player(0, play_v(0, 0, 10));
    // Stands in for the renderer: the markers are made only for segments in view, so all four
    // cubes are listed as drawn.
    for (int i = 0; i < 4; i++)
        Render_list[i] = (int16_t)i;
    N_render_segs = 4;
    Vclip[10].play_time = Vclip[91].play_time = F;
    // The warp table as a ZOL.WRP line "0,0 0,0 0" gives it.
    for (warp_entry &w : Warps)
        w.to_level = -1;
    Warps_enabled = 1;
    Warps[0] = warp_entry{0, 0, 0};
    // Puts the next permitted rest 100 seconds ahead. The sum is made in unsigned arithmetic,
    // where wrapping is defined, and then converted back.
    for (int32_t &t : Rest_time)
        t = (int32_t)((uint32_t)GameTime + 100u * 65536u);
    fuelcen_update_all();
    EXPECT_EQ(play_count(OBJ_FIREBALL, 10), 0) << "the player's segment is not empty";
    EXPECT_EQ(play_count(OBJ_FIREBALL, 91), 0) << "the rest rules say no";
    // The warp moves from the player's cube to the empty cube 1, and the rest times drop to 0.
    // Both obstacles are gone, so the next updates can make the fires.
    Warps[0].to_level = -1;
    Warps[1] = warp_entry{0, 0, 0};
    std::memset(Rest_time, 0, sizeof Rest_time);
    fuelcen_update_all();
    // A second update with the same conditions must find the existing markers and add no
    // duplicates.
    fuelcen_update_all();
    EXPECT_EQ(play_count(OBJ_FIREBALL, 10), 1);
    ASSERT_EQ(play_count(OBJ_FIREBALL, 91), 1);
    int fire = fuelcen_rest_fire(2);
    ASSERT_GE(fire, 0);
    EXPECT_EQ(Objects[fire].size, 3 * F);
    // The index is tested before it is used, since a segment with no objects holds a negative one.
    EXPECT_EQ(Segments[1].objects >= 0 && (Objects[Segments[1].objects].flags & OF_ZOL_MARK), true);
}

TEST(Stations, TheRestFireOfASegmentIsTheMarkedFireball)
{
    load_stations();
    Vclip[2].play_time = F;
    fix_vector centre = play_v(0, 0, 30);
    object_create_explosion(1, &centre, F, 2);
    // Being a fireball in the segment is not enough; OF_ZOL_MARK is what makes it a rest fire. The
    // second fireball differs from this one by that flag alone.
    EXPECT_EQ(fuelcen_rest_fire(1), -1) << "an unmarked fireball";
    object *marked = object_create_explosion(1, &centre, F, 2);
    marked->flags |= OF_ZOL_MARK;
    EXPECT_EQ(fuelcen_rest_fire(1), marked - Objects);
    // A segment number beyond the level's four gives -1 as well.
    EXPECT_EQ(fuelcen_rest_fire(900), -1);
}

// The countdown station: a reactor segment.
static station *load_countdown(int difficulty)
{
    lw_level L = lw_cube_row(2);
    L.segments[1].special = 3;
    // gtest's ASSERT macros need a void function, so failure is returned as a null pointer and the
    // callers assert on it.
    if (play_load(L) != 0)
        return nullptr;
    play_player(0, play_v(0, 0, 10));
    Difficulty_level = difficulty;
    // Starts the countdown. It is set after play_load, so loading the level cannot clear it.
    Fuelcen_control_center_destroyed = 1;
    return &Station[0];
}

// The frame loop's accounting of one picture of real time `picture`: the
// fixed mode runs whole steps of 1092 from the banked time, the variable
// mode one step of the clamped picture time. 1 when the white-out is full
// (the step after it ends the player's life through the level sequence,
// which is not run here).
static int run_picture(fix picture, int fixed, fix *bank)
{
    auto step = [&](fix frame_time) {
        FrameTime = frame_time;
        fuelcen_update_all();
        return PaletteRedAdd >= 64;
    };
    // Real time is the whole picture, while FrameTime may be a part of it or a clamped value. In
    // fixed mode several steps, or none, can run under the same RealFrameTime.
    RealFrameTime = picture;
    if (!fixed) {
        Zol_step_running = 0;
        // The clamp keeps a step between 436 and 13107. The rates used here, 3276 and 1092, lie
        // inside it.
        return step(picture < 436 ? 436 : picture > 13107 ? 13107 : picture);
    }
    Zol_step_running = 1;
    *bank += picture;
    // At 20 pictures a second 3276 is exactly three steps. At 144 a picture brings 455, so the
    // first step comes with the third picture (1365) and leaves 273 in the bank. At most 8 steps
    // run in a picture; the rest stays banked.
    for (int i = 0; i < 8 && *bank > 1091; i++) {
        *bank -= 1092;
        if (step(1092))
            return 1;
    }
    return 0;
}

TEST(Countdown, TakesItsSecondsInRealTimeAtAnyPictureRate)
{
    struct {
        int fps, fixed;
    } loops[] = {{20, 1}, {60, 1}, {144, 1}, {20, 0}, {60, 0}};
    for (int difficulty = 0; difficulty < 5; difficulty++)
        for (const auto &l : loops) {
            SCOPED_TRACE("difficulty " + std::to_string(difficulty) + ", " + std::to_string(l.fps) +
                         (l.fixed ? " fixed" : " variable"));
            station *s = load_countdown(difficulty);
            ASSERT_NE(s, nullptr);
            // From 50 seconds at difficulty 0 down to 30 at difficulty 4.
            const double total = 50 - 5 * difficulty;
            const fix picture = F / l.fps;
            fix bank = 0;
            double real = 0, at_end = -1, at_white = -1;
            // The limit of 200 seconds ends the loop if the palette never turns white; the times
            // then stay at -1 and the checks fail.
            for (int i = 0; i < 200 * l.fps && at_white < 0; i++) {
                int white = run_picture(picture, l.fixed, &bank);
                real += picture / 65536.0;
                // The record is read only near the end: it grows every step.
                if (at_end < 0 && Fuelcen_seconds_left <= 1 && play_sound_count(SOUND_MINE_BLEW_UP))
                    at_end = real;
                if (white)
                    at_white = real;
            }
            // The end is noticed only at the end of a picture, which is 0.05 s at the slowest
            // rate, so the tolerance is just above that.
            EXPECT_NEAR(at_end, total, 0.06);
            EXPECT_NEAR(at_white, total + 4, 0.1) << "the palette is white 4 s later";
        }
}

TEST(Countdown, TheVoiceCountsTheLastTenSecondsAndTheFireballsStartAfterFive)
{
    station *s = load_countdown(4);
    ASSERT_NE(s, nullptr);
    Vclip[VCLIP_SMALL_EXPLOSION].play_time = F;
    int fireballs_at_5 = -1;
    // Difficulty 4 gives 30 seconds. 1860 steps of 1092 make about 30.99, which is past the end
    // but before the palette is white at 34.
    for (int step = 0; step < 60 * 31; step++) {
        FrameTime = RealFrameTime = 1092;
        fuelcen_update_all();
        // Sampled once, in the first step past 5.0, before the first interval of the fireballs can
        // add to it.
        if (fireballs_at_5 < 0 && s->Clock > 5 * F)
            fireballs_at_5 = play_count(OBJ_FIREBALL);
    }
    EXPECT_EQ(fireballs_at_5, 0);
    for (int n = 0; n < 10; n++)
        EXPECT_EQ(play_sound_count(SOUND_COUNTDOWN_0_SECS + n), 1) << n;
    EXPECT_EQ(play_sound_count(SOUND_COUNTDOWN_13_SECS), 1);
    EXPECT_EQ(play_sound_count(SOUND_COUNTDOWN_29_SECS), 1);
    EXPECT_EQ(play_sound_count(SOUND_MINE_BLEW_UP), 1);
    // From 5.0 s to 30 s: a fireball and a siren every 0.65 s.
    EXPECT_EQ(play_sound_count(SOUND_CONTROL_CENTER_WARNING_SIREN), 46 - 7);
    EXPECT_EQ(play_count(OBJ_FIREBALL), 46 - 7);
    EXPECT_NE(ConsoleObject->mtype.phys_info.rotvel.x, 0) << "the player is shaken";
}
