// Content packs: the manifest, the installed-pack records, download,
// install, verify and remove.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
            continue; // a NUL inside the line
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

// ---- installs stopped while their files took their names ----

// Before its first rename an install writes content/installed/<pack>.placing:
// a head line, the target folder, the names it puts in place, "end", and the
// record it will write. A run killed while the files take their names leaves
// it behind (with the older files at "<name>.tarven-old"); the next run then
// puts the older version back, or, when the record was already written, only
// removes the older files.
static const char Placing_head[] = "TARVEN-ZOL install 1";

static std::string placing_path(const char *pack, const char *ext)
{
    char dir[4096], path[4200];
    installed_dir(dir, sizeof dir);
    snprintf(path, sizeof path, "%s/%s.%s", dir, pack, ext);
    return path;
}

static int write_placing(const char *path, const std::string &text)
{
    FILE *f = fopen(path, "wb");
    if (!f)
        return 0;
    int ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    return fclose(f) == 0 && ok;
}

// The older files back at their names: first the new files that had no
// older one go (a name with neither a ".tarven-new" nor a ".tarven-old"),
// then the older files come back. The mark between the two keeps a run that
// repeats the work after a kill from taking a restored file for a new one.
static int put_back(const std::string &target, const std::vector<std::string> &names, const std::string &mark)
{
    char path[4200], fresh[4300], old[4300];
    if (!inst_exists(mark.c_str())) {
        for (const std::string &n : names) {
            if (!join_below(path, sizeof path, target.c_str(), n.c_str()))
                continue;
            snprintf(fresh, sizeof fresh, "%s.tarven-new", path);
            snprintf(old, sizeof old, "%s.tarven-old", path);
            if (!inst_exists(fresh) && !inst_exists(old) && inst_exists(path) && !inst_unlink(path))
                return 0;
        }
        if (!write_placing(mark.c_str(), ""))
            return 0;
    }
    int ok = 1;
    for (auto n = names.rbegin(); n != names.rend(); ++n) {
        if (!join_below(path, sizeof path, target.c_str(), n->c_str()))
            continue;
        snprintf(fresh, sizeof fresh, "%s.tarven-new", path);
        snprintf(old, sizeof old, "%s.tarven-old", path);
        if (inst_exists(old))
            ok &= inst_rename(old, path);
        inst_unlink(fresh);
    }
    return ok;
}

// The journal's parts; 0 when it is not whole (written before any rename,
// a journal cut short means that none was made).
static int read_placing(const char *path, std::string *target, std::vector<std::string> *names, std::string *record)
{
    size_t len = 0;
    char *text = read_whole(path, &len);
    if (!text)
        return 0;
    std::string t(text, len);
    free(text);
    size_t at = 0, nl;
    std::vector<std::string> lines;
    while ((nl = t.find('\n', at)) != std::string::npos) {
        lines.push_back(t.substr(at, nl - at));
        at = nl + 1;
        if (lines.back() == "end")
            break;
    }
    if (lines.size() < 3 || lines[0] != Placing_head || lines.back() != "end")
        return 0;
    *target = lines[1];
    names->assign(lines.begin() + 2, lines.end() - 1);
    *record = t.substr(at);
    return 1;
}

// Every install a killed run left while its files took their names.
static void finish_stopped_installs(void)
{
    char dir[4096];
    installed_dir(dir, sizeof dir);
    file_list list;
    if (!inst_list_dir(dir, &list))
        return;
    for (int k = 0; k < list.count; k++) {
        const char *file = list.names[k];
        if (strcmp(inst_ext(file), "placing") != 0)
            continue;
        std::string pack(file, strlen(file) - strlen(".placing"));
        std::string journal = placing_path(pack.c_str(), "placing"), mark = placing_path(pack.c_str(), "back");
        std::string target, record;
        std::vector<std::string> names;
        if (read_placing(journal.c_str(), &target, &names, &record)) {
            char rec[4200], name[80];
            snprintf(name, sizeof name, "%s.txt", pack.c_str());
            size_t len = 0;
            char *now = inst_find_name(dir, name, rec, sizeof rec) ? read_whole(rec, &len) : nullptr;
            bool done = now && std::string(now, len) == record && !inst_exists(mark.c_str());
            free(now);
            if (done) {
                // The record was written: the newer version stands.
                char path[4200], fresh[4300], old[4300];
                for (const std::string &n : names)
                    if (join_below(path, sizeof path, target.c_str(), n.c_str())) {
                        snprintf(fresh, sizeof fresh, "%s.tarven-new", path);
                        snprintf(old, sizeof old, "%s.tarven-old", path);
                        if (inst_exists(fresh))
                            inst_rename(fresh, path);
                        inst_unlink(old);
                    }
            } else if (!put_back(target, names, mark)) {
                content_line("INFO the older files of the stopped install of %s cannot all be put back yet",
                             pack.c_str());
                continue;
            } else {
                content_line("INFO the stopped install of %s is undone; the older version is back", pack.c_str());
            }
        }
        inst_unlink(mark.c_str());
        inst_unlink(journal.c_str());
    }
    inst_list_free(&list);
}

void content_records_load(void)
{
    finish_stopped_installs();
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
            return s.code; // reported: a full disk is 5, the rest 2
        return content_error(CODE_WRITE, "Cannot write the download of %s (disk full?).", url);
    }
    char sha[65];
    inst_sha256_hex(&s.sha, sha);
    if (s.received != e->size || strcmp(sha, e->sha256) != 0) {
        inst_unlink(part);
        return content_error(CODE_DAMAGED,
                             "The download of %s is damaged: SHA-256 %s, size %lld; expected %s, size %lld.", e->name,
                             sha, (long long)s.received, e->sha256, (long long)e->size);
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
        int good = (size_t)(n - 65) < sizeof rel && inst_pack_path_ok(rel) &&
                   join_below(path, sizeof path, target, rel) && inst_file_size(path) == size &&
                   file_digest(path, sha) && strcmp(sha, digest) == 0;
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

// Removes the folders above a path that are left empty, up to the target folder.
static void remove_empty_parents(const char *target, char *path)
{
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

// Removes the file at rel below target and the folders above it that are
// left empty, up to the target folder.
static void remove_file(const char *target, const char *rel)
{
    char path[4096];
    if (!inst_pack_path_ok(rel) || !join_below(path, sizeof path, target, rel))
        return;
    inst_unlink(path);
    remove_empty_parents(target, path);
}

// Removes the files of a record's body.
static void remove_files(const char *target, const char *body, size_t len)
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
    remove_files(target, body, body_len);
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

static std::string record_text(const manifest_entry *e, const char *files, size_t files_len)
{
    std::string t = std::string("version=") + e->version + "\ntarget=" + e->target + "\ntitle=" + e->title + "\n";
    return t.append(files, files_len);
}

static int write_record(const manifest_entry *e, const char *files, size_t files_len)
{
    char dir[4096], path[4096], tmp[4200];
    installed_dir(dir, sizeof dir);
    if (!inst_mkdirs(dir))
        return content_error(CODE_WRITE, "Cannot make the folder %s.", dir);
    record_path(e, path, sizeof path);
    snprintf(tmp, sizeof tmp, "%s.new", path);
    const std::string text = record_text(e, files, files_len);
    FILE *f = fopen(tmp, "wb");
    int ok = f != nullptr;
    if (f) {
        ok = fwrite(text.data(), 1, text.size(), f) == text.size();
        if (fclose(f) != 0)
            ok = 0;
    }
    if (!ok || !inst_rename(tmp, path)) {
        inst_unlink(tmp);
        return content_error(CODE_WRITE, "Cannot write %s.", path);
    }
    return 0;
}

// An install is all or nothing: every name it writes is written under a
// temporary name and checked first; then any older file at each final name
// is moved aside and the new one renamed into place; the record comes last.
// A refusal at any step puts every older file back and removes the new ones.

// One line of the pack's file list.
struct list_line {
    char *rel;
    int64_t size;
    char digest[65];
    int32_t used; // an item of the install has this path
};

enum { ITEM_NONE, ITEM_NEW, ITEM_PLACED };

// A name the install writes: a member of the pack or an extra name of _links.txt.
struct install_item {
    char *rel;
    char *from;     // a link's file (below the target folder); none for a member
    int32_t member; // the member's archive index, -1 for a link
    int32_t line;   // its file-list line, -1 none
    uint8_t state;  // ITEM_NONE, ITEM_NEW (its temporary file exists), ITEM_PLACED
    uint8_t aside;  // the older file of its name is kept aside
};

struct install_job {
    manifest_entry *e;
    char target[4096];
    list_line *lines;
    int32_t n_lines;
    install_item *items;
    int32_t n_items;
    int32_t *by_name; // item indices in the order of their paths
};

static void job_free(install_job *j)
{
    for (int32_t i = 0; i < j->n_lines; i++)
        free(j->lines[i].rel);
    for (int32_t i = 0; i < j->n_items; i++) {
        free(j->items[i].rel);
        free(j->items[i].from);
    }
    free(j->lines);
    free(j->items);
    free(j->by_name);
}

static int out_of_memory(void)
{
    return content_error(CODE_WRITE, "Out of memory.");
}

static int line_order(const void *a, const void *b)
{
    return strcmp(((const list_line *)a)->rel, ((const list_line *)b)->rel);
}

static const install_job *Sorting;

static int item_order(const void *a, const void *b)
{
    return strcmp(Sorting->items[*(const int32_t *)a].rel, Sorting->items[*(const int32_t *)b].rel);
}

static int32_t find_line(const install_job *j, const char *rel)
{
    int32_t lo = 0, hi = j->n_lines;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        int c = strcmp(j->lines[mid].rel, rel);
        if (c == 0)
            return mid;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return -1;
}

static int32_t find_item(const install_job *j, const char *rel)
{
    int32_t lo = 0, hi = j->n_items;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        int c = strcmp(j->items[j->by_name[mid]].rel, rel);
        if (c == 0)
            return j->by_name[mid];
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return -1;
}

static int refused_twice(const install_job *j, const char *rel)
{
    return content_error(CODE_DAMAGED, "The pack %s is refused: it names %s twice.", j->e->name, rel);
}

// A file of the pack that its list does not give: a member the list does
// not name or whose size or bytes differ, a line no member or link makes.
static int list_mismatch(const install_job *j, const char *rel)
{
    content_line("INFO damaged or missing: %s", rel);
    return content_error(CODE_DAMAGED, "The files of %s do not match the file list of the pack.", j->e->name);
}

static int add_item(install_job *j, int32_t cap, const char *rel, const char *from, int32_t member)
{
    if (j->n_items == cap)
        return 0;
    install_item *it = &j->items[j->n_items];
    memset(it, 0, sizeof *it);
    it->rel = strdup(rel);
    it->from = from ? strdup(from) : nullptr;
    it->member = member;
    it->line = -1;
    if (!it->rel || (from && !it->from)) {
        free(it->rel);
        free(it->from);
        return 0;
    }
    j->n_items++;
    return 1;
}

// What the install writes, checked against the file list before anything is
// written; 0 or the code of the refusal (reported).
static int job_plan(install_job *j, const zip_archive *zip, const char *files, size_t files_len, const char *links,
                    size_t links_len)
{
    text_lines t;
    const char *line;
    size_t n;
    char digest[65], rel[2048], from[2048];
    int64_t size;
    int32_t cap = 0;
    inst_lines_init(&t, files, files_len);
    while (inst_lines_next(&t, &line, &n))
        cap += inst_pack_file_line(line, n, digest, &size, rel, sizeof rel);
    j->lines = (list_line *)calloc((size_t)cap + 1, sizeof *j->lines);
    if (!j->lines)
        return out_of_memory();
    inst_lines_init(&t, files, files_len);
    while (inst_lines_next(&t, &line, &n) && j->n_lines < cap) {
        if (!inst_pack_file_line(line, n, digest, &size, rel, sizeof rel))
            continue;
        list_line *l = &j->lines[j->n_lines];
        if (!(l->rel = strdup(rel)))
            return out_of_memory();
        l->size = size;
        memcpy(l->digest, digest, sizeof l->digest);
        j->n_lines++;
    }
    qsort(j->lines, (size_t)j->n_lines, sizeof *j->lines, line_order);
    for (int32_t i = 1; i < j->n_lines; i++)
        if (strcmp(j->lines[i - 1].rel, j->lines[i].rel) == 0)
            return refused_twice(j, j->lines[i].rel);

    cap = zip->count;
    if (links) {
        inst_lines_init(&t, links, links_len);
        while (inst_lines_next(&t, &line, &n))
            cap += memchr(line, '\t', n) != nullptr;
    }
    j->items = (install_item *)calloc((size_t)cap + 1, sizeof *j->items);
    j->by_name = (int32_t *)calloc((size_t)cap + 1, sizeof *j->by_name);
    if (!j->items || !j->by_name)
        return out_of_memory();
    for (int32_t i = 0; i < zip->count; i++)
        if (member_installed(&zip->entries[i]) && !add_item(j, cap, zip->entries[i].name, nullptr, i))
            return out_of_memory();
    if (links) {
        inst_lines_init(&t, links, links_len);
        while (inst_lines_next(&t, &line, &n))
            if (inst_pack_link_line(line, n, rel, sizeof rel, from, sizeof from) && !add_item(j, cap, rel, from, -1))
                return out_of_memory();
    }
    for (int32_t i = 0; i < j->n_items; i++)
        j->by_name[i] = i;
    Sorting = j;
    qsort(j->by_name, (size_t)j->n_items, sizeof *j->by_name, item_order);
    for (int32_t i = 1; i < j->n_items; i++)
        if (strcmp(j->items[j->by_name[i - 1]].rel, j->items[j->by_name[i]].rel) == 0)
            return refused_twice(j, j->items[j->by_name[i]].rel);

    for (int32_t i = 0; i < j->n_items; i++) {
        install_item *it = &j->items[i];
        it->line = find_line(j, it->rel);
        if (it->line >= 0)
            j->lines[it->line].used = 1;
        if (it->member < 0)
            continue;
        if (it->line < 0 || (int64_t)zip->entries[it->member].size != j->lines[it->line].size)
            return list_mismatch(j, it->rel);
    }
    for (int32_t i = 0; i < j->n_lines; i++)
        if (!j->lines[i].used)
            return list_mismatch(j, j->lines[i].rel);
    return 0;
}

// The path of an item below the target folder with a suffix; 0 when it does not fit.
static int item_path(const install_job *j, const char *rel, const char *suffix, char *out, size_t size)
{
    char path[4096];
    if (!join_below(path, sizeof path, j->target, rel))
        return 0;
    return snprintf(out, size, "%s%s", path, suffix) < (int)size;
}

// Makes the folders above a path below the target folder.
static int make_parents(const char *path)
{
    char dir[4200];
    inst_strlcpy(dir, path, sizeof dir);
    char *slash = strrchr(dir, '/');
    if (!slash)
        return 1;
    *slash = 0;
    return inst_mkdirs(dir);
}

// Every member to its temporary name, bounded by and checked against its
// line of the list.
static int job_unpack(install_job *j, zip_archive *zip, install_progress *prog)
{
    int32_t next = 0;
    for (int32_t i = 0; i < zip->count; i++) {
        if (next >= j->n_items || j->items[next].member != i) {
            on_extract((int64_t)zip->entries[i].size, prog);
            continue;
        }
        install_item *it = &j->items[next++];
        char tmp[4200], sha[65];
        if (!item_path(j, it->rel, ".tarven-new", tmp, sizeof tmp))
            return refused_name(j->e, it->rel);
        it->state = ITEM_NEW;
        if (!make_parents(tmp) || !inst_zip_extract(zip, i, tmp, sha, on_extract, prog))
            return content_error(CODE_WRITE, "Cannot extract %s of the pack %s (disk full?).", it->rel, j->e->name);
        if (strcmp(sha, j->lines[it->line].digest) != 0)
            return list_mismatch(j, it->rel);
    }
    return 0;
}

// The extra names of _links.txt, each at its temporary name: a link to (or a
// copy of) the new file of that path, else the file already there.
static int job_links(install_job *j)
{
    int made = 0;
    for (int32_t i = 0; i < j->n_items; i++) {
        install_item *it = &j->items[i];
        if (it->member >= 0)
            continue;
        char tmp[4200], src[4200];
        int32_t k = find_item(j, it->from);
        int have = item_path(j, it->rel, ".tarven-new", tmp, sizeof tmp);
        if (k >= 0 && j->items[k].state == ITEM_NEW)
            have = have && item_path(j, it->from, ".tarven-new", src, sizeof src);
        else
            have = have && item_path(j, it->from, "", src, sizeof src);
        if (!have)
            return refused_name(j->e, it->rel);
        it->state = ITEM_NEW;
        if (!make_parents(tmp) || !inst_link_or_copy(src, tmp))
            return content_error(CODE_WRITE, "Cannot make %s (disk full?).", it->rel);
        if (it->line >= 0) {
            // A name of the list made by a link has the bytes its line gives.
            const list_line *want = &j->lines[it->line];
            char sha[65];
            int same = k >= 0 && j->items[k].line >= 0 && j->items[k].member >= 0
                           ? j->lines[j->items[k].line].size == want->size &&
                                 strcmp(j->lines[j->items[k].line].digest, want->digest) == 0
                           : inst_file_size(tmp) == want->size && inst_sha256_file(tmp, sha) &&
                                 strcmp(sha, want->digest) == 0;
            if (!same)
                return list_mismatch(j, it->rel);
        }
        if (++made % 500 == 0)
            content_progress(100, "Installing %s: %d links", content_title(j->e), made);
    }
    return 0;
}

// Every new file to its final name, the older file of that name moved aside.
static int job_place(install_job *j)
{
    for (int32_t i = 0; i < j->n_items; i++) {
        install_item *it = &j->items[i];
        char path[4200], tmp[4200], aside[4200];
        item_path(j, it->rel, "", path, sizeof path);
        item_path(j, it->rel, ".tarven-new", tmp, sizeof tmp);
        if (!item_path(j, it->rel, ".tarven-old", aside, sizeof aside))
            return refused_name(j->e, it->rel);
        int moved = inst_rename_if_there(path, aside);
        if (moved > 0 && inst_is_dir_here(aside)) {
            inst_rename(aside, path); // a folder in the way stays where it is
            moved = 0;
        }
        if (moved == 0)
            return content_error(CODE_WRITE, "Cannot write %s.", path);
        it->aside = moved > 0;
        if (!inst_rename(tmp, path))
            return content_error(CODE_WRITE, "Cannot write %s.", path);
        it->state = ITEM_PLACED;
    }
    return 0;
}

// Undoes a refused install: the new files go, the older ones come back.
static void job_undo(install_job *j)
{
    for (int32_t i = j->n_items - 1; i >= 0; i--) {
        install_item *it = &j->items[i];
        char path[4200], tmp[4200], aside[4200];
        if (!item_path(j, it->rel, "", path, sizeof path) || !item_path(j, it->rel, ".tarven-new", tmp, sizeof tmp) ||
            !item_path(j, it->rel, ".tarven-old", aside, sizeof aside))
            continue;
        if (it->state == ITEM_PLACED && !it->aside)
            inst_unlink(path);
        if (it->state == ITEM_NEW)
            inst_unlink(tmp);
        if (it->aside)
            inst_rename(aside, path);
        remove_empty_parents(j->target, tmp);
    }
    inst_rmdir(j->target);
}

// The files of the older list that this install did not write again.
static void remove_dropped(const install_job *j, const char *body, size_t len)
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
        if (find_item(j, rel) < 0)
            remove_file(j->target, rel);
    }
}

// Checks a pack's names, then installs it; 0 or the code of the refusal
// (reported), after which nothing of the install is left.
static int install_files(install_job *j, zip_archive *zip, const char *files, int32_t files_len, const char *links,
                         int32_t links_len)
{
    manifest_entry *e = j->e;
    // Every name the pack gives is checked before anything is written.
    int64_t total = 0;
    for (int i = 0; i < zip->count; i++) {
        const zip_entry *z = &zip->entries[i];
        total += (int64_t)z->size;
        if (member_installed(z) && (z->bad_name || !inst_pack_path_ok(z->name)))
            return refused_name(e, z->name);
    }
    text_lines t;
    const char *line;
    size_t n;
    char newrel[2048], oldrel[2048];
    char digest[65];
    int64_t size;
    inst_lines_init(&t, files, (size_t)files_len);
    while (inst_lines_next(&t, &line, &n))
        if (inst_pack_file_line(line, n, digest, &size, newrel, sizeof newrel) &&
            (n - 65 >= sizeof newrel || !inst_pack_path_ok(newrel)))
            return refused_name(e, newrel);
    if (links) {
        inst_lines_init(&t, links, (size_t)links_len);
        while (inst_lines_next(&t, &line, &n))
            if (inst_pack_link_line(line, n, newrel, sizeof newrel, oldrel, sizeof oldrel) &&
                (!inst_pack_path_ok(newrel) || !inst_pack_path_ok(oldrel)))
                return content_error(CODE_WRITE,
                                     "The pack %s is refused: the link %s to %s is not a path inside its folder.",
                                     e->name, newrel, oldrel);
    }
    int rc = job_plan(j, zip, files, (size_t)files_len, links, links ? (size_t)links_len : 0);
    if (rc)
        return rc;

    size_t old_len = 0;
    char *old = read_record(e, &old_len);
    install_progress prog = {e, 0, total, -1};
    rc = job_unpack(j, zip, &prog);
    if (!rc)
        rc = job_links(j);
    const std::string journal = placing_path(e->name, "placing"), mark = placing_path(e->name, "back");
    std::vector<std::string> names;
    if (!rc) {
        std::string text = std::string(Placing_head) + "\n" + j->target + "\n";
        for (int32_t i = 0; i < j->n_items; i++) {
            names.push_back(j->items[i].rel);
            text += names.back() + "\n";
        }
        text += "end\n" + record_text(e, files, (size_t)files_len);
        char dir[4096];
        installed_dir(dir, sizeof dir);
        if (!inst_mkdirs(dir) || !write_placing(journal.c_str(), text))
            rc = content_error(CODE_WRITE, "Cannot write %s.", journal.c_str());
        else if ((rc = job_place(j)) == 0)
            rc = write_record(e, files, (size_t)files_len);
        if (rc && !names.empty() && inst_exists(journal.c_str())) {
            // The older files back first; what cannot be put back yet the
            // next run puts back from the journal.
            if (!put_back(j->target, names, mark)) {
                free(old);
                return rc;
            }
            inst_unlink(mark.c_str());
            inst_unlink(journal.c_str());
        }
    }
    if (rc) {
        job_undo(j);
        free(old);
        return rc;
    }
    for (int32_t i = 0; i < j->n_items; i++) {
        char aside[4200];
        if (j->items[i].aside && item_path(j, j->items[i].rel, ".tarven-old", aside, sizeof aside))
            inst_unlink(aside);
    }
    if (old) {
        size_t body_len;
        const char *body = record_body(old, old_len, &body_len);
        remove_dropped(j, body, body_len);
        free(old);
    }
    inst_unlink(journal.c_str());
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

    install_job job;
    memset(&job, 0, sizeof job);
    job.e = e;
    target_dir(e, job.target, sizeof job.target);
    rc = install_files(&job, &zip, files, files_len, links, links_len);
    int n_files = job.n_lines;
    job_free(&job);
    inst_zip_close(&zip);
    free(links);
    free(files);
    drop_download(dl, dldir);
    if (rc)
        return rc;
    // Every file was checked against the list before it took its name.
    e->check = PACK_GOOD;
    content_line("INFO %s: %d files are good", e->name, n_files);
    inst_strlcpy(e->installed, e->version, sizeof e->installed);
    content_line("INFO installed %s version %s", e->name, e->version);
    content_progress(100, "Installed %s", content_title(e));
    return 0;
}
