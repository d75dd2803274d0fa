#pragma once
// tarven-content: the content manager's state and operations shared by its
// modules (command line, reports, downloads, packs, program update).
#include <cstddef>
#include <cstdint>

#include "tools/common/inst_pack.h"
#include "tools/common/inst_sha256.h"
#include "tools/common/upd_release.h"

// Exit codes.
enum {
    CODE_DONE = 0,
    CODE_USAGE = 1,
    CODE_NETWORK = 2,
    CODE_NOT_FOUND = 3,
    CODE_DAMAGED = 4,
    CODE_WRITE = 5,
    CODE_VERIFY = 7
};

enum { MAX_PACKS = 32 };

// The installed version of the program.
extern const char *const Content_version;

extern char Root[4096];
extern char Base_url[1024];
extern char Header_name[64];
extern char Header_value[256];
extern char User_agent[128];
extern char Releases_url[1024];
extern int Pre_arg, No_launcher, Lang_arg;
extern int Gui, Ui_lang;
extern int Prog_lo, Prog_hi;

extern manifest_entry Packs[MAX_PACKS];
extern int N_packs;
extern int Have_manifest;
extern update_result Release;
extern int Release_rc;

// ---- reports (content_report.cpp) ----
__attribute__((format(printf, 1, 2))) void content_line(const char *fmt, ...);
__attribute__((format(printf, 2, 3))) void content_progress(int percent, const char *fmt, ...);
__attribute__((format(printf, 2, 3))) int content_error(int code, const char *fmt, ...);
// The last error text, copied out under the report lock.
void content_last_error(char *out, size_t size);
// While above 0 errors are only stored (a caller reports them in its own message).
extern int Content_quiet;
void content_clear_error(void);
// The progress text and percent last reported (window mode), under the lock.
void content_progress_get(char *text, size_t size, int *percent);
// Called (window mode) after each change of the progress; none on the console.
extern void (*Content_progress_hook)(void);
// Translation of report formats; none: English.
extern const char *(*Content_tr)(const char *text);
const char *content_tr(const char *text);

// ---- downloads (content_http.cpp) ----
struct download_stream {
    int fd; // -1: into memory
    uint8_t *mem;
    size_t len, cap;
    sha256_ctx sha;
    int64_t expected; // 0 or less: none
    int64_t received;
    const char *label; // none: no progress
    int32_t last_percent;
    int64_t last_mb;
    int32_t code; // the exit code of a reported failure
};
enum { CONTENT_MEM_MAX = 16 << 20 };
void content_stream_init(download_stream *s, int fd, int64_t expected, const char *label);
int content_http_get(const char *url, download_stream *s);
int content_fetch_list(void *user, const char *url, char **text, size_t *len);
int content_fetch_setup(void *user, const char *url, const char *path);

// ---- packs (content_packs.cpp) ----
int content_find_pack(const char *name);
const char *content_title(const manifest_entry *e);
int content_manifest_need(void);
void content_records_load(void);
int content_download_pack(int pack, const char *path);
int content_install(int pack);
int content_verify(int pack, int quiet);
int content_remove(int pack);

// ---- program update (content_update.cpp) ----
// quiet: the failure is only stored in Release, not printed.
int content_release_check(int allow_pre, const char *wanted, int quiet);
int content_update_program(void);
int content_update_pending(void);
int content_update_all(char *summary, size_t size, int *started);
// The detached updater: "--apply-update ARCHIVE PID SWITCHES...".
int content_apply_update(int argc, char **argv);

// ---- the window (content_window.cpp) ----
int content_window_main(void);
