// Level-script test data.
#include "tests/support/writers/script_writer.h"

#include <algorithm>

#include <cstdio>
#include <cstring>

#include "tests/support/writers/bytes.h"

// Assembles level scripts as byte code, scrambles them and writes them with their index and key
// file. The assembler's methods append to one buffer and return the assembler, so statements chain
// in the order they are stored. Each finished body is scrambled on its own and added to the data,
// and the index records its id, length and offset. The larger fixture bodies place short pieces of
// code at fixed offsets in filler, so a change in one piece's length must not run into the next.
ScriptAsm &ScriptAsm::num(unsigned v)
{
    char s[16];
    std::snprintf(s, sizeof s, "%x", v);
    return text(s);
}

ScriptAsm &ScriptAsm::text(const std::string &s)
{
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
    return *this;
}

// An empty reply list still writes the closing 206, straight after the speech.
ScriptAsm &ScriptAsm::say(const std::string &speech, const std::vector<std::pair<unsigned, std::string>> &replies)
{
    code(205).text(speech);
    for (const auto &r : replies)
        code(207).num(r.first).text(r.second);
    return code(206);
}

// The condition goes in raw between 242 and 243, so the caller supplies any zero terminators it
// needs.
ScriptAsm &ScriptAsm::if_then(const std::vector<uint8_t> &cond)
{
    code(242);
    bytes(cond);
    return code(243);
}

ScriptAsm &ScriptAsm::bytes(const std::vector<uint8_t> &v)
{
    b.insert(b.end(), v.begin(), v.end());
    return *this;
}

ScriptTestKey script_test_key(uint32_t seed)
{
    static const char phrase[] = "Seven lanterns hum over the quiet harbour while a grey owl counts two";
    static_assert(sizeof phrase == 70, "69 characters and a zero");
    ScriptTestKey k{};
    std::memcpy(k.phrase, phrase, 69);
    k.phrase[69] = 0;
    k.mask = 0x5A;
    uint32_t x = seed;
    // Seed 0 skips the loop and keeps the plain phrase and mask. Otherwise each step gives a
    // character from 32 to 126, never zero, so the zero at index 69 stays the only one.
    for (int i = 0; seed && i < 69; i++) {
        x = x * 1103515245u + 12345u;
        k.phrase[i] = (uint8_t)(32 + ((x >> 16) % 95));
    }
    if (seed)
        k.mask = (uint8_t)(x >> 24);
    return k;
}

std::vector<uint8_t> script_scramble(const ScriptTestKey &key, const std::vector<uint8_t> &body)
{
    std::vector<uint8_t> out(body);
    if (out.empty())
        return out;
    // Byte 0 uses the mask alone; the phrase covers the rest.
    out[0] ^= key.mask;
    // 2^32 - 1 leaves 45 when divided by 70, so byte 1 uses phrase[1] and phrase[44], and the
    // pattern repeats every 70 bytes. Since XOR undoes itself, a second call with the same key
    // restores the body.
    for (uint32_t k = 1; k < out.size(); k++)
        out[k] ^= (uint8_t)(key.phrase[k % 70] ^ key.phrase[(4294967295u - k) % 70]);
    return out;
}

std::vector<uint8_t> script_qmv(const std::vector<ScriptEntry> &entries)
{
    std::vector<uint8_t> q;
    for (const ScriptEntry &e : entries) {
        // Eight bytes an entry, low byte first: id 509 is stored as 0xFD, 0x01.
        const uint8_t rec[8] = {
            (uint8_t)e.id,     (uint8_t)(e.id >> 8),     (uint8_t)e.length,         (uint8_t)(e.length >> 8),
            (uint8_t)e.offset, (uint8_t)(e.offset >> 8), (uint8_t)(e.offset >> 16), (uint8_t)(e.offset >> 24)};
        q.insert(q.end(), rec, rec + 8);
    }
    return q;
}

ScriptFiles script_files(const ScriptTestKey &key, const std::vector<std::pair<int, std::vector<uint8_t>>> &bodies)
{
    ScriptFiles f;
    for (const auto &body : bodies) {
        std::vector<uint8_t> s = script_scramble(key, body.second);
        // The offset is the data's size before this body is appended, so the entry must come
        // first. The length is cut to 16 bits, which limits a body to 65535 bytes.
        f.entries.push_back({(uint16_t)body.first, (uint16_t)s.size(), (uint32_t)f.dat.size()});
        f.dat.insert(f.dat.end(), s.begin(), s.end());
    }
    f.qmv = script_qmv(f.entries);
    return f;
}

std::vector<uint8_t> script_key_stream(const ScriptTestKey &key)
{
    std::vector<uint8_t> s(70);
    // The remainder of a negative number is negative in C++, so 70 is added: j = 50 gives -5, then
    // 65.
    for (int j = 0; j < 70; j++)
        s[j] = (uint8_t)(key.phrase[j] ^ key.phrase[((45 - j) % 70 + 70) % 70]);
    return s;
}

std::vector<uint8_t> script_key_file(const ScriptTestKey &key, const std::string &line54)
{
    std::vector<uint8_t> f = {'Z', 'S', 'K', '1', key.mask};
    std::vector<uint8_t> s = script_key_stream(key);
    f.insert(f.end(), s.begin(), s.end());
    // The signature, mask and stream take 75 bytes. A line adds one length byte and its text
    // without a zero, so it can hold at most 255 characters; an empty line adds nothing.
    if (!line54.empty()) {
        f.push_back((uint8_t)line54.size());
        f.insert(f.end(), line54.begin(), line54.end());
    }
    return f;
}

static std::vector<uint8_t> fixture_talker_body(void)
{
    ScriptAsm a;
    // Numbers are stored in hexadecimal, so this label reads "3e8" in the body.
    a.label(1000).text("The innkeeper nods.").end();
    a.label(1).say("Welcome to the inn, traveller.", {{2, "Who are you?"}, {3, "Have you anything for me?"}}).end();
    a.label(2).say("I keep this place, and I keep it quiet.", {}).end();
    a.label(3).code(191).code(166).num(3).code(228).num(0xffff);
    a.code(197).code(9).num(FIXTURE_TALKER_GFLAG);
    a.say("Take these stones, and mind the cellar.", {}).end();
    return a.b;
}

// A body of n bytes (zeros) with byte code put at places; the last byte is
// the end statement.
static std::vector<uint8_t> script_body_at(size_t n, const std::vector<std::pair<size_t, ScriptAsm>> &parts)
{
    std::vector<uint8_t> b(n, 0);
    // Later parts overwrite earlier ones where they overlap, and bytes past n are dropped. The end
    // statement goes in last and replaces whatever lies there, so n must be at least 1.
    for (const auto &p : parts)
        for (size_t i = 0; i < p.second.b.size() && p.first + i < n; i++)
            b[p.first + i] = p.second.b[i];
    b[n - 1] = 204;
    return b;
}

std::vector<uint8_t> fixture_dolk_body(void)
{
    // The first part takes 3 + 1 + 461 = 465 bytes, which leaves zeros up to the jump at 472.
    return script_body_at(10877, {{0, ScriptAsm().label(1).code(190).text(std::string(460, 'd'))},
                                  {472, ScriptAsm().go(6)},
                                  {2000, ScriptAsm().label(6).say("Dolk's old words.", {{0x1c, "Bye."}}).end()},
                                  {2100, ScriptAsm().label(0x1c).end()}});
}

std::vector<uint8_t> fixture_selvine_body(void)
{
    return script_body_at(16710, {{0, ScriptAsm().label(1).go(0x1e)},
                                  {2000, ScriptAsm().label(0x1e).say("Selvine's scrolls.", {{0x3de, "Bye."}}).end()},
                                  {2100, ScriptAsm().label(0x3de).end()},
                                  {8384, ScriptAsm().go(0x1e)},
                                  {10404, ScriptAsm().go(0xcd)},
                                  {11306, ScriptAsm().go(0x3b6)},
                                  {14104, ScriptAsm().go(0x195)},
                                  {15139, ScriptAsm().go(0x3b6)},
                                  {15304, ScriptAsm().code(207).num(0x1e)},
                                  {15586, ScriptAsm().code(207).num(0x1e)}});
}

std::vector<uint8_t> fixture_tovrin_body(void)
{
    // The 316 characters are chosen to fit: 3 for the label, 1 for code 190 and 317 for the text
    // end exactly at 321, where the jump starts.
    return script_body_at(6055, {{0, ScriptAsm().label(1).code(190).text(std::string(316, 'x'))},
                                 {321, ScriptAsm().go(4)},
                                 {596, ScriptAsm().go(0xf)},
                                 {945, ScriptAsm().go(0xf)},
                                 {1403, ScriptAsm().go(0xf)},
                                 {2000, ScriptAsm().label(4).say("Old words.", {{1, "ok"}}).end()},
                                 {3000, ScriptAsm().label(0xf).say("First words.", {{1, "ok"}}).end()}});
}

std::vector<uint8_t> fixture_korvan_body(const std::string &line)
{
    std::vector<uint8_t> b(10719, 'x');
    // The last five bytes are what go(0x320) would write.
    const uint8_t flag_goto[] = {197, 5, 21, 'a', 0, 199, '3', '2', '0', 0};
    const uint8_t counter[] = {224, 21, '6', 0, '~', 'd', 0, 247};
    std::copy(flag_goto, flag_goto + 10, b.begin() + 5037);
    std::copy(line.begin(), line.end(), b.begin() + 5176);
    // Copied after the line, so a line longer than 5232 - 5176 = 56 bytes loses its tail here.
    std::copy(counter, counter + 8, b.begin() + 5232);
    b[10718] = 204;
    return b;
}

std::vector<uint8_t> fixture_quorim_body(void)
{
    // A two-digit label takes four bytes, so the part at 3886 puts its SAY at 3890 and the part at
    // 3994 puts code 200 at 3998.
    return script_body_at(
        4313, {{0, ScriptAsm().label(1).go(0x20)},
               {3886, ScriptAsm().label(0x20).say("I am told that it was done by an adventurer.", {}).go(0x21)},
               {3994, ScriptAsm().label(0x21).code(200)}});
}

std::vector<uint8_t> fixture_captain_body(void)
{
    // The label's four bytes and the SAY code put the speech text at 3175 + 5 = 3180.
    return script_body_at(
        3400, {{0, ScriptAsm().label(1).code(191).code(166).num(27).code(228).num(0xffff).go(0x10)},
               {3175, ScriptAsm()
                          .label(0x10)
                          .say("He's in his bath chamber, just beyond that door. Use the key I gave you.", {})
                          .end()},
               {3300, ScriptAsm().label(2).say("Move along.", {}).end()}});
}

// Script 509, run with WEAPON 13 in the hand: a SAY with the replies "Fine."
// (label 2, ends) and "Watch me." (label 3, sets global flag 160).
static std::vector<uint8_t> fixture_weapon13_body(void)
{
    ScriptAsm a;
    a.label(1).say("You would not draw that here.", {{2, "Fine."}, {3, "Watch me."}}).end();
    a.label(2).end();
    a.label(3).code(197).code(9).num(160).end();
    return a.b;
}

std::vector<uint8_t> listing_caster_block(void)
{
    ScriptAsm a;
    auto give_if = [&](unsigned counter, unsigned spell) {
        // The counter is written as a single digit, so it must be 0 to 9; the spell goes through
        // num and may be larger.
        a.if_then({224, 129, (uint8_t)('0' + counter), 0}).code(191).code(167).num(spell).code(228).num(0xffff);
        a.end_if(1).go(0x3b6).end();
    };
    a.label(0xfa)
        .say("I have a new scroll of this circle: Mirror Image.",
             {{0xfb, "The Mirror Image, please."}, {0xcd, "Show me the others."}})
        .end();
    a.label(0xfb).code(224).code('~').num(7).go(0xe6).end();
    // The label is written apart because give_if appends the statements that belong to it.
    a.label(0x3b7);
    give_if(7, 0x38);
    a.label(0x196)
        .say("I also have a scroll of the Minor Globe of Invulnerability.",
             {{0x197, "The Minor Globe of Invulnerability, please."}, {0x195, "Show me the others."}})
        .end();
    a.label(0x197).code(224).code('~').num(5).go(0x1ae).end();
    a.label(0x3b8);
    give_if(5, 0x39);
    return a.b;
}

void write_fixture_scripts(const std::string &data_dir)
{
    // One key serves both the scrambled data and the key file; with different keys the stream in
    // the file would not undo the scrambling.
    ScriptTestKey k = script_test_key();
    ScriptFiles f = script_files(k, {{FIXTURE_TALKER_SCRIPT, fixture_talker_body()},
                                     {2, fixture_dolk_body()},
                                     {4, fixture_selvine_body()},
                                     {5, fixture_tovrin_body()},
                                     {54, fixture_korvan_body()},
                                     {254, fixture_quorim_body()},
                                     {255, fixture_captain_body()},
                                     {509, fixture_weapon13_body()}});
    write_file(data_dir + "/RIZU.QMV", f.qmv);
    write_file(data_dir + "/RIZU.DAT", f.dat);
    write_file(data_dir + "/scriptkey.dat", script_key_file(k, FIXTURE_KORVAN_LINE));
}
