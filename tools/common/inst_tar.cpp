// gzip-compressed tar archives over the tools' inflater.
#include "tools/common/inst_tar.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/common/inst_crc32.h"
#include "tools/common/inst_files.h"
#include "tools/common/inst_inflate.h"
#include "tools/common/inst_pack.h"

// Reads a gzip-compressed tar stream front to back and either verifies it or unpacks it below a
// folder. Bytes come out of the inflater through gz_next, which keeps the running CRC and length;
// gz_read, gz_copy and gz_finish pull from there, so no byte goes uncounted. tar_next yields one
// member at a time, and walk must consume that member's padded data before asking for the next.
// Extraction runs walk twice: once without a root, to check, then again from a reopened archive,
// to write.
enum { TAR_BLOCK = 512, PAX_MAX = 64 * 1024 };

// ---- The gzip stream ----

struct gz_stream {
    int fd;
    inflate_state *inf;
    uint32_t crc;
    uint64_t total;
    uint32_t want_crc, want_size;
};

// Returns 0 so that a caller can report and fail in one expression: "result = say(...)", or
// "say(...), -1" where 0 already means the end.
__attribute__((format(printf, 3, 4))) static int say(char *out, size_t size, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(out, size, fmt, ap);
    va_end(ap);
    return 0;
}

// On failure the stream may be half open, with fd already set. The caller runs gz_close even then,
// and clearing the struct first keeps inf null for it.
static int gz_open(gz_stream *g, const char *path)
{
    memset(g, 0, sizeof *g);
    g->fd = inst_open_read(path);
    if (g->fd < 0)
        return 0;
    int64_t size = inst_fd_size(g->fd);
    uint8_t h[10];
    if (size < 18 || !inst_pread(g->fd, 0, h, sizeof h) || h[0] != 0x1F || h[1] != 0x8B || h[2] != 8)
        return 0;
    int64_t pos = 10;
    uint8_t flags = h[3];
    if (flags & 4) { // extra field
        uint8_t x[2];
        if (!inst_pread(g->fd, pos, x, 2))
            return 0;
        pos += 2 + (x[0] | x[1] << 8);
    }
    // The name (8) lies before the comment (16) in the file, so pos has to pass them in this
    // order.
    for (int bit = 8; bit <= 16; bit <<= 1) { // name, comment: zero-terminated
        if (!(flags & bit))
            continue;
        uint8_t c = 1;
        while (c != 0) {
            if (pos >= size || !inst_pread(g->fd, pos, &c, 1))
                return 0;
            pos++;
        }
    }
    if (flags & 2)
        pos += 2;
    uint8_t t[8];
    // The trailer is taken from the last 8 bytes of the file, and what lies between pos and it
    // goes to the inflater as deflate data.
    if (pos + 8 > size || !inst_pread(g->fd, size - 8, t, 8))
        return 0;
    g->want_crc = (uint32_t)t[0] | (uint32_t)t[1] << 8 | (uint32_t)t[2] << 16 | (uint32_t)t[3] << 24;
    g->want_size = (uint32_t)t[4] | (uint32_t)t[5] << 8 | (uint32_t)t[6] << 16 | (uint32_t)t[7] << 24;
    g->inf = inst_inflate_open(g->fd, pos, (uint64_t)(size - 8 - pos));
    return g->inf != nullptr;
}

static void gz_close(gz_stream *g)
{
    if (g->inf)
        inst_inflate_close(g->inf);
    if (g->fd >= 0)
        inst_close(g->fd);
    g->inf = nullptr;
    g->fd = -1;
}

// The next bytes of the stream, at most n and 1 MiB, counted into its CRC
// and size; 0 at its end.
static size_t gz_next(gz_stream *g, uint64_t n, const uint8_t **p)
{
    size_t got = inst_inflate_next(g->inf, n > (1u << 20) ? (1u << 20) : (size_t)n, p);
    if (got > 0) {
        g->crc = inst_crc32(g->crc, *p, got);
        g->total += got;
    }
    return got;
}

// Exactly n bytes into buf (passed over when buf is none); 0 at an early end.
static int gz_read(gz_stream *g, void *buf, uint64_t n)
{
    uint8_t *o = (uint8_t *)buf;
    while (n > 0) {
        const uint8_t *p;
        size_t got = gz_next(g, n, &p);
        if (got == 0)
            return 0;
        if (o) {
            memcpy(o, p, got);
            o += got;
        }
        n -= got;
    }
    return 1;
}

// Copies n bytes to fd.
static int gz_copy(gz_stream *g, int fd, uint64_t n)
{
    while (n > 0) {
        const uint8_t *p;
        size_t got = gz_next(g, n, &p);
        if (got == 0)
            return 0;
        if (!inst_write_all(fd, p, got))
            return -1;
        n -= got;
    }
    return 1;
}

// The rest of the stream passed over and its trailer compared.
static int gz_finish(gz_stream *g)
{
    const uint8_t *p;
    size_t got;
    // Blocks after the tar end marker still count in the CRC and length, so they are drained
    // before the comparison.
    while ((got = gz_next(g, 1u << 20, &p)) > 0) {
    }
    // The trailer holds the length modulo 2^32, hence the cast: 5 GiB of data is stored as 1 GiB.
    return g->crc == g->want_crc && (uint32_t)g->total == g->want_size;
}

// ---- Tar headers ----

static int64_t octal(const uint8_t *f, size_t n, int *ok)
{
    // The high bit marks a big-endian binary number, used for values too large for the octal
    // digits. The test against 2^54 before the shift keeps v within 63 bits, and it also turns
    // away negative values, whose leading bytes are 0xFF.
    if (f[0] & 0x80) { // base-256
        int64_t v = f[0] & 0x7F;
        for (size_t i = 1; i < n; i++) {
            if (v > ((int64_t)1 << 54)) {
                *ok = 0;
                return 0;
            }
            v = v << 8 | f[i];
        }
        return v;
    }
    size_t i = 0;
    while (i < n && f[i] == ' ')
        i++;
    int64_t v = 0;
    int digits = 0;
    for (; i < n && f[i] >= '0' && f[i] <= '7'; i++, digits++)
        v = v * 8 + (f[i] - '0');
    // After the digits only spaces and zero bytes may follow: "0000644" and a zero byte give 420,
    // while "12x4" clears *ok. Nothing here sets *ok to 1, so the caller must start with that.
    for (; i < n; i++)
        if (f[i] != ' ' && f[i] != 0)
            *ok = 0;
    if (!digits)
        *ok = 0;
    return v;
}

static int header_sum_ok(const uint8_t *h)
{
    int ok = 1;
    int64_t want = octal(h + 148, 8, &ok);
    int64_t sum = 0;
    // The checksum's own 8 bytes count as spaces, because the sum is made before its value can be
    // filled in.
    for (int i = 0; i < TAR_BLOCK; i++)
        sum += i >= 148 && i < 156 ? ' ' : h[i];
    return ok && sum == want;
}

static int all_zero(const uint8_t *h)
{
    for (int i = 0; i < TAR_BLOCK; i++)
        if (h[i])
            return 0;
    return 1;
}

// The "path" record of a pax header into out (kept empty when none).
static int pax_path(const char *text, size_t len, char *out, size_t size)
{
    size_t at = 0;
    while (at < len) {
        size_t n = 0, i = at;
        // Stopping once n reaches len keeps a long run of digits from overflowing; a digit left
        // over then fails the test for a space.
        while (i < len && text[i] >= '0' && text[i] <= '9' && n < len)
            n = n * 10 + (size_t)(text[i++] - '0');
        if (i >= len || text[i] != ' ' || n == 0 || n > len - at)
            return 0;
        // The number counts the whole record, its own digits and newline included. In "18
        // path=dir/a.txt" plus a newline, rec starts at 3, end is 18, and the value is the 9 bytes
        // from 8 to 16.
        const char *rec = text + i + 1, *end = text + at + n;
        if (end[-1] != '\n')
            return 0;
        if (end - rec > 5 && memcmp(rec, "path=", 5) == 0) {
            size_t m = (size_t)(end - 1 - (rec + 5));
            if (m >= size)
                return 0;
            memcpy(out, rec + 5, m);
            out[m] = 0;
        }
        at += n;
    }
    return 1;
}

// ---- Walking the members ----

struct tar_walk {
    gz_stream gz;
    char path[1024];
    char type;
    int64_t size;
};

// The next member's header: 1 with path, type and size; 0 at the end; -1 on damage.
static int tar_next(tar_walk *w, char *msg, size_t msg_size)
{
    // Outlives the turns of the loop but not the call, so a long name applies to just the member
    // that follows its record.
    char long_name[1024] = "";
    for (;;) {
        uint8_t h[TAR_BLOCK];
        if (!gz_read(&w->gz, h, TAR_BLOCK))
            return say(msg, msg_size, "The archive ends inside a member."), -1;
        // Tested before the checksum, because a zero block has no digits in that field and would
        // be taken for damage.
        if (all_zero(h))
            return 0;
        if (!header_sum_ok(h))
            return say(msg, msg_size, "The archive has a damaged member header."), -1;
        int ok = 1;
        int64_t size = octal(h + 124, 12, &ok);
        if (!ok || size < 0)
            return say(msg, msg_size, "The archive has a damaged member header."), -1;
        // Member data fill whole 512-byte blocks: a size of 700 takes 1024 bytes of the stream,
        // and 0 takes none.
        uint64_t padded = ((uint64_t)size + TAR_BLOCK - 1) / TAR_BLOCK * TAR_BLOCK;
        char type = (char)h[156];
        if (type == 'x' || type == 'L' || type == 'g') {
            if (size > PAX_MAX)
                return say(msg, msg_size, "The archive has an oversized header record."), -1;
            char *text = (char *)malloc(padded + 1);
            if (!text || !gz_read(&w->gz, text, padded)) {
                free(text);
                return say(msg, msg_size, "The archive ends inside a member."), -1;
            }
            // Ends the name for inst_strlcpy in the 'L' case; the extra byte in the malloc makes
            // room for it when size is a multiple of 512.
            text[size] = 0;
            int good = 1;
            if (type == 'x')
                good = pax_path(text, (size_t)size, long_name, sizeof long_name);
            else if (type == 'L')
                good = inst_strlcpy(long_name, text, sizeof long_name);
            free(text);
            if (!good)
                return say(msg, msg_size, "The archive has a damaged header record."), -1;
            continue;
        }
        if (long_name[0]) {
            inst_strlcpy(w->path, long_name, sizeof w->path);
        } else {
            char name[101], prefix[156];
            memcpy(name, h, 100);
            name[100] = 0;
            memcpy(prefix, h + 345, 155);
            prefix[155] = 0;
            if (memcmp(h + 257, "ustar", 5) == 0 && prefix[0])
                snprintf(w->path, sizeof w->path, "%s/%s", prefix, name);
            else
                inst_strlcpy(w->path, name, sizeof w->path);
        }
        w->type = type == 0 || type == '7' ? '0' : type;
        w->size = size;
        return 1;
    }
}

// The member's path below the root without "./" and a closing '/'; "" for the root itself.
static int member_path(const tar_walk *w, char *out, size_t size)
{
    const char *p = w->path;
    while (p[0] == '.' && p[1] == '/')
        p += 2;
    if (!inst_strlcpy(out, p, size))
        return 0;
    size_t n = strlen(out);
    while (n > 0 && out[n - 1] == '/')
        out[--n] = 0;
    // Names such as "./" and "." arrive here as the root, which is accepted as a folder but not as
    // a file. "./a/b/" has become "a/b" by now.
    if (n == 0 || strcmp(out, ".") == 0) {
        out[0] = 0;
        return w->type == '5';
    }
    return inst_pack_path_ok(out);
}

// With no root the members are just read past and nothing is written; otherwise they are unpacked.
// Both ways run the same kind and path tests and finish with the gzip trailer.
static int walk(const char *archive, const char *root, inst_tar_file_fn each, void *user, int32_t *files, char *msg,
                size_t msg_size)
{
    tar_walk w;
    if (!gz_open(&w.gz, archive)) {
        gz_close(&w.gz);
        return say(msg, msg_size, "%s is not a gzip-compressed archive.", archive);
    }
    int32_t n_files = 0;
    int result = 1;
    for (;;) {
        int r = tar_next(&w, msg, msg_size);
        if (r < 0) {
            result = 0;
            break;
        }
        if (r == 0)
            break;
        char rel[1024];
        if (w.type != '0' && w.type != '5') {
            result = say(msg, msg_size, "The archive member %s is not a file or a folder: refused.", w.path);
            break;
        }
        if (!member_path(&w, rel, sizeof rel)) {
            result = say(msg, msg_size, "The archive member %s has a path outside the folder: refused.", w.path);
            break;
        }
        uint64_t padded = ((uint64_t)w.size + TAR_BLOCK - 1) / TAR_BLOCK * TAR_BLOCK;
        if (w.type == '5') {
            char dir[4096];
            if (root && rel[0]) {
                inst_join(dir, sizeof dir, root, rel);
                if (!inst_mkdirs(dir)) {
                    result = say(msg, msg_size, "Cannot make the folder %s.", dir);
                    break;
                }
            }
            if (!gz_read(&w.gz, nullptr, padded)) {
                result = say(msg, msg_size, "The archive ends inside a member.");
                break;
            }
            continue;
        }
        n_files++;
        if (!root) {
            if (!gz_read(&w.gz, nullptr, padded)) {
                result = say(msg, msg_size, "The archive ends inside a member.");
                break;
            }
            continue;
        }
        char dst[4096], tmp[4200];
        inst_join(dst, sizeof dst, root, rel);
        // Made beside its target so that the rename stays within one folder; tmp is larger than
        // dst, so the 11-character suffix fits.
        snprintf(tmp, sizeof tmp, "%s.tarven-new", dst);
        char *slash = strrchr(dst, '/');
        if (slash) {
            *slash = 0;
            int made = inst_mkdirs(dst);
            *slash = '/';
            if (!made) {
                result = say(msg, msg_size, "Cannot make the folder for %s.", dst);
                break;
            }
        }
        int fd = inst_create(tmp);
        // c is 1 when done, 0 when the archive ended early and -1 when writing failed; the later
        // steps keep to this so that the matching message is chosen.
        int c = fd >= 0 ? gz_copy(&w.gz, fd, (uint64_t)w.size) : -1;
        if (!inst_close(fd) && c > 0)
            c = -1;
        // The padding (324 bytes after a member of 700) is read before the rename, so a member cut
        // off there does not replace the old file.
        if (c > 0 && !gz_read(&w.gz, nullptr, padded - (uint64_t)w.size))
            c = 0;
        if (c > 0 && !inst_rename(tmp, dst))
            c = -1;
        if (c <= 0) {
            inst_unlink(tmp);
            result = c < 0 ? say(msg, msg_size, "Cannot write %s.", dst)
                           : say(msg, msg_size, "The archive ends inside a member.");
            break;
        }
        if (each)
            each(rel, w.size, user);
    }
    if (result && !gz_finish(&w.gz))
        result = say(msg, msg_size, "The archive %s is damaged (its checksum does not match).", archive);
    gz_close(&w.gz);
    if (result && files)
        *files = n_files;
    return result;
}

int inst_targz_check(const char *archive, int32_t *files, char *msg, size_t msg_size)
{
    if (msg_size)
        msg[0] = 0;
    return walk(archive, nullptr, nullptr, nullptr, files, msg, msg_size);
}

int inst_targz_extract(const char *archive, const char *root, inst_tar_file_fn each, void *user, char *msg,
                       size_t msg_size)
{
    if (msg_size)
        msg[0] = 0;
    // The trailer can be compared only after the last byte, too late for files already renamed, so
    // a whole pass without writing comes first.
    if (!inst_targz_check(archive, nullptr, msg, msg_size))
        return 0;
    return walk(archive, root, each, user, nullptr, msg, msg_size);
}
