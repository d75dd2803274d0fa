// Sound effects and sound objects on a row of cubes, with the mixer set up
// offline (no device) and the listener at the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/data/piggy.h"
#include "engine/data/tblengine.h"
#include "engine/base/settings.h"
#include "engine/sound/digi.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "platform/plat.h"
#include "tests/support/writers/level_writer.h"

namespace {

// One unit in 16.16 fixed point, which also serves as full volume.
constexpr fix F1 = 65536;

fix_vector at(int x, int y, int z)
{
    return fix_vector{x * F1, y * F1, z * F1};
}

// Sound number 5 plays file 0 (a long 8-bit tone), 6 plays file 1 (no data).
class Digi : public ::testing::Test {
protected:
    // Every sample has the same value, so a loudness reading does not depend on which part of the
    // tone is being mixed. GameSounds[0] points into this vector, so it must not be resized while
    // a test runs.
    std::vector<uint8_t> tone = std::vector<uint8_t>(20000, 200);
    int player = 0, thing = 0;

    void SetUp() override
    {
        // The cubes are 20 units long along z. The player at z 30 is in segment 1 and the hostage
        // at z 50 in segment 2, which puts them 20 units apart.
        lw_level L = lw_cube_row(3);
        int s3 = lw_join_cube(L, 2, 2); // beside segment 2 at +x
        lw_join_cube(L, s3, 5);         // beside segment 1, not joined to it
        player = lw_add_player(L, 1, at(0, 0, 30));
        thing = lw_add_object(L, OBJ_HOSTAGE, 0, 2, at(0, 0, 50), 2 * F1, 0, 0, 0);
        ASSERT_EQ(lw_load(L), 0);
        // Set after lw_load, which has to fill Objects before the viewer can refer to the player.
        Viewer = &Objects[player];
        Config_channels_reversed = 0;

        memset(GameSounds, 0, sizeof GameSounds);
        GameSounds[0].data = tone.data();
        GameSounds[0].length = (int32_t)tone.size();
        Sounds[5] = 0;
        Sounds[6] = 1;
        Sounds[7] = PIGGY_SOUND_NONE;
        plat_audio_mixer_init(44100);
        Digi_initialized = 1;
        digi_driver_board = 1;
        digi_midi_type = 0;
        digi_volume = 32768;
        digi_max_channels = 8;
        Zol_fix_3d_volume = 1;
        sound_paused = 0;
        // Comes last, once the mixer, the driver flags and the channel limit are in place, so that
        // every test starts with empty channels and sound objects.
        digi_init_sounds();
    }
    void TearDown() override
    {
        // The sounds are reset while the driver still counts as present, and the mixer is closed
        // before GameSounds is cleared, because a playing voice reads the tone through it. These
        // globals outlive the fixture, so the switches that tests change are put back too.
        digi_init_sounds();
        Digi_initialized = 0;
        digi_driver_board = 0;
        plat_audio_close();
        memset(GameSounds, 0, sizeof GameSounds);
        Config_channels_reversed = 0;
        Zol_fix_3d_volume = 1;
    }
    // The sound object of a signature.
    static sound_object *object_of(int signature)
    {
        // The flag is checked along with the signature because a released slot may still hold its
        // old signature. A null result is how the tests see that a sound object is gone.
        for (sound_object &o : SoundObjects)
            if ((o.flags & SOF_USED) && o.signature == signature)
                return &o;
        return nullptr;
    }
    // The loudest left sample over some frames of mixer output.
    static int loudness(int frames = 400)
    {
        std::vector<int16_t> out(2 * (size_t)frames);
        plat_audio_mix(out.data(), frames);
        int m = 0;
        // Left and right magnitudes are added for each frame, so the result is the peak of their
        // sum. The samples are widened to int first, which keeps -32768 valid under abs.
        for (int i = 0; i < frames; i++)
            m = std::max(m, std::abs((int)out[2 * i]) + std::abs((int)out[2 * i + 1]));
        return m;
    }
};

TEST_F(Digi, StraightLineLimitIsAQuarterBeyondTheRange)
{
    const fix range = 28 * F1; // heard up to 35 units in a straight line
    Objects[player].pos = at(0, 0, 1);
    obj_relink(player, 0);
    struct point_case {
        // The player is at z 1. A point at z 36 is exactly 35 units away and gives 0; one
        // fixed-point step nearer, the falloff leaves a volume of 1. A point at z 30 is 29 units
        // away, beyond the nominal range of 28 but still audible.
        fix z;
        int volume; // -1: above 0
    } points[] = {{36 * F1 - 1, 1}, {36 * F1, 0}, {30 * F1, -1}};
    for (const point_case &c : points) {
        SCOPED_TRACE(c.z);
        fix_vector p{0, 0, c.z};
        int sig = digi_link_sound_to_pos2(5, 1, 4, &p, 1, F1, range);
        ASSERT_GE(sig, 0);
        sound_object *o = object_of(sig);
        ASSERT_NE(o, nullptr);
        if (c.volume < 0)
            EXPECT_GT(o->volume, 0);
        else
            EXPECT_EQ(o->volume, c.volume);
        // The sound is found again by segment, side and number, the same three values it was
        // linked with. Removing it keeps one case from affecting the next.
        digi_kill_sound_linked_to_segment(1, 4, 5);
        EXPECT_EQ(object_of(sig), nullptr);
    }
}

TEST_F(Digi, VolumeFallsWithThePathNotTheStraightLine)
{
    // Volume reaches zero at d, which is the range plus a quarter: 80 * 1.25 = 100 units.
    const fix range = 80 * F1, d = 100 * F1;
    fix_vector beside = at(20, 0, 30); // segment 4: 20 units away, the path goes round
    fix_vector ahead = at(0, 0, 50);   // segment 2: 20 units away, straight on
    fix path_beside = find_connected_distance(&Viewer->pos, 1, &beside, 4, 5, 4);
    fix path_ahead = find_connected_distance(&Viewer->pos, 1, &ahead, 2, 5, 4);
    ASSERT_GT(path_beside, path_ahead + 20 * F1) << "the set-up: segment 4 is reached round segments 2 and 3";

    int s_beside = digi_link_sound_to_pos2(5, 4, 0, &beside, 1, F1, range);
    int s_ahead = digi_link_sound_to_pos2(5, 2, 0, &ahead, 1, F1, range);
    sound_object *b = object_of(s_beside), *a = object_of(s_ahead);
    ASSERT_TRUE(a && b);
    // Volume falls linearly from F1 to 0 over d. A path of 20 units would give 65536 - 13107 =
    // 52429. The 64-bit cast is needed because shifting a fixed-point distance left by 16 does not
    // fit in 32 bits.
    EXPECT_EQ(a->volume, F1 - (fix)(((int64_t)path_ahead << 16) / d));
    EXPECT_EQ(b->volume, F1 - (fix)(((int64_t)path_beside << 16) / d));
    EXPECT_LT(b->volume, a->volume);
    // Straight ahead: centred.
    EXPECT_NEAR(a->pan, 32768, 64);
}

TEST_F(Digi, PanFollowsTheRightEarAndReversedChannelsMirrorIt)
{
    fix_vector right = at(8, 0, 30), left = at(-8, 0, 30);
    // Pan runs from 0 to about 65535 with 32768 in the centre. The two limits below, 65000 and
    // 536, lie equally far from the ends, so swapping the channels must turn one case into the
    // other.
    struct pan_case {
        int reversed;
        const fix_vector *p;
        bool high;
    } cases[] = {{0, &right, true}, {0, &left, false}, {1, &right, false}, {1, &left, true}};
    for (const pan_case &c : cases) {
        // Set before the link call, since the pan is worked out when the sound starts.
        Config_channels_reversed = (uint8_t)c.reversed;
        int sig = digi_link_sound_to_pos2(5, 1, 0, c.p, 1, F1, 80 * F1);
        sound_object *o = object_of(sig);
        ASSERT_NE(o, nullptr);
        if (c.high)
            EXPECT_GT(o->pan, 65000) << c.reversed;
        else
            EXPECT_LT(o->pan, 536) << c.reversed;
        digi_kill_sound_linked_to_segment(1, 0, 5);
    }
}

TEST_F(Digi, LoopingObjectStopsWhenItsObjectDies)
{
    int sig = digi_link_sound_to_object2(5, (int16_t)thing, 1, F1, 80 * F1);
    sound_object *o = object_of(sig);
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(o->flags & SOF_PLAYING);
    // Kept aside because the sound object is released below, while the mixer voice must still be
    // checked by its handle.
    int handle = o->handle;
    EXPECT_EQ(digi_handle_playing(handle), 1);
    digi_sync_sounds();
    EXPECT_NE(object_of(sig), nullptr) << "alive: it keeps playing";
    // The object is marked dead without telling the sound code; the next sync has to notice it,
    // stop the voice and free the sound object.
    Objects[thing].type = OBJ_NONE;
    digi_sync_sounds();
    EXPECT_EQ(object_of(sig), nullptr);
    EXPECT_EQ(digi_handle_playing(handle), 0);
}

TEST_F(Digi, LoopingSoundOutOfRangeStopsAndRestartsFromItsBeginning)
{
    // A range of 40 gives a limit of 50 units. The sound starts 20 units away. Moving the two
    // apart to z 59 and z 1 makes it 58 units, which is out of reach.
    int sig = digi_link_sound_to_object2(5, (int16_t)thing, 1, F1, 40 * F1);
    sound_object *o = object_of(sig);
    ASSERT_NE(o, nullptr);
    int first = o->handle;
    Objects[thing].pos = at(0, 0, 59);
    // Each position change that crosses into another cube is followed by a relink, because the
    // distance is measured through segments and they must agree with the positions.
    obj_relink(thing, 2);
    Objects[player].pos = at(0, 0, 1);
    obj_relink(player, 0);
    digi_sync_sounds();
    EXPECT_EQ(o->volume, 0);
    EXPECT_FALSE(o->flags & SOF_PLAYING);
    EXPECT_EQ(digi_handle_playing(first), 0);
    Objects[player].pos = at(0, 0, 30);
    obj_relink(player, 1);
    digi_sync_sounds();
    EXPECT_TRUE(o->flags & SOF_PLAYING);
    // A new handle shows that the sound was started again. The sound object itself kept its slot
    // while silent, so o is still valid here.
    EXPECT_NE(o->handle, first);
}

TEST_F(Digi, PausedLoopInAStillSceneStaysSilentAfterResume)
{
    int sig = digi_link_sound_to_object2(5, (int16_t)thing, 1, F1, 80 * F1);
    sound_object *o = object_of(sig);
    ASSERT_NE(o, nullptr);
    // Pauses nest: sound_paused counts them, and after two pauses the first resume brings it down
    // to 1, so the sounds are still held.
    digi_pause_all();
    digi_pause_all();
    EXPECT_FALSE(o->flags & SOF_PLAYING);
    digi_resume_all();
    EXPECT_EQ(sound_paused, 1);
    digi_resume_all();
    EXPECT_EQ(sound_paused, 0);
    digi_sync_sounds();
    EXPECT_FALSE(o->flags & SOF_PLAYING) << "nothing moved: the volume did not change";
    // Z 35 is still inside segment 1, so no relink is needed. The distance drops from 20 to 15
    // units, and it is this change of volume that makes the sync start the loop again.
    Objects[player].pos = at(0, 0, 35);
    digi_sync_sounds();
    EXPECT_TRUE(o->flags & SOF_PLAYING);
}

TEST_F(Digi, NinthSoundTakesTheCursorChannelSteeredByLoudness)
{
    // Channel 1 is quiet, the other seven loud (above the effects volume).
    int h[8];
    for (int i = 0; i < 8; i++) {
        h[i] = digi_play_sample(5, i == 1 ? F1 / 2 : 2 * F1);
        ASSERT_GE(h[i], 0);
    }
    int ninth = digi_play_sample(5, F1);
    ASSERT_GE(ninth, 0);
    EXPECT_EQ(digi_handle_playing(h[0]), 1) << "a loud voice at the cursor is passed over";
    EXPECT_EQ(digi_handle_playing(h[1]), 0) << "the quiet one is cut";
    for (int i = 2; i < 8; i++)
        EXPECT_EQ(digi_handle_playing(h[i]), 1);

    // All loud: the cursor goes round once and cuts the voice it started from.
    digi_init_sounds();
    for (int i = 0; i < 8; i++)
        h[i] = digi_play_sample(5, 2 * F1);
    ninth = digi_play_sample(5, F1);
    EXPECT_GE(ninth, 0);
    EXPECT_EQ(digi_handle_playing(h[0]), 0);
    for (int i = 1; i < 8; i++)
        EXPECT_EQ(digi_handle_playing(h[i]), 1);
}

TEST_F(Digi, ChannelsLimitsAndUnplayableSounds)
{
    // The limit is held between 1 and 16, so a request for 0 still leaves one channel.
    digi_set_max_channels(0);
    EXPECT_EQ(digi_max_channels, 1);
    digi_set_max_channels(40);
    EXPECT_EQ(digi_max_channels, 16);
    EXPECT_EQ(digi_xlat_sound(-1), -1);
    EXPECT_EQ(digi_xlat_sound(7), -1);
    EXPECT_EQ(digi_xlat_sound(5), 0);
    // Sound 6 does have a file number, but that file has no data, so the refusal comes later than
    // for sound 7, which has no file at all.
    EXPECT_EQ(digi_play_sample(6, F1), -1) << "a file without data";
    EXPECT_EQ(digi_play_sample(7, F1), -1);
    EXPECT_EQ(digi_link_sound_to_object2(5, 700, 1, F1, F1), -1) << "beyond the highest object";
    EXPECT_EQ(digi_link_sound_to_object2(5, (int16_t)thing, 1, -1, F1), -1);
    // Sixteen sound objects at most.
    fix_vector p = at(0, 0, 30);
    for (int i = 0; i < MAX_SOUND_OBJECTS; i++)
        EXPECT_GE(digi_link_sound_to_pos(5, 1, 0, &p, 1, F1), 0);
    EXPECT_EQ(digi_link_sound_to_pos(5, 1, 0, &p, 1, F1), -1);
    // Without a device nothing plays.
    digi_init_sounds();
    // The reset before this emptied the sound objects, so the last failure below is due to the
    // missing driver and not to a full table.
    digi_driver_board = 0;
    EXPECT_EQ(digi_play_sample(5, F1), -1);
    EXPECT_EQ(digi_link_sound_to_pos(5, 1, 0, &p, 1, F1), -1);
}

TEST_F(Digi, OrigSoundPlaysPlacedOneShotsAtOneLevel)
{
    // With the switch set, loudness follows the volume, so a half is four times an eighth. With it
    // cleared, both volumes come out at the level that a half has when the switch is set.
    struct level_case {
        int fix3d;
        int volume; // fix
    } cases[] = {{1, F1 / 2}, {1, F1 / 8}, {0, F1 / 2}, {0, F1 / 8}};
    int heard[4];
    for (int i = 0; i < 4; i++) {
        digi_init_sounds();
        // The tone is long enough to run on into the next measurement, so the mixer is emptied
        // before each new start.
        plat_audio_flush();
        Zol_fix_3d_volume = cases[i].fix3d;
        digi_play_sample_3d(5, 32767, cases[i].volume, 0);
        heard[i] = loudness();
    }
    EXPECT_NEAR(heard[0], 4 * heard[1], heard[1] / 10 + 2);
    EXPECT_NEAR(heard[2], heard[3], 2);
    EXPECT_NEAR(heard[2], heard[0], heard[0] / 20 + 2) << "at half volume either way";
    plat_audio_flush();
    // The switch is still cleared from the last case, so a volume of 9 is silent even where
    // volumes otherwise play at one level.
    digi_play_sample_3d(5, 32767, 9, 0);
    EXPECT_EQ(loudness(), 0) << "volume below 10";
}

TEST_F(Digi, EffectsVolumeScalesEveryStart)
{
    struct volume_case {
        // Values are limited to 0 to 32768, and 32767 counts as full volume, so it becomes 32768.
        // A value of 16384 passes unchanged.
        int set, want;
    } cases[] = {{32767, 32768}, {40000, 32768}, {16384, 16384}, {-5, 0}};
    for (const volume_case &c : cases) {
        digi_set_digi_volume(c.set);
        EXPECT_EQ(digi_volume, c.want) << c.set;
    }
    digi_set_volume(16384, 200);
    EXPECT_EQ(digi_midi_volume, 127);
    EXPECT_EQ(digi_volume, 16384);
}

} // namespace
