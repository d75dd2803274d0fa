// Plain files and hog archive members through one read-only handle.
#include "engine/base/cfile.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/findfile.h"
#include "engine/base/lebytes.h"
#include "engine/base/strutil.h"

// Reads loose files and archive members through one handle that records where the data starts, how
// long it is and the current position. cfopen tries a loose file first, then the alternate
// archive, then the main one, whose directory is read on the first lookup that needs it.
// Directories stay in static tables, but each open handle has its own stream, so several members
// can be read at once. The read calls check the recorded length rather than the end of the stream,
// because in an archive other members may follow.
hog_entry HogFiles[MAX_HOGFILES];
int Num_hogfiles;
int Hogfile_initialized;
static char AltHogFilename[64];
static hog_entry AltHogFiles[MAX_HOGFILES];
static int AltNum_hogfiles;
int AltHogfile_initialized;

void (*Cfile_exit_hook)(void);

static const char *Main_hogfile = "QUENDAR.HOG";

[[noreturn]] static void cf_exit(void)
{
    if (Cfile_exit_hook)
        Cfile_exit_hook();
    std::exit(1);
}

// Size of an open stream, or -1. Leaves the stream at its start.
static long cf_stream_size(FILE *f)
{
    if (std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    long size = std::ftell(f);
    if (std::fseek(f, 0, SEEK_SET) != 0)
        return -1;
    return size;
}

void cfile_init_hogfile(const char *fname, hog_entry *entries, int *count)
{
    *count = 0;
    FILE *f = findfile_fopen(fname, "rb");
    if (!f)
        return;
    long size = cf_stream_size(f);
    char sig[3];
    if (size < 0 || std::fread(sig, 1, 3, f) != 3 || std::memcmp(sig, "KVF", 3) != 0) {
        std::fclose(f);
        return;
    }
    // After the 3-byte signature each member is a 13-byte name, a 4-byte little-endian length and
    // its data. The first data therefore starts at 3 + 17 = 20, and if it is 100 bytes long the
    // next name is at 120.
    long offset = 3;
    for (;;) {
        char name[HOG_NAME_LEN];
        if (std::fread(name, 1, HOG_NAME_LEN, f) != (size_t)HOG_NAME_LEN)
            break;
        name[HOG_NAME_LEN - 1] = 0;
        // Tested only once a further name has been read, so an archive of exactly MAX_HOGFILES
        // members still loads.
        if (*count == MAX_HOGFILES) {
            std::printf("ERROR: HOGFILE IS LIMITED TO %d FILES\n", MAX_HOGFILES);
            std::fflush(stdout);
            std::fclose(f);
            cf_exit();
        }
        uint8_t lenbytes[4];
        if (std::fread(lenbytes, 1, 4, f) != 4)
            break;
        int32_t len = read_i32le(lenbytes);
        if (len < 0)
            break;
        offset += HOG_NAME_LEN + 4;
        // A member running past the end of the archive is cut there.
        if (len > size - offset)
            len = (int32_t)(size - offset);
        hog_entry *e = &entries[*count];
        std::memcpy(e->name, name, HOG_NAME_LEN);
        e->offset = (int32_t)offset;
        e->length = len;
        (*count)++;
        offset += len;
        if (offset >= size || std::fseek(f, offset, SEEK_SET) != 0)
            break;
    }
    std::fclose(f);
}

static const hog_entry *cf_find_entry(const hog_entry *entries, int count, const char *name)
{
    for (int i = 0; i < count; i++)
        if (str_casecmp(entries[i].name, name) == 0)
            return &entries[i];
    return nullptr;
}

static FILE *cf_open_member(const char *archive, const hog_entry *e, int32_t *length)
{
    FILE *f = findfile_fopen(archive, "rb");
    if (!f)
        return nullptr;
    if (std::fseek(f, e->offset, SEEK_SET) != 0) {
        std::fclose(f);
        return nullptr;
    }
    if (length)
        *length = e->length;
    return f;
}

// Opens the archive holding the member, positioned at its data.
static FILE *cfile_find_libfile(const char *name, int32_t *length)
{
    if (AltHogfile_initialized) {
        const hog_entry *e = cf_find_entry(AltHogFiles, AltNum_hogfiles, name);
        // A member listed here hides one of the same name in the main archive, even when opening
        // the alternate archive fails.
        if (e)
            return cf_open_member(AltHogFilename, e, length);
    }
    if (!Hogfile_initialized) {
        cfile_init_hogfile(Main_hogfile, HogFiles, &Num_hogfiles);
        // Set even when the archive was not found, so later lookups see an empty table instead of
        // searching the disk again.
        Hogfile_initialized = 1;
    }
    const hog_entry *e = cf_find_entry(HogFiles, Num_hogfiles, name);
    if (e)
        return cf_open_member(Main_hogfile, e, length);
    return nullptr;
}

void cfile_use_alternate_hogfile(const char *name)
{
    if (name && std::strlen(name) < sizeof AltHogFilename) {
        std::memcpy(AltHogFilename, name, std::strlen(name) + 1);
        // The directory is read now, not at the first lookup. If it yields no members, searches
        // simply go on to the main archive.
        cfile_init_hogfile(AltHogFilename, AltHogFiles, &AltNum_hogfiles);
        AltHogfile_initialized = 1;
    } else {
        AltHogfile_initialized = 0;
    }
}

CFILE *cfopen(const char *path, const char *mode)
{
    if (!mode || str_casecmp(mode, "rb") != 0) {
        std::printf("CFILES CAN ONLY BE OPENED WITH RB\n");
        std::fflush(stdout);
        cf_exit();
    }
    if (!path || !*path)
        return nullptr;
    int32_t length = 0;
    int32_t base = 0;
    FILE *f = findfile_fopen(path, "rb");
    if (f) {
        long size = cf_stream_size(f);
        // Lengths and positions are kept in 32 bits, so a larger file is refused.
        if (size < 0 || size > 0x7FFFFFFF) {
            std::fclose(f);
            return nullptr;
        }
        length = (int32_t)size;
    } else {
        f = cfile_find_libfile(path, &length);
        if (!f)
            return nullptr;
        // cf_open_member left the stream at the member's first byte, so its position is the base.
        long at = std::ftell(f);
        if (at < 0) {
            std::fclose(f);
            return nullptr;
        }
        base = (int32_t)at;
    }
    CFILE *cf = (CFILE *)std::malloc(sizeof(CFILE));
    if (!cf) {
        std::fclose(f);
        return nullptr;
    }
    cf->file = f;
    cf->length = length;
    cf->base = base;
    cf->position = 0;
    return cf;
}

int32_t cfilelength(CFILE *fp)
{
    return fp->length;
}

int32_t cfread(void *buf, size_t elsize, size_t nelem, CFILE *fp)
{
    uint64_t want = (uint64_t)elsize * nelem;
    // Dividing back detects a product that wrapped around.
    if (nelem && want / nelem != elsize)
        return -1;
    // A request is refused whole, not shortened: at position 8 of 10 bytes, asking for 4 returns
    // -1 and leaves the position at 8.
    if ((uint64_t)fp->position + want > (uint64_t)fp->length)
        return -1;
    if (want == 0)
        return 0;
    size_t got = std::fread(buf, elsize, nelem, fp->file);
    fp->position += (int32_t)(got * elsize);
    if (got < nelem)
        std::fseek(fp->file, (long)fp->base + fp->position, SEEK_SET); // drop a partial element
    return (int32_t)got;
}

int cfgetc(CFILE *fp)
{
    // The stream itself may go on with the next member, so the end is taken from the length.
    if (fp->position >= fp->length)
        return -1;
    int c = std::fgetc(fp->file);
    if (c == EOF)
        return -1;
    fp->position++;
    return c;
}

char *cfgets(char *buf, int n, CFILE *fp)
{
    if (!buf || n <= 0)
        return nullptr;
    int i = 0;
    // One byte is kept for the terminator, so n = 1 gives an empty string without reading. Dropped
    // carriage returns do not count toward the limit.
    while (i < n - 1) {
        int c = cfgetc(fp);
        if (c < 0) {
            buf[i] = 0;
            return nullptr;
        }
        if (c == '\r')
            continue;
        buf[i++] = (char)c;
        if (c == '\n')
            break;
    }
    buf[i] = 0;
    return buf;
}

void cfclose(CFILE *fp)
{
    if (!fp)
        return;
    if (fp->file)
        std::fclose(fp->file);
    std::free(fp);
}
