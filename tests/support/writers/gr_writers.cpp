// Writers of 2D test data, and the fixture's palette and game fonts.
#include "tests/support/writers/gr_writers.h"

#include <cstring>

#include "engine/2d/palette.h"
#include "tests/support/writers/bytes.h"

// 5x7 glyphs, rows top to bottom, '#' ink. Small letters reuse the capital
// shapes squashed to five rows.
struct glyph_src {
    // Codes from 0x80 up are cast to char here and again in cell_of, so they compare equal whether
    // char is signed or not.
    char c;
    const char *rows[7];
};

static const glyph_src Glyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".....", "..#.."}},
    {',', {".....", ".....", ".....", ".....", ".....", "..#..", ".#..."}},
    {':', {".....", "..#..", ".....", ".....", ".....", "..#..", "....."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'\'', {"..#..", "..#..", ".....", ".....", ".....", ".....", "....."}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
    {'/', {"....#", "...#.", "...#.", "..#..", ".#...", ".#...", "#...."}},
    {'&', {".##..", "#..#.", ".##..", ".#...", "#.#.#", "#..#.", ".##.#"}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    // The menus' marks.
    {(char)0x7F, {"..#..", ".#.#.", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {(char)0x80, {"..#..", ".###.", "#####", "#####", "#####", ".###.", "..#.."}},
    {(char)0x81, {"#####", "#...#", "#...#", "#...#", "#...#", "#...#", "#####"}},
    {(char)0x82, {"#####", "#...#", "#.#.#", "#.#.#", "#.#.#", "#...#", "#####"}},
    {(char)0x83, {"#....", "#....", "#....", "#####", "#....", "#....", "#...."}},
    {(char)0x84, {"....#", "....#", "....#", "#####", "....#", "....#", "....#"}},
    {(char)0x85, {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {(char)0x86, {".###.", ".###.", ".###.", ".###.", ".###.", ".###.", ".###."}},
};

// A linear search in which the first match wins. Small letters have no entry of their own, so
// cell_of looks them up by their capital.
static const glyph_src *find_glyph(char c)
{
    for (const glyph_src &g : Glyphs)
        if (g.c == c)
            return &g;
    return nullptr;
}

// Glyphs are 5 x 7, so column 5 stays empty as the gap between letters, and rows 0, 8 and 9 stay
// empty too. BASELINE is the cell row that holds a capital's bottom row: 1 + 6 = 7.
constexpr int CELL_W = 6, CELL_H = 10, BASELINE = 7;

// Ink of code c in a CELL_W x CELL_H cell (0/1).
static std::vector<uint8_t> cell_of(int c)
{
    std::vector<uint8_t> cell(CELL_W * CELL_H, 0);
    bool small = c >= 'a' && c <= 'z';
    const glyph_src *g = find_glyph(small ? (char)(c - 32) : (char)c);
    // A code without a glyph, such as the space, gives an empty cell and not an error; ink_width
    // then gives it a width of its own.
    if (!g)
        return cell;
    if (small) {
        // Five rows (0, 2, 3, 4, 6 of the capital) in rows 3..7; 'i' and 'j' keep a dot.
        static const int pick[5] = {0, 2, 3, 4, 6};
        for (int r = 0; r < 5; r++)
            for (int x = 0; x < 5; x++)
                cell[(3 + r) * CELL_W + x] = g->rows[pick[r]][x] == '#';
        // The squashed capital leaves its top row in cell row 3, which would join the stem to the
        // dot. That row is cleared first, then the dot goes to row 1, column 2, leaving row 2
        // empty as well.
        if (c == 'i' || c == 'j') {
            for (int x = 0; x < 5; x++)
                cell[3 * CELL_W + x] = 0;
            cell[1 * CELL_W + 2] = 1;
        }
    } else {
        for (int r = 0; r < 7; r++)
            for (int x = 0; x < 5; x++)
                cell[(1 + r) * CELL_W + x] = g->rows[r][x] == '#';
    }
    return cell;
}

// Ink columns 0..n-1 of a cell, the width a proportional glyph takes.
static int ink_width(const std::vector<uint8_t> &cell)
{
    int w = 0;
    for (int y = 0; y < CELL_H; y++)
        for (int x = 0; x < CELL_W; x++)
            if (cell[y * CELL_W + x] && x + 1 > w)
                w = x + 1;
    // One empty column is added behind the last inked one: '.' has ink in column 2 and gets width
    // 4, a full 5-column letter gets 6. Empty columns on the left are kept. A blank cell gets 3,
    // so that a space still advances.
    return w ? w + 1 : 3;
}

gr_test_font gr_font_make(gr_font_kind kind, bool marks)
{
    gr_test_font f;
    f.w = CELL_W;
    f.h = CELL_H;
    f.baseline = BASELINE;
    f.minchar = 32;
    f.maxchar = marks ? 0x86 : 127;
    bool color = kind == GR_FONT_COLOR || kind == GR_FONT_COLOR_PROP;
    bool prop = kind == GR_FONT_PROP || kind == GR_FONT_KERNED || kind == GR_FONT_COLOR_PROP;
    // gr_font_file reads these bits back to choose the layout: 1 for palette-index pixels, 2 for a
    // width table, 4 for a kerning list. A kerned font is also proportional, so it carries 6.
    f.flags = (color ? 1 : 0) | (prop ? 2 : 0) | (kind == GR_FONT_KERNED ? 4 : 0);
    int total = 0;
    for (int c = f.minchar; c <= f.maxchar; c++) {
        std::vector<uint8_t> cell = cell_of(c);
        int w = prop ? ink_width(cell) : CELL_W;
        // Marks above 127 are left out of the sum, so the average below is the same with and
        // without them.
        if (c <= 127)
            total += w;
        std::vector<uint8_t> g((size_t)(w * CELL_H));
        for (int y = 0; y < CELL_H; y++)
            for (int x = 0; x < w; x++) {
                // Ink columns are copied from the left edge, and the row length is the glyph's own
                // width w, not CELL_W. Colour ink in cell row 7, for example, gets index 10 + 7 /
                // 2 = 13.
                uint8_t ink = x < CELL_W ? cell[y * CELL_W + x] : 0;
                // Colour fonts: rows shade from index 10 down to 14 of the font's palette.
                g[(size_t)(y * w + x)] = color ? (ink ? (uint8_t)(10 + y / 2) : 255) : ink;
            }
        // Glyphs and widths grow together, one pair for each code, so index c - minchar finds
        // both.
        f.glyphs.push_back(g);
        f.widths.push_back(w);
    }
    // Replaces the cell width by the average over the 96 codes 32..127, rounded down. The glyphs
    // are already built with their own widths, so this must come after the loop.
    if (prop)
        f.w = (int)(total / (127 - f.minchar + 1));
    if (kind == GR_FONT_KERNED) {
        // Pairs are stored relative to minchar: 'A' is 65 - 32 = 33 and 'V' is 86 - 32 = 54.
        f.kern.push_back({(uint8_t)('A' - f.minchar), (uint8_t)('V' - f.minchar), 4});
        f.kern.push_back({(uint8_t)('T' - f.minchar), (uint8_t)('o' - f.minchar), 3});
    }
    if (color) {
        f.palette.assign(768, 0);
        // The mask keeps each channel within 6 bits; entry 20 becomes 12, 60, 36.
        for (int i = 0; i < 256; i++) {
            f.palette[i * 3] = (uint8_t)((i * 7) & 63);
            f.palette[i * 3 + 1] = (uint8_t)((i * 3) & 63);
            f.palette[i * 3 + 2] = (uint8_t)((i * 5) & 63);
        }
        // Entries 10..14 are the ones the glyph rows use, so this has to follow the general fill
        // or it would be overwritten. Green falls from 60 to 28 and blue from 10 to 2.
        for (int i = 0; i < 5; i++) { // warm yellow to orange
            f.palette[(10 + i) * 3] = 63;
            f.palette[(10 + i) * 3 + 1] = (uint8_t)(60 - i * 8);
            f.palette[(10 + i) * 3 + 2] = (uint8_t)(10 - i * 2);
        }
    }
    return f;
}

std::vector<uint8_t> gr_font_file(const gr_test_font &f)
{
    const bool color = f.flags & 1, prop = f.flags & 2, kerned = f.flags & 4;
    ByteWriter data;
    for (size_t i = 0; i < f.glyphs.size(); i++) {
        // For a proportional font f.w is only the average, so the glyph's pixels must be walked
        // with its own width.
        int w = prop ? f.widths[i] : f.w;
        const std::vector<uint8_t> &g = f.glyphs[i];
        if (color) {
            data.bytes(g);
        } else {
            // Mono rows are padded to whole bytes, with the leftmost pixel in the top bit. A
            // 6-pixel row "#...#." becomes the single byte 0x88.
            int rb = (w + 7) / 8;
            for (int y = 0; y < f.h; y++) {
                std::vector<uint8_t> row((size_t)rb, 0);
                for (int x = 0; x < w; x++)
                    if (g[(size_t)(y * w + x)])
                        row[(size_t)(x >> 3)] |= (uint8_t)(0x80 >> (x & 7));
                data.bytes(row);
            }
        }
    }
    // The header takes 28 bytes: four 16-bit fields, two single bytes, one more 16-bit field and
    // four 32-bit ones. Offsets count from the start of the block, behind the tag and the size. A
    // new header field must change this number too.
    uint32_t data_off = 28;
    uint32_t width_off = data_off + (uint32_t)data.size();
    // The width table holds two bytes per glyph, and the kerning list starts right behind it.
    // Data, widths and kerning must be written below in this same order for the offsets to hold.
    uint32_t kern_off = width_off + (prop ? 2u * (uint32_t)f.glyphs.size() : 0u);
    ByteWriter block;
    block.i16(f.w).i16(f.h).i16(f.flags).i16(f.baseline).u8(f.minchar).u8(f.maxchar);
    block.i16(color ? f.w : (f.w + 7) / 8);
    // An offset of 0 stands for a table the font does not have.
    block.u32(data_off).u32(0).u32(prop ? width_off : 0).u32(kerned ? kern_off : 0);
    block.bytes(data.b);
    if (prop)
        for (int w : f.widths)
            block.i16(w);
    if (kerned) {
        for (const auto &k : f.kern)
            block.u8(k[0]).u8(k[1]).u8(k[2]);
        // Ends the kerning list. It cannot be mistaken for a first character, since the fonts made
        // here reach at most index 0x86 - 32 = 102.
        block.u8(255);
    }
    ByteWriter file;
    // The size covers the block alone; a colour font's palette follows it uncounted.
    file.str("QFNT").u32((uint32_t)block.size()).bytes(block.b);
    if (color)
        file.bytes(f.palette);
    return file.b;
}

void gr_palette_make(uint8_t pal[768], uint8_t fade[34 * 256])
{
    // The index is 36 * red + 6 * green + blue with levels 0..5, which scale to 0, 12, 25, 37, 50
    // and 63. Index 100 has levels 2, 4, 4 and so the colour 25, 50, 50.
    for (int i = 0; i < 216; i++) {
        pal[i * 3] = (uint8_t)((i / 36) * 63 / 5);
        pal[i * 3 + 1] = (uint8_t)(((i / 6) % 6) * 63 / 5);
        pal[i * 3 + 2] = (uint8_t)((i % 6) * 63 / 5);
    }
    for (int i = 216; i < 254; i++) {
        // Spreads 38 greys over the full range: 216 is black and 253 is 63, full white.
        int v = (i - 216) * 63 / 37;
        pal[i * 3] = pal[i * 3 + 1] = pal[i * 3 + 2] = (uint8_t)v;
    }
    for (int i = 254; i < 256; i++) {
        pal[i * 3] = 63;
        pal[i * 3 + 1] = 0;
        pal[i * 3 + 2] = 63;
    }
    for (int row = 0; row < 34; row++) {
        int scale = row > 31 ? 31 : row;
        for (int i = 0; i < 256; i++) {
            int r = pal[i * 3] * scale / 31, g = pal[i * 3 + 1] * scale / 31, b = pal[i * 3 + 2] * scale / 31;
            int best = 0, bestd = 1 << 30;
            // The search stops before 254, so no faded colour lands on the two reserved entries.
            // On a tie the lowest index wins: at full brightness 216, black like entry 0, maps to
            // 0, and 254 maps to the cube's own magenta, 185.
            for (int k = 0; k < 254; k++) {
                int dr = r - pal[k * 3], dg = g - pal[k * 3 + 1], db = b - pal[k * 3 + 2];
                int d = dr * dr + dg * dg + db * db;
                if (d < bestd) {
                    bestd = d;
                    best = k;
                }
            }
            fade[row * 256 + i] = (uint8_t)best;
        }
    }
    // Often written into gr_palette itself: the closest colours found in the
    // one before are stale.
    init_computed_colors();
}

std::vector<uint8_t> gr_palette_file(const uint8_t pal[768], const uint8_t fade[34 * 256])
{
    // The file has no header: 768 palette bytes, then the 34 fade rows of 256, 9472 bytes in all.
    std::vector<uint8_t> out(768 + 34 * 256);
    std::memcpy(out.data(), pal, 768);
    std::memcpy(out.data() + 768, fade, 34 * 256);
    return out;
}

std::vector<uint8_t> gr_rle_row_codes(const uint8_t *row, int w, bool end_code)
{
    std::vector<uint8_t> out;
    int i = 0;
    while (i < w) {
        uint8_t v = row[i];
        int n = 1;
        // The count shares its byte with the 0xE0 marker and has five bits, so longer runs are
        // split: forty 7s become FF 07 E9 07.
        while (i + n < w && row[i + n] == v && n < 31)
            n++;
        // Values from 0xE0 up would read as a count, so even a single one needs a run code: 0xE5
        // is written E1 E5. A pair of smaller values costs two bytes either way and stays plain.
        if (n == 1 && v < 0xE0) {
            out.push_back(v);
        } else if (n == 2 && v < 0xE0) {
            out.push_back(v);
            out.push_back(v);
        } else {
            out.push_back((uint8_t)(0xE0 | n));
            out.push_back(v);
        }
        i += n;
    }
    // A count of zero marks the end of the row; the loop cannot produce it, since a run has at
    // least one pixel.
    if (end_code)
        out.push_back(0xE0);
    return out;
}

std::vector<uint8_t> gr_rle_block(const uint8_t *pixels, int w, int h)
{
    std::vector<std::vector<uint8_t>> rows;
    // The stored total includes its own four bytes and one length byte per row. A 4 x 2 picture of
    // zeros has rows E4 00 E0, so the total is 4 + 2 + 6 = 12. A row's codes, end code included,
    // must fit a length of 255.
    size_t total = 4 + (size_t)h;
    for (int y = 0; y < h; y++) {
        rows.push_back(gr_rle_row_codes(pixels + (size_t)y * w, w));
        total += rows.back().size();
    }
    ByteWriter b;
    b.u32((uint32_t)total);
    for (const auto &r : rows)
        b.u8((uint32_t)r.size());
    for (const auto &r : rows)
        b.bytes(r);
    return b.b;
}

std::vector<uint8_t> gr_pcx_file(int w, int h, const uint8_t *pixels, const uint8_t pal[768], const gr_pcx_options &opt)
{
    ByteWriter b;
    b.u8(10).u8(5).u8(1).u8(8);
    // The bounds are inclusive, hence the - 1: width 64 from xmin 0 gives xmax 63.
    b.i16(opt.xmin).i16(opt.ymin).i16(opt.xmin + w - 1).i16(opt.ymin + h - 1);
    // The zeros bring the plane count to offset 65 and, after the line length, fill the header to
    // its 128 bytes.
    b.zeros(53);
    b.u8(1).u16(w).zeros(60);
    for (int y = 0; y < h; y++) {
        const uint8_t *row = pixels + (size_t)y * w;
        int i = 0;
        while (i < w) {
            uint8_t v = row[i];
            int n = 1;
            // Runs stop at the row's end and at 63, the most a six-bit count holds. A lone value
            // from 0xC0 up still needs a count, so 200 is written C1 C8.
            while (i + n < w && row[i + n] == v && n < 63)
                n++;
            if (n == 1 && v < 0xC0)
                b.u8(v);
            else
                b.u8(0xC0 | n).u8(v);
            i += n;
        }
    }
    if (opt.palette) {
        b.u8(opt.marker);
        // Scales the 6-bit channels to 8 bits, so 63 becomes 252. Without opt.palette the pal
        // argument is not read.
        for (int i = 0; i < 768; i++)
            b.u8(pal[i] * 4);
    }
    return b.b;
}

void gr_write_fixture(const std::string &data_dir)
{
    // One palette serves both PALETTE.256 and the tile picture below, so the tile's indices mean
    // the same colours in both.
    uint8_t pal[768], fade[34 * 256];
    gr_palette_make(pal, fade);
    write_file(data_dir + "/PALETTE.256", gr_palette_file(pal, fade));

    struct named_font {
        const char *name;
        gr_font_kind kind;
    };
    static const named_font fonts[] = {
        {"FNTECLL_.fnt", GR_FONT_COLOR},      {"FNTECLMU.fnt", GR_FONT_COLOR_PROP}, {"FNTECLMS.fnt", GR_FONT_PROP},
        {"FNTECLMT.fnt", GR_FONT_KERNED},     {"FNTEMLS_.fnt", GR_FONT_MONO},       {"FNTECHL_.fnt", GR_FONT_COLOR},
        {"FNTECHMU.fnt", GR_FONT_COLOR_PROP}, {"FNTECHMS.fnt", GR_FONT_PROP},       {"FNTECHMT.fnt", GR_FONT_KERNED},
        {"FNTEMHS_.fnt", GR_FONT_MONO},       {"FNTEMFL_.FNT", GR_FONT_COLOR_PROP}, {"FNTEMFM_.FNT", GR_FONT_PROP},
        {"FNTEMFS_.FNT", GR_FONT_MONO},       {"font1-1.fnt", GR_FONT_COLOR},       {"font2-2.fnt", GR_FONT_PROP},
        {"font2-3.fnt", GR_FONT_COLOR_PROP},
    };
    // The menus' fonts carry their marks; the small fixed-width ones (game
    // font 4 of the HUD and the high scores, where 132 is a digit one, and
    // the front end's small font) draw no menu and stop at 127.
    for (const named_font &f : fonts)
        write_file(data_dir + "/" + f.name, gr_font_file(gr_font_make(f.kind, f.kind != GR_FONT_MONO)));

    // The tile around a reduced game window: a 64 x 64 checker.
    const int tile = 64;
    // Squares of 8 pixels alternate between cube entries 40 (12, 0, 50) at the top left and 20 (0,
    // 37, 25).
    std::vector<uint8_t> pixels((size_t)tile * tile);
    for (int y = 0; y < tile; y++)
        for (int x = 0; x < tile; x++)
            pixels[(size_t)y * tile + x] = (uint8_t)(((x / 8 + y / 8) & 1) ? 20 : 40);
    write_file(data_dir + "/" + FIXTURE_BACKGROUND, gr_pcx_file(tile, tile, pixels.data(), pal));
}

std::vector<uint8_t> gr_palette_random(uint32_t seed)
{
    std::vector<uint8_t> pal(768);
    for (int i = 0; i < 768; i++) {
        // Unsigned 32-bit arithmetic wraps the same way on every platform, which keeps the
        // sequence repeatable. The value is taken from bit 16 up because the low bits of such a
        // generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        pal[i] = (uint8_t)((seed >> 16) & 63);
    }
    return pal;
}
