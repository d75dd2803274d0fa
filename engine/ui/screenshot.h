#pragma once
// Screenshot files. A binary PPM ("P6") of the screen for scripted runs
// and the front end's scripted screenshots: the GPU renderer's composed
// picture when there is one, else the 8-bit screen through the palette
// (each 6-bit value v written as v * 4 + v / 16). A 24-bit BMP of the GPU
// picture for the in-game screenshot key (rows bottom-up, blue, green,
// red, padded with 0 to a multiple of 4 bytes). Every write is checked: a
// file that cannot be completed is removed again when it is a regular
// file, and the writer returns 0.
#include <cstdint>

struct bitmap;

// Writes the screen canvas's bitmap as PPM; 1 when the file was written.
int zol_write_screenshot(const char *path);
// Writes the GPU picture of the bitmap as BMP; 0 (no file) without one.
int zol_write_screenshot_bmp(const char *path, const bitmap *bm);

// The writers' formats, for a ready picture: PPM of RGB rows (top first),
// PPM of an 8-bit bitmap through a 6-bit palette, BMP of RGB rows.
int zol_write_ppm_rgb(const char *path, const uint8_t *rgb, int w, int h);
int zol_write_ppm_8bit(const char *path, const bitmap *bm, const uint8_t *palette);
int zol_write_bmp_rgb(const char *path, const uint8_t *rgb, int w, int h);
