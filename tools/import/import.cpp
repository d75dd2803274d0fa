// tarven-import: makes the game's data folder from the disc, a disc image or a
// ZIP archive, adds the files of the 1.3 patch and checks the result. Reports
// in the tools' line protocol on standard output.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/inst_files.h"
#include "tools/common/inst_proc.h"
#include "tools/common/inst_iso.h"
#include "tools/common/inst_line.h"
#include "tools/common/inst_sha256.h"
#include "tools/common/inst_zip.h"

// A stop by a signal ends with 128 and the signal's number, as a shell tells it.
enum {
    EXIT_DONE = 0,
    EXIT_USAGE = 1,
    EXIT_SOURCE = 2,
    EXIT_NOPATCH = 3,
    EXIT_PATCH = 4,
    EXIT_INCOMPLETE = 5,
    EXIT_WRITE = 6,
    EXIT_STOPPED = 128
};

enum { KIND_FOLDER, KIND_IMAGE, KIND_ZIP_IMAGE, KIND_ZIP_FOLDER };

struct import_source {
    char path[1024];
    char root[1024];
    char image_name[1024];
    iso_image iso;
    zip_archive zip;
    int32_t image_open;
    int32_t is_zip;
    int32_t n_cow;
    int32_t kind;
    file_list files;
    int32_t *iso_index;
    int32_t *zip_index;
};

struct plan_entry {
    char name[64];
    import_source *source;
    int32_t index;
    uint64_t size;
};

struct patch_row {
    char name[16];
    int64_t size;    // -1 when not known
    char digest[65]; // "" when not known
};

static import_source Src;
static plan_entry *Plan;
static int32_t N_plan, Max_plan;
// Open addressing on the upper-case name: plan index + 1, 0 for a free slot.
static int32_t *Plan_slots;
static uint32_t Plan_mask;
static int Dest_is_source; // the destination is the source folder
static int64_t Total_bytes, Done_bytes;
static int32_t Last_percent = -1;

static patch_row Patch13[9] = {
    {"VORN.LV2", -1, ""}, {"FLAME.LV2", -1, ""}, {"ORVENEK.LV2", -1, ""}, {"THIEF2.LV2", -1, ""}, {"DISCO.JRG", -1, ""},
    {"ZOL.WRP", -1, ""},  {"ZOLE.TEX", -1, ""},  {"RIZU.DAT", -1, ""},    {"RIZU.QMV", -1, ""},
};
static char Patch_table_path[4096];
static int Patch_table_read;

static const char *const Required[] = {"ZOL.MSN",      "PALETTE.256", "FEBGND.DAT", "FEBGND.JRG",
                                       "FESTREAM.DAT", "FETXTE.DAT",  "WERDZ.DAT",  "ZQHOF.TXT",
                                       "HMC.COW",      "HMC.HEN",     "GSINN.DOG",  "GSINN.TIG"};

static const char *const Skip_ext[] = {"EXE", "COM", "BAT", "PIF", "386", "BNK", "HMP", "ICO",
                                       "INI", "CFG", "CFF", "LOG", "SG",  "LVV", "TMP"};
static const char *const Skip_name[] = {"INSTALL.DAT", "SETUP.DAT",   "README.TXT", "DIGITEST.RAW",
                                        "PEMMIK.DAT",  "KCONFIG.DAT", "SETUPE.TEX"};

static const char Usage[] = "Usage: tarven-import --source PATH --dest DIR [--patch PATH] [--check]\n\n"
                            "  --source  the game disc (a drive or a folder), a disc image (.cue, .bin, .iso),\n"
                            "            or a ZIP archive with the disc or a disc image in it\n"
                            "  --patch   the 1.3 patch: a ZIP archive or a folder\n"
                            "  --dest    the data folder to make\n"
                            "  --check   only examine the sources";

// A stop asked for by SIGINT or SIGTERM; the caller undoes what was written.
static int import_stopped()
{
    int sig = inst_stop_signal();
    inst_line("ERROR: The import was stopped (signal %d); the destination is as it was.", sig);
    return EXIT_STOPPED + sig;
}

__attribute__((format(printf, 2, 3))) static int import_error(int code, const char *fmt, ...)
{
    // Copies fail once a stop was asked for: such a failure is the stop.
    if (inst_stop_signal())
        return import_stopped();
    char msg[2048];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(msg, sizeof msg, fmt, ap);
    va_end(ap);
    inst_line("ERROR: %s", msg);
    return code;
}

static int32_t import_percent()
{
    if (Total_bytes <= 0)
        return 0;
    int64_t p = Done_bytes * 100 / Total_bytes;
    return (int32_t)(p > 100 ? 100 : p);
}

static void import_progress(const char *text)
{
    Last_percent = import_percent();
    inst_line("PROGRESS %d %s", Last_percent, text);
}

static void import_copy_progress(int64_t bytes, void *user)
{
    Done_bytes += bytes;
    if (import_percent() != Last_percent) {
        char text[128];
        snprintf(text, sizeof text, "Copying %s", (const char *)user);
        import_progress(text);
    }
}

// ---- the patch table ----

// The table beside the program: lines of name, size and digest ('-' for a
// value that is not known); '#' begins a comment.
static void patch_table_load()
{
    char dir[4096];
    if (!inst_program_dir(dir, sizeof dir))
        return;
    inst_join(Patch_table_path, sizeof Patch_table_path, dir, "patch13.txt");
    FILE *f = fopen(Patch_table_path, "rb");
    if (!f)
        return;
    Patch_table_read = 1;
    char line[512];
    while (fgets(line, sizeof line, f)) {
        char name[64], size[32], digest[80];
        if (line[0] == '#' || sscanf(line, "%63s %31s %79s", name, size, digest) != 3)
            continue;
        for (patch_row &row : Patch13) {
            if (inst_stricmp(row.name, name) != 0)
                continue;
            char *end;
            long long v = strtoll(size, &end, 10);
            row.size = (*end == 0 && v >= 0 && strcmp(size, "-") != 0) ? (int64_t)v : -1;
            int ok = strlen(digest) == 64;
            for (int i = 0; ok && i < 64; i++)
                ok = (digest[i] >= '0' && digest[i] <= '9') || (digest[i] >= 'a' && digest[i] <= 'f');
            inst_strlcpy(row.digest, ok ? digest : "", sizeof row.digest);
        }
    }
    fclose(f);
}

// ---- the source ----

static void list_add(file_list *l, const char *name, uint64_t size, int32_t **map, int32_t index)
{
    if (l->count == l->capacity) {
        int32_t cap = l->capacity ? l->capacity * 2 : 256;
        char **names = (char **)realloc(l->names, sizeof(char *) * (size_t)cap);
        uint64_t *sizes = names ? (uint64_t *)realloc(l->sizes, sizeof(uint64_t) * (size_t)cap) : nullptr;
        int32_t *m = sizes ? (int32_t *)realloc(*map, sizeof(int32_t) * (size_t)cap) : nullptr;
        if (names)
            l->names = names;
        if (sizes)
            l->sizes = sizes;
        if (!m) {
            fprintf(stderr, "out of memory\n");
            exit(EXIT_SOURCE);
        }
        *map = m;
        l->capacity = cap;
    }
    l->names[l->count] = strdup(name);
    if (!l->names[l->count]) {
        fprintf(stderr, "out of memory\n");
        exit(EXIT_SOURCE);
    }
    l->sizes[l->count] = size;
    (*map)[l->count] = index;
    l->count++;
}

static void source_release()
{
    if (Src.image_open)
        inst_iso_close(&Src.iso);
    Src.image_open = 0;
    if (Src.is_zip)
        inst_zip_close(&Src.zip);
    Src.is_zip = 0;
    inst_list_free(&Src.files);
    free(Src.iso_index);
    free(Src.zip_index);
    Src.iso_index = Src.zip_index = nullptr;
}

static int has_name(const file_list *l, const char *name)
{
    for (int32_t i = 0; i < l->count; i++)
        if (inst_stricmp(l->names[i], name) == 0)
            return 1;
    return 0;
}

static int32_t count_cow(const file_list *l)
{
    int32_t n = 0;
    for (int32_t i = 0; i < l->count; i++)
        if (inst_stricmp(inst_ext(l->names[i]), "COW") == 0)
            n++;
    return n;
}

static const char *last_part(const char *name)
{
    const char *s = strrchr(name, '/');
    return s ? s + 1 : name;
}

// The part of a member name up to and including its last '/'.
static void import_dir_prefix(const char *name, char *out, size_t size)
{
    const char *s = strrchr(name, '/');
    size_t n = s ? (size_t)(s - name + 1) : 0;
    if (n >= size)
        n = size - 1;
    memcpy(out, name, n);
    out[n] = 0;
}

// The members directly in a folder of the ZIP archive.
static void import_zip_folder(const char *prefix)
{
    inst_list_free(&Src.files);
    free(Src.zip_index);
    Src.zip_index = nullptr;
    size_t n = strlen(prefix);
    for (int32_t i = 0; i < Src.zip.count; i++) {
        const zip_entry *z = &Src.zip.entries[i];
        if (strncmp(z->name, prefix, n) != 0)
            continue;
        const char *rest = z->name + n;
        if (!rest[0] || strchr(rest, '/'))
            continue;
        list_add(&Src.files, rest, z->size, &Src.zip_index, i);
    }
}

// The entries directly in the image's ZOL folder; 0 without ZOL.MSN.
static int import_iso_folder()
{
    inst_list_free(&Src.files);
    free(Src.iso_index);
    Src.iso_index = nullptr;
    for (int32_t i = 0; i < Src.iso.count; i++) {
        const iso_file *f = &Src.iso.files[i];
        if (strncmp(f->path, "ZOL/", 4) != 0)
            continue;
        const char *rest = f->path + 4;
        if (!rest[0] || strchr(rest, '/'))
            continue;
        list_add(&Src.files, rest, f->size, &Src.iso_index, i);
    }
    Src.n_cow = count_cow(&Src.files);
    return has_name(&Src.files, "ZOL.MSN");
}

// Tries one image member of the ZIP archive; 1 when it is the game disc,
// else 0 with the reason in msg.
static int try_zip_image(int32_t index, char *msg, size_t msg_size)
{
    const zip_entry *z = &Src.zip.entries[index];
    int32_t member = index, ss = 0, doff = 0;
    if (inst_stricmp(inst_ext(z->name), "cue") == 0) {
        uint8_t *text = inst_zip_read(&Src.zip, index, nullptr);
        if (!text) {
            snprintf(msg, msg_size, "Cannot read %s in the ZIP archive.", z->name);
            return 0;
        }
        char file[1024];
        int res = inst_cue_parse((const char *)text, file, sizeof file, &ss, &doff);
        free(text);
        if (res < 0) {
            snprintf(msg, msg_size, "The first track of %s is not a data track.", z->name);
            return 0;
        }
        if (res == 0) {
            snprintf(msg, msg_size, "%s is not a cue sheet with a data track.", z->name);
            return 0;
        }
        for (char *c = file; *c; c++)
            if (*c == '\\')
                *c = '/';
        char prefix[1024], want[2048];
        import_dir_prefix(z->name, prefix, sizeof prefix);
        snprintf(want, sizeof want, "%s%s", prefix, file);
        member = inst_zip_find(&Src.zip, want);
        for (int32_t i = 0; member < 0 && i < Src.zip.count; i++)
            if (inst_stricmp(last_part(Src.zip.entries[i].name), last_part(file)) == 0)
                member = i;
        if (member < 0) {
            snprintf(msg, msg_size, "The cue sheet %.400s names %.400s, which is not in the ZIP archive.", z->name,
                     file);
            return 0;
        }
    }
    const char *name = Src.zip.entries[member].name;
    if (!inst_iso_open_zip(&Src.iso, &Src.zip, member, ss, doff, name, msg, msg_size))
        return 0;
    Src.image_open = 1;
    if (!import_iso_folder()) {
        snprintf(msg, msg_size, "The image %s has no Quendar to Hollowdarkmor data (no ZOL\\ZOL.MSN).", name);
        return 0;
    }
    if (Src.n_cow == 0) {
        snprintf(msg, msg_size, "The image %s in the ZIP archive has no .COW files: it is not the game disc.", name);
        return 0;
    }
    inst_strlcpy(Src.image_name, name, sizeof Src.image_name);
    return 1;
}

static int source_zip()
{
    if (!inst_zip_open(&Src.zip, Src.path))
        return import_error(EXIT_SOURCE, "%s is not a ZIP archive, or it is damaged.", Src.path);
    Src.is_zip = 1;
    static const char *const exts[] = {"iso", "img", "cue", "bin"};
    char first_fail[2048] = "";
    for (const char *ext : exts) {
        for (int32_t i = 0; i < Src.zip.count; i++) {
            const zip_entry *z = &Src.zip.entries[i];
            if (inst_stricmp(inst_ext(z->name), ext) != 0)
                continue;
            if (strcmp(ext, "bin") == 0 && z->size <= 0xFFFFFF)
                continue;
            char msg[2048];
            if (try_zip_image(i, msg, sizeof msg)) {
                Src.kind = KIND_ZIP_IMAGE;
                return 0;
            }
            if (Src.image_open)
                inst_iso_close(&Src.iso);
            Src.image_open = 0;
            if (!first_fail[0])
                inst_strlcpy(first_fail, msg, sizeof first_fail);
        }
    }
    int32_t best = -1, best_cow = 0;
    char installed[1024] = "";
    int seen_installed = 0;
    for (int32_t i = 0; i < Src.zip.count; i++) {
        if (inst_stricmp(last_part(Src.zip.entries[i].name), "ZOL.MSN") != 0)
            continue;
        char prefix[1024];
        import_dir_prefix(Src.zip.entries[i].name, prefix, sizeof prefix);
        import_zip_folder(prefix);
        int32_t cow = count_cow(&Src.files);
        if (cow > best_cow) {
            best = i;
            best_cow = cow;
        } else if (cow == 0 && !seen_installed) {
            seen_installed = 1;
            inst_strlcpy(installed, prefix[0] ? prefix : "/", sizeof installed);
        }
    }
    if (best < 0) {
        int code;
        if (first_fail[0])
            code = import_error(EXIT_SOURCE, "%s", first_fail);
        else if (seen_installed)
            code = import_error(EXIT_SOURCE,
                                "The ZIP archive %s is not the game disc: it has an installed game (%s) but no disc "
                                "image and no copy of the disc. Choose the game disc, a disc image, or a ZIP archive "
                                "with one of them, not an installed game.",
                                Src.path, installed);
        else
            code = import_error(EXIT_SOURCE,
                                "The ZIP archive %s has no Quendar to Hollowdarkmor disc (no disc image and no "
                                "ZOL.MSN).",
                                Src.path);
        source_release();
        return code;
    }
    import_dir_prefix(Src.zip.entries[best].name, Src.image_name, sizeof Src.image_name);
    import_zip_folder(Src.image_name);
    Src.n_cow = best_cow;
    Src.kind = KIND_ZIP_FOLDER;
    return 0;
}

// Finds and lists the source; 0 or the exit code of the failure (printed).
static int source_find(const char *path)
{
    memset(&Src, 0, sizeof Src);
    inst_strlcpy(Src.path, path, sizeof Src.path);
    if (inst_is_dir(path)) {
        char sub[1024];
        if (inst_find_dir(path, "ZOL", sub, sizeof sub) && inst_find_name(sub, "ZOL.MSN", Src.root, sizeof Src.root))
            inst_strlcpy(Src.root, sub, sizeof Src.root);
        else
            inst_strlcpy(Src.root, path, sizeof Src.root);
        if (!inst_list_dir(Src.root, &Src.files) || !has_name(&Src.files, "ZOL.MSN"))
            return import_error(EXIT_SOURCE, "The folder %s has no Quendar to Hollowdarkmor data (no ZOL.MSN).", path);
        Src.n_cow = count_cow(&Src.files);
        Src.kind = KIND_FOLDER;
        if (Src.n_cow == 0)
            return import_error(EXIT_SOURCE,
                                "%s is not the game disc: it has no .COW files. Choose the game disc, a disc image, "
                                "or a ZIP archive with one of them, not an installed game.",
                                Src.root);
        return 0;
    }
    if (inst_file_size(path) < 0)
        return import_error(EXIT_SOURCE, "%s does not exist.", path);
    const char *ext = inst_ext(path);
    if (!inst_is_file(path))
        ext = ""; // a device or a pipe is none of the kinds below
    if (!inst_stricmp(ext, "cue") || !inst_stricmp(ext, "iso") || !inst_stricmp(ext, "bin") ||
        !inst_stricmp(ext, "img")) {
        char msg[2048];
        if (!inst_iso_open(&Src.iso, path, msg, sizeof msg))
            return import_error(EXIT_SOURCE, "%s", msg);
        Src.image_open = 1;
        Src.kind = KIND_IMAGE;
        if (!import_iso_folder())
            return import_error(EXIT_SOURCE, "The image %s has no Quendar to Hollowdarkmor data (no ZOL\\ZOL.MSN).",
                                path);
        if (Src.n_cow == 0)
            return import_error(EXIT_SOURCE,
                                "%s is not the game disc: it has no .COW files. Choose the game disc, a disc image, "
                                "or a ZIP archive with one of them, not an installed game.",
                                path);
        return 0;
    }
    if (!inst_stricmp(ext, "zip"))
        return source_zip();
    return import_error(EXIT_SOURCE, "%s is not a folder, a disc image (.cue, .bin, .iso) or a ZIP archive.", path);
}

// ---- the plan ----

static int begins_icase(const char *s, const char *prefix)
{
    for (; *prefix; s++, prefix++)
        if (tolower((unsigned char)*s) != tolower((unsigned char)*prefix))
            return 0;
    return 1;
}

static int left_out(const char *name)
{
    if (strlen(name) > 63)
        return 1;
    const char *ext = inst_ext(name);
    if (!ext[0])
        return 1;
    if (inst_stricmp(name, "ZOL.ICO") == 0)
        return 0;
    for (const char *e : Skip_ext)
        if (inst_stricmp(ext, e) == 0)
            return 1;
    for (const char *n : Skip_name)
        if (inst_stricmp(name, n) == 0)
            return 1;
    return begins_icase(name, "THESTORE.") || begins_icase(name, "KCFG.");
}

// The upper-case form of a name that fits a plan entry; 0 when it is longer.
static int plan_key(const char *name, char key[64])
{
    size_t n = 0;
    for (; name[n]; n++) {
        if (n == 63)
            return 0;
        key[n] = (char)toupper((unsigned char)name[n]);
    }
    key[n] = 0;
    return 1;
}

static uint32_t plan_hash(const char *key)
{
    uint32_t h = 2166136261u;
    for (; *key; key++)
        h = (h ^ (uint8_t)*key) * 16777619u;
    return h;
}

// The slot of a key: the one that holds it, or the free one where it goes.
static uint32_t plan_slot(const char *key)
{
    uint32_t i = plan_hash(key) & Plan_mask;
    while (Plan_slots[i] && strcmp(Plan[Plan_slots[i] - 1].name, key) != 0)
        i = (i + 1) & Plan_mask;
    return i;
}

static int32_t plan_find(const char *name)
{
    char key[64];
    if (!Plan_slots || !plan_key(name, key))
        return -1;
    return Plan_slots[plan_slot(key)] - 1;
}

// Slots for every entry of the plan, size a power of two.
static void plan_index(uint32_t size)
{
    free(Plan_slots);
    Plan_slots = (int32_t *)calloc(size, sizeof(int32_t));
    if (!Plan_slots) {
        fprintf(stderr, "out of memory\n");
        exit(EXIT_SOURCE);
    }
    Plan_mask = size - 1;
    for (int32_t i = 0; i < N_plan; i++)
        Plan_slots[plan_slot(Plan[i].name)] = i + 1;
}

// Room for one more entry, in the plan and at most half full in the slots.
static void plan_reserve()
{
    if (N_plan == Max_plan) {
        int32_t cap = Max_plan ? Max_plan * 2 : 1024;
        plan_entry *p = (plan_entry *)realloc(Plan, sizeof(plan_entry) * (size_t)cap);
        if (!p) {
            fprintf(stderr, "out of memory\n");
            exit(EXIT_SOURCE);
        }
        Plan = p;
        Max_plan = cap;
    }
    if (!Plan_slots)
        plan_index(2048);
    else if ((uint32_t)N_plan + 1 > (Plan_mask + 1) / 2)
        plan_index((Plan_mask + 1) * 2);
}

static const iso_file *plan_iso_file(const plan_entry *p)
{
    return &Src.iso.files[Src.iso_index[p->index]];
}

static int plan_compare(const void *a, const void *b)
{
    int32_t sa = plan_iso_file((const plan_entry *)a)->start, sb = plan_iso_file((const plan_entry *)b)->start;
    return sa < sb ? -1 : sa > sb;
}

// 1 when a listed name may be written below the destination.
static int name_is_safe(int32_t index)
{
    if (!inst_safe_relpath(Src.files.names[index]) || strchr(Src.files.names[index], '/'))
        return 0;
    if (Src.kind == KIND_IMAGE || Src.kind == KIND_ZIP_IMAGE)
        return !Src.iso.files[Src.iso_index[index]].bad_name;
    if (Src.kind == KIND_ZIP_FOLDER) {
        const zip_entry *z = &Src.zip.entries[Src.zip_index[index]];
        return !z->bad_name && inst_safe_relpath(z->name);
    }
    return 1;
}

static int plan_make()
{
    for (int32_t i = 0; i < Src.files.count; i++) {
        const char *name = Src.files.names[i];
        // A folder's own listing holds single names that cannot climb out;
        // one that is unsafe to write (a colon: a copied stream such as
        // ZOL.MSN:Zone.Identifier) is no game file and is left out. A name
        // from an archive or image is refused, whether copied or not.
        int safe = name_is_safe(i);
        if (Src.kind == KIND_FOLDER && !safe)
            continue;
        if (!safe)
            return import_error(EXIT_SOURCE, "The source has a file with an unsafe name (%s). Nothing was copied.",
                                Src.kind == KIND_ZIP_FOLDER ? Src.zip.entries[Src.zip_index[i]].name : name);
        char key[64];
        if (left_out(name) || !plan_key(name, key))
            continue;
        // A later name that differs only in case takes the earlier's place.
        plan_reserve();
        uint32_t slot = plan_slot(key);
        if (!Plan_slots[slot]) {
            memcpy(Plan[N_plan].name, key, strlen(key) + 1);
            Plan_slots[slot] = ++N_plan;
        }
        plan_entry *p = &Plan[Plan_slots[slot] - 1];
        p->source = &Src;
        p->index = i;
        p->size = Src.files.sizes[i];
    }
    return 0;
}

// SHA-256 of a planned file, read from the source; 0 on a read failure.
static int plan_sha256(const plan_entry *p, char out[65])
{
    out[0] = 0;
    if (Src.kind == KIND_FOLDER) {
        char path[2048];
        inst_join(path, sizeof path, Src.root, Src.files.names[p->index]);
        return inst_sha256_file(path, out);
    }
    if (Src.kind == KIND_ZIP_FOLDER)
        return inst_zip_sha256(&Src.zip, Src.zip_index[p->index], out);
    const iso_file *f = plan_iso_file(p);
    static uint8_t buf[65536];
    sha256_ctx ctx;
    inst_sha256_init(&ctx);
    for (uint64_t off = 0; off < f->size;) {
        size_t n = f->size - off < sizeof buf ? (size_t)(f->size - off) : sizeof buf;
        if (!inst_iso_read(&Src.iso, f, off, buf, n))
            return 0;
        inst_sha256_add(&ctx, buf, n);
        off += n;
    }
    inst_sha256_hex(&ctx, out);
    return 1;
}

static int source_is_patched()
{
    int known = 1;
    for (const patch_row &row : Patch13) {
        int32_t at = plan_find(row.name);
        if (at < 0 || (row.size >= 0 && (int64_t)Plan[at].size != row.size))
            return 0;
        if (!row.digest[0])
            known = 0;
    }
    if (!known) {
        inst_line("INFO the source has the files of the 1.3 patch, but they cannot be verified (no SHA-256 known)");
        return 0;
    }
    for (const patch_row &row : Patch13) {
        char digest[65];
        if (!plan_sha256(&Plan[plan_find(row.name)], digest) || strcmp(digest, row.digest) != 0)
            return 0;
    }
    return 1;
}

// ---- the copies ----

// Every file is written into a staging folder and moved into place once the
// whole import is good, so that an import that fails leaves the destination
// as it was. A destination that does not exist yet is the staging folder
// beside it, renamed at the end; into one that exists the files are moved
// from the staging folder inside it.
static const char *Dest;
static char Stage[2048];
static int Stage_beside;
// The topmost folder of the destination that this run made ("" none).
static char Made_top[2048];

static void strip_separators(char *path)
{
    size_t n = strlen(path);
    while (n > 1 && (path[n - 1] == '/' || path[n - 1] == '\\'))
        path[--n] = 0;
}

// Cuts a path at its last separator; 0 when it has none.
static int cut_last(char *path)
{
    char *s = nullptr;
    for (char *c = path; *c; c++)
        if (*c == '/' || *c == '\\')
            s = c;
    if (!s)
        return 0;
    s[s == path ? 1 : 0] = 0;
    return 1;
}

// The topmost folder of the path that does not exist yet into Made_top, and
// the nearest one that does into near ("." for a relative path none of
// whose folders exists).
static void find_missing(const char *path, char *near, size_t near_size)
{
    char buf[2048];
    inst_strlcpy(buf, path, sizeof buf);
    strip_separators(buf);
    Made_top[0] = 0;
    while (!inst_exists(buf)) {
        inst_strlcpy(Made_top, buf, sizeof Made_top);
        if (!cut_last(buf)) {
            inst_strlcpy(buf, ".", sizeof buf);
            break;
        }
    }
    inst_strlcpy(near, buf, near_size);
}

// Removes what the run wrote: the staging folder and the folders it made.
static void import_undo()
{
    if (Stage[0])
        inst_remove_tree(Stage);
    if (!Made_top[0])
        return;
    char buf[2048];
    inst_strlcpy(buf, Dest, sizeof buf);
    strip_separators(buf);
    while ((inst_rmdir(buf) || !inst_exists(buf)) && strcmp(buf, Made_top) != 0 && cut_last(buf)) {
    }
}

// The path of a name in the destination, and in the staging folder.
static void dest_path(char *out, size_t size, const char *name)
{
    inst_safe_join(out, size, Dest, name);
}

static void stage_path(char *out, size_t size, const char *name)
{
    inst_safe_join(out, size, Stage, name);
}

static int copy_failed(const plan_entry *p)
{
    return import_error(EXIT_WRITE, "Cannot copy %s to %s. Check the source and the free space.", p->name, Dest);
}

// A planned file that cannot be read whole from the source.
static int source_damaged(const plan_entry *p)
{
    if (Src.kind == KIND_ZIP_FOLDER)
        return import_error(EXIT_SOURCE, "%s in the ZIP archive %s is damaged.",
                            Src.zip.entries[Src.zip_index[p->index]].name, Src.path);
    if (Src.kind == KIND_ZIP_IMAGE)
        return import_error(EXIT_SOURCE, "The disc image %s in the ZIP archive %s is damaged.", Src.image_name,
                            Src.path);
    if (Src.kind == KIND_IMAGE)
        return import_error(EXIT_SOURCE, "Cannot read %s from the disc image %s.", plan_iso_file(p)->path, Src.path);
    return import_error(EXIT_SOURCE, "Cannot read %s in %s.", Src.files.names[p->index], Src.root);
}

static int copy_entry(const plan_entry *p)
{
    char dst[2048], final_dst[2048];
    stage_path(dst, sizeof dst, p->name);
    dest_path(final_dst, sizeof final_dst, p->name);
    if (!dst[0] || !final_dst[0])
        return copy_failed(p);
    int ok;
    if (Src.kind == KIND_IMAGE || Src.kind == KIND_ZIP_IMAGE) {
        ok = inst_iso_extract(&Src.iso, plan_iso_file(p), dst, import_copy_progress, (void *)p->name);
    } else if (Src.kind == KIND_ZIP_FOLDER) {
        ok = inst_zip_extract(&Src.zip, Src.zip_index[p->index], dst, nullptr, import_copy_progress, (void *)p->name);
    } else {
        char src[2048];
        inst_join(src, sizeof src, Src.root, Src.files.names[p->index]);
        // A destination that is the source folder already holds the file.
        if (Dest_is_source && inst_same_file(src, final_dst)) {
            import_copy_progress((int64_t)p->size, (void *)p->name);
            return 0;
        }
        ok = inst_copy_file(src, dst);
        if (ok)
            import_copy_progress((int64_t)p->size, (void *)p->name);
    }
    if (!ok) {
        inst_unlink(dst);
        if (inst_stop_signal())
            return import_stopped();
        // A file that cannot be read whole is the source's fault, not the destination's.
        char digest[65];
        return plan_sha256(p, digest) ? copy_failed(p) : source_damaged(p);
    }
    return 0;
}

static void not_verified(const char *name)
{
    inst_line("INFO patch file %s could not be verified (no SHA-256 of the 1.3 file is known)", name);
}

static int patch_write_failed(const char *name)
{
    char path[2048];
    dest_path(path, sizeof path, name);
    return import_error(EXIT_WRITE, "Cannot write %s.", path);
}

// Checks the patch folder, and with into copies its files there; 0 or the
// exit code of the failure (printed).
static int patch_from_folder(const char *patch, const char *into)
{
    for (const patch_row &row : Patch13) {
        char src[2048], dst[2048], digest[65];
        if (!inst_find_name(patch, row.name, src, sizeof src))
            return import_error(EXIT_PATCH, "The patch folder %s has no %s.", patch, row.name);
        if (row.digest[0] && (!inst_sha256_file(src, digest) || strcmp(digest, row.digest) != 0))
            return import_error(EXIT_PATCH, "%s of the patch folder is not the file of the 1.3 patch.", row.name);
        if (!into)
            continue;
        inst_safe_join(dst, sizeof dst, into, row.name);
        if (!inst_copy_file(src, dst)) {
            inst_unlink(dst);
            return patch_write_failed(row.name);
        }
        inst_line("INFO patch file %s", row.name);
        if (!row.digest[0])
            not_verified(row.name);
    }
    return 0;
}

static int patch_zip_member(zip_archive *zip, const patch_row &row, const char *into)
{
    int32_t member = -1;
    for (int32_t i = 0; i < zip->count && member < 0; i++)
        if (inst_stricmp(last_part(zip->entries[i].name), row.name) == 0)
            member = i;
    if (member < 0)
        return import_error(EXIT_PATCH, "The patch archive has no %s.", row.name);
    if (zip->entries[member].bad_name || !inst_safe_relpath(zip->entries[member].name))
        return import_error(EXIT_PATCH, "The patch archive has a file with an unsafe name (%s).",
                            zip->entries[member].name);
    char dst[2048] = "", digest[65];
    if (into)
        inst_safe_join(dst, sizeof dst, into, row.name);
    int ok = into ? inst_zip_extract(zip, member, dst, digest, nullptr, nullptr) : inst_zip_sha256(zip, member, digest);
    if (!ok) {
        if (into)
            inst_unlink(dst);
        return import_error(EXIT_PATCH, "Cannot extract %s from the patch archive.", row.name);
    }
    if (row.digest[0] && strcmp(digest, row.digest) != 0) {
        if (into)
            inst_unlink(dst);
        return import_error(EXIT_PATCH, "%s of the patch archive is not the file of the 1.3 patch (SHA-256 %s).",
                            row.name, digest);
    }
    if (into) {
        inst_line("INFO patch file %s", row.name);
        if (!row.digest[0])
            not_verified(row.name);
    }
    return 0;
}

// As patch_from_folder for a patch archive.
static int patch_from_zip(const char *patch, const char *into)
{
    zip_archive zip;
    if (!inst_zip_open(&zip, patch))
        return import_error(EXIT_PATCH, "%s is not a ZIP archive.", patch);
    int code = 0;
    for (const patch_row &row : Patch13)
        if ((code = patch_zip_member(&zip, row, into)) != 0)
            break;
    inst_zip_close(&zip);
    return code;
}

static int patch_apply(const char *patch, const char *into)
{
    return inst_is_dir(patch) ? patch_from_folder(patch, into) : patch_from_zip(patch, into);
}

// A file of the result: written in this run, or (a destination that is the
// source folder) already in place.
static int find_result(const char *name, char *out, size_t size)
{
    return inst_find_name(Stage, name, out, size) || (Dest_is_source && inst_find_name(Dest, name, out, size));
}

static int check_result()
{
    for (const patch_row &row : Patch13) {
        char path[2048], digest[65];
        if (!row.digest[0]) {
            inst_line("INFO %s in %s could not be verified (no SHA-256 of the 1.3 file is known)", row.name, Dest);
            continue;
        }
        if (!find_result(row.name, path, sizeof path) || !inst_sha256_file(path, digest) ||
            strcmp(digest, row.digest) != 0)
            return import_error(EXIT_INCOMPLETE, "%s in %s is not the file of the 1.3 patch.", row.name, Dest);
    }
    for (const char *name : Required) {
        char path[2048];
        if (find_result(name, path, sizeof path))
            continue;
        if (strcmp(name, "GSINN.DOG") == 0 && find_result("GSINN.LVL", path, sizeof path))
            continue;
        return import_error(EXIT_INCOMPLETE, "%s is missing in %s.", name, Dest);
    }
    return 0;
}

// The move from the staging folder inside the destination keeps in its
// folder "old" the older files it moves aside and a list of the names it
// moves (".names", its last line "end"), written before the first rename
// and removed once every name is in; a run killed in the move leaves both,
// and the next run puts the older import back from them.
static void old_path(char *out, size_t size, const char *name)
{
    char old[2048];
    inst_join(old, sizeof old, Stage, "old");
    inst_safe_join(out, size, old, name);
}

static int write_names(const file_list *list)
{
    char path[2048];
    old_path(path, sizeof path, ".names");
    std::string text;
    for (int32_t i = 0; i < list->count; i++)
        text.append(list->names[i]).append("\n");
    text += "end\n";
    int fd = inst_create(path);
    if (fd < 0)
        return 0;
    int ok = inst_write_all(fd, text.data(), text.size());
    return inst_close(fd) && ok;
}

// The names of a move that did not finish; 0 when none was left.
static int read_names(std::vector<std::string> *names)
{
    char path[2048];
    old_path(path, sizeof path, ".names");
    int fd = inst_open_read(path);
    if (fd < 0)
        return 0;
    int64_t size = inst_fd_size(fd);
    std::string text(size > 0 ? (size_t)size : 0, '\0');
    int ok = size > 0 && inst_read(fd, &text[0], text.size()) == size;
    inst_close(fd);
    if (!ok || text.size() < 4 || text.compare(text.size() - 4, 4, "end\n") != 0)
        return 0;
    size_t at = 0;
    for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
        names->push_back(text.substr(at, nl - at));
    names->pop_back();
    return 1;
}

// Puts the older import back: first the new files that had no older one go
// (a name in neither the staging folder nor "old"), then the older files
// come back from "old". The mark ".back" between the two keeps a run that
// repeats the work after a kill from taking a restored file for a new one.
// 1 when the destination holds the older import whole.
static int put_back(const std::vector<std::string> &names)
{
    char mark[2048], to[2048], from[2048], aside[2048];
    old_path(mark, sizeof mark, ".back");
    if (!inst_exists(mark)) {
        for (const std::string &n : names) {
            stage_path(from, sizeof from, n.c_str());
            old_path(aside, sizeof aside, n.c_str());
            dest_path(to, sizeof to, n.c_str());
            if (!inst_exists(from) && !inst_exists(aside) && inst_exists(to) && !inst_unlink(to))
                return 0;
        }
        int fd = inst_create(mark);
        if (fd < 0 || !inst_close(fd))
            return 0;
    }
    int kept = 1;
    for (auto n = names.rbegin(); n != names.rend(); ++n) {
        old_path(aside, sizeof aside, n->c_str());
        dest_path(to, sizeof to, n->c_str());
        if (inst_exists(aside))
            kept &= inst_rename(aside, to); // over the new one
    }
    return kept;
}

// A move a killed run left half done is undone before anything else.
static int finish_killed_move()
{
    std::vector<std::string> names;
    if (!read_names(&names))
        return 0;
    if (!put_back(names)) {
        Stage[0] = 0; // the older files that could not be put back stay in it
        return import_error(EXIT_WRITE, "Cannot write %s.", Dest);
    }
    inst_line("INFO the older files of %s are back from a stopped import", Dest);
    return 0;
}

// Moves the staged files into the destination as one step: the staging
// folder beside it becomes it, or from the one inside it each file takes
// its name, an older file of that name first moved aside; when a rename
// fails or a stop is asked for, every name moved is put back. The
// destination then holds the older import whole or the newer one.
static int move_into_place()
{
    if (inst_stop_signal())
        return import_stopped();
    if (Stage_beside) {
        if (!inst_rename(Stage, Dest))
            return import_error(EXIT_WRITE, "Cannot write %s.", Dest);
        Stage[0] = 0;
        return 0;
    }
    file_list list;
    char old[2048];
    inst_join(old, sizeof old, Stage, "old");
    if (!inst_list_names(Stage, &list))
        return import_error(EXIT_WRITE, "Cannot write %s.", Dest);
    int code = inst_mkdirs(old) && write_names(&list) ? 0 : import_error(EXIT_WRITE, "Cannot write %s.", Dest);
    for (int32_t i = 0; i < list.count && !code; i++) {
        char from[2048], to[2048], aside[2048];
        stage_path(from, sizeof from, list.names[i]);
        dest_path(to, sizeof to, list.names[i]);
        old_path(aside, sizeof aside, list.names[i]);
        if (inst_stop_signal()) {
            code = import_stopped();
            break;
        }
        if (inst_rename_if_there(to, aside) == 0 || !inst_rename(from, to))
            code = import_error(EXIT_WRITE, "Cannot write %s.", to);
    }
    std::vector<std::string> names(list.names, list.names + list.count);
    inst_list_free(&list);
    char done[2048];
    old_path(done, sizeof done, ".names");
    if (code) {
        if (!put_back(names))
            Stage[0] = 0; // the older files that could not be put back stay in it
        return code;
    }
    // Every name is in: from here the newer import stands.
    inst_unlink(done);
    inst_remove_tree(Stage);
    return 0;
}

// A folder at the name of a file to write would stop the move at the end:
// found before anything is written.
static int names_in_the_way(int patched)
{
    char path[2048];
    if (!inst_exists(Dest))
        return 0;
    for (int32_t i = 0; i < N_plan; i++) {
        dest_path(path, sizeof path, Plan[i].name);
        if (inst_is_dir_here(path))
            return copy_failed(&Plan[i]);
    }
    for (const patch_row &row : Patch13) {
        dest_path(path, sizeof path, row.name);
        if (!patched && inst_is_dir_here(path))
            return patch_write_failed(row.name);
    }
    return 0;
}

// The import from the destination's folder on; 0 or the exit code of the
// failure (printed), after which the caller undoes what was written.
static int import_run(const char *patch, int patched)
{
    char parent[2048], name[2100], beside[4200];
    int code;
    if (strlen(Dest) + 32 >= sizeof Stage)
        return import_error(EXIT_WRITE, "Cannot make the folder %s.", Dest);
    inst_strlcpy(parent, Dest, sizeof parent);
    strip_separators(parent);
    const char *last = parent;
    for (const char *c = parent; *c; c++)
        if (*c == '/' || *c == '\\')
            last = c + 1;
    snprintf(name, sizeof name, ".%s.tarven-import", last);
    if (!cut_last(parent))
        inst_strlcpy(parent, ".", sizeof parent);
    inst_join(beside, sizeof beside, parent, name);
    // Staging folders left by a run that was stopped go first.
    inst_remove_tree(beside);
    Stage_beside = !inst_exists(Dest);
    if (!inst_mkdirs(Stage_beside ? parent : Dest))
        return import_error(EXIT_WRITE, "Cannot make the folder %s.", Dest);
    if (Stage_beside)
        inst_strlcpy(Stage, beside, sizeof Stage);
    else
        inst_join(Stage, sizeof Stage, Dest, ".tarven-import");
    if (!Stage_beside && (code = finish_killed_move()) != 0)
        return code;
    inst_remove_tree(Stage);
    if (!inst_mkdirs(Stage)) {
        Stage[0] = 0;
        return import_error(EXIT_WRITE, "Cannot make the folder %s.", Dest);
    }
    if (Src.kind == KIND_ZIP_IMAGE) {
        qsort(Plan, (size_t)N_plan, sizeof(plan_entry), plan_compare);
        plan_index(Plan_mask + 1);
    }
    for (int32_t i = 0; i < N_plan; i++)
        if ((code = copy_entry(&Plan[i])) != 0)
            return code;
    if (inst_stop_signal())
        return import_stopped();
    if (Src.kind == KIND_ZIP_IMAGE) {
        import_progress("Checking the disc image in the ZIP archive");
        if (!inst_zip_reader_finish(Src.iso.zr))
            return import_error(EXIT_SOURCE, "The disc image %s in the ZIP archive %s is damaged (CRC error).",
                                Src.image_name, Src.path);
    }
    import_progress("Copying the files of the 1.3 patch");
    if (!patched && (code = patch_apply(patch, Stage)) != 0)
        return code;
    if ((code = check_result()) != 0)
        return code;
    if (inst_stop_signal())
        return import_stopped();
    return move_into_place();
}

// --check: every file of an image must lie inside it, and every member of a
// ZIP source is read and its CRC-32 checked (the disc image in a ZIP to its end).
static int source_test()
{
    for (int32_t i = 0; i < N_plan && (Src.kind == KIND_IMAGE || Src.kind == KIND_ZIP_IMAGE); i++)
        if (!inst_iso_in_image(&Src.iso, plan_iso_file(&Plan[i])))
            return source_damaged(&Plan[i]);
    if (Src.kind == KIND_ZIP_IMAGE && !inst_zip_reader_finish(Src.iso.zr))
        return import_error(EXIT_SOURCE, "The disc image %s in the ZIP archive %s is damaged (CRC error).",
                            Src.image_name, Src.path);
    if (Src.kind != KIND_ZIP_FOLDER)
        return 0;
    for (int32_t i = 0; i < N_plan; i++)
        if (!inst_zip_test(&Src.zip, Src.zip_index[Plan[i].index]))
            return source_damaged(&Plan[i]);
    return 0;
}

static int usage()
{
    fputs(Usage, stdout);
    fputc('\n', stdout);
    fflush(stdout);
    return EXIT_USAGE;
}

static int run(int argc, char **argv)
{
    const char *source = nullptr, *dest = nullptr, *patch = nullptr;
    int check = 0;
    if (argc < 2)
        return usage();
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        if (strcmp(a, "--source") == 0 || strcmp(a, "--dest") == 0 || strcmp(a, "--patch") == 0) {
            if (i + 1 >= argc)
                return usage();
            const char *v = argv[++i];
            if (a[2] == 's')
                source = v;
            else if (a[2] == 'd')
                dest = v;
            else
                patch = v;
        } else if (strcmp(a, "--check") == 0) {
            check = 1;
        } else {
            return usage();
        }
    }
    if (!source || (!dest && !check))
        return usage();

    patch_table_load();
    int code = source_find(source);
    if (code)
        return code;
    if (Src.kind == KIND_ZIP_IMAGE || Src.kind == KIND_ZIP_FOLDER)
        inst_line("SOURCE disc %s (%s)", Src.path, Src.image_name[0] ? Src.image_name : "/");
    else
        inst_line("SOURCE disc %s", Src.kind == KIND_FOLDER ? Src.root : Src.path);
    if (Src.n_cow < 57)
        inst_line("INFO the disc has %d .COW files (57 expected)", Src.n_cow);
    if (!Patch_table_read)
        inst_line("INFO the table of the 1.3 patch files (%s) cannot be read: the patch files cannot be verified",
                  Patch_table_path[0] ? Patch_table_path : "patch13.txt");

    if ((code = plan_make()) != 0)
        return code;
    for (const char *name : Required) {
        if (plan_find(name) >= 0 || (strcmp(name, "GSINN.DOG") == 0 && plan_find("GSINN.LVL") >= 0))
            continue;
        return import_error(EXIT_INCOMPLETE, "The source has no %s. It is not a complete Quendar to Hollowdarkmor.",
                            name);
    }
    int patched = source_is_patched();
    inst_line("PATCHED %s", patched ? "yes" : "no");
    Total_bytes = 0;
    for (int32_t i = 0; i < N_plan; i++)
        Total_bytes += (int64_t)Plan[i].size;
    inst_line("FILES %d %lld", N_plan, (long long)Total_bytes);
    if (check) {
        if ((code = source_test()) != 0)
            return code;
        return !patched && patch ? patch_apply(patch, nullptr) : EXIT_DONE;
    }
    if (!patched && !patch)
        return import_error(EXIT_NOPATCH, "The source does not have the 1.3 patch, and no patch archive was given.");
    // Everything that can be checked before writing is checked first.
    if (!patched && (code = patch_apply(patch, nullptr)) != 0)
        return code;
    Dest = dest;
    Dest_is_source = Src.kind == KIND_FOLDER && inst_same_file(Src.root, dest);
    if ((code = names_in_the_way(patched)) != 0)
        return code;
    char near[2048];
    find_missing(dest, near, sizeof near);
    int64_t free_bytes = inst_free_space(near);
    if (free_bytes >= 0 && free_bytes < Total_bytes + 0x100000)
        return import_error(EXIT_WRITE, "Not enough free space in %s: %lld MB needed, %lld MB free.", dest,
                            (long long)(((Total_bytes + 0x100000) >> 20) + 1), (long long)(free_bytes >> 20));
    if ((code = import_run(patch, patched)) != 0) {
        import_undo();
        return code;
    }
    Done_bytes = Total_bytes;
    import_progress("Done");
    inst_line("INFO %d files in %s", N_plan, dest);
    return EXIT_DONE;
}

int main(int argc, char **argv)
{
    inst_file_size_errors();
    inst_stop_on_signals();
    int code = run(argc, argv);
    source_release();
    free(Plan);
    free(Plan_slots);
    return code;
}
