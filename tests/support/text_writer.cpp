/*
 * Builds text files in memory for tests, plain or scrambled, and writes the fixture's engine text
 * file. The fixture path generates the numbered texts, escapes each one, joins them and writes the
 * bytes into the data folder. Escaping comes before joining, so a text with a line break still
 * fills one line and line number matches text number.
 */
#include "tests/support/text_writer.h"

#include <cstdio>
#include <cstdlib>

#include "tests/support/bytes.h"

std::string text_escape(const std::string &s)
{
    std::string out;
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

std::string fixture_engine_text(int n)
{
    char buf[64];
    // Texts 7, 107, 207 and so on hold a line break and their successors a tab, so the fixture
    // exercises both escapes.
    if (n % 100 == 7)
        std::snprintf(buf, sizeof buf, "Engine text %d\nsecond line", n);
    else if (n % 100 == 8)
        std::snprintf(buf, sizeof buf, "Engine\ttext %d", n);
    else
        std::snprintf(buf, sizeof buf, "Engine text %d", n);
    return buf;
}

std::vector<std::string> fixture_engine_texts()
{
    std::vector<std::string> v;
    for (int i = 0; i < 979; i++)
        v.push_back(fixture_engine_text(i));
    return v;
}

std::string text_file_bytes(const std::vector<std::string> &lines, bool crlf, bool final_newline)
{
    std::string out;
    for (size_t i = 0; i < lines.size(); i++) {
        out += lines[i];
        // Without final_newline only the separators between lines are written; an empty list gives
        // an empty string either way.
        if (i + 1 < lines.size() || final_newline)
            out += crlf ? "\r\n" : "\n";
    }
    return out;
}

std::vector<uint8_t> text_scrambled_bytes(const std::vector<std::string> &lines, int rot,
                                          uint8_t xor_key)
{
    std::vector<uint8_t> out;
    // Keeps the shift within 0 to 7: 8 becomes 0, 9 becomes 1.
    rot &= 7;
    for (const std::string &line : lines) {
        for (char ch : line) {
            uint8_t v = (uint8_t)((uint8_t)ch ^ xor_key);
            // Rotates right after the XOR: with key 0 and rot 1, 0x41 is stored as 0xA0.
            uint8_t s = (uint8_t)(rot ? ((v >> rot) | (v << (8 - rot))) : v);
            // Line ends are stored unscrambled, so a scrambled byte equal to one would split the
            // line; with key 0 and rot 1, 0x14 does.
            if (s == '\n') {
                std::fprintf(stderr, "text_scrambled_bytes: byte 0x%02x stores as a newline\n",
                             (uint8_t)ch);
                std::abort();
            }
            out.push_back(s);
        }
        out.push_back('\n');
    }
    return out;
}

void write_fixture_engine_text(const std::string &data_dir)
{
    std::vector<std::string> lines;
    for (const std::string &t : fixture_engine_texts())
        lines.push_back(text_escape(t));
    write_file(data_dir + "/ZOLE.TEX", text_file_bytes(lines));
}
