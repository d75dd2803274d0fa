// Directories and whole-file loading with the packed variants.
#include "engine/base/datafiles.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/error.h"
#include "engine/base/eventlog.h"
#include "engine/base/findfile.h"
#include "engine/base/lebytes.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/mem/mem.h"
#include "platform/plat.h"

// Builds the ordered list of data directories from the command line or the install folder, then
// finds and loads files by searching that list in order. zol_init_dirs has to run after the
// arguments are stored and before the lookups, since these read the directory tables it fills.
// zol_load_file tries alternative extensions in each directory and unpacks compressed variants, so
// callers receive plain bytes either way. Loaded and unpacked blocks come from mem_malloc and
// belong to the caller, who releases them with mem_free. The HD directory is searched for
// separately, once, and remembered until it is reset.
char Zol_dirs[ZOL_MAX_DIRS][ZOL_DIR_LEN];
int Zol_num_dirs;
char Zol_install_dir[ZOL_DIR_LEN];
char Zol_user_dir[ZOL_DIR_LEN];
int Zol_debug;

constexpr int ZOL_HD_LEN = 600;
constexpr int ZOL_MAX_PATH = 528;
constexpr const char *ZOL_APP_NAME = "TARVEN-ZOL";
constexpr const char *ZOL_SRC = "engine/main/zolfile";

static char Hd_dir[ZOL_HD_LEN];
// Also set when the search found nothing, so an absent directory is not looked for again.
static int Hd_dir_known;

void (*Zol_log_sink)(const char *line) = zollog_message;

// ---- Data, install and user directories ----

// Removes trailing '/' and '\', keeping the first character.
static void zol_strip_separators(char *s)
{
    size_t n = std::strlen(s);
    while (n > 1 && (s[n - 1] == '/' || s[n - 1] == '\\'))
        s[--n] = 0;
}

static void zol_add_data_dir(const char *dir)
{
    // A directory that does not fit the list or the length limit is dropped silently; the others
    // keep their order, which is the search order.
    if (!dir || !*dir || Zol_num_dirs >= ZOL_MAX_DIRS || std::strlen(dir) > 510)
        return;
    char *d = Zol_dirs[Zol_num_dirs++];
    str_copy(d, ZOL_DIR_LEN, dir);
    zol_strip_separators(d);
}

static void zol_error_box(const char *line)
{
    plat_message_box(ZOL_APP_NAME, line);
}

static int zol_can_read(const char *path)
{
    FILE *f = findfile_fopen(path, "rb");
    if (!f)
        return 0;
    std::fclose(f);
    return 1;
}

static int zol_is_datadir_option(int i)
{
    return Args[i] && str_casecmp(Args[i], "-datadir") == 0;
}

// A fatal start-up message: on standard error for the runs without a person
// (hidden, scripted, limited), else in a message box; then status 1.
[[noreturn]] static void zol_start_failed(const char *msg)
{
    if (FindArg("-hidden") || FindArg("-frames") || FindArg("-fescript") || FindArg("-playmovie"))
        std::fprintf(stderr, "%s\n", msg);
    else
        plat_message_box(ZOL_APP_NAME, msg);
    std::exit(1);
}

void zol_read_datadir_args(void)
{
    zol_init_dirs();
    // A -datadir naming no folder is named, before a missing file of it
    // is reported as the first fault.
    for (int i = 1; i <= Num_args - 2; i++) {
        // The loop stops at Num_args - 2 so that Args[i + 1] exists; a -datadir as the last
        // argument is therefore ignored. An empty value is passed over without a message.
        if (!zol_is_datadir_option(i) || !Args[i + 1] || !Args[i + 1][0] || findfile_is_dir(Args[i + 1]))
            continue;
        char msg[1024];
        std::snprintf(msg, sizeof msg,
                      zol_tr_fmt("The data folder %s does not exist.\n\nStart the game with -datadir and the folder "
                                 "that holds the game data, or copy the game data there with tarven-import."),
                      Args[i + 1]);
        zol_start_failed(msg);
    }
}

void zol_init_dirs(void)
{
    if (FindArg("-debug"))
        Zol_debug = 1;
    // Leak reports are off unless debugging. The -memreport test has to come after this line,
    // because it turns them on again without -debug.
    if (!Zol_debug)
        mem_report_leaks = 0;
    if (FindArg("-memreport")) {
        mem_report_leaks = 1;
        show_mem_info = 1;
        mem_stack_func = plat_stack_trace;
        mem_stack_base = plat_module_base();
    }

    int datadirs = 0;
    for (int i = 1; i <= Num_args - 2; i++) {
        if (zol_is_datadir_option(i)) {
            // Counts the option even if zol_add_data_dir drops its value, so giving -datadir with
            // a value always turns off the default folders, the ZOL.MSN check and the message box
            // for errors.
            datadirs++;
            zol_add_data_dir(Args[i + 1]);
        }
    }

    if (!datadirs) {
        // A path of 503 characters plus the 5 of "/data" makes 508, within the 510 that
        // zol_add_data_dir accepts. A longer install path counts as unknown.
        if (!plat_base_dir(Zol_install_dir, ZOL_DIR_LEN) || std::strlen(Zol_install_dir) > 503)
            Zol_install_dir[0] = 0;
        if (Zol_install_dir[0]) {
            char data[ZOL_DIR_LEN + 8];
            std::snprintf(data, sizeof data, "%s/data", Zol_install_dir);
            zol_add_data_dir(data);
        }
        if (!plat_pref_dir(ZOL_APP_NAME, Zol_user_dir, ZOL_DIR_LEN))
            Zol_user_dir[0] = 0;

        set_error_func(zol_error_box);

        int found = 0;
        for (int i = 0; i < Zol_num_dirs && !found; i++) {
            // "/ZOL.MSN" takes 8 characters and the terminator one, hence 9.
            if (std::strlen(Zol_dirs[i]) + 9 > ZOL_DIR_LEN)
                continue;
            char path[ZOL_DIR_LEN + 16];
            std::snprintf(path, sizeof path, "%s/ZOL.MSN", Zol_dirs[i]);
            found = zol_can_read(path);
        }
        if (!found) {
            char msg[1536];
            std::snprintf(msg, sizeof msg,
                          zol_tr_fmt("The game data is not in %s/data.\n\nRun tarven-import again "
                                     "(tarven-import --source <disc folder or image> --dest %s/data), "
                                     "or start the game with -datadir."),
                          Zol_install_dir, Zol_install_dir);
            zol_start_failed(msg);
        }
    }

    // Applies with or without -datadir. A folder that is missing or cannot be resolved leaves the
    // earlier user directory in place, which is the platform's own or, after -datadir, whatever it
    // was before, empty at start.
    int u = FindArg("-userdir");
    if (u && u + 1 < Num_args && Args[u + 1]) {
        char resolved[ZOL_DIR_LEN];
        if (findfile_is_dir(Args[u + 1]) && findfile_resolve(Args[u + 1], resolved, sizeof resolved))
            str_copy(Zol_user_dir, ZOL_DIR_LEN, resolved);
    }
}

const char *zol_data_dir(int index)
{
    // Null past the last entry lets a caller count up from 0 until it gets null.
    if (index < 0 || index >= Zol_num_dirs)
        return nullptr;
    return Zol_dirs[index];
}

const char *zol_install_dir(void)
{
    return Zol_install_dir[0] ? Zol_install_dir : nullptr;
}

const char *zol_user_dir(void)
{
    return Zol_user_dir[0] ? Zol_user_dir : nullptr;
}

char *zol_user_path(char *buffer, size_t size, const char *name)
{
    if (!buffer || size == 0)
        return buffer;
    // Without a user directory the bare name is used, relative to the current directory. A path
    // too long for the buffer is cut.
    if (Zol_user_dir[0])
        std::snprintf(buffer, size, "%s/%s", Zol_user_dir, name ? name : "");
    else
        str_copy(buffer, size, name ? name : "");
    return buffer;
}

char *zol_game_file_path(char *out, size_t size, const char *name)
{
    int n = std::snprintf(out, size, "%s", name);
    // snprintf returns the length it needed, so a name that does not fit gives null instead of a
    // shortened path to some other file.
    return n >= 0 && (size_t)n < size ? out : nullptr;
}

// ---- Finding and reading files ----

const char *zol_data_path(const char *name, char *path, size_t path_size)
{
    // Falls back to the name as given, so the result is never null for a non-null name. It points
    // into the caller's buffer or at the name itself and lives only as long as that one does.
    return zol_find_file(name, path, path_size) ? path : name;
}

int zol_find_file(const char *name, char *path, size_t path_size)
{
    // Cleared first, so a failed search leaves an empty string and not an old path.
    if (path && path_size > 0)
        path[0] = 0;
    if (!name || !path)
        return 0;
    size_t nl = std::strlen(name);
    for (int i = 0; i < Zol_num_dirs; i++) {
        size_t dl = std::strlen(Zol_dirs[i]);
        // The 2 covers the slash and the terminator: a directory of 10 characters and a name of 7
        // need 19 bytes. A directory that does not fit is skipped and the search goes on.
        if (path_size < dl + nl + 2)
            continue;
        char cand[ZOL_DIR_LEN + 1024];
        if (dl + nl + 2 > sizeof cand)
            continue;
        std::snprintf(cand, sizeof cand, "%s/%s", Zol_dirs[i], name);
        char real[sizeof cand];
        // Resolving can change the length of the path, so the result is measured again against the
        // caller's buffer.
        if (!findfile_resolve(cand, real, sizeof real) || std::strlen(real) + 1 > path_size)
            continue;
        if (!zol_can_read(real))
            continue;
        str_copy(path, path_size, real);
        return 1;
    }
    return 0;
}

uint8_t *zol_read_whole_file(const char *path, int32_t *length)
{
    if (length)
        *length = 0;
    FILE *f = findfile_fopen(path, "rb");
    if (!f)
        return nullptr;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    // The upper limit leaves room for the extra terminator byte in the allocation and keeps the
    // length within int32_t.
    if (size < 0 || size > 0x7FFFFFF0L || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return nullptr;
    }
    // One byte more than the file, so an empty file still gives a valid block, with length 0, and
    // can be told from a failure.
    uint8_t *buf = (uint8_t *)mem_malloc((uint32_t)size + 1, "Unknown", ZOL_SRC, __LINE__, 0);
    if (size > 0 && std::fread(buf, 1, (size_t)size, f) != (size_t)size) {
        std::fclose(f);
        mem_free(buf);
        return nullptr;
    }
    std::fclose(f);
    // Lets text be parsed as a C string; this byte is not counted in the length.
    buf[size] = 0;
    if (length)
        *length = (int32_t)size;
    return buf;
}

// ---- Packed files and loading ----

// Unpacks from `in` into `out` (capacity `cap`, one more byte allocated for
// the terminator). Returns the produced length, or -1 when the image is
// damaged. May replace `out` with a larger block.
static int64_t zol_unpack_into(const uint8_t *in, const uint8_t *end, uint8_t *&out, uint64_t &cap)
{
    uint64_t pos = 0;
    while (end - in >= 2) {
        // One flag byte describes up to eight items, lowest bit first: 1 is a literal byte, 0 a
        // two-byte reference to earlier output. A single byte left at the end of the input can
        // hold no item and is ignored.
        unsigned flags = *in++;
        // Whole group with room to spare: no per-item bound checks. Copies
        // may write up to 24 bytes; the bytes past the item are rewritten later.
        if (end - in >= 16 && cap - pos >= 8 * 24) {
            // Eight items take at most 16 input bytes, so the one test above covers the whole
            // group and the loop below checks only distances.
            uint8_t *o = out + pos;
            if (flags == 0xFF) {
                std::memcpy(o, in, 8);
                in += 8;
                pos += 8;
                continue;
            }
            for (int k = 0; k < 8; k++, flags >>= 1) {
                if (flags & 1) {
                    *o++ = *in++;
                    continue;
                }
                unsigned b0 = in[0], b1 = in[1];
                in += 2;
                // The pair holds a 12-bit distance and a 4-bit length less 3, so copies are 3 to
                // 18 bytes long. Bytes 0x42 0x01 give distance (1 << 4) | 4 = 20 and length 2 + 3
                // = 5.
                unsigned dist = (b1 << 4) | (b0 >> 4);
                unsigned len = (b0 & 0x0F) + 3;
                // A reference may not reach back before the first output byte, and distance 0
                // would point at the byte being written.
                if (dist == 0 || dist > (uint64_t)(o - out))
                    return -1;
                const uint8_t *s = o - dist;
                if (dist >= 8) {
                    // Each 8-byte step reads only bytes already written.
                    std::memcpy(o, s, 8);
                    std::memcpy(o + 8, s + 8, 8);
                    // The first two steps cover 16 bytes, so only lengths 17 and 18 need a third.
                    if (len > 16)
                        std::memcpy(o + 16, s + 16, 8);
                } else if (dist == 1) {
                    // Distance 1 repeats the last byte; filling the maximum length of 18 spares a
                    // variable size.
                    std::memset(o, *s, 18);
                } else {
                    // Distances 2 to 7 overlap their own output and must go byte by byte, forward,
                    // so that the pattern repeats: distance 2 and length 5 after "ab" adds
                    // "ababa".
                    for (unsigned j = 0; j < len; j++)
                        o[j] = s[j];
                }
                // Only the real length counts, so the next item overwrites the surplus bytes.
                o += len;
            }
            pos = (uint64_t)(o - out);
            continue;
        }
        // Careful version for the end of the input or a nearly full buffer. A last group may stop
        // before eight items when the input runs out between two of them.
        for (int k = 0; k < 8 && in < end; k++, flags >>= 1) {
            // 18 is the longest item, so after this test one item always fits.
            if (cap - pos < 18) {
                uint64_t ncap = cap * 2;
                if (ncap > 0x7FFFFFF0u)
                    return -1;
                uint8_t *n = (uint8_t *)mem_malloc((uint32_t)ncap + 1, "Unknown", ZOL_SRC, __LINE__, 0);
                std::memcpy(n, out, pos);
                mem_free(out);
                // out and cap are references, so the caller sees the new block and frees that one,
                // also after a return of -1.
                out = n;
                cap = ncap;
            }
            if (flags & 1) {
                out[pos++] = *in++;
                continue;
            }
            // The input ends in the middle of a reference, which counts as damage.
            if (end - in < 2)
                return -1;
            unsigned b0 = in[0], b1 = in[1];
            in += 2;
            unsigned dist = (b1 << 4) | (b0 >> 4);
            unsigned len = (b0 & 0x0F) + 3;
            if (dist == 0 || dist > pos)
                return -1;
            for (unsigned j = 0; j < len; j++, pos++)
                out[pos] = out[pos - dist];
        }
    }
    return (int64_t)pos;
}

uint8_t *zol_unpack(const uint8_t *packed, int32_t size, int32_t *length)
{
    if (length)
        *length = 0;
    if (!packed || size < 2)
        return nullptr;
    // A first guess at the unpacked size; zol_unpack_into doubles it when it proves too small.
    uint64_t cap = 4 * (uint64_t)size + 1024;
    if (cap > 0x7FFFFFF0u)
        return nullptr;
    uint8_t *out = (uint8_t *)mem_malloc((uint32_t)cap + 1, "Unknown", ZOL_SRC, __LINE__, 0);
    int64_t n = zol_unpack_into(packed + 2, packed + size, out, cap);
    unsigned header = read_u16le(packed);
    // The first two bytes hold the low 16 bits of the unpacked length, so the check works modulo
    // 65536: an output of 70000 bytes must have a header of 4464.
    if (n < 0 || ((uint64_t)n & 0xFFFF) != header || n > 0x7FFFFFF0) {
        mem_free(out);
        return nullptr;
    }
    out[n] = 0;
    if (length)
        *length = (int32_t)n;
    return out;
}

// Case-blind compare of an extension.
static int zol_ext_is(const char *ext, const char *want)
{
    return ext && str_casecmp(ext, want) == 0;
}

uint8_t *zol_load_file(const char *name, int32_t *length)
{
    if (length)
        *length = 0;
    if (!name || std::strlen(name) > (size_t)ZOL_MAX_LOAD_NAME)
        return nullptr;

    const char *dot = std::strrchr(name, '.');
    const char *ext = dot ? dot + 1 : nullptr;
    size_t base_len = dot ? (size_t)(dot - name) : std::strlen(name);

    // Variants in the order tried; packed ones are unpacked.
    char variants[3][ZOL_MAX_LOAD_NAME + 8];
    int packed[3] = {0, 0, 0};
    int nvar = 0;
    auto with_ext = [&](const char *e, int is_packed) {
        // Replaces the extension and keeps everything before the last dot, so "A.lvl" is tried as
        // "A.LV2", then "A.lvl", then "A.DOG", the last one packed.
        std::snprintf(variants[nvar], sizeof variants[nvar], "%.*s.%s", (int)base_len, name, e);
        packed[nvar++] = is_packed;
    };
    auto unchanged = [&]() {
        str_copy(variants[nvar], sizeof variants[nvar], name);
        packed[nvar++] = 0;
    };
    if (zol_ext_is(ext, "lvl")) {
        with_ext("LV2", 0);
        unchanged();
        with_ext("DOG", 1);
    } else if (zol_ext_is(ext, "egg")) {
        unchanged();
        with_ext("COW", 1);
    } else if (zol_ext_is(ext, "bin")) {
        unchanged();
        with_ext("HEN", 1);
    } else {
        unchanged();
    }

    // Directories form the outer loop, so a packed variant in an earlier directory wins over a
    // plain one in a later directory.
    for (int d = 0; d < Zol_num_dirs; d++) {
        for (int v = 0; v < nvar; v++) {
            size_t dl = std::strlen(Zol_dirs[d]), fl = std::strlen(variants[v]);
            if (dl + fl + 2 > (size_t)ZOL_MAX_PATH)
                continue;
            char path[ZOL_MAX_PATH + 1];
            std::memcpy(path, Zol_dirs[d], dl);
            path[dl] = '/';
            std::memcpy(path + dl + 1, variants[v], fl + 1);
            int32_t n = 0;
            uint8_t *data = zol_read_whole_file(path, &n);
            if (!data)
                continue;
            if (packed[v]) {
                int32_t un = 0;
                uint8_t *u = zol_unpack(data, n, &un);
                mem_free(data);
                // A damaged packed file is treated like a missing one, and the search goes on with
                // the next variant or directory.
                if (!u)
                    continue;
                data = u;
                n = un;
            }
            if (length)
                *length = n;
            return data;
        }
    }
    return nullptr;
}

// ---- The HD directory ----

static int zol_try_hd(const char *dir)
{
    if (!findfile_is_dir(dir))
        return 0;
    char real[ZOL_HD_LEN];
    findfile_resolve(dir, real, sizeof real);
    str_copy(Hd_dir, sizeof Hd_dir, real);
    return 1;
}

const char *zol_hd_dir(void)
{
    if (Hd_dir_known)
        return Hd_dir[0] ? Hd_dir : nullptr;
    // Search order: -hddir, "hd" in the current directory, "hd" under each -datadir, under the
    // install folder, then under the parent directories. The current directory and its parents are
    // tried only when no install folder is known. The first folder that exists ends the search.
    Hd_dir_known = 1;
    Hd_dir[0] = 0;
    char buf[ZOL_HD_LEN + 8];
    int found = 0;

    int h = FindArg("-hddir");
    if (h && h + 1 < Num_args && Args[h + 1] && findfile_is_dir(Args[h + 1])) {
        str_copy(Hd_dir, sizeof Hd_dir, Args[h + 1]);
        found = 1;
    }
    if (!found && !Zol_install_dir[0])
        found = zol_try_hd("hd");
    for (int i = 1; !found && i <= Num_args - 2; i++) {
        if (zol_is_datadir_option(i) && Args[i + 1]) {
            std::snprintf(buf, sizeof buf, "%s/hd", Args[i + 1]);
            found = zol_try_hd(buf);
        }
    }
    if (!found && Zol_install_dir[0]) {
        std::snprintf(buf, sizeof buf, "%s/hd", Zol_install_dir);
        found = zol_try_hd(buf);
    }
    if (!found && !Zol_install_dir[0]) {
        char base[16] = "..";
        // Climbs up to four levels: "../hd", "../../hd" and so on, with base growing by "/.." each
        // time while it still fits.
        for (int i = 0; i < 4 && !found; i++) {
            std::snprintf(buf, sizeof buf, "%s/hd", base);
            found = zol_try_hd(buf);
            size_t n = std::strlen(base);
            if (n + 3 < sizeof base)
                std::memcpy(base + n, "/..", 4);
        }
    }
    zol_strip_separators(Hd_dir);
    return Hd_dir[0] ? Hd_dir : nullptr;
}

void zol_hd_dir_reset(void)
{
    // Makes the next zol_hd_dir call search again, as is needed after the arguments or the install
    // folder change.
    Hd_dir_known = 0;
    Hd_dir[0] = 0;
}

// ---- The loaders' message line ----

void zol_log(const char *fmt, ...)
{
    char line[398 + 1]; // 397 characters, the newline, the terminator
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(line, 398, fmt, ap);
    va_end(ap);
    size_t n = std::strlen(line);
    // A message cut at 397 characters still ends in a newline, and an empty one becomes a bare
    // newline, so the sink gets a terminated line each time.
    if (n == 0 || line[n - 1] != '\n') {
        line[n] = '\n';
        line[n + 1] = 0;
    }
    if (Zol_log_sink)
        Zol_log_sink(line);
}
