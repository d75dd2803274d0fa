// The replay driver of a fuzz target in the normal build: runs the target
// over every file of the folders (and files) named on the command line, in
// name order. A folder that does not exist holds no inputs; no input at
// all is a failure. A fault ends the run as it would end the fuzzer.
// An input "x" beside a file "x.end" must come to that designed end: the
// file holds the report ("Error: ..."), or nothing for an input that must
// load without one. Such a regression keeps a fault that was a wrong
// message (an assertion where the data is damaged) from coming back.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace fs = std::filesystem;

static std::vector<uint8_t> read_input(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", p.string().c_str());
        std::exit(1);
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int main(int argc, char **argv)
{
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; i++) {
        fs::path p = fs::absolute(argv[i]); // targets change the working folder
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            for (const fs::directory_entry &e : fs::directory_iterator(p))
                if (e.is_regular_file() && e.path().extension() != ".end")
                    inputs.push_back(e.path());
        } else if (fs::is_regular_file(p, ec)) {
            inputs.push_back(p);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "%s: no inputs\n", argv[0]);
        return 1;
    }
    int failed = 0;
    for (const fs::path &p : inputs) {
        std::fprintf(stderr, "replay %s\n", p.string().c_str());
        std::vector<uint8_t> data = read_input(p);
        static const uint8_t none = 0;
        fuzz_take_ends();
        LLVMFuzzerTestOneInput(data.empty() ? &none : data.data(), data.size());
        std::vector<std::string> ends = fuzz_take_ends();
        fs::path expect_path = p.string() + ".end";
        if (!fs::exists(expect_path))
            continue;
        std::vector<uint8_t> e = read_input(expect_path);
        std::string expect(e.begin(), e.end());
        while (!expect.empty() && (expect.back() == '\n' || expect.back() == '\r'))
            expect.pop_back();
        bool ok = expect.empty() ? ends.empty() : std::find(ends.begin(), ends.end(), expect) != ends.end();
        if (!ok) {
            failed++;
            std::fprintf(stderr, "%s: expected the end \"%s\", got:\n", p.string().c_str(), expect.c_str());
            for (const std::string &s : ends)
                std::fprintf(stderr, "  %s\n", s.c_str());
        }
    }
    if (failed) {
        std::fprintf(stderr, "%s: %d inputs did not end as expected\n", argv[0], failed);
        return 1;
    }
    std::fprintf(stderr, "%s: %zu inputs replayed\n", argv[0], inputs.size());
    return 0;
}
