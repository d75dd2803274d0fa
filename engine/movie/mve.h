#pragma once
// The MVE movie reader: a movie held whole in memory is a chain of chunks,
// each a chain of opcodes (timer, sound format, picture size, sound,
// palette, decoding map, block picture data, show). mve_next_frame runs
// opcodes until a picture is ready to be shown, handing every block of
// decoded sound to the sound callback on the way. The reader never reads
// past the data it was given: every length is checked against what is
// left of the chunk and the file before it is used.
#include <cstddef>
#include <cstdint>

// The 26-byte file header: the signature text, 0x1A 0x00, then the header
// size 0x001A, 0x0100 and 0x1133, little-endian.
constexpr char MVE_SIGNATURE[] = "Vostremar MVE File";
constexpr int MVE_SIGNATURE_LEN = sizeof MVE_SIGNATURE - 1;
constexpr int MVE_HEADER_SIZE = 26;
constexpr int MVE_ERROR_SIZE = 128;
constexpr int MVE_MAX_BLOCKS = 512; // picture width and height in 8-pixel blocks

// The sound callback: stereo 16-bit frames (left first) and their count.
typedef void (*mve_audio_func)(void *user, const int16_t *samples, int frames);

struct mve_decoder {
    const uint8_t *data;
    uint64_t size;
    uint64_t pos;
    int32_t done;
    char error[MVE_ERROR_SIZE];
    uint32_t timer_rate;
    uint32_t timer_subdiv;
    uint32_t frame_us;
    int32_t sound_ready;
    uint32_t sample_rate;
    int32_t stereo;
    int32_t bits16;
    int32_t compressed;
    mve_audio_func audio;
    void *audio_user;
    int16_t *sound;
    int32_t sound_cap; // frames
    uint64_t sound_frames;
    int32_t width, height;
    uint8_t *pic[2];
    int32_t cur;
    uint8_t palette[768]; // 6-bit R, G, B
    const uint8_t *map;
    int32_t map_len;
    int32_t pictures;
    int32_t frames;
    int32_t new_picture;
};

// The compressed sound's step table: 256 entries, one per byte.
extern const int16_t *const Dpcm_delta;

// Clears the record; -1 when the data are shorter than the header or differ
// from it, else 0 with the reader at the first chunk.
int mve_open(mve_decoder *d, const uint8_t *data, size_t size);
void mve_set_audio_func(mve_decoder *d, mve_audio_func f, void *user);
// 1 when a picture is ready, 0 at the end of the movie, -1 on an error
// (d->error holds "<text> (file offset <n>)").
int mve_next_frame(mve_decoder *d);
// The picture to show (width x height palette indices), or null.
const uint8_t *mve_frame(const mve_decoder *d);
// Frees the pictures and the sound buffer; the data stay the caller's.
void mve_close(mve_decoder *d);

// Decodes the block data of one picture opcode (data of len bytes, its
// 14-byte header first) into the pictures: 0, or -1 when the block data ran
// short (every block is decoded all the same, the missing bytes as zeros).
int mve_decode_picture(mve_decoder *d, const uint8_t *data, size_t len);
