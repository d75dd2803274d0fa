// Release list, versions, the pick of a release and the launcher's state.
#include "tools/common/upd_release.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/common/inst_files.h"
#include "tools/common/inst_sha256.h"
#include "tools/common/lc_settings.h"

// Finds, downloads and starts a newer release of the program and keeps the state of its update
// checks. upd_check fetches a JSON list, has it parsed into release_info records and copies the
// choice of upd_pick with its asset into a result; upd_install downloads that asset, compares it
// with the listed size and SHA-256, and runs it. The JSON readers share one json_scanner whose
// error flag stays set, so their loops end by themselves after a failure. Network and process work
// goes through the callbacks of upd_ops, and messages through the optional Upd_tr hook.
const char *(*Upd_tr)(const char *text) = nullptr;

static const char *tr(const char *text)
{
    return Upd_tr ? Upd_tr(text) : text;
}

// The format is translated before it is filled in, so a translation must keep the conversions of
// the English text in the same order. The attribute lets the compiler check the English format
// against the arguments; the translated one is no literal, hence the warning turned off around the
// call.
__attribute__((format(printf, 3, 4))) static void say(char *out, size_t size, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    vsnprintf(out, size, tr(fmt), ap);
#pragma GCC diagnostic pop
    va_end(ap);
}

// ---- JSON ----

static int is_ws(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The text must end in a zero, which is not white space, so the loop stops there without knowing a
// length.
static void skip_ws(json_scanner *js)
{
    while (is_ws(*js->p))
        js->p++;
}

// Returns 0 so that a reader can fail in one statement; the flag is cleared only by upd_json_init.
static int fail(json_scanner *js)
{
    js->error = 1;
    return 0;
}

void upd_json_init(json_scanner *js, const char *text)
{
    js->p = text;
    js->error = 0;
    js->depth = 0;
}

// Stops at the first character that is no hex digit, so a zero among the four ends the loop before
// anything past the text is read.
static int hex4(const char *p, uint32_t *out)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) {
        char c = p[i];
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0)
            return 0;
        v = v * 16 + (uint32_t)d;
    }
    *out = v;
    return 1;
}

// Where a string reader puts its bytes: size is the whole buffer, n the bytes stored so far, and
// buf is nullptr when the string is only passed over.
struct str_out {
    char *buf;
    size_t size, n;
};

static void put(str_out *o, char c)
{
    // One byte is kept free for the zero. What does not fit is dropped while the scan goes on, so
    // a long string is cut and is no error.
    if (o->buf && o->n + 1 < o->size)
        o->buf[o->n++] = c;
}

// Splits the code point into groups of six bits, the highest first: 0xE9 gives the bytes 0xC3
// 0xA9.
static void put_utf8(str_out *o, uint32_t cp)
{
    if (cp < 0x80) {
        put(o, (char)cp);
    } else if (cp < 0x800) {
        put(o, (char)(0xC0 | (cp >> 6)));
        put(o, (char)(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        put(o, (char)(0xE0 | (cp >> 12)));
        put(o, (char)(0x80 | ((cp >> 6) & 0x3F)));
        put(o, (char)(0x80 | (cp & 0x3F)));
    } else {
        put(o, (char)(0xF0 | (cp >> 18)));
        put(o, (char)(0x80 | ((cp >> 12) & 0x3F)));
        put(o, (char)(0x80 | ((cp >> 6) & 0x3F)));
        put(o, (char)(0x80 | (cp & 0x3F)));
    }
}

// Decodes the string at the scanner, or only passes over it when out is nullptr. The scanner moves
// and the final zero is written only once the closing quote is found, so after a 0 the buffer can
// be read only if it was zeroed before.
int upd_json_string(json_scanner *js, char *out, size_t size)
{
    str_out o = {out, size, 0};
    if (out && size)
        out[0] = 0;
    if (js->error)
        return 0;
    skip_ws(js);
    if (*js->p != '"')
        return fail(js);
    const char *p = js->p + 1;
    for (;;) {
        char c = *p;
        if (c == 0)
            return fail(js);
        if (c == '"') {
            p++;
            break;
        }
        if (c != '\\') {
            put(&o, c);
            p++;
            continue;
        }
        // p[1] can be read because *p is a backslash and not the end. If p[1] is the final zero,
        // the default case fails before p is used again.
        char e = p[1];
        p += 2;
        switch (e) {
        case '"': put(&o, '"'); break;
        case '\\': put(&o, '\\'); break;
        case '/': put(&o, '/'); break;
        case 'b': put(&o, '\b'); break;
        case 'f': put(&o, '\f'); break;
        case 'n': put(&o, '\n'); break;
        case 'r': put(&o, '\r'); break;
        case 't': put(&o, '\t'); break;
        case 'u': {
            uint32_t cp;
            if (!hex4(p, &cp))
                return fail(js);
            p += 4;
            uint32_t lo;
            // Joins a high surrogate with the low one after it: D83D DE00 gives 0x10000 + (0x3D <<
            // 10) + 0x200 = 0x1F600. The tests run left to right, so nothing after the final zero
            // is read.
            if (cp >= 0xD800 && cp <= 0xDBFF && p[0] == '\\' && p[1] == 'u' && hex4(p + 2, &lo) && lo >= 0xDC00 &&
                lo <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                p += 6;
            }
            put_utf8(&o, cp);
            break;
        }
        default: return fail(js);
        }
    }
    if (o.buf && o.size)
        o.buf[o.n] = 0;
    js->p = p;
    return 1;
}

// Takes a number, true, false or null as a bare token and leaves its meaning to the caller. A
// token too long for out is cut but still passed over whole.
static int upd_json_scalar(json_scanner *js, char *out, size_t size)
{
    if (out && size)
        out[0] = 0;
    if (js->error)
        return 0;
    skip_ws(js);
    char c = *js->p;
    if (!(c == '-' || isdigit((unsigned char)c) || c == 't' || c == 'f' || c == 'n'))
        return fail(js);
    size_t n = 0;
    while (isalnum((unsigned char)*js->p) || *js->p == '+' || *js->p == '-' || *js->p == '.') {
        if (out && n + 1 < size)
            out[n++] = *js->p;
        js->p++;
    }
    if (out && size)
        out[n] = 0;
    return 1;
}

// At the character after optional white space: 1 and passed over when it is c.
static int accept(json_scanner *js, char c)
{
    skip_ws(js);
    if (*js->p != c)
        return 0;
    js->p++;
    return 1;
}

static int open_container(json_scanner *js, char c)
{
    if (js->error)
        return 0;
    if (!accept(js, c))
        return fail(js);
    // The limit also bounds the recursion between upd_json_skip and skip_container, so deep
    // nesting ends in an error and not in an exhausted stack.
    if (++js->depth > UPD_JSON_MAX_DEPTH)
        return fail(js);
    return 1;
}

static int close_container(json_scanner *js, char c)
{
    if (!accept(js, c))
        return fail(js);
    js->depth--;
    return 1;
}

// Between members or elements: 1 for another one, 0 at the closing bracket
// (not passed over) or on an error.
static int next_item(json_scanner *js, char close, int first)
{
    if (js->error)
        return 0;
    skip_ws(js);
    if (*js->p == close)
        return 0;
    // A comma before the closing bracket passes here, but the reader of the next key or value then
    // fails at the bracket, so "[1,]" is an error.
    if (!first && !accept(js, ','))
        return fail(js);
    return 1;
}

// The next key of an object into key, the scanner after its ':'; 0 at the
// object's end or on an error (then js->error is set).
static int next_key(json_scanner *js, int first, char *key, size_t size)
{
    if (!next_item(js, '}', first))
        return 0;
    if (!upd_json_string(js, key, size) || !accept(js, ':'))
        return fail(js);
    return 1;
}

static int skip_container(json_scanner *js)
{
    skip_ws(js);
    char open = *js->p, close = open == '{' ? '}' : ']';
    if (!open_container(js, open))
        return 0;
    for (int first = 1; next_item(js, close, first); first = 0) {
        if (open == '{') {
            if (!upd_json_string(js, nullptr, 0) || !accept(js, ':'))
                return fail(js);
        }
        if (!upd_json_skip(js))
            return 0;
    }
    return !js->error && close_container(js, close);
}

int upd_json_skip(json_scanner *js)
{
    if (js->error)
        return 0;
    skip_ws(js);
    if (*js->p == '{' || *js->p == '[')
        return skip_container(js);
    if (*js->p == '"')
        return upd_json_string(js, nullptr, 0);
    return upd_json_scalar(js, nullptr, 0);
}

// A string into out, or a non-string value (null) passed over, leaving out empty.
static int string_or_skip(json_scanner *js, char *out, size_t size)
{
    skip_ws(js);
    if (*js->p == '"')
        return upd_json_string(js, out, size);
    out[0] = 0;
    return upd_json_skip(js);
}

static int flag_value(json_scanner *js, uint32_t *out)
{
    char tok[16];
    skip_ws(js);
    // Only the bare token true sets the flag; false, null, strings and containers give 0 without
    // an error.
    if (*js->p == '"' || *js->p == '{' || *js->p == '[') {
        *out = 0;
        return upd_json_skip(js);
    }
    if (!upd_json_scalar(js, tok, sizeof tok))
        return 0;
    *out = strcmp(tok, "true") == 0;
    return 1;
}

static void take_digest(const char *text, char out[65])
{
    out[0] = 0;
    // Anything but the prefix and 64 hex digits leaves out empty, and upd_install refuses an asset
    // without a digest.
    if (strncmp(text, "sha256:", 7) != 0 || strlen(text + 7) != 64)
        return;
    for (int i = 0; i < 64; i++) {
        char c = text[7 + i];
        if (!isxdigit((unsigned char)c))
            return;
    }
    // Copied only after all 64 are checked, so out is not left half filled, and in lower case
    // because upd_install compares with strcmp.
    for (int i = 0; i < 64; i++)
        out[i] = (char)tolower((unsigned char)text[7 + i]);
    out[64] = 0;
}

static int parse_asset(json_scanner *js, release_asset *a)
{
    // A missing key leaves 0 or an empty string, and the texts stay zero-terminated even when a
    // string breaks off in the middle.
    memset(a, 0, sizeof *a);
    if (!open_container(js, '{'))
        return 0;
    char key[64];
    // The results of the readers are not tested inside the loop: a failure sets js->error,
    // next_key then returns 0, and the last line reports it.
    for (int first = 1; next_key(js, first, key, sizeof key); first = 0) {
        if (strcmp(key, "name") == 0) {
            string_or_skip(js, a->name, sizeof a->name);
        } else if (strcmp(key, "browser_download_url") == 0) {
            string_or_skip(js, a->url, sizeof a->url);
        } else if (strcmp(key, "size") == 0) {
            char tok[32];
            skip_ws(js);
            if (*js->p == '"' || *js->p == '{' || *js->p == '[') {
                upd_json_skip(js);
            } else if (upd_json_scalar(js, tok, sizeof tok)) {
                a->size = strtoll(tok, nullptr, 10);
            }
        } else if (strcmp(key, "digest") == 0) {
            char digest[80];
            skip_ws(js);
            if (*js->p == '"') {
                // A longer value is cut, and then not 64 digits long either.
                if (upd_json_string(js, digest, sizeof digest))
                    take_digest(digest, a->sha256);
            } else {
                upd_json_skip(js);
            }
        } else {
            upd_json_skip(js);
        }
    }
    return !js->error && close_container(js, '}');
}

static int parse_assets(json_scanner *js, release_info *r)
{
    skip_ws(js);
    if (*js->p != '[')
        return upd_json_skip(js);
    if (!open_container(js, '['))
        return 0;
    for (int first = 1; next_item(js, ']', first); first = 0) {
        skip_ws(js);
        if (*js->p != '{') {
            if (!upd_json_skip(js))
                return 0;
            continue;
        }
        release_asset a;
        if (!parse_asset(js, &a))
            return 0;
        // Assets beyond the array are parsed as well, since the scanner must get past them, but
        // they are not stored.
        if (r->n_assets < UPD_MAX_ASSETS)
            r->assets[r->n_assets++] = a;
    }
    return !js->error && close_container(js, ']');
}

static int parse_release(json_scanner *js, release_info *r)
{
    memset(r, 0, sizeof *r);
    if (!open_container(js, '{'))
        return 0;
    char key[64];
    for (int first = 1; next_key(js, first, key, sizeof key); first = 0) {
        if (strcmp(key, "tag_name") == 0) {
            string_or_skip(js, r->tag, sizeof r->tag);
            // One leading letter is dropped, so the tag "v1.2.0" gives the version "1.2.0", the
            // form upd_asset_name puts into file names.
            const char *v = r->tag[0] == 'v' || r->tag[0] == 'V' ? r->tag + 1 : r->tag;
            inst_strlcpy(r->version, v, sizeof r->version);
        } else if (strcmp(key, "html_url") == 0) {
            string_or_skip(js, r->html_url, sizeof r->html_url);
        } else if (strcmp(key, "published_at") == 0) {
            string_or_skip(js, r->published_at, sizeof r->published_at);
        } else if (strcmp(key, "draft") == 0) {
            flag_value(js, &r->draft);
        } else if (strcmp(key, "prerelease") == 0) {
            flag_value(js, &r->prerelease);
        } else if (strcmp(key, "assets") == 0) {
            parse_assets(js, r);
        } else {
            upd_json_skip(js);
        }
    }
    return !js->error && close_container(js, '}');
}

// Returns the number of releases stored, or -1 when the text is not one array of objects with
// nothing but white space after it.
int upd_parse_releases(const char *json, release_info *out, int capacity)
{
    json_scanner js;
    upd_json_init(&js, json);
    if (!open_container(&js, '['))
        return -1;
    int n = 0;
    release_info *scratch = (release_info *)malloc(sizeof(release_info));
    if (!scratch)
        return -1;
    for (int first = 1; next_item(&js, ']', first); first = 0) {
        // Releases past the capacity go into scratch: they do not count, but a syntax error in one
        // of them still makes the list invalid.
        release_info *r = n < capacity ? &out[n] : scratch;
        if (!parse_release(&js, r))
            break;
        if (n < capacity)
            n++;
    }
    free(scratch);
    if (js.error || !close_container(&js, ']'))
        return -1;
    skip_ws(&js);
    if (*js.p)
        return -1;
    return n;
}

// ---- Versions ----

static int read_number(const char **pp, int32_t *out)
{
    const char *p = *pp;
    if (!isdigit((unsigned char)*p))
        return 0;
    int64_t v = 0;
    while (isdigit((unsigned char)*p)) {
        v = v * 10 + (*p - '0');
        // Tested after each digit, so v stays small however many digits follow; 1000000 is the
        // largest number taken.
        if (v > 1000000)
            return 0;
        p++;
    }
    *out = (int32_t)v;
    *pp = p;
    return 1;
}

static int read_suffix(const char *p, upd_version *v)
{
    static const struct {
        const char *word;
        int32_t kind;
    } Kinds[] = {{"alpha", UPD_ALPHA}, {"beta", UPD_BETA}, {"rc", UPD_RC}};
    for (const auto &k : Kinds) {
        size_t n = strlen(k.word);
        if (strncmp(p, k.word, n) != 0)
            continue;
        p += n;
        v->kind = k.kind;
        // "rc", "rc2" and "rc.2" are all read, the first with pre 0, while "rc2x" fails because
        // text is left over.
        if (*p == '.')
            p++;
        if (*p == 0)
            return 1;
        return read_number(&p, &v->pre) && *p == 0;
    }
    return 0;
}

int upd_version_parse(const char *text, upd_version *out)
{
    upd_version v;
    memset(&v, 0, sizeof v);
    v.kind = UPD_FINAL;
    if (!text)
        return 0;
    const char *p = text;
    if (*p == 'v' || *p == 'V')
        p++;
    // Takes up to four numbers: "1.2" gives 1, 2, 0, 0 and so equals "1.2.0", "1.2.0-beta.3" adds
    // the kind UPD_BETA and pre 3, and a fifth number makes the text invalid.
    for (int i = 0;; i++) {
        if (i == 4 || !read_number(&p, &v.num[i]))
            return 0;
        if (*p == 0)
            break;
        // A dot leads to another number only when a digit follows; otherwise the suffix reader
        // gets what comes after it, as in "1.2.rc1".
        if (*p == '.' && isdigit((unsigned char)p[1])) {
            p++;
            continue;
        }
        if (*p == '-' || *p == '.') {
            if (!read_suffix(p + 1, &v))
                return 0;
            break;
        }
        return 0;
    }
    // out may be nullptr for a caller that only asks whether the text is a version, as upd_pick
    // does.
    if (out)
        *out = v;
    return 1;
}

int upd_version_cmp(const char *a, const char *b)
{
    upd_version va, vb;
    int oka = upd_version_parse(a, &va), okb = upd_version_parse(b, &vb);
    // An unreadable version sorts below a readable one and two unreadable ones are equal, so when
    // the installed version cannot be read, any valid release counts as newer.
    if (!oka || !okb)
        return oka - okb;
    for (int i = 0; i < 4; i++)
        if (va.num[i] != vb.num[i])
            return va.num[i] < vb.num[i] ? -1 : 1;
    // With equal numbers the kind decides, by the numeric order of the UPD_ constants, and then
    // the number after it: "1.2-rc1" is below "1.2-rc2".
    if (va.kind != vb.kind)
        return va.kind < vb.kind ? -1 : 1;
    if (va.pre != vb.pre)
        return va.pre < vb.pre ? -1 : 1;
    return 0;
}

int upd_version_is_pre(const char *text)
{
    upd_version v;
    return upd_version_parse(text, &v) && v.kind != UPD_FINAL;
}

void upd_asset_name(int platform, const char *version, char *out, size_t size)
{
    if (platform == UPD_PLATFORM_LINUX)
        snprintf(out, size, "tarven-zol-%s-linux-x86_64.tar.gz", version);
    else
        snprintf(out, size, "tarven-zol-setup-%s.exe", version);
}

// The name is built from the release's own version and must match whole, so a release counts for a
// platform only when its file is named in exactly this way.
static const release_asset *upd_asset_for(const release_info *rel, int platform)
{
    char name[160];
    upd_asset_name(platform, rel->version, name, sizeof name);
    for (int i = 0; i < rel->n_assets && i < UPD_MAX_ASSETS; i++)
        if (strcmp(rel->assets[i].name, name) == 0)
            return &rel->assets[i];
    return nullptr;
}

// The result points into list and is valid only as long as the list is; nullptr means that nothing
// fits.
const release_info *upd_pick(const release_info *list, int count, const char *installed, int platform, int allow_pre,
                             const char *wanted)
{
    const release_info *best = nullptr;
    for (int i = 0; i < count; i++) {
        const release_info *r = &list[i];
        if (r->draft || !upd_version_parse(r->version, nullptr) || !upd_asset_for(r, platform))
            continue;
        // A wanted version skips the tests below, so it may be a prerelease or older than the
        // installed one. The filter above still holds for it.
        if (wanted && wanted[0]) {
            if (upd_version_cmp(r->version, wanted) == 0)
                return r;
            continue;
        }
        if (!allow_pre && (r->prerelease || upd_version_is_pre(r->version)))
            continue;
        if (upd_version_cmp(r->version, installed) <= 0)
            continue;
        // Strictly greater, so of two equal versions the first in the list stays.
        if (!best || upd_version_cmp(r->version, best->version) > 0)
            best = r;
    }
    return best;
}

// ---- Addresses ----

// The authority of an address after its scheme: host and port, no user part,
// only characters an address may carry. Sets host (lower case kept as given)
// and whether a port followed.
static int split_authority(const char *rest, char *host, size_t size, const char **after)
{
    const char *p = rest;
    size_t n = 0;
    if (*p == '[') { // an IPv6 literal
        while (*p && *p != ']') {
            if (!(isxdigit((unsigned char)*p) || *p == ':' || *p == '[' || *p == '.'))
                return 0;
            if (n + 1 < size)
                host[n++] = *p;
            p++;
        }
        if (*p != ']')
            return 0;
        if (n + 1 < size)
            host[n++] = *p;
        p++;
    } else {
        while (*p && (isalnum((unsigned char)*p) || *p == '-' || *p == '.' || *p == '_')) {
            // A name too long for the buffer is refused and not cut, since a cut name would be a
            // different host.
            if (n + 1 >= size)
                return 0;
            host[n++] = *p++;
        }
    }
    host[n] = 0;
    if (n == 0)
        return 0;
    if (*p == ':') {
        const char *q = p + 1;
        while (isdigit((unsigned char)*q))
            q++;
        // q - p counts the colon too, so one to five digits pass, while ":" alone and ":123456" do
        // not.
        if (q == p + 1 || q - p > 6)
            return 0;
        p = q;
    }
    // Anything else ('@' of a user part, a blank, '\') ends the address badly.
    if (*p && *p != '/' && *p != '?' && *p != '#')
        return 0;
    // The path and query are looked through as well: a blank, a control character or a backslash
    // anywhere in them refuses the address.
    for (const char *q = p; *q; q++)
        if ((unsigned char)*q <= ' ' || *q == '\\' || *q == 0x7F)
            return 0;
    *after = p;
    return 1;
}

int upd_url_host(const char *url, char *host, size_t size)
{
    if (size)
        host[0] = 0;
    if (!url)
        return 0;
    const char *rest;
    if (strncmp(url, "https://", 8) == 0)
        rest = url + 8;
    else if (strncmp(url, "http://", 7) == 0)
        rest = url + 7;
    else
        return 0;
    const char *after;
    return split_authority(rest, host, size, &after);
}

// Takes https with any well-formed host, but plain http only when the host is exactly localhost or
// 127.0.0.1.
int upd_url_ok(const char *url)
{
    char host[256];
    const char *after;
    if (!url)
        return 0;
    if (strncmp(url, "https://", 8) == 0)
        return split_authority(url + 8, host, sizeof host, &after);
    if (strncmp(url, "http://", 7) != 0)
        return 0;
    const char *rest = url + 7;
    if (!split_authority(rest, host, sizeof host, &after))
        return 0;
    if (strcmp(host, "localhost") != 0 && strcmp(host, "127.0.0.1") != 0)
        return 0;
    // The host was copied unchanged, so its length leads to the character after it, which must
    // begin a port or a path: "localhost:8080/x" passes, a bare "localhost" does not.
    const char *end_host = rest + strlen(host);
    return *end_host == ':' || *end_host == '/';
}

// ---- The check ----

int upd_check(const upd_ops *ops, const char *url, const char *installed, int platform, int allow_pre,
              const char *wanted, update_result *out)
{
    memset(out, 0, sizeof *out);
    if (!upd_url_ok(url)) {
        say(out->message, sizeof out->message, "The address of the releases is not https: %s", url ? url : "");
        return 2;
    }
    char *text = nullptr;
    size_t len = 0;
    // text is freed in this function on success and failure alike, so ops->fetch must hand over a
    // malloc block with a zero after its bytes, or leave nullptr.
    if (!ops->fetch || !ops->fetch(ops->user, url, &text, &len) || !text) {
        free(text);
        say(out->message, sizeof out->message, "The list of the releases cannot be read (%s).", url);
        return 2;
    }
    release_info *list = (release_info *)malloc(sizeof(release_info) * UPD_MAX_RELEASES);
    if (!list) {
        free(text);
        say(out->message, sizeof out->message, "Out of memory.");
        return 2;
    }
    // A NUL inside the answer ends the text the reader sees: the list is then not valid.
    int n = strlen(text) == len ? upd_parse_releases(text, list, UPD_MAX_RELEASES) : -1;
    free(text);
    if (n < 0) {
        free(list);
        say(out->message, sizeof out->message, "The list of the releases is not valid.");
        return 2;
    }
    // Finding nothing is no error: the function then returns 0 with found left at 0. A return of 2
    // means that the check could not be done, and message says why.
    const release_info *pick = upd_pick(list, n, installed, platform, allow_pre, wanted);
    if (pick) {
        // Copied out because pick points into list, which is freed below. upd_asset_for cannot
        // give nullptr here, as upd_pick takes only releases that have the asset of this platform.
        out->release = *pick;
        out->setup = *upd_asset_for(pick, platform);
        out->found = 1;
    }
    free(list);
    return 0;
}

// ---- Installing a setup program ----

int upd_install(const upd_ops *ops, const update_result *res, const char *dest, const char *args, char *msg,
                size_t msg_size)
{
    msg[0] = 0;
    if (!res->found) {
        say(msg, msg_size, "No release.");
        return 2;
    }
    const release_asset *a = &res->setup;
    // take_digest leaves either 64 digits or an empty string, so a release without a usable digest
    // stops here, before anything is downloaded.
    if (strlen(a->sha256) != 64) {
        say(msg, msg_size, "The release %s has no SHA-256 for %s: it cannot be checked, so it is not installed.",
            res->release.version, a->name);
        return 3;
    }
    if (!upd_url_ok(a->url)) {
        say(msg, msg_size, "The address of %s is not https.", a->name);
        return 3;
    }
    char part[4096];
    // The download goes to another name, so dest gets the file only after size and digest have
    // matched. A part file left by an earlier run is removed first.
    snprintf(part, sizeof part, "%s.part", dest);
    inst_unlink(part);
    if (!ops->download || !ops->download(ops->user, a->url, part)) {
        inst_unlink(part);
        say(msg, msg_size, "Cannot download %s.", a->url);
        return 2;
    }
    char sha[65];
    int64_t size = inst_file_size(part);
    // "-" cannot equal 64 digits, so a file that cannot be hashed takes the mismatch path below
    // and shows up as "-" in the message.
    if (!inst_sha256_file(part, sha))
        inst_strlcpy(sha, "-", sizeof sha);
    if (size != a->size || strcmp(sha, a->sha256) != 0) {
        inst_unlink(part);
        say(msg, msg_size,
            "The download of %s is damaged or not the file of the release (size %lld, SHA-256 %s; the release has "
            "size %lld, SHA-256 %s): it was deleted and not run.",
            a->name, (long long)size, sha, (long long)a->size, a->sha256);
        return 4;
    }
    if (!inst_rename(part, dest)) {
        inst_unlink(part);
        say(msg, msg_size, "Cannot write %s.", dest);
        return 2;
    }
    // Hashed again under the final name, because that is the file to be run; a change since the
    // first check shows up here.
    if (!inst_sha256_file(dest, sha) || strcmp(sha, a->sha256) != 0) {
        inst_unlink(dest);
        say(msg, msg_size, "The file %s changed after the check: it was deleted and not run.", dest);
        return 4;
    }
    // The checked file stays at dest when it cannot be started.
    if (!ops->run || !ops->run(ops->user, dest, args)) {
        say(msg, msg_size, "Cannot start %s.", dest);
        return 5;
    }
    return 0;
}

// ---- The launcher's state ----

// A number of the state file as strtoll reads it; a value without one
// reads as 0, with a line on standard output.
static int64_t state_number(const char *path, const char *key, const char *v)
{
    char *end;
    // strtoll sets errno only on failure, so an old value must be cleared first. Out of range it
    // returns the nearest limit, which is kept.
    errno = 0;
    long long n = strtoll(v, &end, 10);
    if (end == v || errno == ERANGE) {
        printf("INFO %s: %s=%.40s %s; %lld is used\n", path, key, v, end == v ? "is not a number" : "is out of range",
               end == v ? 0LL : n);
        fflush(stdout);
    }
    return end == v ? 0 : n;
}

void upd_state_read(const char *path, upd_state *out)
{
    memset(out, 0, sizeof *out);
    // Set before the file is opened, so a missing file, or one without the key, leaves the checks
    // on.
    out->check_updates = 1;
    FILE *f = fopen(path, "rb");
    if (!f)
        return;
    char line[700];
    while (fgets(line, sizeof line, f)) {
        size_t n = strlen(line);
        // 0 when the line end did not fit into the buffer or the last line has none. The start of
        // an overlong line is still read as a setting.
        int whole = n > 0 && line[n - 1] == '\n';
        while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
            line[--n] = 0;
        char *eq = strchr(line, '=');
        if (eq) {
            *eq = 0;
            const char *v = eq + 1;
            if (strcmp(line, "CheckUpdates") == 0)
                out->check_updates = state_number(path, line, v) != 0;
            else if (strcmp(line, "LastCheck") == 0)
                out->last_check = state_number(path, line, v);
            else if (strcmp(line, "Latest") == 0)
                inst_strlcpy(out->latest, v, sizeof out->latest);
            else if (strcmp(line, "LatestPage") == 0)
                inst_strlcpy(out->latest_page, v, sizeof out->latest_page);
        }
        // The rest of an overlong line is no line of its own.
        int c = 0;
        if (!whole)
            while ((c = fgetc(f)) != EOF && c != '\n') {
            }
    }
    fclose(f);
}

int upd_state_write(const char *path, const upd_state *st)
{
    char text[4096];
    // snprintf returns the length the full text needs, so a text too long for the buffer is
    // refused below and the file is not replaced by a cut one.
    int n = snprintf(text, sizeof text, "CheckUpdates=%d\nLastCheck=%lld\nLatest=%s\nLatestPage=%s\n",
                     st->check_updates, (long long)st->last_check, st->latest, st->latest_page);
    // Through a synced "<path>.new" renamed over the old file, which stays
    // on any failure.
    return n > 0 && n < (int)sizeof text && lc_write_replace(path, text, (size_t)n);
}

int upd_check_due(const upd_state *st, int64_t now)
{
    if (!st->check_updates)
        return 0;
    // A last check in the future, for instance after the clock was set back, is due at once;
    // otherwise no check would run until that time came round again.
    if (now < st->last_check)
        return 1;
    // Unsigned, because the signed difference could overflow with a last_check far below zero; now
    // is not smaller here, so the result is the true distance. 86399 is not yet due, 86400 is.
    return (uint64_t)now - (uint64_t)st->last_check > 86399;
}
