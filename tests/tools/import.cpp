// tarven-import end to end: every kind of source, the patch, the checks, the
// lines it prints and its exit codes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <memory>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "tests/support/guards/file_limit.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/import_support.h"
#include "tests/support/writers/tools_support.h"
#include "tools/common/inst_files.h"

// Runs the import program as a child process and judges it by its exit code, its printed lines and
// the folder it leaves. ImportSetup builds a disc, a patch and an installed copy of the program in
// a temporary folder; tests turn these into images or archives, damage them and pass them to run.
// Exit codes tell who is at fault: 1 the command line, 2 the source, 3 a patch not given, 4 the
// patch, 5 an incomplete game, 6 the destination. The signal test needs environ to start the
// program without a shell.
extern char **environ;

namespace {

// The program as built; most tests run the copy that ImportSetup installs beside a digest table
// instead.
const std::string Program = TARVEN_BIN_DIR "/tarven-import";

// Owns the folder a test works in and removes it on destruction, so it must outlive the runs that
// use its paths.
struct TempDir {
    std::string path = tools_temp_dir("import");
    ~TempDir() { tools_remove(path); }
    std::string at(const std::string &rel) const { return path + "/" + rel; }
};

// What one run gave. A piece of output without a line end stays in out but does not enter lines,
// so checks on lines see complete lines only.
struct ImportRun {
    int code;
    std::string out;
    std::vector<std::string> lines;
    bool has(const std::string &line) const
    {
        for (const std::string &l : lines)
            if (l == line)
                return true;
        return false;
    }
    // Counts lines by their start. A line shorter than the prefix does not match, because compare
    // then sees unequal lengths.
    int count(const std::string &prefix) const
    {
        int n = 0;
        for (const std::string &l : lines)
            n += l.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
};

ImportRun run(const std::string &program, const std::string &args, const std::string &env = "")
{
    ImportRun r;
    // The file size signal at its default, as from a user's shell.
    r.code = tools_run("env --default-signal=XFSZ " + env + " " + program + " " + args + " 2>/dev/null", &r.out);
    size_t at = 0, nl;
    while ((nl = r.out.find('\n', at)) != std::string::npos) {
        r.lines.push_back(r.out.substr(at, nl - at));
        at = nl + 1;
    }
    return r;
}

// A test folder with its own copy of the program and a table with digests.
struct ImportSetup {
    TempDir t;
    std::string prog;
    // With digests false the program knows no SHA-256 of the patch files, and with table false it
    // lacks the table altogether. The disc's files go below ZOL, so either the disc folder or ZOL
    // itself can serve as the source.
    explicit ImportSetup(bool digests = true, bool table = true)
    {
        prog = import_install(Program, t.at("bin"), digests, table);
        import_write_disc(t.at("disc/ZOL"));
        import_write_patch_folder(t.at("patch"));
        // Zipping from inside the folder puts the patch files at the top of the archive, without a
        // folder name before them.
        tools_run("cd " + t.at("patch") + " && zip -q -9 ../patch.zip *");
    }
    // The image takes the contents of the disc folder, so ZOL lies at its root. A failed ASSERT
    // here leaves this method only; the calling test carries on.
    void make_iso(const std::string &name)
    {
        ASSERT_EQ(tools_run("xorriso -as mkisofs -quiet -o " + t.at(name) + " " + t.at("disc") + " 2>/dev/null"), 0);
    }
};

// The destination holds exactly the files that should be copied, with the
// disc's bytes, the patch files of the release in place.
void expect_imported(const TempDir &t, const std::string &dest)
{
    file_list list;
    ASSERT_EQ(inst_list_dir(t.at(dest).c_str(), &list), 1);
    // The sum is 78. The disc has older versions of the nine patch files, which are replaced and
    // not added, so the count is the same as in the program's FILES line.
    EXPECT_EQ(list.count, 12 + 56 + 9 + 1); // required, more .COW files, patch, ZOL.ICO
    inst_list_free(&list);
    for (const char *name : Import_required_names)
        EXPECT_EQ(read_file(t.at(dest + "/" + name)), read_file(t.at(std::string("disc/ZOL/") + name))) << name;
    EXPECT_EQ(read_file(t.at(dest + "/LEVEL33.COW")), read_file(t.at("disc/ZOL/LEVEL33.COW")));
    // These are compared with the patch data and not with the disc, since a copy that left the
    // disc's older version in place would have the right name and count.
    for (const char *name : Import_patch_names)
        EXPECT_EQ(read_file(t.at(dest + "/" + name)), import_patch_data(name, 0)) << name;
    EXPECT_TRUE(inst_is_file(t.at(dest + "/ZOL.ICO").c_str()));
    for (const char *name :
         {"SETUP.EXE", "KCONFIG.DAT", "THESTORE.3", "README.TXT", "NOEXT", "GAME.CFG", "SAVE1.SG", "KCFG.1"})
        EXPECT_FALSE(inst_is_file(t.at(dest + "/" + name).c_str())) << name;
}

// Works out the byte count of the FILES line from the disc folder. It counts the disc's own
// versions of the patch files and not those of the patch, so it must be read from the disc as it
// is when the run starts.
int64_t planned_bytes(const TempDir &t)
{
    int64_t n = 0;
    file_list list;
    inst_list_dir(t.at("disc/ZOL").c_str(), &list);
    for (int i = 0; i < list.count; i++) {
        std::string name = list.names[i];
        if (name.find(".COW") != std::string::npos || name.find(".LV2") != std::string::npos || name == "ZOL.ICO")
            n += (int64_t)list.sizes[i];
        else
            for (const char *r : Import_required_names)
                if (name == r)
                    n += (int64_t)list.sizes[i];
        // The patch files that are not .LV2 files; those were taken by their extension above.
        for (const char *p : {"DISCO.JRG", "ZOL.WRP", "ZOLE.TEX", "RIZU.DAT", "RIZU.QMV"})
            if (name == p)
                n += (int64_t)list.sizes[i];
    }
    inst_list_free(&list);
    return n;
}

// The files of the disc folder as members of a ZIP archive and as entries
// of an image, below ZOL.
void disc_members(const TempDir &t, std::vector<tools_zip_member> *zip, std::vector<tools_iso_entry> *iso)
{
    file_list list;
    inst_list_dir(t.at("disc/ZOL").c_str(), &list);
    for (int i = 0; i < list.count; i++) {
        std::vector<uint8_t> data = read_file(t.at("disc/ZOL/") + list.names[i]);
        zip->push_back({std::string("ZOL/") + list.names[i], data});
        // In an image entry '|' parts folder and name, so that a name can itself contain a slash,
        // as later tests need. The ";1" is the file version that ISO 9660 names carry.
        iso->push_back({std::string("ZOL|") + list.names[i] + ";1", data});
    }
    inst_list_free(&list);
}

} // namespace

TEST(Import, UsageTextAndExitOneForBadCommandLines)
{
    // Besides unknown and valueless options, the list has "--source x" alone, wrong because
    // neither --dest nor --check is given, and "--check" without a source.
    const char *cases[] = {"",
                           "--bogus",
                           "--source",
                           "--source x",
                           "--dest d",
                           "--source x --dest",
                           "--check",
                           "--source x --patch",
                           "--source x --dest d extra",
                           "-source x --dest d"};
    for (const char *args : cases) {
        ImportRun r = run(Program, args);
        EXPECT_EQ(r.code, 1) << args;
        EXPECT_EQ(r.out, "Usage: tarven-import --source PATH --dest DIR [--patch PATH] [--check]\n\n"
                         "  --source  the game disc (a drive or a folder), a disc image (.cue, .bin, .iso),\n"
                         "            or a ZIP archive with the disc or a disc image in it\n"
                         "  --patch   the 1.3 patch: a ZIP archive or a folder\n"
                         "  --dest    the data folder to make\n"
                         "  --check   only examine the sources\n")
            << args;
    }
}

TEST(Import, EveryKindOfSourceGivesTheSameDataFolder)
{
    ImportSetup s;
    TempDir &t = s.t;
    s.make_iso("disc.iso");
    std::vector<uint8_t> iso = read_file(t.at("disc.iso"));
    // Both raw forms are made from the same image with a different last argument, so the program
    // has to find the data inside the sectors. One is reached through a cue sheet, the other is
    // given directly as a .bin file.
    write_file(t.at("raw/GAME.BIN"), tools_iso_to_raw(iso, 1));
    write_file(t.at("raw/game.cue"), std::string("FILE \"GAME.BIN\" BINARY\r\n  TRACK 01 MODE1/2352\r\n"));
    write_file(t.at("raw2/disc.bin"), tools_iso_to_raw(iso, 2));
    ASSERT_EQ(tools_run("cd " + t.path + " && zip -q -9 iso.zip disc.iso && zip -q -r -9 folder.zip disc"), 0);
    ASSERT_EQ(tools_run("cd " + t.at("raw") + " && zip -q -1 ../cue.zip game.cue GAME.BIN"), 0);
    int64_t bytes = planned_bytes(t);
    // For an archive the SOURCE line adds in brackets what was used inside it: the image, even
    // when a cue sheet led to it, or the folder holding the disc's files.
    struct {
        const char *source;
        const char *patch;
        std::string line;
    } cases[] = {
        {"disc", "patch", "SOURCE disc " + t.at("disc/ZOL")},
        {"disc/ZOL", "patch.zip", "SOURCE disc " + t.at("disc/ZOL")},
        {"disc.iso", "patch.zip", "SOURCE disc " + t.at("disc.iso")},
        {"raw/game.cue", "patch", "SOURCE disc " + t.at("raw/game.cue")},
        {"raw2/disc.bin", "patch", "SOURCE disc " + t.at("raw2/disc.bin")},
        {"iso.zip", "patch.zip", "SOURCE disc " + t.at("iso.zip") + " (disc.iso)"},
        {"cue.zip", "patch", "SOURCE disc " + t.at("cue.zip") + " (GAME.BIN)"},
        {"folder.zip", "patch.zip", "SOURCE disc " + t.at("folder.zip") + " (disc/ZOL/)"},
    };
    int n = 0;
    for (auto &c : cases) {
        // A folder for each case, so that files from an earlier run cannot make a later one look
        // complete.
        std::string dest = "out" + std::to_string(n++);
        ImportRun r = run(s.prog, "--source " + t.at(c.source) + " --dest " + t.at(dest) + " --patch " + t.at(c.patch));
        ASSERT_EQ(r.code, 0) << c.source << "\n" << r.out;
        EXPECT_EQ(r.lines[0], c.line);
        EXPECT_TRUE(r.has("PATCHED no")) << c.source;
        EXPECT_TRUE(r.has("FILES 78 " + std::to_string(bytes))) << c.source << "\n" << r.out;
        EXPECT_EQ(r.count("INFO patch file "), 9) << c.source;
        EXPECT_EQ(r.count("INFO the disc has"), 0) << c.source;
        EXPECT_TRUE(r.has("PROGRESS 100 Done")) << c.source;
        EXPECT_EQ(r.lines.back(), "INFO 78 files in " + t.at(dest));
        // Percentages never go down; the copy lines name their file.
        int last = -1;
        for (const std::string &l : r.lines)
            if (l.compare(0, 9, "PROGRESS ") == 0) {
                // Nine characters are "PROGRESS " with its blank, so atoi starts at the number and
                // stops at the text behind it.
                int p = atoi(l.c_str() + 9);
                EXPECT_GE(p, last) << l;
                last = p;
            }
        EXPECT_GT(r.count("PROGRESS"), 10) << c.source;
        // The comparison on the other side is 0 or 1: an image inside an archive gets one closing
        // pass over its remaining bytes, other sources get none.
        EXPECT_EQ(r.count("PROGRESS 100 Checking the disc image in the ZIP archive"),
                  std::string(c.source) == "iso.zip" || std::string(c.source) == "cue.zip")
            << c.source;
        expect_imported(t, dest);
    }
}

TEST(Import, CheckExaminesAndWritesNothing)
{
    ImportSetup s;
    // No patch is given and the disc is unpatched, yet the check succeeds: it reports the state
    // and leaves it to a real import to insist on a patch. The --dest given with it must not be
    // created.
    ImportRun r = run(s.prog, "--source " + s.t.at("disc") + " --check --dest " + s.t.at("out"));
    EXPECT_EQ(r.code, 0);
    ASSERT_EQ(r.lines.size(), 3u) << r.out;
    EXPECT_EQ(r.lines[0], "SOURCE disc " + s.t.at("disc/ZOL"));
    EXPECT_EQ(r.lines[1], "PATCHED no");
    EXPECT_EQ(r.lines[2], "FILES 78 " + std::to_string(planned_bytes(s.t)));
    EXPECT_FALSE(inst_is_dir(s.t.at("out").c_str()));
}

TEST(Import, PatchedSourceNeedsNoPatch)
{
    ImportSetup s;
    // The first value is the number of .COW files, the second puts the patched files on the disc,
    // and the last names a file to leave out, here none.
    import_write_disc(s.t.at("pdisc"), {57, true, true, ""});
    ImportRun r = run(s.prog, "--source " + s.t.at("pdisc") + " --dest " + s.t.at("out"));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(r.has("PATCHED yes"));
    EXPECT_EQ(r.count("INFO patch file"), 0);
    EXPECT_TRUE(r.has("PROGRESS 100 Copying the files of the 1.3 patch"));
    EXPECT_EQ(read_file(s.t.at("out/THIEF2.LV2")), import_patch_data("THIEF2.LV2", 0));

    // The same command on the unpatched disc must fail before the destination is made.
    ImportRun plain = run(s.prog, "--source " + s.t.at("disc") + " --dest " + s.t.at("out2"));
    EXPECT_EQ(plain.code, 3);
    EXPECT_EQ(plain.lines.back(), "ERROR: The source does not have the 1.3 patch, and no patch archive was given.");
    EXPECT_FALSE(inst_is_dir(s.t.at("out2").c_str()));
}

TEST(Import, PatchesThatCannotBeUsed)
{
    ImportSetup s;
    TempDir &t = s.t;
    // The last argument selects another content under the same name, so this file can be told from
    // the right one by its digest and not by its name.
    write_file(t.at("badpatch/THIEF2.LV2"), import_patch_data("THIEF2.LV2", 3));
    std::string bad_sha = tools_sha256(import_patch_data("THIEF2.LV2", 3));
    ASSERT_EQ(tools_run("cd " + t.at("patch") +
                        " && zip -q ../bad.zip * && cd ../badpatch && zip -q ../bad.zip "
                        "THIEF2.LV2 && cd ../patch && zip -q ../short.zip VORN.LV2 FLAME.LV2"),
              0);
    // zip updates THIEF2.LV2 in place, so bad.zip holds the wrong one.
    write_file(t.at("notzip.zip"), std::string("not a zip archive at all, just some text here"));
    import_write_patch_folder(t.at("lacking"));
    unlink(t.at("lacking/RIZU.QMV").c_str());
    import_write_patch_folder(t.at("wrong"));
    write_file(t.at("wrong/ZOL.WRP"), import_patch_data("ZOL.WRP", 2));
    // The archive is well formed and the data are right; only the recorded CRC of THIEF2.LV2 is
    // false, so the failure comes from extracting it and not from the digest.
    std::vector<tools_zip_member> crc_members;
    for (const char *name : Import_patch_names) {
        crc_members.push_back({name, import_patch_data(name, 0)});
        crc_members.back().bad_crc = std::string(name) == "THIEF2.LV2";
    }
    write_file(t.at("crc.zip"), tools_zip_build(crc_members));
    // A missing archive and a file that is no archive give the same message. For a wrong file in
    // an archive the message includes the digest found; for one in a folder it does not.
    struct {
        const char *patch;
        int code;
        std::string error;
    } cases[] = {
        {"bad.zip", 4, "THIEF2.LV2 of the patch archive is not the file of the 1.3 patch (SHA-256 " + bad_sha + ")."},
        {"short.zip", 4, "The patch archive has no ORVENEK.LV2."},
        {"notzip.zip", 4, t.at("notzip.zip") + " is not a ZIP archive."},
        {"missing.zip", 4, t.at("missing.zip") + " is not a ZIP archive."},
        {"lacking", 4, "The patch folder " + t.at("lacking") + " has no RIZU.QMV."},
        {"wrong", 4, "ZOL.WRP of the patch folder is not the file of the 1.3 patch."},
        {"crc.zip", 4, "Cannot extract THIEF2.LV2 from the patch archive."},
    };
    for (auto &c : cases) {
        std::string dest = t.at(std::string("out-") + c.patch);
        ImportRun r = run(s.prog, "--source " + t.at("disc") + " --dest " + dest + " --patch " + t.at(c.patch));
        EXPECT_EQ(r.code, c.code) << c.patch;
        EXPECT_EQ(r.lines.back(), "ERROR: " + c.error) << c.patch;
        EXPECT_EQ(r.count("ERROR"), 1);
    }
    // The file of the wrong digest, or of a damaged member, is not left behind.
    EXPECT_FALSE(inst_is_file(t.at("out-bad.zip/THIEF2.LV2").c_str()));
    EXPECT_FALSE(inst_is_file(t.at("out-crc.zip/THIEF2.LV2").c_str()));
    // A patch file that cannot be written into the destination (a disc
    // without that file, so that the copy of the disc does not fail first).
    import_write_disc(t.at("disc2"));
    unlink(t.at("disc2/RIZU.DAT").c_str());
    // A folder takes the place of the file to be written. The source and the patch are in order,
    // so the exit code is 6 for the destination and not 4 for the patch.
    inst_mkdirs(t.at("out-w/RIZU.DAT").c_str());
    ImportRun r = run(s.prog, "--source " + t.at("disc2") + " --dest " + t.at("out-w") + " --patch " + t.at("patch"));
    EXPECT_EQ(r.code, 6);
    EXPECT_EQ(r.lines.back(), "ERROR: Cannot write " + t.at("out-w/RIZU.DAT") + ".");
}

TEST(Import, WithoutKnownDigestsPatchFilesAreCopiedByNameAndReported)
{
    for (bool table : {true, false}) {
        ImportSetup s(false, table);
        ImportRun r = run(s.prog, "--source " + s.t.at("disc") + " --dest " + s.t.at("out") + " --patch " +
                                      s.t.at("patch.zip"));
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_TRUE(r.has("PATCHED no"));
        // Nine files are reported twice: once when taken from the patch and once when checked in
        // the destination, which makes 18.
        EXPECT_EQ(r.count("INFO patch file "), 18) << r.out; // copied, then not verified
        EXPECT_TRUE(r.has("INFO patch file RIZU.QMV could not be verified (no SHA-256 of the 1.3 file is known)"));
        EXPECT_TRUE(r.has("INFO RIZU.QMV in " + s.t.at("out") +
                          " could not be verified (no SHA-256 of the 1.3 file is known)"));
        EXPECT_EQ(r.count("INFO the table of the 1.3 patch files"), table ? 0 : 1);
        expect_imported(s.t, "out");
        // A disc carrying the patch cannot be recognised as patched.
        import_write_disc(s.t.at("pdisc"), {57, true, true, ""});
        // Recognising a patched disc rests on digests, so without them the answer is "no" plus a
        // note, even though the patched files are there.
        ImportRun p = run(s.prog, "--source " + s.t.at("pdisc") + " --check");
        EXPECT_TRUE(p.has("PATCHED no"));
        EXPECT_TRUE(p.has("INFO the source has the files of the 1.3 patch, but they cannot be verified (no SHA-256 "
                          "known)"));
    }
}

TEST(Import, SourcesThatCannotBeUsed)
{
    ImportSetup s;
    TempDir &t = s.t;
    write_file(t.at("notes.txt"), std::string("text"));
    import_write_disc(t.at("installed/GAME"), {0, false, false, ""});
    // Asking for no .COW files still leaves HMC.COW, so it is removed to get a folder with the
    // look of an installed game.
    unlink(t.at("installed/GAME/HMC.COW").c_str());
    write_file(t.at("empty/x.txt"), std::string("x"));
    ASSERT_EQ(tools_run("cd " + t.path + " && zip -q -r inst.zip installed && zip -q none.zip notes.txt"), 0);
    write_file(t.at("junk.zip"), std::vector<uint8_t>(100, 'j'));
    ASSERT_EQ(tools_run("xorriso -as mkisofs -quiet -o " + t.at("nozol.iso") + " " + t.at("empty") + " 2>/dev/null"),
              0);
    // The graft point places the installed game at ZOL inside the image. ZOL.MSN is then found
    // where a disc has it, and the lack of .COW files is what gives the image away.
    ASSERT_EQ(tools_run("xorriso -as mkisofs -quiet -o " + t.at("inst.iso") + " " + t.at("installed") +
                        " -graft-points ZOL=" + t.at("installed/GAME") + " 2>/dev/null"),
              0);
    ASSERT_EQ(tools_run("cd " + t.path + " && zip -q instiso.zip inst.iso"), 0);
    import_write_disc(t.at("nohen/ZOL"), {57, false, true, "HMC.HEN"});
    import_write_disc(t.at("lvl/ZOL"), {57, false, true, "GSINN.DOG"});
    // GSINN.DOG was left out above and this file stands in for it; the run further down accepts
    // that and copies it.
    write_file(t.at("lvl/ZOL/GSINN.LVL"), std::string("level"));
    import_write_disc(t.at("few/ZOL"), {56, false, true, ""});
    write_file(t.at("noaudio.cue"), std::string("FILE \"x.bin\" BINARY\nTRACK 01 AUDIO\n"));
    // Opening a pipe for reading waits for a writer, so a program that tried to read this source
    // would hang; it has to look at the kind of file first.
    ASSERT_EQ(mkfifo(t.at("pipe.iso").c_str(), 0600), 0); // exists, but is no file to read
    struct {
        const char *source;
        int code;
        std::string error;
    } cases[] = {
        {"nothing", 2, t.at("nothing") + " does not exist."},
        {"notes.txt", 2, t.at("notes.txt") + " is not a folder, a disc image (.cue, .bin, .iso) or a ZIP archive."},
        {"pipe.iso", 2, t.at("pipe.iso") + " is not a folder, a disc image (.cue, .bin, .iso) or a ZIP archive."},
        {"empty", 2, "The folder " + t.at("empty") + " has no Quendar to Hollowdarkmor data (no ZOL.MSN)."},
        {"installed/GAME", 2,
         t.at("installed/GAME") + " is not the game disc: it has no .COW files. Choose the game disc, a disc image, or "
                                  "a ZIP archive with one of them, not an installed game."},
        {"nozol.iso", 2, "The image " + t.at("nozol.iso") + " has no Quendar to Hollowdarkmor data (no ZOL\\ZOL.MSN)."},
        {"noaudio.cue", 2, "The first track of " + t.at("noaudio.cue") + " is not a data track."},
        {"junk.zip", 2, t.at("junk.zip") + " is not a ZIP archive, or it is damaged."},
        {"inst.zip", 2,
         "The ZIP archive " + t.at("inst.zip") +
             " is not the game disc: it has an installed game (installed/GAME/) "
             "but no disc image and no copy of the disc. Choose the game disc, a "
             "disc image, or a ZIP archive with one of them, not an installed game."},
        {"none.zip", 2,
         "The ZIP archive " + t.at("none.zip") +
             " has no Quendar to Hollowdarkmor disc (no disc image and no ZOL.MSN)."},
        {"instiso.zip", 2, "The image inst.iso in the ZIP archive has no .COW files: it is not the game disc."},
        {"nohen", 5, "The source has no HMC.HEN. It is not a complete Quendar to Hollowdarkmor."},
    };
    for (auto &c : cases) {
        // The patch is a good one, so the failure can come from the source alone. The shared
        // destination must still be absent after each case.
        ImportRun r = run(s.prog,
                          "--source " + t.at(c.source) + " --dest " + t.at("out") + " --patch " + t.at("patch"));
        EXPECT_EQ(r.code, c.code) << c.source << "\n" << r.out;
        ASSERT_FALSE(r.lines.empty()) << c.source;
        EXPECT_EQ(r.lines.back(), "ERROR: " + c.error) << c.source;
        EXPECT_FALSE(inst_is_dir(t.at("out").c_str())) << c.source;
    }
    ImportRun lvl = run(s.prog, "--source " + t.at("lvl") + " --dest " + t.at("out-lvl") + " --patch " + t.at("patch"));
    EXPECT_EQ(lvl.code, 0) << lvl.out;
    EXPECT_TRUE(inst_is_file(t.at("out-lvl/GSINN.LVL").c_str()));
    ImportRun few = run(s.prog, "--source " + t.at("few") + " --check");
    EXPECT_EQ(few.code, 0);
    // A .COW file too few is a note and no error. Access through at() throws if the line is
    // missing, where an index would read past the end.
    EXPECT_EQ(few.lines.at(1), "INFO the disc has 56 .COW files (57 expected)");
}

TEST(Import, ZipWithAnImageAndAFolderCopyUsesTheImage)
{
    ImportSetup s;
    s.make_iso("disc.iso");
    // The archive offers the disc twice; the bracketed part of the SOURCE line shows which one was
    // taken.
    ASSERT_EQ(tools_run("cd " + s.t.path + " && zip -q -r both.zip disc disc.iso"), 0);
    ImportRun r = run(s.prog, "--source " + s.t.at("both.zip") + " --check");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.lines.at(0), "SOURCE disc " + s.t.at("both.zip") + " (disc.iso)");
}

TEST(Import, NamesDifferingInCaseAreCopiedOnceFromTheLater)
{
    ImportSetup s;
    ASSERT_EQ(tools_run("cd " + s.t.path + " && zip -q -r case.zip disc"), 0);
    write_file(s.t.at("x/disc/ZOL/level05.cow"), std::string("the later one"));
    // Zip tells case apart, so this adds a second member after LEVEL05.COW and does not update it.
    // The import treats both as one file: the upper-case name with the later content.
    ASSERT_EQ(tools_run("cd " + s.t.at("x") + " && zip -q ../case.zip disc/ZOL/level05.cow"), 0);
    ImportRun r = run(s.prog,
                      "--source " + s.t.at("case.zip") + " --dest " + s.t.at("out") + " --patch " + s.t.at("patch"));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(read_file(s.t.at("out/LEVEL05.COW")),
              std::vector<uint8_t>({'t', 'h', 'e', ' ', 'l', 'a', 't', 'e', 'r', ' ', 'o', 'n', 'e'}));
    EXPECT_FALSE(inst_is_file(s.t.at("out/level05.cow").c_str()));
}

TEST(Import, DamagedImageInsideZipIsReportedAfterTheCopy)
{
    ImportSetup s;
    s.make_iso("disc.iso");
    tools_zip_member m("disc.iso", read_file(s.t.at("disc.iso")));
    // The data are whole and the stored checksum is false. That cannot be known until the image
    // has been read to its end, which is why the progress of the closing pass reaches 100 before
    // the error.
    m.bad_crc = true;
    write_file(s.t.at("crc.zip"), tools_zip_build({m}));
    ImportRun r = run(s.prog,
                      "--source " + s.t.at("crc.zip") + " --dest " + s.t.at("out") + " --patch " + s.t.at("patch"));
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.has("PROGRESS 100 Checking the disc image in the ZIP archive"));
    EXPECT_EQ(r.lines.back(),
              "ERROR: The disc image disc.iso in the ZIP archive " + s.t.at("crc.zip") + " is damaged (CRC error).");
}

TEST(Import, UnsafeNamesAreRefusedAndNothingIsWrittenOutsideTheDestination)
{
    ImportSetup s;
    TempDir &t = s.t;
    // A ZIP copy of the disc with a member that climbs out of the folder.
    std::string py = "import zipfile, os, sys\n"
                     "with zipfile.ZipFile(sys.argv[2], 'w') as z:\n"
                     "    for n in sorted(os.listdir(sys.argv[1])): z.write(sys.argv[1] + '/' + n, 'ZOL/' + n)\n"
                     "    z.writestr('ZOL/..\\\\..\\\\EVIL.COW', b'evil')\n";
    // Four backslashes in this source are two in the script and one in Python's string, so the
    // member is named ZOL/..\\..\\EVIL.COW with single backslashes.
    write_file(t.at("make.py"), py);
    ASSERT_EQ(tools_run("python3 " + t.at("make.py") + " " + t.at("disc/ZOL") + " " + t.at("evil.zip")), 0);
    // The destination lies two levels down and neither level exists, so checking for d shows that
    // the parent was not left behind either.
    ImportRun r = run(s.prog,
                      "--source " + t.at("evil.zip") + " --dest " + t.at("d/out") + " --patch " + t.at("patch"));
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.lines.back(),
              "ERROR: The source has a file with an unsafe name (ZOL/..\\..\\EVIL.COW). Nothing was copied.");
    EXPECT_FALSE(inst_is_dir(t.at("d").c_str()));

    // A copy of the disc below an absolute folder name, and a patch archive
    // whose member climbs out.
    py = "import zipfile, os, sys\n"
         "with zipfile.ZipFile(sys.argv[2], 'w') as z:\n"
         "    for n in sorted(os.listdir(sys.argv[1])):\n"
         "        z.writestr(sys.argv[3] + n, open(sys.argv[1] + '/' + n, 'rb').read())\n";
    // The script takes the text put before each name as its third argument, so one script makes
    // both the archive with absolute names and the patch archive that climbs two levels.
    write_file(t.at("make2.py"), py);
    ASSERT_EQ(tools_run("python3 " + t.at("make2.py") + " " + t.at("disc/ZOL") + " " + t.at("abs.zip") + " /ZOL/"), 0);
    r = run(s.prog, "--source " + t.at("abs.zip") + " --dest " + t.at("d/out") + " --patch " + t.at("patch"));
    EXPECT_EQ(r.code, 2);
    // Any of the disc's files may be the one reported, so the comparison ends after the first
    // letter of the folder.
    EXPECT_EQ(r.lines.back().substr(0, 52), "ERROR: The source has a file with an unsafe name (/Z");
    ASSERT_EQ(tools_run("python3 " + t.at("make2.py") + " " + t.at("patch") + " " + t.at("evilpatch.zip") + " ../../"),
              0);
    r = run(s.prog, "--source " + t.at("disc") + " --dest " + t.at("d/out") + " --patch " + t.at("evilpatch.zip"));
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.lines.back(), "ERROR: The patch archive has a file with an unsafe name (../../VORN.LV2).");
    // Cleared so that a d found below can only come from the next run.
    tools_remove(t.at("d"));

    // An image whose game folder records a name with a colon.
    std::vector<tools_iso_entry> files;
    file_list list;
    inst_list_dir(t.at("disc/ZOL").c_str(), &list);
    for (int i = 0; i < list.count; i++)
        files.push_back({std::string("ZOL|") + list.names[i] + ";1", read_file(t.at("disc/ZOL/") + list.names[i])});
    inst_list_free(&list);
    // The colon is recorded in the image's own directory. The message shows it as '_', but the
    // name is refused all the same and not quietly copied under the changed spelling.
    files.push_back({"ZOL|C:EVIL.COW;1", {'e'}});
    write_file(t.at("evil.iso"), tools_iso_build(files));
    r = run(s.prog, "--source " + t.at("evil.iso") + " --dest " + t.at("d/out") + " --patch " + t.at("patch"));
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.lines.back(), "ERROR: The source has a file with an unsafe name (C_EVIL.COW). Nothing was copied.");
    EXPECT_FALSE(inst_is_dir(t.at("d").c_str()));

    // A link left in the destination is replaced, not written through.
    inst_mkdirs(t.at("d/out").c_str());
    write_file(t.at("outside.txt"), std::string("keep"));
    // Opening the path for writing would follow the link and overwrite outside.txt. Its text must
    // survive, while HMC.COW ends up with the disc's bytes.
    ASSERT_EQ(symlink(t.at("outside.txt").c_str(), t.at("d/out/HMC.COW").c_str()), 0);
    r = run(s.prog, "--source " + t.at("disc") + " --dest " + t.at("d/out") + " --patch " + t.at("patch"));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(read_file(t.at("outside.txt")), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
    EXPECT_EQ(read_file(t.at("d/out/HMC.COW")), read_file(t.at("disc/ZOL/HMC.COW")));
}

TEST(Import, DestinationThatCannotBeMade)
{
    ImportSetup s;
    // A plain file where the parent folder should be makes it impossible to create the
    // destination.
    write_file(s.t.at("file"), std::string("x"));
    ImportRun r = run(s.prog,
                      "--source " + s.t.at("disc") + " --dest " + s.t.at("file/out") + " --patch " + s.t.at("patch"));
    EXPECT_EQ(r.code, 6);
    EXPECT_EQ(r.lines.back(), "ERROR: Cannot make the folder " + s.t.at("file/out") + ".");
}

TEST(Import, CopyThatFailsNamesItsFileAndTheDestination)
{
    ImportSetup s;
    inst_mkdirs(s.t.at("out/HMC.COW").c_str()); // a folder where a file must go
    ImportRun r = run(s.prog,
                      "--source " + s.t.at("disc") + " --dest " + s.t.at("out") + " --patch " + s.t.at("patch"));
    EXPECT_EQ(r.code, 6);
    EXPECT_EQ(r.lines.back(),
              "ERROR: Cannot copy HMC.COW to " + s.t.at("out") + ". Check the source and the free space.");
    EXPECT_EQ(r.count("ERROR"), 1);

    // Files that cannot grow past a size, as on a full disk: the same
    // failed copy, not an end by the limit's signal.
    ImportSetup f;
    {
        // The limit is inherited by the child process and ends with this block, before later code
        // writes files of its own. It is set after the setup, whose files may be larger than 1000
        // bytes.
        FileSizeLimit limit(1000);
        r = run(f.prog, "--source " + f.t.at("disc") + " --dest " + f.t.at("out") + " --patch " + f.t.at("patch"));
    }
    EXPECT_EQ(r.code, 6) << r.out;
    ASSERT_FALSE(r.lines.empty());
    // Which file hits the limit first is left open, so the check covers the start of the message;
    // rfind with position 0 finds a match at the beginning only.
    EXPECT_EQ(r.lines.back().rfind("ERROR: Cannot copy ", 0), 0u) << r.lines.back();
    EXPECT_EQ(r.count("ERROR"), 1);
}

TEST(Import, NotEnoughFreeSpaceStopsBeforeCopying)
{
    ImportSetup s;
    // A sparse file of 1 TB makes the plan larger than the test disk.
    std::string cow = s.t.at("disc/ZOL/LEVEL01.COW");
    ASSERT_EQ(truncate(cow.c_str(), (off_t)1 << 40), 0);
    int64_t total = planned_bytes(s.t);
    // The plan has to exceed the free space for the refusal to occur, so on a larger disk the test
    // is skipped and does not copy a terabyte.
    if (inst_free_space(s.t.path.c_str()) > total)
        GTEST_SKIP() << "the disk has more than 1 TB free";
    ImportRun r = run(s.prog,
                      "--source " + s.t.at("disc") + " --dest " + s.t.at("out") + " --patch " + s.t.at("patch"));
    EXPECT_EQ(r.code, 6);
    // The program asks for 1 MB beyond the plan and rounds up. A plan of 2^40 bytes and a little
    // less than 1 MB more gives 1048577 after the shift and 1048578 MB in the message. The free
    // amount after it varies and is not compared.
    std::string want = "ERROR: Not enough free space in " + s.t.at("out") + ": " +
                       std::to_string(((total + 0x100000) >> 20) + 1) + " MB needed, ";
    EXPECT_EQ(r.lines.back().substr(0, want.size()), want);
    EXPECT_FALSE(inst_is_dir(s.t.at("out").c_str()));
}

// Whatever step fails, the destination stays as it was: a folder the import
// made is gone again, one that was there keeps its files and their bytes.
// --check finds every fault that does not need writing.
TEST(Import, AFailedImportLeavesTheDestinationAsItWasAndCheckFindsTheFaultFirst)
{
    ImportSetup s;
    TempDir &t = s.t;
    import_write_patch_folder(t.at("part")); // 5 of the 9 files
    for (const char *name : {"VORN.LV2", "ORVENEK.LV2", "DISCO.JRG", "RIZU.QMV"})
        unlink(t.at(std::string("part/") + name).c_str());
    std::vector<tools_zip_member> members;
    std::vector<tools_iso_entry> files;
    disc_members(t, &members, &files);
    // Assigns the result of the comparison, so one member is marked damaged and the others keep a
    // right checksum.
    for (tools_zip_member &m : members)
        m.bad_crc = m.name == "ZOL/FEBGND.DAT";
    write_file(t.at("crc.zip"), tools_zip_build(members));
    std::vector<uint8_t> cut = tools_iso_build(files);
    // One sector of an ISO 9660 image is 2048 bytes. The directory at the front still lists the
    // file in full, so the loss is noticed when its data are read.
    cut.resize(cut.size() - 2048); // the last file's last sector is gone
    write_file(t.at("cut.iso"), cut);
    s.make_iso("disc.iso");
    tools_zip_member image("disc.iso", read_file(t.at("disc.iso")));
    image.bad_crc = true;
    write_file(t.at("crciso.zip"), tools_zip_build({image}));
    struct {
        const char *source, *patch;
        int code;
        std::string error; // the message, or its start when it ends in a blank or '/'
        unsigned limit;    // a file-size limit of the run, 0 none
    } cases[] = {
        {"disc", "part", 4, "The patch folder " + t.at("part") + " has no VORN.LV2.", 0},
        {"crc.zip", "patch", 2, "ZOL/FEBGND.DAT in the ZIP archive " + t.at("crc.zip") + " is damaged.", 0},
        {"crciso.zip", "patch.zip", 2,
         "The disc image disc.iso in the ZIP archive " + t.at("crciso.zip") + " is damaged (CRC error).", 0},
        {"cut.iso", "patch", 2, "Cannot read ZOL/", 0},
        {"disc", "patch", 6, "Cannot copy ", 3500}, // a disc file larger than the limit
    };
    // Gives the part of the last line to compare. "Cannot read ZOL/" ends in a slash and has 16
    // characters, so the first 23 are taken, the 7 more being "ERROR: "; a complete message is
    // compared whole.
    auto error_of = [](const ImportRun &r, const std::string &want) {
        std::string last = r.lines.empty() ? "" : r.lines.back();
        return want.back() == ' ' || want.back() == '/' ? last.substr(0, want.size() + 7) : last;
    };
    std::vector<uint8_t> old_cow = {'o', 'l', 'd'};
    for (auto &c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + c.patch);
        std::string args = "--source " + t.at(c.source) + " --patch " + t.at(c.patch);
        ImportRun check = run(s.prog, args + " --check");
        // The size limit shows itself when files are written, which a check does not do, so that
        // case passes the check and fails in the import.
        EXPECT_EQ(check.code, c.limit ? 0 : c.code) << check.out;
        if (!c.limit) {
            EXPECT_EQ(error_of(check, c.error), "ERROR: " + c.error);
        }
        for (bool existing : {false, true}) {
            std::string dest = t.at(existing ? "old" : "new/data");
            if (existing) {
                write_file(dest + "/HMC.COW", old_cow);
                write_file(dest + "/NOTES.TXT", std::string("mine"));
            }
            // Set up after the old files are written and lifted right after the run, so that it
            // affects the program and not the test's own files. The pointer stays null for cases
            // without a limit.
            std::unique_ptr<FileSizeLimit> limit(c.limit ? new FileSizeLimit(c.limit) : nullptr);
            ImportRun r = run(s.prog, args + " --dest " + dest);
            limit.reset();
            EXPECT_EQ(r.code, c.code) << r.out;
            EXPECT_EQ(error_of(r, c.error), "ERROR: " + c.error);
            EXPECT_EQ(r.count("ERROR"), 1);
            if (c.code == 4) { // found before anything was copied
                EXPECT_EQ(r.count("PROGRESS"), 0) << r.out;
            }
            if (!existing) {
                // The import had to make both new and new/data, and both must be gone, not just
                // the inner one.
                EXPECT_FALSE(inst_is_dir(t.at("new").c_str())) << r.out;
                continue;
            }
            file_list list;
            ASSERT_EQ(inst_list_dir(dest.c_str(), &list), 1);
            // HMC.COW and NOTES.TXT are what was there before. With HMC.COW still holding its old
            // bytes, nothing was added or replaced.
            EXPECT_EQ(list.count, 2);
            inst_list_free(&list);
            EXPECT_EQ(read_file(dest + "/HMC.COW"), old_cow);
            EXPECT_FALSE(inst_is_dir((dest + "/.tarven-import").c_str()));
            // The next case starts from a folder it fills itself.
            tools_remove(dest);
        }
    }
}

TEST(Import, DestinationThatIsTheSourceFolderLosesNothing)
{
    ImportSetup s;
    // Read before the run, because the import writes into the folder it reads from and the file
    // could not serve as its own reference afterwards.
    std::vector<uint8_t> msn = read_file(s.t.at("disc/ZOL/ZOL.MSN"));
    ImportRun r = run(s.prog,
                      "--source " + s.t.at("disc") + " --dest " + s.t.at("disc/ZOL") + " --patch " + s.t.at("patch"));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(read_file(s.t.at("disc/ZOL/ZOL.MSN")), msn);
    // The expected bytes are made again from the recipe, 3000 + 33 * 37 = 4221 bytes with seed 33,
    // for the same reason. RIZU.DAT, in contrast, must have changed to the patched version.
    EXPECT_EQ(read_file(s.t.at("disc/ZOL/LEVEL33.COW")), tools_text_bytes(3000 + 33 * 37, 33));
    EXPECT_EQ(read_file(s.t.at("disc/ZOL/RIZU.DAT")), import_patch_data("RIZU.DAT", 0));
}

TEST(Import, ZipCopyBelowADotFolderImports)
{
    ImportSetup s;
    std::string py = "import zipfile, os, sys\n"
                     "with zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                     "    for n in sorted(os.listdir(sys.argv[1])):\n"
                     "        z.writestr('./CD/ZOL/' + n, open(sys.argv[1] + '/' + n, 'rb').read())\n";
    // Written by Python so that the members keep their leading "./". The prefix is harmless and
    // accepted, and the SOURCE line repeats it unchanged.
    write_file(s.t.at("make.py"), py);
    ASSERT_EQ(tools_run("python3 " + s.t.at("make.py") + " " + s.t.at("disc/ZOL") + " " + s.t.at("dot.zip")), 0);
    ImportRun r = run(s.prog,
                      "--source " + s.t.at("dot.zip") + " --dest " + s.t.at("out") + " --patch " + s.t.at("patch"));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.lines[0], "SOURCE disc " + s.t.at("dot.zip") + " (./CD/ZOL/)");
    expect_imported(s.t, "out");
}

TEST(Import, HostileNamesOfArchivesAndImagesAreRefusedEvenWhereNotCopied)
{
    ImportSetup s;
    TempDir &t = s.t;
    std::vector<tools_zip_member> zip_disc;
    std::vector<tools_iso_entry> iso_disc;
    disc_members(t, &zip_disc, &iso_disc);
    // A name with a NUL inside is built with its length given, since the plain constructor would
    // stop at the NUL. Some of these names have no extension or an unfamiliar one and would not be
    // copied anyway; they still cause the whole source to be refused.
    struct {
        std::string name;
        bool iso;
        std::string shown;
    } cases[] = {
        {"ZOL/EVIL:X.COW", false, "ZOL/EVIL:X.COW"},
        {std::string("ZOL/A\0/../../X.COW", 18), false, "ZOL/A"}, // cut at the NUL, no extension
        {"ZOL/..\\X.COW", false, "ZOL/..\\X.COW"},
        {"ZOL/C:\\X.COW", false, "ZOL/C:\\X.COW"},
        {"ZOL/..", false, "ZOL/.."},
        {"ZOL|..;1", true, "."}, // the dot at its end goes
        {"ZOL|A..B.COW;1", true, "A..B.COW"},
        {"ZOL|X/Y.COW;1", true, "X_Y.COW"},
        {"ZOL|X\\Y.COW;1", true, "X_Y.COW"},
        {std::string("ZOL|X\0Y;1", 10), true, "X_Y"},
    };
    for (auto &c : cases) {
        std::string source = t.at(c.iso ? "h.iso" : "h.zip");
        if (c.iso) {
            // Starts from a fresh copy of the good entries, so that a source holds one bad name
            // and the message can be tied to it.
            std::vector<tools_iso_entry> files = iso_disc;
            files.push_back({c.name, {'e'}});
            write_file(source, tools_iso_build(files));
        } else {
            std::vector<tools_zip_member> members = zip_disc;
            members.push_back({c.name, {'e'}});
            write_file(source, tools_zip_build(members));
        }
        ImportRun r = run(s.prog, "--source " + source + " --dest " + t.at("d/out") + " --patch " + t.at("patch"));
        EXPECT_EQ(r.code, 2) << c.shown;
        ASSERT_FALSE(r.lines.empty());
        EXPECT_EQ(r.lines.back(),
                  "ERROR: The source has a file with an unsafe name (" + c.shown + "). Nothing was copied.");
        EXPECT_FALSE(inst_is_dir(t.at("d").c_str())) << c.shown;
    }
    // In a folder such names are no game files: left out, the rest imported.
    write_file(t.at("disc/ZOL/ZOL.MSN:Zone.Identifier"), std::string("[ZoneTransfer]"));
    write_file(t.at("disc/ZOL/A\\B.COW"), std::string("b"));
    ImportRun r = run(s.prog, "--source " + t.at("disc") + " --dest " + t.at("out") + " --patch " + t.at("patch"));
    EXPECT_EQ(r.code, 0) << r.out;
    // planned_bytes takes every name with .COW in it and so counts the one byte of A\\B.COW, which
    // the program leaves out; hence the minus 1. The other stray file matches none of its names.
    EXPECT_TRUE(r.has("FILES 78 " + std::to_string(planned_bytes(t) - 1))) << r.out;
    EXPECT_FALSE(inst_is_file(t.at("out/ZOL.MSN:ZONE.IDENTIFIER").c_str()));
    EXPECT_FALSE(inst_is_file(t.at("out/A\\B.COW").c_str()));
}

TEST(Import, CueSheetsInsideZipArchives)
{
    ImportSetup s;
    TempDir &t = s.t;
    s.make_iso("disc.iso");
    std::vector<uint8_t> raw = tools_iso_to_raw(read_file(t.at("disc.iso")), 1);
    auto text = [](const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    // Makes the member CD/game.cue, so a relative file name in it is looked up from the folder CD.
    auto cue = [&text](const std::string &file, const std::string &track) {
        return tools_zip_member("CD/game.cue", text("FILE \"" + file + "\" BINARY\r\n  TRACK 01 " + track + "\r\n"));
    };
    tools_zip_member bad_crc = cue("GAME.BIN", "MODE1/2352");
    bad_crc.bad_crc = true;
    // The file named is first sought from the cue's own folder with backslashes read as
    // separators: SUB\\GAME.BIN becomes CD/SUB/GAME.BIN. Failing that, the last part alone is
    // matched, ignoring case, which finds other/game.bin for a path on drive D.
    struct {
        const char *what;
        std::vector<tools_zip_member> members;
        int code;
        std::string line;
    } cases[] = {
        {"backslashes below the cue's folder",
         {cue("SUB\\GAME.BIN", "MODE1/2352"), {"CD/SUB/GAME.BIN", raw}},
         0,
         "SOURCE disc " + t.at("a.zip") + " (CD/SUB/GAME.BIN)"},
        {"found elsewhere by its last part",
         {cue("D:\\IMAGES\\GAME.BIN", "MODE1/2352"), {"other/game.bin", raw}},
         0,
         "SOURCE disc " + t.at("a.zip") + " (other/game.bin)"},
        {"image not in the archive",
         {cue("LOST.BIN", "MODE1/2352"), {"CD/GAME.BIN", raw}},
         2,
         "ERROR: The cue sheet CD/game.cue names LOST.BIN, which is not in the ZIP archive."},
        {"audio track",
         {cue("GAME.BIN", "AUDIO"), {"CD/GAME.BIN", raw}},
         2,
         "ERROR: The first track of CD/game.cue is not a data track."},
        {"no track",
         {{"CD/game.cue", text("FILE \"GAME.BIN\" BINARY\n")}},
         2,
         "ERROR: CD/game.cue is not a cue sheet with a data track."},
        {"cue that cannot be read", {bad_crc}, 2, "ERROR: Cannot read CD/game.cue in the ZIP archive."},
    };
    for (auto &c : cases) {
        write_file(t.at("a.zip"), tools_zip_build(c.members));
        ImportRun r = run(s.prog, "--source " + t.at("a.zip") + " --check");
        EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.out;
        ASSERT_FALSE(r.lines.empty()) << c.what;
        // A successful check names its source in the first line, whereas an error is the last
        // line, so the line compared depends on the expected code.
        EXPECT_EQ(c.code ? r.lines.back() : r.lines[0], c.line) << c.what;
    }
}

TEST(Import, LinksLeftInTheDestinationAreReplacedForEveryKindOfSourceAndPatch)
{
    ImportSetup s;
    TempDir &t = s.t;
    s.make_iso("disc.iso");
    ASSERT_EQ(tools_run("cd " + t.path + " && zip -q -r folder.zip disc"), 0);
    write_file(t.at("outside/keep.txt"), std::string("keep"));
    inst_mkdirs(t.at("outside/dir").c_str());
    // The pairs cover a folder, an image and an archive as the source and both forms of patch,
    // because each kind may write its files in its own way.
    struct {
        const char *source;
        const char *patch;
    } cases[] = {
        {"disc", "patch"},
        {"disc.iso", "patch.zip"},
        {"folder.zip", "patch"},
        {"disc", "patch.zip"},
    };
    int n = 0;
    for (auto &c : cases) {
        std::string dest = t.at("out" + std::to_string(n++));
        inst_mkdirs(dest.c_str());
        // A link to a file, a dangling link, a link to a folder, and for a
        // patch file a link to the file outside.
        ASSERT_EQ(symlink(t.at("outside/keep.txt").c_str(), (dest + "/HMC.COW").c_str()), 0);
        // The target does not exist. A write through the link would create outside/new.txt, which
        // is looked for below.
        ASSERT_EQ(symlink(t.at("outside/new.txt").c_str(), (dest + "/ZQHOF.TXT").c_str()), 0);
        // A link to a folder is a trap of its own: moving or copying a file onto it could put the
        // file inside the target. The folder outside must stay empty.
        ASSERT_EQ(symlink(t.at("outside/dir").c_str(), (dest + "/ZOL.MSN").c_str()), 0);
        ASSERT_EQ(symlink(t.at("outside/keep.txt").c_str(), (dest + "/VORN.LV2").c_str()), 0);
        ImportRun r = run(s.prog, "--source " + t.at(c.source) + " --dest " + dest + " --patch " + t.at(c.patch));
        EXPECT_EQ(r.code, 0) << c.source << " " << c.patch << "\n" << r.out;
        EXPECT_EQ(read_file(t.at("outside/keep.txt")), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
        EXPECT_FALSE(inst_file_size(t.at("outside/new.txt").c_str()) >= 0) << c.source;
        file_list list;
        ASSERT_EQ(inst_list_dir(t.at("outside/dir").c_str(), &list), 1);
        EXPECT_EQ(list.count, 0) << c.source;
        inst_list_free(&list);
        for (const char *name : {"HMC.COW", "ZQHOF.TXT", "ZOL.MSN"})
            EXPECT_EQ(read_file(dest + "/" + name), read_file(t.at(std::string("disc/ZOL/") + name))) << name;
        EXPECT_EQ(read_file(dest + "/VORN.LV2"), import_patch_data("VORN.LV2", 0)) << c.source;
    }
}

TEST(Import, LineEndsInNamesFromTheSourceMakeNoLinesOfTheirOwn)
{
    ImportSetup s;
    s.make_iso("disc.iso");
    // Printed as it is, this name would begin a new line reading "PATCHED yes" and mislead a
    // program that reads the output. Both line-end characters come out as '?', so the output keeps
    // its three lines.
    write_file(s.t.at("nl.zip"), tools_zip_build({{"disc\nPATCHED yes\r.iso", read_file(s.t.at("disc.iso"))}}));
    ImportRun r = run(s.prog, "--source " + s.t.at("nl.zip") + " --check");
    EXPECT_EQ(r.code, 0) << r.out;
    ASSERT_EQ(r.lines.size(), 3u) << r.out;
    EXPECT_EQ(r.lines[0], "SOURCE disc " + s.t.at("nl.zip") + " (disc?PATCHED yes?.iso)");
    EXPECT_EQ(r.lines[1], "PATCHED no");
}

// A disc of thousands of small files (empty ones, and sizes on both sides of
// the sector size among them) from an image, its raw sectors and a ZIP
// archive holding it: every file arrives with its own bytes.
TEST(Import, ThousandsOfSmallFilesArriveByteForByteFromEveryImageForm)
{
    ImportSetup s;
    TempDir &t = s.t;
    std::vector<tools_iso_entry> files;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> expect;
    auto add = [&](const std::string &name, std::vector<uint8_t> data) {
        // Copies the data before the next statement moves them away; in the other order the image
        // would receive empty files.
        files.push_back({"ZOL|" + name + ";1", data});
        expect.emplace_back(name, std::move(data));
    };
    for (const char *name : Import_required_names)
        add(name, tools_text_bytes(700, (uint32_t)expect.size()));
    const int n_small = 3000;
    for (int i = 0; i < n_small; i++) {
        char name[16];
        snprintf(name, sizeof name, "F%04d.DAT", i);
        // Multiples of 7 are empty. Other multiples of 5 lie around the 2048-byte sector: i = 5
        // gives 2049, 10 gives 2048 and 15 gives 2047. The rest spread below 3000, so i = 1 gives
        // 37.
        size_t size = i % 7 == 0 ? 0 : i % 5 == 0 ? 2048 + (size_t)(i % 3) - 1 : (size_t)(i * 37 % 3000);
        std::vector<uint8_t> data = tools_text_bytes(size, (uint32_t)i + 100);
        if (!data.empty())
            data[0] = (uint8_t)i; // no two files alike
        add(name, data);
    }
    std::vector<uint8_t> iso = tools_iso_build(files);
    write_file(t.at("many.iso"), iso);
    write_file(t.at("many.bin"), tools_iso_to_raw(iso, 1));
    write_file(t.at("many.zip"), tools_zip_build({{"many.iso", iso}}));
    int64_t bytes = 0;
    for (auto &e : expect)
        bytes += (int64_t)e.second.size();
    for (const char *source : {"many.iso", "many.bin", "many.zip"}) {
        std::string dest = t.at(std::string("out-") + source);
        ImportRun r = run(s.prog, "--source " + t.at(source) + " --dest " + dest + " --patch " + t.at("patch"));
        ASSERT_EQ(r.code, 0) << source << "\n" << r.out;
        // FILES counts what comes from the source. This disc has no older versions of the patch
        // files, so the nine are added on top in the destination's count below.
        EXPECT_TRUE(r.has("FILES " + std::to_string(expect.size()) + " " + std::to_string(bytes))) << source;
        file_list list;
        ASSERT_EQ(inst_list_dir(dest.c_str(), &list), 1);
        EXPECT_EQ(list.count, (int)expect.size() + 9) << source; // and the patch files
        inst_list_free(&list);
        int wrong = 0;
        // Compares all files but reports the first five differences by name, so that a general
        // failure does not flood the output.
        for (auto &e : expect)
            if (read_file(dest + "/" + e.first) != e.second && ++wrong <= 5)
                ADD_FAILURE() << source << ": " << e.first << " differs";
        EXPECT_EQ(wrong, 0) << source;
    }
}

namespace {

std::string text_of(const std::vector<uint8_t> &b)
{
    return std::string(b.begin(), b.end());
}

// The files directly in a folder with their bytes.
std::map<std::string, std::vector<uint8_t>> folder_files(const std::string &dir)
{
    std::map<std::string, std::vector<uint8_t>> files;
    file_list list;
    // A folder that cannot be listed gives an empty map, which is the starting state of a
    // destination that does not exist.
    if (inst_list_dir(dir.c_str(), &list)) {
        for (int i = 0; i < list.count; i++)
            files[list.names[i]] = read_file(dir + "/" + list.names[i]);
        inst_list_free(&list);
    }
    return files;
}

} // namespace

// The move into place is one step: with a rename failing at each of its
// calls in turn, the destination holds the older import whole (or nothing,
// where the import makes it), and once the failing call lies past the move
// the newer import whole; no staging folder is left.
TEST(Import, AMoveWhoseRenameFailsOrIsKilledAtAnyCallLeavesOneImportWhole)
{
    ImportSetup s;
    TempDir &t = s.t;
    import_disc_options small;
    // Few files keep the number of runs down, since the test repeats the import for every rename
    // it makes.
    small.n_cow = 3;
    import_write_disc(t.at("small/ZOL"), small);
    std::string args = "--source " + t.at("small") + " --patch " + t.at("patch") + " --dest ";
    // An undisturbed import as the reference. Its files define what the newer import is, whole,
    // and their number gives the count of renames expected.
    ASSERT_EQ(run(s.prog, args + t.at("ref")).code, 0);
    std::map<std::string, std::vector<uint8_t>> newer = folder_files(t.at("ref"));
    for (bool older : {true, false}) {
        SCOPED_TRACE(older ? "over an older import" : "into a new folder");
        std::string dest = t.at(older ? "old" : "new/data");
        // Staging happens inside a destination that exists, but beside one that does not, under a
        // name with a leading dot. In the second case the finished folder can be renamed into
        // place in one go.
        std::string stage = older ? dest + "/.tarven-import" : t.at("new/.data.tarven-import");
        std::map<std::string, std::vector<uint8_t>> before, after = newer;
        if (older) {
            // Gives every file of the newer import an older content, so that a single file already
            // replaced shows up in the comparison of the maps.
            for (const auto &f : newer)
                write_file(dest + "/" + f.first, "older " + f.first);
            write_file(dest + "/NOTES.TXT", std::string("mine"));
            before = folder_files(dest);
            after["NOTES.TXT"] = before["NOTES.TXT"];
        }
        int n = 1;
        for (;; n++) {
            SCOPED_TRACE("rename " + std::to_string(n));
            // The environment variable makes the n-th rename of the run fail. Once n is greater
            // than the number of renames nothing fails, and the code 0 ends the loop.
            ImportRun r = run(s.prog, args + dest, "TARVEN_FAIL_RENAME=" + std::to_string(n));
            if (r.code == 0)
                break;
            EXPECT_EQ(r.code, 6) << r.out;
            EXPECT_EQ(r.count("ERROR"), 1);
            // Over an older import the message goes on with a file name after the slash; for a new
            // folder it names the folder itself and ends with a full stop.
            EXPECT_EQ(r.lines.back().rfind("ERROR: Cannot write " + dest + (older ? "/" : "."), 0), 0u) << r.out;
            if (older)
                EXPECT_EQ(folder_files(dest), before);
            else
                EXPECT_FALSE(inst_is_dir(t.at("new").c_str()));
            EXPECT_FALSE(inst_exists(stage.c_str()));
            // Stops the loop if the import never succeeds; the expected end lies at about twice
            // the number of files.
            ASSERT_LT(n, 3 * (int)newer.size());
        }
        // Over an older import each file's rename and that of its older file
        // aside; a new folder is the staging folder renamed.
        EXPECT_EQ(n, older ? 2 * (int)newer.size() + 1 : 2);
        EXPECT_EQ(folder_files(dest), after);
        EXPECT_FALSE(inst_exists(stage.c_str()));
    }
    // Killed at any rename of the move over an older import, the next run
    // first puts the older import back whole (shown by a run whose first
    // rename of its own move fails), then a run brings the newer one.
    std::string dest = t.at("killed"), stage = dest + "/.tarven-import";
    for (const auto &f : newer)
        write_file(dest + "/" + f.first, "older " + f.first);
    write_file(dest + "/NOTES.TXT", std::string("mine"));
    std::map<std::string, std::vector<uint8_t>> before = folder_files(dest), after = newer;
    after["NOTES.TXT"] = before["NOTES.TXT"];
    for (int n = 1; n <= 2 * (int)newer.size(); n++) {
        SCOPED_TRACE("killed at rename " + std::to_string(n));
        ImportRun killed = run(s.prog, args + dest, "TARVEN_KILL_RENAME=" + std::to_string(n));
        // Code 0 would mean that the run finished and 6 that it failed in an orderly way and
        // cleaned up; the test needs a run that did neither.
        ASSERT_NE(killed.code, 0);
        ASSERT_NE(killed.code, 6) << killed.out;
        // Counts the older files that had been moved aside when the run was killed; these are the
        // renames the next run has to undo.
        int aside = 0;
        for (const auto &f : newer)
            aside += inst_exists((stage + "/old/" + f.first).c_str());
        // The next run first uses one rename for each file it puts back, so with 3 aside the
        // fourth is the first of its own move. Making that one fail leaves the restored state
        // visible.
        ImportRun next = run(s.prog, args + dest, "TARVEN_FAIL_RENAME=" + std::to_string(aside + 1));
        EXPECT_EQ(next.code, 6) << next.out;
        EXPECT_EQ(folder_files(dest), before);
        EXPECT_FALSE(inst_exists(stage.c_str()));
    }
    EXPECT_EQ(run(s.prog, args + dest).code, 0);
    EXPECT_EQ(folder_files(dest), after);
}

// SIGINT or SIGTERM during the copies stops the import: the staging folder
// is removed, the destination is as it was, and the exit status is 128 and
// the signal's number. What a SIGKILL leaves the next run removes.
TEST(Import, AStopBySignalRemovesTheStagingFolder)
{
    ImportSetup s;
    TempDir &t = s.t;
    // A large sparse file, so that the copies last until the signal comes.
    int fd = open(t.at("disc/ZOL/HUGE.COW").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // The file is 256 MB long without taking up that space, but the import still has to read and
    // write its length.
    ASSERT_EQ(ftruncate(fd, (off_t)256 << 20), 0);
    close(fd);
    struct {
        int sig;
        bool older;
    } cases[] = {{SIGINT, false}, {SIGTERM, true}, {SIGKILL, false}, {SIGKILL, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.sig) + (c.older ? " over an older import" : " into a new folder"));
        std::string dest = t.at(c.older ? "old" : "new/data"), out = t.at("out.txt");
        std::string stage = c.older ? dest + "/.tarven-import" : t.at("new/.data.tarven-import");
        // A case starts without leftovers, since a staging folder from an earlier one would be
        // taken for a sign that the new run has begun to write.
        tools_remove(t.at("old"));
        tools_remove(t.at("new"));
        if (c.older)
            write_file(dest + "/NOTES.TXT", std::string("mine"));
        // Started directly and not through run, because the test needs the program's own process
        // number; a signal sent to a shell in between might not reach the program.
        std::vector<std::string> args = {s.prog, "--source", t.at("disc"), "--patch", t.at("patch"), "--dest", dest};
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // Output goes to a file, which can be read after the process has ended and cannot fill up
        // and block it as an unread pipe could.
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&fa);
        // Stopped as soon as it writes into its staging folder.
        int status = 0;
        bool ended = false;
        // Up to 300000 waits of 200 microseconds give the program at least a minute to create its
        // staging folder.
        for (int i = 0; i < 300000 && !inst_is_dir(stage.c_str()); i++) {
            // A process that has already ended is reaped here, after which its number may belong
            // to another one. The assertion behind the loop therefore comes before the signal is
            // sent.
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                break;
            }
            struct timespec ts = {0, 200 * 1000};
            nanosleep(&ts, nullptr);
        }
        ASSERT_FALSE(ended) << text_of(read_file(out));
        kill(pid, c.sig);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (c.sig == SIGKILL) {
            // SIGKILL cannot be handled, so the staging folder stays and cleaning it up is left to
            // the next run, which must also complete normally.
            EXPECT_TRUE(WIFSIGNALED(status));
            EXPECT_TRUE(inst_is_dir(stage.c_str()));
            ImportRun r = run(s.prog, "--source " + t.at("disc") + " --patch " + t.at("patch") + " --dest " + dest);
            EXPECT_EQ(r.code, 0) << r.out;
            EXPECT_FALSE(inst_exists(stage.c_str()));
            // The usual 78 files and HUGE.COW make 79, and NOTES.TXT makes 80 over an older
            // import.
            EXPECT_EQ(folder_files(dest).size(), 12 + 56 + 9 + 1 + 1 + (c.older ? 1u : 0u));
            continue;
        }
        // The program catches the signal, cleans up and exits by itself, so it must not appear as
        // killed. SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.sig);
        std::string text = text_of(read_file(out));
        EXPECT_NE(text.find("ERROR: The import was stopped (signal " + std::to_string(c.sig) +
                            "); the destination is as it was.\n"),
                  std::string::npos)
            << text;
        EXPECT_FALSE(inst_exists(stage.c_str()));
        // NOTES.TXT is the single file that was there before; without an older import even the
        // parent folder has to be gone.
        if (c.older)
            EXPECT_EQ(folder_files(dest).size(), 1u);
        else
            EXPECT_FALSE(inst_is_dir(t.at("new").c_str()));
    }
}
