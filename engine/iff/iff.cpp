// IFF PBM and ILBM pictures.
#include "engine/iff/iff.h"

#include <cstring>

#include "engine/base/cfile.h"
#include "engine/mem/mem.h"

// Decodes IFF pictures and animation brushes from memory into bitmaps. For a single picture
// iff_read_bitmap loads the file and iff_parse_form walks its chunks: the header makes the pixel
// buffer that the body and delta chunks fill, so it must come first, and planar ILBM rows are
// turned into one byte per pixel at the end. iff_read_anim is a separate and more lenient walk,
// where the first body gives frame 0 and each delta changes a copy of the frame before. Both read
// through iff_cursor, whose readers return -1 when the data run out. The two transparency globals
// belong to the single-picture path only.
uint8_t iff_has_transparency;
// Written by each picture header and kept until the next one, also when the rest of the picture
// fails. It is 0 when the header's masking is not MASK_TRANSPARENT.
uint8_t iff_transparent_color;

static constexpr int32_t iff_sig(const char s[5])
{
    // The first character lands in the highest byte, as iff_get_long reads it, so a chunk id is
    // compared as one integer. "FORM" becomes 0x464F524D; ASCII letters keep signatures positive,
    // so none equals the -1 for missing data.
    return (int32_t)(((uint32_t)(uint8_t)s[0] << 24) | ((uint32_t)(uint8_t)s[1] << 16) |
                     ((uint32_t)(uint8_t)s[2] << 8) | (uint32_t)(uint8_t)s[3]);
}

static constexpr int32_t SIG_FORM = iff_sig("FORM");
static constexpr int32_t SIG_PBM = iff_sig("PBM ");
static constexpr int32_t SIG_ILBM = iff_sig("ILBM");
static constexpr int32_t SIG_ANIM = iff_sig("ANIM");
static constexpr int32_t SIG_BMHD = iff_sig("BMHD");
static constexpr int32_t SIG_CMAP = iff_sig("CMAP");
static constexpr int32_t SIG_BODY = iff_sig("BODY");
static constexpr int32_t SIG_ANHD = iff_sig("ANHD");
static constexpr int32_t SIG_DLTA = iff_sig("DLTA");
static constexpr int32_t SIG_GRAB = iff_sig("GRAB");

enum { MASK_NONE = 0, MASK_PLANE = 1, MASK_TRANSPARENT = 2 };
enum { CMP_NONE = 0, CMP_BYTERUN1 = 1 };

// Read cursor over the file image.
struct iff_cursor {
    // Borrowed from the caller; nothing here frees it.
    const uint8_t *data;
    // 64 bits wide, so that adding a 32-bit chunk length cannot overflow. It may pass size after a
    // skip.
    int64_t pos;
    int64_t size;
};

// The fields stand in file order, 20 bytes in all, and are read one at a time because the file is
// big-endian.
struct iff_bmheader {
    uint16_t w, h;
    int16_t x, y;
    uint8_t nplanes;
    uint8_t masking;
    uint8_t compression;
    uint8_t pad;
    uint16_t transparentcolor;
    uint8_t xaspect, yaspect;
    int16_t pagewidth, pageheight;
};

// The picture being read.
struct iff_picture {
    // Starts as the type found in the file and becomes SIG_PBM once iff_convert_ilbm has made the
    // pixels chunky.
    int32_t form_type;
    iff_bmheader bmh;
    // Components are stored with 6 bits, 0..63.
    uint8_t pal[768];
    uint8_t *raw;     // pixel buffer, w x h bytes (1 when empty)
    int32_t raw_size; // w x h
};

static int64_t iff_left(const iff_cursor &c)
{
    // A position past the end counts as nothing left and not as a negative amount.
    return c.pos >= 0 && c.pos <= c.size ? c.size - c.pos : 0;
}

// A big-endian long or signature, or -1 when fewer than 4 bytes remain.
static int32_t iff_get_long(iff_cursor &c)
{
    // A stored 0xFFFFFFFF reads as -1 too, and callers treat it like the end of the data.
    if (iff_left(c) < 4)
        return -1;
    const uint8_t *p = c.data + c.pos;
    c.pos += 4;
    return (int32_t)(((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3]);
}

// A big-endian word 0..65535, or -1 when fewer than 2 bytes remain.
static int32_t iff_get_word(iff_cursor &c)
{
    if (iff_left(c) < 2)
        return -1;
    const uint8_t *p = c.data + c.pos;
    c.pos += 2;
    return (int32_t)((p[0] << 8) | p[1]);
}

// A byte 0..255, or -1 at the end of the data.
static int iff_get_byte(iff_cursor &c)
{
    if (iff_left(c) < 1)
        return -1;
    return c.data[c.pos++];
}

static int64_t iff_even(int64_t n)
{
    // IFF chunks are padded to even lengths: 5 gives 6 and 6 stays 6.
    return (n + 1) & ~(int64_t)1;
}

static int iff_parse_bmhd(iff_cursor &c, iff_picture &pic)
{
    // Checked once for the whole header, so the casts below never turn a -1 for missing data into
    // a field value.
    if (iff_left(c) < 20)
        return IFF_CORRUPT;
    iff_bmheader h;
    h.w = (uint16_t)iff_get_word(c);
    h.h = (uint16_t)iff_get_word(c);
    h.x = (int16_t)iff_get_word(c);
    h.y = (int16_t)iff_get_word(c);
    h.nplanes = (uint8_t)iff_get_byte(c);
    h.masking = (uint8_t)iff_get_byte(c);
    h.compression = (uint8_t)iff_get_byte(c);
    h.pad = (uint8_t)iff_get_byte(c);
    h.transparentcolor = (uint16_t)iff_get_word(c);
    h.xaspect = (uint8_t)iff_get_byte(c);
    h.yaspect = (uint8_t)iff_get_byte(c);
    h.pagewidth = (int16_t)iff_get_word(c);
    h.pageheight = (int16_t)iff_get_word(c);

    iff_has_transparency = h.masking == MASK_TRANSPARENT ? 1 : 0;
    iff_transparent_color = h.masking == MASK_TRANSPARENT ? (uint8_t)h.transparentcolor : 0;
    if (h.masking > MASK_TRANSPARENT)
        return IFF_UNKNOWN_MASK;

    // An existing buffer means a header was read before. The new one must have the same size and
    // the pixels stay, but other fields such as the plane count may change.
    if (pic.raw) {
        if (h.w != pic.bmh.w || h.h != pic.bmh.h)
            return IFF_BM_MISMATCH;
        pic.bmh = h;
        return IFF_NO_ERROR;
    }
    // The size is checked before the buffer is made.
    if (h.w > IFF_MAX_SIDE || h.h > IFF_MAX_SIDE || (int64_t)h.w * h.h > IFF_MAX_PIXELS)
        return IFF_NO_MEM;
    pic.bmh = h;
    // The limits above are tested first, which keeps this product within range.
    pic.raw_size = (int32_t)h.w * h.h;
    // An empty picture still gets one byte, because a non-null raw is what tells the other steps
    // that a header was read.
    pic.raw = (uint8_t *)d_malloc_named(pic.raw_size > 0 ? pic.raw_size : 1, "iff picture");
    if (!pic.raw)
        return IFF_NO_MEM;
    // Pixels that no chunk writes stay colour 0, so a picture with a header and no body is
    // accepted as blank.
    std::memset(pic.raw, 0, pic.raw_size > 0 ? pic.raw_size : 1);
    return IFF_NO_ERROR;
}

static int iff_parse_cmap(iff_cursor &c, iff_picture &pic, int32_t len)
{
    // A length that is not a multiple of three leaves bytes unread here, and iff_parse_form then
    // refuses the chunk by its end position.
    int32_t ncolors = len / 3;
    for (int32_t i = 0; i < ncolors; i++) {
        int r = iff_get_byte(c), g = iff_get_byte(c), b = iff_get_byte(c);
        if (r < 0 || g < 0 || b < 0)
            return IFF_CORRUPT;
        // Entries past 256 are read to keep the position right but are not stored.
        if (i < 256) {
            // Eight bits are reduced to six, so 255 becomes 63.
            pic.pal[i * 3] = (uint8_t)(r >> 2);
            pic.pal[i * 3 + 1] = (uint8_t)(g >> 2);
            pic.pal[i * 3 + 2] = (uint8_t)(b >> 2);
        }
    }
    if (len & 1)
        c.pos++;
    return IFF_NO_ERROR;
}

static int iff_parse_body(iff_cursor &c, iff_picture &pic, int32_t len)
{
    if (!pic.raw)
        return IFF_CORRUPT;
    const iff_bmheader &h = pic.bmh;
    // The chunk may claim more than the data hold, so reads stop at limit while the final position
    // is judged against chunk_end.
    const int64_t chunk_end = c.pos + iff_even(len);
    const int64_t limit = chunk_end < c.size ? chunk_end : c.size;
    // A PBM row is handled as one plane of w bytes. An ILBM row is nplanes pieces of (w + 7) / 8
    // bytes, so a width of 10 takes 2 bytes a plane.
    const int planes = pic.form_type == SIG_PBM ? 1 : h.nplanes;
    const int32_t rb = pic.form_type == SIG_PBM ? h.w : (h.w + 7) / 8;
    const int64_t total = (int64_t)h.h * planes * rb;
    // Planar rows are first stored in the buffer meant for w x h pixels, so they must not need
    // more than that.
    if (total > pic.raw_size)
        return IFF_CORRUPT;
    const int with_mask = h.masking == MASK_PLANE;
    int64_t filled = 0;
    int row_ended_exactly = 0;

    if (h.compression == CMP_NONE) {
        // An uncompressed row also holds its mask plane and, for an odd width, a pad byte. A PBM
        // row of width 5 without a mask takes 6 bytes.
        const int64_t row_in = (int64_t)rb * (planes + with_mask) + (h.w & 1);
        for (int32_t y = 0; y < h.h; y++) {
            if (limit - c.pos < row_in)
                return IFF_CORRUPT; // the data ends inside a row
            for (int p = 0; p < planes; p++) {
                std::memcpy(pic.raw + filled, c.data + c.pos, (size_t)rb);
                filled += rb;
                c.pos += rb;
            }
            // Steps over the mask plane and the pad, neither of which is stored.
            c.pos += row_in - (int64_t)rb * planes;
        }
    } else if (h.compression == CMP_BYTERUN1) {
        const int odd = rb & 1;
        // Rows with an odd byte count are packed with a pad byte, so left runs down to -1 for
        // them: a row of 5 unpacks to 6 bytes.
        const int row_end = odd ? -1 : 0;
        const int planes_in = planes + with_mask;
        // A picture of no bytes is complete before the first run is read.
        int stop = total == 0;
        while (!stop) {
            for (int p = 0; p < planes_in && !stop; p++) {
                // The mask plane comes last in a row. It is decoded only to move past it.
                const int store = p < planes;
                int32_t left = rb;
                while (left > row_end) {
                    if (c.pos >= limit) {
                        stop = 1; // the chunk ends here
                        break;
                    }
                    // The byte is signed: 0..127 means that many plus one literal bytes, -1..-127
                    // repeats the next byte 1 - n times, so -3 gives 4 copies, and -128 does
                    // nothing.
                    int n = (int8_t)c.data[c.pos++];
                    if (n == -128)
                        continue;
                    int32_t count = n >= 0 ? n + 1 : 1 - n;
                    // A run may not cross the end of its row, apart from the one pad byte of an
                    // odd row.
                    if (left - count < row_end)
                        return IFF_CORRUPT;
                    // Drops the pad from what is stored: with 5 bytes left, a run of 6 keeps 5.
                    int32_t keep = left - count == -1 ? count - 1 : count;
                    if (store && filled + keep > total)
                        return IFF_CORRUPT;
                    if (n >= 0) {
                        if (limit - c.pos < count)
                            return IFF_CORRUPT;
                        if (store)
                            std::memcpy(pic.raw + filled, c.data + c.pos, (size_t)keep);
                        // The input moves by count and not by keep, so the pad byte is consumed
                        // although it is not stored.
                        c.pos += count;
                    } else {
                        if (c.pos >= limit)
                            return IFF_CORRUPT;
                        if (store)
                            std::memset(pic.raw + filled, c.data[c.pos], (size_t)keep);
                        c.pos++;
                    }
                    if (store)
                        filled += keep;
                    left -= count;
                    // A full buffer ends the decoding, after the mask plane of its row.
                    if (filled >= total && (!with_mask || p == planes_in - 1) &&
                        (left <= row_end || (store && left == 0))) {
                        // The last row may stop before its pad is read. This notes that case, so
                        // that a pad stored as its own run can be stepped over after the loop.
                        row_ended_exactly = left == 0;
                        stop = 1;
                        break;
                    }
                }
            }
            if (filled >= total)
                stop = 1;
        }
        // A pad byte stored as a literal run of its own after the last row.
        if (odd && row_ended_exactly && filled == total && limit - c.pos >= 2 && c.data[c.pos] == 0)
            c.pos += 2;
    }

    // Too little data is refused, and so is an unknown compression, which leaves filled at 0
    // unless the picture is empty.
    if (filled != total)
        return IFF_CORRUPT;
    // The decoder must end at the chunk's end, or one byte earlier when the pad was not read, or
    // two with a mask plane. The cursor is then set to the exact end for the next chunk.
    if (c.pos == chunk_end || c.pos == chunk_end - 1 || (with_mask && c.pos == chunk_end - 2)) {
        c.pos = chunk_end;
        return IFF_NO_ERROR;
    }
    return IFF_CORRUPT;
}

static int iff_parse_delta(iff_cursor &c, iff_picture &pic, int32_t len)
{
    if (!pic.raw)
        return IFF_CORRUPT;
    // Here the end is taken without the pad, which is added at the bottom for an odd length.
    const int64_t chunk_end = c.pos + len;
    const int64_t limit = chunk_end < c.size ? chunk_end : c.size;
    // Returns -1 at the end of the chunk, so a missing byte stays distinct from a stored 0.
    auto next = [&](void) -> int { return c.pos < limit ? c.data[c.pos++] : -1; };
    if (limit - c.pos < 4)
        return IFF_CORRUPT;
    // The first four bytes are skipped without being looked at, after the test that they exist.
    c.pos += 4;
    const int32_t w = pic.bmh.w;
    for (int32_t y = 0; y < pic.bmh.h; y++) {
        uint8_t *row = pic.raw + (int64_t)y * w;
        int ops = next();
        if (ops < 0)
            return IFF_CORRUPT;
        int32_t left = w;
        for (; ops > 0; ops--) {
            int code = next();
            if (code < 0)
                return IFF_CORRUPT;
            int32_t count;
            int value = -1;
            // The operations are those of anim_delta, but here one that runs too far or lacks data
            // refuses the picture. A skip writes nothing, so the pixels already in the row remain.
            if (code == 0) {
                count = next();
                value = next();
                if (count < 0 || value < 0)
                    return IFF_CORRUPT;
            } else if (code <= 128) {
                count = code;
            } else {
                count = code - 128;
            }
            // An operation may reach one pixel past the row, the pad, and no further.
            if (left - count < -1)
                return IFF_CORRUPT;
            // An operation that reaches the row's pad is one shorter.
            int32_t keep = count > 0 && left - count == -1 ? count - 1 : count;
            if (code == 0) {
                if (keep > 0)
                    std::memset(row + (w - left), value, (size_t)keep);
            } else if (code <= 128) {
                if (limit - c.pos < count)
                    return IFF_CORRUPT;
                if (keep > 0)
                    std::memcpy(row + (w - left), c.data + c.pos, (size_t)keep);
                // Literals are consumed in full, including a pad byte that was not stored.
                c.pos += count;
            }
            left -= count;
        }
        // Each row must be accounted for to its end, by skips if nothing else, and may include the
        // pad.
        if (left != 0 && left != -1)
            return IFF_CORRUPT;
    }
    if (c.pos == chunk_end || c.pos == chunk_end - 1) {
        c.pos = chunk_end;
        if (len & 1)
            c.pos++;
        return IFF_NO_ERROR;
    }
    return IFF_CORRUPT;
}

// Planar rows to one byte per pixel. Plane rows are read at the stride the
// body decoder stores them with, (width + 7) / 8 bytes.
static int iff_convert_ilbm(iff_picture &pic)
{
    const int32_t w = pic.bmh.w, h = pic.bmh.h;
    const int planes = pic.bmh.nplanes;
    const int32_t stride = (w + 7) / 8;
    // The planes of a header read after the body (or of a picture without
    // one) must fit the pixel buffer too.
    if ((int64_t)h * planes * stride > pic.raw_size)
        return IFF_CORRUPT;
    // A second buffer is needed because writing pixels in place would overwrite plane bytes not
    // yet read.
    uint8_t *chunky = (uint8_t *)d_malloc_named(pic.raw_size > 0 ? pic.raw_size : 1, "iff picture");
    // The planar buffer stays in pic here and is freed by iff_read_bitmap_from_memory.
    if (!chunky)
        return IFF_NO_MEM;
    for (int32_t y = 0; y < h; y++) {
        const uint8_t *row = pic.raw + (int64_t)y * stride * planes;
        for (int32_t x = 0; x < w; x++) {
            int v = 0;
            // Plane p supplies bit p, with the leftmost pixel in the highest bit of a byte. Pixel
            // 9 is tested in byte 1 with 0x40; if set in planes 0 and 2 its value is 5. Planes
            // past the eighth do not fit a pixel byte and are ignored.
            for (int p = 0; p < planes && p < 8; p++)
                if (row[(int64_t)p * stride + x / 8] & (0x80 >> (x % 8)))
                    v |= 1 << p;
            chunky[(int64_t)y * w + x] = (uint8_t)v;
        }
    }
    mem_free(pic.raw);
    pic.raw = chunky;
    pic.form_type = SIG_PBM;
    return IFF_NO_ERROR;
}

static int iff_parse_form(iff_cursor &c, iff_picture &pic)
{
    if (iff_get_long(c) != SIG_FORM)
        return IFF_NOT_IFF;
    int32_t form_len = iff_get_long(c);
    int32_t form_type = iff_get_long(c);
    if (form_len == -1 || form_type == -1)
        return IFF_UNKNOWN_FORM;
    if (form_type == SIG_ANIM)
        return IFF_FORM_ANIM;
    if (form_type != SIG_PBM && form_type != SIG_ILBM)
        return IFF_UNKNOWN_FORM;
    pic.form_type = form_type;
    // The form's length includes the type just read, hence the 4: a length of 100 ends at byte
    // 108, eight bytes of id and length before it.
    const int64_t form_end = c.pos + (int64_t)form_len - 4;

    while (c.pos < form_end) {
        int32_t id = iff_get_long(c);
        if (id == -1)
            break;
        int32_t len = iff_get_long(c);
        if (len == -1)
            break;
        // A length with the top bit set would move the cursor backwards.
        if (len < 0)
            return IFF_CORRUPT;
        const int64_t start = c.pos;
        int r = IFF_NO_ERROR;
        if (id == SIG_BMHD) {
            r = iff_parse_bmhd(c, pic);
            // The header reader consumes 20 bytes, so only a chunk of exactly that length passes.
            if (r == IFF_NO_ERROR && c.pos != start + len)
                r = IFF_CORRUPT;
            c.pos = start + iff_even(len);
        } else if (id == SIG_CMAP) {
            r = iff_parse_cmap(c, pic, len);
            if (r == IFF_NO_ERROR && c.pos != start + iff_even(len))
                r = IFF_CORRUPT;
        } else if (id == SIG_BODY) {
            // The body and delta readers check the end position and place the cursor themselves,
            // pad included.
            r = iff_parse_body(c, pic, len);
        } else if (id == SIG_ANHD) {
            r = IFF_CORRUPT; // needs a previous frame
        } else if (id == SIG_DLTA) {
            r = iff_parse_delta(c, pic, len);
        } else {
            // Unknown chunks are stepped over with their pad.
            c.pos = start + iff_even(len);
        }
        if (r != IFF_NO_ERROR)
            return r;
    }
    // The chunks must fill the form exactly. This also catches a walk that stopped early because
    // the data ran out; bytes after the form are ignored.
    if (c.pos != form_end)
        return IFF_CORRUPT;
    if (!pic.raw)
        return IFF_CORRUPT; // no bitmap header
    if (pic.form_type == SIG_ILBM)
        return iff_convert_ilbm(pic);
    return IFF_NO_ERROR;
}

int iff_read_bitmap_from_memory(const uint8_t *data, int32_t size, bitmap *bm, int bitmap_type, palette *pal)
{
    if (!bm)
        return IFF_NO_MEM;
    // Cleared first, so that after a failure the caller finds no pixel pointer.
    bm->bm_data = nullptr;
    // Null data or a size of 0 or less becomes an empty cursor, which ends as IFF_NOT_IFF.
    iff_cursor c = {data, 0, data && size > 0 ? size : 0};
    iff_picture pic;
    // The zeros matter: a null raw means no header yet, and a picture without a colour map gets a
    // black palette.
    std::memset(&pic, 0, sizeof pic);
    int r = iff_parse_form(c, pic);
    if (r != IFF_NO_ERROR) {
        // The chunk readers return without freeing, so this is where the buffer of a failed
        // picture is released.
        if (pic.raw)
            mem_free(pic.raw);
        return r;
    }

    const int32_t w = pic.bmh.w, h = pic.bmh.h;
    bm->bm_x = bm->bm_y = 0;
    bm->bm_w = (int16_t)w;
    bm->bm_h = (int16_t)h;
    bm->bm_rowsize = (int16_t)w;
    bm->bm_type = 0;
    bm->bm_flags = 0;
    bm->bm_selector = 0;
    bm->avg_color = 0;
    // The bitmap takes over the buffer; its owner must free it.
    bm->bm_data = pic.raw;
    if (pal)
        std::memcpy(*pal, pic.pal, sizeof pic.pal);

    if (bitmap_type == IFF_BM_RGB15) {
        int32_t n = w * h;
        uint8_t *out = (uint8_t *)d_malloc_named(n > 0 ? (size_t)n * 2 : 2, "iff picture");
        if (!out) {
            mem_free(pic.raw);
            bm->bm_data = nullptr;
            return IFF_NO_MEM;
        }
        for (int32_t i = 0; i < n; i++) {
            const uint8_t *e = pic.pal + pic.raw[i] * 3;
            // Each 6-bit component is halved to 5 bits, red on top, so white (63, 63, 63) becomes
            // 0x7FFF.
            uint16_t v = (uint16_t)(((e[0] / 2) << 10) | ((e[1] / 2) << 5) | (e[2] / 2));
            std::memcpy(out + (size_t)i * 2, &v, 2);
        }
        mem_free(pic.raw);
        bm->bm_data = out;
        // The row size is in bytes, now two a pixel.
        bm->bm_rowsize = (int16_t)(w * 2);
        bm->bm_type = IFF_BM_RGB15;
    }
    return IFF_NO_ERROR;
}

int iff_read_bitmap(const char *filename, bitmap *bm, int bitmap_type, palette *pal)
{
    // Done before the file is opened, so each early return leaves bm_data null.
    if (bm)
        bm->bm_data = nullptr;
    CFILE *f = filename ? cfopen(filename, "rb") : nullptr;
    if (!f)
        return IFF_NO_FILE;
    int32_t size = cfilelength(f);
    if (size < 0) {
        cfclose(f);
        return IFF_READ_ERROR;
    }
    // The size is limited before any memory is asked for.
    if (size > IFF_MAX_FILE_SIZE) {
        cfclose(f);
        return IFF_NO_MEM;
    }
    uint8_t *data = (uint8_t *)d_malloc_named(size > 0 ? (size_t)size : 1, "iff file");
    if (size > 0 && cfread(data, 1, (size_t)size, f) != size) {
        mem_free(data);
        cfclose(f);
        return IFF_READ_ERROR;
    }
    cfclose(f);
    int r = iff_read_bitmap_from_memory(data, size, bm, bitmap_type, pal);
    // The bitmap has pixels of its own, so the file image can go whether decoding worked or not.
    mem_free(data);
    return r;
}

const char *iff_errormsg(int code)
{
    // The position in this table is the error code, so the texts must stay in the order of the
    // IFF_ codes.
    static const char *const texts[] = {
        "No error.",
        "Not enough mem for loading or processing bitmap.",
        "IFF file has unknown FORM type.",
        "Not an IFF file.",
        "Cannot open file.",
        "Tried to save invalid type, like BM_RGB15.",
        "Bad data in file.",
        "ANIM file cannot be loaded with normal bitmap loader.",
        "Normal bitmap file cannot be loaded with anim loader.",
        "Array not big enough on anim brush read.",
        "Unknown mask type in bitmap header.",
        "Error reading file.",
    };
    if (code < 0 || code >= (int)(sizeof texts / sizeof texts[0]))
        return "";
    return texts[code];
}

// ---- animations ----

// ByteRun1 (PackBits) into out until it is full or the data end.
static void anim_byterun1(iff_cursor c, int64_t end, uint8_t *out, int64_t out_size)
{
    // The cursor is a copy, so the caller's position does not move. Unlike iff_parse_body this
    // ignores row limits and simply stops at a full buffer; what the data do not cover keeps the
    // caller's zeros.
    int64_t o = 0;
    while (o < out_size && c.pos < end) {
        int n = iff_get_byte(c);
        if (n < 0)
            break;
        if (n < 128) {
            for (int k = 0; k <= n && o < out_size && c.pos < end; k++)
                out[o++] = (uint8_t)iff_get_byte(c);
        } else if (n > 128) {
            if (c.pos >= end)
                break;
            int v = iff_get_byte(c);
            // A byte of 254 repeats the next one 257 - 254 = 3 times; 128 fits neither branch and
            // does nothing.
            for (int k = 0; k < 257 - n && o < out_size; k++)
                out[o++] = (uint8_t)v;
        }
    }
}

// Row changes: per row an operation count, then runs (0, count, value),
// literals (1..128 bytes) and skips (129..255: d - 128 pixels). Pixels at
// or beyond the width are not written; the rows stop at the height.
static void anim_delta(iff_cursor c, int64_t end, bitmap *bm)
{
    c.pos += 4;
    for (int y = 0; y < bm->bm_h && c.pos < end; y++) {
        uint8_t *row = bm->bm_data + (size_t)y * bm->bm_rowsize;
        int ops = iff_get_byte(c);
        int64_t x = 0;
        for (int o = 0; o < ops; o++) {
            if (c.pos >= end)
                return;
            int d = iff_get_byte(c);
            if (d == 0) {
                if (end - c.pos < 2)
                    return;
                // The two are read in the order they are declared, count first.
                int n = iff_get_byte(c), v = iff_get_byte(c);
                // x goes on counting past the width while nothing is written, so later operations
                // and pads keep their place.
                for (int k = 0; k < n; k++, x++)
                    if (x < bm->bm_w)
                        row[x] = (uint8_t)v;
            } else if (d <= 128) {
                for (int k = 0; k < d; k++, x++) {
                    if (c.pos >= end)
                        return;
                    int v = iff_get_byte(c);
                    if (x < bm->bm_w)
                        row[x] = (uint8_t)v;
                }
            } else {
                x += d - 128;
            }
        }
    }
}

int iff_read_anim(const uint8_t *data, int32_t size, iff_anim *anim)
{
    // Clears without freeing, so frames from an earlier read must go through iff_anim_free first.
    std::memset(anim, 0, sizeof *anim);
    anim->transparent = -1;
    iff_cursor c = {data, 0, data && size > 0 ? size : 0};
    if (c.size <= 11 || iff_get_long(c) != SIG_FORM)
        return 0;
    // The outer form's length is passed over; the walk is bounded by the size of the data.
    c.pos = 8;
    if (iff_get_long(c) != SIG_ANIM)
        return 0;
    // Kept outside the loop, so a form without a header of its own uses the last compression seen.
    int compression = 0;
    int64_t pos = 12;
    while (c.size - pos >= 12) {
        c.pos = pos;
        if (iff_get_long(c) != SIG_FORM)
            break;
        // The length is taken as unsigned and then cut to the data, so a truncated last form is
        // still read as far as it goes.
        int64_t form_end = pos + 8 + (uint32_t)iff_get_long(c);
        if (form_end > c.size)
            form_end = c.size;
        int64_t cp = pos + 12;
        bool refused = false;
        while (cp + 8 <= form_end) {
            c.pos = cp;
            int32_t id = iff_get_long(c);
            int64_t len = (uint32_t)iff_get_long(c);
            int64_t start = c.pos;
            int64_t end = start + len < form_end ? start + len : form_end;
            // The chunk's end serves as this cursor's size, so reads cannot run into the next
            // chunk.
            iff_cursor d = {data, start, end};
            // 14 bytes reach through the transparent colour at offsets 12 and 13, the last field
            // needed here; masking is at 9 and compression at 10.
            if (id == SIG_BMHD && end - start >= 14) {
                uint32_t w = (uint32_t)iff_get_word(d), h = (uint32_t)iff_get_word(d);
                if (w > IFF_ANIM_MAX_W || h > IFF_ANIM_MAX_H) {
                    // Ends both loops. Frames read so far are kept and the result is still 1.
                    refused = true;
                    break;
                }
                anim->width = w;
                anim->height = h;
                d.pos = start + 9;
                int masking = iff_get_byte(d);
                compression = iff_get_byte(d);
                d.pos = start + 12;
                int tc = iff_get_word(d);
                if (masking == MASK_TRANSPARENT)
                    anim->transparent = tc & 0xff;
            } else if (id == SIG_GRAB && end - start >= 4) {
                anim->grab_x = (uint32_t)iff_get_word(d);
                anim->grab_y = (uint32_t)iff_get_word(d);
            } else if (id == SIG_BODY && anim->count == 0 && anim->width && anim->height) {
                int w = (int)anim->width, h = (int)anim->height;
                // Body rows are padded to an even width, so a width of 5 takes 6 bytes a row.
                int64_t padded = (w + 1) & ~1;
                int64_t buf_size = padded * h;
                uint8_t *buf = (uint8_t *)d_malloc((size_t)buf_size);
                bitmap *bm = buf ? gr_create_bitmap(w, h) : nullptr;
                if (bm) {
                    std::memset(buf, 0, (size_t)buf_size);
                    if (compression == CMP_BYTERUN1)
                        anim_byterun1(d, end, buf, buf_size);
                    else
                        std::memcpy(buf, data + start, (size_t)(end - start < buf_size ? end - start : buf_size));
                    // Copying row by row drops the pad and respects the bitmap's own row size.
                    for (int y = 0; y < h; y++)
                        std::memcpy(bm->bm_data + (size_t)y * bm->bm_rowsize, buf + (size_t)(y * padded), (size_t)w);
                    anim->frames[anim->count++] = bm;
                }
                if (buf)
                    mem_free(buf);
            } else if (id == SIG_DLTA && anim->count > 0 && anim->count < IFF_ANIM_FRAMES && anim->width &&
                       anim->height) {
                const bitmap *prev = anim->frames[anim->count - 1];
                int w = (int)anim->width, h = (int)anim->height;
                bitmap *bm = gr_create_bitmap(w, h);
                if (bm) {
                    std::memset(bm->bm_data, 0, (size_t)bm->bm_rowsize * h);
                    // A later header may have changed the size, so only the part both frames share
                    // is copied and the rest stays 0.
                    int cw = prev->bm_w < w ? prev->bm_w : w, ch = prev->bm_h < h ? prev->bm_h : h;
                    for (int y = 0; y < ch; y++)
                        std::memcpy(bm->bm_data + (size_t)y * bm->bm_rowsize,
                                    prev->bm_data + (size_t)y * prev->bm_rowsize, (size_t)cw);
                    // Applied after the copy, because pixels that the delta skips must show the
                    // previous frame.
                    anim_delta(d, end, bm);
                    anim->frames[anim->count++] = bm;
                }
            }
            // Uses the full stored length and not the cut one, so a chunk that runs past the form
            // ends the loop.
            cp = start + iff_even(len);
        }
        if (refused)
            break;
        // Forms start at even positions.
        pos = form_end + (form_end & 1);
    }
    // This means that the data were an ANIM form, not that frames exist; callers must look at
    // count, which may be 0.
    return 1;
}

void iff_anim_free(iff_anim *anim)
{
    for (int i = 0; i < anim->count; i++)
        gr_free_bitmap(anim->frames[i]);
    // With the count at 0 a second call frees nothing.
    anim->count = 0;
}
