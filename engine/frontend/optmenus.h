#pragma once
// The option menus: Improvements (the game's additions and repairs, on or
// off), Graphics (renderer and look) and Language, each in the front end's
// form (its text menu engine) and the in-game form (the engine's menus),
// and the front end's Options menu. Every change goes into its setting at
// once; tarven.cfg is written when a menu closes.

constexpr int IMPR_ROWS = 22;
constexpr int GFX_ROWS = 13;
// Rows 4.. act on the GPU renderer only.
constexpr int GFX_GPU_ONLY_FIRST = 4;

struct impr_row {
    const char *text;
    int *setting; // null for a text row
};
struct gfx_row {
    const char *text;
    int *setting;
    int min, max;
    const char *const *names; // max - min + 1 value names, null: "x%d"
};
extern const impr_row Impr_switch[IMPR_ROWS];
extern const gfx_row Gfx_item[GFX_ROWS];

// The in-game forms (ESC menu, Graphics key, the engine's options menu).
void zolfe_improvements_menu(void);
void zolfe_graphics_menu(void);
void zolfe_language_menu(void);
// The front end's forms and its Options menu.
void fe_language_menu(void);
void fe_options_menu(void);

// One key of the in-game Graphics menu on a highlighted row (0..12): the
// key as the menu goes on with it (0 swallowed, 1 Escape for F5, else
// unchanged); a changed value is stored.
int zolfe_graphics_key_step(int row, int key);
// The in-game row label "%s\t%s" (translated text and value name).
void zolfe_graphics_label(int row, char *buf, int size);
// The two note lines under the Graphics menu ("" with the GPU renderer).
const char *zolfe_graphics_note(int line);
