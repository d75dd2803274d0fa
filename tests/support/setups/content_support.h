#pragma once
// Test helpers of the content manager: a file server on 127.0.0.1 (plain or
// TLS with a test authority), pack archives with their file lists, manifest
// lines, and runs of tarven-content with the proxy variables cleared.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ContentServer {
    std::string dir; // served folder
    std::string log; // one line per request: path, client header, user agent
    std::string ca;  // the test authority's certificate (TLS only)
    int port = 0;
    int pid = -1;
    bool tls = false;
    // Starts python's server on dir; with tls a test authority and a server
    // certificate for 127.0.0.1 and localhost are made in work first.
    bool start(const std::string &served, const std::string &work, bool with_tls = false);
    void stop();
    ~ContentServer() { stop(); }
    std::string url(const std::string &path = "") const;
    std::vector<std::string> requests() const;
};

struct PackFile {
    std::string path;
    std::vector<uint8_t> data;
};

struct PackOptions {
    std::vector<std::pair<std::string, std::string>> links; // new path, file path
    std::vector<PackFile> extra;                            // members outside the file list
    bool no_list = false;                                   // without _files.txt
};

// The _files.txt text of the files.
std::string pack_file_list(const std::vector<PackFile> &files);
// A pack archive: _files.txt, _links.txt when there are links, the files.
std::vector<uint8_t> pack_build(const std::vector<PackFile> &files, const PackOptions &opt = {});
// One manifest line for a pack file of those bytes.
std::string manifest_line(const std::string &name, const std::string &version, const std::string &target,
                          const std::string &file, const std::vector<uint8_t> &bytes, const std::string &title = "");

struct ContentRun {
    int code = -1;
    std::vector<std::string> lines;
    bool has(const std::string &line) const;
    int count(const std::string &prefix) const;
    std::string text() const;
};
// Runs tarven-content with the arguments (a shell word list), standard error
// dropped, the proxy variables cleared, env put in front; ended after 120 s.
ContentRun content_run(const std::string &program, const std::string &args, const std::string &env = "");

// The bytes of a text; whether a path names anything (a link counts as
// itself); a file's bytes as text (empty when it cannot be read).
std::vector<uint8_t> text_bytes(const std::string &s);
bool path_exists(const std::string &path);
std::string file_text(const std::string &path);
