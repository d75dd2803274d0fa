#pragma once
// The AI image of the saved level state: 44 bytes of a creature's AI
// record, and the AI values kept in the creature's object record of the
// level state. Restoring is careful with what a file may hold: levels are
// capped, targets other than the player become none, modes that need a
// running door or home walk fall back on the level start's, and the path
// is made afresh.
#include <cstdint>

constexpr int AI_IMAGE_SIZE = 44;
// Bytes of a creature's object record in the level state.
constexpr int AI_STATE_RECORD_SIZE = 479;

// Offsets of the AI values and the object's values in that record.
enum {
    AIR_REGEN_TIME = 140,
    AIR_BLOCKER = 312,
    AIR_BLOCKED_COUNT = 314,
    AIR_CUR_STATE = 322,
    AIR_GOAL_STATE = 323,
    AIR_ANIM_STATE = 368,
    AIR_FRAME = 370,
    AIR_PENDING_ANIM = 374,
    AIR_TARGET = 418,
    AIR_FLOOR_BYTE = 430,
    AIR_CYCLE_BYTE = 431,
    AIR_FLAGS = 432,
    AIR_NEXT_SPELL = 448,
    AIR_AWARENESS = 460,
};

// The script walk rule (-origscriptwalk clears it).
extern int Zol_fix_script_walk;

// Writes the image (bytes 8 to 15 are left as they are) and the record's
// AI values of a creature.
void zol_ai_to_image(int objnum, uint8_t *image, uint8_t *record);
// Restores them; nothing for an object that is no creature under AI
// control.
void zol_ai_from_image(int objnum, const uint8_t *image, const uint8_t *record);
