// Fuzz target: the improved-model file of a fixed cube model, found in
// the high-detail folder by the model's name and CRC-32, merged at load
// and given smooth normals.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/datafiles.h"
#include "engine/data/polyobj.h"
#include "engine/data/pom.h"
#include "engine/base/settings.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_models.h"
#include "tests/support/writers/pom_writer.h"

static std::vector<uint8_t> Record, Data;
static std::string Pom_path;

static void body(const uint8_t *data, size_t size)
{
    fuzz_write(Pom_path, data, size);
    polyobj_load_zol_model(Record.data(), Data.data(), (int)Data.size());
}

static void reset(void)
{
    polyobj_free_all_models();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = false;
    fuzz_setup("pom", {"-hddir", "hd"});
    if (!ready) {
        init_polygon_models();
        egg_model_spec spec = fuzz_pom_model();
        Record = spec.record(0);
        Data = spec.data();
        fuzz_write("hd/polymodels/keep", nullptr, 0);
        zol_hd_dir_reset();
        Pom_path = pom_path("hd", "cube", pom_reference_crc(Data, spec.code.size(), spec.n_models));
        Zol_gpu_renderer = 1;
        Zol_improved_models = 1;
        ready = true;
    }
    fuzz_run(data, size, body, reset);
    return 0;
}
