// The front end's index and data pairs: texts restored by a byte map (given
// or found), animation sequences with their frame rules, picture streams
// and their unusable records, and the hall of fame's lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/2d/gr.h"
#include "engine/base/findfile.h"
#include "engine/base/datafiles.h"
#include "engine/frontend/femedia.h"
#include "engine/frontend/mainmenu.h"
#include "tests/support/guards/log_capture.h"
#include "tests/support/guards/scratch.h"
#include "platform/plat.h"
#include "tests/support/writers/acm_writer.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/frontend_writers.h"

namespace {

// The scratch folder as the only data directory, the media forgotten.
class FeMedia : public testing::Test {
protected:
    ScratchCwd cwd{"femedia"};
    // Only the first directory entry is overwritten, so that entry and the directory count are the
    // whole state to put back.
    char saved[sizeof Zol_dirs[0]];
    int saved_n = 0;
    void SetUp() override
    {
        // Both values are saved before the next lines overwrite them. With the count at 1, the
        // later entries stay in the table but are not searched.
        saved_n = Zol_num_dirs;
        std::memcpy(saved, Zol_dirs[0], sizeof saved);
        Zol_num_dirs = 1;
        std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", cwd.dir.string().c_str());
        findfile_invalidate(nullptr);
        fe_media_reset();
        Test_log.clear();
        Zol_log_sink = test_log_sink;
    }
    void TearDown() override
    {
        // The media go first, so nothing loaded from the scratch folder outlives it into the next
        // test. The file lookup is invalidated last, once the old directory is back in place.
        fe_media_reset();
        Zol_log_sink = nullptr;
        Zol_num_dirs = saved_n;
        std::memcpy(Zol_dirs[0], saved, sizeof saved);
        findfile_invalidate(nullptr);
    }
    std::string dir() const { return cwd.dir.string(); }
};

// An invented map of our own: each plain byte stored as its complement
// added to 0x31 (an addition and an exclusive-or).
uint8_t invented_store(uint8_t plain)
{
    // The cast wraps the subtraction to a byte. 'A' (0x41) gives 0x10 and is stored as 0xef;
    // restoring takes the complement, 0x10, and adds 0x31 to reach 0x41 again.
    return (uint8_t)((uint8_t)(plain - 0x31) ^ 0xff);
}

TEST_F(FeMedia, TextsAreRestoredByTheFoundMapAndTheLastByteEnds)
{
    const std::vector<std::string> texts = {"Welcome to ~1Harbrimor~0, traveller.", "", "The inn is open.",
                                            "Olbrisk waits in Thornspire."};
    for (auto store : {fetxt_store_byte, invented_store}) {
        // Without this, the second pass could read the texts and the map kept from the first.
        fe_media_reset();
        fetxte_write(dir(), texts, store);
        for (size_t i = 0; i < texts.size(); i++)
            EXPECT_EQ(std::string(fe_fetxt((int)i)), texts[i]) << i;
        // An index outside the texts gives an empty string, not null, so a caller can print the
        // result directly.
        EXPECT_STREQ(fe_fetxt(-1), "");
        EXPECT_STREQ(fe_fetxt((int)texts.size()), "");
    }
    EXPECT_TRUE(test_logged_prefix("Front end: no ")) << "the found map is logged";
}

TEST_F(FeMedia, AMapFileTakesAWholeTableOnly)
{
    std::string table = "# a map\n";
    // Entry i holds 255 - i, sixteen to a row, so a table read backwards or shifted by one fails
    // the checks on both ends.
    for (int i = 0; i < 256; i++) {
        char b[8];
        std::snprintf(b, sizeof b, "%02x%s", 255 - i, i % 16 == 15 ? "\n" : " ");
        table += b;
    }
    uint8_t map[256];
    ASSERT_TRUE(fe_fetxt_map_parse((const uint8_t *)table.data(), (int32_t)table.size(), map));
    EXPECT_EQ(map[0], 255);
    EXPECT_EQ(map[255], 0);
    // In order: 255 values (the cut takes the final "00" and leaves "01" last), 257 values, a
    // comment with no values, and a full table followed by something that is not hex.
    const std::string bad[] = {table.substr(0, table.size() - 4), table + "00\n", "# none\n", table + "zz"};
    for (const std::string &b : bad)
        EXPECT_FALSE(fe_fetxt_map_parse((const uint8_t *)b.data(), (int32_t)b.size(), map)) << b.size();
}

anim_frame body_frame(int w, int h, uint8_t fill, int masking = 0)
{
    anim_frame f;
    f.w = w;
    f.h = h;
    f.masking = masking;
    // Wider than a byte on purpose: the sequence is expected to report only the low byte, 0xf7,
    // and only for masking 2. Masking 1 gives -1.
    f.transparent = 0x1f7;
    f.body.assign((size_t)w * h, fill);
    return f;
}

anim_frame delta_frame(const std::vector<uint8_t> &prev, const std::vector<uint8_t> &next, int w, int h)
{
    // Only the changes are set; the pixels they apply to must come from the frame before.
    anim_frame f;
    f.delta = anim_delta_rows(prev, next, w, h);
    return f;
}

TEST_F(FeMedia, SequencesFollowTheirFrameRules)
{
    const int w = 5, h = 3; // odd width: rows padded to 6
    std::vector<uint8_t> a((size_t)w * h, 7), b = a;
    // The changed pixels are offsets 9 and 10: neighbours in memory, but the end of row 1 and the
    // start of row 2. A delta that ran over a row's end or counted the pad byte would misplace one
    // of them.
    b[(size_t)1 * w + 4] = 9;
    b[(size_t)2 * w + 0] = 3;
    anim_frame first = body_frame(w, h, 7, 2);
    first.grab_x = 2;
    first.grab_y = 1;
    // One body and 70 deltas that change nothing make 71 frames, more than the 64 a sequence
    // keeps.
    std::vector<anim_frame> many = {first};
    for (int k = 0; k < 70; k++)
        many.push_back(delta_frame(a, a, w, h));
    anim_frame stored = body_frame(w, h, 4, 1);
    stored.compression = 0;
    std::vector<std::vector<uint8_t>> entries = {
        anim_bytes({first, delta_frame(a, b, w, h)}),         // 0: a body and a delta
        anim_bytes({delta_frame(a, b, w, h)}),                // 1: a delta without a body
        anim_bytes(many),                                     // 2: 71 frames
        anim_bytes({stored}),                                 // 3: stored plainly, masking 1
        anim_bytes({body_frame(641, 2, 1)}),                  // 4: too wide
        {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'I', 'L', 'B', 'M'}, // 5: no ANIM
    };
    counted_pair_write(dir(), "FESEQ", entries, 100);
    fe_sequence *s = fe_seq_get(0);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->count, 2);
    EXPECT_EQ(s->transparent, 0xf7);
    EXPECT_EQ(s->grab_x, 2u);
    EXPECT_EQ(s->grab_y, 1u);
    EXPECT_EQ(std::vector<uint8_t>(s->frames[0]->bm_data, s->frames[0]->bm_data + w * h), a);
    EXPECT_EQ(std::vector<uint8_t>(s->frames[1]->bm_data, s->frames[1]->bm_data + w * h), b);
    EXPECT_EQ(fe_seq_get(0), s) << "cached";
    // An animation without a usable frame is still a sequence, with a count of 0, while data that
    // is no animation gives null. A caller has to check both before touching the frames.
    ASSERT_NE(fe_seq_get(1), nullptr);
    EXPECT_EQ(fe_seq_get(1)->count, 0) << "a delta needs a frame before it";
    EXPECT_EQ(fe_seq_get(2)->count, 64);
    ASSERT_NE(fe_seq_get(3), nullptr);
    EXPECT_EQ(fe_seq_get(3)->transparent, -1);
    EXPECT_EQ(fe_seq_get(3)->frames[0]->bm_data[w * h - 1], 4);
    EXPECT_EQ(fe_seq_get(4)->count, 0) << "a header above 640 x 480 is refused";
    EXPECT_EQ(fe_seq_get(5), nullptr);
    EXPECT_EQ(fe_seq_get(63), nullptr) << "only what the index holds";
    EXPECT_EQ(fe_seq_get(64), nullptr);
}

TEST_F(FeMedia, ALaterHeaderThatGrowsTheFrameKeepsTheOverlapAndZerosTheRest)
{
    anim_frame grown;
    grown.w = 4;
    grown.h = 3;
    // The three zero bytes change no pixel, so the second frame shows only what the new size does
    // to the old picture.
    grown.delta = {0, 0, 0};
    counted_pair_write(dir(), "FESEQ", {anim_bytes({body_frame(2, 2, 5), grown})});
    fe_sequence *s = fe_seq_get(0);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->count, 2);
    const bitmap *f = s->frames[1];
    ASSERT_EQ(f->bm_w, 4);
    std::vector<uint8_t> want = {5, 5, 0, 0, 5, 5, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(f->bm_data, f->bm_data + 12), want);
}

TEST_F(FeMedia, StreamsRefuseRecordsOfImpossibleSizes)
{
    fe_stream_spec good;
    good.x = 3;
    good.y = 4;
    good.w = 4;
    good.h = 2;
    // Each frame is filled with its own number, so one pixel tells which frame came back. Eight
    // bytes are 4 x 2.
    for (int k = 0; k < 10; k++)
        good.frames.push_back(std::vector<uint8_t>(8, (uint8_t)k));
    fe_stream_spec wrong_size = good;
    wrong_size.frames[1].resize(7);
    fe_stream_spec negative = good;
    // The product of -4 and -2 is still 8, the true frame length, so comparing lengths alone would
    // let this record through.
    negative.w = -4;
    negative.h = -2;
    fe_stream_spec wide = good;
    wide.w = 641;
    festream_write(dir(), {good, wrong_size, negative, wide});
    // Refused records keep their place in the count, so the numbers of the streams after them do
    // not shift.
    ASSERT_EQ(fe_stream_count(), 4);
    int x, y, w, h, n;
    fe_stream_info(0, &x, &y, &w, &h, &n);
    EXPECT_EQ(std::vector<int>({x, y, w, h, n}), std::vector<int>({3, 4, 4, 2, 10}));
    for (int bad : {2, 3, 4, -1}) {
        fe_stream_info(bad, &x, &y, &w, &h, &n);
        EXPECT_EQ(std::vector<int>({x, y, w, h, n}), std::vector<int>(5, 0)) << bad;
        EXPECT_EQ(fe_stream_frame(bad, 0), nullptr) << bad;
    }
    // A frame number past the end gives the last frame, here 9 of 0 to 9. The bitmap belongs to
    // the caller, who frees it.
    bitmap *last = fe_stream_frame(0, 99);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->bm_data[0], 9);
    EXPECT_EQ(last->bm_x, 3);
    gr_free_bitmap(last);
    EXPECT_EQ(fe_stream_frame(1, 1), nullptr) << "a frame of another size";
}

TEST_F(FeMedia, AStreamIndexCutShortDropsTheRecordsFromTheCut)
{
    fe_stream_spec s;
    s.w = s.h = 1;
    s.frames = {{1}, {2}};
    festream_write(dir(), {s, s});
    std::vector<uint8_t> jrg = read_file(dir() + "/FESTREAM.JRG");
    // The cut falls inside the second record. It is made before the first call that reads the
    // index, and the whole first record still counts.
    jrg.resize(jrg.size() - 4);
    write_file(dir() + "/FESTREAM.JRG", jrg);
    EXPECT_EQ(fe_stream_count(), 1);
}

TEST(HallOfFame, LinesEndAtEitherLineEndAndStopAt400)
{
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"Ann\r\nBen\r\n", {"Ann", "Ben"}},
        {"Ann\n\nBen", {"Ann", "", "Ben"}},
        {"Ann\rBen\r\r\n", {"Ann", "Ben", ""}},
        {"", {}},
    };
    for (const auto &c : cases) {
        // The split needs writable text and hands back pointers to C strings, so it works on a
        // copy that lives until the lines are compared. In the third case a lone \r ends "Ben",
        // and the \r\n after it ends an empty line.
        std::string t = c.text;
        char *lines[8];
        int n = fe_hof_split(t.data(), lines, 8);
        std::vector<std::string> got(lines, lines + n);
        EXPECT_EQ(got, c.lines) << c.text;
    }
    std::string many;
    for (int i = 0; i < 401; i++)
        many += "Name " + std::to_string(i) + "\n";
    static char *lines[HOF_MAX_LINES];
    EXPECT_EQ(fe_hof_split(many.data(), lines, HOF_MAX_LINES), 400);
    EXPECT_STREQ(lines[399], "Name 399");
}

} // namespace

namespace {

TEST_F(FeMedia, SpeechFoldsStereoAndQueuesAtMost32BehindTheCurrentOne)
{
    plat_audio_mixer_init(44100);
    // The stereo data are 1000 values but 500 left and right pairs, with a different level in each
    // channel.
    std::vector<int16_t> mono(800, 1000), stereo(1000);
    for (size_t i = 0; i < stereo.size(); i++)
        stereo[i] = (int16_t)(i % 2 ? -301 : 100);
    counted_pair_write(dir(), "WERDZ", {acm_encode(mono, 1, 22050), acm_encode(stereo, 2, 22050)});
    ASSERT_EQ(fe_speech_start(1), 1);
    EXPECT_TRUE(test_logged_prefix("Front end: speech 1 starts at ")) << "the start is logged";
    bool halved = false;
    for (const std::string &l : Test_log)
        halved |= l.find(", 500 samples at 22050 Hz") != std::string::npos;
    EXPECT_TRUE(halved) << "1000 stereo values play as 500 samples";
    EXPECT_EQ(fe_speech_playing(), 1);
    // The speech now playing does not count towards the 32, so the queue fills only after 32 more.
    for (int i = 0; i < 32; i++)
        EXPECT_EQ(fe_speech_queue(0), 1) << i;
    EXPECT_EQ(fe_speech_queue(0), 0) << "the 33rd";
    EXPECT_EQ(fe_speech_start(7), 0) << "outside the index";
    // Stopping must drop the 32 waiting speeches too; otherwise the next would take over and the
    // check below would fail.
    fe_speech_stop();
    EXPECT_EQ(fe_speech_playing(), 0);
    plat_audio_close();
}

} // namespace
