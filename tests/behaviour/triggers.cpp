// The role-playing triggers, traps, messages and warps: their files, the
// level load, firing, the trap clock, warps, the use key and the frame step.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/args.h"
#include "engine/base/findfile.h"
#include "engine/base/lebytes.h"
#include "engine/base/timer.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/trap.h"
#include "engine/behaviour/trigfile.h"
#include "engine/behaviour/trigfire.h"
#include "engine/behaviour/trighooks.h"
#include "engine/behaviour/triglevel.h"
#include "engine/behaviour/trigframe.h"
#include "engine/behaviour/usekey.h"
#include "engine/behaviour/warp.h"
#include "engine/character/character.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/levelstart.h"
#include "engine/game/fixswitch.h"
#include "engine/mem/mem.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/world/walls.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/setups/run_log.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/writers/table_writer.h"
#include "tests/support/writers/trig_writer.h"

namespace {

// One unit in 16.16 fixed point, used for distances, hit points and seconds of GameTime alike: 5 *
// U is 5.0 and U / 2 is a half.
constexpr fix U = F1_0;

// The names behind level numbers 0 to 3, handed out through the Trig_up hooks. Level 2 has a name
// but no file in the tests' data directory, which gives the warp tests a target that cannot be
// loaded. test_level_name indexes this table directly, so a number must be below the count of 4.
const char *Level_list[4] = {"TEST.LVL", "DEEP.LVL", "NOFILE.LVL", "OTHER.LVL"};
int test_level_count(void)
{
    return 4;
}
const char *test_level_name(int n)
{
    return Level_list[n];
}

// Each test starts on a row of three cubes along z, 20 units long each: segment 0 spans z 0 to 20,
// segment 1 spans 20 to 40 and segment 2 spans 40 to 60. Side 4 of a cube faces +z and meets side
// 5 of the next one; side 3 is the floor. The engine's state is global, so SetUp and TearDown
// reset it around every test.
class Trig : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-triggers"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(3);
        Trig_up = trig_up_hooks{};
        Trig_up.level_count = test_level_count;
        Trig_up.level_name = test_level_name;
        // Sets the Zol_fix_ switches from the current arguments. Tests below write single switches
        // directly, so each one begins from this known state.
        zol_fix_switches_apply();
        Zol_trig_log = 0;
        Zol_gold = 0;
        std::memset(&Zol_char, 0, sizeof Zol_char);
        Zol_player_dead = 0;
        zol_trig_reset_level(1);
        Warps_enabled = 0;
    }
    void TearDown() override
    {
        // Hooks are cleared first because a test may have installed one that writes through
        // pointers to its own local variables, which are gone by now. Applying the switches again
        // undoes those a test changed by hand.
        Trig_up = trig_up_hooks{};
        Zol_trig_log = 0;
        zol_fix_switches_apply();
        objlayer_end();
    }
    static void data_file(const std::string &name, const std::vector<uint8_t> &b)
    {
        write_file("data/" + name, b);
        // The finder is told that the directory changed, so that the next load sees a file written
        // after an earlier search of it.
        findfile_invalidate("data");
    }
    static void data_text(const std::string &name, const std::string &t)
    {
        write_file("data/" + name, t);
        findfile_invalidate("data");
    }
    // zol_trig_load_level with the trigger log caught.
    static std::string load(const char *name, int level)
    {
        // The log is switched on for this one call and off again after it, so the setup steps of a
        // test stay silent and the returned text belongs to this load alone.
        Zol_trig_log = 1;
        testing::internal::CaptureStdout();
        zol_trig_load_level(name, level);
        std::string out = testing::internal::GetCapturedStdout();
        Zol_trig_log = 0;
        return out;
    }
    // The player at (0, 0, z) in its segment, facing +z.
    static void place(int seg, double z)
    {
        // Position, direction and segment are set separately, and nothing here checks that they
        // agree: the caller must pass the segment that contains z, such as 2 for z 50. With the
        // identity orientation the player looks along +z, towards side 4.
        ConsoleObject->pos = objlayer_v(0, 0, z);
        ConsoleObject->orientation = fix_matrix{{U, 0, 0}, {0, U, 0}, {0, 0, U}};
        obj_relink((int)(ConsoleObject - Objects), seg);
    }
    // Runs any callable with the trigger log on and returns what it printed. Googletest allows a
    // single stdout capture at a time, so the callable must not call load or logged itself.
    template <class F> static std::string logged(F f)
    {
        Zol_trig_log = 1;
        testing::internal::CaptureStdout();
        f();
        std::string out = testing::internal::GetCapturedStdout();
        Zol_trig_log = 0;
        return out;
    }
    // Replaces the trigger table with the given records, which afterwards have the indices of
    // their order in the list. The ASSERT ends only this helper on failure; the test that called
    // it goes on.
    static void take_tig(const std::vector<tw_trigger> &t)
    {
        std::vector<uint8_t> b = tw_tig(t);
        ASSERT_EQ(zol_trig_parse_tig(b.data(), (int)b.size(), 0), 1);
    }
    static void take_tap(const std::vector<tw_trap> &t)
    {
        std::vector<uint8_t> b = tw_tap(t);
        ASSERT_EQ(zol_trig_parse_tap(b.data(), (int)b.size(), 0), 1);
    }
};

bool has(const std::string &s, const std::string &part)
{
    return s.find(part) != std::string::npos;
}

// ---- Files ----

TEST_F(Trig, RecordsComeBackFieldByFieldWithTheirKeptBytes)
{
    // The fields get unusual values, with patterns in the bytes that have no meaning to the
    // reader, so that a dropped, swapped or wrongly sized field shows up either in the field
    // checks or in the byte comparison at the end.
    tw_trigger t;
    t.number = 7, t.x = 1, t.y = -2, t.z = 3, t.thief = 0x1234FE, t.flags = 5, t.mask = 17, t.need_class = 16;
    t.need_id = 9, t.lack_class = 5, t.lack_id = 4, t.take = 1, t.class_mask = 3, t.race_mask = 0x22, t.sound = 55;
    t.tex_on = 0x4003, t.tex_off = 2, t.counter = 9, t.field30 = -1, t.delay = 2, t.only_b = 4, t.trap = 0;
    t.trig_on = 0, t.trap_on = 0, t.trig_off = -1, t.trap_off = 0, t.object = 200, t.seg = 2, t.side = 5;
    t.message = 12;
    for (int i = 0; i < 12; i++)
        t.tail[i] = (uint8_t)(0xA0 + i);
    tw_trap p;
    p.number = 0, p.search = 0x81, p.disable = 0x42, p.initial = 4, p.charges = 3, p.raw9[0] = 9, p.raw9[1] = 8;
    p.sound = 12, p.flags = 0x10109, p.weapon = 3, p.pos[1] = 5 * U, p.dir[2] = -U, p.object = 8, p.raw47[1] = 0x47;
    p.hp = -5, p.gate = 2, p.gate_arg = 4, p.tex_off = 6, p.tex_on = 7, p.raw59[3] = 0x59, p.light = 0x100;
    p.seg = 1, p.side = 2, p.last = 1234, p.raw79[15] = 0x79;
    std::vector<uint8_t> tig = tw_tig({t}), tap = tw_tap({p});
    // With the switch off a restored time is kept as stored, 18 staying 18. With it on the times
    // would be converted in both directions, and rounding could keep the written image from
    // matching.
    Zol_fix_trap_seconds = 0;
    ASSERT_EQ(zol_trig_read_tig(tig.data(), (int)tig.size(), 1), 1);
    ASSERT_EQ(zol_trig_read_tap(tap.data(), (int)tap.size(), 1), 1);
    const tig_record &r = Zol_triggers[0];
    EXPECT_EQ(r.number, 7);
    EXPECT_EQ(r.pos.y, -2);
    EXPECT_EQ(r.thief, 0x1234FE);
    EXPECT_EQ(r.type_mask, 17);
    EXPECT_EQ(r.lack_id, 4);
    EXPECT_EQ(r.race_mask, 0x22);
    EXPECT_EQ(r.tex_on, 0x4003);
    EXPECT_EQ(r.field30, -1);
    EXPECT_EQ(r.player_only[1], 4);
    EXPECT_EQ(r.object, 200);
    EXPECT_EQ(r.side, 5);
    EXPECT_EQ(r.message, 12);
    const tap_record &q = Zol_traps[0];
    // The value needs more than 16 bits, so a reader that took only the low half would give 0x0109
    // here.
    EXPECT_EQ(q.flags, 0x10109u);
    EXPECT_EQ(q.dir.z, -U);
    EXPECT_EQ(q.hit_points, -5);
    EXPECT_EQ(q.light, 0x100);
    EXPECT_EQ(q.last_run, 1234);
    // Written back unchanged, the bytes the memory records do not keep too.
    int n = 0;
    // The writer returns an allocated image and puts its size into n. The caller owns the buffer
    // and must release it with mem_free, after copying what it wants to compare.
    uint8_t *w = zol_trig_write_tig(&n);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(w, w + n), tig);
    mem_free(w);
    Zol_traps[0].delay_reload = 99; // the writer stores the delay in its place
    w = zol_trig_write_tap(&n);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(w, w + n), tap);
    mem_free(w);
    // The kept bytes of a trap hold its search state at index 3 and its disabling state at index
    // 4, which the thief tests below rely on. An index at or past the number of traps gives null.
    EXPECT_EQ(zol_trig_trap_raw(0)[3], 0x81);
    EXPECT_EQ(zol_trig_trap_raw(1), nullptr);
}

TEST_F(Trig, RefusedImagesLeaveTheTablesAsTheyWere)
{
    tw_trigger a;
    // Both tables are filled first, with two triggers and one trap, so a refusal that cleared or
    // half filled one of them would show in the counts checked after each case.
    take_tig({a, a});
    tw_trap p;
    take_tap({p});
    std::vector<uint8_t> one = tw_tig({a});
    // The third argument of the image writers is the count put into the header, whatever number of
    // records follows. A plain -1 asks for the true count, which is why the negative count is
    // passed as 0xFFFF: read back as 16 bits it is -1.
    struct {
        const char *what;
        std::vector<uint8_t> image;
        int tap, restore, taken;
    } cases[] = {
        {"tig version 3", tw_tig({a}, 3), 0, 0, 0},
        {"tig count 0 from a level file", tw_tig({}), 0, 0, 0},
        {"tig count 255", tw_tig({a}, 2, 255), 0, 1, 0},
        {"tig negative count", tw_tig({a}, 2, -1 & 0xFFFF), 0, 1, 0},
        {"tig one record short", tw_tig({a}, 2, 2), 0, 1, 0},
        {"tig header only", std::vector<uint8_t>(one.begin(), one.begin() + 5), 0, 1, 0},
        {"tap version 1", tw_tap({p}, 1), 1, 0, 0},
        {"tap negative count", tw_tap({p}, 2, 0xFFFF), 1, 0, 0},
        {"tap count 1025", tw_tap({p}, 2, 1025), 1, 0, 0},
        {"tap one record short", tw_tap({p}, 2, 2), 1, 0, 0},
    };
    for (auto &c : cases) {
        // The restore argument tells a saved level state from a level file. Both tables are
        // checked after either kind of image, so a refused trap image must leave the triggers
        // alone too.
        int got = c.tap ? zol_trig_read_tap(c.image.data(), (int)c.image.size(), c.restore)
                        : zol_trig_read_tig(c.image.data(), (int)c.image.size(), c.restore);
        EXPECT_EQ(got, c.taken) << c.what;
        EXPECT_EQ(Zol_num_triggers, 2) << c.what;
        EXPECT_EQ(Zol_num_traps, 1) << c.what;
    }
    // Count 0 is taken from a level state, and so is an empty trap image.
    std::vector<uint8_t> none = tw_tig({}), no_traps = tw_tap({});
    EXPECT_EQ(zol_trig_read_tig(none.data(), (int)none.size(), 1), 1);
    EXPECT_EQ(Zol_num_triggers, 0);
    EXPECT_EQ(zol_trig_read_tap(no_traps.data(), (int)no_traps.size(), 0), 1);
    EXPECT_EQ(Zol_num_traps, 0);
}

TEST_F(Trig, TrapTimesConvertByTheSecondsSwitch)
{
    // A level file's time is multiplied by 18 with the switch off (3 gives 54) and by 100 with it
    // on (3 gives 300). A restored time stays as it is with the switch off; with it on it is
    // multiplied by 100 and divided by 18.2, rounding down: 18 gives 98 and 11000 gives 60439.
    // Results are capped at 65500, so they fit 16 bits: 700 would give 70000, and 11922 about
    // 65505.
    struct {
        int seconds, restore;
        uint16_t stored, memory;
    } cases[] = {{0, 0, 3, 54},  {1, 0, 3, 300},       {1, 0, 700, 65500},   {1, 0, 655, 65500},  {0, 1, 18, 18},
                 {1, 1, 18, 98}, {1, 1, 11921, 65500}, {1, 1, 11922, 65500}, {1, 1, 11000, 60439}};
    for (auto &c : cases) {
        Zol_fix_trap_seconds = c.seconds;
        tw_trap p;
        p.delay = p.repeat = c.stored;
        // A reload that differs from every delay in the table, so the check below proves that the
        // delay was copied over it and not merely kept.
        p.reload = 7;
        std::vector<uint8_t> b = tw_tap({p});
        ASSERT_EQ(zol_trig_read_tap(b.data(), (int)b.size(), c.restore), 1);
        uint16_t want = c.memory;
        if (!c.restore && c.seconds && c.stored == 655)
            want = 65500; // 100 x 655 fits only below 656: still 65500
        EXPECT_EQ(Zol_traps[0].delay, want) << c.stored << " seconds " << c.seconds << " restore " << c.restore;
        EXPECT_EQ(Zol_traps[0].repeat, want);
        if (!c.restore) {
            EXPECT_EQ(Zol_traps[0].delay_reload, want) << "a level file's reload is its delay";
        }
    }
    // A state written and read with the switch on: 100 units, 18 stored, 98 read.
    Zol_fix_trap_seconds = 1;
    // The way out divides by 100 and multiplies by 18.2, so 100 units give 18.2 and 18 is stored.
    // Coming back, 18 gives 98.9 and 98 is kept. A save and restore may therefore lose a unit or
    // two.
    Zol_traps[0].delay = 100, Zol_traps[0].repeat = 100;
    int n = 0;
    uint8_t *w = zol_trig_write_tap(&n);
    ASSERT_NE(w, nullptr);
    // Six bytes of header come before the first record, and the delay is the little-endian pair at
    // bytes 73 and 74 of that record.
    EXPECT_EQ(w[6 + 73] | (w[6 + 74] << 8), 18);
    ASSERT_EQ(zol_trig_read_tap(w, n, 1), 1);
    mem_free(w);
    EXPECT_EQ(Zol_traps[0].delay, 98);
}

TEST_F(Trig, TheChainCheckFindsBrokenLinksAndRebuildsInIndexOrder)
{
    tw_trigger a, b, c, d;
    // Triggers 0 and 2 share segment 1, and trigger 3 names a segment past the 900 entries of the
    // table. The segment table holds the first trigger of each chain and next leads on to the
    // others.
    a.seg = 1, b.seg = 2, c.seg = 1, d.seg = 950;
    std::vector<int16_t> table(900, -1);
    table[1] = 2; // trigger 0 is out of segment 1's chain
    table[2] = 1;
    std::vector<uint8_t> img = tw_tig({a, b, c, d}, 2, -1, &table);
    ASSERT_EQ(zol_trig_parse_tig(img.data(), (int)img.size(), 0), 1);
    // With argument 0 the check only reports. It counts triggers that their segment's chain does
    // not reach: trigger 0, which the table skips, and trigger 3, which can have no chain. That
    // makes 2.
    std::string out = logged([] { EXPECT_EQ(zol_trig_chain_check(0), 2); });
    EXPECT_TRUE(has(out, "TRIG: trigger 0 (seg 1 side 3) is not in the chain of its segment\n")) << out;
    EXPECT_EQ(Zol_trigger_seg_table[1], 2) << "left as it was";
    // With argument 1 the chains are rebuilt, but the result is still the number found before the
    // rebuild, hence 2 again. Afterwards segment 1 leads to trigger 0, then 2, then -1. The next
    // call finds only trigger 3.
    EXPECT_EQ(zol_trig_chain_check(1), 2);
    EXPECT_EQ(Zol_trigger_seg_table[1], 0);
    EXPECT_EQ(Zol_triggers[0].next, 2);
    EXPECT_EQ(Zol_triggers[2].next, -1);
    EXPECT_EQ(Zol_trigger_seg_table[2], 1);
    EXPECT_EQ(zol_trig_chain_check(1), 1) << "a segment outside 0..899 stays out of every chain";
}

// ---- Level load ----

TEST_F(Trig, LevelLoadFindsItsFilesWithoutRegardToCase)
{
    tw_trigger a;
    a.seg = 1, a.message = 1;
    tw_trap p;
    // The three files are written in differing cases and the level is loaded in lower case, so
    // each has to be found by a search that ignores case. Their record counts differ from one
    // another where it matters for telling triggers from traps.
    data_file("gsinn.tig", tw_tig({a, a}));
    data_file("gsinn.tap", tw_tap({p, p, p}));
    data_file("Gsinn.Say", tw_say({"first", "second", "third"}));
    // Of these lines only 1,2 3,4 1 counts: from level 1 segment 2 to level 3 segment 4, facing 1.
    // The comment and the empty line are skipped, and segment 950 is outside the range of
    // segments. The line ends are mixed on purpose, with and without a carriage return.
    data_text("zol.wrp", "; comment only\r\n1,2 3,4 1\r\n\r\n1,950 1,0 0\n");
    std::string out = load("gsinn.lvl", 1);
    EXPECT_TRUE(has(out, "TRIG: level gsinn.lvl (1): 2 triggers, 3 traps, 3 messages\n")) << out;
    EXPECT_TRUE(has(out, "TRIG: ZOL.WRP: 1 lines for level 1\n")) << out;
    EXPECT_STREQ(Say_level, "GSINN");
    EXPECT_STREQ(zol_trig_say_text(1), "second");
    int lv, seg, f;
    ASSERT_EQ(zol_warp_lookup(2, &lv, &seg, &f), 1);
    EXPECT_EQ(lv, 3);
    EXPECT_EQ(seg, 4);
    EXPECT_EQ(zol_warp_lookup(3, &lv, &seg, &f), 0);
    // Nine characters before the dot: the first eight; missing files logged.
    out = load("LONGNAMES1.LVL", 1);
    EXPECT_STREQ(Say_level, "LONGNAME");
    EXPECT_TRUE(has(out, "TRIG: no file LONGNAME.TIG\n")) << out;
    EXPECT_TRUE(has(out, "TRIG: no file LONGNAME.SAY\n")) << out;
    EXPECT_TRUE(has(out, "0 triggers, 0 traps, 0 messages")) << out;
    // A damaged .TIG is logged with its version and count.
    data_file("BAD.TIG", tw_tig({a}, 7));
    // The reported size is that of one record: 6 bytes of header, 900 segment entries of 2 bytes
    // and 89 bytes for the trigger make 1895. The load does not stop at the bad file.
    out = load("bad.lvl", 1);
    EXPECT_TRUE(has(out, "TRIG: BAD.TIG: no triggers (version 7, count 1, size 1895)\n")) << out;
}

TEST_F(Trig, MessagesAreBoundedUnscrambledAndRepaired)
{
    // The two long texts stand on either side of the limit: 4094 characters are still shown in
    // full, one more and the message counts as absent, not as a cut text.
    std::string long_ok(4094, 'a'), too_long(4095, 'b');
    data_file("SAYS.SAY", tw_say({"Hello there", long_ok, too_long}, 1));
    load("SAYS.LVL", 1);
    EXPECT_STREQ(zol_trig_say_text(0), "Hello there") << "halves swapped back";
    ASSERT_NE(zol_trig_say_text(1), nullptr);
    EXPECT_EQ(std::strlen(zol_trig_say_text(1)), 4094u);
    EXPECT_EQ(zol_trig_say_text(2), nullptr) << "4095 characters are not shown";
    EXPECT_EQ(zol_trig_say_text(3), nullptr);
    EXPECT_EQ(zol_trig_say_text(-1), nullptr);
    // Offsets past the file's end, an end before the start.
    std::vector<uint8_t> bad = tw_say({"abc", "def"});
    // One damaged offset costs both messages, since both lookups must give null instead of text
    // read from beyond the file.
    patch_u32(bad, 12, 5000);
    data_file("BADSAY.SAY", bad);
    load("BADSAY.LVL", 1);
    EXPECT_EQ(zol_trig_say_text(0), nullptr);
    EXPECT_EQ(zol_trig_say_text(1), nullptr);
    // Message 6 of CRYPTS: the first sentence while the switch is on.
    std::vector<std::string> six(7, "x");
    six[6] = "The door is sealed. Nothing moves here.";
    data_file("CRYPTS.SAY", tw_say(six));
    load("crypts.lvl", 1);
    EXPECT_STREQ(zol_trig_say_text(6), "The door is sealed.");
    // No load happens between the two checks, so the shortening is done when the text is asked for
    // and the stored message stays whole. Moving it into the load would break this second check.
    Zol_fix_say_text = 0;
    EXPECT_STREQ(zol_trig_say_text(6), "The door is sealed. Nothing moves here.");
}

TEST_F(Trig, WarpLinesSkipCommentsShortLinesAndLongTails)
{
    // This line is 200 characters long, but its five numbers stand in the first 12, so it is taken
    // and the tail is dropped. In the next one 126 spaces leave room for a single character of the
    // numbers before the limit of 127, so it yields no warp.
    std::string line200 = "3,121 5,45 1" + std::string(188, ' ');
    std::string cut = std::string(126, ' ') + "3,122 5,46 0"; // the numbers past 127 characters
    std::string text = "3,120 5,44 2 ; to the crypt\r\n\r\n\n3,1 5,2\n" + line200 + "\n" + cut + "\r\r" +
                       "-1,7 -2,5 9\n3,130 -2,5 9";
    // The reader moves p past what it has consumed and returns 0 at the end of the text. The five
    // numbers are the level and segment left, the level and segment entered, and the facing. Four
    // numbers are too few, negative ones are kept, and the last line counts although no line end
    // follows it.
    const char *p = text.data(), *end = p + text.size();
    int n[5];
    std::vector<std::vector<int>> got;
    while (zol_warp_read_line(&p, end, n))
        got.push_back(std::vector<int>(n, n + 5));
    std::vector<std::vector<int>> want = {
        {3, 120, 5, 44, 2}, {3, 121, 5, 45, 1}, {-1, 7, -2, 5, 9}, {3, 130, -2, 5, 9}};
    EXPECT_EQ(got, want);
}

TEST_F(Trig, OrigtrigWithTrapsecondsKeepsOnlyTheSeconds)
{
    // The first option turns the trigger repairs off as a group, the second turns the trap seconds
    // on by itself. The cell doors are not part of the group: they stay on here and have their own
    // option, tried below.
    table_set_args({"-origtrig", "-trapseconds"});
    zol_fix_switches_apply();
    zol_trig_read_options(1);
    EXPECT_EQ(Zol_fix_trap_seconds, 1);
    for (int *sw : {&Zol_fix_disable_trap, &Zol_fix_trigger_repeat, &Zol_fix_trap_close_door, &Zol_fix_trigger_table,
                    &Zol_fix_key_lock, &Zol_fix_say_text, &Zol_fix_vorn_ombar, &Zol_fix_trigger_side,
                    &Zol_fix_say_repeat, &Zol_fix_touch_use, &Zol_fix_keep_triggers, &Zol_fix_thief2_cache,
                    &Zol_fix_trap_pause, &Zol_fix_warp_overlap})
        EXPECT_EQ(*sw, 0);
    EXPECT_EQ(Zol_fix_cell_doors, 1);
    table_set_args({"-origcelldoors"});
    zol_fix_switches_apply();
    EXPECT_EQ(Zol_fix_cell_doors, 0);
    EXPECT_EQ(Zol_fix_trap_seconds, 0) << "off by default";
    // The arguments must be emptied before the test ends, because TearDown sets the switches from
    // whatever arguments are in force.
    table_set_args({});
    zol_fix_switches_apply();
}

// ---- Firing ----

TEST_F(Trig, TouchingAUseTriggerOnAWallFiresNothing)
{
    // The two triggers differ in their side alone, so the side decides: a touch leaves the use
    // trigger on the wall untouched while the one on the floor still fires. With Zol_fix_touch_use
    // off the wall's trigger fires on a touch as well.
    tw_trigger wall, floor;
    wall.seg = 0, wall.side = 4, wall.mask = 1 | 8, wall.counter = 0;
    floor.seg = 0, floor.side = 3, floor.mask = 1 | 8;
    take_tig({wall, floor});
    zol_trig_check(0, 4, TRIG_PLAYER, ConsoleObject);
    zol_trig_check(0, 3, TRIG_PLAYER, ConsoleObject);
    EXPECT_EQ(Zol_triggers[0].counter, 0);
    EXPECT_EQ(Zol_triggers[1].counter, 1);
    Zol_fix_touch_use = 0;
    zol_trig_check(0, 4, TRIG_PLAYER, ConsoleObject);
    EXPECT_EQ(Zol_triggers[0].counter, 1);
}

TEST_F(Trig, ADelayCountOfTwoFiresFromTheSecondActivation)
{
    tw_trigger t;
    // The effect is watched through a second trigger that starts switched off and that this one
    // switches on. The first activation only uses up the delay, the second one fires.
    t.seg = 0, t.side = 3, t.delay = 2, t.tex_off = 0;
    tw_trigger on;
    on.on = 0, on.seg = 1;
    t.trig_on = 1;
    take_tig({t, on});
    zol_trig_fire(0, TRIG_PLAYER, ConsoleObject);
    EXPECT_EQ(Zol_triggers[1].on, 0);
    zol_trig_fire(0, TRIG_PLAYER, ConsoleObject);
    EXPECT_EQ(Zol_triggers[1].on, 1);
    // The target is switched off by hand so that the third activation has something to show; left
    // on, it would hide a delay count that had started over.
    Zol_triggers[1].on = 0;
    zol_trig_fire(0, TRIG_PLAYER, ConsoleObject);
    EXPECT_EQ(Zol_triggers[1].on, 1) << "and at every one after";
}

TEST_F(Trig, OnlyThePlayerFiresTriggersWithConditions)
{
    tw_trigger need, only, plain, t2, t3, t4;
    need.mask = only.mask = plain.mask = 0xFF;
    // Triggers 0, 1 and 2 each switch on their own target, 3, 4 and 5, so the state of a target
    // tells which of them fired.
    need.need_class = 16, need.need_id = 1, need.trig_on = 3;
    only.only_c = 0, only.trig_on = 4;
    plain.trig_on = 5;
    t2.on = t3.on = t4.on = 0;
    take_tig({need, only, plain, t2, t3, t4});
    object *kobold = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 10), CT_AI, MT_PHYSICS, RT_POLYOBJ);
    // A copy of the player's object with only the type changed. It is passed with the player's
    // activation type, so the refusal must come from looking at the object itself.
    object coop = *ConsoleObject;
    coop.type = OBJ_COOP;
    for (int k = 0; k < 3; k++) {
        zol_trig_fire(k, TRIG_CREATURE, kobold);
        zol_trig_fire(k, TRIG_PLAYER, &coop);
    }
    EXPECT_EQ(Zol_triggers[3].on, 0) << "an item condition";
    EXPECT_EQ(Zol_triggers[4].on, 0) << "a player-only field";
    EXPECT_EQ(Zol_triggers[5].on, 1) << "no condition";
    zol_trig_fire(1, TRIG_PLAYER, ConsoleObject);
    EXPECT_EQ(Zol_triggers[4].on, 1) << "the player";
}

TEST_F(Trig, ObjectKindsGiveTheirActivationType)
{
    tw_trigger t;
    // The mask takes every kind of activation but the use bit. With that bit set, the rule for
    // touching use triggers on walls could stop the firing and hide what the object's type does.
    t.seg = 0, t.side = 4, t.mask = 0xFF & ~1;
    take_tig({t});
    struct {
        uint8_t type;
        int fires;
    } kinds[] = {{OBJ_ROBOT, 1}, {OBJ_WEAPON, 1}, {OBJ_DEBRIS, 1}, {3, 0}, {OBJ_CAMERA, 0}, {OBJ_POWERUP, 0}};
    for (auto &k : kinds) {
        object o = *ConsoleObject;
        o.type = k.type;
        o.flags = 0;
        Zol_triggers[0].counter = 0;
        zol_trig_object_hit_wall(&o, 0, 4);
        EXPECT_EQ(Zol_triggers[0].counter, k.fires) << (int)k.type;
    }
    // The last kind in the table fires nothing, so the counter stands at 0 here and any firing by
    // the robot about to be removed would show.
    object dead = *ConsoleObject;
    dead.type = OBJ_ROBOT;
    dead.flags = OF_SHOULD_BE_DEAD;
    zol_trig_object_hit_wall(&dead, 0, 4);
    EXPECT_EQ(Zol_triggers[0].counter, 0);
}

TEST_F(Trig, AFloorMessageStaysQuietFor30SecondsAndWhileStandingOnIt)
{
    data_file("MSG.SAY", tw_say({"Welcome to the well."}));
    tw_trigger t;
    t.seg = 0, t.side = 3, t.message = 0;
    data_file("MSG.TIG", tw_tig({t}));
    load("MSG.LVL", 1);
    // Sets the game time and runs one frame step, returning its log. Where the player stands is
    // changed between the steps by relinking, since entering a segment is what sets off its floor.
    auto step = [](fix at) {
        GameTime = at;
        return logged([] { zol_trig_frame(); });
    };
    EXPECT_TRUE(has(step(10 * U), "say 0: Welcome to the well.")) << "entering";
    EXPECT_FALSE(has(step(20 * U), "say 0")) << "standing on it";
    obj_relink((int)(ConsoleObject - Objects), 1);
    step(25 * U);
    obj_relink((int)(ConsoleObject - Objects), 0);
    // The 20 seconds count from the step at 20, when the player last stood on the floor, and not
    // from the showing at 10. Standing there renews the quiet time. At 75 the last stand, at 40,
    // is 35 seconds back and the message comes again.
    EXPECT_TRUE(has(step(40 * U), "no message: shown 20.0 s ago")) << "back within 30 s";
    obj_relink((int)(ConsoleObject - Objects), 1);
    step(41 * U);
    obj_relink((int)(ConsoleObject - Objects), 0);
    EXPECT_TRUE(has(step(75 * U), "say 0: Welcome to the well.")) << "after 30 s away";
}

TEST_F(Trig, AChainThatNamesItselfSwitchesOnlyThatTrigger)
{
    // Trigger 0 switches on trigger 1, whose own link names itself. The call has to return with
    // trigger 1 on instead of following that link round, and it must not spill over to trigger 2.
    tw_trigger fire, self, other;
    fire.trig_on = 1;
    self.on = 0, self.trig_on = 1;
    other.on = 0;
    take_tig({fire, self, other});
    zol_trig_fire(0, TRIG_PLAYER, ConsoleObject);
    EXPECT_EQ(Zol_triggers[1].on, 1);
    EXPECT_EQ(Zol_triggers[2].on, 0);
}

// ---- Traps ----

TEST_F(Trig, ADelayedTrapRunsAloneWhenItsDelayHasPassed)
{
    // The three traps are linked by next, and only the middle one has a delay. The chain does not
    // wait for it: traps 0 and 2 run in the first call, while trap 1 is put on the list of waiting
    // traps that Num_active_traps counts.
    tw_trap a, b, c;
    a.number = 0, a.next = 1, a.hp = -1, a.charges = -1;
    b.number = 1, b.next = 2, b.delay = 1, b.hp = -1;
    c.number = 2, c.hp = -1;
    Zol_fix_trap_seconds = 1;
    take_tap({a, b, c});
    GameTime = 100 * U;
    std::string out = logged([] { zol_trap_run(0, nullptr); });
    EXPECT_TRUE(has(out, "TRIG: trap 0 runs")) << out;
    EXPECT_TRUE(has(out, "TRIG: trap 1: delay of 100 clock units starts at 100.00")) << out;
    EXPECT_TRUE(has(out, "TRIG: trap 2 runs")) << out;
    EXPECT_EQ(Num_active_traps, 1);
    // With the seconds switch a delay of 1 is 100 clock units, so half a second later only 50 have
    // passed and nothing may run. At 102 the delay is over; trap 1 runs without following its
    // link, or trap 2 would run a second time.
    GameTime = 100 * U + U / 2;
    out = logged([] { zol_trig_frame(); });
    EXPECT_FALSE(has(out, "runs")) << out;
    GameTime = 102 * U;
    out = logged([] { zol_trig_frame(); });
    EXPECT_TRUE(has(out, "TRIG: trap 1: the delay ends")) << out;
    EXPECT_TRUE(has(out, "TRIG: trap 1 runs")) << out;
    EXPECT_FALSE(has(out, "trap 2 runs")) << out;
    EXPECT_EQ(Num_active_traps, 0);
}

// The trap clock follows the game time: a delayed trap waits while the game
// is paused (the real clock runs, the game time stands); without the
// switch it runs on the real clock.
TEST_F(Trig, ADelayedTrapDoesNotAdvanceWhileTheGameIsPaused)
{
    // The clock is a set of plain function pointers, so the lambda cannot capture a local
    // variable; the time it returns, in microseconds, has to be static.
    static uint64_t now_us;
    static const timer_clock fake = {[] { return now_us; }, nullptr, nullptr};
    for (int pause_fix : {1, 0}) {
        SCOPED_TRACE(pause_fix);
        now_us = 1000000;
        // The timer is started again after each change of clock so that it counts from the new
        // one. The real clock is put back the same way at the end of each round, as the fake would
        // otherwise stay in force for later tests.
        timer_set_clock(&fake);
        timer_init();
        tw_trap a, b;
        a.number = 0, a.next = 1, a.hp = -1;
        b.number = 1, b.delay = 1, b.hp = -1;
        Zol_fix_trap_seconds = 1;
        Zol_fix_trap_pause = pause_fix;
        take_tap({a, b});
        GameTime = 100 * U;
        logged([] { zol_trap_run(0, nullptr); });
        ASSERT_EQ(Num_active_traps, 1);
        // Only the real clock moves on; GameTime still stands at 100. With the pause switch on the
        // trap has to wait until the game time itself is moved to 102 below, and with it off these
        // five seconds already end the delay.
        now_us += 5000000; // five seconds paused
        std::string out = logged([] { zol_trig_frame(); });
        EXPECT_EQ(has(out, "TRIG: trap 1 runs"), pause_fix == 0) << out;
        if (pause_fix) {
            GameTime = 102 * U;
            out = logged([] { zol_trig_frame(); });
            EXPECT_TRUE(has(out, "TRIG: trap 1 runs")) << "the game goes on: " << out;
        }
        EXPECT_EQ(Num_active_traps, 0);
        timer_set_clock(nullptr);
        timer_init();
    }
    zol_fix_switches_apply();
}

TEST_F(Trig, TrapChargesReloadAndAWallAlternates)
{
    tw_trap p;
    // The trap starts with no charges and an initial load of 2. The run that finds it empty fills
    // it up and takes nothing from the new load, so 2 are left afterwards and not 1.
    p.charges = 0, p.initial = 2, p.flags = 0x8000 | 0x100, p.seg = 0, p.side = 4;
    take_tap({p});
    std::string out = logged([] { zol_trap_run(0, nullptr); });
    EXPECT_TRUE(has(out, "TRIG: trap 0: no charges, loaded again")) << out;
    EXPECT_EQ(Zol_traps[0].charges, 2);
    // The wall between segments 0 and 1: closed, open, closed.
    Num_walls = 2;
    // A wall between two cubes is a pair, one entry for each side of the shared face. Both must
    // change together in every run, or the wall would be open from one segment and closed from the
    // other.
    Walls[0] = wall{};
    Walls[1] = wall{};
    Segments[0].sides[4].wall_num = 0;
    Segments[1].sides[5].wall_num = 1;
    // A count of -1 is not used up, so the three runs alternate the wall without a reload in
    // between.
    Zol_traps[0].charges = -1;
    int types[3];
    for (int &t : types) {
        zol_trap_run(0, nullptr);
        t = Walls[0].type;
        EXPECT_EQ(Walls[1].type, t);
    }
    EXPECT_EQ(types[0], WALL_CLOSED);
    EXPECT_EQ(types[1], WALL_OPEN);
    EXPECT_EQ(types[2], WALL_CLOSED);
    // The sides let go of the walls before the count drops to 0, so no side keeps an index beyond
    // Num_walls for the tests after this one.
    Segments[0].sides[4].wall_num = Segments[1].sides[5].wall_num = -1;
    Num_walls = 0;
}

TEST_F(Trig, ALockTrapOfAnUnspentKeyOnlyUnlocks)
{
    Num_walls = 1;
    Walls[0] = wall{};
    Walls[0].flags = 0;
    Segments[0].sides[4].wall_num = 0;
    tw_trap p;
    p.flags = 0x8 | 0x200, p.seg = 0, p.side = 4;
    for (int fix_on : {1, 0}) {
        // Both tables are loaded anew in each round, which gives the trap and the trigger their
        // starting state for the second setting of the switch.
        take_tap({p});
        Zol_fix_key_lock = fix_on;
        tw_trigger key;
        key.seg = 0, key.side = 3, key.trap = 0, key.need_class = -1;
        take_tig({key});
        Zol_triggers[0].need_class = 16, Zol_triggers[0].need_id = 1;
        // The player carries exactly the item the trigger asks for, so the condition is met and
        // the result depends on the switch alone.
        Zol_inventory[0] = inventory_entry{};
        Zol_inventory[0].kind = 16, Zol_inventory[0].id = 1, Zol_inventory[0].count = 1;
        Zol_n_inventory = 1;
        // The door starts unlocked. Without the switch the trap turns the lock over and the key
        // locks the door; with it a key that the trigger does not take can only unlock, so using
        // it again cannot shut the player out.
        Walls[0].flags = 0;
        zol_trig_fire(0, TRIG_PLAYER, ConsoleObject);
        EXPECT_EQ(Walls[0].flags & WALL_DOOR_LOCKED, fix_on ? 0 : WALL_DOOR_LOCKED) << fix_on;
    }
    Zol_n_inventory = 0;
    Segments[0].sides[4].wall_num = -1;
    Num_walls = 0;
}

TEST_F(Trig, LightOnceAndHitPointsOnlyFromAnActivator)
{
    tw_trap p;
    p.light = 0x1000, p.hp = -3, p.seg = 0, p.side = 2;
    take_tap({p});
    // The light is compared with its value before the first run. The trap runs twice and the
    // brightness may rise by 0x1000 only once, while the hit points are taken only in the run that
    // names an activator: 50 - 3 = 47.
    fix before = Segments[0].sides[2].corner_uvls[0].l;
    Players[Player_num].shields = 50 * U;
    zol_trap_run(0, nullptr);
    EXPECT_EQ(Players[Player_num].shields, 50 * U) << "the frame step passes no activator";
    zol_trap_run(0, ConsoleObject);
    EXPECT_EQ(Segments[0].sides[2].corner_uvls[0].l, before + 0x1000);
    EXPECT_EQ(Players[Player_num].shields, 47 * U);
}

// ---- Warps ----

TEST_F(Trig, TheWellCostsOneGoldEachWay)
{
    Zol_char.valid = 1;
    Zol_auto_choice = 1;
    // The first level number is where the player stands: 0 is the inn, whose warps cost gold, and
    // 1 is the dungeon. The target level 2 is the name without a file, and the full purse of that
    // case shows that payment waits until the target is known to exist.
    struct {
        int level, gold, to_level, moved, left;
    } cases[] = {
        {0, 2, 0, 1, 1}, // a move within the inn costs one too
        {0, 1, 0, 0, 1}, // the second answer keeps him and his gold
        {0, 0, 0, 0, 0}, // no gold
        {1, 0, 1, 1, 0}, // the dungeon's own warps need none
        {0, 2, 2, 0, 2}, // a missing level file: nothing paid
    };
    for (auto &c : cases) {
        Trig_level = c.level;
        // The gold is kept in two places, and both get the same amount so that neither one brings
        // in a figure from the case before. The player is then put back into segment 0, so that a
        // segment of 2 afterwards proves a move.
        Zol_gold = Zol_char.gold = c.gold;
        obj_relink((int)(ConsoleObject - Objects), 0);
        int moved = zol_trig_warp(0, ConsoleObject, c.to_level, 2, 2, 0);
        EXPECT_EQ(moved, c.moved) << c.level << " " << c.gold << " " << c.to_level;
        EXPECT_EQ(Zol_gold, c.left) << c.level << " " << c.gold;
        EXPECT_EQ(ConsoleObject->segnum, c.moved ? 2 : 0);
    }
    Zol_auto_choice = -1;
}

TEST_F(Trig, ASameLevelWarpToABadSegmentMovesNobody)
{
    tw_trigger t;
    t.seg = 1, t.side = 3;
    data_file("WARPY.TIG", tw_tig({t}));
    // Segment 77 does not exist in a mine of three cubes, so the warp from segment 1 must be
    // refused. The second line is a good one, from segment 2 to segment 0, facing 3.
    data_text("ZOL.WRP", "1,1 1,77 0\n1,2 1,0 3\n");
    load("WARPY.LVL", 1);
    obj_relink((int)(ConsoleObject - Objects), 1);
    std::string out = logged([] { zol_trig_frame(); });
    EXPECT_TRUE(has(out, "TRIG: warp: the level has no segment 77")) << out;
    EXPECT_EQ(ConsoleObject->segnum, 1);
    // The count is 2 after a single step, and another step on the same floor adds nothing.
    EXPECT_EQ(Zol_triggers[0].counter, 2) << "a refused warp fires its floor triggers twice";
    out = logged([] { zol_trig_frame(); });
    EXPECT_EQ(Zol_triggers[0].counter, 2) << "in the entering step only";
    // A warp within the level: the arrival's floor fires at the next step.
    obj_relink((int)(ConsoleObject - Objects), 2);
    out = logged([] { zol_trig_frame(); });
    EXPECT_TRUE(has(out, "solo-warp! seg 2 to seg 0")) << out;
    EXPECT_TRUE(has(out, "Facing SOUTH")) << out;
    EXPECT_EQ(ConsoleObject->segnum, 0);
    // Facing 3 points along -z, which the log calls SOUTH.
    EXPECT_EQ(ConsoleObject->orientation.fvec.z, -U);
}

TEST_F(Trig, ScriptWarpCommandsAndTheArrivalPoint)
{
    int commands[4] = {}, n = 0;
    // The hook is a plain function pointer, so its lambda cannot capture; static pointers lead it
    // to the local array and counter instead.
    static int *rec;
    static int *count;
    rec = commands, count = &n;
    Trig_up.warp_command = [](int code) { rec[(*count)++] = code; };
    // Level 0xFFFF is -1 in 16 bits. Both calls return 2, but only the one with level -2 passes
    // its second number on as a command, so one code is recorded and it is 5.
    EXPECT_EQ(zol_trig_script_warp(0xFFFF, 150, 0, 0), 2);
    EXPECT_EQ(zol_trig_script_warp(-2, 5, 0, 0), 2);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(commands[0], 5);
    // With the player arriving in level 2, the fourth line is the one used. The first leaves from
    // level 5, which is past the four levels of the list; the second starts in level 2 itself; the
    // third leads to segment 9, which the mine lacks. The fifth would do but comes too late.
    data_text("ZOL.WRP", "5,0 2,1 1\n2,1 2,1 0\n0,2 2,9 1\n0,1 2,2 7\n1,1 2,0 0\n");
    Trig_level = 2;
    fix_matrix before = ConsoleObject->orientation;
    EXPECT_EQ(zol_trig_place_at_arrival(), 1);
    EXPECT_EQ(ConsoleObject->segnum, 2) << "the first line from another level with a segment of this one";
    EXPECT_EQ(ConsoleObject->orientation.fvec.x, before.fvec.x) << "facing 7 keeps the orientation";
    // No line leads into level 0, so there is no arrival point and the result is 0.
    Trig_level = 0;
    EXPECT_EQ(zol_trig_place_at_arrival(), 0);
}

// ---- Use key and frame ----

TEST_F(Trig, UsePressesActOncePerHalfSecond)
{
    tw_trigger t;
    t.seg = 2, t.side = 4, t.mask = 1;
    take_tig({t});
    place(2, 50);
    struct {
        fix at;
        // The presses come at 10.0, 10.4 and 11.0 seconds. The second is only 0.4 seconds after
        // the first and is ignored; the third is a full second after it and counts.
        int count;
    } presses[] = {{10 * U, 1}, {10 * U + U * 4 / 10, 1}, {10 * U + U * 10 / 10, 2}};
    for (auto &p : presses) {
        GameTime = p.at;
        zol_player_use();
        EXPECT_EQ(Zol_triggers[0].counter, p.count);
    }
}

TEST_F(Trig, AUseTriggerWithTheWrongSideNumberFiresFromItsPlace)
{
    tw_trigger t;
    // The side number says 1, but the stored place is z 60, where side 4 of segment 2 lies. The
    // player at z 50 looks at that side, and the trigger fires because its place decides over its
    // number.
    t.seg = 2, t.side = 1, t.mask = 1, t.x = 0, t.y = 0, t.z = 60 * U; // at the centre of side 4
    take_tig({t});
    place(2, 50);
    GameTime = 10 * U;
    std::string out = logged([] { zol_player_use(); });
    EXPECT_TRUE(has(out, "TRIG: use: trigger 0 has the place of side 4 and the side number 1")) << out;
    EXPECT_EQ(Zol_triggers[0].counter, 1);
    Zol_fix_trigger_side = 0;
    // The time moves on by ten seconds, so the limit of one use per half second cannot be the
    // reason that nothing fires with the switch off.
    GameTime = 20 * U;
    zol_player_use();
    EXPECT_EQ(Zol_triggers[0].counter, 1);
    // Empty space: the direction is logged.
    place(0, 10);
    // From z 10 the way ahead leads through the open row to the end wall at z 60, which is 50
    // units off and out of reach.
    GameTime = 30 * U;
    out = logged([] { zol_player_use(); });
    EXPECT_TRUE(has(out, "TRIG: use: no side in reach (seg 0, direction 0.00 0.00 1.00)\n")) << out;
}

TEST_F(Trig, FloorTriggersFireOnceOnEnteringAndTheLogIsQuietWithoutTriglog)
{
    tw_trigger t;
    t.seg = 0, t.side = 3;
    take_tig({t});
    testing::internal::CaptureStdout();
    for (int i = 0; i < 5; i++)
        zol_trig_frame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(Zol_triggers[0].counter, 1);
    // The placing call marks the floor under the player as already run. It is made again after the
    // return to segment 0 and before the frame step, which therefore sees no entering. Without it
    // the step would fire the trigger and the counter would be 2.
    zol_trig_player_placed();
    obj_relink((int)(ConsoleObject - Objects), 1);
    zol_trig_frame();
    obj_relink((int)(ConsoleObject - Objects), 0);
    EXPECT_EQ(zol_trig_player_placed(), 0);
    zol_trig_frame();
    EXPECT_EQ(Zol_triggers[0].counter, 1) << "a placement counts its floor as run";
}

} // namespace

namespace {

// Runs a shell command in the current directory and returns what it printed. The exit status is
// dropped and a command that cannot be started gives an empty text, so a failure shows only
// through the checks on the output. Lines longer than the buffer are joined again by the
// appending.
std::string run(const std::string &cmd)
{
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p))
        out += buf;
    pclose(p);
    return out;
}

TEST_F(Trig, FilesOfAStructWriterLoadAndTheWrittenImagesReadBack)
{
    // The script writes and reads the files with its own code, independent of the C++ writers used
    // elsewhere in these tests, so an error shared by the engine and those writers would still be
    // noticed here.
    const std::string script = TARVEN_SOURCE_DIR "/tests/behaviour/trigfiles.py";
    run("python3 " + script + " write data");
    findfile_invalidate("data");
    Zol_fix_trap_seconds = 0;
    std::string out = load("py.lvl", 1);
    EXPECT_TRUE(has(out, "TRIG: level py.lvl (1): 2 triggers, 2 traps, 2 messages\n") ||
                has(out, "TRIG: level py.lvl (1): 2 triggers, 1 traps, 2 messages\n"))
        << out;
    ASSERT_EQ(Zol_num_traps, 1);
    EXPECT_STREQ(zol_trig_say_text(1), "Second words");
    int lv, seg, f;
    ASSERT_EQ(zol_warp_lookup(2, &lv, &seg, &f), 1);
    // The three results are packed into one number: level 1, segment 0 and facing 3 give 1 * 1000
    // + 0 * 10 + 3 = 1003.
    EXPECT_EQ(lv * 1000 + seg * 10 + f, 1003);
    obj_relink((int)(ConsoleObject - Objects), 2);
    out = logged([] { zol_trig_frame(); });
    EXPECT_TRUE(has(out, "TRIG: say 1: Second words\n")) << out;
    EXPECT_TRUE(has(out, "TRIG: solo-warp! seg 2 to seg 0\n")) << out;
    for (int k = 0; k < 2; k++) {
        int n = 0;
        // The first round writes the triggers, the second the traps. They are written after the
        // warp and the message have fired, so the images hold the state of a level that has been
        // played.
        uint8_t *w = k ? zol_trig_write_tap(&n) : zol_trig_write_tig(&n);
        ASSERT_NE(w, nullptr);
        write_file(k ? "out.tap" : "out.tig", std::vector<uint8_t>(w, w + n));
        mem_free(w);
    }
    // The sizes follow from the record lengths: 6 + 1800 + 2 * 89 = 1984 for two triggers with
    // their segment table, and 6 + 95 = 101 for one trap.
    EXPECT_EQ(run("python3 " + script + " read out.tig out.tap"),
              "tig 2 2 1984 0\n"
              "trigger 0 1 132094 8 5 0 2 3 1 1 b0b1b2b3b4b5b6b7b8b9babb\n"
              "trigger 1 1 132094 1 4 0 2 4 -1 -1 b0b1b2b3b4b5b6b7b8b9babb\n"
              "tap 2 1 101\n"
              "trap 0 1 254 3 2 265 -4 36 54 36 -1 c0c1c2c3c4c5c6c7c8c9cacbcccdcecf\n");
}

} // namespace

// ---- The hooks and the thief's search ----

#include "engine/character/thiefsearch.h"
#include "engine/character/trighook.h"
#include "engine/creatures/objrec.h"
#include "engine/world/gameseg.h"

namespace {

TEST_F(Trig, HooksDoNothingWithoutTheObjectLayer)
{
    Zol_char.valid = 1;
    Zol_inventory[0] = inventory_entry{};
    Zol_inventory[0].kind = 16, Zol_inventory[0].id = 3, Zol_inventory[0].count = 1;
    Zol_n_inventory = 1;
    Players[Player_num].shields = 20 * U;
    // The item, the character and the hit points are all in place, so each hook has something to
    // act on and only this switch holds it back. The first check is repeated below with the layer
    // on and succeeds, which rules out a mistake in the setup.
    Zol_objects_enabled = 0;
    EXPECT_EQ(zol_hook_player_has_item(Player_num, 16, 3), 0);
    EXPECT_EQ(zol_hook_player_masks_ok(0, 0xF, 0xFF), 0);
    EXPECT_EQ(zol_hook_trap_gate_robot(0, 9, 0), 0);
    zol_hook_trap_hit_points(ConsoleObject, -5);
    EXPECT_EQ(Players[Player_num].shields, 20 * U);
    Zol_objects_enabled = 1;
    EXPECT_EQ(zol_hook_player_has_item(Player_num, 16, 3), 1);
    EXPECT_EQ(zol_hook_player_has_item(Player_num + 1, 16, 3), 0) << "another player";
    EXPECT_EQ(zol_hook_trap_gate_robot(0, 2, 0), 1) << "an argument up to 3 gates nothing";
    Zol_n_inventory = 0;
}

TEST_F(Trig, TrapHitPointsHealToTheMaximumAndDamage)
{
    Zol_char.valid = 1;
    Zol_char.max_hp = 12;
    // The hit points are held both in the object and in the player's record, and they are set
    // alike here. From 10, healing by 5 stops at the maximum of 12; the damage then starts from 12
    // and leaves 7, not 10.
    ConsoleObject->shields = Players[Player_num].shields = 10 * U;
    zol_hook_trap_hit_points(ConsoleObject, 5);
    EXPECT_EQ(Players[Player_num].shields, 12 * U);
    zol_hook_trap_hit_points(ConsoleObject, -5);
    EXPECT_EQ(Players[Player_num].shields, 7 * U);
}

TEST_F(Trig, RaceAndClassMasksOfTheCharacter)
{
    Zol_char.valid = 1;
    Zol_char.class1 = 3, Zol_char.class2 = -1; // a thief
    // Each row leaves open the mask it does not test, 0xF for the classes or 0xFF for the races,
    // so one mask alone decides the result. The second row removes bit value 4 from the human
    // mask, so a half-elf tested as a human would pass there by mistake.
    struct {
        int race, half_elf, class_mask, race_mask, ok;
    } cases[] = {
        {0, 1, 0xF, 4, 1},                      // a half-elf made on the human row: bit 2
        {0, 1, 0xF, Char_race_bits[0] & ~4, 0}, // not the human bit then
        {1, 0, 0xF, Char_race_bits[1], 1},
        {1, 0, 0xF, 0xFF & ~Char_race_bits[1], 0},
        {0, 0, Char_class_bits[3], 0xFF, 1},
        {0, 0, 0xF & ~Char_class_bits[3], 0xFF, 0},
    };
    for (auto &c : cases) {
        Zol_char.race = (int8_t)c.race;
        Zol_char.flags = c.half_elf;
        EXPECT_EQ(zol_hook_player_masks_ok(0, c.class_mask, c.race_mask), c.ok)
            << c.race << " " << c.half_elf << " " << c.class_mask << " " << c.race_mask;
    }
    // Even empty masks pass when there is no character, whereas with the object layer switched off
    // the same hook refuses.
    Zol_char.valid = 0;
    EXPECT_EQ(zol_hook_player_masks_ok(0, 0, 0), 1) << "without a character";
}

// The warp's arrival moves a living creature that stands in the way to the
// centre of its home segment; a dead one (its AI state DEAD), a dying one,
// one flagged to die, one below 1 hit point and one out of reach stay.
TEST_F(Trig, WarpArrivalMovesOnlyLivingCreaturesHome)
{
    // Each case starts from the same healthy creature one unit from the player, and set changes a
    // single thing about it, so a creature that stays put does so for that reason alone. The last
    // one stands 9 units away but still in segment 1.
    struct {
        const char *what;
        void (*set)(object *o);
        int moved;
    } cases[] = {
        {"a living creature", [](object *) {}, 1},
        {"AI state DEAD", [](object *o) { obj_cur_state(o) = AIS_DEAD; }, 0},
        {"dying", [](object *o) { o->anim_state = 9; }, 0},
        {"to die", [](object *o) { o->flags |= OF_SHOULD_BE_DEAD; }, 0},
        {"below 1 hit point", [](object *o) { o->shields = U / 2; }, 0},
        {"out of reach", [](object *o) { o->pos = objlayer_v(0, 0, 39); }, 0},
    };
    place(1, 30);
    fix_vector home;
    compute_segment_center(&home, &Segments[2]);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        object *o = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 31), CT_AI, MT_PHYSICS, RT_NONE);
        ASSERT_NE(o, nullptr);
        ASSERT_EQ(o->segnum, 1);
        o->shields = 10 * U;
        o->ctype.ai_info.shelter_segment = 2;
        c.set(o);
        // The position is taken after set has run, since one case moves the creature. A creature
        // that is not displaced must still be at exactly this point.
        fix_vector at = o->pos;
        zol_hook_warp_displace(ConsoleObject, 1, &ConsoleObject->pos);
        EXPECT_EQ(o->segnum, c.moved ? 2 : 1);
        EXPECT_EQ(vm_vec_dist(&o->pos, c.moved ? &home : &at), 0);
        // The creature is removed before the next case; otherwise the next arrival would find two
        // of them in the way.
        obj_delete((int)(o - Objects));
    }
}

class TrigThief : public Trig {
protected:
    void SetUp() override
    {
        Trig::SetUp();
        Zol_char.valid = 1;
        // Levels are stored from 0, so 2 means level 3. The serial that the search writes into a
        // trap is the stored level plus 2: 4 here, and 5 once the stored level is 3.
        Zol_char.class1 = 3, Zol_char.class2 = -1, Zol_char.level1 = 2; // a level-3 thief: serial 4
        Zol_char.skill[2] = 45;
        ConsoleObject->orientation.fvec = fix_vector{0, 0, U};
        Zol_thief_bits = 0;
        Search_found = Search_reach = Search_locked_trigger = Search_locked_trap = Scenery_declined = 0;
        Thief_level_num = -1;
        // One second before time 0, so the first press of the search key at the start of a test is
        // not taken for a repeat within half a second.
        Search_time = -0x10000;
        Zol_auto_choice = 0;
        zol_srand(1); // the rolls of a fresh generator
    }
    void TearDown() override
    {
        Zol_auto_choice = -1;
        ConsoleObject->effects = 0;
        Zol_thief_bits = 0; // no search or silent move for the tests after
        Trig::TearDown();
    }
    // A magical trap (it spawns a spell) on the far wall, 35 units ahead
    // (the search looks at the segment where its 40-unit ray ends).
    static void magical_trap(int material = 0)
    {
        tw_trap p;
        p.seg = 2, p.side = 4, p.object = 3, p.pos[2] = 45 * U;
        take_tap({p});
        // Writing the plain material also clears the mark of a found trap that an earlier search
        // may have left in the same byte.
        Segments[2].sides[4].surface_kind = (uint8_t)material;
    }
};

TEST_F(TrigThief, AFailedSearchLocksTheThiefOutUntilHisNextLevel)
{
    magical_trap();
    // The first roll after seed 1 fails at the halved skill. The trap then holds this thief's
    // serial, and as long as his serial equals it a further search passes the trap by without a
    // new roll, though it is still counted as in reach.
    zol_thief_search();
    EXPECT_EQ(Trap_raw[0][3], 4) << "the serial of a level-3 thief";
    EXPECT_EQ(Search_reach, 1);
    EXPECT_EQ(Zol_char.skill[2], 45) << "the halved skill is given back";
    Search_reach = 0;
    zol_thief_search();
    EXPECT_EQ(Search_reach, 1) << "still counted in reach";
    EXPECT_EQ(Trap_raw[0][3], 4);
    Zol_char.level1 = 3;
    Trap_raw[0][3] = 4;
    // Without the repair the skill is halved and doubled in whole numbers, so an odd value loses a
    // point with each search: 45 gives 22, and 22 gives 44.
    Zol_fix_find_traps_skill = 0;
    Zol_char.skill[2] = 45;
    zol_thief_search();
    EXPECT_EQ(Trap_raw[0][3], 5) << "a new level: searched again";
    EXPECT_EQ(Zol_char.skill[2], 44) << "halved and doubled without the repair";
}

TEST_F(TrigThief, TheFindTrapsSpellFindsWithoutARollOrAnOffer)
{
    magical_trap();
    ConsoleObject->effects = 1u << 20;
    zol_thief_search();
    // 0xFE in the search byte marks a trap that has been found. The disabling byte gets the
    // thief's serial as if he had tried, which keeps the trap from being offered to him by the
    // same search.
    EXPECT_EQ(Trap_raw[0][3], 0xFE);
    EXPECT_EQ(Trap_raw[0][4], 4);
    EXPECT_EQ(Search_found, 1);
    EXPECT_NE(Segments[2].sides[4].surface_kind & SIDE_TRAP_FOUND, 0);
    EXPECT_EQ(Zol_traps[0].on, 1) << "never offered for disabling";
    // Switching the search on offers declined finds again.
    zol_thief_search_toggle();
    EXPECT_EQ(Trap_raw[0][3], 0xFF);
    EXPECT_EQ(Zol_thief_bits & THIEF_SEARCHING, THIEF_SEARCHING);
    GameTime = U / 4;
    zol_thief_search_toggle();
    EXPECT_EQ(Zol_thief_bits & THIEF_SEARCHING, THIEF_SEARCHING) << "a press within half a second";
}

TEST_F(TrigThief, ADwarfWhoIsNoThiefSearchesStoneSidesOnly)
{
    Zol_char.class1 = 2; // a fighter
    Zol_char.race = 1;
    // Material 0 is stone and 2 is not. Search_reach is cleared in each round because the search
    // does not have to write it when it passes a side by.
    for (int material : {0, 2}) {
        magical_trap(material);
        Search_reach = 0;
        zol_thief_search();
        EXPECT_EQ(Search_reach, material == 0 ? 1 : 0) << material;
    }
    Zol_char.skill[2] = 0;
    Search_reach = 0;
    // The record is made just before the search, so the calls it holds come from this search alone
    // and not from the ones in the loop.
    CallRecord rec;
    zol_thief_search();
    EXPECT_EQ(Search_reach, 0) << "skill 0 finds nothing";
    EXPECT_FALSE(rec.of("zol_thief_racial_search").empty()) << "but the racial search still runs";
}

// A seed whose first d100s fall in the given ranges.
uint32_t seed_for(const std::vector<std::pair<int, int>> &dice)
{
    // Tries seeds in order and returns the first whose opening rolls all fall within their ranges.
    // This works only while the search rolls d100 in the same way and order and draws nothing else
    // in between. The tightest case, 1 in about 45,000 seeds, lies well within the limit. The
    // generator is left part way through, so the caller must seed it again with the result.
    for (uint32_t seed = 1; seed < 20000000; seed++) {
        zol_srand(seed);
        size_t i = 0;
        for (; i < dice.size(); i++) {
            int d = zol_rand() % 100 + 1;
            if (d < dice[i].first || d > dice[i].second)
                break;
        }
        if (i == dice.size())
            return seed;
    }
    ADD_FAILURE() << "no seed for these dice";
    return 0;
}

// Found traps and the disabling roll: a magical trap halves the skill of 45
// to 22 for both rolls, a failed disabling locks the trap for this thief and
// a botch of 96..100 fires the trap's trigger.
TEST_F(TrigThief, DisablingAFoundTrapByItsRolls)
{
    // The dice are the find roll, the disabling roll and the botch roll, and a case lists only
    // those it reaches. A roll equal to the skill succeeds, so 45 against 45 works and 23 against
    // 22 does not; the botch begins at 96.
    struct {
        const char *what;
        int magical;
        std::vector<std::pair<int, int>> dice; // find, disable, botch
        int found, disabled, fired;
        const char *skill_line, *message;
    } cases[] = {
        {"a plain trap at the full skill",
         0,
         {{45, 45}, {45, 45}},
         1,
         1,
         0,
         "thief: Find/Remove Traps 45, d100 45: success",
         "message 947 'You disabled the trap.'"},
        {"a magical trap: 23 misses the halved skill",
         1,
         {{23, 23}},
         0,
         0,
         0,
         "thief: Find/Remove Traps 22, d100 23: failure",
         nullptr},
        {"a magical trap: 22 finds and disables",
         1,
         {{22, 22}, {22, 22}},
         1,
         1,
         0,
         "thief: Find/Remove Traps 22, d100 22: success",
         "message 947 'You disabled the trap.'"},
        {"a magical trap: 23 fails the disabling, 95 no botch",
         1,
         {{1, 22}, {23, 23}, {95, 95}},
         1,
         0,
         0,
         "thief: Find/Remove Traps 22, d100 23: failure",
         "message 946 'You failed to disable the trap.'"},
        {"a magical trap: a botch of 96 fires it",
         1,
         {{1, 22}, {23, 45}, {96, 96}},
         1,
         0,
         1,
         "thief: Find/Remove Traps 22, d100 ",
         "message 942 'Ooops!!!'"},
        {"a plain trap: a botch of 100 fires it",
         0,
         {{1, 45}, {46, 100}, {100, 100}},
         1,
         0,
         1,
         "thief: Find/Remove Traps 45, d100 ",
         "message 942 'Ooops!!!'"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        tw_trap p;
        p.seg = 2, p.side = 4, p.pos[2] = 45 * U;
        // Both kinds must be harmful to be worth finding: the magical trap through the object it
        // spawns, the plain one through the hit point it takes.
        if (c.magical)
            p.object = 3;
        else
            p.hp = -1;
        tw_trigger t; // on the floor of another segment: the search does not see it
        t.seg = 0, t.side = 3, t.trap = 0;
        // Loading both tables in every case switches the trap on again and clears the search and
        // disabling bytes of the case before. The trigger names trap 0, so a botch has something
        // to fire and the trap's run appears in the log.
        take_tig({t});
        take_tap({p});
        Segments[2].sides[4].surface_kind = 0;
        Zol_char.skill[2] = 45;
        ASSERT_TRUE(zol_char_log_open("thief_rolls.log"));
        // The seeding comes directly before the search, so the first roll of the search is the
        // first one that seed_for tested.
        zol_srand(seed_for(c.dice));
        std::string trig = logged([] { zol_thief_search(); });
        // Opening with null closes the log, which has to happen before it is read or its last
        // lines might still be missing.
        zol_char_log_open(nullptr);
        std::string log = read_text("thief_rolls.log");
        EXPECT_TRUE(has(log, c.skill_line)) << log;
        if (c.message) {
            EXPECT_TRUE(has(log, c.message)) << log;
        }
        EXPECT_EQ(Zol_char.skill[2], 45) << "the halved skill is given back";
        EXPECT_EQ(Search_found, c.found);
        EXPECT_EQ(Zol_traps[0].on, c.disabled ? 0 : 1);
        EXPECT_EQ((Segments[2].sides[4].surface_kind & SIDE_TRAP_FOUND) != 0, c.found && !c.disabled);
        EXPECT_EQ(has(trig, "TRIG: trap 0 runs"), c.fired != 0) << trig;
        if (!c.found) {
            EXPECT_EQ(Trap_raw[0][3], 4) << "searched by this thief";
        } else if (!c.disabled) {
            EXPECT_EQ(Trap_raw[0][4], 4) << "this thief cannot try again";
        }
        Search_found = Search_reach = 0;
    }
}

TEST_F(TrigThief, HarmfulTrapsByTheirEffects)
{
    tw_trap a, b, c, d, e;
    a.flags = 0x40, b.weapon = 2, c.hp = -1, d.hp = 4, e.gate = 1;
    take_tap({a, b, c, d, e});
    // The traps are judged in index order: a flag, a weapon, lost hit points and a gated creature
    // each count as harm, while trap 3 gives 4 hit points and so does not. A trap switched off and
    // an index past the table count as harmless.
    int want[5] = {1, 1, 1, 0, 1};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(zol_thief_trap_harmful(i, 0, 0, 0), want[i]) << i;
    Zol_traps[0].on = 0;
    EXPECT_EQ(zol_thief_trap_harmful(0, 0, 0, 0), 0);
    EXPECT_EQ(zol_thief_trap_harmful(9, 0, 0, 0), 0);
}

} // namespace

namespace {

TEST_F(Trig, AnOpeningDoorEndsTheUseALockedOneGoesOnToTheWall)
{
    Num_walls = 2;
    for (int i = 0; i < 2; i++) {
        Walls[i] = wall{};
        Walls[i].type = WALL_DOOR;
        Walls[i].clip_num = -1;
        Walls[i].keys = 1;
        Walls[i].linked_wall = -1;
    }
    // The two walls are the two faces of the door between segments 0 and 1, and each must name the
    // segment and side that refer to it.
    Walls[0].segnum = 0, Walls[0].sidenum = 4, Walls[1].segnum = 1, Walls[1].sidenum = 5;
    Segments[0].sides[4].wall_num = 0;
    Segments[1].sides[5].wall_num = 1;
    struct {
        uint8_t state, flags;
        const char *result;
        int climb;
    } cases[] = {{WALL_DOOR_OPENING, 0, "opens", 0}, {WALL_DOOR_CLOSED, WALL_DOOR_LOCKED, "locked", 1}};
    fix t = 10 * U;
    for (auto &c : cases) {
        Walls[0].state = Walls[1].state = c.state;
        Walls[0].flags = Walls[1].flags = c.flags;
        place(0, 5);
        // Each case is ten seconds after the last, so the half-second limit between uses never
        // swallows the press.
        GameTime = t += 10 * U;
        CallRecord rec;
        std::string out = logged([] { zol_player_use(); });
        EXPECT_TRUE(has(out, "TRIG: use: seg=0 side=4\n")) << out;
        EXPECT_TRUE(has(out, std::string("keys 1 state ") + std::to_string(c.state) + ": " + c.result)) << out;
        // A door on its way open uses up the press. At a locked one the use goes on to the wall
        // behind the same side, and the climb is started once.
        EXPECT_EQ((int)rec.of("zol_thief_climb_start").size(), c.climb) << c.result;
    }
    Segments[0].sides[4].wall_num = Segments[1].sides[5].wall_num = -1;
    Num_walls = 0;
}

// The use ray that reaches a locked door hands the use to the talk ray,
// which the door shortens: a creature before the door is talked to, one
// behind it is not and the player starts to climb the door.
TEST_F(Trig, TheUseRayFindsACreatureBeforeALockedDoor)
{
    Num_walls = 2;
    for (int i = 0; i < 2; i++) {
        Walls[i] = wall{};
        Walls[i].type = WALL_DOOR;
        Walls[i].clip_num = -1;
        Walls[i].keys = 1;
        Walls[i].linked_wall = -1;
        Walls[i].state = WALL_DOOR_CLOSED;
        Walls[i].flags = WALL_DOOR_LOCKED;
    }
    Walls[0].segnum = 1, Walls[0].sidenum = 4, Walls[1].segnum = 2, Walls[1].sidenum = 5;
    Segments[1].sides[4].wall_num = 0;
    Segments[2].sides[5].wall_num = 1;
    objlayer_model("kobold.pof", 3 * U, 1, U, 2 * U);
    objlayer_tables("$MONSTER name=Kobold model=kobold.pof max_hit_points=8 attack_type=melee\n");
    // The creature is 2 units in radius, so at z 31 it stands clear of the door on the player's
    // side, and at z 45 it is wholly behind it.
    struct {
        double z;
        int talks;
    } cases[] = {{31, 1}, {45, 0}}; // the door at z 40, the player at z 21
    fix t = 10 * U;
    for (auto &c : cases) {
        SCOPED_TRACE(c.z);
        object *o = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, c.z), CT_AI, MT_PHYSICS, RT_POLYOBJ);
        ASSERT_NE(o, nullptr);
        o->size = 2 * U;
        o->shields = 8 * U;
        int n = (int)(o - Objects);
        place(1, 21);
        GameTime = t += 10 * U;
        CallRecord rec;
        std::string out = logged([] { zol_player_use(); });
        // The use ray reports the door in both cases, even with the creature at z 31 standing in
        // between. Finding the creature is left to the talk ray that follows.
        EXPECT_TRUE(has(out, "TRIG: use: seg=1 side=4\n")) << out;
        EXPECT_TRUE(has(out, ": locked")) << out;
        EXPECT_EQ(has(out, "TRIG: talk: obj " + std::to_string(n) + " "), c.talks != 0) << out;
        EXPECT_EQ(has(out, "TRIG: talk: no object on the use ray (fate 1)"), c.talks == 0) << out;
        EXPECT_EQ((int)rec.of("zol_thief_climb_start").size(), c.talks ? 0 : 1) << out;
        // The creature goes before the next case, or the one at z 31 would still be there to talk
        // to when the one behind the door is tried.
        obj_delete(n);
    }
    Segments[1].sides[4].wall_num = Segments[2].sides[5].wall_num = -1;
    Num_walls = 0;
}

} // namespace

namespace {

TEST_F(Trig, TheOlderStateFormReadsItsAlignedRecords)
{
    // This form starts with a 4-byte count and no version. A trigger takes 88 bytes against 89 in
    // the current files and a trap 72 against 95, so the offsets used above do not apply here.
    std::vector<uint8_t> tig(4 + 1800 + 88, 0), tap(4 + 72, 0);
    write_i32le(&tig[0], 1);
    // Only segment 2 has a trigger, number 0. The other entries hold 0xFFFF, which is -1 and means
    // an empty chain.
    for (int s = 0; s < 900; s++)
        write_u16le(&tig[4 + 2 * s], s == 2 ? 0 : 0xFFFF);
    // The first record follows the count and the segment table: 4 + 900 * 2 = 1804. The number
    // takes 2 bytes and 2 more are padding, so x stands at 4 and y at 8.
    uint8_t *r = &tig[1804];
    write_u16le(r + 0, 0);
    write_i32le(r + 8, 7 * U); // y
    r[16] = 1;
    write_u16le(r + 26, 8); // mask
    write_u16le(r + 52, 3); // counter
    write_u16le(r + 68, 0); // trap
    write_u16le(r + 80, 2); // segment
    r[82] = 3;
    write_u16le(r + 84, 0xFFFF);
    write_u16le(r + 86, 5); // message
    zol_trig_read_old_tig(tig.data(), (int)tig.size());
    ASSERT_EQ(Zol_num_triggers, 1);
    EXPECT_EQ(Zol_triggers[0].pos.y, 7 * U);
    EXPECT_EQ(Zol_triggers[0].counter, 3);
    EXPECT_EQ(Zol_triggers[0].segnum, 2);
    EXPECT_EQ(Zol_triggers[0].message, 5);
    EXPECT_EQ(Zol_trigger_seg_table[2], 0);
    write_i32le(&tap[0], 1);
    write_u32le(&tap[4 + 12], 0x109);  // flags
    write_u16le(&tap[4 + 46], 0xFFFB); // hit points -5
    write_i32le(&tap[4 + 68], -1);
    zol_trig_read_old_tap(tap.data(), (int)tap.size());
    ASSERT_EQ(Zol_num_traps, 1);
    EXPECT_EQ(Zol_traps[0].flags, 0x109u);
    EXPECT_EQ(Zol_traps[0].hit_points, -5);
    EXPECT_EQ(Zol_traps[0].last_run, -1);
    // The header now promises two traps while the bytes hold one. The part is refused as a whole,
    // and the trap read before stays in the table.
    write_i32le(&tap[0], 2);
    zol_trig_read_old_tap(tap.data(), (int)tap.size());
    EXPECT_EQ(Zol_num_traps, 1) << "a short part is refused";
}

} // namespace
