#pragma once
// The game's ACM sound format: a 14-byte header (signature 0x01032897, i32
// sample values over all channels, u16 channels, u16 rate, u16 packed: bits
// 0-3 levels, 4-15 rows) and then blocks of rows x (1 << levels) quantised
// coefficients, coded column by column with small entropy codes and turned
// back into samples by a cascade of two-tap lifting passes.
//
// Safety: nothing is read past the input; input that ends early reads as
// zero bits, and more than 64 such bytes fail the decode. A header is refused
// when a block would hold more than 2^20 values, and the whole-buffer decode
// refuses a sample count the input cannot yield, so a header cannot make the
// decoder allocate more than its input justifies.
#include <cstdint>

struct acm_info {
    int32_t samples;  // sample values over all channels
    int32_t channels; // 1 or 2 (stereo values interleave left, right)
    uint32_t rate;    // Hz
    uint32_t levels;  // columns = 1 << levels
    int32_t rows;     // rows of a block
};

// The largest block the decoder takes (rows x columns values).
constexpr int32_t ACM_MAX_BLOCK = 1 << 20;

// Reads the header: 0 for a null buffer, fewer than 14 bytes or a wrong
// signature (info untouched); else fills info and returns 1 only for 1 or 2
// channels, samples >= 0 and at least one row.
int acm_get_info(const uint8_t *data, int32_t length, acm_info *info);

// Decodes a whole stream held in memory: samples values (room for one more),
// freed by the caller with d_free; null on a refused header, a coding error,
// a failed allocation or data that ended too early. info may be null.
int16_t *acm_decode(const uint8_t *data, int32_t length, acm_info *info);

// The stream form: input through a callback that copies up to max bytes into
// buffer and returns how many (below 1: the input has ended).
typedef int (*acm_read_fn)(void *user, uint8_t *buffer, int max);
struct acm_stream;
// Reads the header (exactly 14 bytes) and allocates everything the stream
// needs; null on a refused header. info (may be null) gets the header.
acm_stream *acm_stream_open(acm_read_fn read, void *user, acm_info *info);
// Writes up to n sample values; fewer at the stream's end or on an error.
// Allocates nothing (it runs on the audio thread).
int acm_stream_read(acm_stream *s, int16_t *out, int n);
// Back to the first block; the caller first puts its source just after the
// header (byte 14).
void acm_stream_rewind(acm_stream *s);
// Nonzero after a coding error or input that ended too early.
int acm_stream_error(const acm_stream *s);
// Frees the stream (null is accepted).
void acm_stream_close(acm_stream *s);
