// Catalog pairs of the tools, looked up by their English text.
#include "tools/common/lc_catalog.h"

#include <cstdlib>
#include <cstring>

static lc_entry *Entries;
static int N_entries, Max_entries;
static char *Text; // the private copy the entries point into

static void catalog_clear(void)
{
    std::free(Entries);
    std::free(Text);
    Entries = nullptr;
    Text = nullptr;
    N_entries = Max_entries = 0;
}

static int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Turns the catalog escapes (\\, \n, \t, \xHH) of a zero-terminated text
// into bytes in place; \xHH of 0x80 and above gives its two-byte UTF-8 form.
static void lc_unescape(char *text)
{
    if (!text)
        return;
    char *w = text;
    for (const char *r = text; *r;) {
        if (r[0] != '\\') {
            *w++ = *r++;
            continue;
        }
        if (r[1] == '\\') {
            *w++ = '\\';
            r += 2;
        } else if (r[1] == 'n') {
            *w++ = '\n';
            r += 2;
        } else if (r[1] == 't') {
            *w++ = '\t';
            r += 2;
        } else if (r[1] == 'x' && hex_value(r[2]) >= 0 && hex_value(r[3]) >= 0) {
            int v = hex_value(r[2]) * 16 + hex_value(r[3]);
            if (v < 0x80) {
                *w++ = (char)v;
            } else {
                // Two bytes replace four, so the text never grows.
                *w++ = (char)(0xC0 | (v >> 6));
                *w++ = (char)(0x80 | (v & 0x3F));
            }
            r += 4;
        } else {
            *w++ = *r++;
        }
    }
    *w = 0;
}

// Stores the pair collected so far (both texts present, the Spanish one not
// empty) and forgets it.
static int catalog_add(char **en, char **tr)
{
    int ok = 1;
    if (*en && *tr && **tr) {
        if (N_entries == Max_entries) {
            int cap = Max_entries ? Max_entries * 2 : 1024;
            lc_entry *more = (lc_entry *)std::realloc(Entries, (size_t)cap * sizeof *more);
            if (!more) {
                ok = 0;
            } else {
                Entries = more;
                Max_entries = cap;
            }
        }
        if (ok) {
            lc_unescape(*en);
            lc_unescape(*tr);
            Entries[N_entries].en = *en;
            Entries[N_entries].tr = *tr;
            N_entries++;
        }
    }
    *en = *tr = nullptr;
    return ok;
}

static int starts(const char *line, const char *prefix)
{
    return !std::strncmp(line, prefix, std::strlen(prefix));
}

// The text after "xx:" and one blank.
static char *field_text(char *line)
{
    char *p = line + 3;
    if (*p == ' ')
        p++;
    return p;
}

int lc_catalog_load_n(const char *text, size_t size)
{
    catalog_clear();
    if (!text)
        return 0;
    Text = (char *)std::malloc(size + 1);
    if (!Text)
        return 0;
    std::memcpy(Text, text, size);
    Text[size] = 0;
    char *en = nullptr, *tr = nullptr;
    char *p = Text, *end = Text + size;
    while (p < end) {
        char *nl = (char *)std::memchr(p, '\n', (size_t)(end - p));
        char *stop = nl ? nl : end;
        char *next = nl ? nl + 1 : end;
        if (stop > p && stop[-1] == '\r')
            stop--;
        *stop = 0;
        // A zero inside a line ends it there.
        if (p[0] == '#') {
        } else if (starts(p, "id:")) {
            catalog_add(&en, &tr);
        } else if (starts(p, "en:")) {
            en = field_text(p);
        } else if (starts(p, "tr:")) {
            tr = field_text(p);
        } else if (!p[0]) {
            catalog_add(&en, &tr);
        }
        p = next;
    }
    catalog_add(&en, &tr);
    return N_entries;
}

int lc_catalog_load(const char *text)
{
    return lc_catalog_load_n(text, text ? std::strlen(text) : 0);
}

static const lc_entry *catalog_find(const char *en)
{
    if (!en)
        return nullptr;
    for (int i = 0; i < N_entries; i++)
        if (!std::strcmp(Entries[i].en, en))
            return &Entries[i];
    return nullptr;
}

const char *lc_tr(int lang, const char *en)
{
    if (!en)
        return "";
    if (lang != 1 || !en[0])
        return en;
    const lc_entry *e = catalog_find(en);
    return e ? e->tr : en;
}

int lc_has_tr(const char *en)
{
    return catalog_find(en) != nullptr;
}

int lc_catalog_count(void)
{
    return N_entries;
}
