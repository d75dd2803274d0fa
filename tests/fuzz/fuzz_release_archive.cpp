// Fuzz target: a release archive checked and unpacked into a folder of the run.
#include <cstdint>

#include "tests/fuzz/fuzz_support.h"
#include "tools/common/inst_files.h"
#include "tools/common/inst_tar.h"

static void body(const uint8_t *data, size_t size)
{
    fuzz_write("release.tar.gz", data, size);
    char msg[512];
    int32_t files;
    if (inst_targz_check("release.tar.gz", &files, msg, sizeof msg) && files < 64)
        inst_targz_extract("release.tar.gz", "unpacked", nullptr, nullptr, msg, sizeof msg);
    inst_remove_tree("unpacked");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("release_archive");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
