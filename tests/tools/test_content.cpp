// tarven-content on the console: its verbs with their lines and exit codes
// against a file server on 127.0.0.1, packs built by the tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/support/writers/bytes.h"
#include "tests/support/setups/content_support.h"
#include "tests/support/guards/file_limit.h"
#include "tests/support/writers/tools_support.h"

namespace {

// The build passes the path of the program in this macro. The tests start it as a process of its
// own and see only its lines, exit code and files.
const std::string Program = TARVEN_CONTENT_EXE;

// A served folder, an install folder and a server on them.
struct ContentSetup {
    // The members are initialised in the order of their declaration, so work must stay ahead of
    // srv and root, which are built from it.
    std::string work = tools_temp_dir("content");
    std::string srv = work + "/srv", root = work + "/root";
    ContentServer server;
    std::string manifest;
    explicit ContentSetup(bool tls = false)
    {
        tools_run("mkdir -p " + srv + " " + root);
        // EXPECT and not ASSERT, because a fatal check returns from its function and cannot be
        // used in a constructor. If the start fails, the test goes on and its later checks fail
        // too.
        EXPECT_TRUE(server.start(srv, work, tls));
    }
    ~ContentSetup()
    {
        // The server stops before the folder it serves is removed. A test may have stopped it
        // already, so stop has to bear a second call.
        server.stop();
        tools_remove(work);
    }
    // Serves a pack under file and adds its manifest line.
    std::vector<uint8_t> add_pack(const std::string &name, const std::string &version, const std::string &target,
                                  const std::vector<PackFile> &files, const PackOptions &opt = {},
                                  const std::string &file = "")
    {
        // Without a file name the pack is served as its name with .zip, so adding the same name
        // again replaces the served archive.
        std::string f = file.empty() ? name + ".zip" : file;
        std::vector<uint8_t> zip = pack_build(files, opt);
        tools_run("mkdir -p $(dirname " + srv + "/" + f + ")");
        write_file(srv + "/" + f, zip);
        // The line is appended, never replaced. A test that offers a new version of a pack clears
        // manifest first, or the old line would still be served beside the new one.
        manifest += manifest_line(name, version, target, f, zip);
        write_manifest();
        return zip;
    }
    // Writes the whole text anew. A test that changes manifest by hand must call this, or the
    // server goes on with the old list.
    void write_manifest() { write_file(srv + "/manifest.txt", text_bytes(manifest)); }
    ContentRun run(const std::string &args, const std::string &env = "")
    {
        // With TLS the client needs the certificate authority of the test server, which curl takes
        // from this variable. The text ends in a space so that further variables can follow it in
        // front of the command.
        std::string ca = server.tls ? "CURL_CA_BUNDLE=" + server.ca + " " : "";
        return content_run(Program, "--root " + root + " --url " + server.url() + " " + args, ca + env);
    }
    std::string hd(const std::string &rel) const { return root + "/hd/" + rel; }
};

// Three files in two folders. Several checks count on the number three and on these exact texts,
// and "picture b, a little longer" is damaged later without changing its length.
std::vector<PackFile> texture_files()
{
    return {{"textures/set1/a.png", text_bytes("picture a")},
            {"textures/set1/b.png", text_bytes("picture b, a little longer")},
            {"textures/index.txt", text_bytes("set1\n")}};
}

TEST(ContentCommandLine, UsageErrors)
{
    // Options without their value, unknown options, verbs without pack names, and verbs with a
    // wrong set of arguments. All of them end with code 1 and the usage text, before anything is
    // looked up.
    const char *const args[] = {"--root",
                                "--lang fr list",
                                "--lang",
                                "--bogus list",
                                "install",
                                "remove",
                                "download textures",
                                "update-check --version 1.1",
                                "update-check --x",
                                "update-all --version 1.1",
                                "frobnicate"};
    for (const char *a : args) {
        ContentRun r = content_run(Program, a);
        EXPECT_EQ(r.code, 1) << a;
        ASSERT_FALSE(r.lines.empty()) << a;
        EXPECT_EQ(r.lines[0], "Usage: tarven-content [--root DIR] [--url URL] [--releases URL] [--pre]") << a;
        EXPECT_TRUE(r.has("Without a command the program opens its window.")) << a;
    }
    // Another word with pack names: the names are looked up first.
    std::string root = tools_temp_dir("content");
    // The same word alone gave code 1 above; with a pack name the missing pack is reported with
    // code 3. The root is an empty folder, so no record can name the pack.
    ContentRun r = content_run(Program, "--root " + root + " frobnicate textures");
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.has("ERROR: There is no pack textures.")) << r.text();
    tools_remove(root);
}

TEST(ContentPacks, ListInstallVerifyRepairRemove)
{
    ContentSetup s;
    // The link gives the name to make first and the listed file it stands for second. set2/a.png
    // must therefore read "picture a" after the install.
    s.add_pack("textures", "2.0", "hd", texture_files(), {{{"textures/set2/a.png", "textures/set1/a.png"}}, {}, false});
    // The target chooses the folder below the root: this pack goes to data, the textures go to hd.
    s.add_pack("patch13", "1.3", "data", {{"ZOL.WRP", text_bytes("warps")}});

    ContentRun r = s.run("list");
    EXPECT_EQ(r.code, 0) << r.text();
    // The size is taken from the served archive, so the expected line follows the pack writer and
    // holds no fixed number.
    size_t zip_size = read_file(s.srv + "/textures.zip").size();
    EXPECT_TRUE(r.has("PACK textures\tavailable=2.0\tinstalled=-\ttarget=hd\tsize=" + std::to_string(zip_size) +
                      "\tUpscaled textures"))
        << r.text();
    EXPECT_EQ(r.count("PACK patch13\tavailable=1.3\tinstalled=-\ttarget=data\t"), 1);

    r = s.run("install textures patch13");
    EXPECT_EQ(r.code, 0) << r.text();
    EXPECT_EQ(r.count("INFO downloaded textures.zip (" + std::to_string(zip_size) + " bytes, SHA-256 "), 1);
    // The list names three files. The link set2/a.png is made too but is not counted.
    EXPECT_TRUE(r.has("INFO textures: 3 files are good")) << r.text();
    EXPECT_TRUE(r.has("INFO installed textures version 2.0"));
    EXPECT_TRUE(r.has("PROGRESS 100 Installed Upscaled textures"));
    EXPECT_TRUE(r.has("INFO installed patch13 version 1.3"));
    EXPECT_EQ(file_text(s.hd("textures/set1/b.png")), "picture b, a little longer");
    EXPECT_EQ(file_text(s.hd("textures/set2/a.png")), "picture a");
    EXPECT_EQ(file_text(s.root + "/data/ZOL.WRP"), "warps");
    EXPECT_FALSE(path_exists(s.root + "/content/download")); // emptied and removed
    std::string record = file_text(s.root + "/content/installed/textures.txt");
    // The record is three header lines and then the pack's file list unchanged. The title is blank
    // here and the list command still prints one for textures, so that title does not come from
    // the record.
    EXPECT_EQ(record, "version=2.0\ntarget=hd\ntitle=\n" + pack_file_list(texture_files()));

    r = s.run("list");
    EXPECT_EQ(r.count("PACK textures\tavailable=2.0\tinstalled=2.0\t"), 1) << r.text();

    r = s.run("verify textures");
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.has("PROGRESS 100 Checking textures: 3 of 3 files")) << r.text();

    // The length stays the same, so a check by size would pass and only the digest can find the
    // change.
    write_file(s.hd("textures/set1/b.png"), text_bytes("picture B, a little longer")); // same size, other bytes
    r = s.run("verify textures");
    EXPECT_EQ(r.code, 7);
    EXPECT_TRUE(r.has("INFO damaged or missing: textures/set1/b.png")) << r.text();
    // Code 7 stands for damaged files. Each bad file gets an INFO line, and the single ERROR line
    // with the totals comes last.
    EXPECT_EQ(r.lines.back(), "ERROR: The pack textures has 1 damaged or missing files of 3.");
    EXPECT_EQ(r.count("ERROR: "), 1);

    r = s.run("repair textures");
    EXPECT_EQ(r.code, 0) << r.text();
    EXPECT_TRUE(r.has("INFO repairing textures"));
    // The repair needs the server and the manifest again, as the good bytes are no longer on the
    // disk.
    EXPECT_EQ(file_text(s.hd("textures/set1/b.png")), "picture b, a little longer");

    r = s.run("remove textures");
    EXPECT_EQ(r.code, 0) << r.text();
    EXPECT_TRUE(r.has("PROGRESS 0 Removing Upscaled textures"));
    EXPECT_TRUE(r.has("INFO removed textures"));
    // Once its listed files are gone, the emptied folder set1 goes too.
    EXPECT_FALSE(path_exists(s.hd("textures/set1")));
    EXPECT_FALSE(path_exists(s.root + "/content/installed/textures.txt"));
    EXPECT_TRUE(path_exists(s.hd("textures/set2/a.png"))); // names of _links.txt stay

    r = s.run("remove textures");
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.has("ERROR: There is no pack textures.") || r.has("ERROR: The pack textures is not installed."))
        << r.text();
    // patch13 is installed and sound, so the code 3 comes from the second name alone.
    r = s.run("verify patch13 nosuch");
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.lines.back(), "ERROR: There is no pack nosuch.");
}

TEST(ContentPacks, InstallStopsAtTheFirstUnknownPack)
{
    ContentSetup s;
    s.add_pack("textures", "2.0", "hd", texture_files());
    // The packs are handled in the order given. What was installed before the unknown name stays,
    // although the run ends with code 3.
    ContentRun r = s.run("install textures nosuch");
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.has("INFO installed textures version 2.0"));
    EXPECT_EQ(r.lines.back(), "ERROR: There is no pack nosuch.");
    // download looks only at the manifest, so its message speaks of the server, unlike that of
    // install.
    r = s.run("download nosuch " + s.work + "/x.zip");
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.lines.back(), "ERROR: The server has no pack nosuch.");
    r = s.run("download textures " + s.work + "/x.zip");
    EXPECT_EQ(r.code, 0);
    // The saved file is the archive itself, byte for byte, and nothing is unpacked.
    EXPECT_EQ(read_file(s.work + "/x.zip"), read_file(s.srv + "/textures.zip"));
}

TEST(ContentPacks, ListWithoutTheServer)
{
    ContentSetup s;
    s.add_pack("textures", "2.0", "hd", texture_files());
    // The install needs the server, so it has to come before the stop. Afterwards only the record
    // is left to list from.
    ASSERT_EQ(s.run("install textures").code, 0);
    s.server.stop();
    // The list of the installed packs, then the one error right before the exit.
    ContentRun r = s.run("list");
    EXPECT_EQ(r.code, 2);
    ASSERT_EQ(r.lines.size(), 3u) << r.text();
    EXPECT_EQ(r.lines[0], "INFO no manifest: the list has only the installed packs");
    // The version on offer and the size come from the manifest, so without it they are "-" and 0.
    // Installed version and target come from the record.
    EXPECT_EQ(r.lines[1], "PACK textures\tavailable=-\tinstalled=2.0\ttarget=hd\tsize=0\tUpscaled textures");
    // Only the start of the line is compared, because the error number and text of a failed
    // connection can differ between systems.
    EXPECT_EQ(r.lines[2].rfind("ERROR: Cannot download " + s.server.url("manifest.txt") + " (error ", 0), 0u)
        << r.lines[2];
    // Plain http is accepted for the local test server but not for another host. The address is
    // refused with code 3, not the 2 of a failed download, and the installed packs are still
    // listed first.
    r = content_run(Program, "--root " + s.root + " --url http://example.org/ list");
    EXPECT_EQ(r.code, 3);
    ASSERT_EQ(r.lines.size(), 3u) << r.text();
    EXPECT_EQ(r.lines[1].rfind("PACK textures\t", 0), 0u);
    EXPECT_EQ(r.lines[2], "ERROR: The address of the content server is not https: http://example.org/");
}

TEST(ContentPacks, ManifestLines)
{
    ContentSetup s;
    std::vector<uint8_t> zip = s.add_pack("textures", "2.0", "hd", texture_files());
    std::string good = manifest_line("ok", "1", "hd", "textures.zip", zip, "Fine");
    std::string lines;
    lines += "# a comment\n\n";
    // Cuts one character off the digest, which leaves 63 instead of 64. The same line is built a
    // second time only to find where the digest starts.
    lines += manifest_line("short", "1", "hd", "textures.zip", zip)
                 .replace(manifest_line("short", "1", "hd", "textures.zip", zip).find(tools_sha256(zip)), 64,
                          tools_sha256(zip).substr(0, 63));
    lines += "seven\t1\thd\tx.zip\t1\t" + std::string(64, 'a') + "\n"; // too few fields
    lines += manifest_line("..", "1", "hd", "textures.zip", zip);      // not a name
    lines += manifest_line("a/b", "1", "hd", "textures.zip", zip);
    lines += manifest_line("up", "1", "hd", "../textures.zip", zip); // not a path below
    lines += manifest_line("abs", "1", "hd", "/etc/passwd", zip);
    lines += good;
    // An upper-case name means the same pack as textures, as the list below shows. The added CR
    // and LF make a line that holds nothing but a CR, which must not count as a pack.
    lines += manifest_line("TEXTURES", "2.1", "hd", "textures.zip", zip, "Other title") + "\r\n";
    s.manifest = lines;
    // The 40 further packs push the manifest over the limit of 32 that the count below checks.
    for (int i = 0; i < 40; i++)
        s.manifest += manifest_line("p" + std::to_string(i), "1", "hd", "textures.zip", zip);
    s.write_manifest();
    // A record written by hand, with an older version and no file lines. It is enough for list to
    // show the pack as installed in 1.9.
    ASSERT_EQ(tools_run("mkdir -p " + s.root + "/content/installed && printf 'version=1.9\\ntarget=hd\\ntitle=\\n' > " +
                        s.root + "/content/installed/textures.txt"),
              0);

    ContentRun r = s.run("list");
    EXPECT_EQ(r.code, 0);
    // textures, ok and p0 to p29 make 1 + 1 + 30 = 32. The refused lines take no place in this
    // count, or p29 would not be the last.
    ASSERT_EQ(r.count("PACK "), 32) << r.text();
    // textures comes first although the line of ok stands before it in the manifest.
    EXPECT_EQ(r.lines[0].rfind("PACK textures\tavailable=2.1\tinstalled=1.9\ttarget=hd\t", 0), 0u) << r.text();
    // The title is the last field, so everything from the last tab on is compared.
    EXPECT_EQ(r.lines[0].substr(r.lines[0].rfind('\t')), "\tOther title"); // the manifest's title wins
    EXPECT_EQ(r.lines[1].rfind("PACK ok\tavailable=1\t", 0), 0u);
    EXPECT_EQ(r.lines[1].substr(r.lines[1].rfind('\t')), "\tFine");
    EXPECT_EQ(r.lines.back().rfind("PACK p29\t", 0), 0u); // the 33rd pack on is dropped
    for (const char *name : {"short", "seven", "..", "a/b", "up", "abs"})
        EXPECT_EQ(r.count(std::string("PACK ") + name + "\t"), 0) << name;
}

TEST(ContentPacks, ArchiveEdgeCases)
{
    ContentSetup s;
    PackOptions nolist;
    // Leaves out _files.txt, the list that an install checks the members against.
    nolist.no_list = true;
    s.add_pack("nolist", "1", "hd", texture_files(), nolist);
    PackOptions extra;
    // Members that the file list does not name: a file with a leading underscore at the top of the
    // archive, and an entry for a folder. Neither makes the install fail, and the first is not
    // written.
    extra.extra = {{"_private.txt", text_bytes("x")}, {"folder/", {}}};
    s.add_pack("under", "1", "hd", {{"folder/_kept.txt", text_bytes("kept")}, {"two..dots.txt", text_bytes("dots")}},
               extra);
    // Packs that name a path outside the target folder: by a member, by a
    // line of the file list alone, by either side of a link.
    PackFile a = {"a.txt", text_bytes("a")};
    s.add_pack("climb", "1", "hd", {a, {"../x", text_bytes("outside")}});
    s.add_pack("root", "1", "hd", {a, {"/abs.txt", text_bytes("outside")}});
    // The pack's own list is switched off and another one put in as an extra member. The archive
    // holds only a.txt, so the bad path stands in the list alone.
    PackOptions listed;
    listed.no_list = true;
    listed.extra = {{"_files.txt", text_bytes(pack_file_list({a, {"../x", text_bytes("outside")}}))}};
    s.add_pack("listed", "1", "hd", {a}, listed);
    // The first name is the link to make, the second the file it leads to. This pack climbs with
    // the first, the next one with the second.
    PackOptions badlink;
    badlink.links = {{"../../y", "a.txt"}};
    s.add_pack("link", "1", "hd", {a}, badlink);
    PackOptions outlink;
    outlink.links = {{"b.txt", "../../victim"}};
    s.add_pack("outlink", "1", "hd", {a}, outlink);
    write_file(s.srv + "/junk.zip", text_bytes("not a zip at all"));
    // Size and digest in this line are those of the junk bytes, so the download passes its check
    // and the failure has to come from opening the archive.
    s.manifest += manifest_line("junk", "1", "hd", "junk.zip", text_bytes("not a zip at all"));
    s.write_manifest();

    ContentRun r = s.run("install nolist");
    EXPECT_EQ(r.code, 5);
    EXPECT_EQ(r.lines.back(), "ERROR: The pack nolist.zip has no file list.");
    // The download folder is cleared away after a failed install just as after a good one.
    EXPECT_FALSE(path_exists(s.root + "/content/download"));

    r = s.run("install junk");
    EXPECT_EQ(r.code, 5);
    EXPECT_EQ(r.lines.back(), "ERROR: The pack junk.zip is not a ZIP archive.");

    r = s.run("install under");
    EXPECT_EQ(r.code, 0) << r.text();
    // An underscore marks a file as internal only at the top of the archive; inside a folder such
    // a file is installed like any other.
    EXPECT_EQ(file_text(s.hd("folder/_kept.txt")), "kept");
    EXPECT_EQ(file_text(s.hd("two..dots.txt")), "dots"); // ".." inside a name is no climb
    EXPECT_FALSE(path_exists(s.hd("_private.txt")));
    EXPECT_FALSE(path_exists(s.hd("_files.txt")));

    // From root/hd, ../../victim leads to exactly this file. As it exists, the link cannot be
    // refused merely because its source is missing.
    write_file(s.work + "/victim", text_bytes("victim"));
    struct {
        const char *pack;
        std::string error;
    } refused[] = {
        {"climb", "The pack climb is refused: the name ../x is not a path inside its folder."},
        {"root", "The pack root is refused: the name /abs.txt is not a path inside its folder."},
        {"listed", "The pack listed is refused: the name ../x is not a path inside its folder."},
        {"link", "The pack link is refused: the link ../../y to a.txt is not a path inside its folder."},
        {"outlink", "The pack outlink is refused: the link b.txt to ../../victim is not a path inside its folder."},
    };
    for (const auto &c : refused) {
        r = s.run(std::string("install ") + c.pack);
        EXPECT_EQ(r.code, 5) << c.pack;
        EXPECT_EQ(r.lines.back(), "ERROR: " + c.error);
        EXPECT_EQ(r.count("ERROR: "), 1) << c.pack;
        // Nothing of the pack was written, and no record names it.
        EXPECT_FALSE(path_exists(s.hd("a.txt"))) << c.pack;
        EXPECT_FALSE(path_exists(s.hd("b.txt"))) << c.pack;
        // The places the names would reach from root/hd: ../x is root/x, and ../../y is y in the
        // work folder.
        EXPECT_FALSE(path_exists(s.root + "/x")) << c.pack;
        EXPECT_FALSE(path_exists(s.work + "/y")) << c.pack;
        EXPECT_FALSE(path_exists(s.root + "/content/installed/" + c.pack + ".txt")) << c.pack;
        EXPECT_FALSE(path_exists(s.root + "/content/download")) << c.pack;
    }
    EXPECT_EQ(file_text(s.work + "/victim"), "victim");
}

TEST(ContentPacks, ReinstallDropsFilesOfTheOldListAndKeepsSharedFolders)
{
    ContentSetup s;
    s.add_pack("textures", "1", "hd", texture_files());
    s.add_pack("ui", "1", "hd", {{"textures/set1/ui.png", text_bytes("ui")}});
    ASSERT_EQ(s.run("install textures ui").code, 0);
    // Without this the line of version 1 would remain in the manifest. Both packs are then added
    // again, textures with only one file.
    s.manifest.clear();
    s.add_pack("textures", "2", "hd", {{"textures/set1/a.png", text_bytes("picture a2")}});
    s.add_pack("ui", "1", "hd", {{"textures/set1/ui.png", text_bytes("ui")}});
    ContentRun r = s.run("install textures");
    EXPECT_EQ(r.code, 0) << r.text();
    EXPECT_EQ(file_text(s.hd("textures/set1/a.png")), "picture a2");
    // b.png and index.txt are in the old record but not in the new list, so the install has to
    // compare the two and remove what is left over.
    EXPECT_FALSE(path_exists(s.hd("textures/set1/b.png")));
    EXPECT_FALSE(path_exists(s.hd("textures/index.txt")));
    r = s.run("remove textures");
    EXPECT_EQ(r.code, 0);
    // ui.png belongs to the other pack and lies in the same folder, so the removal may take only
    // its own files and must leave a folder that is not empty.
    EXPECT_EQ(file_text(s.hd("textures/set1/ui.png")), "ui"); // the folder of both packs stays
}

TEST(ContentPacks, DamagedDownloads)
{
    ContentSetup s;
    std::vector<uint8_t> zip = s.add_pack("textures", "2.0", "hd", texture_files());
    std::string sha = tools_sha256(zip);
    // Holds the right digest in capitals, which serves as a wrong one below.
    std::string upper = sha;
    for (char &c : upper)
        c = (char)toupper((unsigned char)c);
    struct {
        std::string line;
        int code;
        std::string last;
    } cases[] = {
        // Digests are compared as written.
        {"textures\t2.0\thd\ttextures.zip\t" + std::to_string(zip.size()) + "\t" + upper + "\t0\t\n", 4,
         "ERROR: The download of textures is damaged: SHA-256 " + sha + ", size " + std::to_string(zip.size()) +
             "; expected " + upper + ", size " + std::to_string(zip.size()) + "."},
        // The server sends more than announced: stopped at the first byte too many.
        {"textures\t2.0\thd\ttextures.zip\t100\t" + sha + "\t0\t\n", 2,
         "ERROR: The server sent more than the 100 bytes of " + s.server.url("textures.zip") +
             ": the download was stopped."},
        {"textures\t2.0\thd\tmissing.zip\t100\t" + sha + "\t0\t\n", 2,
         "ERROR: The server answered 404 for " + s.server.url("missing.zip") + "."},
    };
    for (const auto &c : cases) {
        // The line replaces the whole manifest, so size and digest can contradict the archive,
        // which stays the same on the server.
        s.manifest = c.line;
        s.write_manifest();
        ContentRun r = s.run("install textures");
        EXPECT_EQ(r.code, c.code) << r.text();
        ASSERT_FALSE(r.lines.empty());
        EXPECT_EQ(r.lines.back(), c.last);
        EXPECT_EQ(r.count("ERROR: "), 1);
        EXPECT_FALSE(path_exists(s.root + "/content/download")) << c.line;
        // Even the target folder is missing, so nothing is prepared there before the download has
        // passed its checks.
        EXPECT_FALSE(path_exists(s.root + "/hd"));
    }
}

// Every file below a folder by its path relative to it: its text, or for a
// longer one its size and digest.
std::map<std::string, std::string> tree(const std::string &dir)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    // With the error code a missing folder gives an empty map instead of an exception. The
    // increment reports through the same code and ends the loop on an error.
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Folders are left out, so an empty folder that stayed behind does not show in a
        // comparison of two trees.
        if (it->is_directory())
            continue;
        std::vector<uint8_t> b = read_file(it->path().string());
        // Texts up to 64 bytes are kept as they are, so that a failed comparison can be read.
        // Larger files would flood the output and are given by size and digest.
        files[it->path().lexically_relative(dir).string()] = b.size() <= 64 ? std::string(b.begin(), b.end())
                                                                            : std::to_string(b.size()) +
                                                                                  " bytes, SHA-256 " + tools_sha256(b);
    }
    return files;
}

// A pack that contradicts its own list is refused whole: nothing of it stays
// (no file, no record, no download) and an older version stays as it was.
TEST(ContentPacks, ARefusedPackLeavesNothingAndKeepsTheOlderVersion)
{
    ContentSetup s;
    std::vector<PackFile> v1 = {{"tex/a.png", text_bytes("old a")}, {"old.png", text_bytes("old only")}};
    std::vector<PackFile> v2 = {
        {"tex/a.png", text_bytes("new a")}, {"tex/b.png", text_bytes("new b")}, {"more/c.png", text_bytes("new c")}};
    std::vector<uint8_t> v1_zip = pack_build(v1);
    // Version 1 has a file name of its own, because textures.zip is overwritten with the archive
    // of each case.
    write_file(s.srv + "/v1.zip", v1_zip);
    std::vector<PackFile> changed = v2;
    // "NEW B" has the five bytes of "new b", so only the digest can tell them apart.
    changed[1].data = text_bytes("NEW B");
    std::vector<PackFile> listed_big = v2, big = v2;
    // The list promises 10 bytes and the member brings 3 MiB, so the size in the list cannot be
    // relied on when the member is unpacked.
    listed_big.push_back({"tex/big.bin", std::vector<uint8_t>(10, 'x')});
    big.push_back({"tex/big.bin", std::vector<uint8_t>(3 << 20, 'x')});
    std::vector<PackFile> twice = v2;
    twice.push_back(v2[0]);
    // Takes the list and the members separately, so that the two can disagree. The pack writer's
    // own list is off and the given one goes in as an extra member.
    auto with_list = [](const std::vector<PackFile> &list, const std::vector<PackFile> &members) {
        PackOptions o;
        o.no_list = true;
        o.extra = {{"_files.txt", text_bytes(pack_file_list(list))}};
        return pack_build(members, o);
    };
    const std::string mismatch = "ERROR: The files of textures do not match the file list of the pack.";
    std::vector<uint8_t> whole = pack_build(v2);
    // The cut takes the end of the archive, where a ZIP file has its directory. The manifest still
    // announces the whole one, so the check of the download finds it first.
    std::vector<uint8_t> cut(whole.begin(), whole.end() - 100);
    struct {
        const char *what;
        std::vector<uint8_t> served, announced; // the pack file, and the bytes the manifest gives
        int code;
        std::string last;
    } cases[] = {
        {"a member contradicts its line", with_list(v2, changed), {}, 4, mismatch},
        {"a member is longer than its line", with_list(listed_big, big), {}, 4, mismatch},
        {"a name twice", with_list(v2, twice), {}, 4, "ERROR: The pack textures is refused: it names tex/a.png twice."},
        {"a member the list does not name", with_list(v2, listed_big), {}, 4, mismatch},
        {"a cut download", cut, whole, 4,
         "ERROR: The download of textures is damaged: SHA-256 " + tools_sha256(cut) + ", size " +
             std::to_string(cut.size()) + "; expected " + tools_sha256(whole) + ", size " +
             std::to_string(whole.size()) + "."},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        write_file(s.srv + "/textures.zip", c.served);
        // Where announced is left empty the manifest describes the served bytes correctly. The
        // download then passes, and only the check against the file list can refuse the pack.
        std::string bad = manifest_line("textures", "2", "hd", "textures.zip",
                                        c.announced.empty() ? c.served : c.announced);
        // Each case runs on an empty folder first and then over an installed version 1. That
        // version is installed with the good manifest before the bad one takes its place.
        for (bool older : {false, true}) {
            std::map<std::string, std::string> before;
            std::string record;
            if (older) {
                s.manifest = manifest_line("textures", "1", "hd", "v1.zip", v1_zip);
                s.write_manifest();
                ASSERT_EQ(s.run("install textures").code, 0);
                before = tree(s.root + "/hd");
                record = file_text(s.root + "/content/installed/textures.txt");
            }
            s.manifest = bad;
            s.write_manifest();
            ContentRun r = s.run("install textures");
            EXPECT_EQ(r.code, c.code) << r.text();
            ASSERT_FALSE(r.lines.empty());
            EXPECT_EQ(r.lines.back(), c.last);
            EXPECT_EQ(r.count("ERROR: "), 1);
            EXPECT_FALSE(path_exists(s.root + "/content/download"));
            if (!older) {
                // From the second case on this also needs the removal at the end of the case
                // before to have taken the emptied hd folder with it.
                EXPECT_FALSE(path_exists(s.root + "/hd")) << r.text();
                EXPECT_FALSE(path_exists(s.root + "/content/installed/textures.txt"));
                continue;
            }
            // The files must be the same as before the attempt, by name and content: no new file,
            // and none of the old ones gone or replaced.
            EXPECT_EQ(tree(s.root + "/hd"), before) << r.text();
            EXPECT_EQ(file_text(s.root + "/content/installed/textures.txt"), record);
            // Verify compares the files with the record, so code 0 shows that the old record and
            // the old files still belong together.
            r = s.run("verify textures");
            EXPECT_EQ(r.code, 0) << r.text();
            // Clears the folder for the next case, which starts without an installed version.
            ASSERT_EQ(s.run("remove textures").code, 0);
        }
    }
    // The sound version after all that installs as it should.
    s.manifest = manifest_line("textures", "2", "hd", "textures.zip", whole);
    write_file(s.srv + "/textures.zip", whole);
    s.write_manifest();
    ContentRun r = s.run("install textures");
    EXPECT_EQ(r.code, 0) << r.text();
    EXPECT_TRUE(r.has("INFO textures: 3 files are good"));
    std::map<std::string, std::string> want = {{"tex/a.png", "new a"}, {"tex/b.png", "new b"}, {"more/c.png", "new c"}};
    // The map is compared whole, so it also shows that no file of version 1 or of a refused pack
    // is left.
    EXPECT_EQ(tree(s.root + "/hd"), want);
}

// A rename that fails at any step of putting the files in place or of
// writing the record leaves the older version as it was.
TEST(ContentPacks, AnInstallWhoseRenameFailsOrIsKilledAtAnyCallKeepsTheOlderVersion)
{
    ContentSetup s;
    std::vector<uint8_t> v1 = s.add_pack("textures", "1", "hd",
                                         {{"tex/a.png", text_bytes("old a")}, {"old.png", text_bytes("old")}});
    // Keeps version 1 under a second name, as the later half of the test installs it again.
    write_file(s.srv + "/v1.zip", v1);
    // Version 2 changes one file, adds one, adds a link and drops old.png, so an install over
    // version 1 has to replace, add and remove.
    std::vector<uint8_t> v2 = pack_build({{"tex/a.png", text_bytes("new a")}, {"tex/b.png", text_bytes("new b")}},
                                         {{{"tex/link.png", "tex/b.png"}}, {}, false});
    write_file(s.srv + "/v2.zip", v2);
    ASSERT_EQ(s.run("install textures").code, 0);
    std::map<std::string, std::string> older = tree(s.root + "/hd");
    std::string record = file_text(s.root + "/content/installed/textures.txt");
    s.manifest = manifest_line("textures", "2", "hd", "v2.zip", v2);
    s.write_manifest();
    // The variable makes the rename with this number fail. n grows until an install succeeds
    // because it has fewer renames than that, so n ends one above their number.
    int n = 1;
    for (;; n++) {
        SCOPED_TRACE("rename " + std::to_string(n));
        ContentRun r = s.run("install textures", "TARVEN_FAIL_RENAME=" + std::to_string(n));
        if (r.code == 0)
            break;
        EXPECT_EQ(r.code, 5) << r.text();
        EXPECT_EQ(r.lines.back().rfind("ERROR: Cannot write ", 0), 0u) << r.text();
        // Each failed attempt has to undo its earlier renames completely. The next round relies on
        // that, as version 1 is not installed again in between.
        EXPECT_EQ(tree(s.root + "/hd"), older);
        EXPECT_EQ(file_text(s.root + "/content/installed/textures.txt"), record);
        // Ends the loop if the install never succeeds, which would otherwise run for ever.
        ASSERT_LT(n, 20);
    }
    // n is one above the number of renames, so 8 or more means that at least seven of them have
    // failed in turn.
    EXPECT_GT(n, 7); // past the download's, the three files' (aside and in) and the record's renames
    std::map<std::string, std::string> newer = {
        {"tex/a.png", "new a"}, {"tex/b.png", "new b"}, {"tex/link.png", "new b"}};
    EXPECT_EQ(tree(s.root + "/hd"), newer);
    // Killed at any of those renames: the next run puts the older version back.
    s.manifest = manifest_line("textures", "1", "hd", "v1.zip", v1);
    s.write_manifest();
    // Installs version 1 over version 2. The snapshots are taken anew, as they are what each
    // killed run has to come back to.
    ASSERT_EQ(s.run("install textures").code, 0);
    older = tree(s.root + "/hd");
    record = file_text(s.root + "/content/installed/textures.txt");
    s.manifest = manifest_line("textures", "2", "hd", "v2.zip", v2);
    s.write_manifest();
    // Takes up the count found above: the renames 1 to n - 1 are the ones that an install of
    // version 2 reaches.
    for (int k = 1; k < n; k++) {
        SCOPED_TRACE("killed at rename " + std::to_string(k));
        ContentRun killed = s.run("install textures", "TARVEN_KILL_RENAME=" + std::to_string(k));
        ASSERT_NE(killed.code, 0);
        // Code 5 would be an ordinary reported failure, after which the program has cleaned up by
        // itself. Here it has to die without that chance.
        ASSERT_NE(killed.code, 5) << killed.text();
        // A mere list is enough to bring the older version back, so the repair belongs to the
        // start of a run and not to the install command.
        EXPECT_EQ(s.run("list").code, 0);
        EXPECT_EQ(tree(s.root + "/hd"), older);
        EXPECT_EQ(file_text(s.root + "/content/installed/textures.txt"), record);
        // This file beside the record must be gone once the older version is back.
        EXPECT_FALSE(path_exists(s.root + "/content/installed/textures.placing"));
    }
    // Runs without either variable, to show that the many interrupted attempts do not stand in the
    // way of a normal install.
    ASSERT_EQ(s.run("install textures").code, 0);
    EXPECT_EQ(tree(s.root + "/hd"), newer);
}

TEST(ContentPacks, DiskFullDuringTheDownload)
{
    ContentSetup s;
    std::vector<uint8_t> big = tools_text_bytes(300000, 5);
    s.add_pack("textures", "2.0", "hd", {{"big.bin", big}});
    std::string dl = s.work + "/keep.zip";
    write_file(dl, text_bytes("the old download"));
    ContentRun r;
    {
        // The limit of 64 KiB is below the size of the archive. It ends with the block, so the
        // checks and files after it are not affected.
        FileSizeLimit limit(64 * 1024);
        r = s.run("download textures " + dl);
    }
    EXPECT_EQ(r.code, 5) << r.text();
    EXPECT_EQ(r.lines.back(), "ERROR: Cannot write the download of " + s.server.url("textures.zip") + " (disk full?).");
    // The download goes to a .part file first and takes the final name only when complete. That is
    // why the file already there survives the failure.
    EXPECT_FALSE(path_exists(dl + ".part"));
    EXPECT_EQ(file_text(dl), "the old download"); // only its own .part is removed
}

// A pack written by python's zipfile (deflated): the files and _files.txt.
std::vector<uint8_t> py_pack(const std::string &work, const std::vector<PackFile> &files)
{
    std::string dir = work + "/pydir", zip = work + "/py.zip";
    // Clears what an earlier call left, so that no old file or archive gets into the new one.
    tools_run("rm -rf " + dir + " " + zip + " && mkdir -p " + dir);
    std::string list = pack_file_list(files);
    write_file(dir + "/_files.txt", text_bytes(list));
    std::string py = "import zipfile, os\nz = zipfile.ZipFile('" + zip +
                     "', 'w', zipfile.ZIP_DEFLATED)\n"
                     "z.write('" +
                     dir + "/_files.txt', '_files.txt')\n";
    for (const PackFile &f : files) {
        // Each file is stored under its index, so a path with folders needs none here. The real
        // path is given to zipfile as the member name; it goes into a quoted Python string as it
        // is and must not hold a quote.
        write_file(dir + "/" + std::to_string(&f - &files[0]), f.data);
        py += "z.write('" + dir + "/" + std::to_string(&f - &files[0]) + "', '" + f.path + "')\n";
    }
    py += "z.close()\n";
    write_file(work + "/zip.py", text_bytes(py));
    EXPECT_EQ(tools_run("python3 " + work + "/zip.py"), 0);
    return read_file(zip);
}

TEST(ContentPacks, ExtractionNeverWritesThroughALinkAndKeepsTheOldVersionOnFailure)
{
    ContentSetup s;
    s.add_pack("textures", "1", "hd", {{"big.bin", text_bytes("old big")}, {"small.txt", text_bytes("old small")}});
    ASSERT_EQ(s.run("install textures").code, 0);
    // An outside file linked to an installed name: the new version does not write through it.
    ASSERT_EQ(tools_run("echo outside > " + s.work + "/outside && ln -f " + s.work + "/outside " + s.hd("small.txt")),
              0);
    // small.txt stands before the file that is too large, so the pack has a good member ahead of
    // the one that fails.
    std::vector<PackFile> v2 = {{"small.txt", text_bytes("new small")}, {"big.bin", std::vector<uint8_t>(3 << 20, 7)}};
    std::vector<uint8_t> zip = py_pack(s.work, v2);
    // 3 MiB of one repeated byte shrink to very little. The check makes sure that the download
    // stays below the limit and the failure comes from the unpacking.
    ASSERT_LT(zip.size(), 200000u);
    write_file(s.srv + "/textures.zip", zip);
    s.manifest = manifest_line("textures", "2", "hd", "textures.zip", zip);
    s.write_manifest();
    ContentRun r;
    {
        FileSizeLimit limit(1 << 20); // the download fits, the 3 MiB file does not
        r = s.run("install textures");
    }
    EXPECT_EQ(r.code, 5) << r.text();
    EXPECT_EQ(r.lines.back(), "ERROR: Cannot extract big.bin of the pack textures (disk full?).");
    EXPECT_EQ(file_text(s.hd("big.bin")), "old big"); // the old version stays whole
    // New files are written beside the old ones under this ending before they take their place.
    // After a failure none of them may be left, not even that of small.txt.
    EXPECT_FALSE(path_exists(s.hd("big.bin.tarven-new")));
    EXPECT_FALSE(path_exists(s.hd("small.txt.tarven-new")));
    EXPECT_EQ(file_text(s.work + "/outside"), "outside\n");
    // The installed name still belongs to the linked file, so it was not replaced although its own
    // new version would have fitted.
    EXPECT_EQ(file_text(s.hd("small.txt")), "outside\n");
    EXPECT_EQ(file_text(s.root + "/content/installed/textures.txt").rfind("version=1\n", 0), 0u);

    r = s.run("install textures");
    EXPECT_EQ(r.code, 0) << r.text();
    // The same pack installs once the limit is gone, so the failed attempt has left nothing that
    // blocks it.
    EXPECT_EQ(read_file(s.hd("big.bin")), std::vector<uint8_t>(3 << 20, 7));
}

TEST(ContentPacks, VerifyNamesFiveOfManyDamagedFiles)
{
    ContentSetup s;
    std::vector<PackFile> files;
    for (int i = 0; i < 210; i++)
        files.push_back({"f/" + std::to_string(i) + ".txt", text_bytes("file " + std::to_string(i))});
    s.add_pack("many", "1", "hd", files);
    ASSERT_EQ(s.run("install many").code, 0);
    // Files 0 to 199 are deleted and ten stay. Missing files count as damaged ones do.
    for (int i = 0; i < 200; i++)
        unlink(s.hd("f/" + std::to_string(i) + ".txt").c_str());
    ContentRun r = s.run("verify many");
    EXPECT_EQ(r.code, 7);
    EXPECT_EQ(r.count("INFO damaged or missing: "), 5);
    // 210 files give a line after 64, 128 and 192 files and one at the end, which makes four.
    EXPECT_EQ(r.count("PROGRESS "), 4); // after every 64th file and the last
    // Only five files are named, but the total counts all 200.
    EXPECT_EQ(r.lines.back(), "ERROR: The pack many has 200 damaged or missing files of 210.");
}

TEST(ContentPacks, RecordLinesOutsideTheTargetAreNotUsed)
{
    ContentSetup s;
    write_file(s.work + "/victim", text_bytes("victim"));
    std::string line = tools_sha256(text_bytes("victim")) + " 6 ../victim\n";
    ASSERT_EQ(tools_run("mkdir -p " + s.root + "/content/installed"), 0);
    // No pack was installed: the record is written by hand, with its three header lines and one
    // line of digest, size and path.
    write_file(s.root + "/content/installed/evil.txt", text_bytes("version=1\ntarget=hd\ntitle=\n" + line));
    ContentRun r = s.run("verify evil");
    // A path that leads out of the target counts as a damaged file, so verify ends with 7. The
    // removal still succeeds with such a line in the record.
    EXPECT_EQ(r.code, 7);
    EXPECT_TRUE(r.has("INFO damaged or missing: ../victim"));
    EXPECT_EQ(s.run("remove evil").code, 0);
    EXPECT_EQ(file_text(s.work + "/victim"), "victim");
}

TEST(ContentHttp, AnswersInMemory)
{
    ContentSetup s;
    write_file(s.srv + "/manifest.txt", std::vector<uint8_t>()); // an empty answer is a good one
    ContentRun r = s.run("list");
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.lines.empty()) << r.text();
    // One byte above 16 MiB is refused and exactly 16 MiB is accepted further down, which fixes
    // the limit to the byte. The text is a single comment line, so it names no pack.
    write_file(s.srv + "/manifest.txt", std::vector<uint8_t>((16u << 20) + 1, '#'));
    r = s.run("list");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.lines.back(), "ERROR: The answer of " + s.server.url("manifest.txt") + " is larger than 16 MiB.");
    write_file(s.srv + "/manifest.txt", std::vector<uint8_t>(16u << 20, '#'));
    EXPECT_EQ(s.run("list").code, 0);
}

TEST(ContentHttp, TokenAndRedirects)
{
    // The server uses TLS here, so that a redirect from https to plain http can be tried.
    ContentSetup s(true);
    std::vector<uint8_t> zip = s.add_pack("textures", "2.0", "hd", texture_files());
    std::string sha = tools_sha256(zip), size = std::to_string(zip.size());
    // Three packs with the same archive, and so the same size and digest. They differ only in the
    // path, which the server answers with a redirect to another host, to itself or to plain http.
    s.manifest = "textures\t2.0\thd\tto-host/textures.zip\t" + size + "\t" + sha + "\t0\t\n" +
                 "same\t2.0\thd\tto-self/textures.zip\t" + size + "\t" + sha + "\t0\t\n" +
                 "plain\t2.0\thd\tto-http/textures.zip\t" + size + "\t" + sha + "\t0\t\n";
    s.write_manifest();
    write_file(s.root + "/content.ini",
               text_bytes("[content]\nclient_token = secret\nuser_agent = Tester/2\n[update]\nreleases_url=\n"));

    ContentRun r = s.run("install textures");
    EXPECT_EQ(r.code, 0) << r.text();
    r = s.run("install same");
    EXPECT_EQ(r.code, 0) << r.text();
    r = s.run("install plain");
    EXPECT_EQ(r.code, 2);
    // The message gives both the address that was asked and the one it led to. The refusal counts
    // as a failed download, code 2.
    EXPECT_EQ(r.lines.back(), "ERROR: The server sent " + s.server.url("to-http/textures.zip") +
                                  " on to http://127.0.0.1:" + std::to_string(s.server.port) +
                                  "/textures.zip, which is not https: the download was refused.");
    std::vector<std::string> req = s.server.requests();
    // Looks for the first request of a path. The tab after it keeps a longer path with the same
    // start from matching, and "(none)" makes a missing request readable in the failed check.
    auto find = [&](const std::string &path) {
        for (const std::string &l : req)
            if (l.rfind(path + "\t", 0) == 0)
                return l;
        return std::string("(none)");
    };
    // A line of the log holds the path, the token and the user agent. The token goes with the
    // manifest and with the first request for a pack, as both are addressed to the configured
    // server.
    EXPECT_EQ(find("/manifest.txt"), "/manifest.txt\tsecret\tTester/2");
    EXPECT_EQ(find("/to-host/textures.zip"), "/to-host/textures.zip\tsecret\tTester/2");
    // Not along a redirect, to another host or the same one.
    int plain = 0;
    for (const std::string &l : req) {
        if (l.rfind("/textures.zip\t", 0) == 0) {
            // "-" stands for a request without the token. The user agent is still sent after a
            // redirect.
            EXPECT_EQ(l, "/textures.zip\t-\tTester/2");
        }
        plain += l.rfind("/textures.zip\t", 0) == 0;
    }
    // Counts the requests that arrived after a redirect, one for textures and one for same.
    // Without the count the loop above would also pass if none had arrived.
    EXPECT_EQ(plain, 2); // the http one was never asked for

    // Without a header name no header goes, token or not.
    write_file(s.root + "/content.ini", text_bytes("[content]\nclient_header=\nclient_token=secret\n"));
    ASSERT_EQ(s.run("list").code, 0);
    req = s.server.requests();
    // The new settings name no user agent, so the last field is cut off and only path and token
    // are compared.
    EXPECT_EQ(req.back().substr(0, req.back().rfind('\t')), "/manifest.txt\t-");

    // An address with a user part, or plain http to another host: refused before any request.
    ContentRun u = content_run(Program, "--root " + s.root + " --url http://127.0.0.1:1@other.host/ list");
    EXPECT_EQ(u.code, 3);
    EXPECT_EQ(u.lines.back(), "ERROR: The address of the content server is not https: http://127.0.0.1:1@other.host/");
}

} // namespace
