// Fuzz target: an installed-pack record, its header and its file list.
#include <cstdint>

#include "tests/fuzz/fuzz_support.h"
#include "tools/common/inst_pack.h"

static void body(const uint8_t *data, size_t size)
{
    // Start as empty strings, so they are defined even when the header sets none of them.
    char version[32] = "", target[16] = "", title[160] = "";
    const char *text = (const char *)data;
    size_t at = inst_record_parse(text, size, version, sizeof version, target, sizeof target, title, sizeof title);
    // The offset where the header ends may equal size but not pass it: with size 10 and an offset
    // of 12, size - at below would wrap to a huge unsigned length.
    if (at > size)
        __builtin_trap();
    text_lines t;
    inst_lines_init(&t, text + at, size - at);
    const char *line;
    size_t n;
    while (inst_lines_next(&t, &line, &n)) {
        char digest[65], path[2048];
        int64_t bytes;
        // The path is checked only when the line parsed, since otherwise it may be unset.
        if (inst_pack_file_line(line, n, digest, &bytes, path, sizeof path))
            inst_pack_path_ok(path);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("pack_record");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
