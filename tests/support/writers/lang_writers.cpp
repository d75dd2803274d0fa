// Language-folder test files; the PNG encoder is stb_image_write.
#include "tests/support/writers/lang_writers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "engine/base/datafiles.h"
#include "tests/support/setups/args_setup.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

// Formats catalog, subtitle and PNG data in memory, and switches the engine's global folders,
// arguments and log sink over for a language test. lang_dirs_open and lang_dirs_close belong
// together and must not be nested: the previous sink is kept in a single static pointer, which a
// second open would overwrite with the capturing function itself.
std::string catalog_entry_text(const std::string &id, const std::string &en, const std::string &tr,
                               const std::string &gender, const std::string &plural)
{
    std::string s = "id: " + id + "\n";
    if (!en.empty())
        s += "en: " + en + "\n";
    if (!tr.empty())
        s += "tr: " + tr + "\n";
    if (!gender.empty())
        s += "gender: " + gender + "\n";
    if (!plural.empty())
        s += "plural: " + plural + "\n";
    return s + "\n";
}

std::string srt_cue(int number, const std::string &timing, const std::vector<std::string> &lines, bool final_blank)
{
    std::string s = std::to_string(number) + "\n" + timing + "\n";
    for (const auto &l : lines)
        s += l + "\n";
    if (final_blank)
        s += "\n";
    return s;
}

// The remainders keep each field in its range: 3723004 ms gives "01:02:03,004".
static std::string srt_clock(int32_t ms)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d,%03d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
    return buf;
}

std::string srt_timing(int32_t start_ms, int32_t end_ms)
{
    return srt_clock(start_ms) + " --> " + srt_clock(end_ms);
}

static void png_append(void *context, void *data, int size)
{
    // The context is the vector that png_bytes passes; appending keeps the result right however
    // many pieces arrive.
    auto *out = (std::vector<uint8_t> *)context;
    out->insert(out->end(), (uint8_t *)data, (uint8_t *)data + size);
}

std::vector<uint8_t> png_bytes(int w, int h, const std::vector<uint8_t> &rgba)
{
    std::vector<uint8_t> out;
    // The size is checked before the encoder runs, since that reads w * h * 4 bytes: a 2 x 3
    // picture needs exactly 24.
    if (rgba.size() != (size_t)w * (size_t)h * 4 ||
        !stbi_write_png_to_func(png_append, &out, w, h, 4, rgba.data(), w * 4)) {
        std::fprintf(stderr, "png_bytes: cannot encode %dx%d\n", w, h);
        std::abort();
    }
    return out;
}

std::vector<uint8_t> rgba_fill(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    std::vector<uint8_t> v;
    v.reserve((size_t)w * (size_t)h * 4);
    for (int i = 0; i < w * h; i++) {
        v.push_back(r);
        v.push_back(g);
        v.push_back(b);
        v.push_back(a);
    }
    return v;
}

void lang_set_args(std::vector<std::string> args)
{
    set_args(std::move(args));
}

std::vector<std::string> Lang_log_lines;
static void (*Lang_old_sink)(const char *);

static void lang_capture_log(const char *line)
{
    Lang_log_lines.push_back(line);
}

bool lang_logged(const std::string &text)
{
    return std::any_of(Lang_log_lines.begin(), Lang_log_lines.end(),
                       [&](const std::string &l) { return l.find(text) != std::string::npos; });
}

std::string lang_dirs_open(const std::string &name, const std::string &install)
{
    namespace fs = std::filesystem;
    // The process id keeps test programs that run at the same time out of each other's folders; a
    // leftover tree under the same name is removed first.
    fs::path root = fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    fs::remove_all(root);
    // Of the three folders only "data" is created with the root; a test that needs files in the
    // others has to make them.
    fs::create_directories(root / "data");
    fs::path inst = install.empty() ? root : root / install;
    Zol_num_dirs = 1;
    std::snprintf(Zol_dirs[0], ZOL_DIR_LEN, "%s", (root / "data").c_str());
    std::snprintf(Zol_user_dir, ZOL_DIR_LEN, "%s", (root / "user").c_str());
    std::snprintf(Zol_install_dir, ZOL_DIR_LEN, "%s", inst.c_str());
    zol_hd_dir_reset();
    lang_set_args({});
    // The old sink must be saved before it is replaced, or closing could not put it back.
    Lang_old_sink = Zol_log_sink;
    Zol_log_sink = lang_capture_log;
    Lang_log_lines.clear();
    return root.string();
}

void lang_dirs_close(const std::string &root)
{
    // The captured lines are not cleared here, so lang_logged still answers after closing; the
    // next open empties them.
    Zol_log_sink = Lang_old_sink;
    Zol_num_dirs = 0;
    Zol_user_dir[0] = 0;
    Zol_install_dir[0] = 0;
    zol_hd_dir_reset();
    lang_set_args({});
    std::filesystem::remove_all(root);
}
