// Fuzz target: one interpreter run over a script body (the input), talked
// to by a creature and answered with its first reply until it ends or 20
// replies were given; every read must stay inside the body.
#include <cstdint>
#include <vector>

#include "engine/frontend/dialogue.h"
#include "engine/world/gamestate.h"
#include "engine/script/scriptexec.h"
#include "engine/script/scriptfile.h"
#include "engine/world/object.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/writers/script_writer.h"

static void body(const uint8_t *data, size_t size)
{
    if (size == 0 || size > 65535)
        return;
    ScriptTestKey k = script_test_key();
    ScriptFiles f = script_files(k, {{9, std::vector<uint8_t>(data, data + size)}});
    std::vector<uint8_t> key = script_key_file(k);
    fuzz_write(fuzz_data_path("RIZU.QMV"), f.qmv.data(), f.qmv.size());
    fuzz_write(fuzz_data_path("RIZU.DAT"), f.dat.data(), f.dat.size());
    fuzz_write(fuzz_data_path(SCRIPT_KEY_FILE), key.data(), key.size());
    for (int i = 0; i < 2; i++) {
        Objects[i] = object{};
        Objects[i].type = OBJ_ROBOT;
        Objects[i].signature = 50 + i;
        Objects[i].shields = 10 * F1_0;
    }
    Objects[1].zol_flags = 9;
    ConsoleObject = &Objects[0];
    Highest_object_index = 1;
    Current_level_num = 1;
    if (!zol_script_start(&Objects[1], 9, SM_TALK, 0))
        return;
    zol_script_continue();
    for (int i = 0; i < 20 && N_run > 0; i++)
        zol_script_reply(Run[N_run - 1].waiting ? 0 : -2);
    zol_script_reset_runs();
    zol_dlg_close();
}

static void reset(void)
{
    zol_script_reset_runs();
    zol_script_files_close();
    Objects[0] = object{};
    Objects[1] = object{};
    Highest_object_index = -1;
    ConsoleObject = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("scriptrun");
    fuzz_run(data, size, body, reset);
    return 0;
}
