#pragma once
// Writers of the engine text file ("zole.tex") and its scrambled form
// ("quendar.txb").
#include <cstdint>
#include <string>
#include <vector>

// Turns newline, tab and backslash into the file's escapes \n, \t and \\.
std::string text_escape(const std::string &s);

// The invented text n of the fixture set ("Engine text 12"; a few carry a
// newline or tab to exercise the escapes), or a word of our own for the
// texts of the menus and the action labels ("Turn left").
std::string fixture_engine_text(int n);
// The 979 fixture texts, as the program sees them after loading.
std::vector<std::string> fixture_engine_texts();

// A text file from lines as stored (escapes already in place).
std::string text_file_bytes(const std::vector<std::string> &lines, bool crlf = false, bool final_newline = true);

// The scrambled file: each line byte b is stored as s with
// rotl(s, rot) ^ xor_key == b; newlines stay plain. Aborts when a stored
// byte would be a newline (the line would be cut on reading).
std::vector<uint8_t> text_scrambled_bytes(const std::vector<std::string> &lines, int rot, uint8_t xor_key);

// Writes the fixture's "ZOLE.TEX" (named in capitals like the release) into the data folder.
void write_fixture_engine_text(const std::string &data_dir);
