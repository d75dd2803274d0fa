#pragma once
// The engine's read-only file layer: a plain file or a member of a hog
// archive (the mission's alternate archive, then "QUENDAR.HOG"), read
// through one handle. Names are matched ignoring case.
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int MAX_HOGFILES = 250;
constexpr int HOG_NAME_LEN = 13;

struct CFILE {
    FILE *file;
    int32_t length;   // bytes of this file's data
    int32_t base;     // offset of the data in the stream
    int32_t position; // read position from base, 0 .. length
};

struct hog_entry {
    char name[HOG_NAME_LEN];
    int32_t offset;
    int32_t length;
};

extern hog_entry HogFiles[MAX_HOGFILES];
extern int Num_hogfiles;
extern int Hogfile_initialized;
extern int AltHogfile_initialized;

// Opens a plain file, else a hog member of that name. Mode must be "rb"
// (any case); any other mode ends the program. Null when neither exists.
CFILE *cfopen(const char *path, const char *mode);
int32_t cfilelength(CFILE *fp);
// Elements read, or -1 (nothing read) when the request passes the end.
int32_t cfread(void *buf, size_t elsize, size_t nelem, CFILE *fp);
// The next byte 0..255, or -1 at the end.
int cfgetc(CFILE *fp);
// A line (carriage returns dropped, the newline kept); null at the end of
// the data, even when part of a line was stored.
char *cfgets(char *buf, int n, CFILE *fp);
void cfclose(CFILE *fp);

// Called, when set, where the archive layer ends the program (an archive
// of too many members, a mode other than "rb"), just before it does; a
// harness that must come back leaves through it instead (tests).
extern void (*Cfile_exit_hook)(void);

// Sets the alternate archive (searched before the main one); null or a
// name of 64 characters or more clears it.
void cfile_use_alternate_hogfile(const char *name);
// Reads an archive's directory into `entries`; *count gets the members.
void cfile_init_hogfile(const char *fname, hog_entry *entries, int *count);
