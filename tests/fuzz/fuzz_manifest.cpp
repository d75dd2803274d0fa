// Fuzz target: manifest.txt read line by line as the content manager does.
#include <cstdint>
#include <cstring>

#include "tests/fuzz/fuzz_support.h"
#include "tools/common/inst_pack.h"

static void body(const uint8_t *data, size_t size)
{
    text_lines t;
    inst_lines_init(&t, (const char *)data, size);
    const char *line;
    size_t n;
    char buf[4096];
    while (inst_lines_next(&t, &line, &n)) {
        // Leaves room for the zero byte added below: a line of 4095 bytes is still parsed, one of
        // 4096 is skipped.
        if (n >= sizeof buf)
            continue;
        memcpy(buf, line, n);
        buf[n] = 0;
        manifest_entry e;
        // Cleared for each line, so no field carries over from the line before.
        memset(&e, 0, sizeof e);
        // The name and path checks see only entries that the parser accepted.
        if (inst_manifest_line(buf, &e)) {
            inst_pack_name_ok(e.name);
            inst_pack_path_ok(e.file);
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("manifest");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
