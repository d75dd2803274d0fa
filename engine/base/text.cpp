// The engine text table.
#include "engine/base/text.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/cfile.h"
#include "engine/base/datafiles.h"
#include "engine/base/error.h"
#include "engine/base/shutdown.h"
#include "engine/base/translate.h"
#include "engine/mem/mem.h"

// Loads a numbered table of texts into one heap block and cuts it into lines in place, so the
// entries of Text_string are pointers into that block rather than separate allocations. load_text
// picks a source; for the scrambled one, text_detect_scramble finds the byte transform from letter
// statistics, and the cutting loop then undoes it line by line before resolving escapes. The
// finished table goes to zol_lang_text_loaded, which may repoint entries. free_text clears block
// and table together, and load_text runs it first, so a repeated load starts empty.
const char *Text_string[N_TEXT_STRINGS];
text_scramble Text_scramble_key;

static char *text; // the text block, lines cut in place

void free_text(void)
{
    if (text)
        mem_free(text);
    // Nulling the pointer makes a further call skip mem_free; this runs both at the start of
    // load_text and as exit handler.
    text = nullptr;
    for (int i = 0; i < N_TEXT_STRINGS; i++)
        Text_string[i] = nullptr;
}

uint8_t encode_rotate_left(uint8_t *c)
{
    *c = (uint8_t)((*c << 1) | (*c >> 7));
    return *c;
}

uint8_t text_unscramble_byte(uint8_t c, text_scramble key)
{
    // Eight one-bit rotations give the byte back, so only the low three bits of rot count. With
    // rot 1 and xor_key 0x01, 0x81 becomes 0x03 and then 0x02.
    for (int i = 0; i < (key.rot & 7); i++)
        encode_rotate_left(&c);
    return (uint8_t)(c ^ key.xor_key);
}

// How much a plain byte looks like English text: spaces and common
// letters score high, control bytes (a wrong transform) cost much.
static int text_byte_weight(uint8_t c)
{
    // a..z, by how often they occur in English
    static const int8_t letter[26] = {
        8, 2, 3, 4, 12, 2, 2, 6, 7, 1, 1, 4, 3, 7, 8, 2, 1, 6, 6, 9, 3, 1, 2, 1, 2, 1,
    };
    if (c == ' ')
        return 12;
    if (c >= 'a' && c <= 'z')
        return letter[c - 'a'];
    if (c >= 'A' && c <= 'Z')
        return 2;
    if (c >= '0' && c <= '9')
        return 1;
    if (c == '\t' || (c > ' ' && c < 0x7F) || c >= 0xA0)
        return 0;
    return -20;
}

text_scramble text_detect_scramble(const uint8_t *data, int32_t len)
{
    // The histogram keeps the search cheap for long files: a candidate costs at most 256 weighted
    // sums instead of a pass over the data.
    int64_t count[256] = {};
    for (int32_t i = 0; i < len; i++)
        if (data[i] != '\n')
            count[data[i]]++;
    text_scramble best = {0, 0};
    int64_t best_score = 0;
    int first = 1;
    for (int rot = 0; rot < 8; rot++) {
        for (int x = 0; x < 256; x++) {
            text_scramble k = {rot, (uint8_t)x};
            int64_t score = 0;
            for (int b = 0; b < 256; b++)
                if (count[b])
                    score += count[b] * text_byte_weight(text_unscramble_byte((uint8_t)b, k));
            // first lets the initial candidate in even when its score is negative. With nothing
            // counted, all scores are 0 and the result stays rotation 0, key 0.
            if (first || score > best_score) {
                best = k;
                best_score = score;
                first = 0;
            }
        }
    }
    return best;
}

// Resolves \n, \t and \\ in place; line is 1-based for the message.
static void text_resolve_escapes(char *s, int line, const char *filename)
{
    for (char *p = s; *p; p++) {
        if (*p != '\\')
            continue;
        // For a backslash at the end of the line this reads the terminator, which none of the
        // cases accept, so it ends in Error.
        char c = p[1];
        char r;
        if (c == 'n')
            r = '\n';
        else if (c == 't')
            r = '\t';
        else if (c == '\\')
            r = '\\';
        else
            Error(zol_tr_fmt("Unsupported key sequence <\\%c> on line %d of file <%s>"), c, line, filename);
        *p = r;
        // Closes the gap, terminator included. The loop then steps past the resolved character, so
        // two backslashes followed by n give a backslash and an n, not a newline.
        memmove(p + 1, p + 2, strlen(p + 2) + 1);
    }
}

void load_text(void)
{
    const char *filename = "zole.tex";
    int arg = FindArg("-text");
    if (arg && arg + 1 < Num_args)
        filename = Args[arg + 1];

    free_text();
    size_t len = 0; // bytes of the block before its terminator
    int scrambled = 0;
    int32_t flen = 0;
    uint8_t *data = (uint8_t *)zol_load_file(filename, &flen);
    if (data) {
        // Two bytes more than the file: one for the newline added below, which closes a last line
        // that has none, and one for the terminator.
        text = (char *)d_malloc_named((size_t)flen + 2, "text");
        for (int32_t i = 0; i < flen; i++)
            if (data[i] != '\r')
                text[len++] = (char)data[i];
        text[len++] = '\n';
        text[len] = 0;
        mem_free(data);
    } else if (CFILE *cf = cfopen(filename, "rb")) {
        int32_t n = cfilelength(cf);
        text = (char *)d_malloc_named((size_t)n + 1, "text");
        int c;
        while (len < (size_t)n && (c = cfgetc(cf)) != -1)
            if (c != '\r')
                text[len++] = (char)c;
        text[len] = 0;
        cfclose(cf);
    } else if ((cf = cfopen("quendar.txb", "rb"))) {
        int32_t n = cfilelength(cf);
        text = (char *)d_malloc_named((size_t)n + 1, "text");
        int32_t got = n > 0 ? cfread(text, 1, n, cf) : 0;
        len = got > 0 ? (size_t)got : 0;
        text[len] = 0;
        cfclose(cf);
        scrambled = 1;
        filename = "quendar.txb";
        // Detection has to see the bytes still scrambled and the newlines still in place, so it
        // runs before the loop below cuts the block.
        Text_scramble_key = text_detect_scramble((const uint8_t *)text, (int32_t)len);
        zol_log("Texts: quendar.txb unscrambled with rotation %d and key 0x%02X", Text_scramble_key.rot,
                Text_scramble_key.xor_key);
    } else {
        Error(zol_tr_fmt("Cannot open file ZOLE.TEX"));
    }

    shutdown_register(free_text);

    char *p = text;
    char *end = text + len;
    for (int i = 0; i < N_TEXT_STRINGS; i++) {
        Text_string[i] = p;
        // The search is bounded by length because a scrambled line may contain zero bytes, which
        // would stop a string search early.
        char *nl = (char *)memchr(p, '\n', (size_t)(end - p));
        if (!nl)
            Error(zol_tr_fmt("Not enough strings in text file - expecting %d, found %d"), N_TEXT_STRINGS, i);
        *nl = 0;
        // Lines are split on the stored newlines first, then unscrambled, and only then are
        // backslashes recognisable to the escape step. Escapes only shorten a line inside its own
        // bytes, so nl still marks where the next one starts.
        if (scrambled)
            for (char *q = p; q < nl; q++)
                *q = (char)text_unscramble_byte((uint8_t)*q, Text_scramble_key);
        text_resolve_escapes(p, i + 1, filename);
        p = nl + 1;
    }

    zol_lang_text_loaded();
}
