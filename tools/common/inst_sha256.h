#pragma once
// SHA-256 (FIPS 180-4). Digests travel as 64 lower-case hexadecimal digits.
#include <cstddef>
#include <cstdint>

struct sha256_ctx {
    uint32_t h[8];
    uint64_t count;
    uint8_t block[64];
    int32_t waiting;
};

void inst_sha256_init(sha256_ctx *ctx);
void inst_sha256_add(sha256_ctx *ctx, const void *data, size_t count);
// Finishes the digest into 64 hex digits and a zero; the context is used up.
void inst_sha256_hex(sha256_ctx *ctx, char out[65]);
// Digest of a whole file; 0 with an empty out string when it cannot be read.
int inst_sha256_file(const char *path, char out[65]);

// 1 when the CPU's SHA instructions are used. Set it to 0 to force the
// portable code (it cannot be set to 1 on a CPU without them).
extern int Inst_sha256_hw;
void inst_sha256_select(int use_hw);
