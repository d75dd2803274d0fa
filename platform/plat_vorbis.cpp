// The one compiled copy of the stb_vorbis decoder, behind the platform's
// small Ogg interface. The decoder works in a buffer of our own: it
// allocates nothing itself (its own allocations leak when a damaged header
// fails the open), and a failed open frees the buffer whole.
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/plat.h"

#include <stb/stb_vorbis.h>

struct plat_vorbis {
    stb_vorbis *v;
    void *buffer;
};

// The buffer starts at 256 KiB and doubles while the stream's codebooks
// need more, up to 32 MiB.
constexpr int VORBIS_FIRST_BUFFER = 256 << 10, VORBIS_LAST_BUFFER = 32 << 20;

static uint32_t u32le(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// The decoder trusts the comment header's lengths: a damaged one makes it
// write before its vendor string or walk a list it failed to allocate. The
// header (the stream's second packet, gathered across pages) must hold every
// length it claims; 0 when it does not or the data ends inside it.
static int comment_header_sound(const uint8_t *data, int size)
{
    constexpr int MAX_PACKET = 1 << 20;
    const int room = size < MAX_PACKET ? size : MAX_PACKET;
    uint8_t *packet = static_cast<uint8_t *>(malloc((size_t)room));
    if (!packet)
        return 0;
    int packet_index = 0, n = 0, complete = 0;
    for (int page = 0; !complete && page + 27 <= size;) {
        const uint8_t *h = data + page;
        if (h[0] != 'O' || h[1] != 'g' || h[2] != 'g' || h[3] != 'S')
            break;
        int segments = h[26], body = page + 27 + segments;
        if (body > size)
            break;
        for (int i = 0; i < segments && !complete; i++) {
            int len = h[27 + i];
            if (body + len > size)
                break;
            if (packet_index == 1) {
                if (n + len > room)
                    break;
                memcpy(packet + n, data + body, (size_t)len);
                n += len;
            }
            body += len;
            if (len < 255) {
                complete = packet_index == 1;
                packet_index++;
            }
        }
        page = body;
    }
    int ok = 0;
    if (complete && n >= 11 && packet[0] == 3) {
        uint32_t left = (uint32_t)n - 7, pos = 7;
        uint32_t vendor = u32le(packet + pos);
        pos += 4, left -= 4;
        if (vendor <= left && left - vendor >= 4) {
            pos += vendor, left -= vendor;
            uint32_t count = u32le(packet + pos);
            pos += 4, left -= 4;
            ok = count <= left / 4;
            for (uint32_t i = 0; ok && i < count; i++) {
                uint32_t len = u32le(packet + pos);
                pos += 4, left -= 4;
                ok = len <= left && left - len >= 4 * (count - 1 - i);
                pos += len, left -= len;
            }
        }
    }
    free(packet);
    return ok;
}

plat_vorbis *plat_vorbis_open(const uint8_t *data, int size, int *error)
{
    int err = 0;
    if (error)
        *error = 0;
    if (!data || size <= 0) {
        if (error)
            *error = VORBIS_unexpected_eof;
        return nullptr;
    }
    if (!comment_header_sound(data, size)) {
        if (error)
            *error = VORBIS_invalid_setup;
        return nullptr;
    }
    for (int bytes = VORBIS_FIRST_BUFFER; bytes <= VORBIS_LAST_BUFFER; bytes *= 2) {
        stb_vorbis_alloc alloc;
        alloc.alloc_buffer = static_cast<char *>(malloc((size_t)bytes));
        alloc.alloc_buffer_length_in_bytes = bytes;
        if (!alloc.alloc_buffer) {
            err = VORBIS_outofmem;
            break;
        }
        stb_vorbis *v = stb_vorbis_open_memory(data, size, &err, &alloc);
        if (v) {
            plat_vorbis *pv = new (std::nothrow) plat_vorbis{v, alloc.alloc_buffer};
            if (pv)
                return pv;
            stb_vorbis_close(v);
            free(alloc.alloc_buffer);
            err = VORBIS_outofmem;
            break;
        }
        free(alloc.alloc_buffer);
        if (err != VORBIS_outofmem)
            break;
    }
    if (error)
        *error = err;
    return nullptr;
}

void plat_vorbis_info(plat_vorbis *v, int *rate, int *channels, int *samples)
{
    stb_vorbis_info info = stb_vorbis_get_info(v->v);
    if (rate)
        *rate = (int)info.sample_rate;
    if (channels)
        *channels = info.channels;
    if (samples)
        *samples = (int)stb_vorbis_stream_length_in_samples(v->v);
}

int plat_vorbis_read_stereo(plat_vorbis *v, int16_t *out, int frames)
{
    if (!v || frames <= 0)
        return 0;
    return stb_vorbis_get_samples_short_interleaved(v->v, 2, out, frames * 2);
}

int plat_vorbis_rewind(plat_vorbis *v)
{
    return v && stb_vorbis_seek_start(v->v) ? 1 : 0;
}

void plat_vorbis_close(plat_vorbis *v)
{
    if (!v)
        return;
    stb_vorbis_close(v->v);
    free(v->buffer);
    delete v;
}
