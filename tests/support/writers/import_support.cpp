// Test data of the importer: a synthetic game disc, the 1.3 patch files,
// and the program put in place with its patch table.
#include "tests/support/writers/import_support.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "tests/support/writers/bytes.h"
#include "tests/support/writers/tools_support.h"
#include "tools/common/inst_files.h"

// Creates repeatable importer data in which a file's size and seed come from a hash of its name.
// Because of that, import_install can work out the patch table by generating variant 0 again
// instead of reading the files that import_write_disc or import_write_patch_folder wrote. The two
// name lists here drive the writers and the table, and their fixed lengths are declared in the
// header as well.
const char *const Import_patch_names[9] = {"VORN.LV2", "FLAME.LV2", "ORVENEK.LV2", "THIEF2.LV2", "DISCO.JRG",
                                           "ZOL.WRP",  "ZOLE.TEX",  "RIZU.DAT",    "RIZU.QMV"};
const char *const Import_required_names[12] = {"ZOL.MSN",      "PALETTE.256", "FEBGND.DAT", "FEBGND.JRG",
                                               "FESTREAM.DAT", "FETXTE.DAT",  "WERDZ.DAT",  "ZQHOF.TXT",
                                               "HMC.COW",      "HMC.HEN",     "GSINN.DOG",  "GSINN.TIG"};

// This is 32-bit FNV-1a. The cast to uint8_t keeps characters above 127 from being sign-extended
// into the hash.
static uint32_t name_seed(const std::string &name)
{
    uint32_t h = 2166136261u;
    for (char c : name)
        h = (h ^ (uint8_t)c) * 16777619u;
    return h;
}

std::vector<uint8_t> import_patch_data(const std::string &name, int variant)
{
    std::vector<uint8_t> v = tools_text_bytes(1000 + name_seed(name) % 3000,
                                              name_seed(name) + 1000u * (uint32_t)variant);
    // The leading digit makes variants 0 to 9 differ in their first byte, whatever the generated
    // text holds.
    v.insert(v.begin(), (uint8_t)('0' + variant));
    return v;
}

void import_write_disc(const std::string &folder, const import_disc_options &opt)
{
    for (const char *name : Import_required_names) {
        // An empty omit equals none of the names, so the default leaves nothing out.
        if (opt.omit == name)
            continue;
        write_file(folder + "/" + name, tools_text_bytes(500 + name_seed(name) % 4000, name_seed(name)));
    }
    // Counting starts at 1 because HMC.COW comes from the required list: 57 gives LEVEL01.COW to
    // LEVEL56.COW.
    for (int i = 1; i < opt.n_cow; i++) {
        char name[32];
        snprintf(name, sizeof name, "LEVEL%02d.COW", i);
        write_file(folder + "/" + name, tools_text_bytes(3000 + (size_t)i * 37, (uint32_t)i));
    }
    for (const char *name : Import_patch_names)
        write_file(folder + "/" + name, import_patch_data(name, opt.patched ? 0 : 9));
    if (opt.extras)
        for (const char *name : {"SETUP.EXE", "kconfig.dat", "THESTORE.3", "ZOL.ICO", "README.TXT", "NOEXT", "GAME.CFG",
                                 "SAVE1.SG", "KCFG.1"})
            write_file(folder + "/" + name, std::string("extra ") + name);
}

void import_write_patch_folder(const std::string &folder)
{
    for (const char *name : Import_patch_names)
        write_file(folder + "/" + name, import_patch_data(name, 0));
}

std::string import_install(const std::string &program, const std::string &bin_dir, bool digests, bool table)
{
    inst_mkdirs(bin_dir.c_str());
    std::string dst = bin_dir + "/tarven-import";
    // Without the program in place no importer test can run, so a failure ends the process at
    // once.
    if (!inst_link_or_copy(program.c_str(), dst.c_str()) || chmod(dst.c_str(), 0755) != 0) {
        fprintf(stderr, "import_install: cannot put %s in place\n", dst.c_str());
        abort();
    }
    if (table) {
        std::string text = "# test table\n";
        for (const char *name : Import_patch_names) {
            std::vector<uint8_t> d = import_patch_data(name, 0);
            // A line reads "name size digest", or "name - -" without digests.
            text += std::string(name) + " " + (digests ? std::to_string(d.size()) + " " + tools_sha256(d) : "- -") +
                    "\n";
        }
        write_file(bin_dir + "/patch13.txt", text);
    }
    return dst;
}
