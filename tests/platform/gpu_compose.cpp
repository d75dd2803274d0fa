// Frame composition on the GPU: the composed picture read back against CPU
// ports of the composer (nearest, bilinear, gaussian; with an 8-bit and an
// RGB view keyed into the frame, darkening and desaturation), of the bloom
// and of the two output shaders; the keyed-view decision, the output shader
// choice, the pass parameters in a wide window, and the screenshot sizes.
#include "platform/gpu.h"
#include "platform/gpu_lookup.h"
#include "platform/gpu_present.h"
#include "platform/gpu_setup.h"
#include "platform/gpuview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/setups/gpu_window.h"

// Rebuilds the picture on the CPU in double precision and compares it with screenshots from the
// GPU. A composer_port holds the same frame, palette, view and darkening that a test gives to the
// program; pass_sigmas then sets its filter widths for one output size, and compare_shot walks the
// pixels. The bloom test feeds the port's picture through bloom_port and the output formulas in
// turn. The program's side is driven through globals such as Dark_rect and View_desat, so both
// sides have to be changed together.
typedef std::array<double, 3> rgb;

// Goes through the program's own expansion to 8 bits, so that a difference in a test comes from
// composing and not from reading the palette.
static double expand6(uint8_t v)
{
    return plat_expand6(v) / 255.0;
}

// Rounds to the nearest of 256 levels, as storing in an 8-bit target does: 0.5 becomes 128 / 255.
// The clamp catches sums above 1, such as bloom added to a bright pixel.
static double quant(double v)
{
    return std::clamp(std::floor(v * 255.0 + 0.5), 0.0, 255.0) / 255.0;
}

static double lum(const rgb &c)
{
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
}

// The composer's tanh form of the normal distribution.
static double cdf(double x)
{
    // The cubic grows fast, but tanh is flat long before 10, so the clamp bounds its argument
    // without a visible change.
    double t = 0.7978846 * (x + 0.044715 * x * x * x);
    return 0.5 + 0.5 * std::tanh(std::clamp(t, -10.0, 10.0));
}

// The share of a normal curve, centred at f with width s, that falls on the cell from i to i + 1.
// With f = 0.5 and s = 0.4 the middle cell gets about 0.79 and each neighbour about 0.105.
static double gauss_weight(int i, double f, double s)
{
    return cdf((i + 1 - f) / s) - cdf((i - f) / s);
}

TEST(GpuComposeWeights, TanhFormStaysWithinTwoTenThousandthsOfTheNormal)
{
    double worst = 0;
    for (double x = -8; x <= 8; x += 0.001)
        worst = std::max(worst, std::fabs(cdf(x) - 0.5 * (1 + std::erf(x / std::sqrt(2.0)))));
    EXPECT_LT(worst, 2e-4);
}

// ---- The composer, as a CPU port ----

struct composer_port {
    // The frame's size in pixels. Positions called fx and fy are in these units with the origin at
    // the top left, so pixel x covers x to x + 1.
    int fw, fh;
    std::vector<uint8_t> frame;
    std::vector<uint8_t> pal; // screen palette, 6-bit
    int filter = 0;
    // View
    bool key = false, vrgb = false;
    // The view's rectangle is in frame pixels, while tex_w and tex_h count its own texels; the two
    // scales are independent.
    int vx = 0, vy = 0, vw = 0, vh = 0;
    int tex_w = 0, tex_h = 0;
    std::function<rgb(int, int)> view_rgb_texel; // x, y from the top
    std::function<int(int, int)> view_index;
    // Left, top, right and bottom in frame positions, right and bottom excluded. Entry i belongs
    // to dark_level[i], so both vectors need the same length.
    std::vector<std::array<float, 4>> dark;
    std::vector<int> dark_level;
    std::vector<uint8_t> fade;
    // Borrowed, not owned: it points at the program's row weights and is needed only when an RGB
    // view is darkened.
    const float *rowk = nullptr;
    std::vector<float> plut; // 256 x RGBA
    double desat = 0;
    // Pass parameters
    double sigma = 0, vsig_x = 0, vsig_y = 0;
    int vrad = 1;

    int index(int x, int y) const
    {
        x = std::clamp(x, 0, fw - 1);
        y = std::clamp(y, 0, fh - 1);
        return frame[(size_t)y * fw + x];
    }
    rgb spal(int c) const { return {expand6(pal[c * 3]), expand6(pal[c * 3 + 1]), expand6(pal[c * 3 + 2])}; }
    // A pixel shows the view only if it has index 255 and its centre lies in the view's rectangle.
    // Index 255 elsewhere is drawn as an ordinary palette colour.
    bool keyed(int x, int y) const
    {
        if (!key)
            return false;
        x = std::clamp(x, 0, fw - 1);
        y = std::clamp(y, 0, fh - 1);
        double cx = x + 0.5, cy = y + 0.5;
        return index(x, y) == 255 && cx >= vx && cy >= vy && cx < vx + vw && cy < vy + vh;
    }
    // The first rectangle that holds the position wins, and -1 means no darkening.
    int dark_row(double x, double y) const
    {
        for (size_t i = 0; i < dark.size(); i++)
            if (x >= dark[i][0] && y >= dark[i][1] && x < dark[i][2] && y < dark[i][3])
                return dark_level[i];
        return -1;
    }
    rgb curve(rgb c) const
    {
        rgb out;
        for (int ch = 0; ch < 3; ch++) {
            double t = std::clamp(c[ch], 0.0, 1.0) * 255.0;
            // A channel of 0.5 gives 127.5, halfway between entries 127 and 128. At full
            // brightness i0 is 255, and the minimum keeps i1 inside the table.
            int i0 = (int)std::floor(t);
            int i1 = std::min(i0 + 1, 255);
            double f = t - i0;
            out[ch] = plut[i0 * 4 + ch] * (1 - f) + plut[i1 * 4 + ch] * f;
        }
        return out;
    }
    // The darkening factor is applied before the curve, which is not linear; the other order would
    // give another colour.
    rgb rgb_with_row(rgb c, int row) const
    {
        if (row >= 0)
            for (double &v : c)
                v *= rowk[row];
        return curve(c);
    }
    rgb view_colour(int x, int y, int row) const
    {
        x = std::clamp(x, 0, tex_w - 1);
        y = std::clamp(y, 0, tex_h - 1);
        if (vrgb)
            return rgb_with_row(view_rgb_texel(x, y), row);
        int i = view_index(x, y);
        // Indexed views darken by exchanging the index before the palette lookup: row 9 and index
        // 10 read entry 2314 of the table.
        if (row >= 0)
            i = fade[row * 256 + i];
        return spal(i);
    }
    rgb view_at(double fx, double fy) const
    {
        // Maps the frame position into texels. With vx = 32, vw = 64 and tex_w = 96, position 48
        // becomes texel position 24. The darkening row is taken from the frame position, so its
        // edge does not depend on the view's resolution.
        double px = (fx - vx) / vw * tex_w, py = (fy - vy) / vh * tex_h;
        int row = dark_row(fx, fy);
        rgb c = {0, 0, 0};
        if (filter == 1) {
            c = view_colour((int)std::floor(px), (int)std::floor(py), row);
        } else if (filter == 2) {
            // Texel centres lie at halves, so the shift makes the whole part name the left or
            // upper neighbour and the fraction its blend weight.
            double qx = px - 0.5, qy = py - 0.5;
            int x0 = (int)std::floor(qx), y0 = (int)std::floor(qy);
            double ax = qx - x0, ay = qy - y0;
            rgb a = view_colour(x0, y0, row), b = view_colour(x0 + 1, y0, row);
            rgb d = view_colour(x0, y0 + 1, row), e = view_colour(x0 + 1, y0 + 1, row);
            for (int ch = 0; ch < 3; ch++)
                c[ch] = (a[ch] * (1 - ax) + b[ch] * ax) * (1 - ay) + (d[ch] * (1 - ax) + e[ch] * ax) * ay;
        } else {
            int bx = (int)std::floor(px), by = (int)std::floor(py);
            double ax = px - bx, ay = py - by, wsum = 0;
            for (int j = -vrad; j <= vrad; j++)
                for (int i = -vrad; i <= vrad; i++) {
                    // The weight is the product of a horizontal and a vertical share. Tiny ones
                    // are skipped, and the division by wsum below makes up for them.
                    double w = gauss_weight(i, ax, vsig_x) * gauss_weight(j, ay, vsig_y);
                    if (w < 0.001)
                        continue;
                    int tx = std::clamp(bx + i, 0, tex_w - 1), ty = std::clamp(by + j, 0, tex_h - 1);
                    // Indices cannot be averaged, so an 8-bit texel becomes a screen colour first.
                    // RGB texels are averaged raw and go through darkening and the curve once,
                    // after the sum.
                    rgb t = vrgb ? view_rgb_texel(tx, ty) : view_colour(tx, ty, row);
                    for (int ch = 0; ch < 3; ch++)
                        c[ch] += t[ch] * w;
                    wsum += w;
                }
            for (double &v : c)
                v /= wsum;
            if (vrgb)
                c = rgb_with_row(c, row);
        }
        // Moves each channel towards the luminance and dims the result a little: at 0.4 the last
        // factor is 0.94.
        if (desat > 0) {
            double l = lum(c);
            for (double &v : c)
                v = (v + (l - v) * desat) * (1 - 0.15 * desat);
        }
        return c;
    }
    rgb texel(int x, int y, double fx, double fy) const
    {
        x = std::clamp(x, 0, fw - 1);
        y = std::clamp(y, 0, fh - 1);
        // A keyed pixel is sampled at the point inside it that is nearest to the requested
        // position. For pixel 32 and position 31.7 that is 32; the 0.999 keeps the point from
        // reaching the next pixel.
        if (keyed(x, y))
            return view_at(std::clamp(fx, (double)x, x + 0.999), std::clamp(fy, (double)y, y + 0.999));
        return spal(index(x, y));
    }
    // The composed colour at frame position (fx, fy).
    rgb at(double fx, double fy) const
    {
        if (filter == 1)
            return texel((int)std::floor(fx), (int)std::floor(fy), fx, fy);
        if (filter == 2) {
            double qx = fx - 0.5, qy = fy - 0.5;
            int x0 = (int)std::floor(qx), y0 = (int)std::floor(qy);
            double ax = qx - x0, ay = qy - y0;
            // Fully inside the view, its own filter does all the work. Blending four clamped
            // samples here would soften the picture a second time.
            if (keyed(x0, y0) && keyed(x0 + 1, y0) && keyed(x0, y0 + 1) && keyed(x0 + 1, y0 + 1))
                return view_at(fx, fy);
            rgb a = texel(x0, y0, fx, fy), b = texel(x0 + 1, y0, fx, fy);
            rgb d = texel(x0, y0 + 1, fx, fy), e = texel(x0 + 1, y0 + 1, fx, fy);
            rgb c;
            for (int ch = 0; ch < 3; ch++)
                c[ch] = (a[ch] * (1 - ax) + b[ch] * ax) * (1 - ay) + (d[ch] * (1 - ax) + e[ch] * ax) * ay;
            return c;
        }
        int bx = (int)std::floor(fx), by = (int)std::floor(fy);
        double ax = fx - bx, ay = fy - by;
        // Looks only at neighbours whose weight reaches 0.001, the same limit as in the sum below,
        // so a pixel that would add nothing cannot force the blended path.
        bool all_keyed = true;
        for (int j = -1; j <= 1; j++)
            for (int i = -1; i <= 1; i++)
                if (gauss_weight(i, ax, sigma) * gauss_weight(j, ay, sigma) >= 0.001 && !keyed(bx + i, by + j))
                    all_keyed = false;
        if (all_keyed)
            return view_at(fx, fy);
        rgb c = {0, 0, 0};
        double wsum = 0;
        for (int j = -1; j <= 1; j++)
            for (int i = -1; i <= 1; i++) {
                double w = gauss_weight(i, ax, sigma) * gauss_weight(j, ay, sigma);
                if (w < 0.001)
                    continue;
                int tx = bx + i, ty = by + j;
                rgb t = texel(tx, ty, std::clamp(fx, (double)tx, tx + 0.999), std::clamp(fy, (double)ty, ty + 0.999));
                for (int ch = 0; ch < 3; ch++)
                    c[ch] += t[ch] * w;
                wsum += w;
            }
        for (double &v : c)
            v /= wsum;
        return c;
    }
    // The frame position of output pixel (x, y) of a w x h picture (rows
    // from the top) that the frame fills.
    void position(int x, int y, int w, int h, double *fx, double *fy) const
    {
        *fx = (x + 0.5) / w * fw;
        *fy = (y + 0.5) / h * fh;
    }
    // True where a position sits within float error of a texel edge, so
    // that the GPU and the port may pick neighbouring texels.
    bool near_edge(double fx, double fy) const
    {
        auto edge = [](double v) {
            double f = v - std::floor(v);
            return f < 1e-3 || f > 1 - 1e-3;
        };
        // Whole positions are the borders for nearest and gaussian, halves those for bilinear;
        // both are tested whatever the filter is. With a view the same is done for its texel grid.
        if (edge(fx) || edge(fy) || edge(fx - 0.5) || edge(fy - 0.5))
            return true;
        if (!key)
            return false;
        double px = (fx - vx) / vw * tex_w, py = (fy - vy) / vh * tex_h;
        return edge(px) || edge(py) || edge(px - 0.5) || edge(py - 0.5);
    }
};

// Frame sigma, view sigmas and radius as the composer pass sets them.
static void pass_sigmas(composer_port &p, int out_w, int out_h, int soft)
{
    double m = soft ? 0.35 : 0.15;
    double sx = (double)out_w / p.fw, sy = (double)out_h / p.fh;
    // The width is 0.4 output pixels expressed in source pixels, at least m and at most the cap.
    // At a scale of 2.25 it is 0.178, and at 0.75 it would be 0.533 and is cut to 0.45. A scale of
    // 0 falls back to m without dividing.
    auto sig = [m](double d, double cap) { return std::min(d > 0 && 0.4 / d > m ? 0.4 / d : m, cap); };
    p.sigma = sig(std::min(sx, sy), 0.45);
    p.vsig_x = p.vsig_y = m;
    if (p.key) {
        // The scale here is output pixels per view texel. A view of 96 texels on 64 frame pixels
        // at 19/16 has 0.79, which gives a width of 0.505 and, below, a radius of 2.
        p.vsig_x = sig(p.vw * sx / p.tex_w, 1.0);
        p.vsig_y = sig(p.vh * sy / p.tex_h, 1.0);
    }
    p.vrad = std::clamp((int)std::ceil(2.5 * std::max(p.vsig_x, p.vsig_y)), 1, 3);
}

// The largest difference of the three channels in 8-bit steps. Callers accept 1 where the GPU may
// round the other way.
static int channel_diff(const uint8_t *got, const rgb &want)
{
    int worst = 0;
    for (int ch = 0; ch < 3; ch++)
        worst = std::max(worst, std::abs((int)got[ch] - (int)(quant(want[ch]) * 255.0 + 0.5)));
    return worst;
}

class GpuCompose : public GpuWindow {};

// A 128 x 96 frame of varied colours with the view's rectangle (32, 24, 64,
// 48) keyed except a few interface pixels, and key pixels outside it.
static composer_port make_scene(uint32_t seed)
{
    composer_port p;
    p.fw = 128;
    p.fh = 96;
    p.pal = gr_palette_random(seed);
    p.frame.resize(128 * 96);
    uint32_t r = seed;
    for (int y = 0; y < 96; y++)
        for (int x = 0; x < 128; x++) {
            // The unsigned product wraps, so a seed gives the same scene each time. The remainder
            // by 255 stops at 254, which leaves the key index to the two rules below.
            r = r * 1664525u + 1013904223u;
            uint8_t c = (uint8_t)((r >> 24) % 255);
            bool in_view = x >= 32 && x < 96 && y >= 24 && y < 72;
            // Three pixels in column 60 keep their colour, so the filters also have to blend frame
            // and view inside the rectangle.
            if (in_view && !(x == 60 && y >= 40 && y < 43))
                c = 255;
            if (!in_view && x % 13 == 0 && y % 7 == 0)
                c = 255;
            p.frame[(size_t)y * 128 + x] = c;
        }
    p.vx = 32;
    p.vy = 24;
    p.vw = 64;
    p.vh = 48;
    return p;
}

// Compares the screenshot of the port's frame at out_w x out_h; returns the
// number of pixels compared.
static int compare_shot(const composer_port &p, int out_w, int out_h)
{
    std::string size = std::to_string(out_w) + "x" + std::to_string(out_h);
    gpu_picture shot = gpu_shot(p.frame.data(), p.fw, p.fh, p.pal.data(), size);
    EXPECT_EQ(shot.w, out_w);
    EXPECT_EQ(shot.h, out_h);
    // The expectations above do not end the function, so a picture of the wrong size is dropped
    // before its pixels are read.
    if (shot.w != out_w || shot.h != out_h)
        return 0;
    int compared = 0, bad = 0;
    for (int y = 0; y < out_h; y++)
        for (int x = 0; x < out_w; x++) {
            double fx, fy;
            p.position(x, y, out_w, out_h, &fx, &fy);
            if (p.near_edge(fx, fy))
                continue;
            compared++;
            rgb want = p.at(fx, fy);
            int d = channel_diff(shot.at(x, y), want);
            // Each bad pixel is counted, but only the first five are described.
            if (d > 1 && bad++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " (frame " << fx << "," << fy << ") differs by " << d
                              << ": got " << (int)shot.at(x, y)[0] << " " << (int)shot.at(x, y)[1] << " "
                              << (int)shot.at(x, y)[2] << ", want " << want[0] * 255 << " " << want[1] * 255 << " "
                              << want[2] * 255;
        }
    EXPECT_EQ(bad, 0);
    // Callers require more than a third of all pixels, so that the skipping near edges cannot
    // leave a test with nothing to compare.
    return compared;
}

TEST_F(GpuCompose, FrameAndKeyedViewsMatchTheComposerPortForEachFilter)
{
    // The names go to the program and the numbers to the port, where gaussian is the 0 that is
    // handled last in its branches.
    const struct {
        const char *name;
        int filter;
    } filters[] = {{"nearest", 1}, {"bilinear", 2}, {"gaussian", 0}};
    // A fade table whose rows move every index, and a view palette apart
    // from the screen's, so that darkening and the transfer curve show.
    std::vector<uint8_t> fade(34 * 256);
    for (int r = 0; r < 34; r++)
        for (int c = 0; c < 256; c++)
            fade[r * 256 + c] = (uint8_t)((c / 2 + r * 7) % 255);
    std::vector<uint8_t> view_pal = gr_palette_random(99);
    for (const auto &f : filters) {
        SCOPED_TRACE(f.name);
        restart_with_filter(f.name);
        NoProgramBuilt none_after_the_start;
        // Set again in each round, after the restart and before the first picture with a view.
        plat_gpu_set_fade_table(fade.data(), 34);
        plat_gpu_set_view_palette(view_pal.data());

        // No view: the frame alone, scaled up by 19/16 and down by 3/4.
        composer_port plain = make_scene(5);
        plain.filter = f.filter;
        for (auto size : {std::pair(152, 114), std::pair(96, 72)}) {
            pass_sigmas(plain, size.first, size.second, 0);
            EXPECT_GT(compare_shot(plain, size.first, size.second), size.first * size.second / 3);
        }

        // An 8-bit view of 96 x 72 texels, with a darkened rectangle.
        composer_port p8 = make_scene(6);
        p8.filter = f.filter;
        p8.key = true;
        p8.tex_w = 96;
        p8.tex_h = 72;
        p8.view_index = [](int x, int y) { return (x * 5 + y * 11) % 255; };
        std::vector<uint8_t> texels(96 * 72);
        for (int y = 0; y < 72; y++)
            for (int x = 0; x < 96; x++)
                texels[(size_t)(71 - y) * 96 + x] = (uint8_t)p8.view_index(x, y);
        // The texels are stored from the bottom row up, so the loop above turns the port's rows
        // over. The 0 marks indexed texels; the RGB view further down passes 1.
        ASSERT_EQ(gpu_view_install(texels.data(), 96, 72, 0, 32, 24, 64, 48), 1);
        // The right edge cuts through a frame pixel: position 61.4 is darkened and 61.6 is not. A
        // test per whole pixel would fail here.
        float rect[4] = {40, 28, 61.5f, 40};
        memcpy(Dark_rect[0], rect, sizeof rect);
        Dark_level[0] = 9;
        Dark_n = 1;
        p8.dark = {{40, 28, 61.5f, 40}};
        p8.dark_level = {9};
        p8.fade = fade;
        pass_sigmas(p8, 152, 114, 0);
        EXPECT_GT(compare_shot(p8, 152, 114), 152 * 114 / 3);

        // An RGB view of 48 x 36 texels through the transfer curve, with a
        // darkened rectangle and desaturation.
        composer_port prgb = make_scene(7);
        prgb.filter = f.filter;
        prgb.key = true;
        prgb.vrgb = true;
        prgb.tex_w = 48;
        prgb.tex_h = 36;
        // One formula fills both the port and the upload. The first two channels stay below 256 at
        // this size, with maxima of 235 and 245, and the third is masked.
        auto texel_bytes = [](int x, int y) {
            return std::array<uint8_t, 3>{(uint8_t)(x * 5), (uint8_t)(y * 7), (uint8_t)((x * y * 3) & 255)};
        };
        prgb.view_rgb_texel = [texel_bytes](int x, int y) {
            auto b = texel_bytes(x, y);
            return rgb{b[0] / 255.0, b[1] / 255.0, b[2] / 255.0};
        };
        std::vector<uint8_t> rgba(48 * 36 * 4);
        for (int y = 0; y < 36; y++)
            for (int x = 0; x < 48; x++) {
                auto b = texel_bytes(x, y);
                uint8_t *t = &rgba[((size_t)(35 - y) * 48 + x) * 4];
                t[0] = b[0];
                t[1] = b[1];
                t[2] = b[2];
                t[3] = 255;
            }
        ASSERT_EQ(gpu_view_install(rgba.data(), 48, 36, 1, 32, 24, 64, 48), 1);
        memcpy(Dark_rect[0], rect, sizeof rect);
        Dark_level[0] = 20;
        Dark_n = 1;
        View_desat = 0.4f;
        prgb.dark = p8.dark;
        prgb.dark_level = {20};
        prgb.desat = 0.4;
        prgb.plut.resize(256 * 4);
        // The port takes the curve from the program's own function, so this test covers how the
        // shader applies the curve and not how it is derived.
        gpu_palette_curve(view_pal.data(), prgb.pal.data(), prgb.plut.data());
        pass_sigmas(prgb, 152, 114, 0);
        // The shot uploads the frame, which builds the curve and row weights.
        gpu_picture warm = gpu_shot(prgb.frame.data(), 128, 96, prgb.pal.data(), "152x114");
        ASSERT_EQ(warm.w, 152);
        // Points at the program's array and takes no copy, so the second comparison below reads
        // whatever weights are there then.
        prgb.rowk = Row_k;
        // A weight of 1 would make the darkening invisible and the comparison empty.
        EXPECT_NE(Row_k[20], 1.0f);
        EXPECT_GT(compare_shot(prgb, 152, 114), 152 * 114 / 3);
        // A new screen palette gives a new curve, which the composer's
        // copy of it follows.
        prgb.pal = gr_palette_random(77);
        gpu_palette_curve(view_pal.data(), prgb.pal.data(), prgb.plut.data());
        EXPECT_GT(compare_shot(prgb, 152, 114), 152 * 114 / 3);
        // The value is global; left at 0.4 it would also desaturate the 8-bit view of the next
        // filter.
        View_desat = 0;
    }
}

// ---- Bloom and output, as CPU ports ----

struct image {
    int w, h;
    std::vector<rgb> px; // rows from the bottom, as GL stores them
    rgb &at(int x, int y) { return px[(size_t)y * w + x]; }
    rgb get(int x, int y) const { return px[(size_t)std::clamp(y, 0, h - 1) * w + std::clamp(x, 0, w - 1)]; }
    // Linear filtering at a position in texel units, clamped to the edge.
    rgb bilinear(double x, double y) const
    {
        // After the shift a position of 0.5 reads exactly texel 0, and the clamping in get repeats
        // the border texels.
        x -= 0.5;
        y -= 0.5;
        int x0 = (int)std::floor(x), y0 = (int)std::floor(y);
        double ax = x - x0, ay = y - y0;
        rgb a = get(x0, y0), b = get(x0 + 1, y0), c = get(x0, y0 + 1), d = get(x0 + 1, y0 + 1), o;
        for (int ch = 0; ch < 3; ch++)
            o[ch] = (a[ch] * (1 - ax) + b[ch] * ax) * (1 - ay) + (c[ch] * (1 - ax) + d[ch] * ax) * ay;
        return o;
    }
    // Called after each step that the GPU stores in an 8-bit texture, because the rounding carries
    // on into the next step.
    void quantise()
    {
        for (rgb &c : px)
            for (double &v : c)
                v = quant(v);
    }
};

static image bloom_port(const image &post, double thresh, double knee, double sigma)
{
    // A quarter of the size, rounded up: 128 gives 32 and 33 would give 9.
    int bw = (post.w + 3) / 4, bh = (post.h + 3) / 4;
    image down{bw, bh, std::vector<rgb>((size_t)bw * bh)};
    for (int y = 0; y < bh; y++)
        for (int x = 0; x < bw; x++) {
            rgb c = {0, 0, 0};
            for (int k = 0; k < 4; k++) {
                // Each tap sits on a corner between four texels, so four taps average a block of 4
                // x 4. For x = 0 they lie at 1 and 3, which cover texels 0 to 3.
                rgb s = post.bilinear(4 * (x + 0.5) + (k & 1 ? 1 : -1), 4 * (y + 0.5) + (k & 2 ? 1 : -1));
                for (int ch = 0; ch < 3; ch++)
                    c[ch] += s[ch] / 4;
            }
            double l = std::max({c[0], c[1], c[2]});
            // Eases the threshold in. With 0.55 and 0.2 nothing passes up to a brightness of 0.35,
            // and at 0.55 about 0.05 does. With both at 0 the factor is 1 for all but nearly black
            // pixels. The small constants prevent a division by zero.
            double soft = std::clamp(l - thresh + knee, 0.0, 2 * knee);
            soft = soft * soft / (4 * knee + 0.0001);
            double k = std::max(soft, l - thresh) / std::max(l, 0.0001);
            for (double &v : c)
                v *= k;
            down.at(x, y) = c;
        }
    down.quantise();
    // Six taps to each side at half a sigma reach three sigmas: for a sigma of 4 the step is 2 and
    // the reach 12 texels.
    double step = std::max(sigma / 2, 1.0);
    // The blur runs across first and then down. Each pass writes to a copy, so that it does not
    // read its own results.
    for (int pass = 0; pass < 2; pass++) {
        image out = down;
        for (int y = 0; y < bh; y++)
            for (int x = 0; x < bw; x++) {
                rgb c = {0, 0, 0};
                double wsum = 0;
                for (int i = -6; i <= 6; i++) {
                    double d = i * step, w = std::exp(-d * d / (2 * sigma * sigma));
                    rgb s = pass == 0 ? down.bilinear(x + 0.5 + d, y + 0.5) : down.bilinear(x + 0.5, y + 0.5 + d);
                    for (int ch = 0; ch < 3; ch++)
                        c[ch] += s[ch] * w;
                    wsum += w;
                }
                for (double &v : c)
                    v /= wsum;
                out.at(x, y) = c;
            }
        out.quantise();
        down = out;
    }
    return down;
}

TEST_F(GpuCompose, BloomAndOutputShadersMatchTheirPorts)
{
    // A 32 x 24 frame with bright and dark colours, shown at 128 x 96 (D = 4).
    composer_port p;
    p.fw = 32;
    p.fh = 24;
    p.filter = 0;
    p.pal = gr_palette_random(11);
    // Entry 200 becomes full white and is used by every ninth pixel, which puts some of the
    // picture above the bloom threshold of shader 1.
    for (int c = 0; c < 3; c++)
        p.pal[200 * 3 + c] = 63;
    p.frame.resize(32 * 24);
    for (int i = 0; i < 32 * 24; i++)
        p.frame[i] = (uint8_t)(i % 9 == 0 ? 200 : (i * 37) % 255);
    for (int shader : {1, 2}) {
        SCOPED_TRACE(shader);
        plat_gpu_bind_settings(nullptr, &shader);
        // Shader 1 composes with the softer minimum: at this scale of 4 the width is 0.35 for it
        // and 0.15 for shader 2.
        pass_sigmas(p, 128, 96, shader == 1);
        image post{128, 96, std::vector<rgb>(128 * 96)};
        for (int y = 0; y < 96; y++)
            for (int x = 0; x < 128; x++)
                post.at(x, y) = p.at((x + 0.5) / 4, (1 - (y + 0.5) / 96) * 24);
        post.quantise();
        // D is the output scale. Shader 1 adds a strong bloom of the bright parts only; shader 2
        // has no threshold and adds a faint, wider one.
        double D = 4, F = 1, thresh = shader == 1 ? 0.55 : 0, knee = shader == 1 ? 0.2 : 0;
        double k = shader == 1 ? 0.45 : 0.07, sigma = shader == 1 ? D : 1.5 * D;
        image bloom = bloom_port(post, thresh, knee, sigma);
        double scan = 0.07 * F, mask = 0.09 * F, beam = std::max(0.35, D / 4), gamma = 1.12;
        // Makes up for the mean loss of light. The mask dims two of three channels, and 4 * d * d
        // averages 1/3 over a row, so the factors are 0.94 and about 0.977 and the gain about
        // 1.089.
        double gain = 1 / ((1 - 2 * mask / 3) * (1 - scan / 3));

        gpu_picture shot = gpu_shot(p.frame.data(), 32, 24, p.pal.data(), "128x96");
        ASSERT_EQ(shot.w, 128);
        int bad = 0;
        for (int y = 0; y < 96; y++)
            for (int x = 0; x < 128; x++) {
                rgb b = bloom.bilinear((x + 0.5) / 4, (y + 0.5) / 4), c;
                if (shader == 1) {
                    for (int ch = 0; ch < 3; ch++)
                        c[ch] = post.get(x, y)[ch] + b[ch] * k;
                } else {
                    rgb sum = {0, 0, 0};
                    double wsum = 0;
                    for (int i = -4; i <= 4; i++) {
                        double w = std::exp(-i * i / (2 * beam * beam));
                        for (int ch = 0; ch < 3; ch++)
                            sum[ch] += post.get(x + i, y)[ch] * w;
                        wsum += w;
                    }
                    // The distance from the middle of the frame row, from -0.5 to 0.5. The
                    // scanline factor is 1 in the middle and falls to 0.93 at the edges.
                    double row = (1 - (y + 0.5) / 96) * 24, d = row - std::floor(row) - 0.5;
                    // The channel that keeps its full strength moves on with each column, and
                    // every second pair of rows is shifted by two columns.
                    int full = (x + 2 * ((y / 2) & 1)) % 3;
                    for (int ch = 0; ch < 3; ch++) {
                        double v = std::pow(sum[ch] / wsum, gamma) * (1 - scan * 4 * d * d);
                        c[ch] = v * (ch == full ? 1 : 1 - mask) * gain + b[ch] * k;
                    }
                }
                int diff = channel_diff(shot.at(x, 95 - y), c);
                if (diff > 1 && bad++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " differs by " << diff;
            }
        EXPECT_EQ(bad, 0);
    }
}

// ---- Decisions and parameters ----

TEST_F(GpuCompose, ViewShowsOnlyWhenAnEighthOfItsRectangleIsKeyedInsideTheFrame)
{
    std::vector<uint8_t> texels(100 * 80, 3);
    std::vector<uint8_t> frame(640 * 480, 4);
    // An eighth of 100 x 80 is 1000 pixels, hence the pair 999 and 1000. The rectangles at 541 and
    // -1 still hold 7920 key pixels, so they are refused for leaving the frame and not for too few
    // keys.
    struct {
        int x, y, w, h, keyed, shown;
    } cases[] = {
        {10, 10, 100, 80, 999, 0},    {10, 10, 100, 80, 1000, 1}, {541, 0, 100, 80, 8000, 0},
        {540, 400, 100, 80, 8000, 1}, {-1, 0, 100, 80, 8000, 0},  {0, 0, 0, 80, 0, 0},
    };
    for (const auto &c : cases) {
        // Wipes the key pixels of the case before, which would otherwise be counted again.
        std::fill(frame.begin(), frame.end(), 4);
        int n = 0;
        for (int y = std::max(c.y, 0); y < std::min(c.y + c.h, 480) && n < c.keyed; y++)
            for (int x = std::max(c.x, 0); x < std::min(c.x + c.w, 640) && n < c.keyed; x++, n++)
                frame[(size_t)y * 640 + x] = 255;
        ASSERT_EQ(gpu_view_install(texels.data(), 100, 80, 0, c.x, c.y, c.w, c.h), 1);
        EXPECT_EQ(gpu_view_keyed(frame.data(), 640, 480, 640), c.shown) << c.x << " " << c.keyed;
        EXPECT_EQ(Dest_w, c.shown ? c.w : 0);
        EXPECT_EQ(Dest_h, c.shown ? c.h : 0);
    }
    // No finished view: nothing shows.
    gpu_free_view_targets();
    Dest_w = Dest_h = 10;
    EXPECT_EQ(gpu_view_keyed(frame.data(), 640, 480, 640), 0);
}

TEST_F(GpuCompose, OutputShaderFollowsTheBoundSettingsAndThePrograms)
{
    int renderer = 1, shader = 0;
    // A null renderer pointer counts as switched on, while a null shader pointer gives 0, as does
    // a shader number that is not 1 or 2.
    struct {
        int *renderer, *shader;
        int renderer_value, shader_value, expect;
    } cases[] = {
        {nullptr, nullptr, 1, 1, 0},   {nullptr, &shader, 1, 1, 1},   {nullptr, &shader, 1, 2, 2},
        {&renderer, &shader, 1, 3, 0}, {&renderer, &shader, 0, 1, 0}, {&renderer, &shader, 1, 1, 1},
    };
    for (const auto &c : cases) {
        renderer = c.renderer_value;
        shader = c.shader_value;
        plat_gpu_bind_settings(c.renderer, c.shader);
        EXPECT_EQ(gpu_output_shader(), c.expect) << c.renderer_value << " " << c.shader_value;
    }
    shader = 1;
    plat_gpu_bind_settings(nullptr, &shader);
    GLuint down = Down_prog;
    // Without the downsampling program neither bloom can be made, so the choice drops to 0. The
    // handle is put back afterwards for later use.
    Down_prog = 0;
    EXPECT_EQ(gpu_output_shader(), 0);
    Down_prog = down;
}

class GpuComposeWide : public GpuWindow {
protected:
    const char *window_size() override { return "1920x1080"; }
};

typedef void (*get_uniformfv_fn)(GLuint, GLint, float *);
typedef void (*get_integerv_fn)(GLenum, GLint *);
typedef GLint (*get_uniform_location_fn)(GLuint, const char *);

static float uniform_of(GLuint prog, const char *name)
{
    // GL leaves the value alone when the name is not an active uniform, so -1 comes back and no
    // expectation here accepts it.
    float v = -1;
    GLint loc = gl_test_fn<get_uniform_location_fn>("glGetUniformLocation")(prog, name);
    gl_test_fn<get_uniformfv_fn>("glGetUniformfv")(prog, loc, &v);
    return v;
}

static GLuint current_program(void)
{
    GLint p = 0;
    gl_test_fn<get_integerv_fn>("glGetIntegerv")(GL_CURRENT_PROGRAM, &p);
    return (GLuint)p;
}

TEST_F(GpuComposeWide, FrameInAWideWindowGetsTheSigmasAndScanlinesOfItsScale)
{
    std::vector<uint8_t> frame(640 * 480, 9);
    std::vector<uint8_t> pal = gr_palette_random(2);
    int shader = 0;
    plat_gpu_bind_settings(nullptr, &shader);
    plat_present(frame.data(), 640, 480, 640, pal.data());
    gpu_rect r = gpu_last_rect();
    // The scale is the smaller of 3 and 2.25, so the picture is 1440 x 1080 with bars of 240 at
    // the sides.
    EXPECT_FLOAT_EQ(r.x, 240);
    EXPECT_FLOAT_EQ(r.y, 0);
    EXPECT_FLOAT_EQ(r.w, 1440);
    EXPECT_FLOAT_EQ(r.h, 1080);
    EXPECT_NEAR(gpu_compose_sigma(), 0.4 / 2.25, 1e-5);

    // The settings were bound by address, so writing the variable is enough to switch the next
    // present.
    shader = 1;
    plat_present(frame.data(), 640, 480, 640, pal.data());
    EXPECT_NEAR(gpu_compose_sigma(), 0.35, 1e-6);
    EXPECT_EQ(current_program(), gpu_output_program(1));
    EXPECT_NEAR(uniform_of(gpu_output_program(1), "u_bloom_k"), 0.45, 1e-6);

    shader = 2;
    plat_present(frame.data(), 640, 480, 640, pal.data());
    GLuint out = gpu_output_program(2);
    EXPECT_EQ(current_program(), out);
    // At 2.25 the scanlines and the mask have three quarters of their strength at a scale of 4:
    // 0.07 becomes 0.0525 and 0.09 becomes 0.0675. The beam is 2.25 / 4, above its lower limit of
    // 0.35.
    EXPECT_NEAR(uniform_of(out, "u_scan"), 0.0525, 1e-6);
    EXPECT_NEAR(uniform_of(out, "u_mask"), 0.0675, 1e-6);
    EXPECT_NEAR(uniform_of(out, "u_beam"), 0.5625, 1e-6);
    EXPECT_NEAR(uniform_of(out, "u_gain"), 1 / ((1 - 0.045) * (1 - 0.0175)), 1e-5);
    EXPECT_EQ(Post_w, 1440);
    EXPECT_EQ(Bloom_w, 360);
    EXPECT_EQ(Bloom_h, 270);
}

TEST_F(GpuCompose, ScreenshotSizesFollowTheRequestTheViewOrTheFrame)
{
    std::vector<uint8_t> frame(640 * 480, 9);
    std::vector<uint8_t> pal = gr_palette_random(4);
    // Colour 9 starts at byte 27 of the palette, three bytes for each entry.
    rgb c9 = {expand6(pal[27]), expand6(pal[28]), expand6(pal[29])};

    // Nothing GPU-specific and no size asked: the caller writes the frame.
    EXPECT_TRUE(gpu_shot(frame.data(), 640, 480, pal.data(), "").rgb.empty());

    gpu_picture big = gpu_shot(frame.data(), 640, 480, pal.data(), "3840x2160");
    ASSERT_EQ(big.w, 3840);
    ASSERT_EQ(big.h, 2160);
    // The frame is enlarged 4.5 times to 2880 columns, which leaves bars of 480. The picture
    // therefore fills columns 480 to 3359, and these checks touch both sides of each border.
    EXPECT_EQ(channel_diff(big.at(479, 1000), {0, 0, 0}), 0);
    EXPECT_LE(channel_diff(big.at(480, 1000), c9), 1);
    EXPECT_LE(channel_diff(big.at(3359, 5), c9), 1);
    EXPECT_EQ(channel_diff(big.at(3360, 1000), {0, 0, 0}), 0);

    // A size out of range is ignored: the frame at the interface scale (1),
    // or at TARVEN_SHOT_SCALE.
    gpu_picture small = gpu_shot(frame.data(), 640, 480, pal.data(), "32x32");
    EXPECT_EQ(small.w, 640);
    EXPECT_EQ(small.h, 480);
    setenv("TARVEN_SHOT_SCALE", "2", 1);
    small = gpu_shot(frame.data(), 640, 480, pal.data(), "32x32");
    EXPECT_EQ(small.w, 1280);
    EXPECT_EQ(small.h, 960);
    // Removed again, because the last request gives no size either and has to follow the view.
    unsetenv("TARVEN_SHOT_SCALE");

    // A shown view gives its texels per frame pixel; a 320 x 200 frame keeps
    // its 4:3 aspect.
    std::vector<uint8_t> texels(960 * 720, 1);
    std::fill(frame.begin(), frame.end(), 255);
    // The view has 960 texels on 320 frame pixels, three for each, so the picture is 960 wide, and
    // 4:3 makes it 720 high.
    ASSERT_EQ(gpu_view_install(texels.data(), 960, 720, 0, 0, 0, 320, 200), 1);
    gpu_picture view = gpu_shot(frame.data(), 320, 200, pal.data(), "");
    EXPECT_EQ(view.w, 960);
    EXPECT_EQ(view.h, 720);
}
