// The high-score file, the entering of a result and the high-score screen.
#include "engine/game/scores.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/calltrace.h"
#include "engine/base/error.h"
#include "engine/base/findfile.h"
#include "engine/base/key.h"
#include "engine/base/lebytes.h"
#include "engine/base/mouse.h"
#include "engine/base/joy.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/timer.h"
#include "engine/game/game.h"
#include "engine/base/datafiles.h"
#include "engine/game/gamescreen.h"
#include "engine/game/playsvc.h"
#include "engine/game/player.h"
#include "engine/base/safewrite.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/msgbox.h"
#include "engine/ui/newmenu.h"

// Keeps the ten best results in one table that mirrors a file of fixed layout, and draws that
// table as a screen. At the end of a game, scores_maybe_add_player reads the file into Scores,
// finds the place of the new score, shifts the lower entries down, writes the file and opens the
// view. The view reads the file again before it draws, so a change made to Scores without a
// scores_write is lost once the screen opens. A result that misses the table goes to Last_game,
// which those reads leave alone.
all_scores Scores;
// Filled when a score finds no place; drawn as row 10, below the table, and not written to the
// file.
stats_info Last_game;

// The default table's names after the first.
static const char *const Default_names[MAX_HIGH_SCORES] = {
    "Drumlenk", "Arvel", "Brisa", "Corwin", "Dalla", "Eskar", "Fenna", "Gorim", "Hesta", "Ilbo",
};

// The pulse of the highlighted line, one level every 1/128 s.
static const uint8_t Pulse_levels[64] = {1,  1,  1,  2,  2,  3,  4,  4,  5,  6,  8,  9,  10, 12, 13, 15,
                                         16, 17, 19, 20, 22, 23, 24, 26, 27, 28, 28, 29, 30, 30, 31, 31,
                                         31, 31, 31, 30, 30, 29, 28, 28, 27, 26, 24, 23, 22, 20, 19, 17,
                                         16, 15, 13, 12, 10, 9,  8,  6,  5,  4,  4,  3,  2,  2,  1,  1};

// ---- The high-score file ----

char *scores_path(char *out, size_t size)
{
    // The variable is looked up on each call, so the read, the write and the delete on the screen
    // all follow its current value.
    const char *korvo = std::getenv("KORVO");
    if (korvo) {
        char path[128];
        int n = std::snprintf(path, sizeof path, "%s/game/%s", korvo, SCORES_FILENAME);
        // snprintf returns the length it needed, so 128 or more means the path was cut; a cut path
        // could name another file, hence null instead.
        if (n < 0 || n >= (int)sizeof path)
            return nullptr;
        str_copy(out, size, path);
        return out;
    }
    return zol_game_file_path(out, size, SCORES_FILENAME);
}

// Builds the table used when the file can't be opened. Scores fall from 10000 by 1000 a row to
// 1000 in the tenth, so the table is already sorted as scores_place_of needs it.
static void scores_set_defaults(void)
{
    // The levels stay 0, for which scores_levels_text gives an empty string, so the default rows
    // show no levels.
    std::memset(&Scores, 0, sizeof Scores);
    str_copy(Scores.cool_saying, sizeof Scores.cool_saying, Text_string[56] ? Text_string[56] : "");
    for (int i = 0; i < MAX_HIGH_SCORES; i++) {
        str_copy(Scores.stats[i].name, sizeof Scores.stats[i].name, Default_names[i]);
        Scores.stats[i].score = 10000 - 1000 * i;
    }
}

// Reads one entry of 24 bytes: name at 0, score at 9, levels at 13 and 14, difficulty at 15,
// ratios at 16 and 18, seconds at 20. pack_entry must keep the same offsets. The fields are taken
// one by one because the struct in memory may hold padding that the file doesn't have.
static void unpack_entry(const uint8_t *p, stats_info *s)
{
    std::memcpy(s->name, p, 9);
    // The file may hold nine bytes without a terminator; this bounds the name to eight characters.
    s->name[8] = 0;
    s->score = read_i32le(p + 9);
    // The cast through int8_t keeps the sign: byte 0xFE becomes level -2, which the screen shows
    // as S2.
    s->starting_level = (int8_t)p[13];
    s->ending_level = (int8_t)p[14];
    s->diff_level = (int8_t)p[15];
    s->kill_ratio = read_i16le(p + 16);
    s->hostage_ratio = read_i16le(p + 18);
    s->seconds = read_i32le(p + 20);
}

// The inverse of unpack_entry; the score and the seconds are stored as 32-bit values, the ratios
// as 16-bit ones, low byte first.
static void pack_entry(uint8_t *p, const stats_info *s)
{
    std::memset(p, 0, SCORES_ENTRY_SIZE);
    std::memcpy(p, s->name, 9);
    p[8] = 0;
    write_i32le(p + 9, s->score);
    p[13] = (uint8_t)s->starting_level;
    p[14] = (uint8_t)s->ending_level;
    p[15] = (uint8_t)s->diff_level;
    write_u16le(p + 16, (uint16_t)s->kill_ratio);
    write_u16le(p + 18, (uint16_t)s->hostage_ratio);
    write_i32le(p + 20, s->seconds);
}

// Fills Scores in one of three ways: from a valid file, with the defaults when no file can be
// opened, or with zeros when the file opens but has the wrong size or header. In the zeroed table
// each name is empty and a score above 0 takes the first place.
void scores_read(void)
{
    std::memset(&Scores, 0, sizeof Scores);
    char path[600], found[600];
    std::FILE *f = nullptr;
    if (scores_path(path, sizeof path) && findfile_resolve(path, found, sizeof found))
        f = std::fopen(found, "rb");
    if (!f) {
        scores_set_defaults();
        return;
    }
    // One byte more than a valid file, so that a longer file reads as 295 bytes and fails the size
    // check instead of passing as its first 294.
    uint8_t data[SCORES_FILE_SIZE + 1];
    size_t n = std::fread(data, 1, sizeof data, f);
    std::fclose(f);
    if (n != SCORES_FILE_SIZE)
        return;
    // Checked before anything is copied, so a file with another signature or version leaves the
    // zeroed table.
    if (std::memcmp(data, "QHS", 3) || data[3] != 1)
        return;
    std::memcpy(Scores.signature, data, 3);
    Scores.version = 1;
    std::memcpy(Scores.cool_saying, data + 4, SCORES_SAYING_LEN);
    // Ends the saying inside its 50 bytes even when the file has no zero there.
    Scores.cool_saying[SCORES_SAYING_LEN - 1] = 0;
    // The entries begin at 54, after 4 bytes of header and 50 of saying; the tenth starts at 54 +
    // 9 * 24 = 270 and ends at 294.
    for (int i = 0; i < MAX_HIGH_SCORES; i++)
        unpack_entry(data + 54 + i * SCORES_ENTRY_SIZE, &Scores.stats[i]);
}

int scores_write(void)
{
    // The header in memory is set as well, since the defaults and a rejected file leave it zero.
    std::memcpy(Scores.signature, "QHS", 3);
    Scores.version = 1;
    uint8_t data[SCORES_FILE_SIZE];
    std::memcpy(data, "QHS", 3);
    data[3] = 1;
    // Cleared first so that the bytes after a short saying are zero in the file.
    std::memset(data + 4, 0, SCORES_SAYING_LEN);
    str_copy((char *)data + 4, SCORES_SAYING_LEN, Scores.cool_saying);
    for (int i = 0; i < MAX_HIGH_SCORES; i++)
        pack_entry(data + 54 + i * SCORES_ENTRY_SIZE, &Scores.stats[i]);
    char path[600];
    const char *name = scores_path(path, sizeof path);
    // Written beside and renamed over the old file, so a failed write
    // leaves the table that was there.
    if (!name || safe_write_file(name, data, sizeof data) != 0) {
        // name is null when no path could be built; the bare file name then stands in the message.
        nm_messagebox(Text_string[44], 1, Text_string[34], "%s\n'%s'", Text_string[45], name ? name : SCORES_FILENAME);
        return 1;
    }
    return 0;
}

// ---- Entering a result ----

static void scores_fill_struct(stats_info *stats)
{
    // Takes the current player's state as it is now, so it must run before that state is reset for
    // another game.
    player *p = &Players[Player_num];
    std::memset(stats, 0, sizeof *stats);
    str_copy(stats->name, sizeof stats->name, p->pilot_name);
    stats->score = p->score;
    stats->starting_level = p->first_level;
    stats->ending_level = p->level;
    stats->diff_level = (int8_t)Difficulty_level;
    // Whole percent, rounded down: 45 kills of 60 robots give 75. A game without robots gives 0
    // instead of dividing by zero; the hostages below work the same way.
    stats->kill_ratio = (int16_t)(p->total_robots > 0 ? p->total_kills * 100 / p->total_robots : 0);
    stats->hostage_ratio = (int16_t)(p->hostages_all > 0 ? p->hostages_saved * 100 / p->hostages_all : 0);
    // f2i drops the fraction of a second; the hours are counted apart and added here, so 2 hours
    // and 65.5 seconds give 7265.
    stats->seconds = f2i(p->total_time) + p->total_hours * 3600;
}

// The first row with a smaller score decides, so an equal score ranks below the one already there.
// Against the default table 9000 takes place 2, after 10000 and 9000, and 1000 takes none.
int scores_place_of(int32_t score)
{
    for (int i = 0; i < MAX_HIGH_SCORES; i++)
        if (score > Scores.stats[i].score)
            return i;
    return -1;
}

// abort_flag matters just for a score without a place: it skips the screen then. A score that
// earns a place is entered, saved and shown either way.
void scores_maybe_add_player(int abort_flag)
{
    call_tracef("scores_maybe_add_player", "%d", abort_flag);
    // Read before the comparison, so that the place is found against the file's table and the
    // later write keeps its other entries.
    scores_read();
    int place = scores_place_of(Players[Player_num].score);
    if (place == -1) {
        if (abort_flag)
            return;
        scores_fill_struct(&Last_game);
        scores_view(10);
        return;
    }
    if (place == 0) {
        // Holds the 45 characters the input allows and a terminator; it starts empty, so leaving
        // the field blank stores "No Comment".
        char text[46] = "";
        nm_item m[2];
        nm_item_set(&m[0], NM_TYPE_TEXT, Text_string[46]);
        nm_item_set(&m[1], NM_TYPE_INPUT, text);
        m[1].text_len = 45;
        newmenu_do(Text_string[47], Text_string[49], 2, m, nullptr);
        str_copy(Scores.cool_saying, sizeof Scores.cool_saying, text[0] ? text : "No Comment");
    } else {
        // Places 1 to 9 use texts 58 to 66; place 0 has the input menu above instead.
        nm_messagebox(Text_string[47], 1, Text_string[34], "%s %s!", Text_string[48], Text_string[57 + place]);
    }
    // Runs from the bottom up so that each entry is copied before it is overwritten. For place 7,
    // row 8 moves to 9 and row 7 to 8; the old tenth entry drops out.
    for (int i = MAX_HIGH_SCORES - 1; i > place; i--)
        Scores.stats[i] = Scores.stats[i - 1];
    scores_fill_struct(&Scores.stats[place]);
    // The result isn't needed here, as a failed write has already told the player.
    scores_write();
    scores_view(place);
}

// ---- Texts and drawing ----

void int_to_string(int number, char *dest, size_t size)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number < 0 ? -number : number);
    char out[24];
    int n = 0, len = (int)std::strlen(digits);
    if (number < 0)
        out[n++] = '-';
    // A comma goes in when the digits still to come are a multiple of three. For 1234567 that is
    // at i = 1 and i = 4, giving 1,234,567; the test of i prevents a leading comma, and the sign
    // is not counted.
    for (int i = 0; i < len; i++) {
        if (i && (len - i) % 3 == 0)
            out[n++] = ',';
        out[n++] = digits[i];
    }
    out[n] = 0;
    str_copy(dest, size, out);
}

// A negative level is written as S and its absolute value: 1 and -2 give "1-S2".
void scores_levels_text(int start, int end, char *dest, size_t size)
{
    if (start == 0 || end == 0) {
        str_copy(dest, size, "");
        return;
    }
    std::snprintf(dest, size, "%s%d-%s%d", start < 0 ? "S" : "", start < 0 ? -start : start, end < 0 ? "S" : "",
                  end < 0 ? -end : end);
}

// Formats, turns every "1" into character 132 and draws it ending at x.
static void scores_rprintf(int x, int y, const char *format, ...) __attribute__((format(printf, 3, 4)));
static void scores_rprintf(int x, int y, const char *format, ...)
{
    char text[128];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    for (char *c = text; *c; c++)
        if (*c == '1')
            *c = (char)132;
    // Measured after the replacement, so the width subtracted from x belongs to the characters
    // really drawn.
    int w, h, aw;
    gr_get_string_size(text, &w, &h, &aw);
    gr_string(x - w, y, text);
}

// Draws one row in the font colour the caller has set, which lets the table and the pulse share
// it. Row 10 stands for Last_game and gets no number.
static void scores_draw_item(int i, const stats_info *stats)
{
    gr_set_curfont(Gamefonts[4]);
    // The first row stands apart at 66, rows 1 to 9 run from 83 to 155 in steps of 9, and row 10
    // sits at 172.
    int y = i == 0 ? 66 : i == 10 ? 172 : 74 + 9 * i;
    if (i != 10)
        scores_rprintf(57, y, "%d.", i + 1);
    // An entry without a name shows a single text in place of all the other columns.
    if (!stats->name[0]) {
        gr_printf(66, y, "%s", Text_string[67]);
        return;
    }
    gr_printf(66, y, "%s", stats->name);
    char text[32];
    int_to_string(stats->score, text, sizeof text);
    scores_rprintf(149, y, "%s", text);
    // The difficulty may come from the file, so a value outside 0 to 4 is shown as 0 rather than
    // picking an unrelated text.
    int diff = stats->diff_level >= 0 && stats->diff_level <= 4 ? stats->diff_level : 0;
    gr_printf(165, y, "%s", Text_string[312 + diff]);
    scores_levels_text(stats->starting_level, stats->ending_level, text, sizeof text);
    if (text[0])
        scores_rprintf(232, y, "%s", text);
    // 3725 seconds are drawn as 1:02:05.
    int h = stats->seconds / 3600, m = (stats->seconds / 60) % 60, s = stats->seconds % 60;
    scores_rprintf(276, y, "%d:%02d:%02d", h, m, s);
}

// The fade table holds 256 colours per level, so the level picks the row and the colour the
// column.
static int faded(int color, int level)
{
    return gr_fade_table[level * 256 + (color & 255)];
}

static void scores_draw_table(int highlight)
{
    nm_draw_background(0, 0, 319, 199);
    gr_set_curfont(Gamefonts[3]);
    gr_set_fontcolor(gr_find_closest_color(63, 63, 63), -1);
    gr_string(GR_STRING_CENTER, 15, Text_string[50]);
    gr_set_curfont(Gamefonts[4]);
    gr_set_fontcolor(gr_find_closest_color(62, 52, 10), -1);
    static const int heads[5] = {71, 122, 167, 210, 253};
    for (int i = 0; i < 5; i++)
        gr_printf(heads[i], 50, "%s", Text_string[51 + i]);
    // Shown in the plain view alone, the same view in which scores_view accepts Ctrl+R.
    if (highlight < 0)
        gr_string(GR_STRING_CENTER, 175, Text_string[437]);
    int grey = gr_find_closest_color(56, 56, 56);
    gr_set_fontcolor(grey, -1);
    gr_printf(GR_STRING_CENTER, 31, "%c%s%c  - %s", 34, Scores.cool_saying, 34, Scores.stats[0].name);
    for (int i = 0; i < MAX_HIGH_SCORES; i++) {
        // The rows darken downwards, from level 26 for the second to level 10 for the tenth; the
        // first keeps the full grey.
        gr_set_fontcolor(i == 0 ? grey : faded(grey, 26 - 2 * (i - 1)), -1);
        scores_draw_item(i, &Scores.stats[i]);
    }
    if (highlight == 10) {
        gr_set_fontcolor(grey, -1);
        scores_draw_item(10, &Last_game);
    }
}

// ---- The high-score screen ----

// 1 when a joystick or mouse button was pressed.
static int scores_button_pressed(void)
{
    for (int i = 0; i < 4; i++)
        if (joy_get_button_down_cnt(i))
            return 1;
    for (int i = 0; i < 3; i++)
        if (mouse_button_down_count(i))
            return 1;
    return 0;
}

// Runs until a key, a button, the time limit or a refused frame ends it. The outer loop goes round
// again just after the file was deleted, to read and show the table that results.
void scores_view(int highlight)
{
    if (!grd_curscreen)
        return;
    for (;;) {
        scores_read();
        set_screen_mode(SCREEN_MENU);
        gr_set_current_canvas(nullptr);
        scores_draw_table(highlight);
        gr_palette_fade_in(gr_palette, 32, 0);
        game_flush_inputs();
        // The clock of the pulse and the time limit: the game's, or the
        // frames shown under a fixed frame rate.
        int frames = 0;
        // Counting shown frames under a fixed frame rate makes the pulse and the limit fall on the
        // same frames in each run, however fast the machine is.
        auto now_of = [&frames] {
            return timer_fixed_fps() ? timer_fixed_frames_time(frames) : timer_get_fixed_seconds();
        };
        // Five minutes; it is tested for a highlighted row alone, so the plain view stays until
        // input ends it.
        fix limit = now_of() + 300 * F1_0;
        fix next_pulse = now_of();
        int pulse = 0, done = 0, again = 0;
        int grey = gr_find_closest_color(56, 56, 56);
        while (!done) {
            if (highlight >= 0) {
                fix now = now_of();
                if (now >= next_pulse) {
                    // 512 of the 65536 units in a second is 1/128 s, so the 64 levels take half a
                    // second a cycle when frames come fast enough. Counting from now means that a
                    // slow frame delays the pulse instead of making it catch up.
                    next_pulse = now + 512;
                    gr_set_fontcolor(faded(grey, Pulse_levels[pulse]), -1);
                    pulse = (pulse + 1) & 63;
                    // Just this row is drawn again, over its earlier copy; the rest of the table
                    // stays as scores_draw_table left it.
                    scores_draw_item(highlight, highlight == 10 ? &Last_game : &Scores.stats[highlight]);
                }
            }
            if (!nm_show_frame())
                break;
            frames++;
            // The plain view has no pulse to time, so it rests between frames.
            if (highlight < 0)
                timer_sleep_ms(5);
            // Takes the waiting keys in turn until one closes the screen or none is left.
            for (int key; (key = key_inkey()) != 0;) {
                if (key == (KEY_CTRLED | KEY_R) && highlight < 0) {
                    if (nm_messagebox(nullptr, 2, Text_string[33], Text_string[32], "%s", Text_string[438]) == 1) {
                        char path[600], found[600];
                        if (scores_path(path, sizeof path) && findfile_resolve(path, found, sizeof found))
                            std::remove(found);
                        gr_palette_fade_out(gr_palette, 32, 0);
                        // done leaves the frame loop and again sends the outer loop back to
                        // scores_read, which finds no file and sets the defaults.
                        again = done = 1;
                        break;
                    }
                    // The answer was no; the table is drawn again to cover the place of the
                    // message box.
                    scores_draw_table(highlight);
                } else if (key == KEY_PRINT_SCREEN) {
                    save_screen_shot(0);
                } else if (key == KEY_BACKSP) {
                    Int3();
                } else if (key == KEY_ESC || key == KEY_ENTER || key == KEY_SPACEBAR) {
                    done = 1;
                    break;
                }
            }
            if (scores_button_pressed())
                done = 1;
            if (highlight >= 0 && now_of() > limit)
                done = 1;
        }
        if (again)
            continue;
        gr_palette_fade_out(gr_palette, 32, 0);
        gr_set_current_canvas(nullptr);
        game_flush_inputs();
        return;
    }
}
