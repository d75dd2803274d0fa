// Track players and the -musicwav writer on small ACM tracks.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/findfile.h"
#include "engine/base/datafiles.h"
#include "engine/mem/mem.h"
#include "engine/sound/musictrack.h"
#include "tests/support/writers/acm_writer.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/guards/file_limit.h"
#include "tests/support/writers/music_writer.h"
#include "tests/support/guards/scratch.h"

namespace fs = std::filesystem;

namespace {

// Opens small encoded tracks in the global Player and pulls stereo frames from it, comparing them
// with the samples that went into the encoder. It also renders tracks to WAV files and reads the
// header and samples back. put() places a track in a scratch data directory, zolmusic_open_track()
// finds it by name, and pull_all() drains it to its end. Player, the search directories, the
// replacement directory and Safe_override are globals shared by the tests, so they are reset
// around each one.
class Tracks : public ::testing::Test {
protected:
    std::unique_ptr<ScratchCwd> cwd;
    void SetUp() override
    {
        cwd = std::make_unique<ScratchCwd>("tracks");
        fs::create_directories(cwd->dir / "data");
        Zol_num_dirs = 1;
        std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", (cwd->dir / "data").c_str());
        findfile_invalidate(nullptr);
        set_args({});
        zol_hd_dir_reset();
        Safe_override = -1;
    }
    void TearDown() override
    {
        zolmusic_close_player(&Player);
        findfile_invalidate(nullptr);
        zol_hd_dir_reset();
        Safe_override = -1;
        cwd.reset();
    }
    void put(const std::string &name, const std::vector<uint8_t> &bytes)
    {
        write_file((cwd->dir / "data" / name).string(), bytes);
        // Invalidating after each write lets a test add files midway and still have them found by
        // the next open.
        findfile_invalidate(nullptr);
    }
    // Pulls until a pull gives fewer frames than asked.
    static std::vector<int16_t> pull_all(music_player *p, int piece, int *last = nullptr)
    {
        // A frame is two values, left and right, so the buffer holds twice the piece and n frames
        // add 2 * n values. A track whose length is an exact multiple of the piece ends with one
        // more pull that gives 0.
        std::vector<int16_t> out, buf(2 * (size_t)piece);
        for (int guard = 0; guard < 100000; guard++) {
            int n = zolmusic_pull(p, buf.data(), piece);
            out.insert(out.end(), buf.begin(), buf.begin() + 2 * n);
            if (n < piece) {
                if (last)
                    *last = n;
                break;
            }
        }
        return out;
    }
};

TEST_F(Tracks, LoopsPlayTheirPassesAndEnd)
{
    std::vector<int16_t> tone = music_tone(1500, 2, 70);
    put("LOOP.ACM", acm_encode(tone, 2, 22050, 16));
    struct loop_case {
        // loops counts the repeats after the first pass: 0 plays 1500 frames, 2 plays 4500. In
        // pulls of 512 the latter is eight full ones and a last one of 404.
        int loops, passes;
    } cases[] = {{0, 1}, {2, 3}};
    for (const loop_case &c : cases) {
        SCOPED_TRACE(c.loops);
        ASSERT_EQ(zolmusic_open_track(&Player, "LOOP.ACM", c.loops), 1);
        EXPECT_EQ(Player.rate, 22050);
        EXPECT_EQ(Player.channels, 2);
        int last = -1;
        std::vector<int16_t> out = pull_all(&Player, 512, &last);
        std::vector<int16_t> want;
        for (int i = 0; i < c.passes; i++)
            want.insert(want.end(), tone.begin(), tone.end());
        // An exact comparison also proves that passes join without a gap, padding or lost samples.
        EXPECT_EQ(out, want);
        EXPECT_LT(last, 512);
        EXPECT_EQ(Player.repeats, c.passes - 1);
        EXPECT_EQ(Player.underruns, 0);
        EXPECT_EQ(Player.ended, 1);
    }
    // A stop request ends a looping track after its pass.
    ASSERT_EQ(zolmusic_open_track(&Player, "LOOP.ACM", -1), 1);
    std::vector<int16_t> buf(2 * 512);
    zolmusic_pull(&Player, buf.data(), 512);
    // The stop comes after decoding has run ahead of what was pulled. With passes of 1500 frames,
    // 4096 frames ahead already lies in the third pass, so the test asks for whole passes and not
    // for a fixed number of them.
    music_player_set_stop(&Player, 1);
    std::vector<int16_t> rest = pull_all(&Player, 512);
    size_t frames = 512 + rest.size() / 2;
    EXPECT_EQ(frames % (tone.size() / 2), 0u) << "whole passes: the one being decoded ends the track";
    EXPECT_GT(frames, 1500u) << "the ring decodes up to 4096 frames ahead";
    EXPECT_EQ(Player.ended, 1);
}

TEST_F(Tracks, MonoTrackIsHeardOnBothChannels)
{
    std::vector<int16_t> tone = music_tone(700, 1, 50);
    // The file name is in lower case and the open below uses upper case, so this also covers a
    // lookup that ignores case.
    put("mono.acm", acm_encode(tone, 1, 11025, 8));
    ASSERT_EQ(zolmusic_open_track(&Player, "MONO.ACM", 0), 1);
    std::vector<int16_t> out = pull_all(&Player, 300);
    // Each mono sample becomes one stereo frame, so 700 samples give 1400 values.
    ASSERT_EQ(out.size(), 2 * tone.size());
    for (size_t i = 0; i < tone.size(); i++) {
        ASSERT_EQ(out[2 * i], tone[i]) << i;
        ASSERT_EQ(out[2 * i + 1], tone[i]) << i;
    }
}

TEST_F(Tracks, EmptyOrBrokenPassEndsAtOnce)
{
    put("EMPTY.ACM", acm_header(0, 1, 11025, 0, 16));
    // The header announces 64 values, but the body that follows is only 25 bits and yields no
    // sample.
    std::vector<uint8_t> broken = acm_header(64, 1, 11025, 2, 16);
    AcmBits bits;
    bits.put(3, 4).put(1, 16).put(25, 5);
    std::vector<uint8_t> body = bits.done();
    broken.insert(broken.end(), body.begin(), body.end());
    put("BROKEN.ACM", broken);
    for (const char *name : {"EMPTY.ACM", "BROKEN.ACM"}) {
        SCOPED_TRACE(name);
        // Looping forever is the hard case: a pass that gives nothing must end the track, or the
        // player would restart it without end. The open itself succeeds, because the damage lies
        // behind a valid header and shows only when frames are pulled.
        ASSERT_EQ(zolmusic_open_track(&Player, name, -1), 1);
        std::vector<int16_t> out = pull_all(&Player, 512);
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(Player.ended, 1);
        EXPECT_EQ(Player.repeats, 0);
    }
    EXPECT_EQ(zolmusic_open_track(&Player, "NONE.ACM", 0), 0);
    put("NOTACM.ACM", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    EXPECT_EQ(zolmusic_open_track(&Player, "NOTACM.ACM", 0), 0);
}

TEST_F(Tracks, ReplacementNamesAreTriedUpperAsWrittenThenLower)
{
    fs::path hd = cwd->dir / "hd";
    fs::create_directories(hd / "music");
    set_args({"-hddir", hd.string()});
    zol_hd_dir_reset();
    struct name_case {
        std::vector<std::string> present;
        std::string found;
    } cases[] = {
        {{"forest.ogg"}, "forest.ogg"},
        {{"forest.ogg", "Forest.ogg"}, "Forest.ogg"},
        {{"forest.ogg", "Forest.ogg", "FOREST.ogg"}, "FOREST.ogg"},
    };
    // Files from earlier cases stay, so each case adds one name that must win over those already
    // there. Each file holds its own name as content, which tells which one was loaded. This needs
    // a file system that tells upper from lower case.
    for (const name_case &c : cases) {
        for (const std::string &n : c.present)
            write_file((hd / "music" / n).string(), std::vector<uint8_t>(n.begin(), n.end()));
        char path[700];
        int32_t size = 0;
        uint8_t *data = zolmusic_find_ogg("Forest.acm", &size, path, sizeof path);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::string((char *)data, (size_t)size), c.found);
        EXPECT_EQ(fs::path(path).filename().string(), c.found);
        // The caller owns the buffer that zolmusic_find_ogg() returns and must free it.
        d_free(data);
    }
    // Not an Ogg file: the ACM track plays instead.
    put("Forest.acm", acm_encode(music_tone(100, 1, 10), 1, 11025, 8));
    // Replacements are switched on, and the file found holds only its name as text, so the open
    // has to fall back to the ACM track.
    Safe_override = 1;
    ASSERT_EQ(zolmusic_open_track(&Player, "Forest.acm", 0), 1);
    EXPECT_EQ(Player.vorbis, nullptr);
    EXPECT_NE(Player.acm, nullptr);
}

// The WAV file's header fields and its frames.
struct wav_file {
    uint32_t riff = 0, rate = 0, data_size = 0;
    int channels = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Reads the fields at the fixed offsets of a plain 44-byte header, where the data chunk follows a
// 16-byte format chunk directly. A shorter file gives a wav_file of zeros, which then fails the
// caller's checks.
wav_file read_wav(const std::string &path)
{
    std::vector<uint8_t> b = read_file(path);
    wav_file w;
    if (b.size() < 44)
        return w;
    auto u32 = [&](size_t at) {
        // The top byte is widened before the shift, because a value of 128 or more shifted by 24
        // does not fit a signed int.
        return (uint32_t)b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
    };
    auto u16 = [&](size_t at) { return (int)(b[at] | b[at + 1] << 8); };
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    w.riff = u32(4);
    w.channels = u16(22);
    w.rate = u32(24);
    w.bits = u16(34);
    w.data_size = u32(40);
    for (size_t i = 44; i + 1 < b.size(); i += 2)
        w.samples.push_back((int16_t)u16(i));
    return w;
}

TEST_F(Tracks, MusicWavWritesTheTrackRepeatedForItsSeconds)
{
    put("DISCO.JRG", disco_jrg({"", "", "", "TRACK03.ACM"}));
    std::vector<int16_t> track = fixture_track3_samples();
    put("TRACK03.ACM", acm_encode(track, 2, 22050, 32));
    testing::internal::CaptureStdout();
    int rc = zolmusic_render_wav("3", "out.wav", 10);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(rc, 0) << out;
    // rfind() with position 0 tests only whether the output starts with this text, so more lines
    // may follow. The 33076 values are 16538 stereo frames; 220500 frames hold 13 whole passes and
    // 5506 frames of the next, hence 13 repeats.
    EXPECT_EQ(out.rfind("MUSIC: wrote out.wav: 'TRACK03.ACM', 22050 Hz, 2 channels in the file, 33076 values "
                        "in one pass, 220500 frames written, 13 repeats, 0 underruns\n",
                        0),
              0u)
        << out;
    wav_file w = read_wav("out.wav");
    // Ten seconds at 22050 Hz are 220500 frames of 4 bytes, 882000 in all. The RIFF size adds the
    // 36 header bytes that follow it.
    EXPECT_EQ(w.riff, 882036u);
    EXPECT_EQ(w.data_size, 882000u);
    EXPECT_EQ(w.rate, 22050u);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.bits, 16);
    ASSERT_EQ(w.samples.size(), 441000u);
    for (size_t i = 0; i < w.samples.size(); i++)
        ASSERT_EQ(w.samples[i], track[i % track.size()]) << i;

    // A number picks an entry of DISCO.JRG, where entry 1 is empty and 40 lies past the end; other
    // text is taken as a file name. The first three cases fail before any output is created, which
    // the check for a.wav below relies on.
    struct fail_case {
        const char *track, *path;
        std::string line;
    } fails[] = {
        {"1", "a.wav", "MUSIC: no entry 1 in DISCO.JRG\n"},
        {"40", "a.wav", "MUSIC: no entry 40 in DISCO.JRG\n"},
        {"NOSUCH.ACM", "a.wav", "MUSIC: cannot open 'NOSUCH.ACM'\n"},
        {"3", "no/such/dir/a.wav", "MUSIC: cannot write 'no/such/dir/a.wav'\n"},
    };
    for (const fail_case &f : fails) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(zolmusic_render_wav(f.track, f.path, 1), 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), f.line);
    }
    EXPECT_FALSE(fs::exists("a.wav"));
}

TEST_F(Tracks, FullDiskFailsTheWavAndRemovesOnlyAFileItMade)
{
    put("DISCO.JRG", disco_jrg({"", "", "", "TRACK03.ACM"}));
    put("TRACK03.ACM", acm_encode(fixture_track3_samples(), 2, 22050, 32));
    write_file("old.wav", std::string("kept"));
    for (const char *path : {"new.wav", "old.wav"}) {
        SCOPED_TRACE(path);
        testing::internal::CaptureStdout();
        int rc;
        {
            // The limit of 65536 bytes is far below the 882044 the file needs, so writing fails
            // partway. The inner block ends the limit right after the render.
            FileSizeLimit limit(64 * 1024);
            rc = zolmusic_render_wav("3", path, 10);
        }
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(out, std::string("MUSIC: cannot write '") + path + "'\n");
    }
    EXPECT_FALSE(fs::exists("new.wav"));
    EXPECT_TRUE(fs::exists("old.wav")) << "a file that was there is not removed";
}

} // namespace
