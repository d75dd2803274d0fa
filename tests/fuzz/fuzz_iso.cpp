// Fuzz target: an ISO 9660 disc image (plain or raw sectors) opened, its
// files listed and read.
#include <cstdint>

#include "tools/common/inst_iso.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    fuzz_write("fuzz.iso", data, size);
    iso_image img;
    char msg[300];
    if (!inst_iso_open(&img, "fuzz.iso", msg, sizeof msg))
        return;
    static uint8_t buf[4096];
    // At most 64 files are read, which bounds the work a long directory can cause.
    for (int i = 0; i < img.count && i < 64; i++) {
        const iso_file *f = &img.files[i];
        // Reads the first block of up to 4096 bytes, then one ending at the file's last byte: for
        // size 5000 the second starts at 904 and overlaps the first.
        uint64_t n = f->size < sizeof buf ? f->size : sizeof buf;
        inst_iso_read(&img, f, 0, buf, (size_t)n);
        if (f->size > n)
            inst_iso_read(&img, f, f->size - n, buf, (size_t)n);
    }
    inst_iso_close(&img);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("iso");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
