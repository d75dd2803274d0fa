// The credits screen.
#include "engine/game/credits.h"

#include <cstdio>
#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/2d/pcx.h"
#include "engine/base/datafiles.h"
#include "engine/base/error.h"
#include "engine/base/key.h"
#include "engine/base/strutil.h"
#include "engine/base/timer.h"
#include "engine/game/gamescreen.h"
#include "engine/game/playsvc.h"
#include "engine/game/titles.h"
#include "engine/mem/mem.h"
#include "engine/sound/songs.h"
#include "engine/ui/newmenu.h"
#include "platform/plat.h"

// Scrolls a credits text upwards over a star picture, one pixel per timed frame. credits_show
// feeds lines from credits_next_line into the ring Lines, and draw_lines draws the ring into an
// off-screen canvas that is then copied to the screen. The slot after the newest line holds the
// oldest, which is both the top row drawn and the next one overwritten. The first character of a
// line can choose its font or a half-height row.
constexpr int ROW_HEIGHT = 11;
constexpr int HALF_ROW_HEIGHT = 5;
constexpr fix CREDITS_FRAME = 4180;

// The per-row fade levels (0..31) of the 200 screen rows.
static uint8_t fade_values[200];

// Rising through these rows to 31 on rows 89 to 111, then falling the same
// way to row 199.
static void build_fade_values(void)
{
    // Pairs of row and level, joined by straight lines in integer arithmetic: row 30 lies between
    // {20, 10} and {40, 19} and gets 10 + 9 * 10 / 20 = 14. The rows must rise, since r1 - r0 is
    // the divisor.
    static const int at[][2] = {{0, 1}, {20, 10}, {40, 19}, {60, 25}, {80, 30}, {89, 31}};
    for (int r = 0; r <= 89; r++) {
        int k = 0;
        while (k < 5 && r > at[k + 1][0])
            k++;
        int r0 = at[k][0], v0 = at[k][1], r1 = at[k + 1][0], v1 = at[k + 1][1];
        fade_values[r] = (uint8_t)(v0 + (v1 - v0) * (r - r0) / (r1 - r0));
    }
    for (int r = 90; r <= 111; r++)
        fade_values[r] = 31;
    // Mirrors about row 100, so row 112 copies row 88 and row 199 copies row 1, which the first
    // loop must have filled.
    for (int r = 112; r < 200; r++)
        fade_values[r] = fade_values[200 - r];
}

static char Lines[NUM_LINES][CREDITS_LINE_LEN];
// The text colour of monochrome fonts (colour fonts bring their own).
static int Credits_color;

struct credits_fonts {
    font *header, *title, *names;
};

static font *credits_font(const char *name)
{
    char path[600];
    return gr_init_font(zol_data_path(name, path, sizeof path));
}

// A line of exactly 79 characters still has its line feed taken here, so no false blank line
// follows it. At the end of the text out is left untouched and the caller must clear it.
int credits_next_line(const char **p, char *out)
{
    if (!**p)
        return 0;
    int n = 0;
    while (**p && **p != '\n' && n < CREDITS_LINE_LEN - 1)
        out[n++] = *(*p)++;
    if (**p == '\n')
        (*p)++;
    out[n] = 0;
    return 1;
}

static int row_height(const char *line)
{
    return line[0] == '!' ? HALF_ROW_HEIGHT : ROW_HEIGHT;
}

// Draws the ring from the slot after the newest line at offset y.
static void draw_lines(const credits_fonts &f, int start_slot, int y)
{
    // A '!' row reuses the font of the nearest non-empty row above it in the ring; with none
    // above, it gets the names font.
    font *last = f.names;
    for (int j = 0; j < NUM_LINES; j++) {
        const char *line = Lines[(start_slot + j) % NUM_LINES];
        int h = row_height(line);
        if (line[0]) {
            const char *text = line;
            font *ft = f.names;
            if (line[0] == '$') {
                ft = f.header;
                text++;
            } else if (line[0] == '*') {
                ft = f.title;
                text++;
            } else if (line[0] == '!') {
                ft = last;
                text++;
            }
            last = ft;
            gr_set_curfont(ft);
            gr_set_fontcolor(Credits_color, -1);
            char left[CREDITS_LINE_LEN];
            str_copy(left, sizeof left, text);
            char *tab = std::strchr(left, '\t');
            int w, th, aw;
            // A tab splits the row into two columns, each centred in its half: text 60 wide starts
            // at (160 - 60) / 2 = 50 or at 160 + 50 = 210. The cut is made in a copy, as the
            // ring's line is drawn again in later frames.
            if (tab) {
                *tab = 0;
                gr_get_string_size(left, &w, &th, &aw);
                gr_string((160 - w) / 2, y, left);
                if (tab[1]) {
                    gr_get_string_size(tab + 1, &w, &th, &aw);
                    gr_string(160 + (160 - w) / 2, y, tab + 1);
                }
            } else {
                gr_get_string_size(text, &w, &th, &aw);
                gr_string((320 - w) / 2, y, text);
            }
        }
        y += h;
    }
}

void credits_show(void)
{
    if (!grd_curscreen)
        return;
    build_fade_values();
    set_screen_mode(SCREEN_MENU);
    std::memset(Lines, 0, sizeof Lines);
    char *text = load_screen_text_or_null("credits.tex", nullptr);
    if (!text)
        Error("Missing CREDITS.TEX and CREDITS.TXB file\n");
    char path[600];
    gr_use_palette_table(zol_data_path("credits.256", path, sizeof path));
    credits_fonts f{credits_font("font1-1.fnt"), credits_font("font2-3.fnt"), credits_font("font2-2.fnt")};
    bitmap stars{};
    palette pal;
    if (pcx_read_bitmap(zol_data_path("stars.pcx", path, sizeof path), &stars, BM_LINEAR, pal) != PCX_ERROR_NONE) {
        gr_close_font(f.header);
        gr_close_font(f.title);
        gr_close_font(f.names);
        gr_use_palette_table(zol_data_path("palette.256", path, sizeof path));
        mem_free(text);
        return;
    }
    songs_play_song(4, 0);
    gr_remap_bitmap_good(&stars, pal, -1, -1);
    Credits_color = gr_find_closest_color(63, 63, 63);
    gr_set_current_canvas(nullptr);
    gr_bitmap(0, 0, &stars);
    gr_palette_fade_in(gr_palette, 32, 0);
    key_flush();
    canvas *off = VR_offscreen_buffer ? VR_offscreen_buffer : gr_create_canvas(320, 200);
    fix last_frame = timer_get_fixed_seconds();
    const char *p = text;
    // The first line goes into slot 1 and is drawn as the last of 20 rows, at 19 * 11 = 209, so it
    // rises into view from below the screen.
    int line_num = 1, eof_count = 0, first_offset = 0, last_offset = -ROW_HEIGHT, extra = 0, done = 0;
    while (!done) {
        do {
            char *slot = Lines[line_num % NUM_LINES];
            if (!credits_next_line(&p, slot)) {
                slot[0] = 0;
                eof_count++;
            }
            line_num++;
        } while (extra > 0 && extra--);
        // By then every slot of the ring has been blanked, so one empty frame is drawn and the
        // loop ends.
        int ends = eof_count > NUM_LINES;
        for (int y = first_offset; y > last_offset && !done; y--) {
            gr_set_current_canvas(off);
            gr_bitmap(0, 0, &stars);
            gr_bitblt_fade_table = fade_values;
            draw_lines(f, line_num % NUM_LINES, y);
            gr_bitblt_fade_table = nullptr;
            gr_set_current_canvas(nullptr);
            gr_bm_ubitblt(320, 200, 0, 0, 0, 0, &off->cv_bitmap, &grd_curcanv->cv_bitmap);
            if (!nm_show_frame())
                done = 1;
            while (timer_get_fixed_seconds() < last_frame + CREDITS_FRAME)
                timer_sleep_ms(1);
            last_frame = timer_get_fixed_seconds();
            for (int key; (key = key_inkey()) != 0;) {
                if (key == KEY_BACKSP)
                    Int3();
                else if (key == KEY_PRINT_SCREEN)
                    save_screen_shot(0);
                else
                    done = 1;
            }
            if (ends)
                done = 1;
        }
        // The pass scrolled 11 pixels, but a '!' row on top, about to be overwritten, filled just
        // 5, so 6 carry over into first_offset. Two such rows take it from 0 to -6 to -12; that
        // exceeds a full row, so it becomes -1 and one more line is read.
        if (Lines[line_num % NUM_LINES][0] == '!') {
            first_offset -= ROW_HEIGHT - HALF_ROW_HEIGHT;
            if (first_offset < -10) {
                first_offset += ROW_HEIGHT;
                extra++;
            }
        }
        last_offset = first_offset - ROW_HEIGHT;
    }
    // The shared VR buffer is not ours to free; a canvas created above is.
    if (off != VR_offscreen_buffer)
        gr_free_canvas(off);
    gr_close_font(f.header);
    gr_close_font(f.title);
    gr_close_font(f.names);
    gr_palette_fade_out(gr_palette, 32, 0);
    gr_use_palette_table(zol_data_path("palette.256", path, sizeof path));
    mem_free(stars.bm_data);
    mem_free(text);
    songs_play_song(0, 1);
}
