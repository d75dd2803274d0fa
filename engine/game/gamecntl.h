#pragma once
// The in-game key dispatch: each step ReadControls reads the control
// devices, turns the fire buttons into attacks or shots, handles the keys
// of the death and exit sequences and of demo playback, and then takes
// every key typed since the last step: the display layer, the automap and
// the cheat readers see it first, the rest reach the engine's key table
// and its debug keys (Delete held). The engine's typed cheat sequences are
// read at start from one data file installed beside the program.
#include <cstddef>
#include <cstdint>

#include "engine/world/gamestate.h"

// Reads the controls and dispatches the keys of this step.
void ReadControls(void);

// The typed cheat sequences.
enum {
    CHEAT_ENABLE,
    CHEAT_WEAPONS,
    CHEAT_KEYS,
    CHEAT_INVULNERABILITY,
    CHEAT_CLOAK,
    CHEAT_SHIELDS,
    CHEAT_WARP,
    CHEAT_GHOST,
    // Stored scrambled.
    CHEAT_ALL_WEAPONS,
    CHEAT_TURBO,
    CHEAT_EXTRA_LIFE,
    CHEAT_EXIT_PATH,
    CHEAT_ROBOT_FIRING,
    N_CHEAT_SEQUENCES
};
extern const int Cheat_lengths[N_CHEAT_SEQUENCES];
// The scrambled table's byte.
constexpr uint8_t CHEAT_SCRAMBLE = 0xA7;
// The data file beside the program.
constexpr const char *CHEAT_FILE_NAME = "cheatkeys.txt";

// Reads the sequences from the file's text: one line per plain sequence
// ("<name> <hex codes>") and one line "scrambled <hex bytes>" with the
// scrambled sequences interleaved position by position, each byte XOR
// CHEAT_SCRAMBLE. 1 when every sequence was read; otherwise no sequence
// is set (none can be typed).
int cheat_parse_sequences(const char *text, size_t len);
// Reads CHEAT_FILE_NAME from the install folder (the log says when it is
// missing or damaged).
void cheat_load_sequences(void);
// The codes of a sequence (null while none was read).
const uint8_t *cheat_sequence(int which);
// Progress of the sequences back to 0, except the extra-life, exit-path
// and robot-firing ones.
void reset_cheat_sequences(void);
