#pragma once
// The front end's media from index and data pairs (NAME.JRG offsets and
// sizes into NAME.DAT, 32-bit little-endian): FETXTE texts (stored
// scrambled), FESEQ animation sequences (IFF ANIM), FESTREAM picture
// streams (plain frames at 10 a second) and WERDZ speech (ACM). Indexes
// load on first use and stay; a missing one is looked for again on the
// next call. Speech plays on one voice with a queue of 32; its samples are
// freed only 0.3 s after the stop, as the audio thread still reads a
// stopping voice.
#include <cstdint>

#include "engine/iff/iff.h"

// An animation sequence: frames, size, hot spot, transparent colour (-1
// none). Owned by the sequence cache until exit.
struct fe_sequence : iff_anim {};

constexpr int FE_SEQ_MAX = 64;
constexpr int FE_STREAM_MAX = 64;
constexpr int FE_SPEECH_QUEUE = 32;
constexpr int FE_SPEECH_PARKED = 8;

// Text n of FETXTE, translated ("fe.%d"); "" when unreadable.
const char *fe_fetxt(int n);
// Sequence n (0..63) or null.
fe_sequence *fe_seq_get(int n);

int fe_stream_count(void);
void fe_stream_info(int n, int *x, int *y, int *w, int *h, int *frames);
// Frame i of stream n as a new bitmap (bm_x, bm_y the stream's place);
// the caller frees it. Null when unusable.
bitmap *fe_stream_frame(int n, int frame);
// Plays stream n at 10 frames a second (a click or key skips to its last
// frame) over what draw (null none) draws; returns the last frame for the
// caller to keep drawing and free.
bitmap *fe_stream_play(int n, void (*draw)(void));

int fe_speech_queue(int n);
int fe_speech_playing(void);
void fe_speech_stop(void);
int fe_speech_start(int n);
// The frame's speech step (fe_frame_begin runs it).
void fe_speech_frame(void);
// Leaving for the game: queue emptied, speech halted, audio flushed,
// parked buffers freed.
void fe_speech_release_all(void);
extern int Speech_queued;

void fe_sound(int n);
void fe_refuse(void);

// ---- FETXTE's restoring step: a fixed byte map ----
// Read from "fetxtmap.txt" beside the program (256 hexadecimal bytes,
// '#' comment lines) when it holds a whole table; otherwise found at the
// first read among simple byte maps (exclusive-or, addition, rotation and
// their pairs) as the one under which the texts read best as printable
// text with ~ markup.
constexpr const char *FETXT_MAP_FILE = "fetxtmap.txt";
// Parses a map file's bytes; 1 with a whole table in map.
int fe_fetxt_map_parse(const uint8_t *data, int32_t len, uint8_t map[256]);
// The best simple map for the scrambled bytes.
void fe_fetxt_map_detect(const uint8_t *data, int32_t len, uint8_t map[256]);

// Tests: forgets the indexes, caches and the map.
void fe_media_reset(void);
