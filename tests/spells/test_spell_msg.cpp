// Spell messages: whether the player notices a cast (the place in view,
// invisible casters, the intelligence roll), the output with its leading
// blanks skipped and the gendered translation with its conversion check;
// the cast effects (sound, clip, light) and the clip kept above a target.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/language.h"
#include "engine/base/translate.h"
#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/data/addedspells.h"
#include "engine/data/tblengine.h"
#include "engine/spells/spellmsg.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"
#include "engine/world/lastframe.h"
#include "engine/world/object.h"
#include "tests/spells/spell_log.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/guards/hud_capture.h"
#include "tests/support/setups/charlog_reader.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/lang_writers.h"

namespace {

// Drives the spell messages and cast effects in a small mine and reads the outcome back from the
// HUD, the log, the sound module's call record and the Attached entries. The message calls share
// global state: zol_spell_message_names sets the texts such as Msg_t and Msg_c and whether the
// player notices, and the message calls after it follow that, so the names must come first. The
// effect calls need no names and work from the $SPELL lines and the clips prepared in the setup.
// The Spanish fixture works without a mine and needs only object 0 and a catalog on disk.
struct sound_call {
    int sound, seg;
    fix volume, reach;
};
// The placed sounds the sound module was asked for, from its call record.
std::vector<sound_call> placed_sounds(const CallRecord &calls)
{
    std::vector<sound_call> r;
    for (const std::string &d : calls.of("digi_link_sound_to_pos2")) {
        sound_call c{};
        int forever = 0;
        // The numbers are read by position, so the third has to be scanned to reach volume and
        // reach, although it is not kept. Numbers missing from a record stay 0.
        std::sscanf(d.c_str(), "%d %d %d %d %d", &c.sound, &c.seg, &forever, &c.volume, &c.reach);
        r.push_back(c);
    }
    return r;
}

class SpellMsg : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-spellmsg"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(3);
        // The two lines name clip 2 through different keys, weapon_vclip and cast_vclip, and the
        // tests expect it to be logged as a cast vclip either way. The sounds lie on both sides of
        // 5500: 2150 is placed, 5600 is not.
        std::string t = "$SPELL 53 name=\"Protection From Evil\" level=1 self_cast_ok cast_sound=2150 "
                        "weapon_vclip=2 player_light=8.5\n"
                        "$SPELL 16 name=Fireball level=3 type=AREA cast_sound=5600 cast_vclip=2 player_light=4\n";
        // Adds the lines the game itself supplies until the index runs out. The two lines above
        // define neither spell 60 nor spell 61, which the effect tests cast.
        for (int n = 0; zol_spell_port_line(n); n++)
            t += std::string(zol_spell_port_line(n)) + "\n";
        objlayer_tables(t);
        std::memset(&Zol_char, 0, sizeof Zol_char);
        std::memset(Attached, 0, sizeof Attached);
        Zol_char.valid = 1;
        // The clearing leaves 0 in the class fields, and 0 is a class of its own, so the absent
        // second class has to be set to -1.
        Zol_char.class1 = 2, Zol_char.class2 = -1;
        p = ConsoleObject;
        p->effects = 0;
        c = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 50), CT_AI, MT_PHYSICS, RT_POLYOBJ);
        c->size = 4 * F1_0;
        other = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 30), CT_AI, MT_PHYSICS, RT_POLYOBJ);
        N_render_segs = 0;
        // Vclip is global and outlives the test, so both entries are saved here before they are
        // changed and put back in TearDown. The 2 seconds given to clip 2 are the "life 2.00" that
        // the light lines are checked for.
        saved_clips[0] = Vclip[2], saved_clips[1] = Vclip[133];
        Vclip[2].num_frames = Vclip[133].num_frames = 4;
        Vclip[2].play_time = 2 * F1_0, Vclip[133].play_time = F1_0;
    }
    void TearDown() override
    {
        Vclip[2] = saved_clips[0], Vclip[133] = saved_clips[1];
        N_render_segs = 0;
        std::memset(&Zol_char, 0, sizeof Zol_char);
        Msg_show = 1;
        objlayer_end();
    }
    // The player sees the segments given.
    static void seen(std::vector<int> segs)
    {
        // The count bounds the view: entries of Render_list beyond it keep their old values. With
        // the count at 0, as the setup leaves it, no segment is in view.
        N_render_segs = (int)segs.size();
        for (size_t i = 0; i < segs.size(); i++)
            Render_list[i] = (int16_t)segs[i];
    }
    // The shown answer for a seed, the d20 the seed gives first.
    static int shown_with(unsigned seed, const object *target, const object *caster, int *roll)
    {
        // Peeking at the d20 uses up the first random number, so the seed is set again and the
        // call under test draws the same one. This holds only while that d20 is the first number
        // the call draws; a draw added before it would break the comparison.
        zol_srand(seed);
        *roll = zol_rand() % 20 + 1;
        zol_srand(seed);
        zol_spell_message_names(target, caster);
        return zol_spell_messages_shown();
    }
    object *p = nullptr, *c = nullptr, *other = nullptr;
    CallRecord calls;
    vclip saved_clips[2];
};

TEST_F(SpellMsg, ACastOutOfViewIsLoggedNotShown)
{
    // The caster stands in segment 2, just outside this list. The assertion after it guards that
    // premise, since a change to the mine could otherwise bring the caster into view.
    seen({0, 1});
    ASSERT_EQ(c->segnum, 2);
    SpellLog log;
    HudCapture hud;
    zol_spell_message_names(other, c);
    EXPECT_EQ(zol_spell_messages_shown(), 0);
    zol_spell_message("%s is held by %s.", Msg_t, Msg_c);
    EXPECT_TRUE(hud.messages.empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], std::string("spell: message (not shown): ") + Msg_t + " is held by " + Msg_c + ".");
    // No caster: never shown; the player as target or caster: always.
    zol_spell_message_names(other, nullptr);
    EXPECT_EQ(zol_spell_messages_shown(), 0);
    EXPECT_STREQ(Msg_c, "a trap");
    // The caster is still out of view here, so it is the player being the target that gets the
    // message shown.
    zol_spell_message_names(p, c);
    EXPECT_EQ(zol_spell_messages_shown(), 1);
    EXPECT_STREQ(Msg_t, "You");
    EXPECT_STREQ(Msg_ts, "");
    EXPECT_STREQ(Msg_were, "You were");
    EXPECT_STREQ(Msg_are, "is");
}

TEST_F(SpellMsg, InvisibleCastersAndTheIntelligenceRoll)
{
    // The whole mine is in view, so a hidden message can come only from the invisibility rule or
    // the roll.
    seen({0, 1, 2});
    // In the rows where noticing is possible, need is the intelligence less 2: 12 gives 10 and 15
    // gives 13. An invisible caster is noticed with intelligence 15 at level 10 but not at level
    // 9, and not with intelligence 12 even at level 12. For a blind player invisibility makes no
    // difference.
    struct r {
        const char *what;
        int intel, level, invisible, blind;
        int need; // shown when the d20 is at most this; 0 never
    } rows[] = {
        {"plain caster, intelligence 12", 12, 1, 0, 0, 10},
        {"invisible caster, intelligence 12", 12, 12, 1, 0, 0},
        {"invisible caster, intelligence 15, level 9", 15, 9, 1, 0, 0},
        {"invisible caster, intelligence 15, level 10", 15, 10, 1, 0, 13},
        {"invisible caster, blind player", 12, 1, 1, 1, 10},
    };
    for (const r &x : rows) {
        SCOPED_TRACE(x.what);
        Zol_char.intel = (int16_t)x.intel;
        // The stored level is one less than the level meant, so level 10 is stored as 9.
        Zol_char.level1 = (int16_t)(x.level - 1);
        c->effects = x.invisible ? 1u << 17 : 0;
        p->effects = x.blind ? 1u << 2 : 0;
        int seen_n = 0;
        for (unsigned seed = 1; seed <= 30; seed++) {
            int roll;
            const int shown = shown_with(seed, other, c, &roll);
            EXPECT_EQ(shown, roll <= x.need) << "seed " << seed << " roll " << roll;
            seen_n += shown;
        }
        // Without this a row could pass with seeds that never roll low enough to show anything. At
        // least one of the 30 must show the message when need is above 0, and none when it is 0.
        EXPECT_EQ(seen_n > 0, x.need > 0);
    }
}

TEST_F(SpellMsg, LeadingBlanksAreSkipped)
{
    SpellLog log;
    HudCapture hud;
    zol_spell_message_names(p, c);
    zol_spell_message("   %d images appear.", 3);
    EXPECT_EQ(hud.messages, std::vector<std::string>{"3 images appear."});
    EXPECT_EQ(log.lines(), std::vector<std::string>{"spell: message: 3 images appear."});
    // The forms: other (target, caster), self 1 (subject, "are").
    hud.messages.clear();
    zol_spell_message_names(other, p);
    // Form 0 takes the third text and fills it with target and caster. The 5 is passed all the
    // same but has no conversion there to use it.
    zol_spell_message_form(0, "%s%s hasted for %d.", 1, "%s is hasted by %s.", 5);
    const std::string first = std::string(Msg_t) + " is hasted by You.";
    EXPECT_EQ(hud.messages, std::vector<std::string>{first});
    zol_spell_message_names(p, p);
    // The number after the first text picks the verb passed as a second string: 1 gives " are", 2
    // gives " have", each with its own leading blank. With 0 only the subject is passed, so that
    // text must have a single %s before the %d.
    zol_spell_message_form(1, "%s%s hasted for %d.", 1, "%s is hasted by %s.", 5);
    zol_spell_message_form(1, "%s%s hasted for %d.", 2, "%s is hasted by %s.", 5);
    zol_spell_message_form(1, "%s hasted for %d.", 0, "%s is hasted by %s.", 5);
    EXPECT_EQ(hud.messages, (std::vector<std::string>{first, "You are hasted for 5.", "You have hasted for 5.",
                                                      "You hasted for 5."}));
}

TEST_F(SpellMsg, AMessageIsCutAt199CharactersAndThePriestLinesCount)
{
    HudCapture hud;
    zol_spell_message_names(p, c);
    zol_spell_message("%s", std::string(300, 'x').c_str());
    ASSERT_EQ(hud.messages.size(), 1u);
    EXPECT_EQ(hud.messages[0], std::string(199, 'x'));
    CharLogReader chars;
    SpellLog log;
    // The count is a global that only the failing line raises: one PASS and one FAIL leave it at
    // 1.
    Priest_failures = 0;
    zol_spell_priest_line("slots", 1, "cleric %d wisdom %d", 3, 15);
    zol_spell_priest_line("saves", 0, "row %d", 7);
    EXPECT_EQ(Priest_failures, 1);
    EXPECT_EQ(chars.lines(), (std::vector<std::string>{"priestcheck: PASS slots: cleric 3 wisdom 15",
                                                       "priestcheck: FAIL saves: row 7"}));
    EXPECT_EQ(objlog_count("priestcheck: FAIL saves: row 7"), 1);
}

TEST_F(SpellMsg, ProtectionFromGoodCastsWithTheDataOfProtectionFromEvil)
{
    SpellLog log;
    zol_spell_cast_effect(61, p);
    const std::vector<sound_call> sounds = placed_sounds(calls);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].sound, 2150);
    EXPECT_EQ(sounds[0].seg, p->segnum);
    // In 16.16 these are a third of full volume (21845 / 65536) and a reach of 256 units.
    EXPECT_EQ(sounds[0].volume, 0x5555);
    EXPECT_EQ(sounds[0].reach, 0x1000000);
    std::vector<std::string> l = log.lines();
    ASSERT_EQ(l.size(), 2u);
    char want[120];
    // The clip is drawn at half the size of the object it is cast on, so the expected text is
    // worked out from the player's own size.
    std::snprintf(want, sizeof want, "spell: cast vclip 2 of 'Protection From Good' on obj 0, size %.2f, in front",
                  p->size / 2 / 65536.0);
    EXPECT_EQ(l[0], want);
    // The number of the light object depends on which slot was free, so only the text before and
    // after it is compared.
    EXPECT_EQ(l[1].rfind("spell: cast light object ", 0), 0u) << l[1];
    EXPECT_NE(l[1].find(", light 8.5, life 2.00"), std::string::npos) << l[1];
    EXPECT_EQ(Attached[0].host, 0);
    EXPECT_EQ(Attached[0].mode, 0);
    // A signature other than 0 marks the clip as attached in front of the host. The area spell in
    // the next test leaves this field at 0.
    EXPECT_NE(Attached[0].effect_sig, 0);
}

TEST_F(SpellMsg, ASoundOf5500OrMorePlaysNothingTheRestFollows)
{
    SpellLog log;
    zol_spell_cast_effect(16, c);
    EXPECT_TRUE(placed_sounds(calls).empty());
    std::vector<std::string> l = log.lines();
    ASSERT_EQ(l.size(), 2u);
    // The caster's size is 4 units, and half of that gives the 2.00.
    EXPECT_EQ(l[0], "spell: cast vclip 2 of 'Fireball' on obj " + std::to_string(c - Objects) + ", size 2.00");
    EXPECT_NE(l[1].find(", light 4.0, life 2.00"), std::string::npos) << l[1];
    EXPECT_EQ(Attached[0].effect_sig, 0) << "an area spell is not cast in front";
    // Nothing for other objects or without a line.
    zol_spell_cast_effect(16, &Objects[40]);
    zol_spell_cast_effect(3, c);
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(SpellMsg, ACastOnTopWithNoEndKeepsItAboveTheHost)
{
    SpellLog log;
    zol_spell_cast_on_top(60, c, FX_NO_END);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"spell: vclip 133 of 'Mind Blast' above obj " +
                                                    std::to_string(c - Objects) + " for -1.0 seconds"});
    EXPECT_EQ(Attached[0].mode, 1);
    // The marker is stored as it is and not added to GameTime, which would turn it into an
    // ordinary end time.
    EXPECT_EQ(Attached[0].end, FX_NO_END);
    EXPECT_EQ(Attached[0].host_sig, c->signature);
    GameTime = 10 * F1_0;
    zol_spell_cast_on_top(60, c, 5 * F1_0);
    // The end is a point on the game clock: 10 s now plus 5 s asked for gives 15 s. It follows the
    // time passed in, not the 1 second clip 133 plays. The first clip has no end and keeps entry
    // 0, so this one lands in entry 1.
    EXPECT_EQ(Attached[1].end, 15 * F1_0);
    EXPECT_EQ(log.lines().back(),
              "spell: vclip 133 of 'Mind Blast' above obj " + std::to_string(c - Objects) + " for 5.0 seconds");
}

// The gendered translation with its conversion check, in Spanish.
class SpellMsgLang : public testing::Test {
protected:
    std::string root;
    void SetUp() override
    {
        root = lang_dirs_open("tarven_spellmsg_lang");
        // The catalog is written as UTF-8, where \xC3\xA1 is one accented letter; the messages are
        // expected with the single byte \xE1. In {sex:a|b} the first form is used when Msg_female
        // is 0 and the second when it is 1.
        write_file(
            (std::filesystem::path(root) / "data" / "lang" / "es.catalog").string(),
            catalog_entry_text("port.t1", "%s is held.", "%s est{sex:\xC3\xA1 inmovilizado|\xC3\xA1 inmovilizada}.") +
                catalog_entry_text("port.t2", "%s has %d images.", "%d im\xC3\xA1genes de %s."));
        zol_lang_set(ZOL_LANG_SPANISH);
        saved_console = ConsoleObject;
        // There is no mine here to supply a player, so object 0 is made one by hand and its old
        // type kept for TearDown.
        ConsoleObject = &Objects[0];
        saved_type = Objects[0].type;
        Objects[0].type = OBJ_PLAYER;
    }
    void TearDown() override
    {
        zol_lang_set(ZOL_LANG_ENGLISH);
        lang_dirs_close(root);
        Objects[0].type = saved_type;
        ConsoleObject = saved_console;
        Msg_show = 1;
    }
    object *saved_console = nullptr;
    uint8_t saved_type = 0;
};

TEST_F(SpellMsgLang, TheGenderPicksTheFormAndOtherConversionsFallBack)
{
    HudCapture hud;
    // With the player as target the message is shown even though there is no caster; for another
    // target a missing caster hides it.
    zol_spell_message_names(ConsoleObject, nullptr);
    ASSERT_EQ(zol_spell_messages_shown(), 1);
    for (int female : {0, 1}) {
        Msg_female = female;
        zol_spell_message("%s is held.", "Ana");
    }
    // Another order of the conversions: the English.
    zol_spell_message("%s has %d images.", "Ana", 3);
    EXPECT_EQ(hud.messages, (std::vector<std::string>{"Ana est\xE1 inmovilizado.", "Ana est\xE1 inmovilizada.",
                                                      "Ana has 3 images."}));
}

} // namespace
