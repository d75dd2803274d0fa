#pragma once
// Release check of the tools: a small JSON reader for the release service's
// list, version numbers with pre-release suffixes, the pick of the release to
// offer and its setup asset, the address rule, and the launcher's check state
// (launcher.cfg). No input or output but the state file: the list comes
// through the caller's fetch callback.
#include <cstddef>
#include <cstdint>

struct json_scanner {
    const char *p;
    int32_t error;
    int32_t depth; // open containers; deeper than UPD_JSON_MAX_DEPTH is an error
};

enum { UPD_JSON_MAX_DEPTH = 64, UPD_MAX_ASSETS = 16, UPD_MAX_RELEASES = 30 };

struct release_asset {
    char name[128];
    char url[1024];
    char sha256[65]; // 64 lower-case hex digits or empty
    int64_t size;
};

struct release_info {
    char tag[64];
    char version[64]; // the tag without one leading 'v' or 'V'
    char html_url[512];
    char published_at[32];
    uint32_t draft;
    uint32_t prerelease;
    int32_t n_assets;
    release_asset assets[UPD_MAX_ASSETS];
};

struct update_result {
    release_info release;
    release_asset setup;
    uint32_t found;
    char message[512];
};

struct upd_ops {
    void *user;
    // The whole answer in a new zero-terminated malloc block (freed here).
    int (*fetch)(void *user, const char *url, char **text, size_t *len);
    int (*download)(void *user, const char *url, const char *path);
    int (*run)(void *user, const char *path, const char *args);
};

struct upd_version {
    int32_t num[4];
    int32_t kind; // UPD_ALPHA .. UPD_FINAL
    int32_t pre;
};
enum { UPD_ALPHA = 0, UPD_BETA = 1, UPD_RC = 2, UPD_FINAL = 3 };

enum { UPD_PLATFORM_WINDOWS = 0, UPD_PLATFORM_LINUX = 1 };

struct upd_state {
    int32_t check_updates;
    int64_t last_check;
    char latest[64];
    char latest_page[512];
};

// Message formats pass through it before they are filled in; none: English.
extern const char *(*Upd_tr)(const char *text);

// JSON pieces (white space: blank, tab, LF, CR). A string is copied into out
// (cut at size - 1, always terminated) or only passed over without out.
void upd_json_init(json_scanner *js, const char *text);
int upd_json_string(json_scanner *js, char *out, size_t size);
int upd_json_skip(json_scanner *js);

int upd_parse_releases(const char *json, release_info *out, int capacity);
int upd_version_parse(const char *text, upd_version *out);
int upd_version_cmp(const char *a, const char *b);
int upd_version_is_pre(const char *text);
// Writes the asset name of the platform for the version.
void upd_asset_name(int platform, const char *version, char *out, size_t size);
const release_info *upd_pick(const release_info *list, int count, const char *installed, int platform, int allow_pre,
                             const char *wanted);
// https:// with a host, or http:// of exactly localhost or 127.0.0.1 (a port
// allowed); never a user part.
int upd_url_ok(const char *url);
// The host of an http or https address (without port), 0 when it has none.
int upd_url_host(const char *url, char *host, size_t size);
int upd_check(const upd_ops *ops, const char *url, const char *installed, int platform, int allow_pre,
              const char *wanted, update_result *out);

void upd_state_read(const char *path, upd_state *out);
int upd_state_write(const char *path, const upd_state *st);
int upd_check_due(const upd_state *st, int64_t now);

// Downloads the setup asset of the result to dest through ops->download (by
// way of "dest.part", renamed over dest once its size and SHA-256 match),
// hashes it again and starts it through ops->run. 0, or 2..5 with the
// message in msg.
int upd_install(const upd_ops *ops, const update_result *res, const char *dest, const char *args, char *msg,
                size_t msg_size);
