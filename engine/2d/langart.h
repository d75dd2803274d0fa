#pragma once
// The translated pictures of the active language laid over the original
// bitmaps (their files: engine/base/subtitles.h).
struct bitmap;

// Overlays the translated front-end picture on the bitmap; 1 when done.
int zol_lang_art_febgnd(bitmap *bm, int number);
// Overlays the translated archive bitmap; 1 when done.
int zol_lang_art_egg(bitmap *bm, const char *name);
// Sets the bitmap's pixels from the picture's pixels whose alpha is at
// least 128 (red channel = palette index); the sizes must agree. 1 when done.
int zol_lang_art_overlay(bitmap *bm, const char *path);
