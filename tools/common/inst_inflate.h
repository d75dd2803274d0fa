#pragma once
// Inflater of raw deflate streams (RFC 1951).
#include <cstddef>
#include <cstdint>

struct inflate_state;

// Inflates a whole raw deflate stream held in memory into dst. Returns the
// number of bytes produced, or -1 when the stream is damaged or does not fit.
int64_t inst_inflate_mem(const void *src, size_t srclen, void *dst, size_t dstlen);

// A stream read from the comp bytes at pos of an open file; none without
// memory.
inflate_state *inst_inflate_open(int fd, int64_t pos, uint64_t comp);
// Starts the same stream again from its first byte.
void inst_inflate_rewind(inflate_state *s);
void inst_inflate_close(inflate_state *s);
// The next decoded bytes, at most max: *out points at them until the next
// call. 0 once the stream has ended, or for good once it proved damaged
// (also where bytes decoded before the damage would still serve).
size_t inst_inflate_next(inflate_state *s, size_t max, const uint8_t **out);
