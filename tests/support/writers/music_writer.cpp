// The music data for tests and the fixture.
#include "tests/support/writers/music_writer.h"

#include "tests/support/writers/acm_writer.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/trig_writer.h"

#include <cstdio>
#include <cstdlib>

// Writes 40 entries whatever the list's length: missing names become empty ones and names past the
// fortieth are dropped. The number after each name is its index.
std::vector<uint8_t> disco_jrg(const std::vector<std::string> &names)
{
    ByteWriter w;
    w.i32(40);
    for (int i = 0; i < 40; i++)
        w.fixed_str(i < (int)names.size() ? names[i] : "", 16).i32(i);
    return w.b;
}

// A triangle wave: with period 100 it rises from -1000 at phase 0 through 0 at 25 to 1000 at 50,
// then falls back. Channels after the first get the negated value. period must not be 0.
std::vector<int16_t> music_tone(int frames, int channels, int period)
{
    std::vector<int16_t> s((size_t)frames * channels);
    for (int f = 0; f < frames; f++) {
        int phase = f % period;
        int v = (phase < period / 2 ? phase : period - phase) * 4000 / period - 1000;
        for (int c = 0; c < channels; c++)
            s[(size_t)f * channels + c] = (int16_t)(c ? -v : v);
    }
    return s;
}

std::vector<int16_t> fixture_track3_samples(void)
{
    return music_tone(16538, 2, 100);
}

// entries must hold at least one pair, since the first one fills the unused places of the 74.
std::vector<uint8_t> whammo_jrg(const std::vector<std::pair<int32_t, int32_t>> &entries)
{
    ByteWriter w;
    w.i32(74);
    for (int i = 0; i < 74; i++) {
        std::pair<int32_t, int32_t> e = i < (int)entries.size() ? entries[i] : entries[0];
        w.i32(e.first).i32(e.second);
    }
    return w.b;
}

void write_fixture_music(const std::string &data_dir)
{
    // Three short loops in WHAMMO.DAT; the other entries repeat the first.
    std::vector<uint8_t> dat;
    std::vector<std::pair<int32_t, int32_t>> entries;
    for (int i = 0; i < 3; i++) {
        std::vector<uint8_t> loop = acm_encode(music_tone(2000 + 500 * i, 1, 40 + 10 * i), 1, 22050, 16);
        // Recorded before the insert, while the size of dat is still this loop's offset.
        entries.push_back({(int32_t)dat.size(), (int32_t)loop.size()});
        dat.insert(dat.end(), loop.begin(), loop.end());
    }
    write_file(data_dir + "/WHAMMO.DAT", dat);
    write_file(data_dir + "/WHAMMO.JRG", whammo_jrg(entries));
    // The music lines of GSINN beside the well's warps.
    write_file(data_dir + "/ZOL.WRP", fixture_zol_wrp());
    write_file(data_dir + "/DISCO.JRG", disco_jrg({"Forest.acm", "", "", "TRACK03.ACM"}));
    write_file(data_dir + "/Forest.acm", acm_encode(music_tone(5000, 1, 60), 1, 11025, 32));
    write_file(data_dir + "/TRACK03.ACM", acm_encode(fixture_track3_samples(), 2, 22050, 32));
    write_file(data_dir + "/ZOL.SNG", std::string("; CD track and value of each song\n2 0\n3 1\n4 0\n"));
}

int write_fixture_music_replacement(const std::string &hd_dir)
{
    // A WAV of a lower tone than the track's, encoded by oggenc.
    std::vector<int16_t> tone = music_tone(22050, 2, 150);
    ByteWriter w;
    // The RIFF size leaves out its own first 8 bytes: 4 + 24 + 8 = 36 bytes of headers, then the
    // samples. 22050 frames of two 16-bit channels make 88200 bytes.
    uint32_t bytes = (uint32_t)(tone.size() * 2);
    w.str("RIFF").u32(36 + bytes).str("WAVEfmt ").u32(16).u16(1).u16(2).u32(22050).u32(22050 * 4).u16(4).u16(16);
    w.str("data").u32(bytes);
    for (int16_t v : tone)
        w.u16((uint16_t)v);
    std::string wav = hd_dir + "/music/TRACK03.wav", ogg = hd_dir + "/music/TRACK03.ogg";
    write_file(wav, w.b);
    int rc = std::system(("oggenc -Q -q 2 -o '" + ogg + "' '" + wav + "' 2>/dev/null").c_str());
    // The WAV is only oggenc's input and goes away whatever the result. A failed run also loses
    // any partial output, and the caller gets 0 instead of an abort.
    std::remove(wav.c_str());
    if (rc != 0) {
        std::remove(ogg.c_str());
        std::fprintf(stderr, "make-fixture: oggenc did not run; the fixture has no replacement music track\n");
        return 0;
    }
    return 1;
}
