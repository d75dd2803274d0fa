// Test helpers of the content manager: the file server, pack archives,
// manifest lines and runs of tarven-content.
#include "tests/support/setups/content_support.h"

#include <fstream>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "tests/support/writers/bytes.h"
#include "tests/support/writers/tools_support.h"

// Serves a folder over HTTP or HTTPS from a child python process, builds pack archives and
// manifest text in memory, and runs a program through the shell with its output split into lines.
// The server and the test talk through files in the work folder: the child writes its port there
// once, and the request log is read again at each requests() call. start() overwrites the stored
// pid, so a running server has to be stopped before the same object starts another.
static std::string slurp(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

static bool make_authority(const std::string &work)
{
    // The path goes into the shell command unquoted, so it must hold no spaces or shell
    // characters.
    std::string w = work + "/";
    std::ofstream(w + "san.cnf") << "subjectAltName=IP:127.0.0.1,DNS:localhost\n";
    // Three steps joined by &&, each needing the files of the one before: a self-signed authority,
    // a server key with its request, and the request signed by that authority. san.cnf is already
    // closed here, and its names let a client accept the certificate for 127.0.0.1.
    std::string cmd = "cd " + w +
                      " && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 "
                      "-subj /CN=TarvenTestCA >/dev/null 2>&1 && openssl req -newkey rsa:2048 -nodes -keyout srv.key "
                      "-out srv.csr -subj /CN=127.0.0.1 >/dev/null 2>&1 && openssl x509 -req -in srv.csr -CA ca.pem "
                      "-CAkey ca.key -CAcreateserial -out srv.pem -days 2 -extfile san.cnf >/dev/null 2>&1";
    return tools_run(cmd) == 0;
}

bool ContentServer::start(const std::string &served, const std::string &work, bool with_tls)
{
    dir = served;
    log = work + "/requests.log";
    tls = with_tls;
    std::string port_file = work + "/port";
    // A port file left by an earlier run would end the wait below at once with the wrong port.
    unlink(port_file.c_str());
    std::ofstream(log).close();
    if (tls) {
        if (!make_authority(work))
            return false;
        ca = work + "/ca.pem";
    }
    std::string script = TARVEN_SOURCE_DIR "/tests/support/setups/content_server.py";
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        std::string cert = work + "/srv.pem", key = work + "/srv.key";
        if (tls)
            execlp("python3", "python3", script.c_str(), "--dir", dir.c_str(), "--log", log.c_str(), "--port-file",
                   port_file.c_str(), "--cert", cert.c_str(), "--key", key.c_str(), (char *)nullptr);
        else
            execlp("python3", "python3", script.c_str(), "--dir", dir.c_str(), "--log", log.c_str(), "--port-file",
                   port_file.c_str(), (char *)nullptr);
        // Reached only when exec failed. _exit leaves the stdio buffers and exit handlers copied
        // from the parent alone, and the parent's waitpid then makes start() return false.
        _exit(127);
    }
    pid = child;
    for (int i = 0; i < 200; i++) { // at most 10 s
        std::string p = slurp(port_file);
        // A missing file and one not yet written both read as empty, so either means another wait.
        if (!p.empty()) {
            port = atoi(p.c_str());
            return port > 0;
        }
        int st;
        if (waitpid(pid, &st, WNOHANG) == pid) {
            // The child is already reaped; clearing pid keeps stop() from signalling a number the
            // system may have given to another process.
            pid = -1;
            return false;
        }
        struct timespec ts = {0, 50 * 1000 * 1000};
        nanosleep(&ts, nullptr);
    }
    // After the time limit pid stays set, so stop() or the destructor still ends the child.
    return false;
}

void ContentServer::stop()
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        int st;
        waitpid(pid, &st, 0);
    }
    pid = -1;
}

std::string ContentServer::url(const std::string &path) const
{
    return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port) + "/" + path;
}

std::vector<std::string> ContentServer::requests() const
{
    std::vector<std::string> out;
    std::string text = slurp(log);
    size_t at = 0, nl;
    // Only lines ended by a newline count: "a\nb" gives just "a", so a half-written last request
    // is left out.
    while ((nl = text.find('\n', at)) != std::string::npos) {
        out.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    return out;
}

std::string pack_file_list(const std::vector<PackFile> &files)
{
    std::string list;
    for (const PackFile &f : files)
        list += tools_sha256(f.data) + " " + std::to_string(f.data.size()) + " " + f.path + "\n";
    return list;
}

std::vector<uint8_t> pack_build(const std::vector<PackFile> &files, const PackOptions &opt)
{
    std::vector<tools_zip_member> m;
    // The list covers files alone; the members of opt.extra go into the archive without an entry
    // in it.
    if (!opt.no_list) {
        std::string list = pack_file_list(files);
        m.emplace_back("_files.txt", std::vector<uint8_t>(list.begin(), list.end()));
    }
    if (!opt.links.empty()) {
        std::string links;
        for (const auto &l : opt.links)
            links += l.first + "\t" + l.second + "\n";
        m.emplace_back("_links.txt", std::vector<uint8_t>(links.begin(), links.end()));
    }
    for (const PackFile &f : files)
        m.emplace_back(f.path, f.data);
    for (const PackFile &f : opt.extra)
        m.emplace_back(f.path, f.data);
    return tools_zip_build(m);
}

std::string manifest_line(const std::string &name, const std::string &version, const std::string &target,
                          const std::string &file, const std::vector<uint8_t> &bytes, const std::string &title)
{
    // Eight fields parted by tabs, the seventh fixed at 0. An empty title still leaves its tab
    // before the newline.
    return name + "\t" + version + "\t" + target + "\t" + file + "\t" + std::to_string(bytes.size()) + "\t" +
           tools_sha256(bytes) + "\t0\t" + title + "\n";
}

bool ContentRun::has(const std::string &line) const
{
    for (const std::string &l : lines)
        if (l == line)
            return true;
    return false;
}

int ContentRun::count(const std::string &prefix) const
{
    int n = 0;
    // The comparison adds 1 or 0. A line shorter than the prefix does not match, and an empty
    // prefix counts every line.
    for (const std::string &l : lines)
        n += l.compare(0, prefix.size(), prefix) == 0;
    return n;
}

std::string ContentRun::text() const
{
    std::string t;
    for (const std::string &l : lines)
        t += l + "\n";
    return t;
}

ContentRun content_run(const std::string &program, const std::string &args, const std::string &env)
{
    // The caller's env stands after the -u options, so it can set a proxy variable again for one
    // run.
    ContentRun r;
    std::string out;
    // The program gets the file size signal at its default, as from a
    // user's shell, whatever the test ignores for itself.
    r.code = tools_run(
        "env --default-signal=XFSZ -u http_proxy -u https_proxy -u HTTP_PROXY -u HTTPS_PROXY -u all_proxy -u ALL_PROXY "
        "-u no_proxy -u NO_PROXY " +
            env + " timeout 120 " + program + " " + args + " 2>/dev/null",
        &out);
    size_t at = 0, nl;
    while ((nl = out.find('\n', at)) != std::string::npos) {
        r.lines.push_back(out.substr(at, nl - at));
        at = nl + 1;
    }
    return r;
}

std::vector<uint8_t> text_bytes(const std::string &s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

bool path_exists(const std::string &path)
{
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    return lstat(path.c_str(), &st) == 0;
}

std::string file_text(const std::string &path)
{
    std::vector<uint8_t> b = read_file(path);
    return std::string(b.begin(), b.end());
}
