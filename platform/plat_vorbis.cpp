// The one compiled copy of the stb_vorbis decoder, behind the platform's
// small Ogg interface.
#include <csignal>
#include <new>

#include "platform/plat.h"

#include <stb/stb_vorbis.h>

struct plat_vorbis {
    stb_vorbis *v;
};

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
    stb_vorbis *v = stb_vorbis_open_memory(data, size, &err, nullptr);
    if (!v) {
        if (error)
            *error = err;
        return nullptr;
    }
    plat_vorbis *pv = new (std::nothrow) plat_vorbis{v};
    if (!pv)
        stb_vorbis_close(v);
    return pv;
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
    delete v;
}

void plat_file_size_errors(void)
{
    signal(SIGXFSZ, SIG_IGN);
}
