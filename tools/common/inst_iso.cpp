// ISO 9660 image reader: sector formats, the directory tree as a flat list,
// single files read or extracted. Every offset is checked against the image.
#include "tools/common/inst_iso.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/common/inst_files.h"
#include "tools/common/inst_proc.h"

// Opens a disc image from a plain file, a cue sheet or a ZIP entry, finds its sector format by
// looking for the volume descriptor, then walks the folders into img->files. Positions inside the
// volume are counted in user-data bytes, 2048 a sector; iso_bytes turns them into image positions
// and raw_read checks these against image_size before it reads. Opening must come first, because
// reading and extracting use the format and the source it leaves in iso_image. A failed open
// closes the image itself; a successful one is ended with inst_iso_close.
static const int32_t Formats[3][2] = {{2048, 0}, {2352, 16}, {2352, 24}};

// ---- Cue sheets ----

int inst_cue_parse(const char *text, char *name, size_t name_size, int32_t *sector_size, int32_t *data_offset)
{
    // Gives 1 once the first TRACK line after a quoted FILE line names a data format, -1 when that
    // track has another format, 0 when no such line comes. name_size must be at least 1.
    int have_file = 0;
    const char *p = text;
    while (*p) {
        char line[1024];
        size_t n = 0;
        while (*p && *p != '\r' && *p != '\n') {
            // The rest of a line over 1023 bytes is dropped, but p still moves to its end.
            if (n < sizeof line - 1)
                line[n++] = *p;
            p++;
        }
        line[n] = 0;
        while (*p == '\r' || *p == '\n')
            p++;
        const char *l = line;
        while (*l == ' ' || *l == '\t')
            l++;
        if (!have_file) {
            if (strncmp(l, "FILE", 4) == 0) {
                const char *q1 = strchr(l, '"');
                const char *q2 = q1 ? strchr(q1 + 1, '"') : nullptr;
                if (q2) {
                    size_t len = (size_t)(q2 - q1 - 1);
                    if (len >= name_size)
                        len = name_size - 1;
                    memcpy(name, q1 + 1, len);
                    name[len] = 0;
                    have_file = 1;
                }
            }
            continue;
        }
        if (strncmp(l, "TRACK", 5) == 0) {
            if (strstr(l, "MODE1/2048")) {
                *sector_size = 2048;
                *data_offset = 0;
            } else if (strstr(l, "MODE1/2352")) {
                *sector_size = 2352;
                *data_offset = 16;
            } else if (strstr(l, "MODE2/2352")) {
                *sector_size = 2352;
                *data_offset = 24;
            } else {
                return -1;
            }
            return 1;
        }
    }
    return 0;
}

// ---- Sectors and user data ----

static int raw_read(iso_image *img, int64_t pos, void *buf, size_t len)
{
    // The length is compared with what is left after pos, as pos + len could overflow.
    if (pos < 0 || pos > img->image_size || (int64_t)len > img->image_size - pos)
        return 0;
    if (img->zr)
        return inst_zip_reader_read_at(img->zr, (uint64_t)pos, buf, len);
    return inst_pread(img->fd, pos, buf, len);
}

// Sectors of a raw image read in one go.
enum { RUN_SECTORS = 448 };

// Reads user-data bytes starting at byte b of the user data. Raw sectors of
// a file are read a run at a time and their user data gathered.
static int iso_bytes(iso_image *img, uint64_t b, void *buf, size_t len)
{
    uint8_t *o = (uint8_t *)buf;
    // In a plain image user data and image positions are the same. The limit on b keeps the cast
    // to int64_t in range.
    if (img->sector_size == 2048 && img->data_offset == 0)
        return b <= (uint64_t)INT64_MAX / 2 && raw_read(img, (int64_t)b, o, len);
    const uint64_t ss = (uint64_t)img->sector_size, doff = (uint64_t)img->data_offset;
    // Sized once, from the sector size at first use. Both raw formats have 2352-byte sectors, so
    // probing one after the other can share the buffer.
    if (!img->zr && !img->run) {
        img->run = (uint8_t *)malloc(RUN_SECTORS * ss);
        if (!img->run)
            return 0;
    }
    while (len) {
        uint64_t s = b / 2048, off = b % 2048;
        if (s > (uint64_t)img->image_size)
            return 0;
        size_t n = 2048 - (size_t)off;
        if (n > len)
            n = len;
        if (img->zr || len == n) {
            if (!raw_read(img, (int64_t)(s * ss + doff + off), o, n))
                return 0;
        } else {
            // Sectors s to s + k - 1; the last one up to its byte end.
            uint64_t k = (off + len + 2047) / 2048;
            if (k > RUN_SECTORS)
                k = RUN_SECTORS;
            // With off 100 and len 3000, k is 2 and n 3000; end is 1052, where the last sector's
            // part stops, and span is 2352 + 1052 - 100 = 3304, with the bytes between the two
            // user-data parts.
            n = (size_t)(k * 2048 - off);
            if (n > len)
                n = len;
            size_t end = (size_t)(off + n - (k - 1) * 2048);
            size_t span = (size_t)((k - 1) * ss + end - off);
            if (!raw_read(img, (int64_t)(s * ss + doff + off), img->run, span))
                return 0;
            uint8_t *d = o;
            for (uint64_t i = 0; i < k; i++) {
                size_t from = i ? 0 : (size_t)off, to = i + 1 < k ? 2048 : end;
                // The run starts at byte off of the first sector's user data, so off is subtracted
                // for every sector. In the example the pieces are 1948 bytes from 0 and 1052 bytes
                // from 2252.
                memcpy(d, img->run + i * ss + from - off, to - from);
                d += to - from;
            }
        }
        o += n;
        b += n;
        len -= n;
    }
    return 1;
}

// ---- The directory tree ----

static uint32_t rd32(const uint8_t *p)
{
    // Joined byte by byte, low byte first, so p needs no alignment.
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// Growing may move img->files, so a pointer into it does not outlast another add. Capacity doubles
// from 512 and meets FILES_MAX exactly.
static int add_file(iso_image *img, const char *path, int32_t start, uint32_t size, int bad)
{
    if (img->count == img->capacity) {
        int32_t cap = img->capacity ? img->capacity * 2 : 512;
        iso_file *f = (iso_file *)realloc(img->files, sizeof(iso_file) * (size_t)cap);
        if (!f)
            return 0;
        img->files = f;
        img->capacity = cap;
    }
    iso_file *f = &img->files[img->count++];
    memset(f, 0, sizeof *f);
    inst_strlcpy(f->path, path, sizeof f->path);
    f->start = start;
    f->size = size;
    f->bad_name = bad;
    return 1;
}

// Folders that point back up the tree would make the walk endless: the whole
// walk reads at most Walk_budget bytes of folders and lists Files_max files.
enum { DIR_MAX = 16 * 1024 * 1024, DEPTH_MAX = 8, FILES_MAX = 1 << 18 };
static const int64_t Walk_budget = (int64_t)64 * 1024 * 1024;

// Reads one folder whole, lists its files in recorded order and calls itself for subfolders. A
// subfolder's result is not looked at: one that cannot be read is left out and the walk goes on,
// so just the root's failure reaches iso_probe_and_walk.
static int walk(iso_image *img, uint32_t sector, uint32_t size, const char *prefix, int depth, int64_t *budget)
{
    // An empty folder is charged one byte, so folders of size 0 use up the budget too.
    if (size > DIR_MAX || (int64_t)size > *budget)
        return 0;
    *budget -= size > 0 ? size : 1;
    uint8_t *dir = (uint8_t *)malloc(size ? size : 1);
    if (!dir)
        return 0;
    if (!iso_bytes(img, (uint64_t)sector * 2048, dir, size)) {
        free(dir);
        return 0;
    }
    uint32_t p = 0;
    while (p < size) {
        uint32_t len = dir[p];
        // Records do not cross a sector border; a zero length marks the unused end of a sector. At
        // p 2000 the walk goes on at 2048.
        if (len == 0) {
            p = (p / 2048 + 1) * 2048;
            continue;
        }
        // A record has 33 fixed bytes and at least one name byte. The order of the tests keeps the
        // read of dir[p + 32] inside the buffer. A bad record ends this folder, but the files
        // found so far stay listed.
        if (len < 34 || p + len > size || dir[p + 32] > len - 33)
            break;
        const uint8_t *r = dir + p;
        p += len;
        uint32_t start = rd32(r + 2), fsize = rd32(r + 10);
        int is_dir = (r[25] & 2) != 0;
        uint32_t nlen = r[32];
        // A one-byte name of 0 or 1 is the folder itself or its parent; following it would loop.
        if (nlen == 1 && (r[33] == 0 || r[33] == 1))
            continue;
        // len fits a byte, so nlen is at most 222 here and name has room for it and the end zero.
        char name[256];
        int bad = 0;
        uint32_t n = 0;
        for (uint32_t i = 0; i < nlen && r[33 + i] != ';'; i++) {
            char c = (char)r[33 + i];
            // These would change what the path means, so they are replaced and the file is marked;
            // a folder so marked is left out with all below it.
            if (c == 0 || c == '/' || c == '\\' || c == ':') {
                bad = 1;
                c = '_';
            }
            name[n++] = c;
        }
        // With the version cut at ';', README.;1 is README. here and becomes README.
        if (n > 0 && name[n - 1] == '.')
            n--;
        name[n] = 0;
        if (n == 0 || strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
            bad = 1;
        char path[260];
        if (snprintf(path, sizeof path, "%s%s", prefix, name) >= (int)sizeof path)
            continue;
        if (is_dir) {
            if (bad || depth + 1 > DEPTH_MAX || fsize > DIR_MAX || start > INT32_MAX)
                continue;
            char sub[260];
            if (snprintf(sub, sizeof sub, "%s/", path) >= (int)sizeof sub)
                continue;
            walk(img, start, fsize, sub, depth + 1, budget);
        } else if (start <= INT32_MAX && img->count < FILES_MAX) {
            add_file(img, path, (int32_t)start, fsize, bad);
        }
    }
    free(dir);
    return 1;
}

// ---- Opening an image ----

static int iso_fail(iso_image *img, char *msg, size_t msg_size, const char *fmt, const char *arg)
{
    snprintf(msg, msg_size, fmt, arg);
    inst_iso_close(img);
    return 0;
}

static int iso_probe_and_walk(iso_image *img, int32_t ss, int32_t doff, const char *name, char *msg, size_t msg_size)
{
    uint8_t pvd[2048];
    int found = 0;
    for (int i = 0; i < 3 && !found; i++) {
        // An ss of 0 means the format is not known, and each is tried in turn.
        if (ss && (Formats[i][0] != ss || Formats[i][1] != doff))
            continue;
        img->sector_size = Formats[i][0];
        img->data_offset = Formats[i][1];
        // The descriptor lies in sector 16: image byte 32768 in a plain image, 16 * 2352 + 16 =
        // 37648 in raw Mode 1. The format that matches stays set in img for all later reads.
        if (iso_bytes(img, 16 * 2048, pvd, sizeof pvd) && pvd[0] == 1 && memcmp(pvd + 1, "CD001", 5) == 0)
            found = 1;
    }
    if (!found)
        return iso_fail(img, msg, msg_size, "%s is not an ISO 9660 disc image.", name);
    // The root folder's record starts at byte 156 and is laid out like those in walk: sector at 2,
    // size at 10.
    uint32_t root = rd32(pvd + 156 + 2), root_size = rd32(pvd + 156 + 10);
    int64_t budget = Walk_budget;
    if (root_size > DIR_MAX || !walk(img, root, root_size, "", 0, &budget))
        return iso_fail(img, msg, msg_size, "Cannot read the directories of %s.", name);
    return 1;
}

int inst_iso_open(iso_image *img, const char *path, char *msg, size_t msg_size)
{
    memset(img, 0, sizeof *img);
    img->fd = -1;
    if (msg_size)
        msg[0] = 0;
    char image_path[4096];
    int32_t ss = 0, doff = 0;
    if (inst_stricmp(inst_ext(path), "cue") == 0) {
        FILE *f = fopen(path, "rb");
        if (!f)
            return iso_fail(img, msg, msg_size, "Cannot open %s.", path);
        char text[16384];
        size_t n = fread(text, 1, sizeof text - 1, f);
        fclose(f);
        text[n] = 0;
        char name[1024];
        int res = inst_cue_parse(text, name, sizeof name, &ss, &doff);
        if (res < 0)
            return iso_fail(img, msg, msg_size, "The first track of %s is not a data track.", path);
        if (res == 0)
            return iso_fail(img, msg, msg_size, "%s is not a cue sheet with a data track.", path);
        if (name[0] == '/' || name[0] == '\\' || (name[0] && name[1] == ':')) {
            inst_strlcpy(image_path, name, sizeof image_path);
        } else {
            for (char *c = name; *c; c++)
                if (*c == '\\')
                    *c = '/';
            const char *slash = nullptr;
            for (const char *c = path; *c; c++)
                if (*c == '/' || *c == '\\')
                    slash = c;
            // The name is relative to the cue sheet's folder: discs/game.cue and game.bin give
            // dir_len 6 and discs/game.bin.
            int dir_len = slash ? (int)(slash - path + 1) : 0;
            snprintf(image_path, sizeof image_path, "%.*s%s", dir_len, path, name);
        }
    } else {
        inst_strlcpy(image_path, path, sizeof image_path);
    }
    img->fd = inst_open_read(image_path);
    if (img->fd < 0 || inst_is_dir(image_path))
        return iso_fail(img, msg, msg_size, "Cannot open %s.", image_path);
    img->image_size = inst_fd_size(img->fd);
    if (img->image_size < 0)
        return iso_fail(img, msg, msg_size, "Cannot open %s.", image_path);
    return iso_probe_and_walk(img, ss, doff, image_path, msg, msg_size);
}

int inst_iso_open_zip(iso_image *img, zip_archive *zip, int index, int32_t sector_size, int32_t data_offset,
                      const char *name, char *msg, size_t msg_size)
{
    memset(img, 0, sizeof *img);
    img->fd = -1;
    if (msg_size)
        msg[0] = 0;
    // Just the reader belongs to img: inst_iso_close closes it and does not touch zip.
    img->zr = inst_zip_reader_open(zip, index);
    if (!img->zr)
        return iso_fail(img, msg, msg_size, "Cannot read %s in the ZIP archive (not stored or deflate, or encrypted).",
                        name);
    img->image_size = (int64_t)zip->entries[index].size;
    return iso_probe_and_walk(img, sector_size, data_offset, name, msg, msg_size);
}

// ---- Reading and extracting files ----

int inst_iso_read(iso_image *img, const iso_file *f, uint64_t offset, void *buf, size_t len)
{
    if (offset > f->size || len > f->size - offset)
        return 0;
    return iso_bytes(img, (uint64_t)f->start * 2048 + offset, buf, len);
}

int inst_iso_in_image(const iso_image *img, const iso_file *f)
{
    if (f->size == 0)
        return 1;
    // Maps the last byte as iso_bytes would. Start 20 and size 3000 in 2352/24 sectors give last
    // 43959, which is byte 951 of sector 21, so pos is 21 * 2352 + 24 + 951 = 50367. An empty file
    // has no last byte, hence the test above.
    uint64_t last = (uint64_t)f->start * 2048 + f->size - 1;
    uint64_t pos = last / 2048 * (uint64_t)img->sector_size + (uint64_t)img->data_offset + last % 2048;
    return pos < (uint64_t)img->image_size;
}

// Shared by all extractions that go through the block loop, so two must not run at once.
static uint8_t Iso_buf[INST_IO_BLOCK];

int inst_iso_extract(iso_image *img, const iso_file *f, const char *dst, inst_progress_fn progress, void *user)
{
    int out = inst_create(dst);
    if (out < 0)
        return 0;
    int ok = 1;
    uint64_t done = 0;
    int64_t at = (int64_t)f->start * 2048;
    if (!img->zr && img->sector_size == 2048 && img->data_offset == 0) {
        // The file's bytes lie in one piece of the image.
        if (at > img->image_size || (int64_t)f->size > img->image_size - at ||
            inst_copy_fd(img->fd, at, out, (int64_t)f->size, progress, user) != (int64_t)f->size)
            ok = 0;
        // Skips the block loop below, after a failed copy too.
        done = f->size;
    }
    while (done < f->size) {
        size_t n = sizeof Iso_buf;
        if (n > f->size - done)
            n = (size_t)(f->size - done);
        // The stop flag is looked at once a block. What was written up to then stays at dst.
        if (inst_stop_signal() || !inst_iso_read(img, f, done, Iso_buf, n) || !inst_write_all(out, Iso_buf, n)) {
            ok = 0;
            break;
        }
        done += n;
        if (progress)
            progress((int64_t)n, user);
    }
    // Written data can still be reported lost at the close, so its failure counts.
    if (!inst_close(out))
        ok = 0;
    return ok;
}

void inst_iso_close(iso_image *img)
{
    inst_close(img->fd);
    inst_zip_reader_close(img->zr);
    free(img->files);
    free(img->run);
    memset(img, 0, sizeof *img);
    img->fd = -1;
}
