#pragma once
// The runs of the level scripts: up to 8 nested, the innermost last. A
// run reads its decoded body (owned by the script cache) from `pos`.
#include <cstdint>

struct object;

constexpr int SCRIPT_MAX_RUNS = 8;
constexpr int SCRIPT_MAX_REPLIES = 10;

// Run modes.
enum script_mode : uint32_t { SM_TALK = 0, SM_STATUS = 1, SM_ARRIVAL = 2, SM_TRIGGER = 3, SM_CALL = 4 };

// Bits of an object's script word.
constexpr uint32_t SW_SCRIPT = 0x1FF;
constexpr uint32_t SW_GUARD = 0x200;
constexpr int SW_RESUME_SHIFT = 10;
constexpr uint32_t SW_RESUME = 0x3FFu << SW_RESUME_SHIFT;
constexpr int SW_FLAG_SHIFT = 20;
constexpr int SW_COUNTER_SHIFT = 24;
constexpr uint32_t SW_COUNTER = 0xFu << SW_COUNTER_SHIFT;
constexpr int SW_TALKS_SHIFT = 28;

struct script_run {
    int32_t obj;
    uint32_t sig;
    uint32_t transient;
    uint32_t script;
    const uint8_t *body;
    int32_t size;
    int32_t pos;
    int32_t depth;
    uint32_t label;
    int32_t walked;
    uint32_t mode;
    int32_t end_talk;
    int32_t waiting;
    int32_t n_replies;
    uint32_t replies[SCRIPT_MAX_REPLIES];
};

extern script_run Run[SCRIPT_MAX_RUNS];
extern int N_run;
extern uint32_t Cur_mode;

// The speaker of a run: its object while the index is in the list, the
// signature matches and the type is not none; else null.
object *zol_script_speaker(const script_run *r);
