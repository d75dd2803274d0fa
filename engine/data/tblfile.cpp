// Table files: loading and unscrambling.
#include "engine/data/tblfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/datafiles.h"
#include "engine/mem/mem.h"

bm_scramble Bm_scramble_key;
int Bm_scramble_known;

static uint8_t bm_unscramble_byte(uint8_t c, bm_scramble key)
{
    int r = key.rot & 7;
    uint8_t v = r ? (uint8_t)((c << r) | (c >> (8 - r))) : c;
    return (uint8_t)(v ^ key.xor_key);
}

static int byte_is_texty(uint8_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' || c == '=' || c == '.' ||
           c == '"' || c == '$' || c == ';';
}

// Score of a transform over the byte histograms: -1 when more than one text
// byte in a thousand would become a control byte (a stray end-of-file mark
// is tolerated) or no line begins with '$' or ';'; else the lines beginning
// and the bytes that read as common table text, lines weighing more.
static int64_t scramble_score(const uint32_t *hist, const uint32_t *starts, bm_scramble k)
{
    int64_t score = 0, lines = 0, controls = 0, total = 0;
    for (int b = 0; b < 256; b++) {
        if (!hist[b])
            continue;
        total += hist[b];
        uint8_t c = bm_unscramble_byte((uint8_t)b, k);
        if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7F)
            controls += hist[b];
        if (c == '$' || c == ';')
            lines += starts[b];
        if (byte_is_texty(c))
            score += hist[b];
    }
    if (lines == 0 || controls * 1000 > total)
        return -1;
    return score + 8 * lines - 64 * controls;
}

static void scramble_histograms(const uint8_t *data, int32_t len, uint32_t *hist, uint32_t *starts)
{
    std::memset(hist, 0, 256 * sizeof(uint32_t));
    std::memset(starts, 0, 256 * sizeof(uint32_t));
    int at_start = 1;
    for (int32_t i = 0; i < len; i++) {
        uint8_t c = data[i];
        if (c == 0x0A) {
            at_start = 1;
            continue;
        }
        hist[c]++;
        if (at_start)
            starts[c]++;
        at_start = 0;
    }
}

int bm_detect_scramble(const uint8_t *data, int32_t len, bm_scramble *key)
{
    uint32_t hist[256], starts[256];
    scramble_histograms(data, len, hist, starts);
    int64_t best = -1;
    for (int rot = 0; rot < 8; rot++)
        for (int x = 0; x < 256; x++) {
            bm_scramble k = {rot, (uint8_t)x};
            int64_t s = scramble_score(hist, starts, k);
            if (s > best) {
                best = s;
                *key = k;
            }
        }
    return best >= 0;
}

// Makes k the transform in use, logged when it differs from the one before.
static void use_scramble(bm_scramble k, const char *how)
{
    if (!Bm_scramble_known || k.rot != Bm_scramble_key.rot || k.xor_key != Bm_scramble_key.xor_key)
        zol_log("Tables: text unscrambled with rotation %d and key 0x%02X%s", k.rot, k.xor_key, how);
    Bm_scramble_key = k;
    Bm_scramble_known = 1;
}

// The transform for one file: fixed by -tablekey, else found from the text.
// Logged when it differs from the one used before.
static int table_scramble_for(const char *file, const uint8_t *data, int32_t len, bm_scramble *key)
{
    int arg = FindArg("-tablekey");
    if (arg && arg + 1 < Num_args) {
        char *end = nullptr;
        long rot = std::strtol(Args[arg + 1], &end, 0);
        long x = (end && (*end == ',' || *end == ':')) ? std::strtol(end + 1, nullptr, 0) : 0;
        *key = {(int)(rot & 7), (uint8_t)x};
        use_scramble(*key, " (-tablekey)");
        return 1;
    }
    if (!bm_detect_scramble(data, len, key)) {
        zol_log("Tables: the text of %s does not unscramble into table lines", file);
        return 0;
    }
    use_scramble(*key, "");
    return 1;
}

char *bm_load_table_file(const char *name, char archive_name[14])
{
    archive_name[0] = 0;
    if (!name || std::strlen(name) > 8)
        return nullptr;
    char file[16];
    std::snprintf(file, sizeof file, "%s.BIN", name);
    int32_t size = 0;
    uint8_t *data = zol_load_file(file, &size);
    if (!data)
        return nullptr;
    if (size <= 13) {
        mem_free(data);
        return nullptr;
    }
    std::memcpy(archive_name, data, 13);
    archive_name[13] = 0;
    int32_t n = size - 13;
    bm_scramble key;
    if (!table_scramble_for(file, data + 13, n, &key)) {
        mem_free(data);
        archive_name[0] = 0;
        return nullptr;
    }
    char *text = (char *)mem_malloc((uint32_t)n + 1, "table text", __FILE__, __LINE__, 0);
    for (int32_t i = 0; i < n; i++) {
        uint8_t c = data[13 + i];
        text[i] = (char)(c == 0x0A ? c : bm_unscramble_byte(c, key));
    }
    text[n] = 0;
    mem_free(data);
    return text;
}
