// Fuzz target: a ZIP archive opened, each member found by name, read whole
// (when small) and streamed through its checksum.
#include <cstdint>
#include <cstdlib>

#include "tools/common/inst_zip.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    fuzz_write("fuzz.zip", data, size);
    zip_archive zip;
    if (!inst_zip_open(&zip, "fuzz.zip"))
        return;
    for (int i = 0; i < zip.count && i < 64; i++) {
        inst_zip_find(&zip, zip.entries[i].name);
        if (zip.entries[i].size <= (1u << 20)) {
            int32_t len = 0;
            std::free(inst_zip_read(&zip, i, &len));
        }
        char sha[65];
        inst_zip_sha256(&zip, i, sha);
    }
    inst_zip_close(&zip);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("zip");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
