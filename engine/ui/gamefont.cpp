// The five game fonts, of the low or the high resolution, and the game palette.
#include "engine/ui/gamefont.h"

#include <cstdlib>

#include "engine/2d/palette.h"
#include "engine/base/datafiles.h"
#include "engine/base/shutdown.h"

// Fills one shared table with the five fonts and installs the palette. gamefont_init chooses the
// file set from Gamefont_hires when it loads, so the flag must be set before that; changing it
// later has no effect until gamefont_close has emptied the table and the fonts are loaded again.
font *Gamefonts[MAX_GAMEFONTS];
int Gamefont_installed;
int Gamefont_hires;

static const char *const Gamefont_filenames_hires[MAX_GAMEFONTS] = {"FNTECHL_.fnt", "FNTECHMU.fnt", "FNTECHMS.fnt",
                                                                    "FNTECHMT.fnt", "FNTEMHS_.fnt"};
static const char *const Gamefont_filenames[MAX_GAMEFONTS] = {"FNTECLL_.fnt", "FNTECLMU.fnt", "FNTECLMS.fnt",
                                                              "FNTECLMT.fnt", "FNTEMLS_.fnt"};

void gamefont_close(void)
{
    if (!Gamefont_installed)
        return;
    // The loop variable is a reference, so the null is stored in the table itself and no closed
    // font stays reachable there.
    for (font *&f : Gamefonts) {
        if (f)
            gr_close_font(f);
        f = nullptr;
    }
    Gamefont_installed = 0;
}

void gamefont_init(void)
{
    if (Gamefont_installed)
        return;
    Gamefont_installed = 1;
    shutdown_register(gamefont_close);
    for (int i = 0; i < MAX_GAMEFONTS; i++) {
        const char *name = Gamefont_hires ? Gamefont_filenames_hires[i] : Gamefont_filenames[i];
        char path[600];
        Gamefonts[i] = gr_init_font(zol_data_path(name, path, sizeof path));
    }
}

int zol_load_fonts(void)
{
    gamefont_init();
    return 1;
}

int zol_load_palette(void)
{
    char path[600];
    if (!zol_find_file("PALETTE.256", path, sizeof path))
        return 0;
    gr_use_palette_table(path);
    return 1;
}
