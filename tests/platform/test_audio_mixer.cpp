// The audio mixer driven offline through its own output buffer.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/plat.h"

namespace {

// Tests start voices or streams on a mixer set up at 44100 Hz, pull frames out by hand and compare
// exact sample values. Left of frame n sits at out[2 * n], right at out[2 * n + 1]. Gain changes
// glide over RAMP frames, so many tests mix 2 * RAMP frames and look at the last one, where the
// level has settled. The stream tests count callback calls through pull_source, one test renders
// on a second thread, and the last test opens a device instead of using the fixture.
constexpr int RAMP = 132; // 3 ms at 44100 Hz

class Mixer : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat_audio_set_muted(0);
        plat_audio_mixer_init(44100);
    }
    void TearDown() override
    {
        // A failed ASSERT between mute and unmute leaves the test early, so the mute is cleared
        // here too.
        plat_audio_set_muted(0);
        plat_audio_close();
    }
    // Mixes n frames and returns them (left, right interleaved).
    static std::vector<int16_t> mix(int n)
    {
        // The fill is non-zero, so frames the mixer leaves unwritten read as 21845 and cannot pass
        // for silence.
        std::vector<int16_t> out((size_t)n * 2, 0x5555);
        plat_audio_mix(out.data(), n);
        return out;
    }
};

// With every sample equal, looping and interpolation change nothing: the output depends on volume,
// pan and ramps alone.
const std::vector<int16_t> Level16(64, 10000);

TEST_F(Mixer, ThirtyThirdStartFailsAndTakesAStoppingVoice)
{
    int handles[PLAT_AUDIO_VOICES];
    for (int i = 0; i < PLAT_AUDIO_VOICES; i++) {
        handles[i] = plat_audio_play16(Level16.data(), 64, 44100, 1000, 32767, 1);
        ASSERT_GE(handles[i], 0);
        // The low five bits of a handle are the slot, and a fresh mixer fills the slots in order
        // from 0.
        EXPECT_EQ(handles[i] & 31, i);
    }
    EXPECT_EQ(plat_audio_play16(Level16.data(), 64, 44100, 1000, 32767, 1), -1);

    // Nothing is mixed between this stop and the next start, so slot 7 is still ramping out when
    // it is taken over. The new handle has the same slot bits but must differ as a whole.
    plat_audio_stop(handles[7]);
    EXPECT_EQ(plat_audio_is_playing(handles[7]), 0) << "a voice that ramps out counts as ended";
    int h = plat_audio_play16(Level16.data(), 64, 44100, 1000, 32767, 1);
    ASSERT_GE(h, 0);
    EXPECT_EQ(h & 31, 7);
    EXPECT_NE(h, handles[7]);
    EXPECT_EQ(plat_audio_is_playing(h), 1);
}

TEST_F(Mixer, StaleHandleDoesNotReachTheSlotsNewVoice)
{
    const std::vector<int16_t> shortdata(10, 1000);
    int old = plat_audio_play16(shortdata.data(), 10, 44100, 32767, 32767, 0);
    ASSERT_GE(old, 0);
    // The 10 samples play once at the output rate, so 20 frames take the voice past its end and
    // free its slot.
    mix(20);
    EXPECT_EQ(plat_audio_is_playing(old), 0);
    int fresh = plat_audio_play16(Level16.data(), 64, 44100, 32767, 65535, 1);
    // The test proves something only if the new voice landed in the old one's slot.
    ASSERT_EQ(fresh & 31, old & 31);
    // If the old handle reached the new voice, these calls would stop it, silence it or move it to
    // the left. It was started fully right, so 10000 on the right and 0 on the left show it
    // untouched.
    plat_audio_stop(old);
    plat_audio_set_volume(old, 0);
    plat_audio_set_pan(old, 0);
    EXPECT_EQ(plat_audio_is_playing(fresh), 1);
    std::vector<int16_t> out = mix(2 * RAMP);
    EXPECT_EQ(out[2 * (2 * RAMP - 1) + 1], 10000) << "the new voice keeps its volume and pan";
    EXPECT_EQ(out[2 * (2 * RAMP - 1)], 0);
    // Handles with the reserved bits set name no voice.
    EXPECT_EQ(plat_audio_is_playing(fresh | 0x20), 0);
    EXPECT_EQ(plat_audio_is_playing(-1), 0);
}

TEST_F(Mixer, PanLawEndsAreExactZeros)
{
    struct pan_case {
        // 0 is fully left and 65535 fully right; 70000 is limited to fully right, and 32767 is the
        // middle.
        int pan;
        int left, right; // -1: about 0.707 x the sample
    } cases[] = {{0, 10000, 0}, {65535, 0, 10000}, {70000, 0, 10000}, {32767, -1, -1}};
    for (const pan_case &c : cases) {
        // The looping voice of the previous case would otherwise be added to this one.
        plat_audio_flush();
        ASSERT_GE(plat_audio_play16(Level16.data(), 64, 44100, 32767, c.pan, 1), 0);
        std::vector<int16_t> out = mix(2 * RAMP);
        int l = out[2 * (2 * RAMP - 1)], r = out[2 * (2 * RAMP - 1) + 1];
        SCOPED_TRACE(c.pan);
        if (c.left < 0) {
            EXPECT_EQ(l, r);
            // Equal power in the middle: 10000 x 0.7071 = 7071 on both sides.
            EXPECT_NEAR(l, 7071, 2);
        } else {
            EXPECT_EQ(l, c.left);
            EXPECT_EQ(r, c.right);
        }
    }
}

TEST_F(Mixer, VoicesRampInOverThreeMilliseconds)
{
    ASSERT_GE(plat_audio_play16(Level16.data(), 64, 44100, 32767, 0, 1), 0);
    std::vector<int16_t> out = mix(2 * RAMP);
    // Frame n has gain (n + 1) / 132: frame 0 gives about 76 and frame 65 gives 5000.
    for (int n = 0; n < RAMP - 1; n++)
        EXPECT_NEAR(out[2 * n], 10000.0 * (n + 1) / RAMP, 1.0) << n;
    EXPECT_EQ(out[2 * (RAMP + 5)], 10000);
}

TEST_F(Mixer, PlayOnceVoiceFadesOverItsLastFrames)
{
    // Longer than two ramps (264 frames), which leaves a stretch at full level between fade-in and
    // fade-out.
    const int len = 400;
    std::vector<int16_t> data(len, 16000);
    int h = plat_audio_play16(data.data(), len, 44100, 32767, 0, 0);
    ASSERT_GE(h, 0);
    std::vector<int16_t> out = mix(len + 10);
    for (int n = RAMP; n < len - RAMP; n++)
        ASSERT_EQ(out[2 * n], 16000) << n;
    // The fade is timed to reach zero at the end of the data: frame 334 has 66 frames left and
    // gives 8000, frame 399 gives about 121.
    for (int n = len - RAMP + 1; n < len; n++)
        EXPECT_NEAR(out[2 * n], 16000.0 * (len - n) / RAMP, 1.0) << n;
    for (int n = len; n < len + 10; n++)
        EXPECT_EQ(out[2 * n], 0);
    EXPECT_EQ(plat_audio_is_playing(h), 0);
}

TEST_F(Mixer, LoopInterpolatesItsLastSampleTowardItsFirst)
{
    const int16_t two[2] = {0, 1000};
    // 22050 Hz: half a sample per output frame.
    ASSERT_GE(plat_audio_play16(two, 2, 22050, 32767, 0, 1), 0);
    std::vector<int16_t> out = mix(2 * RAMP);
    // Positions run 0, 0.5, 1, 1.5. At 1.5 the last sample blends with the first, (1000 + 0) / 2 =
    // 500; without the wrap it would have nothing to blend with.
    const int pattern[4] = {0, 500, 1000, 500};
    for (int n = RAMP + 8; n < RAMP + 16; n++)
        EXPECT_EQ(out[2 * n], pattern[n % 4]) << n;
}

TEST_F(Mixer, SampleRatesAndEightBitData)
{
    std::vector<int16_t> ramp16(64);
    std::vector<uint8_t> ramp8(64);
    for (int i = 0; i < 64; i++) {
        ramp16[i] = (int16_t)(i * 400);
        // 128 is the zero level of unsigned 8-bit data, and one step above it counts as 256 in the
        // output.
        ramp8[i] = (uint8_t)(128 + i);
    }
    // 11025 Hz: a quarter sample per output frame.
    ASSERT_GE(plat_audio_play16(ramp16.data(), 64, 11025, 32767, 0, 1), 0);
    std::vector<int16_t> out = mix(RAMP + 8);
    // Frame 132 reads position 33, so 33 x 400 = 13200. Position 35 is not passed, so the loop
    // never wraps here.
    for (int n = RAMP; n < RAMP + 8; n++)
        EXPECT_EQ(out[2 * n], n * 100) << n;

    plat_audio_flush();
    ASSERT_GE(plat_audio_play(ramp8.data(), 64, 11025, 32767, 0, 1), 0);
    out = mix(RAMP + 8);
    for (int n = RAMP; n < RAMP + 8; n++)
        EXPECT_EQ(out[2 * n], n * 64) << n; // (i + f) x 256 with i + f = n / 4

    // A zero rate, a zero length and null data each refuse the start.
    EXPECT_EQ(plat_audio_play16(ramp16.data(), 64, 0, 32767, 0, 0), -1);
    EXPECT_EQ(plat_audio_play16(ramp16.data(), 0, 11025, 32767, 0, 0), -1);
    EXPECT_EQ(plat_audio_play16(nullptr, 64, 11025, 32767, 0, 0), -1);
    EXPECT_EQ(plat_audio_play(nullptr, 64, 11025, 32767, 0, 0), -1);
}

TEST_F(Mixer, OutputClampsAndMasterVolumeGlides)
{
    const std::vector<int16_t> loud(64, 30000);
    for (int i = 0; i < 4; i++)
        ASSERT_GE(plat_audio_play16(loud.data(), 64, 44100, 32767, 0, 1), 0);
    std::vector<int16_t> out = mix(2 * RAMP);
    // The sum of 120000 must stop at the 16-bit limit; wrapped, it would come out as a wrong and
    // possibly negative sample.
    EXPECT_EQ(out[2 * (2 * RAMP - 1)], 32767);
    plat_audio_flush();
    ASSERT_GE(plat_audio_play16(Level16.data(), 64, 44100, 32767, 0, 1), 0);
    mix(2 * RAMP);
    plat_audio_set_master_volume(0);
    out = mix(2 * RAMP);
    // Halfway through the glide the level is about half; the tolerance covers a frame's step of
    // about 76.
    EXPECT_NEAR(out[2 * (RAMP / 2)], 5000, 80);
    EXPECT_EQ(out[2 * (RAMP + 1)], 0);
}

// The callback's user data. The counter is a plain int, so read it from another thread only after
// the rendering thread has been joined.
struct pull_source {
    int calls = 0;
    int frames = 512; // frames a call gives
    int16_t left = 8000, right = -8000;
};

int pull_constant(void *user, int16_t *out, int frames)
{
    pull_source *p = (pull_source *)user;
    p->calls++;
    int n = p->frames < frames ? p->frames : frames;
    for (int i = 0; i < n; i++) {
        out[2 * i] = p->left;
        out[2 * i + 1] = p->right;
    }
    // Returns the configured count, not the number written: 0 and -1 pass through with nothing
    // written, and 512 comes back even if fewer frames were asked for.
    return p->frames;
}

TEST_F(Mixer, StoppedStreamFadesItsLastFrameWithoutPulling)
{
    pull_source src;
    plat_audio_stream_start(1, pull_constant, &src, 44100);
    std::vector<int16_t> out = mix(300);
    EXPECT_EQ(out[2 * 299], 8000);
    EXPECT_EQ(out[2 * 299 + 1], -8000);
    int calls = src.calls;
    plat_audio_stream_stop(1);
    out = mix(RAMP + 600);
    // The last frame is held and scaled down from the first frame on: 131/132 of 8000 is about
    // 7939, and frame 130 gives about 61.
    for (int n = 0; n < RAMP - 1; n++)
        EXPECT_NEAR(out[2 * n], 8000.0 * (RAMP - 1 - n) / RAMP, 1.0) << n;
    for (int n = RAMP; n < RAMP + 600; n++)
        ASSERT_EQ(out[2 * n], 0) << n;
    EXPECT_EQ(src.calls, calls);
}

TEST_F(Mixer, StreamCallbackShortOrFailingPlaysSilenceAndIsCalledAgain)
{
    struct pull_case {
        int frames;
    } cases[] = {{0}, {-1}, {100}};
    for (const pull_case &c : cases) {
        SCOPED_TRACE(c.frames);
        pull_source src;
        src.frames = c.frames;
        plat_audio_music_start(pull_constant, &src, 44100);
        std::vector<int16_t> out = mix(2048);
        // A callback that gives nothing must not end the stream: 2048 frames still take at least
        // four calls.
        EXPECT_GE(src.calls, 4);
        if (c.frames <= 0) {
            for (int16_t v : out)
                ASSERT_EQ(v, 0);
        } else {
            EXPECT_NE(out[2 * 50], 0);
            EXPECT_EQ(out[2 * 200], 0) << "the rest of a short refill is silence";
        }
        plat_audio_music_stop();
        // Lets the stop's fade run out, so the next case starts from silence.
        mix(RAMP + 1);
    }
}

TEST_F(Mixer, StreamAtItsOwnRateAndVolume)
{
    pull_source src;
    plat_audio_stream_set_volume(0, 0);
    plat_audio_stream_start(0, pull_constant, &src, 22050);
    std::vector<int16_t> out = mix(600);
    EXPECT_EQ(out[2 * 599], 0) << "the target volume is kept across starts";
    plat_audio_stream_set_volume(0, 32767);
    // Together 600 + 264 output frames use 432 source frames, less than one call of 512 gives.
    out = mix(2 * RAMP);
    EXPECT_EQ(out[2 * (2 * RAMP - 1)], 8000);
    // 22050 Hz takes one source frame every two output frames.
    EXPECT_LE(src.calls, 3);
    plat_audio_stream_start(5, pull_constant, &src, 22050); // no such stream
    plat_audio_stream_start(0, nullptr, &src, 22050);       // acts as a stop
    out = mix(RAMP + 2);
    EXPECT_EQ(out[2 * (RAMP + 1)], 0);
}

TEST_F(Mixer, MutedOutputIsSilentWhileVoicesAdvance)
{
    std::vector<int16_t> data(300, 12000);
    int h = plat_audio_play16(data.data(), 300, 44100, 32767, 0, 0);
    plat_audio_set_muted(1);
    std::vector<int16_t> out(2 * 400, 1);
    // 400 frames outlast the 300 samples, so the voice can end only if muted rendering still
    // advances it.
    plat_audio_render(out.data(), 400);
    for (int16_t v : out)
        ASSERT_EQ(v, 0);
    EXPECT_EQ(plat_audio_is_playing(h), 0) << "the voice ended while muted";
    plat_audio_set_muted(0);
    h = plat_audio_play16(data.data(), 300, 44100, 32767, 0, 0);
    plat_audio_render(out.data(), 200);
    // Frame 150 lies between the end of the ramp-in at 132 and the start of the fade-out at 168.
    EXPECT_EQ(out[2 * 150], 12000);
}

TEST_F(Mixer, NothingHappensWhileNotSetUp)
{
    plat_audio_close();
    EXPECT_EQ(plat_audio_play16(Level16.data(), 64, 44100, 32767, 0, 1), -1);
    std::vector<int16_t> out(2 * 16, 7);
    // Rendering must still write zeros over the 7s.
    plat_audio_render(out.data(), 16);
    for (int16_t v : out)
        EXPECT_EQ(v, 0);
    plat_audio_stop(0);
    plat_audio_stream_stop(0);
    EXPECT_EQ(plat_audio_is_playing(0), 0);
}

TEST_F(Mixer, FeedOnASecondThreadWhileTheMainThreadChangesVoices)
{
    std::atomic<int> done{0};
    pull_source src;
    std::thread feeder([&] {
        int16_t piece[2 * 512];
        while (!done.load())
            plat_audio_render(piece, 512);
    });
    std::vector<int16_t> data(2000, 9000);
    plat_audio_stream_start(1, pull_constant, &src, 44100);
    for (int i = 0; i < 3000; i++) {
        // Starts can fail with -1 once the slots are full; that handle goes on to the calls below,
        // which must ignore it.
        int h = plat_audio_play16(data.data(), 2000, 11025 + i % 3, 20000, i * 37 % 65536, i % 2);
        plat_audio_set_volume(h, i % 32768);
        plat_audio_set_pan(h, i % 65536);
        if (i % 3 == 0)
            plat_audio_stop(h);
        if (i % 500 == 0)
            plat_audio_flush();
        if (i % 700 == 0)
            plat_audio_stream_start(0, pull_constant, &src, 22050);
    }
    plat_audio_stream_stop(0);
    plat_audio_stream_stop(1);
    done.store(1);
    // The join comes before the read of src.calls, which the feeder's callbacks write. The mix
    // afterwards shows that stopped streams pull no more.
    feeder.join();
    int calls = src.calls;
    std::vector<int16_t> out = mix(1024);
    EXPECT_EQ(src.calls, calls);
}

// ctest runs with SDL_AUDIO_DRIVER=dummy.
TEST(AudioDevice, OpensTheDummyDriver)
{
    ASSERT_EQ(plat_audio_init(), 0);
    EXPECT_EQ(plat_audio_init(), 0);
    // About 0.45 s of sound, long enough to be still playing when the device is closed.
    std::vector<int16_t> data(20000, 1000);
    int h = plat_audio_play16(data.data(), 20000, 44100, 32767, 0, 0);
    EXPECT_GE(h, 0);
    plat_audio_close();
    EXPECT_EQ(plat_audio_is_playing(h), 0);
    EXPECT_EQ(plat_audio_play16(data.data(), 20000, 44100, 32767, 0, 0), -1);
}

} // namespace
