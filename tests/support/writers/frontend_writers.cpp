// Writers of the front end's data and the fixture's front end.
#include "tests/support/writers/frontend_writers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tests/support/writers/acm_writer.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/febgnd_writer.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/writers/iff_writer.h"

static std::vector<uint8_t> fe_fixture_palette(void);

uint8_t fetxt_store_byte(uint8_t plain)
{
    uint8_t v = (uint8_t)(plain ^ 0x5a);
    return (uint8_t)((v >> 3) | (v << 5));
}

void fetxte_write(const std::string &dir, const std::vector<std::string> &texts, uint8_t (*store)(uint8_t))
{
    if (!store)
        store = fetxt_store_byte;
    ByteWriter jrg, dat;
    for (const std::string &t : texts) {
        jrg.u32((uint32_t)dat.size()).u32((uint32_t)t.size() + 1);
        for (char c : t)
            dat.u8(store((uint8_t)c));
        dat.u8(store('!'));
    }
    write_file(dir + "/FETXTE.JRG", jrg.b);
    write_file(dir + "/FETXTE.DAT", dat.b);
}

void counted_pair_write(const std::string &dir, const std::string &name,
                        const std::vector<std::vector<uint8_t>> &entries, int declared)
{
    ByteWriter jrg, dat;
    jrg.u32(declared < 0 ? (uint32_t)entries.size() : (uint32_t)declared);
    for (const auto &e : entries) {
        jrg.u32((uint32_t)dat.size()).u32((uint32_t)e.size());
        dat.bytes(e);
    }
    write_file(dir + "/" + name + ".JRG", jrg.b);
    write_file(dir + "/" + name + ".DAT", dat.b);
}

std::vector<uint8_t> anim_bytes(const std::vector<anim_frame> &frames)
{
    std::vector<std::vector<uint8_t>> forms;
    int w = 0;
    for (const anim_frame &f : frames) {
        std::vector<std::vector<uint8_t>> chunks;
        if (f.w) {
            w = f.w;
            chunks.push_back(iff_chunk("BMHD", iff_bmhd(f.w, f.h, 8, f.masking, f.compression, f.transparent)));
        }
        if (f.grab_x >= 0) {
            std::vector<uint8_t> g;
            iff_put16(g, (uint32_t)f.grab_x);
            iff_put16(g, (uint32_t)f.grab_y);
            chunks.push_back(iff_chunk("GRAB", g));
        }
        if (!f.body.empty()) {
            std::vector<uint8_t> body;
            int pw = (w + 1) & ~1;
            int h = (int)f.body.size() / (w ? w : 1);
            for (int y = 0; y < h; y++) {
                std::vector<uint8_t> row(f.body.begin() + (size_t)y * w, f.body.begin() + (size_t)(y + 1) * w);
                row.resize((size_t)pw, 0);
                if (f.compression == 1) {
                    std::vector<uint8_t> packed = iff_byterun1(row.data(), row.size());
                    body.insert(body.end(), packed.begin(), packed.end());
                } else {
                    body.insert(body.end(), row.begin(), row.end());
                }
            }
            chunks.push_back(iff_chunk("BODY", body));
        }
        if (!f.delta.empty()) {
            // Four zero bytes, then the delta.
            std::vector<uint8_t> d(4 + f.delta.size(), 0);
            std::copy(f.delta.begin(), f.delta.end(), d.begin() + 4);
            chunks.push_back(iff_chunk("DLTA", d));
        }
        forms.push_back(iff_form("ILBM", chunks));
    }
    // FORM ANIM holding the frame FORMs.
    std::vector<uint8_t> inner;
    for (const auto &f : forms)
        inner.insert(inner.end(), f.begin(), f.end());
    std::vector<uint8_t> out = {'F', 'O', 'R', 'M'};
    iff_put32(out, (uint32_t)inner.size() + 4);
    out.insert(out.end(), {'A', 'N', 'I', 'M'});
    out.insert(out.end(), inner.begin(), inner.end());
    return out;
}

std::vector<uint8_t> anim_delta_rows(const std::vector<uint8_t> &prev, const std::vector<uint8_t> &next, int w, int h)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < h; y++) {
        std::vector<uint8_t> ops;
        int count = 0;
        int x = 0;
        const uint8_t *p = prev.data() + (size_t)y * w, *n = next.data() + (size_t)y * w;
        while (x < w) {
            int same = 0;
            while (x + same < w && p[x + same] == n[x + same] && same < 127)
                same++;
            if (same) {
                if (x + same >= w)
                    break;
                ops.push_back((uint8_t)(128 + same));
                count++;
                x += same;
                continue;
            }
            int run = 1;
            while (x + run < w && n[x + run] == n[x] && run < 255)
                run++;
            if (run >= 3) {
                ops.insert(ops.end(), {0, (uint8_t)run, n[x]});
                count++;
                x += run;
                continue;
            }
            int lit = 0;
            while (x + lit < w && lit < 128 && p[x + lit] != n[x + lit])
                lit++;
            ops.push_back((uint8_t)lit);
            ops.insert(ops.end(), n + x, n + x + lit);
            count++;
            x += lit;
        }
        out.push_back((uint8_t)count);
        out.insert(out.end(), ops.begin(), ops.end());
    }
    return out;
}

void festream_write(const std::string &dir, const std::vector<fe_stream_spec> &streams, int declared)
{
    ByteWriter jrg, dat;
    jrg.u32(0).u32(declared < 0 ? (uint32_t)streams.size() : (uint32_t)declared);
    for (const fe_stream_spec &s : streams) {
        jrg.i32(s.x).i32(s.y).i32(s.w).i32(s.h).u32(0).u32((uint32_t)s.frames.size());
        for (const auto &f : s.frames) {
            jrg.u32((uint32_t)dat.size()).u32((uint32_t)f.size());
            dat.bytes(f);
        }
    }
    write_file(dir + "/FESTREAM.JRG", jrg.b);
    write_file(dir + "/FESTREAM.DAT", dat.b);
}

// The fixture's pointer sequence (sequence 0): a 16 x 16 arrow whose tip
// is at column 0, row 2, with colour 255 transparent, in two frames.
static std::vector<uint8_t> fixture_pointer_anim(void)
{
    const int w = 16, h = 16;
    std::vector<uint8_t> a((size_t)w * h, 255);
    for (int y = 2; y < h; y++)
        for (int x = 0; x < w && x <= y - 2; x++)
            a[(size_t)y * w + x] = (x == 0 || x == y - 2) ? 0 : 255 - 3; // outline black, inside slot 7's colour
    std::vector<uint8_t> b = a;
    for (int y = 8; y < 11; y++)
        for (int x = 1; x < 4; x++)
            if (b[(size_t)y * w + x] != 255)
                b[(size_t)y * w + x] = 247;
    anim_frame f0;
    f0.w = w;
    f0.h = h;
    f0.masking = 2;
    f0.transparent = 255;
    f0.grab_x = 0;
    f0.grab_y = 2;
    f0.body = a;
    anim_frame f1;
    f1.delta = anim_delta_rows(a, b, w, h);
    return anim_bytes({f0, f1});
}

// ---- pictures ----

namespace {

constexpr uint8_t rgb(int r, int g, int b)
{
    return (uint8_t)(r * 36 + g * 6 + b);
}

struct canvas8 {
    int w, h;
    std::vector<uint8_t> px;
    canvas8(int w_, int h_, uint8_t fill) : w(w_), h(h_), px((size_t)w_ * h_, fill) {}
    void rect(int x, int y, int rw, int rh, uint8_t c)
    {
        for (int j = y; j < y + rh; j++)
            for (int i = x; i < x + rw; i++)
                if (i >= 0 && j >= 0 && i < w && j < h)
                    px[(size_t)j * w + i] = c;
    }
    void dot(int x, int y, uint8_t c)
    {
        if (x >= 0 && y >= 0 && x < w && y < h)
            px[(size_t)y * w + x] = c;
    }
    void frame(int x, int y, int rw, int rh, uint8_t c)
    {
        rect(x, y, rw, 1, c);
        rect(x, y + rh - 1, rw, 1, c);
        rect(x, y, 1, rh, c);
        rect(x + rw - 1, y, 1, rh, c);
    }
    void disc(int cx, int cy, int r, uint8_t c)
    {
        for (int j = -r; j <= r; j++)
            for (int i = -r; i <= r; i++)
                if (i * i + j * j <= r * r)
                    dot(cx + i, cy + j, c);
    }
    // A thick line of square dots.
    void line(int x0, int y0, int x1, int y1, int t, uint8_t c)
    {
        int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int k = 0; k <= n; k++) {
            int x = n ? x0 + (x1 - x0) * k / n : x0, y = n ? y0 + (y1 - y0) * k / n : y0;
            rect(x - t / 2, y - t / 2, t, t, c);
        }
    }
};

// Greys of the front-end palette: 216 + v, v 0..30 (247 on are the text
// colours).
constexpr uint8_t fe_grey(int v)
{
    return (uint8_t)(216 + (v < 0 ? 0 : v > 30 ? 30 : v));
}

// A raised panel: a face with a light upper-left and a dark lower-right
// edge, two pixels wide.
void bevel(canvas8 &c, int x, int y, int w, int h, uint8_t face, uint8_t light, uint8_t dark)
{
    c.rect(x, y, w, h, face);
    c.rect(x, y, w, 2, light);
    c.rect(x, y, 2, h, light);
    c.rect(x, y + h - 2, w, 2, dark);
    c.rect(x + w - 2, y, 2, h, dark);
}

// A sunken panel (text boxes, lists): dark above and left.
void sunken(canvas8 &c, int x, int y, int w, int h)
{
    bevel(c, x, y, w, h, fe_grey(3), fe_grey(0), fe_grey(20));
}

// The symbols drawn on the buttons.
enum { SYM_NONE, SYM_CLOSE, SYM_NEXT, SYM_BACK, SYM_DICE, SYM_UP, SYM_DOWN };

void symbol(canvas8 &c, int cx, int cy, int r, int sym, uint8_t ink)
{
    int a = r / 2;
    switch (sym) {
    case SYM_CLOSE:
        c.line(cx - a, cy - a, cx + a, cy + a, 5, ink);
        c.line(cx - a, cy + a, cx + a, cy - a, 5, ink);
        break;
    case SYM_NEXT:
    case SYM_BACK: {
        int d = sym == SYM_NEXT ? 1 : -1;
        c.line(cx - d * a / 2, cy - a, cx + d * a / 2, cy, 5, ink);
        c.line(cx + d * a / 2, cy, cx - d * a / 2, cy + a, 5, ink);
        break;
    }
    case SYM_UP:
    case SYM_DOWN: {
        int d = sym == SYM_DOWN ? 1 : -1;
        c.line(cx - a, cy - d * a / 2, cx, cy + d * a / 2, 4, ink);
        c.line(cx, cy + d * a / 2, cx + a, cy - d * a / 2, 4, ink);
        break;
    }
    case SYM_DICE:
        c.rect(cx - a, cy - a, 2 * a, 2 * a, fe_grey(29));
        c.frame(cx - a, cy - a, 2 * a, 2 * a, fe_grey(2));
        for (int k : {-1, 0, 1})
            c.disc(cx + k * a / 2, cy + k * a / 2, std::max(1, a / 6), fe_grey(1));
        break;
    default: break;
    }
}

// A round button: a dark rim, a coloured face with a light crescent and
// its symbol.
void round_button(canvas8 &c, int cx, int cy, int r, int sym)
{
    c.disc(cx, cy, r, rgb(1, 0, 0));
    c.disc(cx, cy, r - 3, rgb(4, 3, 1));
    c.disc(cx - 2, cy - 2, r - 6, rgb(5, 4, 2));
    c.disc(cx + 1, cy + 1, r - 8, rgb(4, 2, 1));
    symbol(c, cx, cy, r, sym, rgb(1, 0, 0));
}

// A square button on a raised plate.
void plate_button(canvas8 &c, int x0, int y0, int x1, int y1, int sym)
{
    bevel(c, x0, y0, x1 - x0, y1 - y0, rgb(3, 2, 1), rgb(5, 4, 2), rgb(1, 0, 0));
    int r = std::min(x1 - x0, y1 - y0) / 2;
    symbol(c, (x0 + x1) / 2, (y0 + y1) / 2, r, sym, rgb(5, 5, 4));
}

// A framed area (a figure's stand, a list, the book).
void area(canvas8 &c, int x0, int y0, int x1, int y1)
{
    c.rect(x0 - 4, y0 - 4, x1 - x0 + 8, y1 - y0 + 8, rgb(1, 0, 0));
    c.frame(x0 - 3, y0 - 3, x1 - x0 + 6, y1 - y0 + 6, rgb(5, 4, 1));
    for (int y = y0; y < y1; y++)
        c.rect(x0, y, x1 - x0, 1, fe_grey(4 + 6 * (y - y0) / std::max(1, y1 - y0)));
}

febgnd_picture fe_picture(const canvas8 &c)
{
    febgnd_picture p;
    p.width = c.w;
    p.height = c.h;
    p.pixels = c.px;
    p.palette = fe_fixture_palette();
    return p;
}

// A screen backdrop: a dark gradient, a gold frame and a title band; the
// screens that hold hot spots (the town 10, the tower 0, the market 14,
// creation 2 to 5) get their buttons, panels and text box at the places
// the screens use.
canvas8 backdrop(int n)
{
    canvas8 c(640, 480, 0);
    int r = n % 3, g = (n / 3) % 2;
    for (int y = 0; y < 480; y++)
        c.rect(0, y, 640, 1, fe_grey(2 + 10 * y / 480));
    // The title band and a tinted strip by picture.
    c.rect(0, 0, 640, 26, rgb(1 + r, g, 0));
    c.rect(0, 26, 640, 2, rgb(5, 4, 1));
    c.rect(0, 0, 640, 4, rgb(5, 4, 1));
    c.rect(0, 476, 640, 4, rgb(5, 4, 1));
    c.rect(0, 0, 4, 480, rgb(5, 4, 1));
    c.rect(636, 0, 4, 480, rgb(5, 4, 1));
    c.frame(6, 6, 628, 468, rgb(3, 2, 0));
    struct circle {
        int x, y, r, sym;
    };
    struct box {
        int x0, y0, x1, y1;
    };
    auto buttons = [&](std::initializer_list<circle> cs) {
        for (const circle &k : cs)
            round_button(c, k.x, k.y, k.r, k.sym);
    };
    auto areas = [&](std::initializer_list<box> bs) {
        for (const box &b : bs)
            area(c, b.x0, b.y0, b.x1, b.y1);
    };
    auto text_box = [&](int x0, int y0, int x1, int y1) { sunken(c, x0 - 4, y0 - 4, x1 - x0 + 8, y1 - y0 + 8); };
    switch (n) {
    case 10: // the town: its four places and the text box
        c.rect(4, 300, 632, 176, rgb(1, 1, 0));
        areas({{275, 120, 334, 189}, {10, 180, 90, 260}, {215, 190, 304, 264}});
        c.rect(292, 60, 26, 60, rgb(2, 2, 3)); // the tower's spire
        c.line(305, 30, 292, 60, 3, rgb(3, 3, 4));
        c.line(305, 30, 318, 60, 3, rgb(3, 3, 4));
        c.rect(30, 160, 40, 20, rgb(3, 1, 0));  // the inn's roof
        c.rect(230, 175, 60, 15, rgb(1, 3, 1)); // the market's awning
        plate_button(c, 492, 271, 635, 345, SYM_CLOSE);
        text_box(136, 375, 501, 400);
        break;
    case 0: // the tower: the archmage's place, the exit and the speech box
        areas({{291, 119, 366, 258}});
        c.rect(221, 258, 215, 150, rgb(1, 0, 1));
        c.frame(221, 258, 215, 150, rgb(5, 4, 1));
        buttons({{551, 422, 32, SYM_CLOSE}});
        text_box(200, 420, 435, 475);
        break;
    case 14: // the market: the list, its arrows, the tabs and the exit
        sunken(c, 35, 37, 330, 328);
        for (int y = 37 + 36; y < 364; y += 36)
            c.rect(38, y, 324, 1, fe_grey(8));
        plate_button(c, 366, 43, 396, 73, SYM_UP);
        plate_button(c, 365, 96, 395, 126, SYM_DOWN);
        plate_button(c, 427, 15, 520, 64, SYM_NONE);
        plate_button(c, 532, 15, 625, 64, SYM_NONE);
        plate_button(c, 452, 81, 619, 143, SYM_NONE);
        plate_button(c, 452, 174, 619, 237, SYM_NONE);
        plate_button(c, 453, 265, 618, 326, SYM_NONE);
        buttons({{543, 434, 36, SYM_CLOSE}});
        text_box(33, 408, 442, 461);
        break;
    case 2: // race and sex: the corners, the two figures, the arrows, the book
        buttons({{38, 40, 38, SYM_DICE}, {603, 51, 38, SYM_CLOSE}, {38, 451, 38, SYM_BACK}, {597, 438, 38, SYM_NEXT}});
        areas({{72, 122, 222, 374}, {241, 123, 403, 373}, {461, 108, 628, 378}});
        plate_button(c, 84, 307, 133, 354, SYM_BACK);
        plate_button(c, 348, 315, 395, 362, SYM_NEXT);
        text_box(117, 425, 539, 470);
        break;
    case 3: // class: the corners and the four class areas
        buttons({{41, 36, 37, SYM_DICE}, {588, 35, 37, SYM_CLOSE}, {60, 433, 36, SYM_BACK}, {571, 433, 37, SYM_NEXT}});
        areas({{88, 34, 290, 193}, {330, 227, 531, 385}, {86, 227, 288, 384}, {331, 37, 529, 193}});
        text_box(112, 409, 516, 455);
        break;
    case 4: // abilities: the rolled values, the rows, the bonus box, the dice
        buttons({{604, 33, 37, SYM_CLOSE}, {50, 433, 38, SYM_BACK}, {585, 434, 38, SYM_NEXT}});
        for (int y : {72, 111, 150, 189, 228, 267})
            bevel(c, 168, y, 95, 37, fe_grey(12), fe_grey(22), fe_grey(1));
        // The rows' names are drawn in the dark text colour: a light panel.
        bevel(c, 292, 68, 280, 238, rgb(4, 3, 2), rgb(5, 4, 3), rgb(2, 1, 0));
        for (int y : {121, 152, 183, 214, 245, 276})
            c.rect(300, y + 29, 268, 1, rgb(3, 2, 1));
        sunken(c, 431, 341, 119, 67);
        plate_button(c, 29, 51, 111, 172, SYM_DICE);
        areas({{31, 210, 113, 326}});
        text_box(105, 421, 528, 466);
        break;
    case 5: // portrait, alignment and name
        buttons({{603, 32, 38, SYM_CLOSE}, {37, 448, 38, SYM_BACK}});
        plate_button(c, 552, 413, 625, 474, SYM_NEXT);
        plate_button(c, 229, 300, 288, 363, SYM_BACK);
        plate_button(c, 308, 300, 371, 363, SYM_NEXT);
        sunken(c, 46, 112, 146, 46);
        areas({{226, 124, 372, 281}, {40, 182, 194, 385}});
        for (int k = 0; k < 6; k++) {
            static const int Y[6][2] = {{168, 191}, {205, 227}, {242, 263}, {278, 300}, {315, 336}, {351, 373}};
            bevel(c, 428, Y[k][0], 141, Y[k][1] - Y[k][0], fe_grey(10), fe_grey(20), fe_grey(1));
        }
        text_box(109, 414, 529, 461);
        break;
    default: // the other screens and the menus' boxes: a centre panel whose
             // edges lie outside a box's title and rows (a box is cut from
             // the top left of its picture; its rows begin 30 pixels in)
        bevel(c, 12, 28, 616, 440, fe_grey(6), fe_grey(14), fe_grey(0));
        break;
    }
    return c;
}

// Copies pixels onto a canvas, leaving colour 255 out.
void paste(canvas8 &c, int x, int y, int w, int h, const std::vector<uint8_t> &px)
{
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            uint8_t v = px[(size_t)j * w + i];
            if (v != 255 && x + i < c.w && y + j < c.h)
                c.px[(size_t)(y + j) * c.w + x + i] = v;
        }
}

// Where the market's screen shows each plaque (the lit bitmaps' places).
const struct {
    int x, y, w, h;
    market_glyph glyph;
    bool disc;
} Market_plaques[] = {
    {366, 43, 31, 31, MK_GLYPH_UP, false},       {365, 96, 31, 31, MK_GLYPH_DOWN, false},
    {427, 15, 94, 50, MK_GLYPH_BUY, false},      {532, 15, 94, 50, MK_GLYPH_SELL, false},
    {452, 81, 168, 63, MK_GLYPH_SWORD, false},   {452, 174, 168, 64, MK_GLYPH_SHIELD, false},
    {453, 265, 166, 62, MK_GLYPH_POTION, false}, {507, 398, 72, 72, MK_GLYPH_CROSS, true},
};

// The market screen (FEBGND 14): planks, the list of nine rows with their icon and
// price boxes, the scroll arrows, the buy and sell and the three kinds'
// plaques, the gold box, the exit disc and the help box.
canvas8 market_screen(void)
{
    canvas8 c(640, 480, rgb(2, 1, 0));
    for (int y = 0; y < 480; y += 48)
        c.rect(0, y, 640, 2, rgb(1, 0, 0));
    c.rect(29, 31, 341, 339, rgb(4, 3, 1));
    c.rect(33, 35, 333, 331, rgb(1, 0, 0));
    for (int r = 0; r < 9; r++) {
        int top = 37 + 37 * r;
        c.rect(35, top, 330, 32, rgb(2, 1, 1));
        c.rect(35, top, 32, 32, rgb(1, 1, 1));
        c.rect(317, top, 48, 32, rgb(3, 2, 1));
    }
    for (const auto &p : Market_plaques)
        paste(c, p.x, p.y, p.w, p.h, market_plaque(p.w, p.h, p.glyph, false, p.disc));
    c.rect(450, 350, 170, 29, rgb(5, 4, 0));
    c.rect(452, 352, 166, 25, rgb(1, 0, 0));
    c.rect(31, 406, 413, 58, rgb(3, 2, 1));
    c.rect(33, 408, 410, 54, rgb(1, 0, 0));
    return c;
}

} // namespace

std::vector<uint8_t> market_plaque(int w, int h, market_glyph glyph, bool lit, bool disc)
{
    const uint8_t rim = lit ? rgb(5, 5, 3) : rgb(4, 3, 1), fill = lit ? rgb(5, 4, 1) : rgb(3, 2, 0);
    const uint8_t ink = lit ? rgb(5, 1, 0) : rgb(1, 0, 0);
    std::vector<uint8_t> px((size_t)w * h, disc ? 255 : fill);
    auto at = [&](int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h)
            px[(size_t)y * w + x] = c;
    };
    auto rect = [&](int x, int y, int rw, int rh) {
        for (int j = y; j < y + rh; j++)
            for (int i = x; i < x + rw; i++)
                at(i, j, ink);
    };
    auto round = [&](int cx, int cy, int r, uint8_t c) {
        for (int j = -r; j <= r; j++)
            for (int i = -r; i <= r; i++)
                if (i * i + j * j <= r * r)
                    at(cx + i, cy + j, c);
    };
    auto line = [&](int x0, int y0, int x1, int y1, int t) {
        int n = std::abs(x1 - x0) > std::abs(y1 - y0) ? std::abs(x1 - x0) : std::abs(y1 - y0);
        for (int k = 0; k <= n; k++)
            rect(x0 + (x1 - x0) * k / (n ? n : 1) - t / 2, y0 + (y1 - y0) * k / (n ? n : 1) - t / 2, t, t);
    };
    const int cx = w / 2, cy = h / 2, side = w < h ? w : h;
    if (disc) {
        int r = side / 2 - 1;
        round(cx, cy, r, rim);
        round(cx, cy, r - 3, fill);
    } else
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++)
                if (i < 3 || j < 3 || i >= w - 3 || j >= h - 3)
                    px[(size_t)j * w + i] = rim;
    const int g = side * 3 / 5, x0 = cx - g / 2, y0 = cy - g / 2;
    switch (glyph) {
    case MK_GLYPH_UP:
    case MK_GLYPH_DOWN:
        for (int j = 0; j < g; j++)
            for (int i = -j / 2; i <= j / 2; i++)
                at(cx + i, glyph == MK_GLYPH_UP ? y0 + j : y0 + g - 1 - j, ink);
        break;
    case MK_GLYPH_LEFT:
    case MK_GLYPH_RIGHT:
        for (int i = 0; i < g; i++)
            for (int j = -i / 2; j <= i / 2; j++)
                at(glyph == MK_GLYPH_LEFT ? x0 + i : x0 + g - 1 - i, cy + j, ink);
        break;
    case MK_GLYPH_SWORD:
        rect(cx - 2, y0, 5, g * 3 / 4);
        rect(cx - g / 4, y0 + g * 3 / 4 - 2, g / 2 + 1, 4);
        rect(cx - 1, y0 + g * 3 / 4 + 2, 3, g / 4 - 2);
        break;
    case MK_GLYPH_SHIELD:
        for (int j = 0; j < g; j++) {
            int half = j < g / 2 ? g / 3 : g / 3 * (g - j) / (g / 2);
            rect(cx - half, y0 + j, 2 * half + 1, 1);
        }
        break;
    case MK_GLYPH_POTION:
        round(cx, cy + g / 6, g / 3, ink);
        rect(cx - g / 10, y0, g / 5 + 1, g / 3);
        break;
    case MK_GLYPH_TICK:
        line(x0, cy, cx - g / 6, y0 + g, 5);
        line(cx - g / 6, y0 + g, x0 + g, y0, 5);
        break;
    case MK_GLYPH_CROSS:
        line(x0, y0, x0 + g, y0 + g, 5);
        line(x0 + g, y0, x0, y0 + g, 5);
        break;
    case MK_GLYPH_BUY:
    case MK_GLYPH_SELL: {
        // A coin and an arrow: into the purse to buy, out of it to sell.
        int coin = glyph == MK_GLYPH_BUY ? y0 + g / 5 : y0 + g - g / 5;
        round(cx, coin, g / 5, lit ? rgb(5, 5, 0) : rgb(4, 4, 0));
        for (int j = 0; j < g / 2; j++)
            for (int i = -j / 2; i <= j / 2; i++)
                at(cx + i, glyph == MK_GLYPH_BUY ? y0 + g - 1 - j : y0 + j, ink);
        break;
    }
    case MK_GLYPH_NONE: break;
    }
    return px;
}

std::vector<market_bitmap> market_bitmaps(void)
{
    return {{"btnmkxit", 72, 72, MK_GLYPH_CROSS, true},    {"btnmkup", 31, 31, MK_GLYPH_UP, false},
            {"btnmkdwn", 31, 31, MK_GLYPH_DOWN, false},    {"btnpulft", 67, 68, MK_GLYPH_LEFT, false},
            {"btnpurit", 68, 71, MK_GLYPH_RIGHT, false},   {"lbpyesde", 146, 57, MK_GLYPH_TICK, false},
            {"lbprejde", 144, 57, MK_GLYPH_CROSS, false},  {"lbmwpnde", 168, 63, MK_GLYPH_SWORD, false},
            {"lbmarmde", 168, 64, MK_GLYPH_SHIELD, false}, {"lbmmscde", 166, 62, MK_GLYPH_POTION, false},
            {"lbmbuyde", 94, 50, MK_GLYPH_BUY, false},     {"lbmselde", 94, 50, MK_GLYPH_SELL, false}};
}

// The front-end palette: the test palette with the fixed text colours
// 247..255 of the front end.
static std::vector<uint8_t> fe_fixture_palette(void)
{
    uint8_t pal[768], fade[34 * 256];
    gr_palette_make(pal, fade);
    static const uint8_t Text_colours[9][3] = {
        {63, 16, 16}, // 247
        {16, 63, 16}, // 248
        {24, 24, 63}, // 249
        {63, 56, 20}, // 250: the cursor item
        {40, 40, 40}, // 251
        {63, 32, 0},  // 252: the pointer's inside
        {50, 50, 50}, // 253
        {46, 40, 30}, // 254: the other items (light on the menu boxes' grey) and the titles' shadow
        {63, 63, 63}, // 255
    };
    for (int i = 0; i < 9; i++)
        for (int k = 0; k < 3; k++)
            pal[(247 + i) * 3 + k] = Text_colours[i][k];
    // Slot 8 and 10 of screen 0 (132 and 188) stay the test palette's.
    return std::vector<uint8_t>(pal, pal + 768);
}

void fixture_frontend_pictures(std::vector<febgnd_picture> &pics)
{
    auto put = [&](int n, const canvas8 &c) {
        if ((size_t)n >= pics.size())
            pics.resize((size_t)n + 1);
        pics[(size_t)n] = fe_picture(c);
    };
    // The screens' backdrops and the menu boxes (0..19, 26).
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 18, 19, 26})
        put(n, backdrop(n));
    put(14, market_screen()); // screen 3's picture

    // The main menu's scroll: a parchment with transparent corners.
    canvas8 scroll(360, 440, 255);
    scroll.rect(20, 10, 320, 420, rgb(5, 4, 2));
    scroll.rect(0, 0, 360, 24, rgb(4, 2, 1));
    scroll.rect(0, 416, 360, 24, rgb(4, 2, 1));
    put(17, scroll);
    // The market's quantity window (416 x 330): a frame with the less and
    // more arrows, the quantity field and the yes and no buttons.
    canvas8 qty(416, 330, rgb(3, 2, 1));
    bevel(qty, 0, 0, 416, 330, rgb(3, 2, 1), rgb(5, 4, 2), rgb(1, 0, 0));
    qty.rect(8, 8, 400, 314, rgb(5, 4, 2));
    paste(qty, 88, 127, 67, 68, market_plaque(67, 68, MK_GLYPH_LEFT, false));
    paste(qty, 260, 127, 68, 71, market_plaque(68, 71, MK_GLYPH_RIGHT, false));
    qty.rect(175, 144, 63, 38, rgb(5, 5, 4));
    paste(qty, 54, 258, 146, 57, market_plaque(146, 57, MK_GLYPH_TICK, false));
    paste(qty, 217, 259, 144, 57, market_plaque(144, 57, MK_GLYPH_CROSS, false));
    put(25, qty);
    canvas8 hof(640, 480, rgb(0, 0, 1));
    hof.rect(100, 0, 440, 480, rgb(1, 0, 1));
    put(160, hof);
    canvas8 death(640, 480, rgb(1, 0, 0));
    death.rect(220, 140, 200, 200, rgb(3, 0, 0));
    put(161, death);
    canvas8 title(640, 480, rgb(0, 0, 2));
    for (int k = 0; k < 6; k++)
        title.rect(120 + k * 70, 180, 50, 120, rgb(5 - k % 3, k % 4, 1));
    put(193, title);
    // The archmage's face strip: seven 82 x 117 cells on the strip's key
    // colour (its first pixel), the mouth open wider from cell to cell.
    canvas8 face(7 * 82, 117, 255);
    for (int f = 0; f < 7; f++) {
        face.rect(f * 82 + 11, 8, 60, 100, rgb(4, 3, 2));
        face.rect(f * 82 + 21, 30, 10, 8, rgb(0, 0, 1));
        face.rect(f * 82 + 51, 30, 10, 8, rgb(0, 0, 1));
        face.rect(f * 82 + 26, 70, 30, 2 + 3 * f, rgb(3, 0, 0));
        face.rect(f * 82 + 11, 80 + 3 * f, 60, 28 - 3 * f, rgb(5, 5, 5));
    }
    put(195, face);
    // The picture a speech shows with ~p3 (FEBGND 3 + 27).
    canvas8 shown(100, 60, rgb(1, 3, 5));
    shown.rect(10, 10, 80, 40, rgb(5, 5, 0));
    put(30, shown);
}

// The fixture's hall of fame names.
static std::vector<std::string> fixture_hof_names(void)
{
    std::vector<std::string> names;
    static const char *const Who[] = {"Aldric the Bold", "Berenwyn", "Corvan Ashlight", "Daela of the Marsh",
                                      "Edrin Stonehand", "Faelar",   "Gwyneth Morrow",  "Halvard"};
    for (int i = 0; i < 24; i++)
        names.push_back(i % 6 == 5 ? "" : std::string(Who[i % 8]) + (i >= 8 ? " " + std::to_string(i) : ""));
    return names;
}

static void fixture_tower_texts(std::vector<std::string> &texts)
{
    // The archmage's speeches: FETXTE 311 to 494, ten and more lines each
    // with colours, pictures and speech; step 3's first speech (331) shows
    // a picture early and speaks only at its end.
    static const char *const Words[] = {"Welcome", "traveller,", "to",    "Thornspire.", "The",    "dark",
                                        "below",   "Harbrimor",  "stirs", "again,",      "and",    "I",
                                        "have",    "need",       "of",    "a",           "steady", "hand."};
    if (texts.size() < 495)
        texts.resize(495, "");
    for (int n = 311; n < 495; n++) {
        std::string t = n == 331 ? "~c7 ~p3 " : "~c" + std::to_string(n % 11) + " ~s" + std::to_string(1 + n % 3) + " ";
        t += "Olbrisk speaks " + std::to_string(n) + ". ~n";
        for (int line = 0; line < 12; line++) {
            t += line % 4 == 3 ? " ~c9 " : line % 4 == 0 ? " ~c7 " : " ";
            for (int w = 0; w < 6; w++)
                t += std::string(Words[(n + line * 6 + w) % 18]) + " ";
            if (line % 3 == 2)
                t += "~n ";
        }
        t += n == 331 ? "~e0 ~s1 Farewell." : "~e0 Farewell.";
        texts[(size_t)n] = t;
    }
}

// The archmage's speeches (FETXTE 311..494) into texts, and the tower's
// cursor and torch sequences (FESEQ 20, 23..28, 42..44) into seqs.
static void fixture_tower_sequences(std::vector<std::vector<uint8_t>> &seqs)
{
    if (seqs.size() < 45)
        seqs.resize(45);
    // A flame of w x h pixels in four frames, flickering by height.
    auto flame = [](int w, int h, int hue) {
        std::vector<uint8_t> prev((size_t)w * h, 255);
        std::vector<anim_frame> frames(1);
        frames[0].w = w;
        frames[0].h = h;
        frames[0].masking = 2;
        frames[0].transparent = 255;
        for (int y = h / 3; y < h; y++)
            for (int x = 2; x < w - 2; x++)
                prev[(size_t)y * w + x] = (uint8_t)(hue + (y * 3 / h));
        frames[0].body = prev;
        for (int k = 1; k < 4; k++) {
            std::vector<uint8_t> next((size_t)w * h, 255);
            for (int y = h / 3 - k * 2 + 2; y < h; y++)
                for (int x = 2 + k % 2; x < w - 2; x++)
                    next[(size_t)y * w + x] = (uint8_t)(hue + (y * 3 / h));
            anim_frame f;
            f.delta = anim_delta_rows(prev, next, w, h);
            frames.push_back(f);
            prev = next;
        }
        return anim_bytes(frames);
    };
    // The tower's cursors (20 normal, 44 the exit's, 42 held, 43 preloaded).
    seqs[20] = fixture_pointer_anim();
    seqs[42] = fixture_pointer_anim();
    seqs[43] = fixture_pointer_anim();
    seqs[44] = fixture_pointer_anim();
    // The six torches (23 to 28).
    for (int t = 23; t <= 28; t++)
        seqs[(size_t)t] = flame(12 + t % 3 * 2, 24, t % 2 ? 180 : 192);
}

static void fixture_creation_sequences(std::vector<std::vector<uint8_t>> &seqs)
{
    if (seqs.size() < 23)
        seqs.resize(23);
    // The creation screens' cursor groups (2 to 16; 1 is the spinner).
    for (int n = 2; n <= 16; n++)
        seqs[(size_t)n] = fixture_pointer_anim();
    // The portraits, 108 x 119 frames: 21 the men's, 22 the women's, each
    // frame a face of its own shade.
    for (int sex = 0; sex < 2; sex++) {
        const int w = 108, h = 119;
        auto face = [&](int k) {
            canvas8 c(w, h, rgb(1, 1, 2 + sex));
            c.rect(24, 14, 60, 84, rgb(5, 4 - k % 3, 2 + k % 2));
            c.rect(36, 40, 10, 8, rgb(0, 0, 0));
            c.rect(62, 40, 10, 8, rgb(0, 0, 0));
            c.rect(44, 74, 20, 4, rgb(3, 0, 0));
            c.rect(sex ? 16 : 30, 6, sex ? 76 : 48, 14, rgb(2 + k % 3, 1, 0));
            return c.px;
        };
        std::vector<anim_frame> frames(1);
        frames[0].w = w;
        frames[0].h = h;
        std::vector<uint8_t> prev = face(0);
        frames[0].body = prev;
        for (int k = 1; k < 4 + sex; k++) {
            std::vector<uint8_t> next = face(k);
            anim_frame f;
            f.delta = anim_delta_rows(prev, next, w, h);
            frames.push_back(f);
            prev = next;
        }
        seqs[(size_t)(21 + sex)] = anim_bytes(frames);
    }
}

// Character creation's picture streams (FESTREAM 0 to 44: the book's
// pages, the figures, the classes and the dice) and its FESEQ sequences
// (the cursor groups 2 to 16 and the portraits 21 and 22).
static std::vector<fe_stream_spec> fixture_creation_streams(void)
{
    std::vector<fe_stream_spec> out(45);
    // What a stream shows: a book page, a standing figure (woman or man), a
    // class emblem or the dice.
    enum { PAGE, WOMAN, MAN, EMBLEM, DICE };
    auto stream = [&](int n, int x, int y, int w, int h, int frames, int hue, int kind) {
        fe_stream_spec &s = out[(size_t)n];
        s.x = x;
        s.y = y;
        s.w = w;
        s.h = h;
        canvas8 full(w, h, fe_grey(5));
        switch (kind) {
        case PAGE:
            // A dark page (the race text is drawn in white) in a gold binding.
            full.rect(0, 0, w, h, rgb(4, 3, 1));
            full.rect(4, 4, w - 8, h - 8, (uint8_t)hue);
            full.rect(w / 2 - 1, 4, 2, h - 8, rgb(4, 3, 1));
            for (int ly = 60; ly < h - 20; ly += 14)
                full.rect(14, ly, w - 28, 1, rgb(3, 2, 1));
            break;
        case WOMAN:
        case MAN: {
            int cx = w / 2;
            full.disc(cx, 34, 18, rgb(5, 4, 3));
            full.rect(cx - 18, 14, 36, 8, rgb(2, 1, 0)); // hair
            if (kind == WOMAN)
                full.rect(cx - 20, 14, 8, 50, rgb(2, 1, 0));
            full.rect(cx - 22, 56, 44, 80, (uint8_t)hue);          // body
            full.line(cx - 24, 60, cx - 40, 130, 9, (uint8_t)hue); // arms
            full.line(cx + 24, 60, cx + 40, 130, 9, (uint8_t)hue);
            full.disc(cx - 40, 132, 6, rgb(5, 4, 3));
            full.disc(cx + 40, 132, 6, rgb(5, 4, 3));
            if (kind == WOMAN)
                for (int k = 0; k < 60; k++) // a skirt widening down
                    full.rect(cx - 22 - k / 3, 136 + k, 44 + 2 * (k / 3), 1, (uint8_t)hue);
            full.rect(cx - 18, 136, 14, 76, rgb(1, 1, 2)); // legs
            full.rect(cx + 4, 136, 14, 76, rgb(1, 1, 2));
            full.rect(cx - 20, 206, 18, 8, rgb(1, 0, 0));
            full.rect(cx + 2, 206, 18, 8, rgb(1, 0, 0));
            break;
        }
        case EMBLEM:
            full.rect(0, 0, w, h, rgb(1, 0, 0));
            full.rect(3, 3, w - 6, h - 6, (uint8_t)hue);
            full.disc(w / 2, h / 2, std::min(w, h) / 3, rgb(5, 4, 1));
            full.disc(w / 2, h / 2, std::min(w, h) / 3 - 6, (uint8_t)hue);
            full.line(w / 2, h / 2 - 30, w / 2, h / 2 + 30, 7, rgb(5, 5, 4));
            full.line(w / 2 - 20, h / 2 - 12, w / 2 + 20, h / 2 - 12, 7, rgb(5, 5, 4));
            break;
        default:
            full.rect(0, 0, w, h, fe_grey(5));
            for (int k = 0; k < 2; k++) {
                int bx = 10 + k * 30, by = 20 + k * 40;
                full.rect(bx, by, 34, 34, fe_grey(29));
                full.frame(bx, by, 34, 34, fe_grey(1));
                for (int d = 0; d < 3; d++)
                    full.disc(bx + 8 + 9 * d, by + 8 + 9 * d, 3, fe_grey(1));
            }
            break;
        }
        for (int k = 0; k < frames; k++) {
            // The picture revealed from the left frame by frame.
            canvas8 c(w, h, fe_grey(5));
            int grow = (k + 1) * w / frames;
            for (int j = 0; j < h; j++)
                for (int i = 0; i < grow; i++)
                    c.px[(size_t)j * w + i] = full.px[(size_t)j * w + i];
            s.frames.push_back(c.px);
        }
    };
    // 0 opens the book on race 0; 1 to 5 turn on to races 1 to 5, 6 to 10
    // back to races 4 to 0; the page lies under the race text at (460, 136).
    stream(0, 440, 100, 180, 270, 10, rgb(2, 1, 1), PAGE);
    for (int n = 1; n <= 10; n++)
        stream(n, 440, 100, 180, 270, 3, rgb(2, 1, 1 + n % 2), PAGE);
    // 12 to 23 the women's drop and select streams by race, 24 to 35 the
    // men's, on the figure areas of the race screen.
    for (int race = 0; race < 6; race++)
        for (int k = 0; k < 4; k++) {
            bool male = k >= 2, select = k % 2 == 1;
            uint8_t hue = select ? rgb(1 + race % 5, male ? 2 : 1, male ? 4 : 2) : rgb(1, 1, 1);
            stream((male ? 24 : 12) + race * 2 + k % 2, male ? 88 : 262, 140, 120, 220, 2, hue, male ? MAN : WOMAN);
        }
    // 36 to 43: select and drop of fighter, cleric, mage and thief on their
    // areas of the class screen.
    static const int Class_at[4][2] = {{98, 44}, {340, 46}, {96, 236}, {340, 236}};
    for (int c = 0; c < 4; c++)
        for (int k = 0; k < 2; k++)
            stream(36 + c * 2 + k, Class_at[c][0], Class_at[c][1], 180, 140, 2, k ? rgb(1, 1, 1) : rgb(c + 1, 4 - c, 2),
                   EMBLEM);
    // 44, the dice of a roll.
    stream(44, 30, 60, 80, 100, 3, rgb(5, 5, 5), DICE);
    return out;
}

void write_fixture_frontend(const std::string &data_dir)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 40; i++)
        texts.push_back("Front end text " + std::to_string(i) + (i % 5 == 0 ? ": ~1Harbrimor~0 awaits." : "."));
    // The race book's pages (0 to 5, by race).
    static const char *const Races[6] = {"Humans: able in\nevery class.",       "Half-elves: quick\nand keen-eyed.",
                                         "Elves: graceful,\nat home in magic.", "Drow: elves of\nthe dark below.",
                                         "Dwarves: sturdy\nand hard to kill.",  "Halflings: small,\nnimble and lucky."};
    for (int i = 0; i < 6; i++)
        texts[(size_t)i] = Races[i];
    fixture_tower_texts(texts);
    // Scroll texts with their markup: scroll 2 at high (13) and low (141)
    // resolution with an icon and a picture, scroll 3 (14, 142) with the
    // map, an icon beyond the sheet and a word too wide for the box.
    texts[13] = "~C12 The Well of the Inn ~N ~I:3 ~C1 Below the inn lies a well, and below the well the dark. "
                "~C2 Beware ~C1 the kobold of the cellar. ~P:1 ~C3 Olbrisk";
    texts[141] = texts[13];
    texts[14] = "~C6 A Map ~N ~P:3 ~C1 The way from the inn to the well. ~I:256 ~C11 Burn this after reading. "
                "~C1 WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    texts[142] = texts[14];
    fetxte_write(data_dir, texts);

    std::vector<uint8_t> spin;
    {
        const int w = 24, h = 24;
        std::vector<uint8_t> prev((size_t)w * h, 255);
        for (int y = 4; y < 20; y++)
            for (int x = 4; x < 20; x++)
                prev[(size_t)y * w + x] = rgb(5, 3, 0);
        std::vector<anim_frame> frames(1);
        frames[0].w = w;
        frames[0].h = h;
        frames[0].masking = 2;
        frames[0].transparent = 255;
        frames[0].body = prev;
        for (int k = 1; k < 8; k++) {
            std::vector<uint8_t> next = prev;
            next[(size_t)(4 + k) * w + 4 + k] = rgb(0, 0, 5);
            anim_frame f;
            f.delta = anim_delta_rows(prev, next, w, h);
            frames.push_back(f);
            prev = next;
        }
        spin = anim_bytes(frames);
    }
    std::vector<std::vector<uint8_t>> seqs = {fixture_pointer_anim(), spin};
    fixture_tower_sequences(seqs);
    fixture_creation_sequences(seqs);
    counted_pair_write(data_dir, "FESEQ", seqs);

    festream_write(data_dir, fixture_creation_streams());

    std::vector<int16_t> tone(2205);
    for (size_t i = 0; i < tone.size(); i++)
        tone[i] = (int16_t)(4000 * std::sin((double)i * 0.06));
    std::vector<std::vector<uint8_t>> speech = {acm_encode(tone, 1, 22050)};
    // The archmage's words: short tones of their own pitch.
    for (int k = 1; k < 4; k++) {
        std::vector<int16_t> words(4410);
        for (size_t i = 0; i < words.size(); i++)
            words[i] = (int16_t)(3000 * std::sin((double)i * 0.03 * (k + 1)));
        speech.push_back(acm_encode(words, 1, 22050));
    }
    counted_pair_write(data_dir, "WERDZ", speech);

    std::string hof;
    for (const std::string &n : fixture_hof_names())
        hof += n + "\r\n";
    write_file(data_dir + "/ZQHOF.TXT", hof);

    // From the title: New Game, a quick random character named Tarla, made.
    const std::string quick_tarla = "wait 70\n"
                                    "key down\nkey enter\n"
                                    "wait 60\n"
                                    "key r\n"
                                    "wait 5\n"
                                    "key pgup\n"
                                    "wait 5\n"
                                    "key n\n"
                                    "wait 3\n"
                                    "text Tarla\n"
                                    "key enter\n"
                                    "wait 3\n"
                                    "click 580 440\n";
    write_file(data_dir + "/fe-newchar.txt",
               "# A quick random character, the town, the tower, the inn and level 1, then the quit.\n"
               "gamekeys\n" +
                   quick_tarla +
                   std::string("wait 10\n"
                               "key t\n"
                               "wait 10\n"
                               "key esc\n"
                               "wait 10\n"
                               "key g\n"
                               "wait 40\n"
                               "quit\n"));
    write_file(data_dir + "/fe-save.txt",
               "# A quick random character, then from the town the main menu's Save Game into slot 3\n"
               "# and its Load Game of slot 3, then the quit.\n" +
                   quick_tarla +
                   std::string("wait 10\n"
                               "key esc\n"
                               "wait 10\n"
                               "# The main menu's cursor stays on its second line: Save Game.\n"
                               "key enter\n"
                               "wait 10\n"
                               "key down\nkey down\nkey down\nkey enter\n"
                               "wait 5\n"
                               "key enter\n"
                               "wait 20\n"
                               "key up\nkey enter\n"
                               "wait 10\n"
                               "key down\nkey down\nkey down\nkey enter\n"
                               "wait 40\n"
                               "quit\n"));
    // Run with -testmarket -testmarketgold 1000: buys two units of the
    // ninth weapon row (weapon 30, stock 9), sells one back from the sell
    // list, shows the first row's description, leaves to the town and quits
    // from the main menu.
    write_file(data_dir + "/fe-market.txt", std::string("# The market: a buy and a sale, then the town and the quit.\n"
                                                        "wait 40\n"
                                                        "move 100 345\nwait 40\nclick 100 345\n"
                                                        "wait 5\n"
                                                        "key right\nwait 2\n"
                                                        "shot fe-market-qty.ppm\n"
                                                        "move 216 353\nwait 2\nclick 216 353\n"
                                                        "wait 5\n"
                                                        "key s\n"
                                                        "wait 5\n"
                                                        "shot fe-market-sell.ppm\n"
                                                        "move 100 50\nwait 2\nclick 100 50\n"
                                                        "wait 5\n"
                                                        "move 216 353\nwait 2\nclick 216 353\n"
                                                        "wait 5\n"
                                                        "key b\nwait 2\nmove 100 50\nwait 2\nrclick 100 50\n"
                                                        "wait 5\n"
                                                        "shot fe-market-desc.ppm\n"
                                                        "key space\n"
                                                        "wait 5\n"
                                                        "key esc\n"
                                                        "wait 10\n"
                                                        "key x\n"
                                                        "wait 20\n"
                                                        "key esc\n"
                                                        "wait 3\n"
                                                        "key enter\n"
                                                        "wait 30\n"));
    write_file(data_dir + "/fe-mainmenu.txt",
               std::string("# The fixture's front end: the title, the main menu, the hall of fame and the quit.\n"
                           "wait 5\n"
                           "shot fe-title.ppm\n"
                           "wait 70\n"
                           "shot fe-mainmenu.ppm\n"
                           "key down\nkey down\nkey down\n"
                           "key enter\n"
                           "wait 20\n"
                           "shot fe-halloffame.ppm\n"
                           "key esc\n"
                           "wait 5\n"
                           "key esc\n"
                           "wait 3\n"
                           "shot fe-quit.ppm\n"
                           "key enter\n"
                           "wait 30\n"));
    write_file(data_dir + "/fe-creation.txt",
               std::string("# Creation's race and sex screen with the book open and the man chosen, the\n"
                           "# pointer on him; then the quit.\n"
                           "wait 70\n"
                           "key down\nkey enter\n"
                           "wait 60\n"
                           "key 1\n"
                           "wait 10\n"
                           "move 150 250\n"
                           "wait 5\n"
                           "shot fe-race.ppm\n"
                           "quit\n"));
    // Run with -testthornspire -testthornspiremission 3: the archmage's
    // speech under way with its picture, the town's full list with the
    // tower's button lit under the pointer, the quit.
    write_file(data_dir + "/fe-tower.txt", std::string("# The tower at mission step 3, then the town and the quit.\n"
                                                       "move 320 200\n"
                                                       "wait 400\n"
                                                       "shot fe-tower.ppm\n"
                                                       "key esc\n"
                                                       "move 300 150\n"
                                                       "wait 10\n"
                                                       "shot fe-town.ppm\n"
                                                       "key x\n"
                                                       "wait 20\n"
                                                       "key esc\n"
                                                       "wait 3\n"
                                                       "key enter\n"
                                                       "wait 30\n"));
}
