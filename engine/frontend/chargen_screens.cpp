// Character creation's four picture screens: the callbacks the screen
// tables name and the flow from S1 to S4.
#include "engine/frontend/chargen.h"

#include <cstdio>
#include <cstring>

#include "engine/2d/gr.h"
#include "engine/base/language.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/frontend/feframe.h"
#include "engine/frontend/femedia.h"
#include "engine/frontend/femenu.h"
#include "engine/frontend/fescreen.h"
#include "engine/frontend/fescreens.h"
#include "engine/frontend/script.h"
#include "engine/sound/digi.h"

// These callbacks read and change one shared state, Fe_cg, and keep the pictures already played so
// each frame can redraw them. A navigation callback sets Fe_cg.delta and clears the screen's stay;
// the leave tests then check the choice a forward step needs, and a refusal zeroes delta.
// fe_new_character runs one screen at a time and adds delta to screen_index until the index leaves
// 0..3, cont is cleared or the front end quits. Only an index past 3 with cont still set builds
// the character.
constexpr int SOUND_PAGE_TURN = 3100;
constexpr int STREAM_BOOK = 0;
constexpr int STREAM_ROLL = 44;

// Owned here: null while nothing is shown, and freed through free_bm before another picture is
// stored. Class_bm has the order of Cg_classes.
static bitmap *Book_bm, *Figure_bm, *Class_bm[4];
// The hints that need formatting share this buffer, so a returned pointer keeps its text only
// until the next such hint.
static char Hint[256];

// Takes the pointer by reference to null it, so a second call does nothing and draw_at skips the
// picture.
static void free_bm(bitmap *&bm)
{
    if (bm)
        gr_free_bitmap(bm);
    bm = nullptr;
}

static void free_class_pictures(void)
{
    for (bitmap *&bm : Class_bm)
        free_bm(bm);
}

static void free_pictures(void)
{
    free_bm(Book_bm);
    free_bm(Figure_bm);
    free_class_pictures();
}

// The position comes from the bitmap itself; a null picture, one not chosen, draws nothing.
static void draw_at(bitmap *bm)
{
    if (bm)
        fe_blit(bm, bm->bm_x, bm->bm_y, 255);
}

// The last frame of a stream (null when it has none).
static bitmap *last_frame(int n)
{
    if (n < 0)
        return nullptr;
    int x, y, w, h, frames = 0;
    fe_stream_info(n, &x, &y, &w, &h, &frames);
    return frames > 0 ? fe_stream_frame(n, frames - 1) : nullptr;
}

static void refuse(int text)
{
    fe_help_message(fe_text(text));
    fe_refuse();
}

static void refuse_text(const char *text)
{
    fe_help_message(text);
    fe_refuse();
}

// Turns a class bit into its place in Cg_classes, for example 4 (mage) into 2; -1 for a bit of no
// class.
static int class_index_of_bit(int bit)
{
    for (int k = 0; k < 4; k++)
        if (Cg_classes[k].bit == bit)
            return k;
    return -1;
}

// Translates the race name for the sex first, then puts it into the translated "Male %s" or
// "Female %s". The static buffer is overwritten by the next call.
static const char *sex_race(void)
{
    static char buf[96];
    const char *race = zol_tr_sex(Cg_races[Fe_cg.race].name, Fe_cg.sex);
    std::snprintf(buf, sizeof buf, zol_tr_fmt(Fe_cg.sex ? "Female %s" : "Male %s"), race);
    return buf;
}

// ---- Flow callbacks ----

void cc_next_screen(fe_screen *s, uint32_t)
{
    Fe_cg.delta = 1;
    s->stay = 0;
}

void cc_previous_screen(fe_screen *s, uint32_t)
{
    Fe_cg.delta = -1;
    s->stay = 0;
}

// Asks only when a figure is chosen, as there is nothing to lose before; any answer but 0 keeps
// the screen.
void cc_abandon(fe_screen *s, uint32_t)
{
    if (Fe_cg.chosen) {
        int r = fe_message_box(nullptr, fe_text(630), 2, fe_text(32), fe_text(33));
        if (r != 0)
            return;
    }
    // The cleared cont ends the loop in fe_new_character and keeps it from building. The leave
    // tests let a delta of 0 through, so abandoning needs no valid choice.
    Fe_cg.screen_index = 0;
    Fe_cg.delta = 0;
    Fe_cg.cont = 0;
    s->stay = 0;
}

void cc_quick_random(fe_screen *s, uint32_t)
{
    // Both are read before the random choices are made, since afterwards the player's own choices
    // could not be told from the new ones.
    int had_figure = Fe_cg.chosen, had_class = Fe_cg.class_mask != 0;
    fe_cg_quick_random();
    if (!had_figure) {
        free_bm(Book_bm);
        // The stream number is the race here; race 0 gives STREAM_BOOK. Taking the last frame
        // shows the end of an animation without playing it.
        Book_bm = last_frame(Fe_cg.race);
        free_bm(Figure_bm);
        Figure_bm = last_frame(Cg_races[Fe_cg.race].figure_seq[Fe_cg.sex]);
        free_class_pictures();
    }
    if (!had_class)
        for (int k = 0; k < 4; k++)
            if (Fe_cg.class_mask & Cg_classes[k].bit) {
                free_bm(Class_bm[k]);
                Class_bm[k] = last_frame(Cg_classes[k].select_stream);
            }
    s->stay = 0;
}

// ---- S1 ----

static void draw_s1(void)
{
    draw_at(Book_bm);
    draw_at(Figure_bm);
    if (Fe_cg.book_open)
        fe_string(Fe_font_s, 460, 136, 1, -1, fe_fetxt(Fe_cg.race));
}

static void drop_figure(void)
{
    if (!Fe_cg.chosen)
        return;
    // Entries 2 and 3 of figure_seq are the drops for male and female. The bitmap returned by the
    // play is ours to free, and after a drop there is nothing to keep.
    bitmap *bm = fe_stream_play(Cg_races[Fe_cg.race].figure_seq[2 + Fe_cg.sex], nullptr);
    if (bm)
        gr_free_bitmap(bm);
    free_bm(Figure_bm);
    Fe_cg.chosen = 0;
}

// step is -1 or 1, and step > 0 picks the entry of turn_seq. A stream of -1 marks the first or
// last page, where the turn is refused before anything changes.
static void turn_page(int step)
{
    int stream = Cg_races[Fe_cg.race].turn_seq[step > 0];
    if (stream < 0) {
        refuse(step > 0 ? 714 : 715);
        return;
    }
    // Must come before the race changes, because the drop animation is looked up by the current
    // race.
    drop_figure();
    // The allowed class masks depend on the race, so the classes go with it, and the rolls are
    // marked stale for fe_cg_enter_abilities.
    Fe_cg.class_mask = 0;
    free_class_pictures();
    Fe_cg.slots_stale = 1;
    digi_play_sample(SOUND_PAGE_TURN, F1_0);
    bitmap *bm = fe_stream_play(stream, nullptr);
    if (bm) {
        free_bm(Book_bm);
        Book_bm = bm;
    }
    Fe_cg.race += step;
}

void cc_previous_race(fe_screen *, uint32_t)
{
    turn_page(-1);
}
void cc_next_race(fe_screen *, uint32_t)
{
    turn_page(1);
}

// A click on the chosen figure only drops it; a click on the other one drops the first and then
// selects the second.
static void choose_figure(int sex)
{
    if (Fe_cg.chosen) {
        int same = Fe_cg.sex == sex;
        drop_figure();
        if (same)
            return;
    }
    // Cleared before the play because draw_s1, which draws Figure_bm, is handed to it.
    free_bm(Figure_bm);
    Figure_bm = fe_stream_play(Cg_races[Fe_cg.race].figure_seq[sex], draw_s1);
    Fe_cg.sex = sex;
    Fe_cg.chosen = 1;
}

void cc_male_figure(fe_screen *, uint32_t)
{
    choose_figure(0);
}
void cc_female_figure(fe_screen *, uint32_t)
{
    choose_figure(1);
}

// The book opens once in a creation: book_open makes later visits return at once, with the page
// kept in Book_bm.
void cc_s1_enter(fe_screen *)
{
    if (Fe_cg.book_open)
        return;
    // 0x8000 is 0.5 in 16.16 fixed point. Frames with nothing drawn by this loop run for that long
    // before the book opens.
    fix until = fe_time() + 0x8000;
    while (fe_time() < until && !Fe_quit) {
        if (!fe_frame_begin())
            return;
        fe_frame_end();
    }
    free_bm(Book_bm);
    Book_bm = fe_stream_play(STREAM_BOOK, nullptr);
    Fe_cg.book_open = 1;
}

void cc_s1_draw(fe_screen *)
{
    draw_s1();
}

int cc_s1_leave(fe_screen *)
{
    if (Fe_cg.delta <= 0 || Fe_cg.chosen)
        return 1;
    refuse(712);
    // Zeroed so the refused step is not still pending when another callback ends the screen.
    Fe_cg.delta = 0;
    return 0;
}

const char *cc_creation_hint(uint32_t arg)
{
    switch (arg) {
    case 0:
        if (Fe_cg.chosen)
            std::snprintf(Hint, sizeof Hint, zol_tr_fmt("Quickly generate a %s character"), sex_race());
        else
            std::snprintf(Hint, sizeof Hint, "%s %s", fe_text(632), fe_text(633));
        return Hint;
    case 2: return zol_tr("Return to main menu");
    case 3: return fe_text(Fe_cg.chosen ? 611 : 612);
    // On the first and last race the hint is the same text turn_page refuses with.
    case 4: return fe_text(Fe_cg.race == 0 ? 715 : 710);
    case 6: return fe_text(Fe_cg.race == 5 ? 714 : 711);
    case 5:
    case 7: {
        int sex = arg == 7;
        // sex_race can't serve here: it names the chosen sex, while this hint is about the figure
        // pointed at.
        const char *race = zol_tr_sex(Cg_races[Fe_cg.race].name, sex);
        char who[96];
        std::snprintf(who, sizeof who, zol_tr_fmt(sex ? "Female %s" : "Male %s"), race);
        if (Fe_cg.chosen && Fe_cg.sex == sex)
            std::snprintf(Hint, sizeof Hint, zol_tr_fmt("You have selected a %s"), who);
        else {
            char line[160];
            std::snprintf(line, sizeof line, zol_tr_fmt("Click here to select a %s"), who);
            std::snprintf(Hint, sizeof Hint, "%s\n%s", line, fe_text(610));
        }
        return Hint;
    }
    default: return nullptr;
    }
}

// ---- S2 ----

void cc_class_toggle(fe_screen *, uint32_t arg)
{
    // Arguments 4..7 become the class bits 1, 2, 4 and 8; 6 gives 1 << 2 = 4, the mage.
    int k = class_index_of_bit(1 << (arg - 4));
    if (k < 0)
        return;
    // Read before the toggle changes the mask, to know afterwards whether to play the drop or the
    // selection.
    int had = Fe_cg.class_mask & Cg_classes[k].bit;
    int refused = fe_cg_class_toggle(k);
    if (refused) {
        refuse(refused);
        return;
    }
    if (had) {
        bitmap *bm = fe_stream_play(Cg_classes[k].drop_stream, nullptr);
        if (bm)
            gr_free_bitmap(bm);
        free_bm(Class_bm[k]);
    } else {
        free_bm(Class_bm[k]);
        Class_bm[k] = fe_stream_play(Cg_classes[k].select_stream, nullptr);
    }
}

void cc_s2_draw(fe_screen *)
{
    for (bitmap *bm : Class_bm)
        draw_at(bm);
}

int cc_s2_leave(fe_screen *)
{
    if (Fe_cg.delta <= 0 || Fe_cg.class_mask)
        return 1;
    refuse(713);
    Fe_cg.delta = 0;
    return 0;
}

const char *cc_class_hint(uint32_t arg)
{
    char classes[64];
    fe_cg_class_names(Fe_cg.class_mask, classes, sizeof classes);
    switch (arg) {
    case 0:
        std::snprintf(Hint, sizeof Hint, zol_tr_fmt("Quickly generate a %s %s character"), sex_race(), classes);
        return Hint;
    case 2: return zol_tr("Return to Race and Gender Screen");
    case 3: return fe_text(Fe_cg.class_mask ? 613 : 614);
    case 4:
    case 5:
    case 6:
    case 7: {
        int k = class_index_of_bit(1 << (arg - 4));
        const cg_class &c = Cg_classes[k];
        // A class not yet chosen is tried together with the chosen ones, so the hint tells
        // beforehand whether the race allows the combination.
        if (!(Fe_cg.class_mask & c.bit))
            return fe_text(fe_cg_mask_allowed(Fe_cg.race, Fe_cg.class_mask | c.bit) ? c.desc_text : 615);
        const char *form = fe_text(Fe_cg.class_mask == c.bit ? 634 : 635);
        if (Fe_cg.class_mask == c.bit) {
            // The text is used as a format, so one whose conversions differ from the arguments
            // passed is replaced by a plain form.
            if (!zol_lang_same_conversions("%s", form))
                form = "%s";
            std::snprintf(Hint, sizeof Hint, form, fe_text(c.name_text));
        } else {
            if (!zol_lang_same_conversions("%s %s", form))
                form = "%s: %s";
            std::snprintf(Hint, sizeof Hint, form, classes, fe_text(c.name_text));
        }
        return Hint;
    }
    default: return nullptr;
    }
}

// ---- S3 ----

void cc_roll(fe_screen *, uint32_t)
{
    // The new values are in the state before the animation starts; its final bitmap is not kept.
    fe_cg_roll();
    bitmap *bm = fe_stream_play(STREAM_ROLL, nullptr);
    if (bm)
        gr_free_bitmap(bm);
}

void cc_ability_pick(fe_screen *, uint32_t arg)
{
    int help = fe_cg_pick((int)arg, Fe_rdown);
    if (help)
        refuse(help);
}

// Joins prefix, sex letter and race picture, so a female human on S3 is "p3fhu". Places are
// indexed by race * 2 + sex, 0 to 11.
static void figure_picture(const char *prefix, const int16_t (*place)[2])
{
    char name[16];
    const cg_race &r = Cg_races[Fe_cg.race];
    std::snprintf(name, sizeof name, "%s%c%s", prefix, Fe_cg.sex ? 'f' : 'm', r.picture);
    int key;
    bitmap *bm = fe_egg_bitmap(name, &key);
    if (bm) {
        int i = Fe_cg.race * 2 + Fe_cg.sex;
        fe_blit(bm, place[i][0], place[i][1], key);
    }
}

// The adjustments shown right of a row's final value.
static void adjustments(int row, int v, char *out, int size)
{
    // The tables cover values 1..19, so others use the nearest end: 18 reads index 17, and 25
    // reads 18.
    int i = v < 1 ? 0 : v > 19 ? 18 : v - 1;
    switch (row) {
    case CG_STR: {
        int hit = Str_hit[i], dmg = Str_damage[i];
        std::snprintf(out, (size_t)size, "%+d %s %+d %s", hit, fe_text(622), dmg, fe_text(623));
        return;
    }
    case CG_DEX: std::snprintf(out, (size_t)size, "%+d %s", Dex_armor[i], fe_text(624)); return;
    case CG_CON:
        // The second row of the table is for characters with the fighter class, alone or combined.
        std::snprintf(out, (size_t)size, "%+d %s", Con_hp[(Fe_cg.class_mask & CG_FIGHTER) != 0][i], fe_text(625));
        return;
    case CG_INT: std::snprintf(out, (size_t)size, "%d %s", Int_spells[i], fe_text(626)); return;
    case CG_WIS: {
        // Lists only the spell levels with a bonus, as in "L1 +2, L2 +1"; with none the text
        // starts with "0".
        char list[64] = "";
        for (int l = 0; l < 4; l++)
            if (Wis_bonus[l][i]) {
                size_t len = std::strlen(list);
                std::snprintf(list + len, sizeof list - len, "%sL%d +%d", len ? ", " : "", l + 1, Wis_bonus[l][i]);
            }
        std::snprintf(out, (size_t)size, "%s %s", list[0] ? list : "0", fe_text(627));
        return;
    }
    default: std::snprintf(out, (size_t)size, "%+d %s", Cha_react[i], fe_text(628)); return;
    }
}

void cc_s3_draw(fe_screen *)
{
    const fe_creation &c = Fe_cg;
    figure_picture("p3", Cg_figure_s3);
    static const int slot_y[6] = {72, 111, 150, 189, 228, 267};
    char buf[96];
    for (int s = 0; s < CG_ABILITIES; s++)
        if (c.src[s]) {
            std::snprintf(buf, sizeof buf, "%d", c.src[s]);
            fe_string_in(Fe_font_m, 168, slot_y[s], 96, 38, 1, -1, buf);
        }
    // The widest ability name sets where the values start, so they line up in any language.
    int widest = 0;
    for (int r = 0; r < CG_ABILITIES; r++) {
        int w = 0, h = 0;
        fe_string_size(Fe_font_m, fe_text(655 + r), &w, &h);
        widest = w > widest ? w : widest;
    }
    for (int r = 0; r < CG_ABILITIES; r++) {
        int y = 121 + 31 * r;
        fe_string(Fe_font_m, 304, y, 5, -1, fe_text(655 + r));
        if (!c.row_value[r])
            continue;
        int p;
        // Worked out again for each frame from the row's value and points, so the state keeps the
        // two parts and never the sum.
        int v = fe_cg_final(r, c.row_value[r], c.row_bonus[r], &p);
        // Only a fighter's strength of 18 or more shows a percentile; a percentile of 0 prints as
        // 18/00.
        if (r == CG_STR && (c.class_mask & CG_FIGHTER) && v >= 18)
            std::snprintf(buf, sizeof buf, "%d/%02d", v, p);
        else
            std::snprintf(buf, sizeof buf, "%d", v);
        int x = 304 + widest + 8;
        fe_string(Fe_font_m, x, y, c.row_bonus[r] ? 7 : 1, -1, buf);
        int w = 0, h = 0;
        // Reserves the room of the longest form, so the notes line up whether or not a percentile
        // is shown.
        fe_string_size(Fe_font_m, "00/00 ", &w, &h);
        int lo = Cg_races[c.race].min[r], hi = Cg_races[c.race].max[r];
        // A chosen class lifts the minimum of its prime ability to 9: a race minimum of 3 becomes
        // 9, while one of 12 stays.
        for (const cg_class &k : Cg_classes)
            if ((c.class_mask & k.bit) && k.prime == r && lo < 9)
                lo = 9;
        if (v < lo || v > hi) {
            std::snprintf(buf, sizeof buf, "%s %d", fe_text(v < lo ? 620 : 621), v < lo ? lo : hi);
            fe_string(Fe_font_s, x + w, y, 4, -1, buf);
        } else {
            adjustments(r, v, buf, sizeof buf);
            fe_string(Fe_font_s, x + w, y, 3, -1, buf);
        }
    }
    if (c.generated) {
        std::snprintf(buf, sizeof buf, "%d", c.bonus_box);
        fe_string_in(Fe_font_m, 452, 352, 80, 48, 6, -1, buf);
    }
    // Drawn last, so what the pointer carries lies over the rest. The colours follow the screen: 1
    // for a plain value, 6 for points from the box, 7 for both together.
    if (c.holding) {
        int slot = 7;
        if (c.held_value && c.held_bonus)
            std::snprintf(buf, sizeof buf, "%d+%d", c.held_value, c.held_bonus);
        else if (c.held_value)
            std::snprintf(buf, sizeof buf, "%d", c.held_value), slot = 1;
        else
            std::snprintf(buf, sizeof buf, "+%d", c.held_bonus), slot = 6;
        int w = 0, h = 0;
        fe_string_size(Fe_font_m, buf, &w, &h);
        int x = Fe_mx + 12, y = Fe_my;
        // The outer box is one pixel larger on each side than the inner one, which leaves a thin
        // frame.
        fe_rect(x - 2, y - 2, w + 4, h + 4, fe_hue(7));
        fe_rect(x - 1, y - 1, w + 2, h + 2, fe_hue(0));
        fe_string(Fe_font_m, x, y, slot, -1, buf);
    }
}

int cc_s3_leave(fe_screen *)
{
    if (Fe_cg.delta <= 0)
        return 1;
    char msg[256];
    if (fe_cg_check(msg, sizeof msg)) {
        // A static copy, because msg ends with this call while the help message may still be
        // shown.
        static char shown[256];
        std::snprintf(shown, sizeof shown, "%s", msg);
        refuse_text(shown);
        Fe_cg.delta = 0;
        return 0;
    }
    // Reached only on the way forward with the check passed; going back leaves held values in the
    // hand.
    fe_cg_finish_abilities();
    return 1;
}

const char *cc_ability_summary(uint32_t arg)
{
    return cc_summary(arg);
}

const char *cc_summary(uint32_t)
{
    char classes[64];
    fe_cg_class_names(Fe_cg.class_mask, classes, sizeof classes);
    std::snprintf(Hint, sizeof Hint, zol_tr_fmt("I am a %s %s"), sex_race(), classes);
    return Hint;
}

// ---- S4 ----

static int portrait_frames(void)
{
    fe_sequence *seq = fe_seq_get(Fe_cg.sex ? 22 : 21);
    // At least 1 even without a sequence, so the modulo in cc_portrait_step never divides by zero.
    return seq && seq->count > 0 ? seq->count : 1;
}

void cc_s4_enter(fe_screen *)
{
    fe_cg_enter_portrait(portrait_frames());
}

void cc_portrait_step(fe_screen *, uint32_t arg)
{
    int n = portrait_frames();
    // Adding n - 1 steps back without going negative: with 10 frames, portrait 0 becomes 9.
    Fe_cg.portrait = (Fe_cg.portrait + (arg == 3 ? 1 : n - 1)) % n;
}

void cc_name_entry(fe_screen *, uint32_t)
{
    char name[64];
    // The box edits a copy, so cancelling or an empty entry keeps the old name. 15 characters and
    // the terminator fill Fe_cg.name.
    std::snprintf(name, sizeof name, "%s", Fe_cg.name);
    static const char allowed[] = "azAZ09--__  \"\"";
    if (fe_input_box(fe_text(422), name, 15, allowed) && name[0])
        std::snprintf(Fe_cg.name, sizeof Fe_cg.name, "%.15s", name);
}

void cc_alignment(fe_screen *, uint32_t arg)
{
    // Only argument 8, Lawful Good, has a message; another alignment that is not taken stays
    // silent.
    if (!fe_cg_set_alignment((int)arg) && arg == 8)
        refuse_text(zol_tr("Thieves can not have a\nLawful Good alignment"));
}

void cc_s4_draw(fe_screen *)
{
    figure_picture("p4", Cg_figure_s4);
    fe_sequence *seq = fe_seq_get(Fe_cg.sex ? 22 : 21);
    // portrait_frames reports 1 even for a missing sequence, so the frame itself is tested before
    // it is drawn.
    if (seq && Fe_cg.portrait < seq->count && seq->frames[Fe_cg.portrait])
        fe_blit_part(seq->frames[Fe_cg.portrait], 0, 0, 108, 119, 245, 145, -1);
    const cg_alignment &a = Cg_alignments[Fe_cg.alignment];
    int key;
    if (bitmap *bm = fe_egg_bitmap(a.label, &key))
        fe_blit(bm, a.x, a.y, key);
    fe_string_in(Fe_font_m, 46, 112, 147, 46, 7, -1, Fe_cg.name);
}

int cc_s4_leave(fe_screen *)
{
    if (Fe_cg.delta <= 0 || Fe_cg.name[0])
        return 1;
    refuse(774);
    Fe_cg.delta = 0;
    return 0;
}

// ---- The flow ----

int fe_new_character(void)
{
    static fe_screen *const screens[4] = {&S1, &S2, &S3, &S4};
    fe_cg_reset();
    free_pictures();
    // Lent for the length of the flow, so translations follow the sex as it changes; set back to
    // null on the way out.
    Zol_lang_sex_ptr = &Fe_cg.sex;
    while (Fe_cg.cont && Fe_cg.screen_index >= 0 && Fe_cg.screen_index <= 3 && !Fe_quit) {
        // Index 2 is S3. This runs on each entry, from S2 or back from S4, before the screen can
        // show stale rolls.
        if (Fe_cg.screen_index == 2)
            fe_cg_enter_abilities();
        fe_run_screen(screens[Fe_cg.screen_index]);
        Fe_cg.screen_index += Fe_cg.delta;
        // Cleared after use, so the next screen starts with no step pending.
        Fe_cg.delta = 0;
    }
    free_pictures();
    Zol_lang_sex_ptr = nullptr;
    if (Fe_cg.cont && !Fe_quit && Fe_cg.screen_index > 3) {
        fe_cg_build();
        return 1;
    }
    return 0;
}
