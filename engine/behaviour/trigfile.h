#pragma once
// The level's role-playing triggers and traps: their fixed tables, the
// .TIG and .TAP images (level data files and level states) and the check of
// the segments' trigger chains.
//
// .TIG: i32 version 2, i16 count, 900 x i16 segment table, count records of
// 89 bytes. .TAP: i32 version 2, i16 count, count records of 95 bytes. All
// little-endian, packed. A refused image leaves every table as it was; the
// bytes the memory records do not keep come back as read (Trig_raw,
// Trap_raw), and the thief's search state of a trap lives only there.
#include <cstdint>

#include "engine/base/vecmat.h"

constexpr int ZOL_MAX_TRIGGERS = 254;
constexpr int ZOL_MAX_TRAPS = 1024;
constexpr int ZOL_TRIG_SEGS = 900;
constexpr int TIG_RECORD_SIZE = 89;
constexpr int TAP_RECORD_SIZE = 95;
constexpr int TIG_HEADER_SIZE = 6 + 2 * ZOL_TRIG_SEGS; // 1806
constexpr int TAP_HEADER_SIZE = 6;
constexpr int TRIG_FILE_VERSION = 2;

// Activation types.
constexpr int TRIG_USE = 1, TRIG_CREATURE = 2, TRIG_WEAPON = 4, TRIG_PLAYER = 8, TRIG_OBJECT = 16, TRIG_ANY = 255;
// Trigger flags.
constexpr int TIG_PRESENCE = 1, TIG_ENTERING = 2, TIG_ALTERNATE = 4;
// Trap flags.
constexpr uint32_t TAP_OPEN_DOOR = 0x1, TAP_CLOSE_DOOR = 0x2, TAP_LOCK = 0x8, TAP_WALL_CLOSED = 0x10,
                   TAP_WALL_OPEN = 0x20, TAP_MAKE_ACTIVE = 0x40, TAP_ACTIVE = 0x80, TAP_ALTERNATE = 0x100,
                   TAP_PHASE = 0x200, TAP_LIGHT_DONE = 0x400, TAP_PRESENCE0 = 0x800, TAP_RELOAD = 0x8000,
                   TAP_DELAY_RUNNING = 0x10000;
// The side flag byte (side.surface_kind): material class, the thief's finds.
constexpr uint8_t SIDE_MATERIAL = 0x03, SIDE_TRIGGER_FOUND = 0x04, SIDE_TRAP_FOUND = 0x08, SIDE_SECRET_FOUND = 0x10,
                  SIDE_TRAP_FLAG = 0x20;

struct tig_record {
    int16_t number;
    fix_vector pos;
    uint8_t on;
    int32_t thief; // low byte search state, second byte disable state
    uint16_t flags;
    uint16_t type_mask;
    int16_t kept23;
    int16_t need_class, need_id;
    int16_t kept29;
    int16_t lack_class, lack_id;
    uint8_t take_item;
    uint16_t class_mask, race_mask;
    int16_t sound;
    int16_t tex_on, tex_off;
    int16_t counter;
    int32_t field30;
    uint8_t delay_count;
    int16_t player_only[3];
    int16_t trap;
    int16_t triggers_on, trap_on, triggers_off, trap_off;
    uint8_t object;
    int16_t segnum;
    int8_t side;
    int16_t next;
    int16_t message;
};

struct tap_record {
    int16_t number;
    uint8_t on;
    int16_t initial_charges, charges;
    int16_t sound;
    int16_t next;
    uint32_t flags;
    int16_t weapon;
    fix_vector pos, dir;
    int16_t object;
    int16_t hit_points;
    int16_t gate, gate_arg;
    int16_t tex_off, tex_on;
    int16_t light;
    uint16_t delay_reload;
    int16_t segnum, side;
    uint16_t repeat, delay;
    int32_t last_run;
};

extern tig_record Zol_triggers[ZOL_MAX_TRIGGERS];
extern int Zol_num_triggers;
extern int16_t Zol_trigger_seg_table[ZOL_TRIG_SEGS];
extern tap_record Zol_traps[ZOL_MAX_TRAPS];
extern int Zol_num_traps;
extern uint8_t Trap_raw[ZOL_MAX_TRAPS][TAP_RECORD_SIZE];

// Trap times: 1 reads a level file's seconds as 100 clock units each and
// keeps level states in 18.2 Hz ticks; 0 by default (-trapseconds).
extern int Zol_fix_trap_seconds;
// The chain check rebuilds broken segment chains (-origtrig clears it).
extern int Zol_fix_trigger_table;

// The readers proper (restore 0 a level file, 1 a level state): 1 taken,
// 0 refused (tables unchanged).
int zol_trig_parse_tig(const uint8_t *image, int size, int restore);
int zol_trig_parse_tap(const uint8_t *image, int size, int restore);
// The same with a size below 6 refused first.
int zol_trig_read_tig(const uint8_t *image, int size, int restore);
int zol_trig_read_tap(const uint8_t *image, int size, int restore);
// The older level-state form after its header: an i32 count, the segment
// table, then the records as the release held them in memory (88 and 72
// bytes, each field on its natural alignment). A short part is refused.
void zol_trig_read_old_tig(const uint8_t *bytes, int length);
void zol_trig_read_old_tap(const uint8_t *bytes, int length);
// New images of the current tables (mem_malloc; the caller frees them);
// the size is stored even when the allocation fails (null).
uint8_t *zol_trig_write_tig(int *size_out);
uint8_t *zol_trig_write_tap(int *size_out);
// The raw record of a trap, null outside 0..Zol_num_traps-1.
uint8_t *zol_trig_trap_raw(int index);
// The number of triggers that their segment's chain misses; rebuilds the
// chains in index order when rebuild is set and some are missing.
int zol_trig_chain_check(int rebuild);
