// The trigger and trap tables and their file images.
#include "engine/behaviour/trigfile.h"

#include <cstring>

#include "engine/base/lebytes.h"
#include "engine/behaviour/trigframe.h"
#include "engine/mem/mem.h"

tig_record Zol_triggers[ZOL_MAX_TRIGGERS];
int Zol_num_triggers;
int16_t Zol_trigger_seg_table[ZOL_TRIG_SEGS];
static uint8_t Trig_raw[ZOL_MAX_TRIGGERS][TIG_RECORD_SIZE];
tap_record Zol_traps[ZOL_MAX_TRAPS];
int Zol_num_traps;
uint8_t Trap_raw[ZOL_MAX_TRAPS][TAP_RECORD_SIZE];

int Zol_fix_trap_seconds = 0;
int Zol_fix_trigger_table = 1;

static uint8_t Reached[ZOL_MAX_TRIGGERS];

static void put16(uint8_t *p, int v) { write_u16le(p, (uint32_t)v); }

static void zol_tig_from_bytes(tig_record *t, const uint8_t *b)
{
    t->number = read_i16le(b + 0);
    t->pos = read_vecle(b + 2);
    t->on = b[14];
    t->thief = read_i32le(b + 15);
    t->flags = read_u16le(b + 19);
    t->type_mask = read_u16le(b + 21);
    t->kept23 = read_i16le(b + 23);
    t->need_class = read_i16le(b + 25);
    t->need_id = read_i16le(b + 27);
    t->kept29 = read_i16le(b + 29);
    t->lack_class = read_i16le(b + 31);
    t->lack_id = read_i16le(b + 33);
    t->take_item = b[35];
    t->class_mask = read_u16le(b + 36);
    t->race_mask = read_u16le(b + 38);
    t->sound = read_i16le(b + 40);
    t->tex_on = read_i16le(b + 42);
    t->tex_off = read_i16le(b + 44);
    t->counter = read_i16le(b + 46);
    t->field30 = read_i32le(b + 48);
    t->delay_count = b[52];
    for (int i = 0; i < 3; i++)
        t->player_only[i] = read_i16le(b + 53 + 2 * i);
    t->trap = read_i16le(b + 59);
    t->triggers_on = read_i16le(b + 61);
    t->trap_on = read_i16le(b + 63);
    t->triggers_off = read_i16le(b + 65);
    t->trap_off = read_i16le(b + 67);
    t->object = b[69];
    t->segnum = read_i16le(b + 70);
    t->side = (int8_t)b[72];
    t->next = read_i16le(b + 73);
    t->message = read_i16le(b + 75);
}

static void zol_tig_to_bytes(const tig_record *t, uint8_t *b)
{
    put16(b + 0, t->number);
    write_vecle(b + 2, t->pos);
    b[14] = t->on;
    write_i32le(b + 15, t->thief);
    put16(b + 19, t->flags);
    put16(b + 21, t->type_mask);
    put16(b + 23, t->kept23);
    put16(b + 25, t->need_class);
    put16(b + 27, t->need_id);
    put16(b + 29, t->kept29);
    put16(b + 31, t->lack_class);
    put16(b + 33, t->lack_id);
    b[35] = t->take_item;
    put16(b + 36, t->class_mask);
    put16(b + 38, t->race_mask);
    put16(b + 40, t->sound);
    put16(b + 42, t->tex_on);
    put16(b + 44, t->tex_off);
    put16(b + 46, t->counter);
    write_i32le(b + 48, t->field30);
    b[52] = t->delay_count;
    for (int i = 0; i < 3; i++)
        put16(b + 53 + 2 * i, t->player_only[i]);
    put16(b + 59, t->trap);
    put16(b + 61, t->triggers_on);
    put16(b + 63, t->trap_on);
    put16(b + 65, t->triggers_off);
    put16(b + 67, t->trap_off);
    b[69] = t->object;
    put16(b + 70, t->segnum);
    b[72] = (uint8_t)t->side;
    put16(b + 73, t->next);
    put16(b + 75, t->message);
}

static void zol_tap_from_bytes(tap_record *t, const uint8_t *b)
{
    t->number = read_i16le(b + 0);
    t->on = b[2];
    t->initial_charges = read_i16le(b + 5);
    t->charges = read_i16le(b + 7);
    t->sound = read_i16le(b + 11);
    t->next = read_i16le(b + 13);
    t->flags = read_u32le(b + 15);
    t->weapon = read_i16le(b + 19);
    t->pos = read_vecle(b + 21);
    t->dir = read_vecle(b + 33);
    t->object = read_i16le(b + 45);
    t->hit_points = read_i16le(b + 49);
    t->gate = read_i16le(b + 51);
    t->gate_arg = read_i16le(b + 53);
    t->tex_off = read_i16le(b + 55);
    t->tex_on = read_i16le(b + 57);
    t->light = read_i16le(b + 63);
    t->delay_reload = read_u16le(b + 65);
    t->segnum = read_i16le(b + 67);
    t->side = read_i16le(b + 69);
    t->repeat = read_u16le(b + 71);
    t->delay = read_u16le(b + 73);
    t->last_run = read_i32le(b + 75);
}

// One record from its 89 / 95 file bytes, and back over a copy of them.
static void zol_tap_to_bytes(const tap_record *t, uint8_t *b)
{
    put16(b + 0, t->number);
    b[2] = t->on;
    put16(b + 5, t->initial_charges);
    put16(b + 7, t->charges);
    put16(b + 11, t->sound);
    put16(b + 13, t->next);
    write_u32le(b + 15, t->flags);
    put16(b + 19, t->weapon);
    write_vecle(b + 21, t->pos);
    write_vecle(b + 33, t->dir);
    put16(b + 45, t->object);
    put16(b + 49, t->hit_points);
    put16(b + 51, t->gate);
    put16(b + 53, t->gate_arg);
    put16(b + 55, t->tex_off);
    put16(b + 57, t->tex_on);
    put16(b + 63, t->light);
    put16(b + 65, t->delay_reload);
    put16(b + 67, t->segnum);
    put16(b + 69, t->side);
    put16(b + 71, t->repeat);
    put16(b + 73, t->delay);
    write_i32le(b + 75, t->last_run);
}

int zol_trig_parse_tig(const uint8_t *image, int size, int restore)
{
    if (!image || size < TIG_HEADER_SIZE)
        return 0;
    int32_t version = read_i32le(image);
    int count = read_i16le(image + 4);
    if (version != TRIG_FILE_VERSION || count > ZOL_MAX_TRIGGERS || count < (restore ? 0 : 1))
        return 0;
    if ((int64_t)size < (int64_t)TIG_HEADER_SIZE + (int64_t)TIG_RECORD_SIZE * count)
        return 0;
    for (int s = 0; s < ZOL_TRIG_SEGS; s++)
        Zol_trigger_seg_table[s] = read_i16le(image + 6 + 2 * s);
    for (int i = 0; i < count; i++) {
        const uint8_t *b = image + TIG_HEADER_SIZE + TIG_RECORD_SIZE * i;
        std::memcpy(Trig_raw[i], b, TIG_RECORD_SIZE);
        zol_tig_from_bytes(&Zol_triggers[i], b);
    }
    Zol_num_triggers = count;
    if (restore && zol_trig_chain_check(Zol_fix_trigger_table) > 0)
        zol_trig_log("state: the segment table of the triggers is %s",
                     Zol_fix_trigger_table ? "made again" : "left as in the file");
    return 1;
}

// A level file's seconds as clock units.
static uint16_t file_seconds(uint16_t v)
{
    if (Zol_fix_trap_seconds)
        return v < 656 ? (uint16_t)(100 * v) : 65500;
    return (uint16_t)(int32_t)(v * 18.2);
}

// A level state's 18.2 Hz ticks as clock units.
static uint16_t state_ticks(uint16_t v)
{
    if (!Zol_fix_trap_seconds)
        return v;
    uint32_t c = (uint32_t)v * 1000u / 182u;
    return c > 65500 ? 65500 : (uint16_t)c;
}

int zol_trig_parse_tap(const uint8_t *image, int size, int restore)
{
    if (!image || size < TAP_HEADER_SIZE)
        return 0;
    int32_t version = read_i32le(image);
    uint32_t count = read_u16le(image + 4);
    if (version != TRIG_FILE_VERSION || count > (uint32_t)ZOL_MAX_TRAPS)
        return 0;
    if ((int64_t)size < (int64_t)TAP_HEADER_SIZE + (int64_t)TAP_RECORD_SIZE * count)
        return 0;
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t *b = image + TAP_HEADER_SIZE + TAP_RECORD_SIZE * i;
        std::memcpy(Trap_raw[i], b, TAP_RECORD_SIZE);
        tap_record *t = &Zol_traps[i];
        zol_tap_from_bytes(t, b);
        if (!restore) {
            t->repeat = file_seconds(t->repeat);
            t->delay = file_seconds(t->delay);
            t->delay_reload = t->delay;
        } else {
            t->delay_reload = state_ticks(t->delay_reload);
            t->repeat = state_ticks(t->repeat);
            t->delay = state_ticks(t->delay);
        }
        if (t->number != (int16_t)i)
            zol_trig_log("trap %d has the number %d in its record", (int)i, t->number);
    }
    Zol_num_traps = (int)count;
    return 1;
}

int zol_trig_read_tig(const uint8_t *image, int size, int restore)
{
    return size < 6 ? 0 : zol_trig_parse_tig(image, size, restore);
}

int zol_trig_read_tap(const uint8_t *image, int size, int restore)
{
    return size < 6 ? 0 : zol_trig_parse_tap(image, size, restore);
}

// The older form keeps the records as the release held them in memory:
// every field on its natural alignment (88 and 72 bytes), without the
// bytes the memory records do not keep.
static void old_trigger(tig_record *t, const uint8_t *b)
{
    t->number = read_i16le(b + 0);
    t->pos = read_vecle(b + 4);
    t->on = b[16];
    t->thief = read_i32le(b + 20);
    t->flags = read_u16le(b + 24);
    t->type_mask = read_u16le(b + 26);
    t->kept23 = read_i16le(b + 28);
    t->need_class = read_i16le(b + 30);
    t->need_id = read_i16le(b + 32);
    t->kept29 = read_i16le(b + 34);
    t->lack_class = read_i16le(b + 36);
    t->lack_id = read_i16le(b + 38);
    t->take_item = b[40];
    t->class_mask = read_u16le(b + 42);
    t->race_mask = read_u16le(b + 44);
    t->sound = read_i16le(b + 46);
    t->tex_on = read_i16le(b + 48);
    t->tex_off = read_i16le(b + 50);
    t->counter = read_i16le(b + 52);
    t->field30 = read_i32le(b + 56);
    t->delay_count = b[60];
    for (int i = 0; i < 3; i++)
        t->player_only[i] = read_i16le(b + 62 + 2 * i);
    t->trap = read_i16le(b + 68);
    t->triggers_on = read_i16le(b + 70);
    t->trap_on = read_i16le(b + 72);
    t->triggers_off = read_i16le(b + 74);
    t->trap_off = read_i16le(b + 76);
    t->object = b[78];
    t->segnum = read_i16le(b + 80);
    t->side = (int8_t)b[82];
    t->next = read_i16le(b + 84);
    t->message = read_i16le(b + 86);
}

static void old_trap(tap_record *t, const uint8_t *b)
{
    t->number = read_i16le(b + 0);
    t->on = b[2];
    t->initial_charges = read_i16le(b + 4);
    t->charges = read_i16le(b + 6);
    t->sound = read_i16le(b + 8);
    t->next = read_i16le(b + 10);
    t->flags = read_u32le(b + 12);
    t->weapon = read_i16le(b + 16);
    t->pos = read_vecle(b + 20);
    t->dir = read_vecle(b + 32);
    t->object = read_i16le(b + 44);
    t->hit_points = read_i16le(b + 46);
    t->gate = read_i16le(b + 48);
    t->gate_arg = read_i16le(b + 50);
    t->tex_off = read_i16le(b + 52);
    t->tex_on = read_i16le(b + 54);
    t->light = read_i16le(b + 56);
    t->delay_reload = read_u16le(b + 58);
    t->segnum = read_i16le(b + 60);
    t->side = read_i16le(b + 62);
    t->repeat = read_u16le(b + 64);
    t->delay = read_u16le(b + 66);
    t->last_run = read_i32le(b + 68);
}

constexpr int OLD_TIG_RECORD = 88, OLD_TAP_RECORD = 72;

void zol_trig_read_old_tig(const uint8_t *bytes, int length)
{
    if (!bytes || length < 4 + 2 * ZOL_TRIG_SEGS)
        return;
    int32_t count = read_i32le(bytes);
    if (count < 0 || count > ZOL_MAX_TRIGGERS ||
        (int64_t)length < 4 + 2 * ZOL_TRIG_SEGS + (int64_t)OLD_TIG_RECORD * count) {
        zol_trig_log("state: the older trigger part (count %d, %d bytes) is refused", count, length);
        return;
    }
    for (int s = 0; s < ZOL_TRIG_SEGS; s++)
        Zol_trigger_seg_table[s] = read_i16le(bytes + 4 + 2 * s);
    for (int i = 0; i < count; i++) {
        old_trigger(&Zol_triggers[i], bytes + 4 + 2 * ZOL_TRIG_SEGS + OLD_TIG_RECORD * i);
        std::memset(Trig_raw[i], 0, TIG_RECORD_SIZE);
        zol_tig_to_bytes(&Zol_triggers[i], Trig_raw[i]);
    }
    Zol_num_triggers = count;
    if (zol_trig_chain_check(Zol_fix_trigger_table) > 0)
        zol_trig_log("state: the segment table of the triggers is %s",
                     Zol_fix_trigger_table ? "made again" : "left as in the file");
}

void zol_trig_read_old_tap(const uint8_t *bytes, int length)
{
    if (!bytes || length < 4)
        return;
    int32_t count = read_i32le(bytes);
    if (count < 0 || count > ZOL_MAX_TRAPS || (int64_t)length < 4 + (int64_t)OLD_TAP_RECORD * count) {
        zol_trig_log("state: the older trap part (count %d, %d bytes) is refused", count, length);
        return;
    }
    for (int i = 0; i < count; i++) {
        tap_record *t = &Zol_traps[i];
        old_trap(t, bytes + 4 + OLD_TAP_RECORD * i);
        t->delay_reload = state_ticks(t->delay_reload);
        t->repeat = state_ticks(t->repeat);
        t->delay = state_ticks(t->delay);
        std::memset(Trap_raw[i], 0, TAP_RECORD_SIZE);
        zol_tap_to_bytes(t, Trap_raw[i]);
    }
    Zol_num_traps = count;
}

uint8_t *zol_trig_write_tig(int *size_out)
{
    int size = TIG_HEADER_SIZE + TIG_RECORD_SIZE * Zol_num_triggers;
    if (size_out)
        *size_out = size;
    uint8_t *out = (uint8_t *)mem_malloc((size_t)size, "trigger image", __FILE__, __LINE__, 0);
    if (!out)
        return nullptr;
    write_i32le(out, TRIG_FILE_VERSION);
    put16(out + 4, Zol_num_triggers);
    for (int s = 0; s < ZOL_TRIG_SEGS; s++)
        put16(out + 6 + 2 * s, Zol_trigger_seg_table[s]);
    for (int i = 0; i < Zol_num_triggers; i++) {
        uint8_t *b = out + TIG_HEADER_SIZE + TIG_RECORD_SIZE * i;
        std::memcpy(b, Trig_raw[i], TIG_RECORD_SIZE);
        zol_tig_to_bytes(&Zol_triggers[i], b);
    }
    return out;
}

static uint16_t ticks_of(uint16_t v)
{
    return Zol_fix_trap_seconds ? (uint16_t)((uint32_t)v * 182u / 1000u) : v;
}

uint8_t *zol_trig_write_tap(int *size_out)
{
    int size = TAP_HEADER_SIZE + TAP_RECORD_SIZE * Zol_num_traps;
    if (size_out)
        *size_out = size;
    uint8_t *out = (uint8_t *)mem_malloc((size_t)size, "trap image", __FILE__, __LINE__, 0);
    if (!out)
        return nullptr;
    write_i32le(out, TRIG_FILE_VERSION);
    put16(out + 4, Zol_num_traps);
    for (int i = 0; i < Zol_num_traps; i++) {
        tap_record *t = &Zol_traps[i];
        t->delay_reload = t->delay;
        uint8_t *b = out + TAP_HEADER_SIZE + TAP_RECORD_SIZE * i;
        std::memcpy(b, Trap_raw[i], TAP_RECORD_SIZE);
        tap_record w = *t;
        w.delay_reload = ticks_of(w.delay_reload);
        w.repeat = ticks_of(w.repeat);
        w.delay = ticks_of(w.delay);
        zol_tap_to_bytes(&w, b);
    }
    return out;
}

uint8_t *zol_trig_trap_raw(int index)
{
    return index >= 0 && index < Zol_num_traps ? Trap_raw[index] : nullptr;
}

int zol_trig_chain_check(int rebuild)
{
    std::memset(Reached, 0, sizeof Reached);
    for (int s = 0; s < ZOL_TRIG_SEGS; s++) {
        int t = Zol_trigger_seg_table[s];
        for (int steps = 0; t >= 0 && t < Zol_num_triggers && steps < ZOL_MAX_TRIGGERS; steps++) {
            if (Zol_triggers[t].segnum == s)
                Reached[t] = 1;
            t = Zol_triggers[t].next;
        }
    }
    int missing = 0;
    for (int i = 0; i < Zol_num_triggers; i++)
        if (!Reached[i]) {
            zol_trig_log("trigger %d (seg %d side %d) is not in the chain of its segment", i, Zol_triggers[i].segnum,
                         Zol_triggers[i].side);
            missing++;
        }
    if (rebuild && missing) {
        int16_t last[ZOL_TRIG_SEGS];
        for (int s = 0; s < ZOL_TRIG_SEGS; s++)
            Zol_trigger_seg_table[s] = last[s] = -1;
        for (int i = 0; i < Zol_num_triggers; i++)
            Zol_triggers[i].next = -1;
        for (int i = 0; i < Zol_num_triggers; i++) {
            int s = Zol_triggers[i].segnum;
            if (s < 0 || s >= ZOL_TRIG_SEGS)
                continue;
            if (last[s] < 0)
                Zol_trigger_seg_table[s] = (int16_t)i;
            else
                Zol_triggers[last[s]].next = (int16_t)i;
            last[s] = (int16_t)i;
        }
    }
    return missing;
}
