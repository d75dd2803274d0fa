#pragma once
// What the interface asks of the game flow above it, handed in at start
// (game_set_hooks): the game clock stopped while a menu or a map runs, the
// screen mode, the game screen's canvas, background and game window, a
// screenshot, the config file written and the -fescript script's frame in
// a menu. Its inputs flushed, the cockpit drawn anew and the demo's records
// of the gauges go through the world's hooks (engine/world/gamehooks.h).
struct canvas;

struct ui_game_hooks {
    void (*stop_time)(void);
    void (*start_time)(void);
    // Screen mode 0 (menu) or 1 (game); 1.
    int (*set_screen_mode)(int mode);
    canvas *(*current_game_screen)(void);
    void (*copy_background_rect)(int left, int top, int right, int bottom);
    void (*init_render_sub_buffers)(int x, int y, int w, int h);
    // The screen written as a picture file; 1 when one was written.
    int (*screenshot)(int automap_flag);
    int (*write_config)(void);
    // One frame of the script in a menu; 0 when no script runs.
    int (*menu_script_frame)(void);
    // The description window: opening for an inventory entry, a spell or a
    // text (1 when it opened), and whether it is open.
    int (*desc_open_entry)(int entry);
    int (*desc_open_spell)(int spell);
    int (*desc_open_text)(const char *text);
    int (*desc_is_open)(void);
    // The scroll view is open.
    int (*scroll_is_open)(void);
};
extern ui_game_hooks Ui_game;
