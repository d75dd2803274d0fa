#pragma once
// What the fuzz targets share: a folder of their own with a data folder in
// it, the designed fatal ends (Error, Assert, the hog's exit) turned into a
// return to the target, and the release of what a run left behind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Once per process: the folder "<tmp>/tarven-fuzz-<name>-<pid>" with an
// empty data/ in it, made the working folder and the one data folder; no
// arguments but those given; errors, warnings and loader messages quiet.
void fuzz_setup(const char *name, const std::vector<std::string> &args = {});
// The data folder, and a path in it.
const std::string &fuzz_data_dir(void);
std::string fuzz_data_path(const std::string &name);
// Writes the bytes to the path (the lookup's cached listings dropped).
void fuzz_write(const std::string &path, const uint8_t *data, size_t size);
void fuzz_remove(const std::string &path);

typedef void (*fuzz_fn)(const uint8_t *data, size_t size);

// Runs `body` over the input, then `reset` (which puts the modules back as
// they were before the input). A designed fatal end inside the body comes
// back here; the tracked blocks and files the body left then are released.
// Tracked blocks or files still open after a body that ended normally and
// its reset are a leak: the run aborts. Returns 1 after a normal end.
int fuzz_run(const uint8_t *data, size_t size, fuzz_fn body, void (*reset)(void));

// As fuzz_run, for a body whose state rightly outlives it (a restore keeps
// the level it loaded): the tracked blocks of the run are neither checked
// nor released, after a normal end or a designed one. Files left open
// after a normal end are still a leak.
int fuzz_run_keeping(const uint8_t *data, size_t size, fuzz_fn body, void (*reset)(void));

// Records an end that the code reports otherwise than through Error (a
// refusal in a message box), as "Refused: <sentence>".
void fuzz_note_refusal(const char *sentence);

// The designed ends of the runs since the last call, by their reports as
// the error hook sees them ("Error: ..."; "exit" for the archive layer's;
// "Refused: ..." as noted).
// The replay driver checks a regression's expected end with it.
std::vector<std::string> fuzz_take_ends(void);
// Makes the loader log's lines that begin with `prefix` designed ends too
// (the rest of the line, without its newline): for a reader that reports a
// damaged file in a message box and its log line, not through Error.
void fuzz_ends_from_log(const char *prefix);
