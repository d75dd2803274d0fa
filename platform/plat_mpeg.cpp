// MPEG-1 video through libmpeg2, fed from the file in 4 KiB pieces; the
// 4:2:0 pictures are converted to BGRA here (BT.601).
#include "platform/plat_mpeg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <mpeg2dec/mpeg2.h>
}

constexpr int MPEG_PIECE = 4096;
constexpr int MPEG_MAX_SIZE = 4096; // widest and highest picture taken

struct plat_mpeg_buffer {
    FILE *file;
    uint8_t piece[MPEG_PIECE];
    int ended;   // the file gave its last byte
    int end_fed; // the closing sequence-end code went in
};

struct plat_mpeg_frame {
    const uint8_t *plane[3];
    int w, h;
    int y_stride, c_stride;
};

struct plat_mpeg_video {
    plat_mpeg_buffer *buffer;
    mpeg2dec_t *dec;
    int header_tried, has_header;
    int w, h;
    int finished;
    int started, shown; // pictures begun, pictures given out
    plat_mpeg_frame frame;
};

// The sequence-end code, fed once after the file so that the last picture
// comes out.
static uint8_t Sequence_end[4] = {0, 0, 1, 0xB7};

plat_mpeg_buffer *plat_mpeg_buffer_open(const char *path)
{
    FILE *f = path ? std::fopen(path, "rb") : nullptr;
    if (!f)
        return nullptr;
    plat_mpeg_buffer *b = (plat_mpeg_buffer *)std::calloc(1, sizeof *b);
    if (!b) {
        std::fclose(f);
        return nullptr;
    }
    b->file = f;
    return b;
}

static void buffer_free(plat_mpeg_buffer *b)
{
    if (!b)
        return;
    if (b->file)
        std::fclose(b->file);
    std::free(b);
}

plat_mpeg_video *plat_mpeg_video_create(plat_mpeg_buffer *buffer)
{
    if (!buffer)
        return nullptr;
    plat_mpeg_video *v = (plat_mpeg_video *)std::calloc(1, sizeof *v);
    mpeg2dec_t *dec = v ? mpeg2_init() : nullptr;
    if (!dec) {
        std::free(v);
        buffer_free(buffer);
        return nullptr;
    }
    v->buffer = buffer;
    v->dec = dec;
    return v;
}

// Hands the decoder its next piece: 1, or 0 when nothing is left.
static int feed(plat_mpeg_video *v)
{
    plat_mpeg_buffer *b = v->buffer;
    if (!b->ended) {
        size_t n = std::fread(b->piece, 1, sizeof b->piece, b->file);
        if (n > 0) {
            mpeg2_buffer(v->dec, b->piece, b->piece + n);
            return 1;
        }
        b->ended = 1;
    }
    if (!b->end_fed) {
        b->end_fed = 1;
        mpeg2_buffer(v->dec, Sequence_end, Sequence_end + 4);
        return 1;
    }
    return 0;
}

// The parser's next state that is not a request for data; STATE_BUFFER
// when the stream is used up.
static mpeg2_state_t next_state(plat_mpeg_video *v)
{
    for (;;) {
        mpeg2_state_t s = mpeg2_parse(v->dec);
        if (s != STATE_BUFFER)
            return s;
        if (!feed(v))
            return STATE_BUFFER;
    }
}

static int size_ok(const mpeg2_sequence_t *s)
{
    return s && s->picture_width >= 1 && s->picture_height >= 1 && s->picture_width <= MPEG_MAX_SIZE &&
           s->picture_height <= MPEG_MAX_SIZE && s->picture_width <= s->width && s->picture_height <= s->height &&
           s->chroma_width * 2 >= s->width && s->chroma_height * 2 >= s->height;
}

int plat_mpeg_video_has_header(plat_mpeg_video *v)
{
    if (!v)
        return 0;
    if (v->header_tried)
        return v->has_header;
    v->header_tried = 1;
    // The stream must open with the sequence header: anything else first
    // (even a picture the decoder would skip) is no stream of ours.
    for (;;) {
        mpeg2_state_t s = next_state(v);
        if (s == STATE_SEQUENCE) {
            const mpeg2_sequence_t *seq = mpeg2_info(v->dec)->sequence;
            if (!size_ok(seq))
                break;
            v->w = (int)seq->picture_width;
            v->h = (int)seq->picture_height;
            v->has_header = 1;
            return 1;
        }
        if (s != STATE_INVALID)
            break;
    }
    v->finished = 1;
    return 0;
}

int plat_mpeg_video_width(const plat_mpeg_video *v)
{
    return v && v->has_header ? v->w : 0;
}
int plat_mpeg_video_height(const plat_mpeg_video *v)
{
    return v && v->has_header ? v->h : 0;
}

const plat_mpeg_frame *plat_mpeg_video_decode(plat_mpeg_video *v)
{
    if (!v || !plat_mpeg_video_has_header(v) || v->finished)
        return nullptr;
    for (;;) {
        mpeg2_state_t s = next_state(v);
        const mpeg2_info_t *info = mpeg2_info(v->dec);
        if (s == STATE_BUFFER) {
            v->finished = 1;
            return nullptr;
        }
        if (s == STATE_SEQUENCE || s == STATE_SEQUENCE_MODIFIED) {
            // A later sequence header of another size ends the stream.
            const mpeg2_sequence_t *seq = info->sequence;
            if (!size_ok(seq) || (int)seq->picture_width != v->w || (int)seq->picture_height != v->h) {
                v->finished = 1;
                return nullptr;
            }
            continue;
        }
        if (s == STATE_PICTURE) {
            v->started++;
            continue;
        }
        // A picture is given out only once one was begun: before that the
        // decoder's picture buffers do not exist, whatever it reports.
        if ((s == STATE_SLICE || s == STATE_END || s == STATE_INVALID_END) && info->display_fbuf &&
            info->display_picture && info->sequence && v->shown < v->started) {
            v->shown++;
            const mpeg2_sequence_t *seq = info->sequence;
            if (s != STATE_SLICE)
                v->finished = 1;
            v->frame.plane[0] = info->display_fbuf->buf[0];
            v->frame.plane[1] = info->display_fbuf->buf[1];
            v->frame.plane[2] = info->display_fbuf->buf[2];
            v->frame.w = v->w;
            v->frame.h = v->h;
            v->frame.y_stride = (int)seq->width;
            v->frame.c_stride = (int)seq->chroma_width;
            if (!v->frame.plane[0] || !v->frame.plane[1] || !v->frame.plane[2])
                return nullptr;
            return &v->frame;
        }
        if (s == STATE_END || s == STATE_INVALID_END) {
            v->finished = 1;
            return nullptr;
        }
    }
}

static inline uint8_t clamp255(int v)
{
    return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
}

void plat_mpeg_frame_to_bgra(const plat_mpeg_frame *f, uint8_t *out, int row_bytes)
{
    if (!f || !out)
        return;
    for (int y = 0; y < f->h; y++) {
        const uint8_t *py = f->plane[0] + (size_t)y * f->y_stride;
        const uint8_t *pu = f->plane[1] + (size_t)(y >> 1) * f->c_stride;
        const uint8_t *pv = f->plane[2] + (size_t)(y >> 1) * f->c_stride;
        uint8_t *o = out + (size_t)y * row_bytes;
        for (int x = 0; x < f->w; x++) {
            int c = 298 * (py[x] - 16);
            int d = pu[x >> 1] - 128, e = pv[x >> 1] - 128;
            o[4 * x + 0] = clamp255((c + 516 * d + 128) >> 8);
            o[4 * x + 1] = clamp255((c - 100 * d - 208 * e + 128) >> 8);
            o[4 * x + 2] = clamp255((c + 409 * e + 128) >> 8);
            o[4 * x + 3] = 255;
        }
    }
}

void plat_mpeg_video_destroy(plat_mpeg_video *v)
{
    if (!v)
        return;
    if (v->dec)
        mpeg2_close(v->dec);
    buffer_free(v->buffer);
    std::free(v);
}
