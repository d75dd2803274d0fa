#pragma once
// High-resolution replacements of the interface pictures: a PNG per picture
// number in the high-detail folder ("<hd>/ui/febgnd_%d.png"), drawn by the
// GPU's interface layer over the 8-bit frame wherever the 8-bit picture is
// drawn. Keeps which bitmaps have a replacement, forwards their draws and
// the menu shadows, and a list of the last 64 draws for save and restore.
#include <cstdint>

struct bitmap;
struct canvas;

constexpr int HDUI_SLOTS = 64;
constexpr int HDUI_LIST = 64;

struct hdui_record {
    int32_t picture; // -1 a darkening
    int32_t sx, sy, sw, sh, dx, dy, dw, dh;
    int32_t key;
    uint8_t map[256]; // darkenings: the fade-table row
};
static_assert(sizeof(hdui_record) == 296, "draw record");

struct hdui_slot {
    const uint8_t *pixels;
    int32_t w, h, picture;
};

extern hdui_slot Hdui_loaded[HDUI_SLOTS];
extern hdui_record Hdui_draw_list[HDUI_LIST];
extern int Hdui_draw_count;

// Picture n was read into the new bitmap bm.
void zol_hdui_loaded(bitmap *bm, int n);
// The bitmap's pixels are about to be freed: its slot is emptied.
void zol_hdui_forget(const bitmap *bm);
void zol_hdui_blit_key(bitmap *src, int sx, int sy, int w, int h, canvas *dest, int dx, int dy, int dw, int dh,
                       int key);
void zol_hdui_blit(bitmap *src, int sx, int sy, int w, int h, canvas *dest, int dx, int dy, int dw, int dh);
void zol_hdui_menu_shadow(int x1, int y1, int x2, int y2, int level);
void *zol_hdui_save(void);
void zol_hdui_restore(void *saved);
// Forgets the file answers, slots, list and the -nohdui test (tests).
void zol_hdui_reset(void);
