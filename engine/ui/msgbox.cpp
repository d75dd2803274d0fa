// Message boxes, the file picker, the list box and the directory scan.
#include "engine/ui/msgbox.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/calltrace.h"
#include "engine/base/error.h"
#include "engine/base/key.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/mem/mem.h"
#include "engine/ui/gamecanvas.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/newmenu.h"
#include "engine/ui/uihooks.h"
#include "engine/world/gamestate.h"
#include "platform/plat.h"

// Runs modal dialogs over the menu engine and the 2D library: question boxes, a file picker and a
// list of strings. A message box turns its variable arguments into menu items and text and leaves
// the loop to nm_menu_box, while the two lists run loops of their own. Each pass of such a loop
// settles the cursor, draws the changed rows, presents a frame and then acts on pointer and key.
// Both lists save part of the screen before drawing and put it back afterwards, together with
// keyd_repeat. The picker fills its list from a wildcard directory scan and repeats the scan after
// a deletion.
static const char MB_SRC[] = "engine/main/newmenu";

constexpr int KEY_PADENTER = 0x9C;
constexpr int KEY_CTRL_D = KEY_CTRLED | 0x20;
// Eight rows of 12 pixels make the 96 pixels that the pointer tests of both lists spell out as 95,
// so a change here must be carried there and into the box heights.
constexpr int LIST_ROWS = 8;
// Sizes both halves of the picker's memory block; the fixed first row of a player list counts
// towards it.
constexpr int MAX_FILES = 100;

// An index out of range or a missing string gives "", so the result can go straight to a %s.
static const char *text_of(int n)
{
    return n >= 0 && n < N_TEXT_STRINGS && Text_string[n] ? Text_string[n] : "";
}

// ---- Message boxes ----

static int nm_messagebox_va(const char *name, const char *title, nm_callback callback, int nchoices, va_list args)
{
    // The bound is the size of items. The arguments are read strictly in order: the choice texts,
    // the format, and what remains belongs to the format.
    ASSERT(nchoices <= 5, "nchoices <= 5", MB_SRC);
    nm_item items[5];
    for (int i = 0; i < nchoices; i++)
        nm_item_set(&items[i], NM_TYPE_MENU, va_arg(args, const char *));
    const char *format = va_arg(args, const char *);
    char text[MESSAGEBOX_TEXT_SIZE];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The format is translated before the arguments go in, so a translation has to keep the same
    // conversions in the same order. Text beyond 299 characters is cut.
    std::vsnprintf(text, sizeof text, zol_tr_fmt(format ? format : ""), args);
#pragma GCC diagnostic pop
    zol_lang_sex_text(text);
    call_tracef(name, "%s|%s", title ? title : "", text);
    return nm_menu_box(title, text, nchoices, items, callback);
}

int nm_messagebox(const char *title, int nchoices, ...)
{
    va_list args;
    va_start(args, nchoices);
    int r = nm_messagebox_va("nm_messagebox", title, nullptr, nchoices, args);
    va_end(args);
    return r;
}

int nm_messagebox1(const char *title, nm_callback callback, int nchoices, ...)
{
    va_list args;
    va_start(args, nchoices);
    int r = nm_messagebox_va("nm_messagebox1", title, callback, nchoices, args);
    va_end(args);
    return r;
}

// Works in place by turning spaces into newlines, so the length stays the same and no room is
// needed. With columns 4, "ab cd ef" becomes three lines: at the 'd' the space at index 2 is
// replaced, at the 'f' the one at index 5.
void nm_wrap_lines(char *text, int columns)
{
    int line_start = 0, last_space = -1;
    for (int i = 0; text[i]; i++) {
        if (text[i] == '\n') {
            line_start = i + 1;
            last_space = -1;
            continue;
        }
        if (text[i] == ' ')
            last_space = i;
        // The space is noted before this test, so one that stands exactly at the column limit can
        // still become the break. A word longer than the limit has no space to use and stays whole
        // until the next space after it.
        if (i - line_start >= columns && last_space > line_start) {
            text[last_space] = '\n';
            line_start = last_space + 1;
            last_space = -1;
        }
    }
}

// ---- The directory scan ----

// "*" any run, "?" any one character, others without regard to case.
static int nm_wildcard_match(const char *p, const char *s)
{
    // star is the latest "*" and resume the place in the name where its run ends for now. On a
    // mismatch the run grows by one character and matching restarts behind the star. "*.plr"
    // against "a.b.plr" fails at the 'b', lets the run grow to "a.b" and then matches.
    const char *star = nullptr, *resume = nullptr;
    while (*s) {
        if (*p == '*') {
            star = p++;
            resume = s;
        } else if (*p == '?' || (*p && std::toupper((unsigned char)*p) == std::toupper((unsigned char)*s))) {
            p++;
            s++;
        } else if (star) {
            p = star + 1;
            s = ++resume;
        } else {
            return 0;
        }
    }
    // The name is used up, so what is left of the pattern may consist of stars alone, which match
    // an empty run.
    while (*p == '*')
        p++;
    return *p == 0;
}

static void nm_findclose(nm_find *find)
{
    if (find->dir)
        plat_dir_close(find->dir);
    // Clearing the pointer makes a second close harmless and lets nm_findnext report the end
    // again.
    find->dir = nullptr;
}

// 0 and the next name, or 1 at the end (the scan is then closed).
static int nm_findnext(nm_find *find)
{
    if (!find->dir)
        return 1;
    while (const char *name = plat_dir_next(find->dir)) {
        // name holds 12 characters and the terminator; longer names are passed over rather than
        // cut, as a cut name would not open the file.
        if (std::strlen(name) > 12 || !nm_wildcard_match(find->pattern, name))
            continue;
        char path[400];
        std::snprintf(path, sizeof path, "%s%.255s", find->dir_part, name);
        if (!plat_is_regular_file(path))
            continue;
        str_copy(find->name, sizeof find->name, name);
        return 0;
    }
    nm_findclose(find);
    return 1;
}

// 0 and the first matching regular file's name, or 1 when none.
static int nm_findfirst(const char *path, nm_find *find)
{
    // Zeroed first, so that the early return below leaves a scan that counts as closed.
    std::memset(find, 0, sizeof *find);
    const char *sep = nullptr;
    for (const char *p = path; *p; p++)
        if (*p == '/' || *p == '\\' || *p == ':')
            sep = p;
    const char *pattern = sep ? sep + 1 : path;
    size_t dir_len = (size_t)(pattern - path);
    // The limits are the buffer sizes less the terminator.
    if (dir_len > 127 || std::strlen(pattern) > 31)
        return 1;
    std::memcpy(find->dir_part, path, dir_len);
    find->dir_part[dir_len] = 0;
    str_copy(find->pattern, sizeof find->pattern, pattern);
    find->dir = plat_dir_open(find->dir_part);
    return nm_findnext(find);
}

// Shell sort of 14-byte entries by their first 12; `other` (or null) moves alongside.
static void sort_entries(int n, char list[][14], char other[][14])
{
    // The gap halves down to 1, for 5 entries 2 and then 1; with fewer than two entries it starts
    // at 0 and nothing runs. The comparison is by byte value, so upper and lower case sort apart.
    for (int gap = n / 2; gap > 0; gap /= 2)
        for (int i = gap; i < n; i++)
            for (int j = i - gap; j >= 0 && std::strncmp(list[j], list[j + gap], 12) > 0; j -= gap) {
                char t[14];
                std::memcpy(t, list[j], 14);
                std::memcpy(list[j], list[j + gap], 14);
                std::memcpy(list[j + gap], t, 14);
                if (other) {
                    std::memcpy(t, other[j], 14);
                    std::memcpy(other[j], other[j + gap], 14);
                    std::memcpy(other[j + gap], t, 14);
                }
            }
}

void newmenu_file_sort(int n, char list[][14])
{
    sort_entries(n, list, nullptr);
}

// ---- The saved screen of the 320 x 200 lists ----

struct list_screen {
    bitmap *own; // when no off-screen canvas exists
    int x, y;    // the 320 x 200 area on the screen
};

static void list_save(list_screen *s)
{
    bitmap *screen = &grd_curscreen->sc_canvas.cv_bitmap;
    // The area is centred: on a 640 x 480 screen it starts at 160, 140. A smaller screen would
    // give a negative start, which becomes 0.
    s->x = (screen->bm_w - 320) / 2;
    s->y = (screen->bm_h - 200) / 2;
    if (s->x < 0)
        s->x = 0;
    if (s->y < 0)
        s->y = 0;
    bitmap *dst = VR_offscreen_buffer ? &VR_offscreen_buffer->cv_bitmap : nullptr;
    // own is set just in this fallback and later tells list_restore which buffer holds the pixels,
    // so it must be null on entry; both callers start from an empty list_screen.
    if (!dst || dst->bm_w < 320 || dst->bm_h < 200)
        dst = s->own = gr_create_bitmap(320, 200);
    gr_bm_bitblt(320, 200, 0, 0, s->x, s->y, screen, dst);
}

static void list_restore(list_screen *s)
{
    bitmap *src = s->own ? s->own : &VR_offscreen_buffer->cv_bitmap;
    gr_bm_bitblt(320, 200, s->x, s->y, 0, 0, src, &grd_curscreen->sc_canvas.cv_bitmap);
    if (s->own)
        gr_free_bitmap(s->own);
    s->own = nullptr;
}

// The cursor kept on the list and the first shown row on the cursor.
static void list_limit(int count, int *citem, int *first)
{
    // The upper bound comes first, so an empty list gives -1 here and then 0 below.
    if (*citem >= count)
        *citem = count - 1;
    if (*citem < 0)
        *citem = 0;
    if (*citem < *first)
        *first = *citem;
    // Scrolls just far enough to show the cursor as the last row: cursor 12 with first 0 gives
    // first 5, rows 5 to 12.
    if (*citem > *first + LIST_ROWS - 1)
        *first = *citem - (LIST_ROWS - 1);
    // Keeps the last page full. With fewer entries than rows this turns negative, and the next
    // test makes it 0.
    if (*first > count - LIST_ROWS)
        *first = count - LIST_ROWS;
    if (*first < 0)
        *first = 0;
}

// A wheel step scrolls the rows; the cursor stays on them.
static void list_wheel(int wheel, int count, int *citem, int *first)
{
    // Here the rows lead and the cursor follows, the reverse of list_limit. With 20 entries, first
    // 5 and cursor 12, a step of 2 gives first 3 and pulls the cursor to 10, so the next
    // list_limit has nothing to undo.
    if (!wheel)
        return;
    *first -= wheel;
    if (*first > count - LIST_ROWS)
        *first = count - LIST_ROWS;
    if (*first < 0)
        *first = 0;
    if (*citem < *first)
        *citem = *first;
    if (*citem > *first + LIST_ROWS - 1)
        *citem = *first + LIST_ROWS - 1;
}

// The movement keys of both lists; 1 when the key was one of them.
// Draws the rows that changed: all of them when the list scrolled (or all
// is set), else the rows the cursor left and reached.
template <class Row> static void list_draw_rows(Row row, int first, int *drawn_first, int citem, int old_citem, int all)
{
    // The callers start *drawn_first at -2, a value first does not take, which forces a full
    // drawing on the first pass.
    if (all || first != *drawn_first) {
        for (int k = 0; k < LIST_ROWS; k++)
            row(k);
        *drawn_first = first;
    } else if (citem != old_citem) {
        // The row the cursor left may lie outside the shown ones and is checked; the new one was
        // brought into view by list_limit.
        if (old_citem >= first && old_citem < first + LIST_ROWS)
            row(old_citem - first);
        row(citem - first);
    }
}

// Presents the frame, then reads the next key and, while the list holds the
// pointer, the pointer (*pointed 1); 0 when the platform asks to quit.
static int list_frame(int *frame, int *key, nm_ptr_state *p, int *pointed)
{
    // On a quit nothing is read, so key, pointer and *pointed keep what the caller gave them.
    if (!nm_show_frame())
        return 0;
    ++*frame;
    *key = key_inkey();
    *pointed = nm_pointer_held() && !Zol_fe_original_input;
    // p is filled in this case alone; callers must test *pointed before they look at it.
    if (*pointed)
        nm_ptr_read(p);
    return 1;
}

// May leave the cursor outside the list, as the next list_limit brings it back: a page up from row
// 3 gives -5 and ends at 0. The screenshot key counts as handled so that it does not reach the
// letter search.
static int list_move_key(int key, int count, int *citem)
{
    switch (key) {
    case 0x47:
    case 0xC7: *citem = 0; return 1;
    case 0x48:
    case 0xC8: *citem -= 1; return 1;
    case 0x49:
    case 0xC9: *citem -= LIST_ROWS; return 1;
    case 0x4F:
    case 0xCF: *citem = count - 1; return 1;
    case 0x50:
    case 0xD0: *citem += 1; return 1;
    case 0x51:
    case 0xD1: *citem += LIST_ROWS; return 1;
    case KEY_PRINT_SCREEN: Ui_game.screenshot(0); return 1;
    }
    return 0;
}

// The next entry after the cursor, wrapping, that begins with the key's character.
static void list_letter(int key, int count, int *citem, const char *(*entry)(int, void *), void *ctx)
{
    int ch = key_to_ascii(key);
    // Keys without a character are ignored, and an empty list must not reach the modulo below.
    if (ch < 0 || ch == 255 || count <= 0)
        return;
    // Starts behind the cursor and tries the cursor's own entry last: with 5 entries and the
    // cursor on 3 the order is 4, 0, 1, 2, 3. Pressing the same letter again therefore steps
    // through its entries.
    for (int n = 1; n <= count; n++) {
        int i = (*citem + n) % count;
        const char *e = entry(i, ctx);
        if (std::toupper((unsigned char)e[0]) == std::toupper(ch)) {
            *citem = i;
            return;
        }
    }
}

// ---- The file picker ----

struct file_list {
    char (*names)[14]; // as listed (player files without extension)
    char (*files)[14]; // the files on disk
    // Entries used in both arrays; index i means the same file in each.
    int count;
    int player, demo;
    char dir[128];
};

static const char *file_entry(int i, void *ctx)
{
    return static_cast<file_list *>(ctx)->names[i];
}

static void file_build(file_list *l, const char *filespec)
{
    l->count = 0;
    // Row 0 of a player list is a fixed text with no file behind it, marked by the empty file
    // name.
    if (l->player) {
        str_copy(l->names[0], 14, text_of(31));
        l->files[0][0] = 0;
        l->count = 1;
    }
    nm_find f;
    // Entries before this index stay out of the sort, which keeps the fixed row on top.
    int first = l->count;
    if (!nm_findfirst(filespec, &f)) {
        str_copy(l->dir, sizeof l->dir, f.dir_part);
        do {
            if (l->count >= MAX_FILES) {
                // nm_findnext closes the scan at its end, but here the loop stops early and has to
                // close it itself.
                nm_findclose(&f);
                break;
            }
            str_copy(l->files[l->count], 14, f.name);
            str_copy(l->names[l->count], 14, f.name);
            // "ace.plr" is listed as "ace", while files keeps the full name for the deletion.
            if (l->player)
                if (char *dot = std::strchr(l->names[l->count], '.'))
                    *dot = 0;
            l->count++;
        } while (!nm_findnext(&f));
    }
    // Sorted by the shown name, the file names moved alongside.
    sort_entries(l->count - first, l->names + first, l->files + first);
}

static const char *file_shown(const file_list *l, int i)
{
    // A leading '$' of a player entry is dropped both on the screen and in the name handed back.
    const char *n = l->names[i];
    return l->player && n[0] == '$' ? n + 1 : n;
}

static int file_player_entry(const file_list *l)
{
    // Starts at 1 because row 0 is no player.
    for (int i = 1; i < l->count; i++)
        if (str_caseeq(l->names[i], Players[Player_num].pilot_name))
            return i;
    return -1;
}

static void file_row(const file_list *l, int x0, int y0, int first, int k, int citem)
{
    int i = first + k;
    int y = y0 + 44 + 12 * k;
    gr_setcolor(gr_find_closest_color(0, 0, 0));
    // The row is cleared before the end test, so rows that lost their entry after a deletion turn
    // black.
    gr_rect(x0 + 100, y, x0 + 220, y + 12);
    if (i >= l->count)
        return;
    gr_set_curfont(Gamefonts[i == citem ? 2 : 1]);
    gr_set_fontcolor(gr_find_closest_color(i == citem ? 63 : 42, i == citem ? 63 : 42, i == citem ? 40 : 50), -1);
    gr_string(x0 + 105, y + 1, file_shown(l, i));
}

// Deletes the cursor entry after a question; 1 when a file was removed.
static int file_delete(file_list *l, int citem)
{
    if (l->player && citem == 0)
        return 0;
    int what = l->player ? 40 : 41;
    // Just the first choice, index 0, deletes; the second one and a cancelled box both keep the
    // file.
    if (nm_messagebox(nullptr, 2, text_of(32), text_of(33), "%s %s?", text_of(what), file_shown(l, citem)) != 0)
        return 0;
    char path[200];
    std::snprintf(path, sizeof path, "%s%s", l->dir, l->files[citem]);
    if (std::remove(path) != 0) {
        nm_messagebox(nullptr, 1, text_of(34), "%s %s %s", text_of(42), text_of(what), file_shown(l, citem));
        // A failed removal returns 1 as well, so the caller scans the directory again and redraws.
        return 1;
    }
    // The files numbered 0 to 9 that share the player's name go too, "ace.sg0" to "ace.sg9". Some
    // may not exist, so the results are ignored.
    if (l->player)
        for (int i = 0; i < 10; i++) {
            std::snprintf(path, sizeof path, "%s%s.sg%d", l->dir, l->names[citem], i);
            std::remove(path);
        }
    return 1;
}

int newmenu_get_filename(const char *title, const char *filespec, char *filename, int allow_abort)
{
    call_tracef("newmenu_get_filename", "%s", title ? title : "");
    if (!grd_curscreen) {
        filename[0] = 0;
        return 0;
    }
    int old_repeat = keyd_repeat;
    keyd_repeat = 1;
    file_list l;
    std::memset(&l, 0, sizeof l);
    // One block of 2 x 100 x 14 bytes: names is the first half and owns it, files points into the
    // second. Freeing names at the end releases both.
    l.names = (char(*)[14])mem_malloc(2 * MAX_FILES * 14, "Unknown", MB_SRC, __LINE__, 1);
    l.files = l.names + MAX_FILES;
    l.player = str_caseeq(filespec, "*.plr");
    l.demo = str_caseeq(filespec, "*.dem");
    file_build(&l, filespec);

    int result = 0, chosen = -1, shown = 0;
    list_screen screen = {};
    int bx = 0, by = 0;
    // With nothing but the fixed row there is no choice to offer; it is taken at once and no box
    // appears.
    if (l.player && l.count == 1) {
        chosen = 0;
    } else if (l.count == 0) {
        if (l.demo)
            nm_messagebox(nullptr, 1, text_of(34), "%s %s\n%s", text_of(35), text_of(36), text_of(37));
        else
            nm_messagebox(nullptr, 1, "Ok", "%s\n '%s' %s", text_of(38), filespec, text_of(39));
    } else {
        int citem = 0;
        if (l.player) {
            int p = file_player_entry(&l);
            citem = p >= 0 ? p : 0;
        }
        Ui_game.set_screen_mode(0);
        gr_set_current_canvas(nullptr);
        list_save(&screen);
        // Tells the cleanup that a screen was saved and the pointer begun; the short paths above
        // did neither.
        shown = 1;
        // On a 320 wide canvas this is (320 - 171) / 2 = 74, so the rx = bx - 74 below becomes 0
        // and file_row's offsets fit the plain layout.
        bx = (grd_curcanv->cv_bitmap.bm_w - 171) / 2;
        by = (grd_curcanv->cv_bitmap.bm_h - 171) / 2;
        if (bx < 0)
            bx = 0;
        if (by < 0)
            by = 0;
        nm_draw_background(bx, by, bx + 170, by + 170);
        gr_set_curfont(Gamefonts[3]);
        gr_set_fontcolor(gr_find_closest_color(42, 42, 42), -1);
        gr_string(GR_STRING_CENTER, by + 10, title ? title : "");
        nm_ptr_begin();
        // The rows of the 320 x 200 layout, placed with the box.
        int rx = bx - 74, ry = by;
        int first = -1, old_citem = citem, drawn_first = -2, frame = 0;
        for (;;) {
            // Has to come before the drawing: the handlers below and a rebuilt list may leave the
            // cursor out of range.
            list_limit(l.count, &citem, &first);
            gr_set_current_canvas(nullptr);
            list_draw_rows([&](int k) { file_row(&l, rx, ry, first, k, citem); }, first, &drawn_first, citem, old_citem,
                           0);
            old_citem = citem;
            int key = 0, pointed = 0;
            nm_ptr_state p;
            if (!list_frame(&frame, &key, &p, &pointed)) {
                // A caller that forbids aborting still gets a name when the platform quits: the
                // one under the cursor.
                if (!allow_abort)
                    chosen = citem;
                break;
            }
            if (pointed) {
                int mx = p.x - rx, my = p.y;
                int over = 99 < mx && mx <= 220 && ry + 44 <= my && my <= ry + 44 + 95;
                // Rows are 12 high: 30 pixels below the first row's top gives first + 2.
                int row = over ? first + (my - ry - 44) / 12 : -1;
                if (frame > 1 && row >= 0 && row < l.count) {
                    if (p.moved)
                        citem = row;
                    // A key read in the same frame takes precedence over the click.
                    if (p.left_pressed && !key) {
                        chosen = row;
                        break;
                    }
                } else if (frame > 1 && !key && p.right_pressed) {
                    key = KEY_ESC;
                }
                list_wheel(p.wheel, l.count, &citem, &first);
            }
            if (key == KEY_ESC) {
                // Without allow_abort the key is swallowed here and the loop goes on.
                if (allow_abort)
                    break;
            } else if (key == KEY_ENTER || key == KEY_PADENTER) {
                chosen = citem;
                break;
            } else if (key == KEY_CTRL_D) {
                if (((l.player && citem != 0) || l.demo) && file_delete(&l, citem)) {
                    // Read again from the disk, so count, order and the cursor's entry may all
                    // have changed.
                    file_build(&l, filespec);
                    if (l.player) {
                        int p = file_player_entry(&l);
                        if (p >= 0)
                            citem = p;
                        if (l.count == 1) {
                            chosen = 0;
                            break;
                        }
                    } else if (l.count == 0) {
                        break;
                    }
                    // first may be the same as before although the names differ, so a full drawing
                    // is forced.
                    drawn_first = -2;
                }
            } else if (key && !list_move_key(key, l.count, &citem)) {
                list_letter(key, l.count, &citem, file_entry, &l);
            }
        }
    }
    if (chosen >= 0) {
        // At most 12 characters and the terminator. Demo names keep their extension, player names
        // come without it.
        str_copy(filename, 13, l.player ? file_shown(&l, chosen) : l.names[chosen]);
        result = 1;
    }
    keyd_repeat = (uint8_t)old_repeat;
    if (shown) {
        nm_ptr_end();
        gr_set_current_canvas(nullptr);
        list_restore(&screen);
    }
    mem_free(l.names);
    return result;
}

// ---- The list box ----

static const char *listbox_entry(int i, void *ctx)
{
    // A null item shows as an empty row and is harmless to the letter search.
    const char *e = static_cast<char **>(ctx)[i];
    return e ? e : "";
}

static void listbox_row(char *items[], int nitems, int x, int y, int w, int first, int k, int citem)
{
    int i = first + k;
    int ry = y + 12 * k;
    gr_setcolor(gr_find_closest_color(0, 0, 0));
    gr_rect(x, ry - 1, x + w - 1, ry + 11);
    if (i >= nitems)
        return;
    gr_set_curfont(Gamefonts[i == citem ? 2 : 1]);
    gr_set_fontcolor(gr_find_closest_color(i == citem ? 63 : 42, i == citem ? 63 : 42, i == citem ? 40 : 50), -1);
    gr_string(x + 5, ry, listbox_entry(i, items));
}

int newmenu_listbox1(const char *title, int nitems, char *items[], int allow_abort, int default_item,
                     listbox_callback callback)
{
    if (!grd_curscreen)
        return -1;
    int old_repeat = keyd_repeat;
    keyd_repeat = 1;
    Ui_game.set_screen_mode(0);
    gr_set_current_canvas(nullptr);
    gr_set_curfont(Gamefonts[3]);
    const char *t = title ? title : "";
    int w, th, aw;
    gr_get_string_size(t, &w, &th, &aw);
    int W = w;
    for (int i = 0; i < nitems; i++) {
        int iw, ih;
        gr_get_string_size(listbox_entry(i, items), &iw, &ih, &aw);
        if (iw > W)
            W = iw;
    }
    W += 10;
    // With the cap of 290 and the 15 pixels added on each side, the box is at most 320 wide.
    if (W > 290)
        W = 290;
    int sw = grd_curcanv->cv_bitmap.bm_w, sh = grd_curcanv->cv_bitmap.bm_h;
    int X = (sw - W) / 2;
    // Centres title and rows together; for a 200 high screen and a title 10 high, Y is 44 + 15 =
    // 59. The minimum below keeps the title, drawn at Y - th - 5, from starting above the screen.
    int Y = (sh - th - 101) / 2 + th + 5;
    if (Y < th + 5)
        Y = th + 5;
    list_screen screen = {};
    // Must precede the background, which paints over these pixels.
    list_save(&screen);
    nm_draw_background(X - 15, Y - th - 20, X + W + 15, Y + 111);
    gr_set_curfont(Gamefonts[3]);
    gr_set_fontcolor(gr_find_closest_color(42, 42, 42), -1);
    gr_string(GR_STRING_CENTER, Y - th - 5, t);
    int citem = default_item < 0 || default_item >= nitems ? 0 : default_item;
    nm_ptr_begin();
    int first = -1, drawn_first = -2, old_citem = citem, frame = 0, result = -1, redraw_all = 0;
    for (;;) {
        gr_set_current_canvas(nullptr);
        if (nitems > 0)
            list_limit(nitems, &citem, &first);
        list_draw_rows([&](int k) { listbox_row(items, nitems, X, Y, W, first, k, citem); }, first, &drawn_first, citem,
                       old_citem, redraw_all);
        redraw_all = 0;
        old_citem = citem;
        int key = 0, pointed = 0;
        nm_ptr_state p;
        if (!list_frame(&frame, &key, &p, &pointed)) {
            result = allow_abort ? -1 : citem;
            break;
        }
        if (pointed) {
            int over = X <= p.x && p.x < X + W && Y - 1 <= p.y && p.y <= Y - 1 + 95;
            int row = over ? first + (p.y - Y + 1) / 12 : -1;
            if (frame > 1 && row >= 0 && row < nitems) {
                if (p.moved)
                    citem = row;
                if (p.left_pressed) {
                    citem = row;
                    // A click is turned into the enter key instead of ending the loop, so the
                    // callback sees it and can change it.
                    if (!key)
                        key = KEY_ENTER;
                }
            } else if (!key) {
                if (frame > 1 && p.right_pressed)
                    key = KEY_ESC;
                else
                    list_wheel(p.wheel, nitems, &citem, &first);
            }
        }
        // Runs between input and key handling, so what it does to the cursor, the items or the key
        // takes effect in this same pass. The full redraw is needed because changed texts alone
        // would not be noticed by list_draw_rows.
        if (callback && callback(&citem, &nitems, items, &key))
            redraw_all = 1;
        // Such values cannot be mistaken for an index or for the -1 of an abort, so they are
        // returned unchanged.
        if (key < -1) {
            result = key;
            break;
        }
        if (key == KEY_ESC) {
            if (allow_abort) {
                result = -1;
                break;
            }
        } else if (key == KEY_ENTER || key == KEY_PADENTER) {
            result = citem;
            break;
        } else if (key && !list_move_key(key, nitems, &citem)) {
            list_letter(key, nitems, &citem, listbox_entry, items);
        }
    }
    keyd_repeat = (uint8_t)old_repeat;
    nm_ptr_end();
    gr_set_current_canvas(nullptr);
    list_restore(&screen);
    return result;
}

int newmenu_listbox(const char *title, int nitems, char *items[], int allow_abort, listbox_callback callback)
{
    return newmenu_listbox1(title, nitems, items, allow_abort, 0, callback);
}
