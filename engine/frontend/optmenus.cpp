// The option menus.
#include "engine/frontend/optmenus.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/key.h"
#include "engine/base/language.h"
#include "engine/base/settings.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/character/itemuse.h"
#include "engine/frontend/feentry.h"
#include "engine/frontend/feframe.h"
#include "engine/frontend/femenu.h"
#include "engine/frontend/script.h"
#include "engine/game/config.h"
#include "engine/sound/digi.h"
#include "engine/sound/music.h"
#include "engine/ui/controlmenus.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/newmenu.h"

// Ties the game's switches and graphics settings to two sets of menus: the zolfe_ ones run by
// newmenu during play and the fe_ ones run by fe_menu in the front end. Both take their rows from
// Impr_switch and Gfx_item, whose pointers lead straight to the global settings. Callbacks write a
// change into its setting while the menu is open, so leaving the menu does not undo it.
// zol_opts_save stores these settings once a menu is done, while the volumes and the stereo swap
// go out through WriteConfigFile. Rows without a setting pointer are plain text, and code that
// walks the table must test for that.
const impr_row Impr_switch[IMPR_ROWS] = {
    {"Improved physics", &Zol_improved_physics},
    {"Improved jump controls", &Zol_improved_jump},
    {"Crouch", &Zol_crouch},
    {"Improved AI", &Zol_improved_ai},
    {"Caster AI", &Zol_caster_ai},
    {"Improved 3D body", &Zol_improved_body},
    {"Target hint", &Zol_target_hint},
    {"Streaming safe music", &Zol_safe_music},
    {"Miss sound", &Zol_miss_sound},
    {"Rulebook items", &Zol_rulebook_items},
    {"Maximum HP on level up", &Zol_max_hp_level_up},
    {"Invisibility rules", &Zol_invis_rules},
    {"Verbose combat log", &Zol_verbose_combat},
    {"", nullptr},
    {"Restored and new content", nullptr},
    {"The dragon Ilvenastrix", &Zol_restored_dragon},
    {"New gear", &Zol_new_gear},
    {"The phylactery of the lich", &Zol_lich_phylactery},
    {"Single class mage and thief gear", &Zol_class_gear},
    {"Hidden curses", &Zol_hidden_curses},
    {"The body of Edrick", &Zol_edrick_body},
    {"Traps in scenery", &Zol_scenery_traps},
};

static const char *const Off_on[] = {"Off", "On"};
static const char *const Renderers[] = {"Software", "GPU"};
// Indexed by value minus the row's minimum: setting 0 is x1/2, 1 is x1 and 6 is x6. A list must
// have a name for each value from min to max.
static const char *const Scales[] = {"x1/2", "x1", "x2", "x3", "x4", "x5", "x6"};
static const char *const Shaders[] = {"Off", "Subtle", "VGA"};

// The order matters. The renderer must stay in row 0, since a change there refreshes the notes,
// and the rows from GFX_GPU_ONLY_FIRST on are the ones locked under the software renderer.
const gfx_row Gfx_item[GFX_ROWS] = {
    {"Renderer", &Zol_gpu_renderer, 0, 1, Renderers},
    {"Animation interpolation", &Zol_anim_interp, 0, 1, Off_on},
    {"4:3 screen", &Zol_fix_lowres_aspect, 0, 1, Off_on},
    {"Improved lighting", &Zol_improved_lighting, 0, 1, Off_on},
    {"Improved occlusion", &Zol_improved_occlusion, 0, 1, Off_on},
    {"Internal resolution", &Zol_render_scale, 0, 6, Scales},
    {"Upscaled textures", &Zol_upscaled_textures, 0, 1, Off_on},
    {"Upscaled movies", &Zol_upscaled_movies, 0, 1, Off_on},
    {"Improved models", &Zol_improved_models, 0, 1, Off_on},
    {"Anisotropic filtering", &Zol_anisotropic, 0, 1, Off_on},
    {"Ambient occlusion", &Zol_ambient_occlusion, 0, 1, Off_on},
    {"Shader", &Zol_shader, 0, 2, Shaders},
    {"Improved infravision", &Zol_improved_infravision, 0, 1, Off_on},
};

static int row_fixed(int row)
{
    // Worked out from the current renderer at each call, so switching the renderer locks or frees
    // the rows at once.
    return row >= GFX_GPU_ONLY_FIRST && !Zol_gpu_renderer;
}

const char *zolfe_graphics_note(int line)
{
    // The two lines form one sentence. With the GPU renderer they are empty but still there, so
    // the menu keeps its number of rows.
    if (Zol_gpu_renderer)
        return "";
    return zol_tr(line == 0 ? "The software renderer" : "ignores these settings.");
}

void zolfe_graphics_label(int row, char *buf, int size)
{
    const gfx_row &g = Gfx_item[row];
    int v = *g.setting;
    // The range test guards the name list against a stored value outside it: a scale of 9 is shown
    // as x9 instead of reading past the seven names. The tab parts the label from the value.
    if (g.names && v >= g.min && v <= g.max)
        snprintf(buf, (size_t)size, "%s\t%s", zol_tr(g.text), zol_tr(g.names[v - g.min]));
    else
        snprintf(buf, (size_t)size, "%s\tx%d", zol_tr(g.text), v);
}

// ---- in-game ----

static nm_item Impr_items[IMPR_ROWS];
static char Impr_labels[IMPR_ROWS][64];

static void impr_store(void)
{
    // Copies all check boxes, not just the changed one. Impr_items must have been filled from the
    // settings first, or this would clear them. The curse names are refreshed afterwards, when the
    // new values are in place.
    for (int r = 0; r < IMPR_ROWS; r++)
        if (Impr_switch[r].setting)
            *Impr_switch[r].setting = Impr_items[r].value ? 1 : 0;
    zol_char_curse_names();
}

static void impr_callback(int, nm_item *, int *, int)
{
    impr_store();
}

void zolfe_improvements_menu(void)
{
    // Items are filled anew at each opening, so they show changes made elsewhere, such as in the
    // front end's menu.
    for (int r = 0; r < IMPR_ROWS; r++) {
        str_copy(Impr_labels[r], sizeof Impr_labels[r], zol_tr(Impr_switch[r].text));
        if (Impr_switch[r].setting)
            nm_item_set(&Impr_items[r], NM_TYPE_CHECK, Impr_labels[r], *Impr_switch[r].setting ? 1 : 0);
        else
            nm_item_set(&Impr_items[r], NM_TYPE_TEXT, Impr_labels[r]);
    }
    newmenu_do1(nullptr, zol_tr("Improvements"), IMPR_ROWS, Impr_items, impr_callback, 0);
    // Stores once more after the menu has closed, to catch a change made after the last callback.
    // The menu's result is ignored: there is no cancelling.
    impr_store();
    zol_opts_save();
}

// The settings, then an empty row, then the two note lines at GFX_ROWS + 1 and GFX_ROWS + 2.
static nm_item Gfx_items[GFX_ROWS + 3];
static char Gfx_labels[GFX_ROWS][48];
static char Gfx_notes[2][64];
// The row chosen last, kept between openings so that the menu starts there again.
static int Gfx_last;

static void gfx_notes(void)
{
    for (int k = 0; k < 2; k++) {
        // Changes the text in the buffer the item was set up with, then flags the item for
        // redrawing.
        str_copy(Gfx_notes[k], sizeof Gfx_notes[k], zolfe_graphics_note(k));
        Gfx_items[GFX_ROWS + 1 + k].redraw = 1;
    }
}

static void gfx_relabel(int row)
{
    zolfe_graphics_label(row, Gfx_labels[row], sizeof Gfx_labels[row]);
    Gfx_items[row].redraw = 1;
    // Row 0 is the renderer, and the notes depend on it.
    if (row == 0)
        gfx_notes();
}

// The keys with bit 7 cleared: the keypad's arrows and the extended ones.
constexpr int GFX_LEFT = 0x4B, GFX_RIGHT = 0x4D, GFX_ENTER = 0x1C;

// Left, Right and Enter as the menu's key; 1 when the value changed.
static int gfx_step(int row, int key)
{
    const gfx_row &g = Gfx_item[row];
    // Left and Right stop at the ends, Enter goes round. With the shader at 2, the highest, Right
    // leaves 2 and returns 0, while Enter sets it to 0 and returns 1.
    int v = *g.setting, nv = v;
    if (key == GFX_LEFT)
        nv = v > g.min ? v - 1 : g.min;
    else if (key == GFX_RIGHT)
        nv = v < g.max ? v + 1 : g.max;
    else if (key == GFX_ENTER)
        nv = v >= g.max ? g.min : v + 1;
    if (nv == v)
        return 0;
    *g.setting = nv;
    return 1;
}

int zolfe_graphics_key_step(int row, int key)
{
    // The result is the key the menu goes on with: the same key if it is not for this function, 0
    // if it was used up here. The empty row and the notes let their keys through.
    if (row < 0 || row >= GFX_ROWS)
        return key;
    // F5 becomes Esc, which makes it close the menu.
    if (key == KEY_F5)
        return KEY_ESC;
    // Codes with modifier bits stay above these and match nothing.
    int k = key & ~0x80;
    if (k != GFX_LEFT && k != GFX_RIGHT && k != GFX_ENTER)
        return key;
    // On a locked row the key is swallowed rather than passed on, so Enter there does not count as
    // choosing the row.
    if (row_fixed(row))
        return 0;
    if (gfx_step(row, k))
        gfx_relabel(row);
    return 0;
}

static void gfx_callback(int, nm_item *, int *last_key, int citem)
{
    // Writing the result back through last_key is what hides a used key from the menu.
    if (last_key && *last_key)
        *last_key = zolfe_graphics_key_step(citem, *last_key);
}

// The widest text of font f: the label, a space and the value name of
// every row over all its values, and the note lines.
static int gfx_widest(font *f)
{
    if (!f)
        return 0;
    // This changes the font of the current canvas, so the caller has to have a canvas and must put
    // its font back.
    gr_set_curfont(f);
    auto width = [](const char *s) {
        int w, h, aw;
        gr_get_string_size(s, &w, &h, &aw);
        return w;
    };
    int widest = 0;
    for (int r = 0; r < GFX_ROWS; r++) {
        const gfx_row &g = Gfx_item[r];
        // All values are measured, not just the current one, because the width is fixed before the
        // menu opens and values change while it is up.
        for (int v = g.min; v <= g.max; v++) {
            char value[16];
            if (g.names)
                str_copy(value, sizeof value, zol_tr(g.names[v - g.min]));
            else
                snprintf(value, sizeof value, "x%d", v);
            int w = width(zol_tr(g.text)) + width(" ") + width(value);
            if (w > widest)
                widest = w;
        }
    }
    for (int k = 0; k < 2; k++) {
        int w = width(zol_tr(k == 0 ? "The software renderer" : "ignores these settings."));
        if (w > widest)
            widest = w;
    }
    return widest;
}

void zolfe_graphics_menu(void)
{
    int citem = Gfx_last;
    // The column fits every value of every row, so that a changed value
    // never runs into its label.
    canvas *cv = grd_curcanv;
    font *keep = cv ? cv->cv_font : nullptr;
    int width = -1;
    // Both fonts are measured and the wider result is used. Without a canvas there is nothing to
    // measure on and the width stays -1.
    if (cv) {
        int a = gfx_widest(Gamefonts[1]), b = gfx_widest(Gamefonts[2]);
        width = a > b ? a : b;
        cv->cv_font = keep;
    }
    // Each round rebuilds the labels and opens the menu again, so a value stepped after a choice
    // shows up without a call to gfx_relabel.
    for (;;) {
        for (int r = 0; r < GFX_ROWS; r++) {
            zolfe_graphics_label(r, Gfx_labels[r], sizeof Gfx_labels[r]);
            nm_item_set(&Gfx_items[r], NM_TYPE_MENU, Gfx_labels[r]);
        }
        nm_item_set(&Gfx_items[GFX_ROWS], NM_TYPE_TEXT, "");
        for (int k = 0; k < 2; k++)
            nm_item_set(&Gfx_items[GFX_ROWS + 1 + k], NM_TYPE_TEXT, Gfx_notes[k]);
        // Called after the note items are set up, since it also marks them for redrawing.
        gfx_notes();
        int choice = newmenu_do3(nullptr, zol_tr("Graphics"), GFX_ROWS + 3, Gfx_items, gfx_callback, citem, nullptr,
                                 width, -1);
        // A negative result or one of the three rows below the settings ends the loop.
        if (choice < 0 || choice >= GFX_ROWS)
            break;
        Gfx_last = citem = choice;
        // A row returned as chosen is stepped as Enter would do it, going round at the end. A
        // locked row keeps its value and the menu simply opens again.
        if (!row_fixed(choice))
            gfx_step(choice, GFX_ENTER);
    }
    zol_opts_save();
}

void zolfe_language_menu(void)
{
    char names[2][40];
    nm_item items[2];
    for (int k = 0; k < 2; k++) {
        str_copy(names[k], sizeof names[k], zol_lang_label(k));
        nm_item_set(&items[k], NM_TYPE_RADIO, names[k], k == Zol_language);
    }
    int choice = newmenu_do1(nullptr, zol_tr("Language"), 2, items, nullptr, Zol_language);
    // Enter chooses a row; a click or Space marks one, which counts as well.
    if (choice != 0 && choice != 1)
        choice = items[0].value ? 0 : 1;
    // The language is set and saved only when it differs, so closing the menu with the mark
    // unmoved does nothing.
    if (choice != Zol_language) {
        zol_lang_set(choice);
        zol_opts_save();
    }
}

// ---- front end ----

static fe_menu_item Fe_impr[IMPR_ROWS];

static void fe_impr_changed(fe_menu_item *item)
{
    // The row number comes from the item's place in Fe_impr, so this callback works only for items
    // of that array.
    int r = (int)(item - Fe_impr);
    if (r >= 0 && r < IMPR_ROWS && Impr_switch[r].setting) {
        *Impr_switch[r].setting = item->value ? 1 : 0;
        zol_char_curse_names();
    }
}

static void fe_improvements_menu(void)
{
    for (int r = 0; r < IMPR_ROWS; r++) {
        Fe_impr[r] = fe_menu_item{};
        // The label goes to fe_menu as the table has it, without the zol_tr of the in-game menu.
        Fe_impr[r].label = Impr_switch[r].text;
        if (Impr_switch[r].setting) {
            Fe_impr[r].type = 2;
            Fe_impr[r].value = *Impr_switch[r].setting ? 1 : 0;
            Fe_impr[r].maximum = 1;
            Fe_impr[r].changed = fe_impr_changed;
        } else
            Fe_impr[r].type = 4;
    }
    fe_menu("Improvements", nullptr, Fe_impr, IMPR_ROWS, 0, 1);
    zol_opts_save();
}

static fe_menu_item Fe_gfx[GFX_ROWS + 3];
static char Fe_gfx_notes[2][64];

static void fe_gfx_marks(void)
{
    // Rows before GFX_GPU_ONLY_FIRST are never locked, the renderer among them; otherwise there
    // would be no way back from the software renderer.
    for (int r = GFX_GPU_ONLY_FIRST; r < GFX_ROWS; r++)
        Fe_gfx[r].fixed = row_fixed(r) ? 1 : 0;
    for (int k = 0; k < 2; k++)
        str_copy(Fe_gfx_notes[k], sizeof Fe_gfx_notes[k],
                 Zol_gpu_renderer ? "" : (k == 0 ? "The software renderer" : "ignores these settings."));
}

static void fe_gfx_changed(fe_menu_item *item)
{
    int r = (int)(item - Fe_gfx);
    // The value is stored first and the marks are worked out after it, because a change in row 0
    // decides which rows are locked.
    if (r >= 0 && r < GFX_ROWS)
        *Gfx_item[r].setting = item->value;
    fe_gfx_marks();
}

static void fe_graphics_menu(void)
{
    for (int r = 0; r < GFX_ROWS; r++) {
        const gfx_row &g = Gfx_item[r];
        Fe_gfx[r] = fe_menu_item{};
        Fe_gfx[r].type = 6;
        Fe_gfx[r].label = g.text;
        Fe_gfx[r].value = *g.setting;
        Fe_gfx[r].minimum = g.min;
        Fe_gfx[r].maximum = g.max;
        Fe_gfx[r].names = g.names;
        Fe_gfx[r].changed = fe_gfx_changed;
    }
    Fe_gfx[GFX_ROWS] = fe_menu_item{};
    Fe_gfx[GFX_ROWS].type = 4;
    Fe_gfx[GFX_ROWS].label = "";
    for (int k = 0; k < 2; k++) {
        Fe_gfx[GFX_ROWS + 1 + k] = fe_menu_item{};
        Fe_gfx[GFX_ROWS + 1 + k].type = 4;
        Fe_gfx[GFX_ROWS + 1 + k].label = Fe_gfx_notes[k];
    }
    // Must follow the filling of the rows: assigning an empty fe_menu_item clears the fixed mark.
    fe_gfx_marks();
    fe_menu("Graphics", nullptr, Fe_gfx, GFX_ROWS + 3, 0, 1);
    key_text_mode(0);
    zol_opts_save();
}

void fe_language_menu(void)
{
    fe_menu_item items[2] = {};
    for (int k = 0; k < 2; k++) {
        items[k].type = FE_MI_RADIO;
        items[k].label = zol_lang_label(k);
        items[k].value = k == Zol_language;
    }
    int choice = fe_menu("Language", nullptr, items, 2, Zol_language, 1);
    // Unlike the in-game menu, only a returned row counts here; any other result leaves the
    // language alone.
    if ((choice == 0 || choice == 1) && choice != Zol_language) {
        zol_lang_set(choice);
        zol_opts_save();
    }
}

static int Options_last;

static void fe_music_changed(fe_menu_item *item)
{
    Config_midi_volume = (uint8_t)item->value;
    // The volume takes effect at once; the configuration file is written later, when the options
    // menu closes.
    zolmusic_set_volume_level(item->value);
}

static void fe_sound_changed(fe_menu_item *item)
{
    Config_digi_volume = (uint8_t)item->value;
    // The level 0 to 8 is scaled to 0 to 32768. The sample is played after that, so it is heard at
    // the new volume.
    digi_set_digi_volume(item->value * 4096);
    digi_play_sample(3107, 0x10000);
}

static void fe_reversed_changed(fe_menu_item *item)
{
    Config_channels_reversed = (uint8_t)item->value;
}

// The engine's controls menu over a black screen in the game palette; the
// front end's canvas, palette and a clean input afterwards.
static void controls_menu(void)
{
    // The canvas is remembered here because the controls menu runs on another one.
    canvas *before = grd_curcanv;
    gr_palette_clear();
    gr_set_current_canvas(nullptr);
    zol_load_palette();
    gr_palette_load(gr_palette);
    gr_clear_canvas(gr_find_closest_color(0, 0, 0));
    zol_kconfig_menu();
    gr_set_current_canvas(before);
    // zol_load_palette has replaced gr_palette, so the front end's colours are copied back before
    // they are loaded.
    std::memcpy(gr_palette, Fe_pal, sizeof Fe_pal);
    gr_palette_load(gr_palette);
    // Drops input left over from the controls menu, so that it does not act on the options menu
    // that opens next.
    fe_input_clear();
    key_flush();
}

static void fe_options_menu_run(void)
{
    for (;;) {
        // Built anew each round, so the rows show the current settings and texts after a submenu
        // such as the language one.
        fe_menu_item items[10] = {};
        auto set = [&](int k, uint32_t type, const char *label, int value, int max, void (*changed)(fe_menu_item *)) {
            items[k].type = type;
            items[k].label = label;
            items[k].value = value;
            items[k].maximum = max;
            items[k].changed = changed;
        };
        set(0, 1, engine_text(350), Config_midi_volume > 8 ? 8 : Config_midi_volume, 8, fe_music_changed);
        set(2, 1, engine_text(349), Config_digi_volume > 8 ? 8 : Config_digi_volume, 8, fe_sound_changed);
        set(4, 2, engine_text(351), Config_channels_reversed ? 1 : 0, 1, fe_reversed_changed);
        for (int k : {1, 3, 5}) {
            items[k].type = 4;
            items[k].label = "";
        }
        items[6].label = engine_text(353);
        items[7].label = "Improvements...";
        items[8].label = "Graphics...";
        items[9].label = "Language...";
        int choice = fe_menu(engine_text(208), nullptr, items, 10, Options_last, 1);
        // Rows 6 to 9 open a submenu; any other result closes the options.
        if (choice < 6 || choice > 9)
            return;
        // Remembered so that the menu comes back on the row whose submenu was just left.
        Options_last = choice;
        switch (choice) {
        case 6: controls_menu(); break;
        case 7: fe_improvements_menu(); break;
        case 8: fe_graphics_menu(); break;
        default: fe_language_menu(); break;
        }
        // A quit asked for inside a submenu must not bring the options menu up again.
        if (Fe_quit)
            return;
    }
}

void fe_options_menu(void)
{
    // The loop has more than one way out; running it as a function of its own brings all of them
    // to the write below.
    fe_options_menu_run();
    // The volumes and the stereo swap are the engine configuration's: its
    // file is written when the menu closes.
    WriteConfigFile();
}
