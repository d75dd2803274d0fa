#pragma once
// MPEG-1 video elementary streams (the upscaled movies): a buffer over a
// file, a decoder that owns it, the sequence-header test, the picture size,
// the next picture, and its conversion to 32-bit BGRA. The stream is read
// from the file in pieces as the decoder asks for them.
#include <cstdint>

struct plat_mpeg_buffer;
struct plat_mpeg_video;
struct plat_mpeg_frame;

// A buffer reading the file at path, or null when it does not open.
plat_mpeg_buffer *plat_mpeg_buffer_open(const char *path);
// A decoder over the buffer, which it owns from here on (also on failure,
// when it frees it and returns null).
plat_mpeg_video *plat_mpeg_video_create(plat_mpeg_buffer *buffer);
// 1 when the stream starts with a sequence header (width and height known).
int plat_mpeg_video_has_header(plat_mpeg_video *v);
int plat_mpeg_video_width(const plat_mpeg_video *v);
int plat_mpeg_video_height(const plat_mpeg_video *v);
// The next picture in display order, or null at the end of the stream or
// on damaged data. It stays valid until the next call.
const plat_mpeg_frame *plat_mpeg_video_decode(plat_mpeg_video *v);
// Writes the picture as BGRA (alpha 255), rows of `row_bytes` bytes
// (BT.601 studio range).
void plat_mpeg_frame_to_bgra(const plat_mpeg_frame *f, uint8_t *out, int row_bytes);
// Frees the decoder with its buffer and file; null is ignored.
void plat_mpeg_video_destroy(plat_mpeg_video *v);
