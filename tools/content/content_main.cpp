// tarven-content: lists, downloads, installs, verifies, repairs and removes
// content packs and updates the program; with a verb on the console in the
// tools' line protocol, without one in its window.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/common/inst_files.h"
#include "tools/common/inst_proc.h"
#include "tools/common/inst_line.h"
#include "tools/common/lc_ini.h"
#include "tools/content/content.h"

// Turns the command line into one operation and its result into the exit code. main fills the
// settings shared with the other modules in a fixed order: the root folder, then content.ini below
// it, then the addresses given as switches, which override the file. It then opens the window or
// hands the remaining words to run_verb, which loads the records and the manifest as the verb
// needs them before it calls the pack or update functions. Those work on the shared Packs table
// and Release, so the loading has to come first.
char Root[4096];
char Base_url[1024];
char Header_name[64];
char Header_value[256];
char User_agent[128];
char Releases_url[1024];
static char Release_page[512];
// Lang_arg stays -1 unless --lang is given; 0 is English and 1 is Spanish.
int Pre_arg = 0, No_launcher = 0, Lang_arg = -1;
int Gui = 0, Ui_lang = 0;

// ---- Usage and settings ----

static const char Usage[] = "Usage: tarven-content [--root DIR] [--url URL] [--releases URL] [--pre]\n"
                            "       [--lang en|es]\n"
                            "       [list | download PACK FILE | install PACK... | remove PACK... | verify PACK... |\n"
                            "       repair PACK... | update-check | update-program [--version V] [--no-launcher] |\n"
                            "       update-all [--no-launcher]]\n"
                            "Without a command the program opens its window.";

// The usage text on standard output; the usage error's code.
static int content_usage(void)
{
    fputs(Usage, stdout);
    fputc('\n', stdout);
    fflush(stdout);
    return CODE_USAGE;
}

// Root must be final before this runs. Every key that cannot be read gets a default, so nothing
// fails here; an empty base_url is reported later by content_manifest_need.
static void read_settings(void)
{
    char ini[4200];
    inst_join(ini, sizeof ini, Root, "content.ini");
    if (!lc_ini_get(ini, "content", "base_url", Base_url, sizeof Base_url))
        Base_url[0] = 0;
    if (!lc_ini_get(ini, "content", "client_header", Header_name, sizeof Header_name))
        inst_strlcpy(Header_name, "X-Tarven-Client", sizeof Header_name);
    // An empty token means that no client header is sent, even though the header's name has a
    // default.
    if (!lc_ini_get(ini, "content", "client_token", Header_value, sizeof Header_value))
        Header_value[0] = 0;
    if (!lc_ini_get(ini, "content", "user_agent", User_agent, sizeof User_agent))
        inst_strlcpy(User_agent, "TARVEN-Setup/1.0", sizeof User_agent);
    if (!lc_ini_get(ini, "update", "releases_url", Releases_url, sizeof Releases_url))
        Releases_url[0] = 0;
    if (!lc_ini_get(ini, "update", "release_page", Release_page, sizeof Release_page))
        Release_page[0] = 0;
}

// File names are appended directly to the base address, so "packs" without the slash would give
// "packsmanifest.txt". An empty address stays empty, which keeps the test for a missing server
// working. The slash is added up to a length of 1022, where it and the NUL just fit.
static void base_url_slash(void)
{
    size_t n = strlen(Base_url);
    if (n && Base_url[n - 1] != '/' && n + 1 < sizeof Base_url) {
        Base_url[n] = '/';
        Base_url[n + 1] = 0;
    }
}

// ---- The pack verbs ----

// A pack of the table by name; error 3 when there is none.
static int pack_arg(const char *name, int *out)
{
    *out = content_find_pack(name);
    if (*out < 0)
        return content_error(CODE_NOT_FOUND, "There is no pack %s.", name);
    return 0;
}

// The first load finishes stopped installs and gives installed packs their places in the table of
// 32 before the manifest can fill it. Merging the manifest overwrites target and title, even with
// empty text; the second load fills such gaps from the records again.
static int need_manifest_with_records(void)
{
    content_records_load();
    int rc = content_manifest_need();
    content_records_load();
    return rc;
}

// Prints what is known locally even when the manifest fails, but still returns the manifest's
// code.
static int verb_list(void)
{
    content_records_load();
    // A failed manifest still lists the installed packs; its error is the
    // last line, right before the exit.
    Content_quiet++;
    int rc = content_manifest_need();
    Content_quiet--;
    if (rc)
        content_line("INFO no manifest: the list has only the installed packs");
    content_records_load();
    for (int i = 0; i < N_packs; i++) {
        const manifest_entry *e = &Packs[i];
        // Tabs separate the fields because a title may hold spaces. A pack known just from its
        // record has no digest, so it shows available=- beside its installed version.
        content_line("PACK %s\tavailable=%s\tinstalled=%s\ttarget=%s\tsize=%lld\t%s", e->name,
                     e->sha256[0] && e->version[0] ? e->version : "-", e->installed[0] ? e->installed : "-", e->target,
                     (long long)e->size, content_title(e));
    }
    // The error stored while Content_quiet was raised is fetched and printed here.
    if (rc) {
        char msg[1024];
        content_last_error(msg, sizeof msg);
        content_line("ERROR: %s", msg);
    }
    return rc;
}

typedef int (*pack_fn)(int pack);

// Gives content_verify the one-argument form the verb table needs, with damage reported as an
// error.
static int verify_loud(int pack)
{
    return content_verify(pack, 0);
}

// Verifies quietly, since damage is the expected case and not yet an error. A good pack returns 0
// without a download and a pack that is not installed returns 3; code 7 alone leads to the
// install, which fetches the whole pack again.
static int repair(int pack)
{
    int rc = content_verify(pack, 1);
    if (rc != CODE_VERIFY)
        return rc;
    content_line("INFO repairing %s", Packs[pack].name);
    return content_install(pack);
}

// Stops at the first failure and returns its code. Names are looked up one by one, so with "ui
// nosuch music" the work on ui is done and kept, and music is not reached.
static int each_pack(int argc, char **argv, pack_fn fn)
{
    for (int i = 0; i < argc; i++) {
        int p, rc = pack_arg(argv[i], &p);
        if (!rc)
            rc = fn(p);
        if (rc)
            return rc;
    }
    return 0;
}

// ---- The update verbs ----

// The options of the update verbs; 0 on a usage error.
static int update_options(int argc, char **argv, int allow_version, const char **version)
{
    for (int i = 0; i < argc; i++) {
        if (strcmp(argv[i], "--pre") == 0)
            Pre_arg = 1;
        else if (strcmp(argv[i], "--no-launcher") == 0)
            No_launcher = 1;
        else if (allow_version && strcmp(argv[i], "--version") == 0 && i + 1 < argc)
            *version = argv[++i];
        else
            return 0;
    }
    return 1;
}

// Needs a Release filled by a check that found something. The "-" for an empty page address keeps
// the number of fields fixed.
static void release_line(void)
{
    content_line("RELEASE %s %s %s %lld", Release.release.version,
                 Release.release.html_url[0] ? Release.release.html_url : "-", Release.setup.name,
                 (long long)Release.setup.size);
}

static int verb_update(const char *verb, int argc, char **argv)
{
    const char *version = nullptr;
    int program = strcmp(verb, "update-program") == 0;
    if (!update_options(argc, argv, program, &version))
        return content_usage();
    if (strcmp(verb, "update-all") == 0) {
        int rc = need_manifest_with_records();
        if (rc)
            return rc;
        // A failed release check does not stop update-all: the packs can still be updated, so the
        // failure becomes an INFO line.
        if (content_release_check(Pre_arg, nullptr, 1))
            content_line("INFO the releases cannot be checked: only the packs");
        char summary[4096];
        int started = 0;
        rc = content_update_all(summary, sizeof summary, &started);
        // Once the program update has started, no summary is printed here; the code is still
        // returned.
        if (!started) {
            if (rc)
                content_line("ERROR: %s", summary);
            else
                content_line("INFO %s", summary);
        }
        return rc;
    }
    // Printed before the check, so the installed version is shown even when the network fails.
    content_line("INSTALLED %s", Content_version);
    int rc = content_release_check(Pre_arg, version, 0);
    if (rc)
        return rc;
    // Finding nothing is an error when a certain version was asked for, but a normal result with
    // code 0 otherwise.
    if (!Release.found) {
        if (version)
            return content_error(CODE_NETWORK, "There is no release %s with a setup program for Linux.", version);
        content_line("NOUPDATE");
        return 0;
    }
    release_line();
    // update-check ends here with the release line as its answer.
    if (!program)
        return 0;
    return content_update_program();
}

// ---- Verbs and the entry ----

static int run_verb(const char *verb, int argc, char **argv)
{
    if (strcmp(verb, "list") == 0)
        return verb_list();
    if (strcmp(verb, "download") == 0) {
        if (argc != 2)
            return content_usage();
        // Needs the manifest for the file name, size and digest. The installed records play no
        // part, as the archive is just saved to the given path.
        int rc = content_manifest_need();
        if (rc)
            return rc;
        int p = content_find_pack(argv[0]);
        if (p < 0 || !Packs[p].sha256[0])
            return content_error(CODE_NOT_FOUND, "The server has no pack %s.", argv[0]);
        return content_download_pack(p, argv[1]);
    }
    if (strcmp(verb, "update-check") == 0 || strcmp(verb, "update-program") == 0 || strcmp(verb, "update-all") == 0)
        return verb_update(verb, argc, argv);
    // The manifest flag separates the verbs that may have to download from those that work from
    // local records. Thus remove and verify run without a content server.
    static const struct {
        const char *verb;
        pack_fn fn;
        int manifest;
    } Pack_verbs[] = {
        {"install", content_install, 1},
        {"remove", content_remove, 0},
        {"verify", verify_loud, 0},
        {"repair", repair, 1},
    };
    for (const auto &v : Pack_verbs) {
        if (strcmp(verb, v.verb) != 0)
            continue;
        if (argc < 1)
            return content_usage();
        if (v.manifest) {
            int rc = need_manifest_with_records();
            if (rc)
                return rc;
        } else {
            content_records_load();
        }
        return each_pack(argc, argv, v.fn);
    }
    // Another word with arguments: its arguments are looked up as packs first.
    if (argc > 0) {
        // An unknown pack gives code 3 and known ones the usage error, code 1. No manifest is
        // fetched for this, so a pack counts as known when it has an installed record.
        content_records_load();
        for (int i = 0; i < argc; i++) {
            int p, rc = pack_arg(argv[i], &p);
            if (rc)
                return rc;
        }
    }
    return content_usage();
}

int main(int argc, char **argv)
{
    inst_file_size_errors();
    // The updater takes its own arguments, from the third word on, and must be named first. It
    // branches off before the root folder and the settings are read.
    if (argc >= 2 && strcmp(argv[1], "--apply-update") == 0)
        return content_apply_update(argc - 2, argv + 2);

    if (!inst_program_dir(Root, sizeof Root))
        inst_strlcpy(Root, ".", sizeof Root);
    const char *root_arg = nullptr, *url_arg = nullptr, *releases_arg = nullptr;
    int i = 1;
    // Ends at the first word without "--", which is the verb; switches after it belong to the
    // verb. For "--root D install ui" the loop stops at "install", and run_verb gets the single
    // argument "ui".
    for (; i < argc && strncmp(argv[i], "--", 2) == 0; i++) {
        const char *a = argv[i];
        // The three switches that take free text share one path: each picks where its value goes.
        // The values are applied after the loop, so their order on the command line does not
        // matter.
        const char **value = strcmp(a, "--root") == 0       ? &root_arg
                             : strcmp(a, "--url") == 0      ? &url_arg
                             : strcmp(a, "--releases") == 0 ? &releases_arg
                                                            : nullptr;
        if (value) {
            if (i + 1 >= argc)
                return content_usage();
            *value = argv[++i];
        } else if (strcmp(a, "--lang") == 0) {
            if (i + 1 >= argc)
                return content_usage();
            const char *code = argv[++i];
            if (strcmp(code, "en") == 0)
                Lang_arg = 0;
            else if (strcmp(code, "es") == 0)
                Lang_arg = 1;
            else
                return content_usage();
        } else if (strcmp(a, "--pre") == 0) {
            Pre_arg = 1;
        } else {
            return content_usage();
        }
    }
    // Must come before read_settings, which looks for content.ini in this folder.
    if (root_arg)
        inst_strlcpy(Root, root_arg, sizeof Root);
    read_settings();
    if (url_arg)
        inst_strlcpy(Base_url, url_arg, sizeof Base_url);
    // Runs after --url has been applied, so an address from either source ends in a slash.
    base_url_slash();
    if (releases_arg)
        inst_strlcpy(Releases_url, releases_arg, sizeof Releases_url);

    if (i >= argc)
        return content_window_main();
    return run_verb(argv[i], argc - i - 1, argv + i + 1);
}
