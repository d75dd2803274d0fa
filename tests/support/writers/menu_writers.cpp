// Test data of the menus and the fixture's copies of it.
#include "tests/support/writers/menu_writers.h"

#include "engine/ui/kconfig.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/gr_writers.h"

static std::vector<uint8_t> menu_player_file(int level, int control_type = 0, int sensitivity = 8);

// SCORES.PCX: 320 x 200 in the fixture palette, dark tiles.
static std::vector<uint8_t> menu_scores_pcx(void)
{
    uint8_t pal[768], fade[34 * 256];
    gr_palette_make(pal, fade);
    const int w = 320, h = 200;
    std::vector<uint8_t> pixels((size_t)w * h);
    // Blue-grey tiles of the colour cube (red 0, green 0..1, blue 1..2).
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            pixels[(size_t)y * w + x] = (uint8_t)(((x / 32 + y / 20) % 2) * 6 + 1 + (x + y) / 8 % 2);
    return gr_pcx_file(w, h, pixels.data(), pal);
}

// An engine player file (version 7) of one built-in mission entry at
// `level`, difficulty 1, auto-leveling on, the default key configuration,
// control type and sensitivity.
static std::vector<uint8_t> menu_player_file(int level, int control_type, int sensitivity)
{
    ByteWriter b;
    b.str("RLPQ").u16(7).u16(16).i32(1).i32(1).i32(1);
    b.fixed_str("", 9).u8((uint32_t)level);
    for (int i = 0; i < 4; i++)
        b.fixed_str("", 35);
    for (const auto &row : default_kconfig_settings)
        b.bytes(row, sizeof row);
    b.u8((uint32_t)control_type).u8((uint32_t)sensitivity);
    return b.b;
}

void write_fixture_menus(const std::string &fixture_root)
{
    write_file(fixture_root + "/data/SCORES.PCX", menu_scores_pcx());
    write_file(fixture_root + "/" + FIXTURE_PLAYER_FILE, menu_player_file(3));
}
