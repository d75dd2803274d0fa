// Writers of the interface pictures and the fixture's pictures.
#include "tests/support/writers/febgnd_writer.h"

#include <cstring>
#include <filesystem>

#include "tests/support/writers/bytes.h"
#include "tests/support/writers/frontend_writers.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/writers/lang_writers.h"

std::vector<uint8_t> lzss_encode(const std::vector<uint8_t> &data, bool references)
{
    std::vector<uint8_t> out;
    const size_t n = data.size();
    // Hash chains over three-byte prefixes: head by hash, previous position.
    constexpr int HASH = 1 << 14;
    std::vector<int> head(HASH, -1), prev(n, -1);
    auto hash3 = [&](size_t i) { return ((data[i] << 8) ^ (data[i + 1] << 4) ^ data[i + 2]) & (HASH - 1); };
    auto insert = [&](size_t i) {
        if (i + 2 < n) {
            int h = hash3(i);
            prev[i] = head[h];
            head[h] = (int)i;
        }
    };
    size_t i = 0;
    while (i < n) {
        size_t flag_at = out.size();
        out.push_back(0);
        uint8_t flags = 0;
        for (int bit = 0; bit < 8 && i < n; bit++) {
            size_t best_len = 0, best_pos = 0;
            if (references && i + 2 < n) {
                int tries = 64;
                for (int j = head[hash3(i)]; j >= 0 && tries-- > 0 && i - (size_t)j <= 4095; j = prev[j]) {
                    size_t len = 0;
                    while (len < 18 && i + len < n && data[(size_t)j + len] == data[i + len])
                        len++;
                    if (len > best_len) {
                        best_len = len;
                        best_pos = (size_t)j;
                        if (len == 18)
                            break;
                    }
                }
            }
            size_t step;
            if (best_len >= 3) {
                unsigned p = (unsigned)((0xFEE + best_pos) & 0xFFF);
                out.push_back((uint8_t)(p & 0xFF));
                out.push_back((uint8_t)(((p >> 4) & 0xF0) | (best_len - 3)));
                step = best_len;
            } else {
                flags |= (uint8_t)(1 << bit);
                out.push_back(data[i]);
                step = 1;
            }
            for (size_t k = 0; k < step; k++)
                insert(i + k);
            i += step;
        }
        out[flag_at] = flags;
    }
    return out;
}

std::vector<uint8_t> febgnd_index_bytes(const std::vector<febgnd_picture> &pictures, std::vector<uint8_t> *dat)
{
    ByteWriter jrg;
    jrg.u32((uint32_t)pictures.size());
    uint8_t test_pal[768], fade[34 * 256];
    gr_palette_make(test_pal, fade);
    for (const febgnd_picture &p : pictures) {
        uint32_t offset = (uint32_t)dat->size();
        uint32_t size = 0;
        if (p.present) {
            if (p.palette.size() == 768)
                dat->insert(dat->end(), p.palette.begin(), p.palette.end());
            else
                dat->insert(dat->end(), test_pal, test_pal + 768);
            std::vector<uint8_t> packed = p.packed.empty() ? lzss_encode(p.pixels) : p.packed;
            dat->insert(dat->end(), packed.begin(), packed.end());
            size = (uint32_t)(dat->size() - offset);
        }
        jrg.u32(offset).u32((uint32_t)p.width).u32((uint32_t)p.height).u32(size);
    }
    return jrg.b;
}

void febgnd_write(const std::string &dir, const std::vector<febgnd_picture> &pictures)
{
    std::vector<uint8_t> dat;
    std::vector<uint8_t> jrg = febgnd_index_bytes(pictures, &dat);
    write_file(dir + "/FEBGND.JRG", jrg);
    write_file(dir + "/FEBGND.DAT", dat);
}

// ---- The fixture's pictures, drawn from rectangles, frames and discs in
// the test palette (index = 36 r + 6 g + b for r, g, b 0..5; greys from
// 216) ----

namespace {

struct pic {
    int w, h;
    std::vector<uint8_t> px;
    pic(int w_, int h_, uint8_t fill) : w(w_), h(h_), px((size_t)w_ * h_, fill) {}
    void rect(int x, int y, int rw, int rh, uint8_t c)
    {
        for (int j = y; j < y + rh; j++)
            for (int i = x; i < x + rw; i++)
                if (i >= 0 && j >= 0 && i < w && j < h)
                    px[(size_t)j * w + i] = c;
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
        for (int j = cy - r; j <= cy + r; j++)
            for (int i = cx - r; i <= cx + r; i++)
                if ((i - cx) * (i - cx) + (j - cy) * (j - cy) <= r * r && i >= 0 && j >= 0 && i < w && j < h)
                    px[(size_t)j * w + i] = c;
    }
};

constexpr uint8_t rgb(int r, int g, int b)
{
    return (uint8_t)(r * 36 + g * 6 + b);
}
constexpr uint8_t grey(int v)
{
    return (uint8_t)(216 + v);
} // 0..37

febgnd_picture picture(const pic &p)
{
    febgnd_picture f;
    f.width = p.w;
    f.height = p.h;
    f.pixels = p.px;
    return f;
}

// An icon sheet: a disc per cell in a colour by number, cell 199 a red
// cross.
pic icon_sheet(int cell, int rows)
{
    pic p(cell * 8, cell * rows, 255);
    for (int i = 0; i < 8 * rows; i++) {
        int x = (i % 8) * cell, y = (i / 8) * cell;
        if (i == 199) {
            for (int k = 0; k < cell; k++) {
                p.rect(x + k, y + k, 2, 1, rgb(5, 0, 0));
                p.rect(x + cell - 2 - k, y + k, 2, 1, rgb(5, 0, 0));
            }
            continue;
        }
        if (i == 0)
            continue;
        p.disc(x + cell / 2, y + cell / 2, cell / 2 - 2, rgb(1 + i % 5, (i / 5) % 6, (i / 30) % 2));
        p.rect(x + cell / 2 - 1, y + cell / 2 - 1, 2, 2, grey(37));
    }
    return p;
}

// A panel: a brown plate with black holes for the 3D view and the message
// window, a transparent map window in the map panels.
pic panel(int n, bool hi)
{
    int s = hi ? 2 : 1;
    pic p(320 * s, hi ? 480 : 200, rgb(2, 1, 0));
    for (int y = 0; y < p.h; y += 8 * s)
        p.rect(0, y, p.w, 1, rgb(3, 2, 1));
    int kind = hi ? n - 63 : n - 57; // 0 main, 1 map, 2 inventory, 3 second, 4 statistics
    if (kind == 0) {
        if (hi) {
            p.rect(126, 10, 504, 278, 0);
            p.rect(131, 306, 470, 77, 0);
            p.frame(10, 34, 100, 90, grey(30));
            p.rect(605, 304, 26, 82, grey(10));
            p.rect(323, 271, 25, 12, grey(34));
            p.rect(354, 263, 26, 20, rgb(0, 3, 5));
            p.rect(387, 263, 26, 20, rgb(0, 5, 3));
        } else {
            p.rect(63, 5, 252, 139, 0);
            p.rect(63, 150, 244, 46, 0);
            p.frame(5, 17, 50, 45, grey(30));
            p.rect(307, 150, 7, 46, grey(10));
            p.rect(300, 150, 7, 46, rgb(0, 3, 5));
        }
    } else {
        if (hi)
            p.rect(450, 12, 176, 156, 0);
        else
            p.rect(225, 6, 88, 78, 0);
        if (kind == 1) {
            if (hi) {
                p.rect(45, 25, 345, 350, 255);
                p.frame(44, 24, 347, 352, grey(37));
            } else {
                p.rect(30, 20, 160, 160, 255);
                p.frame(29, 19, 162, 162, grey(37));
            }
        }
        if (kind == 2 || kind == 3) {
            p.rect(hi ? 89 : 46, hi ? 8 : 3, hi ? 19 : 7, hi ? 285 : 143, grey(10));
            p.rect(hi ? 210 : 101, hi ? 24 : 12, hi ? 122 : 67, hi ? 335 : 169, rgb(1, 1, 2));
        }
    }
    p.frame(0, 0, p.w, p.h, grey(20 + kind));
    return p;
}

// A button sheet: blocks of colours by place, so that every image differs
// (never a magenta, which the GPU tests look for).
pic button_sheet(int w, int h)
{
    pic p(w, h, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            p.px[(size_t)y * w + x] = rgb((x / 20) % 6, (y / 10) % 6, ((x + y) / 7) % 2);
    return p;
}

pic portrait(int n, int w, int h)
{
    pic p(w, h, rgb(n % 3, 1, 2));
    p.disc(w / 2, h * 2 / 5, h / 4, rgb(5, 4, 3));
    p.rect(w / 4, h * 3 / 4, w / 2, h / 4, rgb(n % 6, 2, 4 - n % 4));
    return p;
}

pic pointer(int size)
{
    pic p(size, size, 255);
    for (int y = 0; y < size; y++)
        for (int x = 0; x <= y && x < size; x++)
            if (x + y / 2 < size)
                p.px[(size_t)y * size + x] = (x == 0 || x == y) ? grey(0) : grey(37);
    return p;
}

} // namespace

// The picture numbers the fixture holds, with their sizes.
static int fixture_febgnd_count(void)
{
    return 194;
}

void write_fixture_febgnd(const std::string &data_dir)
{
    std::vector<febgnd_picture> pics((size_t)fixture_febgnd_count());
    for (febgnd_picture &p : pics)
        p.present = false;
    pics[22] = picture(icon_sheet(32, 25));
    pics[23] = picture(icon_sheet(16, 25));
    pics[24] = picture(icon_sheet(32, 25));
    for (int n = 57; n <= 61; n++)
        pics[(size_t)n] = picture(panel(n, false));
    pics[62] = picture(panel(62, false));
    for (int n = 63; n <= 67; n++)
        pics[(size_t)n] = picture(panel(n, true));
    pics[70] = picture(button_sheet(640, 200));
    pics[78] = picture(button_sheet(600, 64));
    pics[85] = picture(button_sheet(320, 200));
    pics[86] = picture(button_sheet(640, 480));
    for (int n = 0; n < 32; n++) {
        pics[(size_t)(87 + n)] = picture(portrait(n, 100, 90));
        pics[(size_t)(119 + n)] = picture(portrait(n, 50, 45));
    }
    // The parchment boxes of the scroll and description windows: 151 high
    // resolution (text at (85, 80), 302 x 264), 152 low (at (43, 39), 151 x 133,
    // the picture low enough for the 200 rows of the low-resolution screen),
    // with a transparent border.
    for (int hi = 0; hi < 2; hi++) {
        int s = hi ? 2 : 1, ph = hi ? 424 : 190;
        pic box(236 * s, ph, 255);
        box.rect(10 * s, 10 * s, 216 * s, ph - 20 * s, rgb(4, 3, 1));
        box.rect(43 * s - 1, 39 * s, 151 * s + 1, 133 * s, rgb(5, 4, 2));
        pics[(size_t)(hi ? 151 : 152)] = picture(box);
    }
    pics[153] = picture(pointer(31));
    pics[154] = picture(pointer(15));
    fixture_frontend_pictures(pics);
    // The thief panel's button sheet: minus, plus and their pressed forms
    // side by side on two rows (41 low resolution, 1 high).
    pic buttons(160, 80, 255);
    for (int k = 0; k < 4; k++) {
        buttons.rect(1 + 40 * k, 41, 26, 26, rgb(k + 1, 2, 2));
        buttons.rect(1 + 40 * k, 1, 37, 37, rgb(2, k + 1, 2));
    }
    if (pics.size() <= 190)
        pics.resize(191);
    pics[190] = picture(buttons);
    // The scroll view's fourth picture, low (191) and high (192)
    // resolution: a map of the way from the inn to the well.
    if (pics.size() <= 192)
        pics.resize(193);
    for (int hi = 0; hi < 2; hi++) {
        int s = hi ? 2 : 1;
        pic map(64 * s, 40 * s, rgb(5, 4, 3));
        map.frame(0, 0, 64 * s, 40 * s, rgb(2, 1, 0));
        map.rect(8 * s, 28 * s, 12 * s, 6 * s, rgb(3, 1, 0));
        for (int k = 0; k < 30; k++)
            map.rect((14 + k) * s, (28 - k * 2 / 3) * s, s, s, rgb(1, 1, 3));
        map.disc(48 * s, 10 * s, 4 * s, rgb(0, 2, 4));
        pics[(size_t)(191 + hi)] = picture(map);
    }
    febgnd_write(data_dir, pics);

    uint8_t pal[768], fade[34 * 256];
    gr_palette_make(pal, fade);
    // The browse button's two images: pressed at (2, 2), normal at (2, 36).
    pic patch(80, 70, grey(5));
    patch.rect(2, 2, 76, 32, rgb(5, 1, 1));
    patch.rect(2, 36, 76, 32, rgb(1, 1, 5));
    write_file(data_dir + "/HRISBTN.PCH", gr_pcx_file(patch.w, patch.h, patch.px.data(), pal));
    pic map(320, 400, grey(3));
    map.frame(16, 69, 288, 272, grey(30));
    write_file(data_dir + "/MAP.PCX", gr_pcx_file(map.w, map.h, map.px.data(), pal));
}

void write_fixture_hdui(const std::string &hd_dir)
{
    std::filesystem::create_directories(hd_dir + "/ui");
    // The main panels and the pointer at twice their size, and the scroll's
    // high-resolution box at half its size, in plain colours.
    static const struct {
        int n, w, h;
        uint8_t r, g, b;
    } Pics[] = {{63, 1280, 960, 90, 60, 20},
                {57, 640, 400, 90, 60, 20},
                {153, 62, 62, 250, 250, 250},
                {151, 236, 212, 200, 170, 110}};
    for (const auto &p : Pics) {
        std::vector<uint8_t> rgba((size_t)p.w * p.h * 4);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = p.r;
            rgba[i + 1] = p.g;
            rgba[i + 2] = p.b;
            rgba[i + 3] = 255;
        }
        write_file(hd_dir + "/ui/febgnd_" + std::to_string(p.n) + ".png", png_bytes(p.w, p.h, rgba));
    }
}
