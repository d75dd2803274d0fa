#pragma once
// Files replaced as one set, so that a saved game made of several files
// changes at one point. Each new file of a set is written whole and synced
// under its name with ".tmp" added, beside the file it replaces; then a
// small commit record, written last and synced (safe_write_file_synced),
// names the set's files. Only then is each new file renamed over its name,
// are the files the set drops removed, and the record goes. Until the
// record is on the disk the old files are whole and the ".tmp" files are
// leftovers; once it is, the set is the new one: fileset_finish completes
// it from the record, at once or at the next start after a kill.
//
// The record is text: the line "TARVEN-ZOL file set 2", a line "put <size>
// <sha256> <name>" for each new file (its size in bytes and SHA-256 as 64
// lower-case hex digits) and "drop <name>" for each file it removes, and
// "end". Names are relative to the set's base folder; a record whose names
// leave that folder, or that does not end with "end", is not one. A record
// of the first version ("file set 1", "put <name>") is still finished, a
// new file only from its ".tmp".
//
// Finishing a record checks every new file before anything moves: a ".tmp"
// of the size and digest the record gives is renamed, a file in place of
// them is taken as renamed; anything else refuses the set, and a refused
// set changes no file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct file_set {
    std::string base;   // the folder the names are relative to ("" the working folder)
    std::string record; // the commit record's name
    std::vector<std::string> put, drop;
    std::vector<char> made;        // per new file: its ".tmp" file was made
    std::vector<size_t> sizes;     // per new file: its size
    std::vector<std::string> sums; // per new file: its SHA-256
    int err;                       // the first failure's error number, 0 none
    int finished;                  // committed and every file in place
    std::string failed;            // what failed, for the log ("cannot write SG3.SG: ...")
};

// Starts an empty set (the step count of fileset_step too).
void fileset_begin(file_set &s, const char *base, const char *record);
// Writes the new file of a name: 1, or 0 when it failed (the set has
// failed then: the later steps do nothing and the commit refuses).
int fileset_write(file_set &s, const char *name, const uint8_t *data, size_t size);
// The new file of a name as a copy of the file `from` (relative to the
// base): as fileset_write.
int fileset_copy(file_set &s, const char *name, const char *from);
// The set removes the file once it is committed (a name it writes stays).
void fileset_drop(file_set &s, const char *name);
// 1 when the name is one of the set's new files.
int fileset_puts(const file_set &s, const char *name);
// Commits the set: 0 when its record reached the disk (the set is then
// finished, or, when a rename or removal failed, `finished` is 0 and the
// record stays for fileset_finish), else the first failure's error number;
// a set that is not committed is abandoned.
int fileset_commit(file_set &s);
// Which names a record may hold (the files of one slot, say): 1 for a name
// it may hold.
typedef int (*fileset_owns)(const char *name, const void *user);

// Completes the committed set whose record is base/record, when there is
// one: 1 when there was none or it is completed now, 0 when a step failed
// (the record stays for the next try), -1 for a record that is not one or
// that is refused: a new file that is neither its ".tmp" nor in place as
// the record gives it, or a name that owns (when given) does not take, or a
// record without a new file. Nothing changes then and the record stays;
// *why (when given) says what was wrong. *had is 1 when a record was there.
int fileset_finish(const char *base, const char *record, int *had, std::string *why = nullptr,
                   fileset_owns owns = nullptr, const void *user = nullptr);

// One step of a save (a file written, renamed or removed). With the
// environment variable TARVEN_SAVE_STOP_AFTER=N the process ends at once
// after the Nth step of a set, as a kill would end it: the tests of
// interrupted saves use it.
void fileset_step(const char *what);
