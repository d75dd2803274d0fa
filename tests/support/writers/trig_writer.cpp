// Trigger, trap, level message and warp files for tests, and the fixture's.
#include "tests/support/writers/trig_writer.h"

#include "tests/support/writers/bytes.h"

// Packs triggers, traps and level messages into file images and writes the fixture's sets for
// GSINN and L04. Records are written field after field with no padding, so the order of the writer
// calls is the layout. tw_tig also links the triggers of one segment into a chain. Triggers name
// traps and messages by their place in the lists, so write_fixture_triggers has to keep the order
// of those lists.
static std::vector<uint8_t> tw_trigger_record(const tw_trigger &t)
{
    ByteWriter w;
    // The zeros at 23 and 29 have no field in tw_trigger, but they keep need_class at 25 and
    // lack_class at 31; the record ends at 89 bytes.
    w.i16(t.number).i32(t.x).i32(t.y).i32(t.z).u8(t.on).i32(t.thief).u16(t.flags).u16(t.mask).i16(0);
    w.i16(t.need_class).i16(t.need_id).i16(0).i16(t.lack_class).i16(t.lack_id).u8(t.take);
    w.u16(t.class_mask).u16(t.race_mask).i16(t.sound).i16(t.tex_on).i16(t.tex_off).i16(t.counter);
    w.i32(t.field30).u8(t.delay).i16(t.only_a).i16(t.only_b).i16(t.only_c);
    w.i16(t.trap).i16(t.trig_on).i16(t.trap_on).i16(t.trig_off).i16(t.trap_off).u8(t.object);
    w.i16(t.seg).u8((uint8_t)t.side).i16(t.next).i16(t.message).bytes(t.tail, sizeof t.tail);
    return w.b;
}

// The fields add up to 95 bytes; one given another width moves all that follow it.
static std::vector<uint8_t> tw_trap_record(const tw_trap &t)
{
    ByteWriter w;
    w.i16(t.number).u8(t.on).u8(t.search).u8(t.disable).i16(t.initial).i16(t.charges).bytes(t.raw9, 2);
    w.i16(t.sound).i16(t.next).i32(t.flags).i16(t.weapon);
    for (int v : t.pos)
        w.i32(v);
    for (int v : t.dir)
        w.i32(v);
    w.i16(t.object).bytes(t.raw47, 2).i16(t.hp).i16(t.gate).i16(t.gate_arg).i16(t.tex_off).i16(t.tex_on);
    w.bytes(t.raw59, 4).i16(t.light).u16(t.reload).i16(t.seg).i16(t.side).u16(t.repeat).u16(t.delay);
    w.i32(t.last).bytes(t.raw79, 16);
    return w.b;
}

std::vector<uint8_t> tw_tig(const std::vector<tw_trigger> &triggers, int version, int count,
                            const std::vector<int16_t> *table)
{
    std::vector<tw_trigger> recs = triggers;
    std::vector<int16_t> seg(900, -1);
    if (table) {
        seg = *table;
        // A short table is filled up with -1 and a long one cut, as the records begin right after
        // 900 entries. Here next stays as the caller set it.
        seg.resize(900, -1);
    } else {
        std::vector<int> last(900, -1);
        for (size_t i = 0; i < recs.size(); i++) {
            int s = recs[i].seg;
            if (s < 0 || s >= 900)
                continue;
            // A segment's first record goes into the table, a later one into next of the record
            // before it. GSINN's three triggers in segment 4 give seg[4] = 0 and next 1, 2 and -1.
            if (last[(size_t)s] < 0)
                seg[(size_t)s] = (int16_t)i;
            else
                recs[(size_t)last[(size_t)s]].next = (int16_t)i;
            last[(size_t)s] = (int)i;
        }
    }
    ByteWriter w;
    // A count of 0 or more is written as it is, so a test can state a number that differs from the
    // records.
    w.i32(version).i16(count < 0 ? (int)recs.size() : count);
    for (int16_t v : seg)
        w.i16(v);
    for (const tw_trigger &t : recs)
        w.bytes(tw_trigger_record(t));
    return w.b;
}

std::vector<uint8_t> tw_tap(const std::vector<tw_trap> &traps, int version, int count)
{
    ByteWriter w;
    w.i32(version).i16(count < 0 ? (int)traps.size() : count);
    for (const tw_trap &t : traps)
        w.bytes(tw_trap_record(t));
    return w.b;
}

std::vector<uint8_t> tw_say(const std::vector<std::string> &texts, int scrambled)
{
    ByteWriter w;
    w.i32(scrambled ? 1 : 0).i32((int)texts.size());
    // Offsets count from the start of the file: 8 header bytes, then one offset per text and one
    // for the end. GSINN's texts of 50 and 28 bytes give 20, 70 and 98.
    uint32_t at = 8 + 4 * (uint32_t)(texts.size() + 1);
    for (const std::string &s : texts) {
        w.u32(at);
        at += (uint32_t)s.size();
    }
    w.u32(at);
    for (const std::string &s : texts)
        for (char c : s) {
            uint8_t b = (uint8_t)c;
            // The cast drops the bits shifted above the byte: 'T', 0x54, becomes 0x45.
            w.u8(scrambled ? (uint8_t)((b >> 4) | (b << 4)) : b);
        }
    return w.b;
}

// The warp lines repeat the header's FIXTURE_ numbers as plain digits (0,4 to 3,0 is the well into
// the dungeon), so both have to change together.
std::string fixture_zol_wrp(void)
{
    // GSINN (level index 0): track 3 once from segment 0, ambient loop 1
    // forever (bits 1 and 32) from segment 1.
    return "; the inn: music and the well\r\n"
           "0,0 -2,101 3\n"
           "0,1 -2,233 1\n"
           "0,4 3,0 2 ; down the well into the dungeon\r\n"
           "3,1 0,3 3 ; and back up to the inn\r\n"
           "3,5 4,0 2 ; down the stairs to the second level\r\n"
           "4,1 3,2 3 ; and back up\r\n"
           "7 1\n";
}

void write_fixture_triggers(const std::string &data_dir)
{
    constexpr int32_t U = 65536;
    // GSINN: a message on the well's floor; a use trigger on the far wall
    // of the well that runs a damage trap; one beside it that runs the
    // lock trap of the door between segments 0 and 1.
    tw_trigger msg;
    msg.number = 0, msg.seg = FIXTURE_WELL_SEG, msg.side = 3, msg.mask = 8, msg.message = 0;
    msg.x = 0, msg.y = -10 * U, msg.z = 90 * U;
    tw_trigger hurt;
    hurt.number = 1, hurt.seg = FIXTURE_WELL_SEG, hurt.side = 4, hurt.mask = 1, hurt.trap = 0, hurt.message = 1;
    hurt.z = 100 * U;
    // The copy keeps segment, side, mask and z of hurt; message goes back to -1, or this trigger
    // would carry message 1 too.
    tw_trigger lock = hurt;
    lock.number = 2, lock.trap = 1, lock.message = -1, lock.need_class = 16, lock.need_id = 1;
    tw_trap damage;
    damage.number = 0, damage.seg = FIXTURE_WELL_SEG, damage.side = 4, damage.hp = -2, damage.charges = 3;
    damage.repeat = 2, damage.pos[2] = 100 * U;
    tw_trap locktrap;
    locktrap.number = 1, locktrap.seg = 0, locktrap.side = 4, locktrap.flags = 0x8, locktrap.pos[2] = 20 * U;
    write_file(data_dir + "/GSINN.TIG", tw_tig({msg, hurt, lock}));
    write_file(data_dir + "/GSINN.TAP", tw_tap({damage, locktrap}));
    write_file(data_dir + "/GSINN.SAY",
               tw_say({"The well of the inn leads down into Hollowdarkmor.", "Sharp stones cut your hands."}, 1));
    // L04: a message on the floor of the cube before the stairs, whose trap
    // opens the passage to them.
    tw_trigger floor;
    floor.seg = FIXTURE_DUNGEON_TRIGGER_SEG, floor.side = 3, floor.mask = 8, floor.message = 0, floor.trap = 0;
    // The middle of cube 4 along z: 20 * 4 + 10 = 90.
    floor.z = (20 * FIXTURE_DUNGEON_TRIGGER_SEG + 10) * U;
    tw_trap passage;
    passage.seg = FIXTURE_DUNGEON_PASSAGE_SEG, passage.side = FIXTURE_DUNGEON_PASSAGE_SIDE, passage.flags = 0x20;
    passage.pos[2] = 20 * (FIXTURE_DUNGEON_PASSAGE_SEG + 1) * U;
    write_file(data_dir + "/L04.TIG", tw_tig({floor}));
    write_file(data_dir + "/L04.TAP", tw_tap({passage}));
    write_file(data_dir + "/L04.SAY", tw_say({FIXTURE_DUNGEON_MESSAGE}));
}
