// Content packs: the manifest, the installed-pack records, download,
// install, verify and remove.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/common/inst_files.h"
#include "tools/common/inst_zip.h"
#include "tools/content/content.h"

static int content_manifest_load(void);

manifest_entry Packs[MAX_PACKS];
int N_packs = 0;
int Have_manifest = 0;

static const struct {
    const char *name, *title;
} Fixed_titles[] = {
    {"patch13", "Files of the 1.3 patch"},
    {"textures", "Upscaled textures"},
    {"ui", "Upscaled interface pictures"},
    {"movies", "Upscaled movies"},
    {"lang_es", "Spanish text and pictures"},
    {"music", "Replacement music"},
    {"models", "Improved character and monster models"},
    {"sounds", "Port sounds"},
};

int content_find_pack(const char *name)
{
    for (int i = 0; i < N_packs; i++)
        if (inst_stricmp(Packs[i].name, name) == 0)
            return i;
    return -1;
}

// The manifest's title (in the catalog's language when it has one), else the
// fixed title of a known pack, else the name.
const char *content_title(const manifest_entry *e)
{
    if (e->title[0])
        return content_tr(e->title);
    for (const auto &t : Fixed_titles)
        if (inst_stricmp(t.name, e->name) == 0)
            return content_tr(t.title);
    return e->name;
}

static int find_or_add(const char *name)
{
    int i = content_find_pack(name);
    if (i >= 0 || N_packs >= MAX_PACKS)
        return i;
    i = N_packs++;
    memset(&Packs[i], 0, sizeof Packs[i]);
    inst_strlcpy(Packs[i].name, name, sizeof Packs[i].name);
    return i;
}

static void target_dir(const manifest_entry *e, char *out, size_t size)
{
    inst_join(out, size, Root, inst_stricmp(e->target, "data") == 0 ? "data" : "hd");
}

static void installed_dir(char *out, size_t size)
{
    inst_join(out, size, Root, "content/installed");
}

// The record's path: the existing file of that name in any case, else the new name.
static void record_path(const manifest_entry *e, char *out, size_t size)
{
    char dir[4096], name[64];
    installed_dir(dir, sizeof dir);
    snprintf(name, sizeof name, "%s.txt", e->name);
    if (!inst_find_name(dir, name, out, size))
        inst_join(out, size, dir, name);
}

static char *read_whole(const char *path, size_t *len)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return nullptr;
    size_t cap = 4096, n = 0;
    char *buf = (char *)malloc(cap);
    size_t got;
    while (buf && (got = fread(buf + n, 1, cap - n - 1, f)) > 0) {
        n += got;
        if (cap - n - 1 == 0) {
            char *b = (char *)realloc(buf, cap * 2);
            if (!b) {
                free(buf);
                buf = nullptr;
                break;
            }
            buf = b;
            cap *= 2;
        }
    }
    int bad = ferror(f);
    fclose(f);
    if (!buf || bad) {
        free(buf);
        return nullptr;
    }
    buf[n] = 0;
    *len = n;
    return buf;
}

// The file lines of a record: the text after its header.
static const char *record_body(const char *text, size_t len, size_t *body_len)
{
    size_t at = inst_record_parse(text, len, nullptr, 0, nullptr, 0, nullptr, 0);
    *body_len = len - at;
    return text + at;
}

static char *read_record(const manifest_entry *e, size_t *len)
{
    char path[4096];
    record_path(e, path, sizeof path);
    if (!inst_is_file(path))
        return nullptr;
    return read_whole(path, len);
}

// A checked relative path joined below the target folder; 0 when it does not fit.
static int join_below(char *out, size_t size, const char *target, const char *rel)
{
    if (strlen(target) + 1 + strlen(rel) >= size)
        return 0;
    inst_join(out, size, target, rel);
    return 1;
}

// ---- the manifest and the records ----

// The manifest text merged into the table (no transfer).
static void content_manifest_merge(const char *text, size_t len)
{
    text_lines t;
    inst_lines_init(&t, text, len);
    const char *line;
    size_t n;
    while (inst_lines_next(&t, &line, &n)) {
        if (n == 0 || line[0] == '#' || n > 4095)
            continue;
        char buf[4096];
        memcpy(buf, line, n);
        buf[n] = 0;
        if (strlen(buf) != n)
            continue;  // a NUL inside the line
        manifest_entry m;
        memset(&m, 0, sizeof m);
        if (!inst_manifest_line(buf, &m))
            continue;
        int i = find_or_add(m.name);
        if (i < 0)
            continue;
        manifest_entry *e = &Packs[i];
        memcpy(e->version, m.version, sizeof e->version);
        memcpy(e->target, m.target, sizeof e->target);
        memcpy(e->file, m.file, sizeof e->file);
        memcpy(e->sha256, m.sha256, sizeof e->sha256);
        memcpy(e->title, m.title, sizeof e->title);
        e->size = m.size;
        e->size2 = m.size2;
    }
    Have_manifest = 1;
}

int content_manifest_need(void)
{
    if (!Base_url[0])
        return content_error(CODE_NOT_FOUND, "No content server is set (base_url in content.ini).");
    if (!upd_url_ok(Base_url))
        return content_error(CODE_NOT_FOUND, "The address of the content server is not https: %s", Base_url);
    return content_manifest_load();
}

static int content_manifest_load(void)
{
    char url[1200];
    snprintf(url, sizeof url, "%smanifest.txt", Base_url);
    download_stream s;
    content_stream_init(&s, -1, 0, nullptr);
    if (!content_http_get(url, &s)) {
        free(s.mem);
        return CODE_NETWORK;
    }
    content_manifest_merge((const char *)s.mem, s.len);
    free(s.mem);
    return 0;
}

static int name_order(const void *a, const void *b)
{
    return strcmp(*(char *const *)a, *(char *const *)b);
}

void content_records_load(void)
{
    for (int i = 0; i < N_packs; i++)
        Packs[i].installed[0] = 0;
    char dir[4096];
    installed_dir(dir, sizeof dir);
    file_list list;
    if (!inst_list_dir(dir, &list))
        return;
    // Packs known only by their records come in name order, whatever order
    // the folder lists them in (sizes are not used here).
    if (list.count > 1)
        qsort(list.names, (size_t)list.count, sizeof *list.names, name_order);
    for (int k = 0; k < list.count; k++) {
        const char *file = list.names[k];
        if (inst_stricmp(inst_ext(file), "txt") != 0)
            continue;
        char name[64];
        const char *dot = strrchr(file, '.');
        size_t n = (size_t)(dot - file);
        if (n >= sizeof name)
            continue;
        memcpy(name, file, n);
        name[n] = 0;
        if (!inst_pack_name_ok(name))
            continue;
        int i = find_or_add(name);
        if (i < 0)
            continue;
        char path[4096];
        inst_join(path, sizeof path, dir, file);
        size_t len;
        char *text = read_whole(path, &len);
        if (!text)
            continue;
        // The manifest's target and title win over the record's.
        manifest_entry *e = &Packs[i];
        char target[sizeof e->target] = "", title[sizeof e->title] = "";
        inst_record_parse(text, len, e->installed, sizeof e->installed, target, sizeof target, title, sizeof title);
        if (!e->target[0])
            memcpy(e->target, target, sizeof target);
        if (!e->title[0])
            memcpy(e->title, title, sizeof title);
        free(text);
    }
    inst_list_free(&list);
}

// ---- download ----

int content_download_pack(int pack, const char *path)
{
    manifest_entry *e = &Packs[pack];
    char part[4200];
    snprintf(part, sizeof part, "%s.part", path);
    int fd = inst_create(part);
    if (fd < 0)
        return content_error(CODE_WRITE, "Cannot write %s.", part);
    char url[1200];
    snprintf(url, sizeof url, "%s%s", Base_url, e->file);
    download_stream s;
    content_stream_init(&s, fd, e->size, content_title(e));
    int ok = content_http_get(url, &s);
    int closed = inst_close(fd);
    if (!ok || !closed) {
        inst_unlink(part);
        if (!ok)
            return CODE_NETWORK;
        return content_error(CODE_NETWORK, "Cannot download %s.", url);
    }
    char sha[65];
    inst_sha256_hex(&s.sha, sha);
    if (s.received != e->size || strcmp(sha, e->sha256) != 0) {
        inst_unlink(part);
        return content_error(CODE_DAMAGED, "The download of %s is damaged: SHA-256 %s, size %lld; expected %s, size %lld.",
                             e->name, sha, (long long)s.received, e->sha256, (long long)e->size);
    }
    // Renamed over the name: an older file there stays until the new one is whole.
    if (!inst_rename(part, path)) {
        inst_unlink(part);
        return content_error(CODE_WRITE, "Cannot write %s.", path);
    }
    content_line("INFO downloaded %s (%lld bytes, SHA-256 %s)", e->file, (long long)s.received, sha);
    return 0;
}

// ---- the verification cache ----

// Keyed by the file's identity; the stamp tells a file written since (or a
// new file under a reused inode number, as a reinstall makes) from the one
// that was hashed.
struct id_cache_entry {
    uint64_t dev, ino, stamp;
    char sha[65];
    uint8_t used;
};

static id_cache_entry *Id_cache;
static size_t Id_cap, Id_count;

static size_t id_slot(uint64_t dev, uint64_t ino, size_t cap)
{
    uint64_t h = (ino * 0x9E3779B97F4A7C15ull) ^ (dev * 0xC2B2AE3D27D4EB4Full);
    return (size_t)(h ^ (h >> 29)) & (cap - 1);
}

static id_cache_entry *id_find(uint64_t dev, uint64_t ino)
{
    if (!Id_cache)
        return nullptr;
    for (size_t i = id_slot(dev, ino, Id_cap);; i = (i + 1) & (Id_cap - 1)) {
        id_cache_entry *c = &Id_cache[i];
        if (!c->used)
            return nullptr;
        if (c->dev == dev && c->ino == ino)
            return c;
    }
}

static void id_put(uint64_t dev, uint64_t ino, uint64_t stamp, const char *sha)
{
    if (id_cache_entry *old = id_find(dev, ino)) {
        old->stamp = stamp;
        inst_strlcpy(old->sha, sha, sizeof old->sha);
        return;
    }
    if (Id_count * 2 >= Id_cap) {
        size_t cap = Id_cap ? Id_cap * 2 : 4096;
        id_cache_entry *t = (id_cache_entry *)calloc(cap, sizeof *t);
        if (!t)
            return;
        for (size_t i = 0; i < Id_cap; i++) {
            if (!Id_cache[i].used)
                continue;
            size_t j = id_slot(Id_cache[i].dev, Id_cache[i].ino, cap);
            while (t[j].used)
                j = (j + 1) & (cap - 1);
            t[j] = Id_cache[i];
        }
        free(Id_cache);
        Id_cache = t;
        Id_cap = cap;
    }
    size_t j = id_slot(dev, ino, Id_cap);
    while (Id_cache[j].used)
        j = (j + 1) & (Id_cap - 1);
    Id_cache[j].dev = dev;
    Id_cache[j].ino = ino;
    Id_cache[j].stamp = stamp;
    inst_strlcpy(Id_cache[j].sha, sha, sizeof Id_cache[j].sha);
    Id_cache[j].used = 1;
    Id_count++;
}

// Digest of a file, through the cache by its identity.
static int file_digest(const char *path, char out[65])
{
    uint64_t dev, ino, stamp;
    int have_id = inst_file_id(path, &dev, &ino, &stamp);
    if (have_id) {
        const id_cache_entry *c = id_find(dev, ino);
        if (c && c->stamp == stamp) {
            inst_strlcpy(out, c->sha, 65);
            return 1;
        }
    }
    if (!inst_sha256_file(path, out))
        return 0;
    if (have_id)
        id_put(dev, ino, stamp, out);
    return 1;
}

// ---- verify ----

int content_verify(int pack, int quiet)
{
    manifest_entry *e = &Packs[pack];
    size_t len;
    char *text = read_record(e, &len);
    if (!text)
        return content_error(CODE_NOT_FOUND, "The pack %s is not installed.", e->name);
    size_t body_len;
    const char *body = record_body(text, len, &body_len);
    char target[4096];
    target_dir(e, target, sizeof target);
    text_lines t;
    const char *line;
    size_t n;
    int total = 0;
    char digest[65], rel[2048];
    int64_t size;
    inst_lines_init(&t, body, body_len);
    while (inst_lines_next(&t, &line, &n))
        total += inst_pack_file_line(line, n, digest, &size, rel, sizeof rel);
    int done = 0, bad = 0;
    inst_lines_init(&t, body, body_len);
    while (inst_lines_next(&t, &line, &n)) {
        if (!inst_pack_file_line(line, n, digest, &size, rel, sizeof rel))
            continue;
        char path[4096], sha[65];
        int good = (size_t)(n - 65) < sizeof rel && inst_pack_path_ok(rel) && join_below(path, sizeof path, target, rel) &&
                   inst_file_size(path) == size && file_digest(path, sha) && strcmp(sha, digest) == 0;
        if (!good) {
            if (bad < 5)
                content_line("INFO damaged or missing: %s", rel);
            bad++;
        }
        done++;
        if (done % 64 == 0 || done == total)
            content_progress(done * 100 / (total ? total : 1), "Checking %s: %d of %d files", e->name, done, total);
    }
    free(text);
    if (bad == 0) {
        e->check = PACK_GOOD;
        content_line("INFO %s: %d files are good", e->name, total);
        return 0;
    }
    e->check = PACK_DAMAGED;
    if (!quiet)
        content_error(CODE_VERIFY, "The pack %s has %d damaged or missing files of %d.", e->name, bad, total);
    return CODE_VERIFY;
}

// ---- remove ----

// Removes the file at rel below target and the folders above it that are
// left empty, up to the target folder.
static void remove_file(const char *target, const char *rel)
{
    char path[4096];
    if (!inst_pack_path_ok(rel) || !join_below(path, sizeof path, target, rel))
        return;
    inst_unlink(path);
    size_t base = strlen(target);
    for (;;) {
        char *slash = strrchr(path, '/');
        if (!slash || (size_t)(slash - path) <= base)
            break;
        *slash = 0;
        if (!inst_rmdir(path))
            break;
    }
}

static int in_list(const char *body, size_t len, const char *rel)
{
    text_lines t;
    inst_lines_init(&t, body, len);
    const char *line;
    size_t n;
    char digest[65], other[2048];
    int64_t size;
    while (inst_lines_next(&t, &line, &n))
        if (inst_pack_file_line(line, n, digest, &size, other, sizeof other) && strcmp(other, rel) == 0)
            return 1;
    return 0;
}

// Removes the files of a record's body that the keep list (none: nothing) does not name.
static void remove_files(const char *target, const char *body, size_t len, const char *keep, size_t keep_len)
{
    text_lines t;
    inst_lines_init(&t, body, len);
    const char *line;
    size_t n;
    char digest[65], rel[2048];
    int64_t size;
    while (inst_lines_next(&t, &line, &n)) {
        if (!inst_pack_file_line(line, n, digest, &size, rel, sizeof rel) || n - 65 >= sizeof rel)
            continue;
        if (keep && in_list(keep, keep_len, rel))
            continue;
        remove_file(target, rel);
    }
}

int content_remove(int pack)
{
    manifest_entry *e = &Packs[pack];
    size_t len;
    char *text = read_record(e, &len);
    if (!text)
        return content_error(CODE_NOT_FOUND, "The pack %s is not installed.", e->name);
    content_progress(0, "Removing %s", content_title(e));
    char target[4096], rec[4096];
    target_dir(e, target, sizeof target);
    size_t body_len;
    const char *body = record_body(text, len, &body_len);
    remove_files(target, body, body_len, nullptr, 0);
    free(text);
    record_path(e, rec, sizeof rec);
    inst_unlink(rec);
    inst_rmdir(target);
    e->installed[0] = 0;
    e->check = PACK_UNCHECKED;
    content_progress(100, "Removed %s", content_title(e));
    content_line("INFO removed %s", e->name);
    return 0;
}

// ---- install ----

struct install_progress {
    const manifest_entry *e;
    int64_t done, total;
    int last;
};

static void on_extract(int64_t bytes, void *user)
{
    install_progress *p = (install_progress *)user;
    p->done += bytes;
    int pct = p->total > 0 ? (int)(p->done * 100 / p->total) : 100;
    if (pct != p->last) {
        p->last = pct;
        content_progress(pct, "Installing %s", content_title(p->e));
    }
}

static int member_installed(const zip_entry *z)
{
    size_t n = strlen(z->name);
    return n > 0 && z->name[0] != '_' && z->name[n - 1] != '/';
}

static int refused_name(const manifest_entry *e, const char *name)
{
    return content_error(CODE_WRITE, "The pack %s is refused: the name %s is not a path inside its folder.", e->name,
                         name);
}

static void drop_download(const char *file, const char *dir)
{
    inst_unlink(file);
    inst_rmdir(dir);
}

static int write_record(const manifest_entry *e, const char *files, size_t files_len)
{
    char dir[4096], path[4096], tmp[4200];
    installed_dir(dir, sizeof dir);
    if (!inst_mkdirs(dir))
        return content_error(CODE_WRITE, "Cannot make the folder %s.", dir);
    record_path(e, path, sizeof path);
    snprintf(tmp, sizeof tmp, "%s.new", path);
    FILE *f = fopen(tmp, "wb");
    int ok = f != nullptr;
    if (f) {
        ok = fprintf(f, "version=%s\ntarget=%s\ntitle=%s\n", e->version, e->target, e->title) > 0 &&
             fwrite(files, 1, files_len, f) == files_len;
        if (fclose(f) != 0)
            ok = 0;
    }
    if (!ok || !inst_rename(tmp, path)) {
        inst_unlink(tmp);
        return content_error(CODE_WRITE, "Cannot write %s.", path);
    }
    return 0;
}

int content_install(int pack)
{
    manifest_entry *e = &Packs[pack];
    if (!Have_manifest) {
        int rc = content_manifest_need();
        if (rc)
            return rc;
    }
    if (!e->sha256[0])
        return content_error(CODE_NOT_FOUND, "The server has no pack %s.", e->name);

    char dldir[4096], dl[4200];
    inst_join(dldir, sizeof dldir, Root, "content/download");
    if (!inst_mkdirs(dldir))
        return content_error(CODE_WRITE, "Cannot make the folder %s.", dldir);
    // Named from the pack's name: the file field may hold folders.
    snprintf(dl, sizeof dl, "%s/%s.zip", dldir, e->name);
    int rc = content_download_pack(pack, dl);
    if (rc) {
        inst_rmdir(dldir);
        return rc;
    }

    zip_archive zip;
    if (!inst_zip_open(&zip, dl)) {
        drop_download(dl, dldir);
        return content_error(CODE_WRITE, "The pack %s is not a ZIP archive.", e->file);
    }
    int fi = inst_zip_find(&zip, "_files.txt");
    int32_t files_len = 0;
    char *files = fi >= 0 ? (char *)inst_zip_read(&zip, fi, &files_len) : nullptr;
    if (!files) {
        inst_zip_close(&zip);
        drop_download(dl, dldir);
        return content_error(CODE_WRITE, "The pack %s has no file list.", e->file);
    }
    int li = inst_zip_find(&zip, "_links.txt");
    int32_t links_len = 0;
    char *links = li >= 0 ? (char *)inst_zip_read(&zip, li, &links_len) : nullptr;

    char target[4096];
    target_dir(e, target, sizeof target);
    int result = 0;
    // Every name the pack gives is checked before anything is written: a
    // refused pack leaves nothing behind.
    int64_t total = 0;
    for (int i = 0; i < zip.count && !result; i++) {
        const zip_entry *z = &zip.entries[i];
        total += (int64_t)z->size;
        if (member_installed(z) && (z->bad_name || !inst_pack_path_ok(z->name)))
            result = refused_name(e, z->name);
    }
    text_lines t;
    const char *line;
    size_t n;
    char newrel[2048], oldrel[2048];
    if (!result) {
        char digest[65];
        int64_t size;
        inst_lines_init(&t, files, (size_t)files_len);
        while (!result && inst_lines_next(&t, &line, &n))
            if (inst_pack_file_line(line, n, digest, &size, newrel, sizeof newrel) &&
                (n - 65 >= sizeof newrel || !inst_pack_path_ok(newrel)))
                result = refused_name(e, newrel);
    }
    if (links && !result) {
        inst_lines_init(&t, links, (size_t)links_len);
        while (!result && inst_lines_next(&t, &line, &n))
            if (inst_pack_link_line(line, n, newrel, sizeof newrel, oldrel, sizeof oldrel) &&
                (!inst_pack_path_ok(newrel) || !inst_pack_path_ok(oldrel)))
                result = content_error(CODE_WRITE,
                                       "The pack %s is refused: the link %s to %s is not a path inside its folder.",
                                       e->name, newrel, oldrel);
    }

    size_t old_len = 0;
    char *old = result ? nullptr : read_record(e, &old_len);
    install_progress prog = {e, 0, total, -1};
    for (int i = 0; i < zip.count && !result; i++) {
        const zip_entry *z = &zip.entries[i];
        if (!member_installed(z)) {
            on_extract((int64_t)z->size, &prog);
            continue;
        }
        char dst[4096], tmp[4200];
        inst_join(dst, sizeof dst, target, z->name);
        snprintf(tmp, sizeof tmp, "%s.tarven-new", dst);
        char *slash = strrchr(dst, '/');
        *slash = 0;
        int ok = inst_mkdirs(dst);
        *slash = '/';
        // Written under a temporary name and renamed over the old file, which
        // stays whole when the extraction fails.
        ok = ok && inst_zip_extract(&zip, i, tmp, nullptr, on_extract, &prog) && inst_rename(tmp, dst);
        if (!ok) {
            inst_unlink(tmp);
            result = content_error(CODE_WRITE, "Cannot extract %s of the pack %s (disk full?).", z->name, e->name);
        }
    }
    inst_zip_close(&zip);
    if (links && !result) {
        int made = 0;
        inst_lines_init(&t, links, (size_t)links_len);
        while (!result && inst_lines_next(&t, &line, &n)) {
            if (!inst_pack_link_line(line, n, newrel, sizeof newrel, oldrel, sizeof oldrel))
                continue;
            char np[4096], op[4096];
            inst_join(np, sizeof np, target, newrel);
            inst_join(op, sizeof op, target, oldrel);
            char *slash = strrchr(np, '/');
            *slash = 0;
            int ok = inst_mkdirs(np);
            *slash = '/';
            if (!ok || !inst_link_or_copy(op, np)) {
                result = content_error(CODE_WRITE, "Cannot make %s (disk full?).", newrel);
                break;
            }
            if (++made % 500 == 0)
                content_progress(100, "Installing %s: %d links", content_title(e), made);
        }
    }
    if (!result && old) {
        // Files of the old list that the new one no longer names.
        size_t body_len;
        const char *body = record_body(old, old_len, &body_len);
        remove_files(target, body, body_len, files, (size_t)files_len);
    }
    free(old);
    free(links);
    drop_download(dl, dldir);
    if (!result)
        result = write_record(e, files, (size_t)files_len);
    free(files);
    if (result)
        return result;
    if (content_verify(pack, 1) != 0)
        return content_error(CODE_DAMAGED, "The files of %s do not match the file list of the pack.", e->name);
    inst_strlcpy(e->installed, e->version, sizeof e->installed);
    content_line("INFO installed %s version %s", e->name, e->version);
    content_progress(100, "Installed %s", content_title(e));
    return 0;
}
