#pragma once
// Subtitles of the movies (SubRip files "%s.%s.srt") and the language
// pictures (PNG files under "<code>/orig" and "<code>/ui") found in the
// language folders while a language other than English is active.
#include <cstddef>
#include <cstdint>

constexpr int ZOL_MAX_CUES = 200;
constexpr int ZOL_CUE_TEXT = 160;

struct subtitle_cue {
    int32_t start; // milliseconds
    int32_t end;
    char text[ZOL_CUE_TEXT]; // 8-bit text, lines joined by newlines
};

// Loads the subtitles of a movie into the shared cues (*cues always set);
// returns the number of cues, 0 when there are none.
int zol_lang_subtitles(const char *movie, const subtitle_cue **cues);

// 4 while Spanish is active, else 0: added to a front-end picture number.
int zol_lang_art_index(void);
int zol_lang_art_has_febgnd(int number);
int zol_lang_art_has_egg(const char *name);
// The paths of the translated front-end picture and archive bitmap (laid
// over the originals by engine/2d/langart.h), or null.
char *zol_lang_art_febgnd_path(char *buffer, size_t size, int number);
char *zol_lang_art_egg_path(char *buffer, size_t size, const char *name);
// The path of the translated interface picture, or null.
char *zol_lang_art_ui(char *buffer, size_t size, int number);

// Forgets the remembered answers of zol_lang_art_has_egg (tests).
void zol_lang_art_reset(void);
