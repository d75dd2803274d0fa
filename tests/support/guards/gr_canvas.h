#pragma once
// A memory canvas made current for a 2D test, freed at the end of its scope.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/2d/gr.h"

struct TestCanvas {
    canvas *cv;
    int w, h;
    TestCanvas(int w_, int h_, uint8_t fill = 0) : w(w_), h(h_)
    {
        cv = gr_create_canvas(w, h);
        std::memset(cv->cv_bitmap.bm_data, fill, (size_t)(w * h));
        gr_set_current_canvas(cv);
    }
    ~TestCanvas()
    {
        gr_free_canvas(cv);
        grd_curcanv = nullptr;
    }
    TestCanvas(const TestCanvas &) = delete;
    TestCanvas &operator=(const TestCanvas &) = delete;

    uint8_t at(int x, int y) const { return cv->cv_bitmap.bm_data[y * w + x]; }
    // Pixels that are not 0, in the whole canvas or in row y.
    int count() const
    {
        int n = 0;
        for (int y = 0; y < h; y++)
            n += row_count(y);
        return n;
    }
    int row_count(int y) const
    {
        int n = 0;
        for (int x = 0; x < w; x++)
            n += at(x, y) != 0;
        return n;
    }
    // Rows as text: '.' for `bg`, '#' for anything else.
    std::string rows(int x0, int y0, int ww, int hh, uint8_t bg = 0) const
    {
        std::string s;
        for (int y = y0; y < y0 + hh; y++) {
            for (int x = x0; x < x0 + ww; x++)
                s += at(x, y) == bg ? '.' : '#';
            s += '\n';
        }
        return s;
    }
    std::string rows() const { return rows(0, 0, w, h); }
};
