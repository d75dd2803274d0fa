#pragma once
// The translated pictures of the active language laid over the original
// bitmaps (their files: engine/base/subtitles.h).
struct bitmap;

// Overlays the translated front-end picture on the bitmap; 1 when done.
int zol_lang_art_febgnd(bitmap *bm, int number);
// Overlays the translated archive bitmap; 1 when done.
int zol_lang_art_egg(bitmap *bm, const char *name);
