#pragma once
// Level-script test data: a byte-code assembler, the scrambler of RIZU.DAT
// with an invented key phrase, the index RIZU.QMV and the key file.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Byte-code assembler, statement by statement.
struct ScriptAsm {
    std::vector<uint8_t> b;

    ScriptAsm &code(int c)
    {
        b.push_back((uint8_t)c);
        return *this;
    }
    // A number: lower-case hexadecimal and a zero.
    ScriptAsm &num(unsigned v);
    // A number written as given ("3ff", "xyz").
    ScriptAsm &numstr(const std::string &s) { return text(s); }
    // One zero-terminated string (a text alternative).
    ScriptAsm &text(const std::string &s);
    ScriptAsm &label(unsigned v) { return code(203).num(v); }
    ScriptAsm &seg_label(unsigned seg) { return code(203).code(231).num(seg); }
    // SAY: the speech, replies (label, text), the end of the list.
    ScriptAsm &say(const std::string &speech, const std::vector<std::pair<unsigned, std::string>> &replies);
    ScriptAsm &go(unsigned label) { return code(199).num(label); }
    // IF with the condition bytes given, THEN; ELSE and END of a depth.
    ScriptAsm &if_then(const std::vector<uint8_t> &cond);
    ScriptAsm &else_(int depth) { return code(243 + depth); }
    ScriptAsm &end_if(int depth) { return code(248 + depth); }
    ScriptAsm &end() { return code(204); }
    ScriptAsm &bytes(const std::vector<uint8_t> &v);
    size_t size() const { return b.size(); }
};

// An invented key: a 69-character phrase and its zero, and the mask.
struct ScriptTestKey {
    uint8_t phrase[70];
    uint8_t mask;
};
// The test phrase; a seed other than 0 stirs it (detection tests).
ScriptTestKey script_test_key(uint32_t seed = 0);
// Scrambles a body by the phrase itself (byte k >= 1 XORs phrase[k mod 70]
// and phrase[(2^32 - 1 - k) mod 70]).
std::vector<uint8_t> script_scramble(const ScriptTestKey &key, const std::vector<uint8_t> &body);

// One index entry as written (for bad entries too).
struct ScriptEntry {
    uint16_t id;
    uint16_t length;
    uint32_t offset;
};
// RIZU.QMV and RIZU.DAT of the bodies (id, body) in that order.
struct ScriptFiles {
    std::vector<uint8_t> qmv, dat;
    std::vector<ScriptEntry> entries;
};
ScriptFiles script_files(const ScriptTestKey &key, const std::vector<std::pair<int, std::vector<uint8_t>>> &bodies);
std::vector<uint8_t> script_qmv(const std::vector<ScriptEntry> &entries);
// The key file: "ZSK1", mask, the 70-byte stream, optionally the line.
std::vector<uint8_t> script_key_file(const ScriptTestKey &key, const std::string &line54 = "");
// The key stream S[j] = phrase[j] ^ phrase[(45 - j) mod 70].
std::vector<uint8_t> script_key_stream(const ScriptTestKey &key);

// The fixture's level scripts: RIZU.QMV and RIZU.DAT scrambled with the
// test key, and its key file. Script 1 is the innkeeper of GSINN
// (FIXTURE_TALKER): label 1 says a greeting with the replies "Who are
// you?" (label 2) and "Have you anything for me?" (label 3); label 3 gives
// three sling stones (misc 3) into the inventory, sets global flag 60 and
// says a last line without replies.
constexpr int FIXTURE_TALKER_SCRIPT = 1;
constexpr int FIXTURE_TALKER_GFLAG = 60;
void write_fixture_scripts(const std::string &data_dir);

// The three traders' bodies with the lengths, end bytes and jumps their
// shops and the caster repair expect: Dolk (script 2, 10877 bytes), Selvine
// (script 4, 16710) and Tovrin (script 5, 6055). Each starts at label 1
// with a line of its own and a jump on into its old talk.
std::vector<uint8_t> fixture_dolk_body(void);
std::vector<uint8_t> fixture_selvine_body(void);
std::vector<uint8_t> fixture_tovrin_body(void);

// Bodies meeting the repairs of the release's scripts. Script 54 (10719
// bytes) with the speech line (the fixture's key file holds
// FIXTURE_KORVAN_LINE) before the counter statement the jump replaces.
constexpr const char *FIXTURE_KORVAN_LINE = "Off with you now!";
std::vector<uint8_t> fixture_korvan_body(const std::string &line = FIXTURE_KORVAN_LINE);
// Script 254 (4313 bytes): label 1 says the adventurer's line at 3890 (no
// replies), then goes to label 21, whose stop statement 200 is at 3998.
std::vector<uint8_t> fixture_quorim_body(void);
// Script 255: label 1 gives misc 27 into the inventory and says, at 3180,
// the line about the key it gave; label 2 says a line of its own.
std::vector<uint8_t> fixture_captain_body(void);

// The block the caster repair appends to Selvine's body at 16710, as its
// listing reads (labels fa, fb, 3b7, 196, 197, 3b8).
std::vector<uint8_t> listing_caster_block(void);
