// The town and the archmage's tower: the town's two hot-spot lists, the
// mission advance on entering the tower, the speech layout with its ~
// commands, the scroll with its stall rule, the face and the torches.
#include "engine/frontend/town.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/base/datafiles.h"
#include "engine/base/strutil.h"
#include "engine/frontend/feentry.h"
#include "engine/frontend/feframe.h"
#include "engine/frontend/femedia.h"
#include "engine/frontend/fescreens.h"
#include "engine/frontend/slots.h"
#include "engine/saves/missions.h"
#include "engine/sound/music.h"
#include "engine/world/plotflags.h"

// Goes up only after the tower screen has closed, so a visit in progress is not yet counted.
int Fe_olbrisk_visits;
// Exit code that the hot-spot handlers leave for fe_harbrimor. It is preset to 1, so a screen that
// ends without a handler writing it leads to the main menu.
static int Town_result;
// Static storage starts zeroed, so strip and picture are null before the first visit and can be
// released without a special case.
tower_state Tower_speech;

// Each row begins where the previous one ends: row 0 covers texts 311 to 320, row 1 starts at 321.
// No row has fewer than two speeches.
const int16_t Blurb_table[TOWER_STEPS][2] = {
    {311, 10}, {321, 8}, {329, 2}, {331, 10}, {341, 10}, {351, 10}, {361, 10}, {371, 2}, {373, 2},
    {375, 5},  {380, 2}, {382, 2}, {384, 5},  {389, 5},  {394, 3},  {397, 5},  {402, 2}, {404, 2},
    {406, 5},  {411, 5}, {416, 5}, {421, 2},  {423, 5},  {428, 5},  {433, 2},  {435, 7}, {442, 7},
    {449, 6},  {455, 6}, {461, 6}, {467, 6},  {473, 6},  {479, 6},  {485, 2},
};

// The last two columns are the counter and the shown frame. tower_enter copies the table, so each
// visit restarts the torches from frame 0.
static const tower_torch Torch_places[6] = {
    {23, 73, 135, 0, 0},  {24, 148, 162, 0, 0}, {25, 212, 168, 0, 0},
    {26, 419, 174, 0, 0}, {27, 485, 165, 0, 0}, {28, 561, 128, 0, 0},
};

// The faces lie side by side in this picture: face n starts at x = 82 * n, with n from 0 to 6.
static constexpr int FACE_STRIP = 195;
static constexpr int FACE_W = 82, FACE_H = 117;
static constexpr fix STALL = 6553;        // 0.1 s
static constexpr fix SCROLL_STEP = 10240; // 0.15625 s
// Times are 16.16 seconds: 0x20000 is 2 s before the text starts to move, and HOLD, 0xA0000, keeps
// the finished text up for 10 s.
static constexpr fix SCROLL_DELAY = 0x20000;
static constexpr fix HOLD = 0xA0000;
static constexpr fix TORCH_STEP = 4096; // 1/16 s
static constexpr int WIN_X = 150, WIN_Y = 30;

void fe_town_reset(void)
{
    Fe_olbrisk_visits = 0;
    Fe_olbrisk_blurb = 0;
    Fe_olbrisk_mission = 0;
}

// ---- town ----

void town_leave(fe_screen *s, uint32_t mode)
{
    Town_result = (int)mode;
    s->stay = 0;
}

void town_save(fe_screen *, uint32_t)
{
    fe_save_game();
}

// A zero result keeps the town open; any other value becomes the town's result and closes it.
void town_load(fe_screen *s, uint32_t)
{
    int r = fe_load_game(0);
    if (r) {
        Town_result = r;
        s->stay = 0;
    }
}

int fe_harbrimor(void)
{
    if (zolmusic_current() >= 0)
        zolmusic_stop();
    zolmusic_play(0, -1, 100);
    // A tower visit leaves the speech index at 1 or more, so after a reset a single visit opens
    // the full list even if the mission step is still 0.
    if (Fe_olbrisk_mission || Fe_olbrisk_blurb) {
        Town.features = Town_features;
        Town.n_features = 6;
        Fe_full_list = 1;
    } else {
        Town.features = Town_first_features;
        Town.n_features = 2;
        Fe_full_list = 0;
    }
    zol_log("Front end: town, %d hot spots\n", Town.n_features);
    Town_result = 1;
    fe_run_screen(&Town);
    zolmusic_stop();
    return Town_result;
}

// ---- speech layout ----

static int font_width(const char *text)
{
    // Without a font every string measures 0, and lines then break by character count alone.
    int w = 0, h = 0;
    if (Fe_font_m)
        fe_string_size(Fe_font_m, text, &w, &h);
    return w;
}

// The caller must make sure that n_lines is below TOWER_LINES.
static void new_line(tower_state &t, int colour)
{
    t.lines[t.n_lines][0] = 0;
    t.colour[t.n_lines] = colour;
    t.n_lines++;
}

// Tries the word on the end of the last line and starts a new line when the pixel width or the
// character limit is exceeded. On the last permitted line a word that breaks the character limit
// is dropped.
static void layout_word(tower_state &t, const char *word, int colour, int (*width)(const char *))
{
    char *last = t.lines[t.n_lines - 1];
    // Here full means that a new line is no help (the current one is still empty) or no longer
    // possible.
    bool full = !last[0] || t.n_lines >= TOWER_LINES;
    // Worst case is 94 characters, a space, a 90-character word and the terminator: 186 bytes.
    char cand[TOWER_LINE_CHARS + TOWER_TOKEN_MAX + 4];
    std::snprintf(cand, sizeof cand, "%s%s%s", last, last[0] ? " " : "", word);
    int len = (int)std::strlen(cand);
    if (width(cand) <= TOWER_LINE_WIDTH) {
        if (len <= TOWER_LINE_CHARS)
            str_copy(last, TOWER_LINE_CHARS + 1, cand);
        else if (!full) {
            new_line(t, colour);
            str_copy(t.lines[t.n_lines - 1], TOWER_LINE_CHARS + 1, word);
        }
    } else if (!full) {
        new_line(t, colour);
        str_copy(t.lines[t.n_lines - 1], TOWER_LINE_CHARS + 1, word);
    } else if (len <= TOWER_LINE_CHARS) {
        // The word is kept although it runs past the pixel width, since no other line could take
        // it.
        str_copy(last, TOWER_LINE_CHARS + 1, cand);
    }
}

// Stops after nine digits, so the largest value, 999999999, still fits an int. No digits give 0.
static int command_value(const char *p)
{
    int v = 0;
    for (int i = 0; i < 9 && *p >= '0' && *p <= '9'; i++, p++)
        v = v * 10 + (*p - '0');
    return v;
}

void fe_tower_layout(const char *text, int (*width)(const char *))
{
    tower_state &t = Tower_speech;
    if (!width)
        width = font_width;
    t.n_lines = 0;
    t.n_events = 0;
    int colour = 7;
    // One line exists from the start, so n_lines - 1 is a valid index below, and null or blank
    // text gives one empty line.
    new_line(t, colour);
    if (!text)
        return;
    const char *p = text;
    for (;;) {
        while (*p == '\t' || *p == '\n' || *p == '\r' || *p == ' ')
            p++;
        if (!*p)
            break;
        char tok[TOWER_TOKEN_MAX + 1];
        int n = 0;
        while (*p && *p != '\t' && *p != '\n' && *p != '\r' && *p != ' ') {
            // Characters past the limit are skipped but consumed, so the tail of a long word does
            // not return as a word of its own.
            if (n < TOWER_TOKEN_MAX)
                tok[n++] = *p;
            p++;
        }
        tok[n] = 0;
        if (tok[0] == '~') {
            char letter = tok[1];
            int value = letter ? command_value(tok + 2) : 0;
            switch (letter) {
            case 'c':
                // A line has one colour. An empty line changes at once, while a line with words
                // keeps its own and the new colour starts on the next. ~c13 gives 13 % 11 = 2.
                colour = value % 11;
                if (!t.lines[t.n_lines - 1][0])
                    t.colour[t.n_lines - 1] = colour;
                break;
            case 'e':
            case 'p':
            case 's':
                // Lines are only ever appended, so events are stored in line order; tower_frame
                // depends on that.
                if (t.n_events < TOWER_EVENTS)
                    t.events[t.n_events++] = {t.n_lines - 1, letter, value};
                break;
            case 'n':
                if (t.n_lines < TOWER_LINES)
                    new_line(t, colour);
                break;
            default: break;
            }
            continue;
        }
        layout_word(t, tok, colour, width);
    }
}

// ---- tower ----

static void free_picture(bitmap *&bm)
{
    if (bm)
        gr_free_bitmap(bm);
    bm = nullptr;
}

// With count 3, successive visits show 0, 1, 2, 1, 2. An index out of range is replaced by 1, or
// by 0 when there is no second speech.
int fe_tower_speech_index(int blurb, int count, int *next)
{
    int i = blurb;
    if (i < 0 || i >= count)
        i = count > 1 ? 1 : 0;
    *next = i + 1 < count ? i + 1 : count > 1 ? 1 : 0;
    return i;
}

int fe_tower_pick_speech(void)
{
    // The call receives the address of the speech index and may change it, so the index is read
    // only afterwards.
    int step = zol_mission_advance(Fe_olbrisk_mission, &Fe_olbrisk_blurb);
    Fe_olbrisk_mission = step;
    int first, count;
    // The unsigned comparison also catches negative steps. Both cases fall back to step 0 and its
    // texts.
    if ((unsigned)step > 33) {
        Fe_olbrisk_mission = 0;
        first = 311;
        count = 10;
    } else {
        first = Blurb_table[step][0];
        count = Blurb_table[step][1];
    }
    int next;
    int i = fe_tower_speech_index(Fe_olbrisk_blurb, count, &next);
    Fe_olbrisk_blurb = i;
    fe_tower_layout(fe_fetxt(first + i), nullptr);
    // Step 0 with index 9 shows text 320 and stores 1 for the next visit.
    Fe_olbrisk_blurb = next;
    zol_log("Front end: tower, mission step %d, speech %d (text %d), %d lines\n", Fe_olbrisk_mission, i, first + i,
            Tower_speech.n_lines);
    return first + i;
}

void tower_enter(fe_screen *)
{
    tower_state &t = Tower_speech;
    std::memcpy(t.torches, Torch_places, sizeof t.torches);
    t.next_torch = 0;
    uint8_t pal[768];
    free_picture(t.strip);
    free_picture(t.picture);
    t.strip = fe_febgnd(FACE_STRIP, pal);
    t.face = t.prev_face = 2;
    t.line_h = Fe_font_m ? Fe_font_m->ft_h : 8;
    fe_tower_pick_speech();
    fix now = fe_time();
    t.next_event = 0;
    t.state = TOWER_WAITING;
    t.scroll = 0;
    t.next_step = 0;
    t.next_face = 0;
    t.hold_end = 0;
    t.scroll_start = now + SCROLL_DELAY;
    t.last_frame = now;
    zolmusic_play(2, -1, 25);
}

// Letter s queues speech, p replaces the picture and e removes it. The old picture is freed first
// because the record holds just one.
static void fire_event(tower_state &t, const tower_event &e)
{
    uint8_t pal[768];
    switch (e.letter) {
    case 's': fe_speech_queue(e.value); break;
    case 'p':
        free_picture(t.picture);
        t.picture = fe_febgnd(e.value + 27, pal);
        break;
    default: free_picture(t.picture); break;
    }
}

void tower_frame(fe_screen *)
{
    tower_state &t = Tower_speech;
    fix now = fe_time();
    // A long gap must not eat up the waiting times: after 0.5 s without a frame, the deadlines
    // move back by about 0.4 s.
    if (now - t.last_frame > STALL) {
        fix late = now - t.last_frame - STALL;
        t.scroll_start += late;
        t.next_step += late;
        t.hold_end += late;
        t.next_face += late;
    }
    t.last_frame = now;
    int step_h = t.line_h + 2;
    if (t.state == TOWER_WAITING && now >= t.scroll_start) {
        t.state = TOWER_SCROLLING;
        t.scroll = 0;
        t.next_step = now;
    }
    if (t.state == TOWER_SCROLLING && now >= t.next_step) {
        // Counted from now rather than from the old deadline, so slow frames delay the text
        // instead of making it jump.
        t.next_step = now + SCROLL_STEP;
        t.scroll++;
        while (t.next_event < t.n_events && t.events[t.next_event].line <= t.scroll / step_h)
            fire_event(t, t.events[t.next_event++]);
        if (t.scroll >= step_h * t.n_lines) {
            t.state = TOWER_HOLDING;
            t.hold_end = now + HOLD;
            zolmusic_fade(100);
        }
    } else if (t.state == TOWER_HOLDING && now >= t.hold_end) {
        t.state = TOWER_DONE;
    }
    if (!fe_speech_playing()) {
        t.face = 2;
    } else if (now >= t.next_face) {
        int r;
        // Neither of the last two faces may follow, so the mouth does not freeze or flip between
        // two pictures.
        do
            r = fe_rand() % 7;
        while (r == t.face || r == t.prev_face);
        t.prev_face = t.face;
        t.face = r;
        // The next change comes after 6144 to 9728 units, about 0.09 to 0.15 s.
        t.next_face = now + 6144 + 512 * (fe_rand() % 8);
    }
}

void tower_draw(fe_screen *)
{
    tower_state &t = Tower_speech;
    fix now = fe_time();
    // One deadline serves all torches, so they advance together, by at most one frame per draw.
    bool step = now >= t.next_torch;
    if (step)
        t.next_torch = now + TORCH_STEP;
    for (tower_torch &tc : t.torches) {
        fe_sequence *seq = fe_seq_get(tc.seq);
        if (!seq || seq->count <= 0)
            continue;
        if (step) {
            tc.counter++;
            tc.shown = (tc.shown + 1) % seq->count;
        }
        if (tc.shown >= seq->count)
            tc.shown = 0;
        fe_blit(seq->frames[tc.shown], tc.x, tc.y, -1);
    }
    if (t.strip && t.strip->bm_w > 0 && t.strip->bm_h > 0)
        fe_blit_part(t.strip, FACE_W * t.face, 0, FACE_W, FACE_H, 290, 124, t.strip->bm_data[0]);
    if (t.picture)
        fe_blit(t.picture, 80 - t.picture->bm_w / 2, 400 - t.picture->bm_h / 2, -1);
    if ((t.state != TOWER_SCROLLING && t.state != TOWER_HOLDING) || !Fe_font_m)
        return;
    int step_h = t.line_h + 2;
    // Exactly seven line steps, 7 * (line_h + 2).
    int win_h = 7 * t.line_h + 14;
    int shown = step_h * t.n_lines;
    if (t.scroll < shown)
        shown = t.scroll;
    canvas win;
    gr_set_current_canvas(nullptr);
    gr_init_sub_canvas(&win, grd_curcanv, WIN_X, WIN_Y, TOWER_LINE_WIDTH, win_h);
    gr_set_current_canvas(&win);
    gr_set_curfont(Fe_font_m);
    for (int k = 0; k < t.n_lines; k++) {
        int y = win_h - shown + k * step_h;
        if (!t.lines[k][0] || y <= -step_h || y >= win_h)
            continue;
        gr_set_fontcolor(fe_hue(0), -1);
        gr_string(1, y + 1, t.lines[k]);
        gr_set_fontcolor(fe_hue(t.colour[k]), -1);
        gr_string(0, y, t.lines[k]);
    }
    // win is a local variable, so it must not stay the current canvas after the return.
    gr_set_current_canvas(nullptr);
}

void tower_leave(fe_screen *s, uint32_t)
{
    s->stay = 0;
}

void fe_thornspire(void)
{
    Fe_full_list = 1;
    fe_run_screen(&Tower);
    fe_speech_stop();
    zolmusic_stop();
    free_picture(Tower_speech.strip);
    free_picture(Tower_speech.picture);
    Fe_olbrisk_visits++;
}
