// The MPEG-1 layer: streams of the test writer decode to their exact flat
// colours, damaged and foreign files are refused, and a stream made by
// ffmpeg decodes close to ffmpeg's own decoding.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/plat_mpeg.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/m1v_writer.h"

namespace {

// Returns null when the file cannot be opened. An empty or foreign file still gives a video
// object, and the refusal then shows in plat_mpeg_video_has_header. The tests destroy just the
// video and do not release the buffer separately.
plat_mpeg_video *open_video(const std::string &path)
{
    plat_mpeg_buffer *b = plat_mpeg_buffer_open(path.c_str());
    return b ? plat_mpeg_video_create(b) : nullptr;
}

} // namespace

TEST(MpegLayer, FlatIntraPicturesComeBackExactly)
{
    ScratchCwd scratch("mpeg");
    // The components are Y, Cb, Cr. For {100, 120, 140}, luma gives 1.164 * 84 = 97.8, so red is
    // 97.8 + 1.596 * 12 = 117 and blue 97.8 - 2.017 * 8 = 82, as in the third row of the wanted
    // values.
    std::vector<M1vColour> colours = {{16, 128, 128}, {235, 128, 128}, {100, 120, 140}, {81, 90, 240}};
    write_file("flat.m1v", m1v_flat(48, 32, colours));
    plat_mpeg_video *v = open_video("flat.m1v");
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(plat_mpeg_video_has_header(v), 1);
    EXPECT_EQ(plat_mpeg_video_width(v), 48);
    EXPECT_EQ(plat_mpeg_video_height(v), 32);
    // BT.601 studio range of each colour (B, G, R).
    const uint8_t want[4][3] = {{0, 0, 0}, {255, 255, 255}, {82, 91, 117}, {0, 0, 254}};
    // A row needs 48 * 4 = 192 bytes, which leaves 8 spare at a stride of 200. The 0xAB fill makes
    // a write past the row visible at byte 192.
    std::vector<uint8_t> bgra(200 * 32, 0xAB);
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        const plat_mpeg_frame *f = plat_mpeg_video_decode(v);
        ASSERT_NE(f, nullptr);
        // Rows of 200 bytes: the bytes past each row stay as they were.
        plat_mpeg_frame_to_bgra(f, bgra.data(), 200);
        // Steps of 5 and 7 do not line up with the 8 x 8 blocks, so the samples fall at varied
        // places within them.
        for (int y = 0; y < 32; y += 5)
            for (int x = 0; x < 48; x += 7) {
                const uint8_t *p = &bgra[(size_t)y * 200 + x * 4];
                for (int j = 0; j < 3; j++)
                    EXPECT_NEAR(p[j], want[i][j], 1) << x << "," << y;
                EXPECT_EQ(p[3], 255);
            }
        EXPECT_EQ(bgra[192], 0xAB);
    }
    // The end of the stream is lasting: asking again after the last picture gives null again.
    EXPECT_EQ(plat_mpeg_video_decode(v), nullptr);
    EXPECT_EQ(plat_mpeg_video_decode(v), nullptr);
    plat_mpeg_video_destroy(v);
}

TEST(MpegLayer, ForeignTruncatedAndMissingFiles)
{
    ScratchCwd scratch("mpeg-bad");
    EXPECT_EQ(plat_mpeg_buffer_open("missing.m1v"), nullptr);
    EXPECT_EQ(plat_mpeg_video_create(nullptr), nullptr);
    plat_mpeg_video_destroy(nullptr);
    std::vector<uint8_t> good = m1v_flat(32, 32, {{50, 60, 70}, {90, 100, 110}});
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        int header;
        int pictures_at_most;
    };
    // The header column tells whether a sequence header is recognised, and the 12 bytes of a
    // header with nothing after them do not count as one. For the cut stream the damaged second
    // picture may be shown or dropped, so two is an upper bound.
    std::vector<Case> cases = {
        {"empty", {}, 0, 0},
        {"text", std::vector<uint8_t>(5000, 'x'), 0, 0},
        {"a picture before any sequence header", std::vector<uint8_t>(good.begin() + 20, good.end()), 0, 0},
        {"cut inside the second picture", std::vector<uint8_t>(good.begin(), good.end() - 30), 1, 2},
        {"a sequence header alone", std::vector<uint8_t>(good.begin(), good.begin() + 12), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        write_file("bad.m1v", c.bytes);
        plat_mpeg_video *v = open_video("bad.m1v");
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(plat_mpeg_video_has_header(v), c.header);
        int n = 0;
        std::vector<uint8_t> out(32 * 32 * 4);
        while (const plat_mpeg_frame *f = plat_mpeg_video_decode(v)) {
            plat_mpeg_frame_to_bgra(f, out.data(), 32 * 4);
            // Stops a decoder that keeps returning pictures after 11, so the test fails at the
            // count below instead of hanging.
            if (++n > 10)
                break;
        }
        EXPECT_LE(n, c.pictures_at_most);
        plat_mpeg_video_destroy(v);
    }
}

TEST(MpegFfmpeg, AStreamOfFfmpegDecodesCloseToItsOwnDecoding)
{
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ffmpeg is not installed (scripts/setup-deps)";
    ScratchCwd scratch("mpeg-ffmpeg");
    // The "ok" is printed only if both commands succeed, so one comparison covers the encoding and
    // the decoding. Passing frames through without rate conversion keeps picture i of the
    // reference equal to picture i of the stream.
    std::string run = command_output(
        "ffmpeg -v error -f lavfi -i testsrc=size=96x64:rate=25 -frames:v 5 -c:v mpeg1video -q:v 3 -f mpeg1video "
        "in.m1v && ffmpeg -v error -i in.m1v -fps_mode passthrough -f rawvideo -pix_fmt bgra ref.raw && echo ok");
    ASSERT_EQ(run, "ok\n");
    std::vector<uint8_t> ref = read_file("ref.raw");
    ASSERT_EQ(ref.size(), 96u * 64 * 4 * 5);
    plat_mpeg_video *v = open_video("in.m1v");
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(plat_mpeg_video_has_header(v), 1);
    std::vector<uint8_t> out(96 * 64 * 4);
    for (int i = 0; i < 5; i++) {
        const plat_mpeg_frame *f = plat_mpeg_video_decode(v);
        ASSERT_NE(f, nullptr) << i;
        plat_mpeg_frame_to_bgra(f, out.data(), 96 * 4);
        long sum = 0;
        int worst = 0;
        for (size_t k = 0; k < out.size(); k++) {
            // Alpha is left out, so the average below divides by three components per pixel.
            if (k % 4 == 3)
                continue;
            // The reference holds the pictures back to back, 96 * 64 * 4 = 24576 bytes each, so
            // picture 2 starts at byte 49152.
            int d = std::abs((int)out[k] - (int)ref[(size_t)i * out.size() + k]);
            sum += d;
            worst = d > worst ? d : worst;
        }
        // Decoders may round and upsample chroma differently, so exact equality is not asked. The
        // average catches a general shift in colour, and the worst value a local error that the
        // average would hide.
        EXPECT_LT((double)sum / (96 * 64 * 3), 3.0) << "picture " << i;
        EXPECT_LT(worst, 64) << "picture " << i;
    }
    EXPECT_EQ(plat_mpeg_video_decode(v), nullptr);
    plat_mpeg_video_destroy(v);
}
