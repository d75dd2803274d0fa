#pragma once
// The text formats of content packs: manifest.txt lines, the file list
// (_files.txt, also the body of an installed-pack record), the extra names
// (_links.txt), and the rules for the names and paths they carry.
#include <cstddef>
#include <cstdint>

struct manifest_entry {
    char name[32];
    char version[32]; // on the server
    char target[16];
    char file[128];
    char sha256[65]; // empty: not on the server
    char title[160];
    int64_t size;
    int64_t size2;
    char installed[32]; // empty: not installed
    uint32_t check;     // PACK_UNCHECKED, PACK_GOOD, PACK_DAMAGED
};
enum { PACK_UNCHECKED = 0, PACK_GOOD = 1, PACK_DAMAGED = 2 };

// A pack name: letters, digits, '_', '-', '.', neither "." nor "..", at most
// 31 bytes (it names files of the installation).
int inst_pack_name_ok(const char *name);
// A path a pack names below its target folder: relative, parts separated by
// '/', no empty part, no "." or ".." part, no '\', ':' or control character.
int inst_pack_path_ok(const char *path);
// One line of manifest.txt (without its line end): 1 and the entry's server
// fields set when it is a pack line (eight TAB-separated fields, a 64
// character digest, a good name and file path).
int inst_manifest_line(const char *line, manifest_entry *out);
// One line of a file list: 1 when it is a file line (at least 68 characters,
// a blank at index 64), with its digest, size and path (cut to the buffer).
int inst_pack_file_line(const char *line, size_t len, char digest[65], int64_t *size, char *path, size_t path_size);
// One line of _links.txt: the new path and the file's path, 1 when it has a TAB.
int inst_pack_link_line(const char *line, size_t len, char *newpath, size_t new_size, char *path, size_t path_size);

// An installed-pack record: "version=", "target=" and "title=" lines up to
// the first line without '=', then the pack's file list. The header's values
// (cut to their buffers; left as they are when absent) and the offset of the
// file list.
size_t inst_record_parse(const char *text, size_t len, char *version, size_t version_size, char *target,
                         size_t target_size, char *title, size_t title_size);

// Walks the lines of a text [text, text + len): LF ends a line, a CR before
// it is dropped. 1 and the next line at *line (not terminated) while there is one.
struct text_lines {
    const char *p, *end;
};
void inst_lines_init(text_lines *t, const char *text, size_t len);
int inst_lines_next(text_lines *t, const char **line, size_t *len);
