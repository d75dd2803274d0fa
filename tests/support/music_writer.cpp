// The music data for tests and the fixture.
#include "tests/support/music_writer.h"

#include "tests/support/acm_writer.h"
#include "tests/support/bytes.h"

// Produces 40 records whatever the number of names: missing names become empty, names past the
// fortieth are dropped, and each record ends with its own index.
std::vector<uint8_t> disco_jrg(const std::vector<std::string> &names)
{
    ByteWriter w;
    w.i32(40);
    for (int i = 0; i < 40; i++)
        w.fixed_str(i < (int)names.size() ? names[i] : "", 16).i32(i);
    return w.b;
}

std::vector<int16_t> music_tone(int frames, int channels, int period)
{
    std::vector<int16_t> s((size_t)frames * channels);
    for (int f = 0; f < frames; f++) {
        int phase = f % period;
        // A triangle wave: with period 100, phase 0 gives -1000 and phase 50 gives 1000. The
        // second channel is the first negated. A period of zero would divide by zero.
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

void write_fixture_music(const std::string &data_dir)
{
    // Names sit in slots 0 and 3, spelled exactly as the files written below.
    write_file(data_dir + "/DISCO.JRG", disco_jrg({"Forest.acm", "", "", "TRACK03.ACM"}));
    write_file(data_dir + "/Forest.acm", acm_encode(music_tone(5000, 1, 60), 1, 11025, 32));
    write_file(data_dir + "/TRACK03.ACM", acm_encode(fixture_track3_samples(), 2, 22050, 32));
}
