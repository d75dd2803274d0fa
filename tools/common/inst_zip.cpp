// ZIP reader. Every size and offset read from the archive is checked against
// the file before it is used; damaged data end the read.
#include "tools/common/inst_zip.h"

#include <cstdlib>
#include <cstring>

#include "tools/common/inst_crc32.h"
#include "tools/common/inst_files.h"
#include "tools/common/inst_inflate.h"
#include "tools/common/inst_proc.h"
#include "tools/common/inst_sha256.h"

// ---- The central directory ----

static uint16_t rd16(const uint8_t *p)
{
    // Little-endian, put together byte by byte so that p needs no alignment: bytes 34 12 give
    // 0x1234.
    return (uint16_t)(p[0] | p[1] << 8);
}
static uint32_t rd32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
static uint64_t rd64(const uint8_t *p)
{
    return (uint64_t)rd32(p) | (uint64_t)rd32(p + 4) << 32;
}

static int zip_fail(zip_archive *zip, uint8_t *a, uint8_t *b)
{
    free(a);
    free(b);
    inst_zip_close(zip);
    return 0;
}

// On success the caller holds the file and the entry table until inst_zip_close; on failure both
// are released here. A malformed directory record ends the listing without failing the open, so
// zip->count can be below the number the archive states.
int inst_zip_open(zip_archive *zip, const char *path)
{
    memset(zip, 0, sizeof *zip);
    zip->fd = inst_open_read(path);
    if (zip->fd < 0)
        return 0;
    int64_t size = inst_is_dir(path) ? -1 : inst_fd_size(zip->fd);
    zip->file_size = size;
    // The end record alone takes 22 bytes; a folder has been given -1 and stops here too.
    if (size <= 21)
        return zip_fail(zip, nullptr, nullptr);
    // 65557 is the 22-byte end record plus the longest comment, 65535 bytes, so the record has to
    // start within this tail.
    int64_t tail_len = size < 65557 ? size : 65557;
    uint8_t *tail = (uint8_t *)malloc((size_t)tail_len);
    if (!tail || !inst_pread(zip->fd, size - tail_len, tail, (size_t)tail_len))
        return zip_fail(zip, tail, nullptr);
    int64_t eocd = -1;
    for (int64_t i = tail_len - 22; i >= 0; i--)
        if (rd32(tail + i) == 0x06054b50) {
            eocd = i;
            break;
        }
    if (eocd < 0)
        return zip_fail(zip, tail, nullptr);
    const uint8_t *e = tail + eocd;
    int64_t eocd_pos = size - tail_len + eocd;
    uint64_t count = rd16(e + 10), dir_size = rd32(e + 12), dir_off = rd32(e + 16);
    int64_t end_pos = eocd_pos;
    // Fields filled with ones mean that the true values are in the ZIP64 record, which cannot be
    // found without its locator, 20 bytes before the end record.
    int marker = count == 0xFFFF || dir_size == 0xFFFFFFFF || dir_off == 0xFFFFFFFF;
    int has_loc = eocd >= 20 && rd32(tail + eocd - 20) == 0x07064b50;
    if (marker && !has_loc)
        return zip_fail(zip, tail, nullptr);
    if (has_loc) {
        uint64_t z64 = rd64(tail + eocd - 20 + 8);
        uint8_t rec[56];
        int64_t at = -1;
        // The stored offset does not count bytes put in front of the archive. When it misses, the
        // record is sought 76 bytes before the end record: 56 for itself and 20 for the locator.
        if (z64 <= (uint64_t)size - 56 && inst_pread(zip->fd, (int64_t)z64, rec, 56) && rd32(rec) == 0x06064b50)
            at = (int64_t)z64;
        else if (eocd_pos - 76 >= 0 && inst_pread(zip->fd, eocd_pos - 76, rec, 56) && rd32(rec) == 0x06064b50)
            at = eocd_pos - 76;
        if (at < 0)
            return zip_fail(zip, tail, nullptr);
        count = rd64(rec + 32);
        dir_size = rd64(rec + 40);
        dir_off = rd64(rec + 48);
        end_pos = at;
    }
    free(tail);
    if (dir_size > 0x40000000 || count > 1000000 || dir_off > (uint64_t)end_pos ||
        dir_size > (uint64_t)end_pos - dir_off)
        return zip_fail(zip, nullptr, nullptr);
    // The directory ends where the end record begins, so a difference means bytes in front. With
    // end_pos 1500, dir_off 1000 and dir_size 300, base is 200, which is then added to the stored
    // offsets.
    zip->base = end_pos - (int64_t)(dir_off + dir_size);
    uint8_t *dir = (uint8_t *)malloc(dir_size ? (size_t)dir_size : 1);
    if (!dir || (dir_size && !inst_pread(zip->fd, zip->base + (int64_t)dir_off, dir, (size_t)dir_size)))
        return zip_fail(zip, dir, nullptr);
    // The table is sized by what the directory can hold at 46 bytes a record, not by the stated
    // count alone: 460 bytes give at most 10 entries.
    uint64_t cap = count;
    if (cap > dir_size / 46)
        cap = dir_size / 46;
    zip->entries = (zip_entry *)calloc(cap ? (size_t)cap : 1, sizeof(zip_entry));
    if (!zip->entries)
        return zip_fail(zip, dir, nullptr);
    uint64_t p = 0;
    while ((uint64_t)zip->count < cap && p + 46 <= dir_size) {
        const uint8_t *r = dir + p;
        if (rd32(r) != 0x02014b50)
            break;
        uint32_t nlen = rd16(r + 28), xlen = rd16(r + 30), clen = rd16(r + 32);
        if (nlen >= 512 || p + 46 + nlen + xlen > dir_size)
            break;
        zip_entry *z = &zip->entries[zip->count];
        z->flags = rd16(r + 8);
        z->method = rd16(r + 10);
        z->crc32 = rd32(r + 16);
        z->comp_size = rd32(r + 20);
        z->size = rd32(r + 24);
        z->local_offset = rd32(r + 42);
        memcpy(z->name, r + 46, nlen);
        z->name[nlen] = 0;
        // The name is used as a C string, so a zero byte inside it would hide the rest; the flag
        // keeps that visible.
        z->bad_name = memchr(r + 46, 0, nlen) != nullptr;
        const uint8_t *x = r + 46 + nlen, *xend = x + xlen;
        while (xend - x >= 4) {
            uint32_t id = rd16(x), bsize = rd16(x + 2);
            if (bsize > (uint32_t)(xend - x - 4))
                break;
            if (id == 1) {
                const uint8_t *v = x + 4, *vend = v + bsize;
                // The ZIP64 field holds just the values whose 32-bit form is all ones, in this
                // fixed order. If comp_size alone is marked, it is the first 8 bytes, so v moves
                // on only when a value is taken.
                if (z->size == 0xFFFFFFFF && vend - v >= 8) {
                    z->size = rd64(v);
                    v += 8;
                }
                if (z->comp_size == 0xFFFFFFFF && vend - v >= 8) {
                    z->comp_size = rd64(v);
                    v += 8;
                }
                if (z->local_offset == 0xFFFFFFFF && vend - v >= 8)
                    z->local_offset = rd64(v);
            }
            x += 4 + bsize;
        }
        zip->count++;
        p += 46 + nlen + xlen + clen;
    }
    free(dir);
    return 1;
}

void inst_zip_close(zip_archive *zip)
{
    inst_close(zip->fd);
    free(zip->entries);
    memset(zip, 0, sizeof *zip);
    zip->fd = -1;
}

int inst_zip_find(const zip_archive *zip, const char *name)
{
    for (int i = 0; i < zip->count; i++)
        if (inst_stricmp(zip->entries[i].name, name) == 0)
            return i;
    return -1;
}

// ---- Reading a member ----

zip_reader *inst_zip_reader_open(zip_archive *zip, int index)
{
    if (zip->fd < 0 || index < 0 || index >= zip->count)
        return nullptr;
    const zip_entry *z = &zip->entries[index];
    if ((z->flags & 1) || (z->method != 0 && z->method != 8))
        return nullptr;
    // Stored members are read straight from the file up to size, while the bounds test below uses
    // comp_size, so the two must agree.
    if (z->method == 0 && z->size != z->comp_size)
        return nullptr;
    uint8_t h[30];
    if (z->local_offset > (uint64_t)zip->file_size)
        return nullptr;
    int64_t lh = zip->base + (int64_t)z->local_offset;
    if (lh + 30 > zip->file_size || !inst_pread(zip->fd, lh, h, 30) || rd32(h) != 0x04034b50)
        return nullptr;
    // The name and extra lengths are read from the local header, since they may differ from those
    // in the directory.
    int64_t data = lh + 30 + rd16(h + 26) + rd16(h + 28);
    if (z->comp_size > (uint64_t)zip->file_size || data + (int64_t)z->comp_size > zip->file_size)
        return nullptr;
    zip_reader *r = (zip_reader *)calloc(1, sizeof(zip_reader));
    if (!r)
        return nullptr;
    r->zip = zip;
    // Points into the archive's table, so the archive must stay open while the reader is in use.
    r->entry = z;
    r->data_offset = data;
    if (z->method == 8) {
        r->inf = inst_inflate_open(zip->fd, data, z->comp_size);
        if (!r->inf) {
            free(r);
            return nullptr;
        }
    }
    return r;
}

void inst_zip_reader_close(zip_reader *r)
{
    if (!r)
        return;
    if (r->inf)
        inst_inflate_close(r->inf);
    free(r);
}

// Goes back to the member's first byte. The CRC has to restart together with the position, as it
// covers the bytes from 0 to delivered; failed stays as it is.
static void reader_restart(zip_reader *r)
{
    r->delivered = 0;
    r->crc = 0;
    if (r->inf)
        inst_inflate_rewind(r->inf);
}

// Shared by the readers of stored members: a pointer that reader_next gives into it holds until
// the next such call without a dst.
static uint8_t Zip_copy_buf[INST_IO_BLOCK];

// Hands out the next piece of the member, at most max bytes. With dst the
// bytes are written there, else *ptr points at them. 0 on failure.
static size_t reader_next(zip_reader *r, size_t max, uint8_t *dst, const uint8_t **ptr)
{
    uint64_t left = r->entry->size - r->delivered;
    if (max > left)
        max = (size_t)left;
    // 0 is also the answer once the member is used up, so callers compare delivered with the size
    // before they call.
    if (max == 0 || r->failed)
        return 0;
    size_t n;
    const uint8_t *p;
    if (!r->inf) {
        if (!dst && max > sizeof Zip_copy_buf)
            max = sizeof Zip_copy_buf;
        uint8_t *into = dst ? dst : Zip_copy_buf;
        if (!inst_pread(r->zip->fd, r->data_offset + (int64_t)r->delivered, into, max)) {
            r->failed = 1;
            return 0;
        }
        n = max;
        p = into;
    } else {
        n = inst_inflate_next(r->inf, max, &p);
        if (n == 0) {
            r->failed = 1;
            return 0;
        }
        if (dst)
            memcpy(dst, p, n);
    }
    r->crc = inst_crc32(r->crc, p, n);
    r->delivered += n;
    if (ptr)
        *ptr = p;
    return n;
}

int inst_zip_reader_read_at(zip_reader *r, uint64_t offset, void *buf, size_t len)
{
    if (!r || r->failed || offset > r->entry->size || len > r->entry->size - offset)
        return 0;
    // Reading goes forward only. With 5000 bytes delivered, offset 2000 restarts and passes over
    // 2000 bytes, while offset 6000 passes over 1000; passed bytes still enter the CRC.
    if (offset < r->delivered)
        reader_restart(r);
    while (r->delivered < offset) {
        uint64_t gap = offset - r->delivered;
        if (!reader_next(r, gap < INST_IO_BLOCK ? (size_t)gap : (size_t)INST_IO_BLOCK, nullptr, nullptr))
            return 0;
    }
    uint8_t *o = (uint8_t *)buf;
    while (len) {
        size_t n = reader_next(r, len, o, nullptr);
        if (!n)
            return 0;
        o += n;
        len -= n;
    }
    return 1;
}

int inst_zip_reader_finish(zip_reader *r)
{
    if (!r)
        return 0;
    // Reads whatever earlier calls left over, so that the CRC covers the whole member before it is
    // compared.
    while (r->delivered < r->entry->size)
        if (inst_stop_signal() || !reader_next(r, INST_IO_BLOCK, nullptr, nullptr))
            return 0;
    return r->crc == r->entry->crc32;
}

// ---- Extracting, hashing and testing members ----

// Streams the whole member into its SHA-256 (with sha_out) and into the file
// fd (when not -1); 1 when every piece was read (and written) and the CRC-32
// matches.
static int zip_stream(zip_reader *r, int fd, char sha_out[65], inst_progress_fn progress, void *user)
{
    sha256_ctx ctx;
    inst_sha256_init(&ctx);
    int ok = 1;
    while (r->delivered < r->entry->size) {
        const uint8_t *p;
        size_t n = inst_stop_signal() ? 0 : reader_next(r, INST_IO_BLOCK, nullptr, &p);
        if (!n || (fd >= 0 && !inst_write_all(fd, p, n))) {
            ok = 0;
            break;
        }
        if (sha_out)
            inst_sha256_add(&ctx, p, n);
        if (progress)
            progress((int64_t)n, user);
    }
    if (ok && r->crc != r->entry->crc32)
        ok = 0;
    // Filled after a failure too, then with the digest of the bytes added so far; the return value
    // tells whether it stands for the whole member.
    if (sha_out)
        inst_sha256_hex(&ctx, sha_out);
    return ok;
}

int inst_zip_extract(zip_archive *zip, int index, const char *dst, char sha_out[65], inst_progress_fn progress,
                     void *user)
{
    if (sha_out)
        sha_out[0] = 0;
    // Opened before dst is made, so a member that the reader refuses creates no file.
    zip_reader *r = inst_zip_reader_open(zip, index);
    if (!r)
        return 0;
    int fd = inst_create(dst);
    if (fd < 0) {
        inst_zip_reader_close(r);
        return 0;
    }
    int ok = zip_stream(r, fd, sha_out, progress, user);
    if (!inst_close(fd))
        ok = 0;
    inst_zip_reader_close(r);
    return ok;
}

int inst_zip_sha256(zip_archive *zip, int index, char sha_out[65])
{
    if (sha_out)
        sha_out[0] = 0;
    zip_reader *r = inst_zip_reader_open(zip, index);
    if (!r)
        return 0;
    int ok = zip_stream(r, -1, sha_out, nullptr, nullptr);
    inst_zip_reader_close(r);
    return ok;
}

int inst_zip_test(zip_archive *zip, int index)
{
    // With neither a digest nor a file wanted, the stream is just read and its CRC-32 compared.
    return inst_zip_sha256(zip, index, nullptr);
}

uint8_t *inst_zip_read(zip_archive *zip, int index, int32_t *len_out)
{
    // The limit keeps the length within int32_t. The index is tested here as well because the size
    // is looked up before the reader makes its own test.
    if (index < 0 || index >= zip->count || zip->entries[index].size > 0x3FFFFFFF)
        return nullptr;
    zip_reader *r = inst_zip_reader_open(zip, index);
    if (!r)
        return nullptr;
    size_t size = (size_t)r->entry->size;
    uint8_t *buf = (uint8_t *)malloc(size + 1);
    // Reading the full size from offset 0 leaves crc covering the whole member, so
    // inst_zip_reader_finish is not needed.
    if (!buf || !inst_zip_reader_read_at(r, 0, buf, size) || r->crc != r->entry->crc32) {
        free(buf);
        inst_zip_reader_close(r);
        return nullptr;
    }
    inst_zip_reader_close(r);
    buf[size] = 0;
    if (len_out)
        *len_out = (int32_t)size;
    return buf;
}
