// Fuzz target: a pack's _files.txt and _links.txt lines and the paths they name.
#include <cstdint>

#include "tests/fuzz/fuzz_support.h"
#include "tools/common/inst_files.h"
#include "tools/common/inst_pack.h"

static void body(const uint8_t *data, size_t size)
{
    text_lines t;
    inst_lines_init(&t, (const char *)data, size);
    const char *line;
    size_t n;
    while (inst_lines_next(&t, &line, &n)) {
        // The file line parser gets no size for digest, unlike path, so these 65 bytes must
        // suffice for whatever it stores.
        char digest[65], path[2048], other[2048], joined[4096];
        int64_t bytes;
        // The order matters: path is filled by the parser, and only a path that passes the check
        // is joined to the folder.
        if (inst_pack_file_line(line, n, digest, &bytes, path, sizeof path) && inst_pack_path_ok(path))
            inst_safe_join(joined, sizeof joined, "/nonexistent/hd", path);
        // Each line is tried in both forms, whichever list it would belong to; path is reused
        // here.
        if (inst_pack_link_line(line, n, path, sizeof path, other, sizeof other)) {
            inst_pack_path_ok(path);
            inst_pack_path_ok(other);
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("pack_lists");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
