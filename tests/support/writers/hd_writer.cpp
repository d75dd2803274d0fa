// The fixture's high-detail folder.
#include "tests/support/writers/hd_writer.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>

#include "tests/support/writers/bytes.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/writers/lang_writers.h"
#include "tests/support/writers/level_writer.h"

static std::string hd_index_line(const std::string &name, int w, int h, bool soft = false);

// The set's name of a texture: the archive's bitmap name in lower case with
// "#" as "_".
static std::string hd_texture_name(const std::string &bitmap_name)
{
    std::string n;
    for (char c : bitmap_name)
        n += c == '#' ? '_' : (char)std::tolower((unsigned char)c);
    return n;
}

std::string fixture_hd_wall(void)
{
    std::string t = lw_fixture_level().textures.at(0);
    return hd_texture_name(t.substr(0, t.find('.')));
}

// One line of a set's index.
static std::string hd_index_line(const std::string &name, int w, int h, bool soft)
{
    return name + " " + std::to_string(w) + " " + std::to_string(h) + (soft ? " soft" : "") + "\n";
}

// A w x h image of a texture's replacement: a checker of the colour and a
// darker shade of it.
static std::vector<uint8_t> hd_image(int w, int h, const uint8_t rgb[3])
{
    std::vector<uint8_t> px((size_t)w * h * 4);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint8_t *p = &px[((size_t)y * w + x) * 4];
            bool dark = ((x / 8) + (y / 8)) & 1;
            for (int c = 0; c < 3; c++)
                p[c] = (uint8_t)(dark ? rgb[c] * 7 / 8 : rgb[c]);
            p[3] = 255;
        }
    return px;
}

void write_fixture_hd(const std::string &hd_dir)
{
    const std::string town = hd_dir + "/textures/town";
    std::filesystem::create_directories(town);
    const std::string wall = fixture_hd_wall();
    std::string index = "; the fixture's textures, each with its size in the game data\n";
    std::set<std::string> done;
    int n = 0;
    for (const egg_bitmap &b : egg_fixture_archive().bitmaps) {
        // The archive names animation frames "<name>#<frame>".
        std::string name = hd_texture_name(b.dflags & 0x40 ? b.name + "#" + std::to_string(b.dflags & 63) : b.name);
        if (!done.insert(name).second)
            continue;
        int w = b.w, h = b.h;
        bool sprite = w != 64 || h != 64;
        index += hd_index_line(name, w, h, sprite && n % 2 == 0);
        uint8_t colour[3] = {(uint8_t)(40 + n * 37 % 160), (uint8_t)(90 + n * 53 % 120), (uint8_t)(30 + n * 71 % 180)};
        // Walls at four times their size (the pairs a side merges alike),
        // sprites and the floor at twice.
        int f = sprite || name == "floor01" ? 2 : 4;
        if (name == wall)
            memcpy(colour, FIXTURE_HD_MAGENTA, 3);
        if (name == "grate")
            write_file(town + "/" + name + ".png", png_bytes(100, 100, hd_image(100, 100, colour)));
        else
            write_file(town + "/" + name + ".png", png_bytes(w * f, h * f, hd_image(w * f, h * f, colour)));
        n++;
    }
    write_file(town + "/index.txt", std::vector<uint8_t>(index.begin(), index.end()));
    // A set without an index serves whatever images it holds.
    const std::string hmc = hd_dir + "/textures/hmc";
    std::filesystem::create_directories(hmc);
    write_file(hmc + "/hmc01.png", png_bytes(64, 32, hd_image(64, 32, FIXTURE_HD_MAGENTA)));
}

void write_fixture_hd_plain(const std::string &hd_dir)
{
    const std::string town = hd_dir + "/textures/town";
    std::filesystem::create_directories(town);
    uint8_t pal[768], fade[34 * 256];
    gr_palette_make(pal, fade);
    std::string index = "; the fixture's own textures at twice their size\n";
    std::set<std::string> done;
    for (const egg_bitmap &b : egg_fixture_archive().bitmaps) {
        std::string name = hd_texture_name(b.dflags & 0x40 ? b.name + "#" + std::to_string(b.dflags & 63) : b.name);
        // RLE bitmaps keep the game's own picture.
        if ((b.flags & 8) || b.data.size() < (size_t)b.w * b.h || !done.insert(name).second)
            continue;
        int w = b.w * 2, h = b.h * 2;
        std::vector<uint8_t> px((size_t)w * h * 4);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                uint8_t c = b.data[(size_t)(y / 2) * b.w + x / 2];
                uint8_t *p = &px[((size_t)y * w + x) * 4];
                for (int k = 0; k < 3; k++)
                    p[k] = (uint8_t)(pal[c * 3 + k] * 255 / 63);
                // The transparent colours stay transparent.
                p[3] = c >= 254 ? 0 : 255;
            }
        index += hd_index_line(name, b.w, b.h);
        write_file(town + "/" + name + ".png", png_bytes(w, h, px));
    }
    write_file(town + "/index.txt", std::vector<uint8_t>(index.begin(), index.end()));
}
