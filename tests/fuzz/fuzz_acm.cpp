// Fuzz target: ACM streams, whole and streamed. The input: one byte that
// sets how many bytes the stream's source gives a call (1..256) and how
// many values a read asks for, then the ACM file. The stream is read twice
// around a rewind; both passes and the whole-buffer decode must agree.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/mem/mem.h"
#include "engine/sound/acm.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Values read of a stream at most (the header may claim 2^31).
constexpr int READ_LIMIT = 1 << 20;

struct source {
    const uint8_t *data;
    size_t size, pos;
    int chunk;
};

int source_read(void *user, uint8_t *buffer, int max)
{
    source *s = (source *)user;
    size_t n = s->size - s->pos;
    if ((size_t)max < n)
        n = (size_t)max;
    if (s->pos >= 14 && (size_t)s->chunk < n)
        n = (size_t)s->chunk;
    memcpy(buffer, s->data + s->pos, n);
    s->pos += n;
    return (int)n;
}

std::vector<int16_t> read_pass(acm_stream *st, int piece)
{
    static int16_t buf[4096];
    std::vector<int16_t> out;
    int n;
    while (out.size() < (size_t)READ_LIMIT && (n = acm_stream_read(st, buf, piece)) > 0)
        out.insert(out.end(), buf, buf + n);
    return out;
}

void body(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 0x40000)
        return;
    const int chunk = (data[0] & 0x0F) * 16 + 1;
    const int piece = (data[0] >> 4) * 256 + 1;
    const uint8_t *file = data + 1;
    const size_t len = size - 1;

    source src{file, len, 0, chunk};
    acm_info info{};
    acm_stream *st = acm_stream_open(source_read, &src, &info);
    std::vector<int16_t> first, second;
    int error = 0;
    if (st) {
        first = read_pass(st, piece);
        error = acm_stream_error(st);
        src.pos = 14;
        acm_stream_rewind(st);
        second = read_pass(st, piece);
        if (first != second || acm_stream_error(st) != error)
            __builtin_trap(); // a rewound stream decodes the same
        acm_stream_close(st);
    }

    acm_info whole_info{};
    int16_t *pcm = acm_decode(file, (int32_t)len, &whole_info);
    if (pcm) {
        if (!st)
            __builtin_trap(); // a header the decode takes opens a stream
        size_t n = (size_t)whole_info.samples < first.size() ? (size_t)whole_info.samples : first.size();
        if (memcmp(pcm, first.data(), n * sizeof(int16_t)) != 0)
            __builtin_trap(); // both forms give the same samples
        if (!error && first.size() < (size_t)READ_LIMIT && first.size() != (size_t)whole_info.samples)
            __builtin_trap();
        d_free(pcm);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("acm");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
