#pragma once
// The engine sections of the tables ($TEXTURES, $VCLIP, $ECLIP, $WCLIP,
// $EFFECTS, $SOUND, $ICONS, $INTERFACE, ...): the engine's tables they
// fill, the section modes and the keywords of their lines.
#include <cstdint>

#include "engine/data/tabletypes.h"

extern tmap_info TmapInfo[MAX_TEXTURES];
extern uint16_t Textures[MAX_TEXTURES];
extern int NumTextures;
extern int16_t texture_count;
extern vclip Vclip[MAX_VCLIPS];
extern int Num_vclips;
extern eclip Effects[MAX_EFFECTS];
extern int Num_effects;
extern wclip WallAnims[MAX_WALL_ANIMS];
extern int Num_wall_anims;
extern uint16_t Sounds[MAX_SOUNDS];
extern uint16_t AltSounds[MAX_SOUNDS];
extern int16_t ObjBitmaps[MAX_OBJ_BITMAPS];
extern int16_t ObjBitmapPtrs[MAX_OBJ_BITMAPS];
extern int N_ObjBitmaps, N_ObjBitmapPtrs;
extern int Dead_modelnums[256], Dying_modelnums[256];
// The engine section being read (255 none).
extern uint8_t bm_flag;

// Bitmaps of the sections.
int bm_load_sub(const char *name);
// Appends an object bitmap; the GameBitmaps index of a named bitmap, or -1.
int load_polymodel_bitmap(const char *word);

// A '$' word of an engine section: 0 when it set the section mode, 1 when
// it read the rest of its line ($SOUND), -1 when it names no engine section.
int bm_engine_section(const char *word);
// An engine keyword, reading its value word from the line; 0 when the word
// is none.
int bm_engine_keyword(const char *word);
// Any other word: a bitmap or clip frame of the section being read.
void bm_engine_word(const char *word);
// Empties the engine's tables and the sections' state.
void bm_engine_reset(void);
