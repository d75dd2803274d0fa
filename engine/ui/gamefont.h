#pragma once
// The five game fonts, loaded once at start-up, and the game palette.
#include "engine/2d/font.h"

constexpr int MAX_GAMEFONTS = 5;

extern font *Gamefonts[MAX_GAMEFONTS];
extern int Gamefont_installed;
extern int Gamefont_hires; // 1: the 640x480 set

void gamefont_init(void);
void gamefont_close(void);

// Installs PALETTE.256 from the data folders as the palette and fade table;
// 0 (the current palette kept) when it is not found.
int zol_load_palette(void);
int zol_load_fonts(void);
