// Fuzz target: the index of a high-detail texture set, read from its file
// in a high-detail folder, then searched by name and size.
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "engine/g3/g3gpu.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    std::string dir = fuzz_data_path("hd");
    std::filesystem::create_directories(dir + "/textures/fz");
    fuzz_write(dir + "/textures/fz/index.txt", data, size);
    g3_gpu_options o{};
    // The options have to name the folder before the index is asked for, since the index call
    // itself gets only the set name.
    o.upscaled = 1;
    o.hd_dir = dir.c_str();
    g3_gpu_set_options(&o);
    hd_index *x = g3_gpu_hd_index("fz");
    char path[G3_HD_PATH];
    int soft;
    // An index with entries is searched for its middle one, for example records[2] of 5, so that
    // one lookup uses a name and size taken from the file.
    if (x && x->count > 0) {
        const hd_index_record &r = x->records[x->count / 2];
        char name[21];
        memcpy(name, r.name, sizeof r.name);
        name[20] = 0;
        g3_gpu_hd_lookup("fz", name, r.w, r.h, path, &soft);
    }
    g3_gpu_hd_lookup("fz", "wall01", 64, 64, path, &soft);
    hd_index_record *recs;
    int n;
    // The same bytes also go straight to the parser, without a file; the record array it hands
    // back is freed here.
    g3_gpu_hd_parse_index((const char *)data, size, &recs, &n);
    free(recs);
}

static void reset(void)
{
    g3_gpu_drop_hd_indexes();
    g3_gpu_options o{};
    g3_gpu_set_options(&o);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("hdindex");
    fuzz_run(data, size, body, reset);
    return 0;
}
