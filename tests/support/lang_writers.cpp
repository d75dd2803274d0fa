// Language-folder test files; the PNG encoder is stb_image_write.
#include "tests/support/lang_writers.h"

#include <cstdio>
#include <cstdlib>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

// Only the id line is unconditional. Values go in as given, with no escaping of line ends, and the
// extra newline at the end leaves a blank line that separates entries joined together.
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

std::string srt_cue(int number, const std::string &timing, const std::vector<std::string> &lines,
                    bool final_blank)
{
    std::string s = std::to_string(number) + "\n" + timing + "\n";
    for (const auto &l : lines)
        s += l + "\n";
    if (final_blank)
        s += "\n";
    return s;
}

// Each unit is cut out by division, then wrapped by the remainder: 3723004 ms gives 01:02:03,004.
// Hours are not wrapped, so they widen past two digits from 100 hours on.
static std::string srt_clock(int32_t ms)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d,%03d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return buf;
}

std::string srt_timing(int32_t start_ms, int32_t end_ms)
{
    return srt_clock(start_ms) + " --> " + srt_clock(end_ms);
}

// The encoder's write callback: context is the vector that png_bytes passes, and appending keeps
// the bytes whole however many calls deliver them.
static void png_append(void *context, void *data, int size)
{
    auto *out = (std::vector<uint8_t> *)context;
    out->insert(out->end(), (uint8_t *)data, (uint8_t *)data + size);
}

std::vector<uint8_t> png_bytes(int w, int h, const std::vector<uint8_t> &rgba)
{
    std::vector<uint8_t> out;
    // The size is checked first because the encoder reads w * h * 4 bytes through a bare pointer;
    // a 2x3 picture needs exactly 24. The last argument is the row stride, without padding.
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
