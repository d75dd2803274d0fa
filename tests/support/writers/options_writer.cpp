// Options files for tests, and the fixture's settings files and title picture.
#include "tests/support/writers/options_writer.h"

#include <cstdint>

#include "tests/support/writers/bytes.h"
#include "tests/support/writers/gr_writers.h"

// Builds each file whole in memory and hands it to write_file once: settings as newline-ended
// lines, so an empty list gives empty text, and the title as a PCX picture.
void write_options_file(const std::string &path, const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &l : lines)
        text += l + "\n";
    write_file(path, text);
}

static const std::vector<std::string> Fixture_default_cfg = {"Shader=0", "RenderScale=2"};
static const std::vector<std::string> Fixture_tarven_cfg = {"RenderScale=9"};

void write_fixture_settings(const std::string &fixture_root)
{
    write_options_file(fixture_root + "/install/default.cfg", Fixture_default_cfg);
    write_options_file(fixture_root + "/user/tarven.cfg", Fixture_tarven_cfg);
}

void write_fixture_title(const std::string &data_dir)
{
    uint8_t pal[768], fade[34 * 256];
    gr_palette_make(pal, fade);
    const int w = 320, h = 200;
    std::vector<uint8_t> pixels((size_t)w * h);
    // Cells of 20 x 25 pixels, 16 across and 8 down, take one index each, counted row by row from
    // 0 to 127: pixel (45, 60) is in column 2, row 2, so 2 + 2 * 16 = 34.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            pixels[(size_t)y * w + x] = (uint8_t)((x / 20 + y / 25 * 16) % 216);
    write_file(data_dir + "/quendar.pcx", gr_pcx_file(w, h, pixels.data(), pal));
}
