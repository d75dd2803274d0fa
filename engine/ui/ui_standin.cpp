// Stand-in for the interface; the display layer, the automap, the HUD and
// gauges, the interface pictures and the high-resolution interface
// pictures replace it.
#include "engine/ui/ui_standin.h"

#include <cstring>

#include "engine/base/calltrace.h"
#include "engine/base/strutil.h"


int Zol_display_active;
int Zol_display_messages;
static char Display_last[160];

void zol_display_add_message(const char *text)
{
    str_copy(Display_last, sizeof Display_last, text);
    Zol_display_messages++;
}

int zol_display_last_message(const char *text)
{
    return std::strncmp(Display_last, text, sizeof Display_last - 1) == 0;
}


void do_automap(int) { call_trace("do_automap"); }
void automap_clear_visited(void) { call_trace("automap_clear_visited"); }

int Zol_hires = 1;
void zol_display_init(void) { call_trace("zol_display_init"); }
void zol_display_select_mode(int mode) { call_tracef("zol_display_select_mode", "%d", mode); }
void zol_display_init_cockpit(void) { call_trace("zol_display_init_cockpit"); }
void zol_display_begin_render(void) { call_trace("zol_display_begin_render"); }
void zol_display_end_render(void) { call_trace("zol_display_end_render"); }
void zol_display_frame(void) { call_trace("zol_display_frame"); }
uint8_t Automap_visited[900];

int Zol_immersive;
void zol_display_hide_cursor(void) {}
void zol_display_draw_pointer(canvas *, int, int) {}
void zol_display_view_again(void) { call_trace("zol_display_view_again"); }

bitmap *zol_febgnd_load(int, uint8_t *)
{
    return nullptr;
}

void zol_hdui_blit(bitmap *, int, int, int, int, canvas *, int, int, int, int) {}
void zol_hdui_menu_shadow(int, int, int, int, int) {}
void *zol_hdui_save(void)
{
    return nullptr;
}
void zol_hdui_restore(void *) {}

int zol_display_owns_key(int) { return 0; }
int zol_automap_owns_key(int) { return 0; }
void zol_automap_key(int key) { call_tracef("zol_automap_key", "%d", key); }
void zol_cheat_key(int key) { call_tracef("zol_cheat_key", "%d", key); }
void modex_print_message(int, int, const char *text) { call_tracef("modex_print_message", "%s", text); }
int zol_automap_read_controls(void) { return 0; }
void zol_display_next_message_color(int) {}
int zol_display_view_attack(void) { return 0; }
