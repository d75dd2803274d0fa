// The level scripts' index and bodies, their key and the decoded cache.
#include "engine/script/scriptfile.h"

#include <cstdio>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/datafiles.h"
#include "engine/base/lebytes.h"
#include "engine/base/shutdown.h"
#include "engine/creatures/objinit.h"
#include "engine/mem/mem.h"
#include "engine/script/classgear.h"

// Loads the level scripts' index and scrambled bodies on first use, settles the key that decodes
// them, and hands out bodies by script number. A request goes from the index lookup through
// descrambling and the repairs into a per-script cache, which keeps ownership of what it returns.
// The key comes from a key file, or else from byte statistics of the bodies themselves. Scripts 2,
// 4 and 5 also depend on the current settings, so they are decoded again when those change, but
// not while a run is active. Closing frees the files and the cache together, after which a new
// request loads everything again.
script_key Script_key;
int Script_key_source;
int Zol_script_log;
int Zol_fix_prison_items = 1;
int Zol_fix_dolk_points = 1;
int Zol_fix_script_area_seg = 1;
int Zol_fix_script_abilities = 1;
int Zol_fix_script_new_char = 1;
int Zol_fix_script_names = 1;
int Zol_fix_script_korvan = 1;
int Zol_fix_script_wait = 1;
int Zol_fix_script_run_mode = 1;
int Zol_fix_script_quorim = 1;
int Zol_fix_script_guard_key = 1;
int Zol_fix_script_merrow = 1;
int Zol_fix_script_empty_say = 1;
int Script_runs_active;

// ---- The files and the key ----

static uint8_t *Gab_qmv;
static int32_t Gab_qmv_size;
static uint8_t *Gab_dat;
static int32_t Gab_dat_size;
// Set before the first attempt, so a failed load is not repeated on each request; only the close
// clears it.
static int Gab_tried;

// Both script files freed.
static void free_gab_files(void)
{
    if (Gab_qmv)
        mem_free(Gab_qmv);
    if (Gab_dat)
        mem_free(Gab_dat);
    Gab_qmv = Gab_dat = nullptr;
    Gab_qmv_size = Gab_dat_size = 0;
}

// The cache, indexed by script number. Rec_key holds the settings a trader's copy was built for
// and stays 0 for the other scripts.
static uint8_t *Rec_data[SCRIPT_COUNT];
static int32_t Rec_size[SCRIPT_COUNT];
static uint32_t Rec_key[SCRIPT_COUNT];

static const uint8_t Key_magic[4] = {'Z', 'S', 'K', '1'};

// The partner position that holds the same stream byte. C++ remainders can be negative, hence the
// second addition: j = 50 gives -5, then 65, and mirror(65) leads back to 50.
static int mirror(int j)
{
    return ((45 - j) % SCRIPT_KEY_LEN + SCRIPT_KEY_LEN) % SCRIPT_KEY_LEN;
}

// The key stream laid out 64 times, for XORs of 8 bytes at a time.
constexpr uint32_t WIDE_LEN = SCRIPT_KEY_LEN * 64;
// The widened stream is kept between calls; Wide_of remembers which stream it was built from, so a
// changed key causes a rebuild.
static uint8_t Wide[WIDE_LEN];
static uint8_t Wide_of[SCRIPT_KEY_LEN];
static int Wide_ok;

// Descrambles n stored bytes into out (in and out may be the same).
static void zol_script_descramble(const script_key *key, const uint8_t *in, uint8_t *out, uint32_t n)
{
    // Byte 0 is handled unconditionally below, so an empty body has to leave here.
    if (n == 0)
        return;
    out[0] = (uint8_t)(in[0] ^ key->mask);
    // key[k mod 70] ^ key[(2^32 - 1 - k) mod 70] is one stream of period 70.
    if (!Wide_ok || std::memcmp(Wide_of, key->stream, SCRIPT_KEY_LEN) != 0) {
        for (uint32_t i = 0; i < WIDE_LEN; i++)
            Wide[i] = key->stream[i % SCRIPT_KEY_LEN];
        std::memcpy(Wide_of, key->stream, SCRIPT_KEY_LEN);
        Wide_ok = 1;
    }
    // Blocks of 63 periods from byte 1 on: each starts at stream offset 1.
    const uint32_t block = WIDE_LEN - SCRIPT_KEY_LEN;
    // A block is 63 * 70 = 4410 bytes, so k takes the values 1, 4411, 8821 and so on, all 1 modulo
    // 70. That is why each block can start at Wide + 1, and the last byte it needs, at index 4410,
    // still lies within the 4480 bytes laid out.
    for (uint32_t k = 1; k < n; k += block) {
        uint32_t m = n - k < block ? n - k : block;
        const uint8_t *s = Wide + 1;
        uint32_t i = 0;
        for (; i + 8 <= m; i += 8) {
            // Both words are loaded before the result is stored, which keeps decoding in place
            // correct; memcpy also removes any alignment demand on the buffers.
            uint64_t a, b;
            std::memcpy(&a, in + k + i, 8);
            std::memcpy(&b, s + i, 8);
            a ^= b;
            std::memcpy(out + k + i, &a, 8);
        }
        for (; i < m; i++)
            out[k + i] = (uint8_t)(in[k + i] ^ s[i]);
    }
}

int zol_script_key_parse(const uint8_t *data, int32_t size, script_key *out)
{
    // The shortest valid image is 4 + 1 + 70 = 75 bytes: magic, mask and stream.
    if (!data || size < 4 + 1 + SCRIPT_KEY_LEN || std::memcmp(data, Key_magic, 4) != 0)
        return 0;
    script_key k{};
    k.mask = data[4];
    std::memcpy(k.stream, data + 5, SCRIPT_KEY_LEN);
    // A stream without the symmetry cannot belong to this scheme, so a corrupted file is rejected
    // here instead of producing garbled scripts. *out is written only after all the checks have
    // passed.
    for (int j = 0; j < SCRIPT_KEY_LEN; j++)
        if (k.stream[j] != k.stream[mirror(j)])
            return 0;
    int32_t at = 5 + SCRIPT_KEY_LEN;
    // The speech line is optional, but once a length byte follows the stream it must be exactly 17
    // with all its characters present; otherwise the whole image is refused.
    if (at < size) {
        int n = data[at++];
        if (n != SCRIPT_LINE54_LEN || size - at < n)
            return 0;
        std::memcpy(k.line54, data + at, (size_t)n);
        k.line54[n] = 0;
        k.has_line54 = 1;
    }
    *out = k;
    return 1;
}

// How likely a decoded byte is in a body: zero ends of numbers and texts,
// letters and statement codes are common; the control bytes that no part
// of the byte code uses are not.
static int byte_weight(int b)
{
    if (b == 0)
        return 4;
    if ((b >= 'a' && b <= 'z') || b == ' ')
        return 2;
    if (b >= 32 && b <= 126)
        return 1;
    if (b >= 153 && b <= 253)
        return 1;
    if ((b >= 9 && b <= 17) || b == 21 || (b >= 127 && b <= 152) || b == 254)
        return 0;
    // What is left is 1..8, 18..20, 22..31 and 255. The penalty outweighs the best reward, so a
    // wrong key byte that yields such values soon loses.
    return -6;
}

// Recovers the mask and the stream from the bodies (no script-54 line).
static void zol_script_key_detect(const uint8_t *qmv, int32_t qmv_size, const uint8_t *dat, int32_t dat_size,
                                  script_key *out)
{
    // Static because the two tables take about 140 KB together, and therefore cleared on each
    // call.
    static uint32_t hist[SCRIPT_KEY_LEN][256];
    static uint32_t ends[SCRIPT_KEY_LEN][256];
    uint32_t first[256] = {};
    std::memset(hist, 0, sizeof hist);
    std::memset(ends, 0, sizeof ends);
    for (int32_t e = 0; qmv && e + 8 <= qmv_size; e += 8) {
        // The same bounds rule as the lookup, so damaged entries do not disturb the statistics.
        uint32_t len = read_u16le(qmv + e + 2), off = read_u32le(qmv + e + 4);
        if (len == 0 || (uint64_t)off + len > (uint64_t)dat_size)
            continue;
        const uint8_t *p = dat + off;
        first[p[0]]++;
        // Bytes are sorted by their position modulo 70, since all bytes in one class were XORed
        // with the same stream byte.
        for (uint32_t k = 1; k < len; k++)
            hist[k % SCRIPT_KEY_LEN][p[k]]++;
        if (len > 1)
            ends[(len - 1) % SCRIPT_KEY_LEN][p[len - 1]]++;
    }
    script_key k{};
    uint32_t best_first = 0;
    // Bodies are expected to open with a label, code 203. The mask is the value that turns the
    // most frequent first byte into 203: if that byte is 200, the mask is 200 ^ 203 = 3.
    for (int v = 0; v < 256; v++)
        if (first[v ^ 203] > best_first) {
            best_first = first[v ^ 203];
            k.mask = (uint8_t)v;
        }
    for (int j = 0; j < SCRIPT_KEY_LEN; j++) {
        // Both positions of a pair share one byte, so their counts are added and solved once, when
        // j is the smaller. No position is its own partner, because 2j = 45 has no solution modulo
        // the even 70.
        int m = mirror(j);
        if (m < j)
            continue;
        int64_t best = INT64_MIN;
        int best_v = 0;
        for (int v = 0; v < 256; v++) {
            int64_t score = 0;
            for (int raw = 0; raw < 256; raw++) {
                uint32_t n = hist[j][raw] + hist[m][raw];
                if (n)
                    score += (int64_t)n * byte_weight(raw ^ v);
                // A body normally closes with 204, so a candidate that decodes last bytes to 204
                // earns a strong bonus on top of the general weights.
                uint32_t en = ends[j][raw] + ends[m][raw];
                if (en && (raw ^ v) == 204)
                    score += (int64_t)en * 40;
            }
            if (score > best) {
                best = score;
                best_v = v;
            }
        }
        k.stream[j] = k.stream[m] = (uint8_t)best_v;
    }
    *out = k;
}

// ---- The index and the loading ----

// The first usable index entry of the script: 1 with its offset and length.
static int zol_script_find_entry(const uint8_t *qmv, int32_t qmv_size, int32_t dat_size, int script, uint32_t *offset,
                                 uint32_t *length)
{
    for (int32_t e = 0; qmv && e + 8 <= qmv_size; e += 8) {
        if ((read_u16le(qmv + e) & 0x1FF) != (unsigned)script)
            continue;
        // An entry that is empty or reaches outside the data is passed over, and the search goes
        // on: a later entry with the same number can still serve. Among several usable ones the
        // first wins.
        uint32_t len = read_u16le(qmv + e + 2), off = read_u32le(qmv + e + 4);
        if (len == 0 || (uint64_t)off + len > (uint64_t)dat_size)
            continue;
        *offset = off;
        *length = len;
        return 1;
    }
    return 0;
}

static uint8_t *read_key_file(const char *path, int32_t *len)
{
    *len = 0;
    return zol_read_whole_file(path, len);
}

// The key: the key file beside the program or in a data folder, else the
// one that best decodes RIZU.DAT (logged once).
static void find_key(void)
{
    char path[ZOL_DIR_LEN + 32];
    int32_t len = 0;
    uint8_t *data = nullptr;
    // The folder of the program comes first; the data folders are searched only when nothing could
    // be read there. A file that was read but does not parse leads straight to detection.
    if (const char *dir = zol_install_dir()) {
        std::snprintf(path, sizeof path, "%s/%s", dir, SCRIPT_KEY_FILE);
        data = read_key_file(path, &len);
    }
    if (!data && zol_find_file(SCRIPT_KEY_FILE, path, sizeof path))
        data = read_key_file(path, &len);
    script_key k{};
    if (data && zol_script_key_parse(data, len, &k)) {
        Script_key = k;
        Script_key_source = 1;
    } else {
        if (data)
            zol_log("Scripts: %s is damaged\n", SCRIPT_KEY_FILE);
        zol_script_key_detect(Gab_qmv, Gab_qmv_size, Gab_dat, Gab_dat_size, &Script_key);
        Script_key_source = 2;
        zol_log("Scripts: no %s, the key was detected from RIZU.DAT (mask %u)\n", SCRIPT_KEY_FILE,
                (unsigned)Script_key.mask);
    }
    if (data)
        mem_free(data);
}

static void read_options(void)
{
    if (FindArg("-scriptlog"))
        Zol_script_log = 1;
}

void zol_script_load_files(void)
{
    // Entry points call this freely; after the first call it returns at once, whether or not that
    // load succeeded.
    if (Gab_tried)
        return;
    Gab_tried = 1;
    shutdown_register(zol_script_files_close);
    read_options();
    int32_t qlen = 0, dlen = 0;
    Gab_qmv = zol_load_file("RIZU.QMV", &qlen);
    Gab_dat = zol_load_file("RIZU.DAT", &dlen);
    // An index under 8 bytes cannot hold a single entry. Both files are dropped together, so the
    // rest of the code never sees one without the other.
    if (!Gab_qmv || !Gab_dat || qlen <= 7 || dlen <= 0) {
        free_gab_files();
        zol_log("Scripts: RIZU.QMV or RIZU.DAT not found\n");
        return;
    }
    // The sizes must be set before find_key, which passes them to the detection.
    Gab_qmv_size = qlen;
    Gab_dat_size = dlen;
    find_key();
}

void zol_script_init(void)
{
    zol_script_load_files();
}

bool zol_script_gab_files(const uint8_t **qmv, int32_t *qmv_size, const uint8_t **dat, int32_t *dat_size)
{
    // Callers may pass null for the values they don't need, and the result alone tells whether
    // scripts are available.
    zol_script_load_files();
    if (qmv)
        *qmv = Gab_qmv;
    if (qmv_size)
        *qmv_size = Gab_qmv_size;
    if (dat)
        *dat = Gab_dat;
    if (dat_size)
        *dat_size = Gab_dat_size;
    return Gab_qmv_size > 0 && Gab_dat_size > 0;
}

// ---- Repairs of the traders' and Korvan's bodies ----

// The settings key of the traders' copies (caster AI | class gear key x 2).
static uint32_t zol_script_settings_key(void)
{
    // Bit 0 is the caster setting and the gear key sits above it: caster on with gear key 3 gives
    // 1 | 6 = 7. A change in either therefore changes the key.
    return (uint32_t)(zol_caster_ai() ? 1 : 0) | ((uint32_t)zol_class_gear_key() << 1);
}

static int bytes_at(const uint8_t *b, int32_t size, int32_t at, const void *what, int32_t n)
{
    return at >= 0 && n >= 0 && at + n <= size && std::memcmp(b + at, what, (size_t)n) == 0;
}

// Script 54: after the 17-character line the branch goes on at label 800.
static void repair_korvan(uint8_t **body, int32_t *size)
{
    static const uint8_t counter[] = {224, 21, '6', 0, '~', 'd', 0};
    static const uint8_t flag_goto[] = {197, 5, 21, 'a', 0, 199, '3', '2', '0', 0};
    uint8_t *b = *body;
    // The patch works with absolute offsets, so it goes ahead only if the length, the closing 204
    // and the bytes at each place of interest agree. Any other body stays as it was.
    if (*size != 10719 || b[10718] != 204 || !bytes_at(b, *size, 5232, counter, 7) || b[5239] != 247 ||
        !bytes_at(b, *size, 5037, flag_goto, 10))
        return;
    if (Script_key.has_line54) {
        if (!bytes_at(b, *size, 5176, Script_key.line54, SCRIPT_LINE54_LEN))
            return;
    } else {
        zol_log("Scripts: script 54: no speech line to compare, the other bytes decide\n");
    }
    // 10719 bytes plus the 23 of the tail. One more byte is allocated for the zero that text
    // reading relies on after the body.
    const int32_t n = 10742;
    uint8_t *nb = (uint8_t *)d_malloc_named((size_t)n + 1, "script 54");
    if (!nb)
        return;
    std::memcpy(nb, b, 10718);
    // The goto must fill exactly the 7 bytes of the counter statement it replaces, so its label
    // carries leading zeros: 003ff reads as the number 3ff, the label that opens the tail.
    static const uint8_t jump[] = {199, '0', '0', '3', 'f', 'f', 0};
    std::memcpy(nb + 5232, jump, 7);
    int32_t at = 10718;
    // The tail first repeats the counter statement displaced by the jump, then sets the flag and
    // goes to 320, which is hexadecimal for 800, and closes with its own 204.
    static const uint8_t tail[] = {203, '3', 'f', 'f', 0, 224, 21,  '6', 0,   '~', 'd', 0,
                                   197, 5,   21,  'a', 0, 199, '3', '2', '0', 0,   204};
    static_assert(sizeof tail == 10742 - 10718 - 1, "the repair's tail");
    nb[at++] = 204;
    std::memcpy(nb + at, tail, sizeof tail);
    nb[n] = 0;
    mem_free(b);
    *body = nb;
    *size = n;
    zol_log("Scripts: script 54 repaired: after the speech at 5176 it goes on at label 800\n");
}

// The 339 bytes the mage trader's repair appends.
static int caster_block(uint8_t *out, int32_t room)
{
    int32_t n = 0;
    // n grows even when a piece does not fit, so the returned length is the full need and the
    // caller can detect a mismatch without anything being written past room.
    auto put = [&](const void *p, int32_t len) {
        if (n + len <= room)
            std::memcpy(out + n, p, (size_t)len);
        n += len;
    };
    auto code = [&](uint8_t c) { put(&c, 1); };
    // The terminating zero is copied as well, since it ends each number and text in the byte code.
    auto str = [&](const char *s) { put(s, (int32_t)std::strlen(s) + 1); };
    auto label = [&](const char *s) {
        code(203);
        str(s);
    };
    // A speech with two replies, each a target label followed by its text.
    auto say2 = [&](const char *speech, const char *l1, const char *r1, const char *l2, const char *r2) {
        code(205);
        str(speech);
        code(207);
        str(l1);
        str(r1);
        code(207);
        str(l2);
        str(r2);
        code(206);
        code(204);
    };
    // Remembers the choice in the speaker's counter before leaving for shared dialogue; give_if
    // later compares the counter with the same number.
    auto set_counter = [&](const char *v, const char *to) {
        code(224);
        code('~');
        str(v);
        code(199);
        str(to);
        code(204);
    };
    auto give_if = [&](const char *v, const char *spell) {
        code(242);
        code(224);
        code(129);
        str(v);
        code(243);
        code(191);
        code(167);
        str(spell);
        code(228);
        str("ffff");
        code(249);
        code(199);
        str("3b6");
        code(204);
    };
    // Each spell needs an offer, a choice and a delivery. The second reply of an offer and the end
    // of a delivery lead to the labels that the redirected gotos used to name, so the older stock
    // stays reachable.
    label("fa");
    say2("I have a new scroll of this circle: Mirror Image.", "fb", "The Mirror Image, please.", "cd",
         "Show me the others.");
    label("fb");
    set_counter("7", "e6");
    label("3b7");
    give_if("7", "38");
    label("196");
    say2("I also have a scroll of the Minor Globe of Invulnerability.", "197",
         "The Minor Globe of Invulnerability, please.", "195", "Show me the others.");
    label("197");
    set_counter("5", "1ae");
    label("3b8");
    give_if("5", "39");
    return n;
}

static void repair_caster(uint8_t **body, int32_t *size)
{
    static const uint8_t j1[] = {199, 'c', 'd', 0}, j2[] = {199, '3', 'b', '6', 0}, j3[] = {199, '1', '9', '5', 0};
    uint8_t *b = *body;
    if (*size != 16710 || b[16709] != 204 || !bytes_at(b, *size, 10404, j1, 4) || !bytes_at(b, *size, 11306, j2, 5) ||
        !bytes_at(b, *size, 14104, j3, 5) || !bytes_at(b, *size, 15139, j2, 5))
        return;
    const int32_t n = 17049;
    uint8_t *nb = (uint8_t *)d_malloc_named((size_t)n + 1, "script 4");
    if (!nb)
        return;
    std::memcpy(nb, b, 16710);
    // The octal escape \307 is 199, the goto code, and takes at most three digits, so the
    // characters after it are the label. Each new goto is as long as the one it replaces, zero
    // included, which keeps every other offset valid.
    std::memcpy(nb + 10404, "\307fa", 4);
    std::memcpy(nb + 11306, "\3073b7", 5);
    std::memcpy(nb + 14104, "\307196", 5);
    std::memcpy(nb + 15139, "\3073b8", 5);
    int32_t added = caster_block(nb + 16710, n - 16710);
    // Anything but exactly 339 added bytes abandons the new copy and keeps the loaded body.
    if (added != n - 16710) {
        mem_free(nb);
        return;
    }
    nb[n] = 0;
    mem_free(b);
    *body = nb;
    *size = n;
    zol_log("Scripts: script 4 repaired: Mirror Image and Minor Globe of Invulnerability for sale\n");
}

// ---- The decoded cache ----

// Decodes the body of an entry into length + extra bytes (zeros after it).
static uint8_t *decode_entry(int script, int32_t extra, int32_t *length)
{
    uint32_t off = 0, len = 0;
    if (!zol_script_find_entry(Gab_qmv, Gab_qmv_size, Gab_dat_size, script, &off, &len))
        return nullptr;
    // The zeroed extra bytes end a text that runs up to the body's last byte.
    uint8_t *b = (uint8_t *)d_calloc((size_t)len + (size_t)extra);
    if (!b)
        return nullptr;
    zol_script_descramble(&Script_key, Gab_dat + off, b, len);
    *length = (int32_t)len;
    return b;
}

static void dump_body(int script, const uint8_t *b, int32_t n)
{
    char name[32];
    std::snprintf(name, sizeof name, "gab_%d.bin", script);
    FILE *f = std::fopen(name, "wb");
    bool ok = f && std::fwrite(b, 1, (size_t)n, f) == (size_t)n;
    // Buffered data may fail to reach the disk only at the close, so its result counts too.
    if (f && std::fclose(f) != 0)
        ok = false;
    if (ok)
        zol_log("Scripts: script %d written to %s (%d bytes)\n", script, name, (int)n);
    else
        zol_log("Scripts: script %d could not be written to %s\n", script, name);
}

const uint8_t *zol_script_body(int script, int32_t *size)
{
    if (script < 0 || script >= SCRIPT_COUNT)
        return nullptr;
    zol_script_load_files();
    // These three bodies vary with the caster and class gear settings; the others are decoded once
    // and kept until the close.
    bool trader = script == 2 || script == 4 || script == 5;
    if (Rec_data[script]) {
        uint32_t key = trader ? zol_script_settings_key() : 0;
        // An active run reads straight from the cached bytes, so a trader's body must not be freed
        // under it, even if the settings have changed meanwhile.
        if (!trader || Rec_key[script] == key || Script_runs_active > 0) {
            *size = Rec_size[script];
            return Rec_data[script];
        }
        zol_log("script %d: decoded again for the settings of now\n", script);
        d_free(Rec_data[script]);
        Rec_size[script] = 0;
    }
    int32_t n = 0;
    uint8_t *b = decode_entry(script, 1, &n);
    if (!b) {
        zol_log("* QMV: Script %d not in table2 *\n", script);
        return nullptr;
    }
    if (script == 54 && Zol_fix_script_korvan)
        repair_korvan(&b, &n);
    // The length is tested before the caster repair, which may lengthen the body; the gear step
    // that follows gets whichever length results.
    if (script == 4 && n == 16710) {
        if (zol_caster_ai())
            repair_caster(&b, &n);
        zol_class_gear_selvine(&b, &n);
    }
    zol_class_gear_patch(script, &b, &n);
    Rec_data[script] = b;
    Rec_size[script] = n;
    Rec_key[script] = 0;
    if (trader) {
        Rec_key[script] = zol_script_settings_key();
        if (FindArg("-scriptdump"))
            dump_body(script, b, n);
    }
    *size = n;
    return b;
}

uint8_t *zol_conversation_text(int script, int32_t *length)
{
    if (script < 0 || script >= SCRIPT_COUNT || !zol_script_gab_files(nullptr, nullptr, nullptr, nullptr))
        return nullptr;
    int32_t n = 0;
    // Decoded straight from the files, so this copy carries neither the repairs nor the class gear
    // and is independent of the cache.
    uint8_t *b = decode_entry(script, 2, &n);
    if (b && length)
        *length = n;
    return b;
}

int zol_script_has_say(int script)
{
    int32_t n = 0;
    const uint8_t *b = zol_script_body(script, &n);
    if (!b)
        return -1;
    return std::memchr(b, 205, (size_t)n) ? 1 : 0;
}

int zol_script_sets_hostile(int script)
{
    int32_t n = 0;
    const uint8_t *b = zol_script_body(script, &n);
    if (!b)
        return -1;
    int found = 0;
    // Looks for the bytes 197, 2 in sequence. A third byte of 21 would name another object, so
    // such a match does not count as the speaker's own flag.
    for (int32_t i = 0; i + 2 < n; i++)
        if (b[i] == 197 && b[i + 1] == 2 && b[i + 2] != 21) {
            found = 1;
            break;
        }
    if (!found)
        return 0;
    // Skips the opening label by finding the zero after its number. With 203, '0', 0, 197, 2 the
    // zero is at 2, so the statement is expected at 3 and the answer is 2.
    if (n > 0 && b[0] == 203) {
        const uint8_t *z = (const uint8_t *)std::memchr(b + 1, 0, (size_t)(n - 1));
        if (z) {
            int32_t at = (int32_t)(z - b) + 1;
            if (at + 2 < n && b[at] == 197 && b[at + 1] == 2 && b[at + 2] != 21)
                return 2;
        }
    }
    return 1;
}

// Pointers obtained from zol_script_body or zol_script_gab_files are invalid after this.
void zol_script_files_close(void)
{
    free_gab_files();
    for (int i = 0; i < SCRIPT_COUNT; i++) {
        if (Rec_data[i])
            d_free(Rec_data[i]);
        Rec_size[i] = 0;
        Rec_key[i] = 0;
    }
    Gab_tried = 0;
    Script_key = script_key{};
    Script_key_source = 0;
}
