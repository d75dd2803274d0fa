// Test data of the engine's screens, and the fixture's copies of it.
#include "tests/support/writers/screen_writers.h"

#include "tests/support/writers/bytes.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/writers/iff_writer.h"
#include "tests/support/writers/text_writer.h"

// Generates the screens' pictures and texts by formula or from fixed lines, and writes them as
// files into the data folder. The PCX pictures and the credits palette both take their colours
// from gr_palette_make, while the IFF pictures carry a colour map of their own or none. The exit
// data names three of the IFF files, so those names must agree with the ones written at the end.
std::vector<uint8_t> screen_picture(int first, int band)
{
    uint8_t pal[768], fade[34 * 256];
    gr_palette_make(pal, fade);
    std::vector<uint8_t> px(320 * 200);
    // Each 64 columns also add one to the colour, and the remainder keeps it below 216. With first
    // 10 and band 10, the pixel at x 64, y 25 is 10 + 2 + 1 = 13. A band of 0 would divide by
    // zero.
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            px[(size_t)y * 320 + x] = (uint8_t)((first + y / band + x / 64) % 216);
    return gr_pcx_file(320, 200, px.data(), pal);
}

std::string screen_credits_text(void)
{
    return "$The engine\n*Written by\nSomebody\n!\nLeft name\tRight name\nOnly left\t\n$Thanks\nEveryone\n";
}

std::vector<std::string> screen_briefing_lines(void)
{
    return {"; the fixture's briefings",
            "$S 1",
            "$C 1",
            "The first words.",
            "$S 2",
            "$C 2",
            "$F",
            "Second\\",
            " screen.",
            "$S 3",
            "Third.",
            "$P",
            "A new page.",
            "$S 4",
            "Fourth.",
            "$S 5",
            "For level one.",
            "$S 10",
            "Level six, first.",
            "$S 11",
            "Level six, second.",
            "$S"};
}

std::vector<std::string> screen_exit_lines(void)
{
    return {"; exit of the inn", "ground.bbm", "heights.bbm", "4,3", "30", "moon.bbm", "20,30", "150", "0,10"};
}

static std::vector<uint8_t> iff_picture(int w, int h, int seed, bool palette)
{
    IffImage img;
    img.w = w;
    img.h = h;
    // i / w is the row, so each row shifts the pattern by 3: with w 16 and seed 7, pixel 17 is 119
    // + 3 = 122. Without a palette the values stay below 40.
    for (int i = 0; i < w * h; i++)
        img.pixels.push_back((uint8_t)((i * seed + i / w * 3) % (palette ? 200 : 40)));
    // Adds 256 red, green, blue triples; the height map leaves cmap empty.
    if (palette)
        for (int i = 0; i < 256; i++)
            img.cmap.insert(img.cmap.end(), {(uint8_t)i, (uint8_t)(i / 2), (uint8_t)(255 - i)});
    return iff_write(img);
}

void write_fixture_screens(const std::string &data_dir)
{
    write_file(data_dir + "/zqlogo1.pcx", screen_picture(10, 10));
    write_file(data_dir + "/logo.pcx", screen_picture(60, 25));
    write_file(data_dir + "/menu.pcx", screen_picture(120, 50));
    // A band of 200 makes y / band 0 on every row, leaving five plain columns in colours 0 to 4.
    write_file(data_dir + "/stars.pcx", screen_picture(0, 200));
    for (const char *name : {"brief01.pcx", "brief02.pcx", "brief03.pcx", "moon01.pcx"})
        write_file(data_dir + "/" + name, screen_picture(30, 40));
    write_file(data_dir + "/credits.tex", screen_credits_text());
    uint8_t pal[768], fade[34 * 256];
    gr_palette_make(pal, fade);
    write_file(data_dir + "/credits.256", gr_palette_file(pal, fade));
    write_file(data_dir + "/briefing.tex", text_file_bytes(screen_briefing_lines()));
    write_file(data_dir + "/endreg.txb",
               text_scrambled_bytes({"$S 1", "The end.", "$S 2", "Really.", "$S 3", "Good bye.", "$S"}, 3, 0x2C));
    write_file(data_dir + "/GSINN.END", text_file_bytes(screen_exit_lines()));
    write_file(data_dir + "/ground.bbm", iff_picture(16, 16, 7, true));
    write_file(data_dir + "/heights.bbm", iff_picture(12, 10, 3, false));
    write_file(data_dir + "/moon.bbm", iff_picture(8, 8, 5, true));
}
