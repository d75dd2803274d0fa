// The Ogg Vorbis reader against the reference tools: a tone encoded by
// oggenc decodes close to what oggdec makes of it, and damaged copies of
// the file (cut short, bits flipped) are read or refused without harm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/plat.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/writers/bytes.h"

namespace {

// Makes a short stereo tone with sox, encodes it with oggenc and decodes it with oggdec to get
// reference samples. The tests pass the encoded bytes through the platform's Vorbis reader by way
// of decode(). One compares the result with the reference sample by sample; the other feeds in
// damaged copies and checks that the output stays bounded. Without the three tools the tests are
// skipped.
bool have(const char *tool)
{
    return command_output(std::string("command -v ") + tool + " >/dev/null && echo y") == "y\n";
}

std::vector<uint8_t> read_all(const char *path)
{
    std::vector<uint8_t> b;
    if (FILE *f = std::fopen(path, "rb")) {
        uint8_t buf[65536];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            b.insert(b.end(), buf, buf + n);
        std::fclose(f);
    }
    return b;
}

// Every stereo frame the reader gives; -1 frames when the open refused.
std::vector<int16_t> decode(const std::vector<uint8_t> &ogg, int *rate, int *channels)
{
    int error = 0;
    plat_vorbis *v = plat_vorbis_open(ogg.data(), (int)ogg.size(), &error);
    std::vector<int16_t> out;
    // A refused file gives an empty result and leaves rate and channels as the caller set them, so
    // callers must initialise both.
    if (!v)
        return out;
    int samples = 0;
    plat_vorbis_info(v, rate, channels, &samples);
    int16_t buf[2 * 1024];
    // The cap of 4194304 values stops the loop if a damaged stream keeps giving frames.
    for (int n; out.size() < (1u << 22) && (n = plat_vorbis_read_stereo(v, buf, 1024)) > 0;)
        out.insert(out.end(), buf, buf + 2 * n);
    plat_vorbis_close(v);
    return out;
}

class OggPeer : public ::testing::Test {
protected:
    std::vector<uint8_t> ogg;
    std::vector<int16_t> reference;
    void SetUp() override
    {
        if (!have("oggenc") || !have("oggdec") || !have("sox"))
            GTEST_SKIP() << "vorbis-tools and sox are installed by scripts/setup-deps";
        cwd = std::make_unique<ScratchCwd>("oggpeer");
        ASSERT_EQ(command_output("sox -n -r 22050 -c 2 -b 16 tone.wav synth 1.5 sine 440 sine 660 vol 0.5 && "
                                 "oggenc -Q -q 3 -o tone.ogg tone.wav && oggdec -Q -R -o ref.raw tone.ogg && echo ok"),
                  "ok\n");
        ogg = read_all("tone.ogg");
        std::vector<uint8_t> raw = read_all("ref.raw");
        reference.resize(raw.size() / 2);
        // The raw output has no header: it is 16-bit samples, low byte first, left and right in
        // turn.
        for (size_t i = 0; i < reference.size(); i++)
            reference[i] = (int16_t)(raw[2 * i] | raw[2 * i + 1] << 8);
    }
    std::unique_ptr<ScratchCwd> cwd;
};

TEST_F(OggPeer, AToneDecodesCloseToTheReferenceDecoder)
{
    int rate = 0, channels = 0;
    std::vector<int16_t> ours = decode(ogg, &rate, &channels);
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(channels, 2);
    // This has to be fatal, because the loop below indexes the reference by our own length.
    ASSERT_EQ(ours.size(), reference.size()) << "the same frames, no more, no fewer";
    double err = 0, sig = 0;
    int worst = 0;
    for (size_t i = 0; i < ours.size(); i++) {
        int d = ours[i] - reference[i];
        err += (double)d * d;
        sig += (double)reference[i] * reference[i];
        worst = std::max(worst, std::abs(d));
    }
    // Rules out a match between two silent results.
    EXPECT_GT(sig, 0);
    // The root mean square error bounds the overall difference, while the check on worst catches a
    // single bad sample that the average would hide.
    EXPECT_LT(std::sqrt(err / (double)ours.size()), 8.0) << "two decoders of one stream differ by rounding";
    EXPECT_LE(worst, 64);
}

TEST_F(OggPeer, CutAndFlippedCopiesAreReadOrRefused)
{
    size_t frames = reference.size() / 2;
    // The cuts run from the first few bytes to one byte short of the whole. A refused copy counts
    // as 0 frames and passes too.
    for (size_t cut : {(size_t)4, (size_t)28, (size_t)58, (size_t)200, ogg.size() / 3, ogg.size() - 1}) {
        std::vector<uint8_t> part(ogg.begin(), ogg.begin() + (long)cut);
        int rate = 0, channels = 0;
        std::vector<int16_t> got = decode(part, &rate, &channels);
        EXPECT_LE(got.size() / 2, frames) << "cut at " << cut;
    }
    // The fixed seed makes each run damage the same places. It carries on across rounds, so every
    // round gets a different set.
    uint32_t seed = 12345;
    for (int round = 0; round < 24; round++) {
        std::vector<uint8_t> bad = ogg;
        for (int k = 0; k < 8; k++) {
            seed = seed * 1103515245u + 12345u;
            // The low three bits pick the bit and the higher ones the byte. Within a round the bit
            // numbers go 6, 7, 4, 5, 2, 3, 0, 1, so no flip can undo another.
            bad[(seed >> 8) % bad.size()] ^= (uint8_t)(1u << (seed % 8));
        }
        int rate = 0, channels = 0;
        std::vector<int16_t> got = decode(bad, &rate, &channels);
        EXPECT_LE(got.size(), 1u << 22) << "round " << round;
    }
}

} // namespace
