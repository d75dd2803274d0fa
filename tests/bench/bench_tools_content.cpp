// tarven-content against the programs a user would reach for, side by side
// on the same data, by turns in every iteration: a 200 MB pack over loopback
// against `curl -o`; verifying 2,000 files of which half are hard links
// against `sha256sum` of the distinct ones; installing a pack from the
// loopback server against `curl -o` then `unzip -o` (extraction only, no
// check). Each benchmark has a server and a folder of its own, so that it
// measures the same whatever ran before it. The counter "speed" is the
// peer's time / ours (1.0: as fast).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/guards/bench_dir.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/setups/content_support.h"
#include "tests/support/writers/tools_support.h"

// The environment handed to the spawned programs. It is this process's own, so a variable that
// Served unsets is gone for them too.
extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

const std::string Program = TARVEN_CONTENT_EXE;

// Runs a program with its output on /dev/null; its wall time in seconds.
double run_program(const std::vector<std::string> &args, int *status = nullptr)
{
    // The pointers refer to the strings in args, which outlive the child's run because this
    // function waits for it. posix_spawnp takes non-const pointers, hence the cast, and needs the
    // closing null to find the end.
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // The clock runs from before the spawn until after the wait, so process start and exit count
    // for our program and its peers alike.
    auto t0 = Clock::now();
    pid_t pid;
    // A name without a slash is looked up in PATH, which is how curl, unzip and sha256sum are
    // found.
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // If the spawn fails there is no child to wait for. On Linux the -1 left here does not decode
    // as a normal exit, so the caller's status becomes -1, as it does for a child ended by a
    // signal.
    int st = -1;
    if (rc == 0)
        waitpid(pid, &st, 0);
    if (status)
        *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// A loopback server on a folder of one benchmark, with its own manifest.
struct Served {
    // Declared before the server, so it is constructed first and destroyed last: the server goes
    // before the folder it serves.
    BenchDir dir;
    ContentServer server;
    std::string srv, root;
    bool up = false;
    explicit Served(const std::string &tag) : dir("content-" + tag)
    {
        // With a proxy set, curl could send the loopback requests through it, and the times would
        // include the proxy. This must come before any child is spawned.
        unsetenv("http_proxy");
        unsetenv("https_proxy");
        unsetenv("HTTP_PROXY");
        unsetenv("HTTPS_PROXY");
        unsetenv("all_proxy");
        unsetenv("ALL_PROXY");
        srv = (dir.path / "srv").string();
        root = (dir.path / "root").string();
        tools_run("mkdir -p " + srv + " " + root);
        up = server.start(srv, dir.path.string());
    }
};

// Both programs fetch the same file from the same server. The server and the pack are static, so a
// further call by the library reuses them.
void BM_download_200MB(benchmark::State &st)
{
    static Served s("download");
    static bool made = false;
    if (!s.up) {
        st.SkipWithError("the test server did not start");
        return;
    }
    if (!made) {
        // 200u << 20 is 209,715,200 bytes, the same amount that SetBytesProcessed counts for each
        // iteration.
        std::vector<uint8_t> big = tools_text_bytes(200u << 20, 11);
        write_file(s.srv + "/big.zip", big);
        std::string line = manifest_line("big", "1", "hd", "big.zip", big);
        write_file(s.srv + "/manifest.txt", std::vector<uint8_t>(line.begin(), line.end()));
        made = true;
    }
    std::string out = (s.dir.path / "out.zip").string();
    double t_ours = 0, t_peer = 0;
    for (auto _ : st) {
        int code = 0;
        double a = run_program({Program, "--root", s.root, "--url", s.server.url(), "download", "big", out}, &code);
        if (code != 0)
            st.SkipWithError("tarven-content download failed");
        // Each program starts without an output file. The removal costs neither side, since
        // run_program has already returned its time.
        unlink(out.c_str());
        double b = run_program({"curl", "-s", "-o", out, s.server.url("big.zip")});
        unlink(out.c_str());
        t_ours += a;
        t_peer += b;
        // Only our time becomes the benchmark's time; the peer's shows up in "speed" alone. With
        // 2.0 s for ours and 2.5 s for the peer in total, speed is 1.25.
        st.SetIterationTime(a);
    }
    st.SetBytesProcessed((int64_t)st.iterations() * (200 << 20));
    st.counters["speed"] = t_peer / t_ours;
}
// The count is fixed because the library would otherwise choose it from the manual time, which
// leaves out what the peer costs.
BENCHMARK(BM_download_200MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Builds by hand the tree and the record of an installed pack "v", so verify can run without a
// download or a server.
void BM_verify_2000_linked(benchmark::State &st)
{
    static BenchDir dir("content-verify");
    std::string root = (dir.path / "vroot").string();
    std::string hd = root + "/hd/v";
    tools_run("mkdir -p " + hd + " " + root + "/content/installed");
    std::string record = "version=1\ntarget=hd\ntitle=\n";
    // The argument list of the peer: the program's name first, then the 1,000 files without their
    // links.
    std::vector<std::string> distinct = {"sha256sum"};
    for (int i = 0; i < 1000; i++) {
        // The sizes run from 65,536 to 66,535 bytes, so no two files are equal. Together they hold
        // 66,035,500 bytes; hashing every name, links included, would read twice that.
        std::vector<uint8_t> data = tools_text_bytes(64 * 1024 + (size_t)i, (uint32_t)i);
        std::string name = "v/f" + std::to_string(i) + ".bin", link = "v/l" + std::to_string(i) + ".bin";
        write_file(root + "/hd/" + name, data);
        if (::link((root + "/hd/" + name).c_str(), (root + "/hd/" + link).c_str()) != 0) {
            st.SkipWithError("cannot make the hard links");
            return;
        }
        std::string sha = tools_sha256(data), size = std::to_string(data.size());
        // Two record lines for each file, with the same digest and size: for i = 0 they end in
        // "65536 v/f0.bin" and "65536 v/l0.bin". Paths are relative to root/hd.
        record += sha + " " + size + " " + name + "\n" + sha + " " + size + " " + link + "\n";
        distinct.push_back(root + "/hd/" + name);
    }
    write_file(root + "/content/installed/v.txt", std::vector<uint8_t>(record.begin(), record.end()));
    double t_ours = 0, t_peer = 0;
    for (auto _ : st) {
        int code = 0;
        double a = run_program({Program, "--root", root, "verify", "v"}, &code);
        if (code != 0)
            st.SkipWithError("tarven-content verify failed");
        double b = run_program(distinct);
        t_ours += a;
        t_peer += b;
        st.SetIterationTime(a);
    }
    st.counters["speed"] = t_peer / t_ours;
    // link() fails on a name that exists, so a further call needs the tree gone.
    tools_remove(root);
}
BENCHMARK(BM_verify_2000_linked)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_install_pack(benchmark::State &st)
{
    static Served s("install");
    if (!s.up) {
        st.SkipWithError("the test server did not start");
        return;
    }
    // 2,000 files of 32 KiB of text, deflated by zip.
    static bool made = false;
    // The pack is built once; later calls serve the same zip and manifest.
    if (!made) {
        std::string src = (s.dir.path / "packsrc").string();
        tools_run("mkdir -p " + src + "/t");
        std::vector<PackFile> files;
        for (int i = 0; i < 2000; i++) {
            PackFile f{"t/f" + std::to_string(i) + ".txt", tools_text_bytes(32 * 1024, (uint32_t)i + 5)};
            write_file(src + "/" + f.path, f.data);
            files.push_back(f);
        }
        std::string list = pack_file_list(files);
        write_file(src + "/_files.txt", std::vector<uint8_t>(list.begin(), list.end()));
        // zip runs inside the source folder so that the stored names are relative, such as
        // t/f0.txt, with _files.txt at the top of the archive.
        tools_run("cd " + src + " && zip -q -r -6 " + s.srv + "/pack.zip _files.txt t");
        // The manifest line is made from the finished archive's bytes, so the zip has to be read
        // back first.
        std::vector<uint8_t> zip = read_file(s.srv + "/pack.zip");
        std::string line = manifest_line("pack", "1", "hd", "pack.zip", zip);
        write_file(s.srv + "/manifest.txt", std::vector<uint8_t>(line.begin(), line.end()));
        made = true;
    }
    std::string root = (s.dir.path / "iroot").string(), peer = (s.dir.path / "peer").string();
    double t_ours = 0, t_peer = 0;
    for (auto _ : st) {
        // Both targets are emptied before each iteration, outside the timed runs, so neither
        // program finds files from the previous one.
        tools_remove(root);
        tools_remove(peer);
        tools_run("mkdir -p " + root + " " + peer);
        int code = 0;
        double a = run_program({Program, "--root", root, "--url", s.server.url(), "install", "pack"}, &code);
        if (code != 0)
            st.SkipWithError("tarven-content install failed");
        std::string z = peer + "/pack.zip";
        double b = run_program({"curl", "-s", "-o", z, s.server.url("pack.zip")});
        // The peer's time is the sum of two processes, the download and the extraction.
        b += run_program({"unzip", "-o", "-q", z, "-d", peer});
        t_ours += a;
        t_peer += b;
        st.SetIterationTime(a);
    }
    st.counters["speed"] = t_peer / t_ours;
    tools_remove(root);
    tools_remove(peer);
}
BENCHMARK(BM_install_pack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
