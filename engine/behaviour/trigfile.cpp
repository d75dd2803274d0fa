// The trigger and trap tables and their file images.
#include "engine/behaviour/trigfile.h"

#include <cstring>

#include "engine/base/lebytes.h"
#include "engine/behaviour/trigframe.h"
#include "engine/mem/mem.h"

// Turns the trigger and trap images of level files and saved states into Zol_triggers and
// Zol_traps, and writes them back. Tables of byte offsets let one reader per record type serve
// both the packed and the aligned form, while writing knows only the packed one. Beside each
// record its packed bytes are kept, so that a written image starts from them and only the known
// fields are laid over. Trap times are converted on the way in and out, and the segment table with
// the next links can be checked and made again from the triggers' own segments.
tig_record Zol_triggers[ZOL_MAX_TRIGGERS];
int Zol_num_triggers;
// The first trigger of each segment's chain, negative for none; the others follow through next.
int16_t Zol_trigger_seg_table[ZOL_TRIG_SEGS];
// The packed bytes of each trigger as last read, index for index with Zol_triggers. Bytes that no
// field covers are kept only here.
static uint8_t Trig_raw[ZOL_MAX_TRIGGERS][TIG_RECORD_SIZE];
tap_record Zol_traps[ZOL_MAX_TRAPS];
int Zol_num_traps;
// The same for the traps; zol_trig_trap_raw hands out pointers into it.
uint8_t Trap_raw[ZOL_MAX_TRAPS][TAP_RECORD_SIZE];

// Chooses the unit of trap times: hundredths of a second when set, 18.2 Hz ticks when 0. Reading
// and writing both look at it, so changing it while traps are loaded would leave their times in
// the wrong unit.
int Zol_fix_trap_seconds = 0;
// When nonzero, reading a state makes the segment chains again if a trigger is missing from them;
// when 0 the gaps are only logged.
int Zol_fix_trigger_table = 1;

// Work marks of zol_trig_chain_check, cleared at the start of each check.
static uint8_t Reached[ZOL_MAX_TRIGGERS];

// ---- The records' layouts ----

static void put16(uint8_t *p, int v)
{
    // Serves signed and unsigned fields alike: -1 goes out as the bytes FF FF and comes back as -1
    // through read_i16le.
    write_u16le(p, (uint32_t)v);
}

// Where each field of a record stands in its bytes (the number at 0).
struct tig_layout {
    // One byte per offset is enough, as the largest is 86. A new field needs an entry in both
    // tables as well as a line in the reader and the writer: an entry left out of a table is 0
    // without any error, and the field would then read the record's number. The initializers have
    // to keep the order of this declaration.
    uint8_t pos, on, thief, flags, type_mask, kept23, need_class, need_id, kept29, lack_class, lack_id, take_item,
        class_mask, race_mask, sound, tex_on, tex_off, counter, field30, delay_count, player_only, trap, triggers_on,
        trap_on, triggers_off, trap_off, object, segnum, side, next, message;
};
// The same for traps, and the same care applies to a new field.
struct tap_layout {
    uint8_t on, initial_charges, charges, sound, next, flags, weapon, pos, dir, object, hit_points, gate, gate_arg,
        tex_off, tex_on, light, delay_reload, segnum, side, repeat, delay, last_run;
};

// The files' form: packed.
static constexpr tig_layout Tig_packed = {.pos = 2,
                                          .on = 14,
                                          .thief = 15,
                                          .flags = 19,
                                          .type_mask = 21,
                                          .kept23 = 23,
                                          .need_class = 25,
                                          .need_id = 27,
                                          .kept29 = 29,
                                          .lack_class = 31,
                                          .lack_id = 33,
                                          .take_item = 35,
                                          .class_mask = 36,
                                          .race_mask = 38,
                                          .sound = 40,
                                          .tex_on = 42,
                                          .tex_off = 44,
                                          .counter = 46,
                                          .field30 = 48,
                                          .delay_count = 52,
                                          .player_only = 53,
                                          .trap = 59,
                                          .triggers_on = 61,
                                          .trap_on = 63,
                                          .triggers_off = 65,
                                          .trap_off = 67,
                                          .object = 69,
                                          .segnum = 70,
                                          .side = 72,
                                          .next = 73,
                                          .message = 75};
// Bytes 3-4, 9-10, 47-48 and 59-62 belong to no field. They pass from a read image to a written
// one only through Trap_raw.
static constexpr tap_layout Tap_packed = {.on = 2,
                                          .initial_charges = 5,
                                          .charges = 7,
                                          .sound = 11,
                                          .next = 13,
                                          .flags = 15,
                                          .weapon = 19,
                                          .pos = 21,
                                          .dir = 33,
                                          .object = 45,
                                          .hit_points = 49,
                                          .gate = 51,
                                          .gate_arg = 53,
                                          .tex_off = 55,
                                          .tex_on = 57,
                                          .light = 63,
                                          .delay_reload = 65,
                                          .segnum = 67,
                                          .side = 69,
                                          .repeat = 71,
                                          .delay = 73,
                                          .last_run = 75};

// The older form keeps the records as the release held them in memory:
// every field on its natural alignment (88 and 72 bytes), without the
// bytes the memory records do not keep.
static constexpr tig_layout Tig_aligned = {.pos = 4,
                                           .on = 16,
                                           .thief = 20,
                                           .flags = 24,
                                           .type_mask = 26,
                                           .kept23 = 28,
                                           .need_class = 30,
                                           .need_id = 32,
                                           .kept29 = 34,
                                           .lack_class = 36,
                                           .lack_id = 38,
                                           .take_item = 40,
                                           .class_mask = 42,
                                           .race_mask = 44,
                                           .sound = 46,
                                           .tex_on = 48,
                                           .tex_off = 50,
                                           .counter = 52,
                                           .field30 = 56,
                                           .delay_count = 60,
                                           .player_only = 62,
                                           .trap = 68,
                                           .triggers_on = 70,
                                           .trap_on = 72,
                                           .triggers_off = 74,
                                           .trap_off = 76,
                                           .object = 78,
                                           .segnum = 80,
                                           .side = 82,
                                           .next = 84,
                                           .message = 86};
// The gaps here are padding: weapon ends at byte 17 and pos, made of 32-bit parts, starts at 20.
// The last field ends at 68 + 4 = 72, the record size of this form.
static constexpr tap_layout Tap_aligned = {.on = 2,
                                           .initial_charges = 4,
                                           .charges = 6,
                                           .sound = 8,
                                           .next = 10,
                                           .flags = 12,
                                           .weapon = 16,
                                           .pos = 20,
                                           .dir = 32,
                                           .object = 44,
                                           .hit_points = 46,
                                           .gate = 48,
                                           .gate_arg = 50,
                                           .tex_off = 52,
                                           .tex_on = 54,
                                           .light = 56,
                                           .delay_reload = 58,
                                           .segnum = 60,
                                           .side = 62,
                                           .repeat = 64,
                                           .delay = 66,
                                           .last_run = 68};

// ---- Records to and from bytes ----

static void tig_read(tig_record *t, const uint8_t *b, const tig_layout &l)
{
    // The number comes first in both forms and so has no offset in the layout.
    t->number = read_i16le(b + 0);
    t->pos = read_vecle(b + l.pos);
    t->on = b[l.on];
    t->thief = read_i32le(b + l.thief);
    t->flags = read_u16le(b + l.flags);
    t->type_mask = read_u16le(b + l.type_mask);
    // kept23, kept29 and field30 are only carried through here, so that writing gives back the
    // same values.
    t->kept23 = read_i16le(b + l.kept23);
    t->need_class = read_i16le(b + l.need_class);
    t->need_id = read_i16le(b + l.need_id);
    t->kept29 = read_i16le(b + l.kept29);
    t->lack_class = read_i16le(b + l.lack_class);
    t->lack_id = read_i16le(b + l.lack_id);
    t->take_item = b[l.take_item];
    t->class_mask = read_u16le(b + l.class_mask);
    t->race_mask = read_u16le(b + l.race_mask);
    t->sound = read_i16le(b + l.sound);
    t->tex_on = read_i16le(b + l.tex_on);
    t->tex_off = read_i16le(b + l.tex_off);
    t->counter = read_i16le(b + l.counter);
    t->field30 = read_i32le(b + l.field30);
    t->delay_count = b[l.delay_count];
    // Three 16-bit values in a row, in the packed form at 53, 55 and 57.
    for (int i = 0; i < 3; i++)
        t->player_only[i] = read_i16le(b + l.player_only + 2 * i);
    t->trap = read_i16le(b + l.trap);
    t->triggers_on = read_i16le(b + l.triggers_on);
    t->trap_on = read_i16le(b + l.trap_on);
    t->triggers_off = read_i16le(b + l.triggers_off);
    t->trap_off = read_i16le(b + l.trap_off);
    t->object = b[l.object];
    t->segnum = read_i16le(b + l.segnum);
    // A single signed byte: 0xFF is read as side -1. In the trap records the side takes two bytes.
    t->side = (int8_t)b[l.side];
    t->next = read_i16le(b + l.next);
    t->message = read_i16le(b + l.message);
}

// Fills the record with the numbers just as they stand in the bytes. The times are still in the
// image's unit afterwards, and the parsing functions convert them, since only they know whether it
// is a level file or a state.
static void tap_read(tap_record *t, const uint8_t *b, const tap_layout &l)
{
    t->number = read_i16le(b + 0);
    t->on = b[l.on];
    t->initial_charges = read_i16le(b + l.initial_charges);
    t->charges = read_i16le(b + l.charges);
    t->sound = read_i16le(b + l.sound);
    t->next = read_i16le(b + l.next);
    // Trap flags take 32 bits, trigger flags only 16.
    t->flags = read_u32le(b + l.flags);
    t->weapon = read_i16le(b + l.weapon);
    t->pos = read_vecle(b + l.pos);
    t->dir = read_vecle(b + l.dir);
    t->object = read_i16le(b + l.object);
    t->hit_points = read_i16le(b + l.hit_points);
    t->gate = read_i16le(b + l.gate);
    t->gate_arg = read_i16le(b + l.gate_arg);
    t->tex_off = read_i16le(b + l.tex_off);
    t->tex_on = read_i16le(b + l.tex_on);
    t->light = read_i16le(b + l.light);
    t->delay_reload = read_u16le(b + l.delay_reload);
    t->segnum = read_i16le(b + l.segnum);
    t->side = read_i16le(b + l.side);
    t->repeat = read_u16le(b + l.repeat);
    t->delay = read_u16le(b + l.delay);
    t->last_run = read_i32le(b + l.last_run);
}

static void zol_tig_from_bytes(tig_record *t, const uint8_t *b)
{
    tig_read(t, b, Tig_packed);
}

static void zol_tap_from_bytes(tap_record *t, const uint8_t *b)
{
    tap_read(t, b, Tap_packed);
}

// The reverse of tig_read for the packed form. It writes only the bytes that fields cover, so the
// caller has to fill b first, with the raw record or with zeros.
static void zol_tig_to_bytes(const tig_record *t, uint8_t *b)
{
    const tig_layout &l = Tig_packed;
    put16(b + 0, t->number);
    write_vecle(b + l.pos, t->pos);
    b[l.on] = t->on;
    write_i32le(b + l.thief, t->thief);
    put16(b + l.flags, t->flags);
    put16(b + l.type_mask, t->type_mask);
    put16(b + l.kept23, t->kept23);
    put16(b + l.need_class, t->need_class);
    put16(b + l.need_id, t->need_id);
    put16(b + l.kept29, t->kept29);
    put16(b + l.lack_class, t->lack_class);
    put16(b + l.lack_id, t->lack_id);
    b[l.take_item] = t->take_item;
    put16(b + l.class_mask, t->class_mask);
    put16(b + l.race_mask, t->race_mask);
    put16(b + l.sound, t->sound);
    put16(b + l.tex_on, t->tex_on);
    put16(b + l.tex_off, t->tex_off);
    put16(b + l.counter, t->counter);
    write_i32le(b + l.field30, t->field30);
    b[l.delay_count] = t->delay_count;
    for (int i = 0; i < 3; i++)
        put16(b + l.player_only + 2 * i, t->player_only[i]);
    put16(b + l.trap, t->trap);
    put16(b + l.triggers_on, t->triggers_on);
    put16(b + l.trap_on, t->trap_on);
    put16(b + l.triggers_off, t->triggers_off);
    put16(b + l.trap_off, t->trap_off);
    b[l.object] = t->object;
    put16(b + l.segnum, t->segnum);
    b[l.side] = (uint8_t)t->side;
    put16(b + l.next, t->next);
    put16(b + l.message, t->message);
}

// Writes the packed form and needs a filled buffer like the trigger writer. The times go out as
// they stand in t, so a caller that writes an image converts them beforehand.
static void zol_tap_to_bytes(const tap_record *t, uint8_t *b)
{
    const tap_layout &l = Tap_packed;
    put16(b + 0, t->number);
    b[l.on] = t->on;
    put16(b + l.initial_charges, t->initial_charges);
    put16(b + l.charges, t->charges);
    put16(b + l.sound, t->sound);
    put16(b + l.next, t->next);
    write_u32le(b + l.flags, t->flags);
    put16(b + l.weapon, t->weapon);
    write_vecle(b + l.pos, t->pos);
    write_vecle(b + l.dir, t->dir);
    put16(b + l.object, t->object);
    put16(b + l.hit_points, t->hit_points);
    put16(b + l.gate, t->gate);
    put16(b + l.gate_arg, t->gate_arg);
    put16(b + l.tex_off, t->tex_off);
    put16(b + l.tex_on, t->tex_on);
    put16(b + l.light, t->light);
    put16(b + l.delay_reload, t->delay_reload);
    put16(b + l.segnum, t->segnum);
    put16(b + l.side, t->side);
    put16(b + l.repeat, t->repeat);
    put16(b + l.delay, t->delay);
    write_i32le(b + l.last_run, t->last_run);
}

// ---- Reading the images ----

int zol_trig_parse_tig(const uint8_t *image, int size, int restore)
{
    // All tests come before the first write to the tables, so a refused image leaves the loaded
    // triggers as they were.
    if (!image || size < TIG_HEADER_SIZE)
        return 0;
    int32_t version = read_i32le(image);
    // The count is signed, and the lower limit also turns negative ones away. A level file needs
    // at least one trigger, while a state may hold none.
    int count = read_i16le(image + 4);
    if (version != TRIG_FILE_VERSION || count > ZOL_MAX_TRIGGERS || count < (restore ? 0 : 1))
        return 0;
    // Counted in 64 bits so that the product cannot overflow. Bytes after the last record are
    // accepted and ignored.
    if ((int64_t)size < (int64_t)TIG_HEADER_SIZE + (int64_t)TIG_RECORD_SIZE * count)
        return 0;
    // The table starts at byte 6, behind the version (4 bytes) and the count (2 bytes).
    for (int s = 0; s < ZOL_TRIG_SEGS; s++)
        Zol_trigger_seg_table[s] = read_i16le(image + 6 + 2 * s);
    for (int i = 0; i < count; i++) {
        const uint8_t *b = image + TIG_HEADER_SIZE + TIG_RECORD_SIZE * i;
        std::memcpy(Trig_raw[i], b, TIG_RECORD_SIZE);
        zol_tig_from_bytes(&Zol_triggers[i], b);
    }
    // Set before the chain check, which uses it as the limit for trigger indices. Only a restored
    // state is checked; the chains of a level file are taken as they are.
    Zol_num_triggers = count;
    if (restore && zol_trig_chain_check(Zol_fix_trigger_table) > 0)
        zol_trig_log("state: the segment table of the triggers is %s",
                     Zol_fix_trigger_table ? "made again" : "left as in the file");
    return 1;
}

// A level file's seconds as clock units.
static uint16_t file_seconds(uint16_t v)
{
    // 655 seconds give 65500 units, but 656 would give 65600 and no longer fit in 16 bits, so
    // longer times stay at 65500. Ten seconds become 1000 units here and 182 ticks in the other
    // case.
    if (Zol_fix_trap_seconds)
        return v < 656 ? (uint16_t)(100 * v) : 65500;
    return (uint16_t)(int32_t)(v * 18.2);
}

// A level state's 18.2 Hz ticks as clock units.
static uint16_t state_ticks(uint16_t v)
{
    if (!Zol_fix_trap_seconds)
        return v;
    // 182 ticks are ten seconds, so they become 1000 units. The product stays within 32 bits for
    // any 16-bit v, and the result is held at 65500 before it is cut to 16 bits.
    uint32_t c = (uint32_t)v * 1000u / 182u;
    return c > 65500 ? 65500 : (uint16_t)c;
}

// Reads a level file's traps (restore 0, times in seconds) or a saved state's (times in ticks). As
// with the triggers, a refused image changes nothing. Zero traps are valid in both cases, and
// last_run is taken from the record without conversion.
int zol_trig_parse_tap(const uint8_t *image, int size, int restore)
{
    if (!image || size < TAP_HEADER_SIZE)
        return 0;
    int32_t version = read_i32le(image);
    // Read as unsigned, so there are no negative counts and the one upper limit is enough.
    uint32_t count = read_u16le(image + 4);
    if (version != TRIG_FILE_VERSION || count > (uint32_t)ZOL_MAX_TRAPS)
        return 0;
    if ((int64_t)size < (int64_t)TAP_HEADER_SIZE + (int64_t)TAP_RECORD_SIZE * count)
        return 0;
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t *b = image + TAP_HEADER_SIZE + TAP_RECORD_SIZE * i;
        // The raw copy keeps the image's own times; the conversion below touches only the record.
        std::memcpy(Trap_raw[i], b, TAP_RECORD_SIZE);
        tap_record *t = &Zol_traps[i];
        zol_tap_from_bytes(t, b);
        if (!restore) {
            t->repeat = file_seconds(t->repeat);
            t->delay = file_seconds(t->delay);
            // Copied after delay has been converted, or it would hold plain seconds. run_one sets
            // delay from this value each time a delay ends, so the two have to be in the same
            // unit.
            t->delay_reload = t->delay;
        } else {
            t->delay_reload = state_ticks(t->delay_reload);
            t->repeat = state_ticks(t->repeat);
            t->delay = state_ticks(t->delay);
        }
        // A wrong number is only logged. Chains and the active list go by the index in the table,
        // not by this field.
        if (t->number != (int16_t)i)
            zol_trig_log("trap %d has the number %d in its record", (int)i, t->number);
    }
    Zol_num_traps = (int)count;
    return 1;
}

// Turns away images too short for version and count; a null image gets past this test and is
// refused by the parser.
int zol_trig_read_tig(const uint8_t *image, int size, int restore)
{
    return size < 6 ? 0 : zol_trig_parse_tig(image, size, restore);
}

int zol_trig_read_tap(const uint8_t *image, int size, int restore)
{
    return size < 6 ? 0 : zol_trig_parse_tap(image, size, restore);
}

// ---- The older form ----

constexpr int OLD_TIG_RECORD = 88, OLD_TAP_RECORD = 72;

// This form has no version: a 32-bit count, the segment table from byte 4, then aligned records of
// 88 bytes. A refused part leaves the triggers as they were, and the caller gets no result, only a
// line in the log.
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
        tig_read(&Zol_triggers[i], bytes + 4 + 2 * ZOL_TRIG_SEGS + OLD_TIG_RECORD * i, Tig_aligned);
        // There are no packed bytes to keep, so they are made from the record just read, with
        // zeros wherever no field writes. After that zol_trig_write_tig treats these triggers like
        // any others.
        std::memset(Trig_raw[i], 0, TIG_RECORD_SIZE);
        zol_tig_to_bytes(&Zol_triggers[i], Trig_raw[i]);
    }
    Zol_num_triggers = count;
    if (zol_trig_chain_check(Zol_fix_trigger_table) > 0)
        zol_trig_log("state: the segment table of the triggers is %s",
                     Zol_fix_trigger_table ? "made again" : "left as in the file");
}

// The count is followed directly by records of 72 bytes, so the third one starts at 4 + 144 = 148.
// The times are always ticks here, as in a restored state.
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
        tap_read(t, bytes + 4 + OLD_TAP_RECORD * i, Tap_aligned);
        t->delay_reload = state_ticks(t->delay_reload);
        t->repeat = state_ticks(t->repeat);
        t->delay = state_ticks(t->delay);
        std::memset(Trap_raw[i], 0, TAP_RECORD_SIZE);
        // The packed bytes are made after the conversion and so hold the times in the table's
        // unit, unlike those kept by zol_trig_parse_tap. In a written image this makes no
        // difference, because the time fields are written anew.
        zol_tap_to_bytes(t, Trap_raw[i]);
    }
    Zol_num_traps = count;
}

// ---- Writing the images ----

uint8_t *zol_trig_write_tig(int *size_out)
{
    int size = TIG_HEADER_SIZE + TIG_RECORD_SIZE * Zol_num_triggers;
    // The size is handed out before the allocation, so it is set even when the result is null.
    if (size_out)
        *size_out = size;
    // The block belongs to the caller; no pointer to it is kept here.
    uint8_t *out = (uint8_t *)mem_malloc((size_t)size, "trigger image", __FILE__, __LINE__, 0);
    if (!out)
        return nullptr;
    write_i32le(out, TRIG_FILE_VERSION);
    put16(out + 4, Zol_num_triggers);
    for (int s = 0; s < ZOL_TRIG_SEGS; s++)
        put16(out + 6 + 2 * s, Zol_trigger_seg_table[s]);
    for (int i = 0; i < Zol_num_triggers; i++) {
        uint8_t *b = out + TIG_HEADER_SIZE + TIG_RECORD_SIZE * i;
        // The raw bytes go in first and the fields over them. The other way round, the record as
        // it was read would overwrite every change made since.
        std::memcpy(b, Trig_raw[i], TIG_RECORD_SIZE);
        zol_tig_to_bytes(&Zol_triggers[i], b);
    }
    return out;
}

// The reverse of state_ticks, in the same 32-bit arithmetic. Both round down, so a time can come
// back a little shorter: 100 units are written as 18 ticks and read again as 98.
static uint16_t ticks_of(uint16_t v)
{
    return Zol_fix_trap_seconds ? (uint16_t)((uint32_t)v * 182u / 1000u) : v;
}

// Builds the packed image of all traps, in a block that belongs to the caller. The times go out in
// ticks, the unit that reading with restore set expects, while last_run stays in clock units.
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
        // This changes the live record, not only the image: from now on the trap reloads the delay
        // it has at this moment.
        t->delay_reload = t->delay;
        uint8_t *b = out + TAP_HEADER_SIZE + TAP_RECORD_SIZE * i;
        std::memcpy(b, Trap_raw[i], TAP_RECORD_SIZE);
        // The ticks go into a copy, so the running trap keeps its times in clock units.
        tap_record w = *t;
        w.delay_reload = ticks_of(w.delay_reload);
        w.repeat = ticks_of(w.repeat);
        w.delay = ticks_of(w.delay);
        zol_tap_to_bytes(&w, b);
    }
    return out;
}

// The pointer leads into Trap_raw itself, so it needs no freeing and shows other bytes once traps
// are read again. What is written through it reaches the next image only where no field covers the
// byte.
uint8_t *zol_trig_trap_raw(int index)
{
    return index >= 0 && index < Zol_num_traps ? Trap_raw[index] : nullptr;
}

// ---- The chain check ----

int zol_trig_chain_check(int rebuild)
{
    std::memset(Reached, 0, sizeof Reached);
    for (int s = 0; s < ZOL_TRIG_SEGS; s++) {
        int t = Zol_trigger_seg_table[s];
        // An index outside the table ends the chain, and the step limit ends one that runs in a
        // ring.
        for (int steps = 0; t >= 0 && t < Zol_num_triggers && steps < ZOL_MAX_TRIGGERS; steps++) {
            // Only a trigger found in the chain of its own segment counts. One that hangs in
            // another segment's chain is reported as missing, although it can be reached there.
            if (Zol_triggers[t].segnum == s)
                Reached[t] = 1;
            t = Zol_triggers[t].next;
        }
    }
    int missing = 0;
    // A trigger whose segment lies outside the table matches no chain and is therefore counted as
    // well.
    for (int i = 0; i < Zol_num_triggers; i++)
        if (!Reached[i]) {
            zol_trig_log("trigger %d (seg %d side %d) is not in the chain of its segment", i, Zol_triggers[i].segnum,
                         Zol_triggers[i].side);
            missing++;
        }
    if (rebuild && missing) {
        // One missing trigger is enough to make all chains again, in the order of the indices; the
        // former order within a segment is lost. last holds the end of each chain so that
        // appending needs no walk. With triggers 0, 3 and 5 in segment 7 the table gets 0 and the
        // links run 0, 3, 5, -1.
        int16_t last[ZOL_TRIG_SEGS];
        for (int s = 0; s < ZOL_TRIG_SEGS; s++)
            Zol_trigger_seg_table[s] = last[s] = -1;
        // All links are cleared first, because appending writes only the link of the trigger
        // before. A stale link at the end of a chain would lead on into another one.
        for (int i = 0; i < Zol_num_triggers; i++)
            Zol_triggers[i].next = -1;
        for (int i = 0; i < Zol_num_triggers; i++) {
            int s = Zol_triggers[i].segnum;
            // Such a trigger has no place in the table. It stays without a chain and is counted
            // again by the next check.
            if (s < 0 || s >= ZOL_TRIG_SEGS)
                continue;
            if (last[s] < 0)
                Zol_trigger_seg_table[s] = (int16_t)i;
            else
                Zol_triggers[last[s]].next = (int16_t)i;
            last[s] = (int16_t)i;
        }
    }
    // The count from before the rebuild, so callers can tell that something was missing even when
    // the chains are whole again.
    return missing;
}
