// The spell table and its rules: the added lines, the flag queries with
// the prayer rule, the Spiritual Hammer's weapon, the test whether a spell
// may affect a target, the rule check, and the durations, amounts, missile
// counts and caster levels.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/character/character.h"
#include "engine/data/addedspells.h"
#include "engine/data/tblstore.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spellmsg.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "tests/spells/spell_log.h"
#include "tests/support/guards/hud_capture.h"
#include "tests/support/setups/objlayer.h"

namespace {

// Lines 0..61 that the rule table accepts: the "gives" spells cast on the
// caster, damage dice on damage lines, Fireball an area. `edit` changes
// the words of single ids.
std::string spell_lines(const std::vector<std::pair<int, std::string>> &edit = {})
{
    // Id n becomes a line named "Sn" at level 1. The tests rely on these names when they compare
    // log text, as in 'S33'.
    std::string out;
    for (int id = 0; id < ZOL_SPELLS; id++) {
        std::string words;
        bool replaced = false;
        // The scan does not stop at a match, so with two entries for one id the later one wins. An
        // edit replaces all words after level=1, type and dice included, so it has to bring its
        // own type.
        for (const auto &e : edit)
            if (e.first == id) {
                words = e.second;
                replaced = true;
            }
        // The words come from Spell_rule itself and not from Spell_rule_check_table. A test that
        // changes a copy of the table therefore still gets lines that fit the unchanged rules,
        // which is how a single mismatch is made.
        if (!replaced) {
            const spell_rule &r = Spell_rule[id];
            words = r.kind == ZOL_SK_GIVES ? "self_cast_ok type=TARGET" : "type=TARGET";
            if (r.kind == ZOL_SK_DAMAGE)
                words += " damage_dice=4 #damage_dice=1";
            // Assigns rather than appends, so that the line holds one type key and no plain damage
            // dice from the step above.
            if (id == 16)
                words = "type=AREA fire_damage_dice=6 #fire_damage_dice=5";
        }
        out += "$SPELL " + std::to_string(id) + " name=\"S" + std::to_string(id) + "\" level=1 " + words + "\n";
    }
    return out;
}

// Fixture that gives each test an open object layer, an empty character and a freshly read spell
// table. The tests write to globals directly, so a test that changes another switch, table pointer
// or effect word has to have it put back in TearDown.
class SpellTable : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-spelltable"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(2);
        // Zeroing leaves Zol_char.valid at 0, which the level queries answer with 1 and the
        // Strength amount with its smallest die. Tests that need a character set the fields
        // themselves.
        std::memset(&Zol_char, 0, sizeof Zol_char);
        // Reading the table also sets Prayer_written to 0 and forgets the cached hammer weapon, so
        // neither is carried over from an earlier test.
        zol_spell_table_read();
    }
    void TearDown() override
    {
        // Two tests point this at a table of their own with altered rows. Without the reset a
        // later rule check would judge those rows.
        Spell_rule_check_table = Spell_rule;
        Zol_fix_prayer_flags = Zol_fix_spell_hours = Zol_fix_pesk_acid = 1;
        Prayer_written = 0;
        Objects[0].effects = Objects[1].effects = 0;
        objlayer_end();
    }
};

TEST_F(SpellTable, AddedLinesAreTheReleaseText)
{
    // A backslash before a quote marks a quote of the line.
    const char *const lines[6] = {
        "$SPELL 56 name=\"Mirror Image\" picture=genscrol.bbm level=2 mage_use range=0 type=TARGET icon=200 uses=1 "
        "radius=16 weapon_vclip=123 value=300 player_light=8 size=3 modifier=1.0 cast_sound=2147 stackable "
        "stack_limit=10 cast_with_hands self_cast_ok inv_icon=143",
        "$SPELL 57 name=\"Minor Globe of Invulnerability\" picture=genscrol.bbm level=4 mage_use range=0 "
        "type=TARGET icon=201 uses=1 radius=16 weapon_vclip=121 value=1200 player_light=8 size=3 modifier=1.0 "
        "cast_sound=2126 stackable stack_limit=10 cast_with_hands self_cast_ok inv_icon=143",
        "$SPELL 58 name=\"Spiritual Hammer\" picture=genscrol.bbm level=2 cleric_use range=0 type=TARGET icon=202 "
        "uses=1 radius=16 weapon_vclip=86 value=300 player_light=8 size=3 modifier=1.0 cast_sound=2132 stackable "
        "stack_limit=10 cast_with_hands self_cast_ok inv_icon=142",
        "$SPELL 59 name=\"Flame Strike\" level=5 range=360 type=TARGET radius=0 weapon_vclip=14 weapon_vclip_size=3 "
        "fire_damage_dice=8 #fire_damage_dice=6 cast_sound=2115 monster_hit_vclip=111 size=3 modifier=1.0",
        "$SPELL 60 name=\"Mind Blast\" level=4 range=120 type=TARGET radius=0 weapon_vclip=24 cast_sound=2104 "
        "cast_on_top=133 size=3 modifier=1.0",
        "$SPELL 61 name=\"Protection From Good\" level=1 range=0 type=TARGET radius=0 self_cast_ok size=3 "
        "modifier=1.0",
    };
    // The match is exact to the character, so a changed space or key order fails too. Index n
    // holds the line of id 56 + n.
    for (int n = 0; n < 6; n++)
        EXPECT_STREQ(zol_spell_port_line(n), lines[n]) << n;
    // The index after the last line answers a null pointer, not an empty string.
    EXPECT_EQ(zol_spell_port_line(6), nullptr);
    EXPECT_STREQ(zol_spell_port_weapon_line(),
                 "$WEAPON weapon_name=\"Spiritual Hammer\" mass=0 picture=genham.bbm icon=202 weapon_pof=y_a.pof "
                 "y_a01.bbm x_a01.bbm lifetime=3 player_light=0 lw_ratio=4.8 gravity=.0 fire_delay=5.0 matter=0 "
                 "drag=0.0 size=3.0 damage_percent=25 thrown=1 modifier=1 speed=30 40 50 60 80 lighted=0 "
                 "lightcast=0 all_use attack_type=PROJECTILE weapon_char=y uses=1 value=0 damage_dice=4 "
                 "#Damage_dice=1 fire_wait=1.2 damage_bonus=1 magic flash_sound=2420 armor_hit_sound=2424 "
                 "wall_hit_sound=2434 monster_hit_sound=2428");
}

TEST_F(SpellTable, QueriesAnswerDefaultsWithoutALine)
{
    // Id 0 has its keys filled in, id 2 lacks most of them, and id 70 lies above the rule table's
    // last id, 61.
    objlayer_tables("$SPELL 0 name=\"Knock Knock\" level=3 icon=7 cast_time=44 speed=2.5e1\n"
                    "$SPELL 2 name=Gap icon=-4\n"
                    "$SPELL 70 name=Far cast_time=12\n");
    EXPECT_STREQ(zol_spell_name(0), "Knock Knock");
    EXPECT_EQ(zol_spell_level(0), 3);
    EXPECT_EQ(zol_spell_icon(0), 7);
    EXPECT_EQ(zol_spell_icon(2), 0);  // negative
    EXPECT_EQ(zol_spell_level(2), 1); // no key
    // The exponent form is read as a real number: 2.5e1 is 25. The last argument is the answer for
    // a missing key, as id 2 shows next.
    EXPECT_DOUBLE_EQ(zol_spell_key_real(0, "speed", 100.0), 25.0);
    EXPECT_DOUBLE_EQ(zol_spell_key_real(2, "speed", 100.0), 100.0);
    // Ids 0..61 take the fixed casting times, others their line's.
    EXPECT_EQ(zol_spell_cast_time(0), 7);
    // Ids 41 and 59 have no line in this table and still answer, so the fixed times do not depend
    // on the text. Id 0 ignored its own cast_time=44 above.
    EXPECT_EQ(zol_spell_cast_time(41), 600);
    EXPECT_EQ(zol_spell_cast_time(59), 8);
    EXPECT_EQ(zol_spell_cast_time(70), 12);
    // A negative id and two ids without a line get the same harmless defaults: name "?", icon 0,
    // level 1 and no flags. Callers thus need no null test on the name.
    for (int id : {-1, 1, 150}) {
        EXPECT_STREQ(zol_spell_name(id), "?") << id;
        EXPECT_EQ(zol_spell_icon(id), 0) << id;
        EXPECT_EQ(zol_spell_level(id), 1) << id;
        EXPECT_EQ(zol_spell_has_flag(id, "mage_use"), 0) << id;
    }
}

TEST_F(SpellTable, PrayerRuleUntilTheNextTableLoad)
{
    // The line has neither stackable nor self_cast_ok, so a 1 for either of them below comes from
    // code and not from the text.
    objlayer_tables("$SPELL 38 name=Prayer cleric_use cast_in_front homing type=AREA\n");
    // The first two columns are the inputs, the rest the expected answers. The rule takes hold
    // only with the switch off and Prayer_written set. It then hides cast_in_front and homing,
    // adds stackable, and leaves cleric_use as the line has it.
    struct row {
        int fix, written;
        int cast_in_front, stackable, cleric, homing, self, area;
    } rows[] = {
        {1, 1, 1, 0, 1, 1, 1, 1}, // the repair keeps the line
        {0, 0, 1, 0, 1, 1, 1, 1}, // not cast yet
        {0, 1, 0, 1, 1, 0, 1, 0},
    };
    for (const row &r : rows) {
        Zol_fix_prayer_flags = r.fix;
        Prayer_written = r.written;
        // The line spells this word in lower case, so the query in capitals also checks that flag
        // names match without regard to case.
        EXPECT_EQ(zol_spell_has_flag(38, "CAST_IN_FRONT"), r.cast_in_front);
        EXPECT_EQ(zol_spell_has_flag(38, "stackable"), r.stackable);
        EXPECT_EQ(zol_spell_has_flag(38, "cleric_use"), r.cleric);
        EXPECT_EQ(zol_spell_has_flag(38, "homing"), r.homing);
        EXPECT_EQ(zol_spell_self_cast(38), r.self);
        // The prayer rule is asked first, and the line's type counts only when the rule does not
        // hold, as in the first two rows.
        EXPECT_EQ(zol_spell_prayer_rule(38) ? 0 : zol_spell_is_area(38), r.area);
    }
    // The loop leaves the switch at 0 and Prayer_written at 1, so the rule is in force here. Only
    // the reset of Prayer_written by the load brings cast_in_front back.
    zol_spell_table_read();
    EXPECT_EQ(Prayer_written, 0);
    EXPECT_EQ(zol_spell_has_flag(38, "cast_in_front"), 1);
}

// The memo of the words and keys gives the answers of the line lookups
// after every change: a table load, a replaced text, another row for the id.
TEST_F(SpellTable, MemoAnswersAsTheLineAfterEachChange)
{
    // The position in this array is the ZOL_SW_ index, and in the next one the ZOL_SKEY_ index. If
    // an enum is reordered or extended, the arrays must follow, or the two lookups compare
    // different words.
    const char *const words[ZOL_SW_COUNT] = {"cleric_use", "mage_use", "self_cast_ok", "cast_in_front"};
    const char *const keys[ZOL_SKEY_COUNT] = {"level", "radius", "range", "cast_time"};
    // Compares the memo with the direct text lookup for each word and key. The fallback of -7
    // occurs in none of the lines, so a missing key cannot be mistaken for a value that was read.
    auto same = [&](const char *when) {
        for (int id : {-1, 0, 1, 2, 3, 38, 99, 150}) {
            for (int w = 0; w < ZOL_SW_COUNT; w++)
                EXPECT_EQ(zol_spell_word(id, w), zol_spell_has_flag(id, words[w])) << when << " " << id << words[w];
            for (int k = 0; k < ZOL_SKEY_COUNT; k++)
                EXPECT_EQ(zol_spell_key(id, k, -7), zol_spell_key_int(id, keys[k], -7)) << when << " " << id << keys[k];
            char v[16];
            // A negative row means that the id has no line. The test of row comes first in the
            // condition below, so bm_tbl_get is not asked about such a row and the expected area
            // answer is 0.
            const int row = zol_spell_text_row(id);
            EXPECT_EQ(zol_spell_is_area(id), row >= 0 && bm_tbl_get(row, "type", v, sizeof v) && !strcmp(v, "AREA"))
                << when << " " << id;
        }
    };
    // cast_time=-2 and level=x9 are there on purpose: the memo has to treat a negative number and
    // a malformed one just as the direct lookup does.
    objlayer_tables("$SPELL 0 name=A level=3 cleric_use range=120 type=AREA\n"
                    "$SPELL 1 name=B mage_use self_cast_ok radius=16 cast_time=-2\n"
                    "$SPELL 38 name=Prayer cleric_use cast_in_front level=x9\n");
    same("first load");
    EXPECT_EQ(zol_spell_key(0, ZOL_SKEY_LEVEL, 1), 3);
    EXPECT_EQ(zol_spell_word(1, ZOL_SW_SELF_CAST_OK), 1);
    // Id 0 swaps its class word, level and type, ids 1 and 38 lose their lines, and id 2 gains
    // one. An entry kept from the first load would still answer level 3 instead of 5.
    objlayer_tables("$SPELL 0 name=A mage_use level=5 type=TARGET\n"
                    "$SPELL 2 name=C cast_in_front range=7\n");
    same("second load");
    EXPECT_EQ(zol_spell_key(0, ZOL_SKEY_LEVEL, 1), 5);
    EXPECT_EQ(zol_spell_word(0, ZOL_SW_CLERIC_USE), 0);
    // The text changes under the same row without a table load, so a memo that only noticed loads
    // or row numbers would keep giving the old radius.
    bm_tbl_set_text(zol_spell_text_row(0), "level=2 cleric_use radius=30 type=AREA");
    same("text replaced");
    EXPECT_EQ(zol_spell_key(0, ZOL_SKEY_RADIUS, 0), 30);
    // Now the text stays and the id moves: id 0 reads the line of id 2, whose range is 7. The memo
    // has to notice a changed text_row as well.
    Spell_info[0].text_row = zol_spell_text_row(2);
    same("other row");
    EXPECT_EQ(zol_spell_key(0, ZOL_SKEY_RANGE, 0), 7);
    objlayer_tables("$SPELL 38 name=Prayer cleric_use cast_in_front\n");
    // Set only after the tables are in place, because zol_spell_table_read puts Prayer_written
    // back to 0. The rule then overrides the line: cast_in_front is hidden though written, and
    // self_cast_ok holds though absent.
    Zol_fix_prayer_flags = 0;
    Prayer_written = 1;
    same("prayer rule");
    EXPECT_EQ(zol_spell_word(38, ZOL_SW_CAST_IN_FRONT), 0);
    EXPECT_EQ(zol_spell_word(38, ZOL_SW_SELF_CAST_OK), 1);
}

TEST_F(SpellTable, ChillTouchIsCastOnTheCaster)
{
    // Both lines carry the same words and neither has self_cast_ok, so the different answers
    // depend on the id alone.
    objlayer_tables("$SPELL 5 name=Chill type=TARGET\n$SPELL 6 name=Spray type=TARGET\n");
    EXPECT_EQ(zol_spell_self_cast(5), 1);
    EXPECT_EQ(zol_spell_self_cast(6), 0);
}

TEST_F(SpellTable, HammerWeaponIsTheLastLineOfItsName)
{
    // Entries 1 and 2 both match when case is ignored. The Axe after them shows that the search
    // finds the last match and not simply the last weapon.
    objlayer_tables("$WEAPON weapon_name=Club\n$WEAPON weapon_name=\"SPIRITUAL hammer\"\n"
                    "$WEAPON weapon_name=\"Spiritual Hammer\"\n$WEAPON weapon_name=Axe\n");
    // Stops the test if the entries are not numbered in line order, since the steps below
    // overwrite entry 2 and count on index 1 being the other hammer.
    ASSERT_STREQ(Weapon_item_info[2].name, "Spiritual Hammer");
    EXPECT_EQ(zol_spell_hammer_weapon(), 2);
    std::strcpy(Weapon_item_info[2].name, "Club");
    EXPECT_EQ(zol_spell_hammer_weapon(), 2); // cached
    // Dropping the cached index forces a new search. Entry 2 is now a Club, so the answer falls
    // back to entry 1, whose name differs from the searched one in case.
    zol_spell_table_read();
    EXPECT_EQ(zol_spell_hammer_weapon(), 1);
}

TEST_F(SpellTable, RuleCheckPassesTheTableAndNamesEachBreak)
{
    {
        // The unchanged table with matching lines must give no problem. This is the base for the
        // cases below, where one change has to account for the one problem reported. The block
        // ends this SpellLog before the cases open theirs.
        objlayer_tables(spell_lines());
        SpellLog slog;
        EXPECT_EQ(zol_spell_rule_check(), 0);
        EXPECT_EQ(slog.lines(), std::vector<std::string>{"spell: rule check: 0 problems"});
    }
    // Each case breaks one rule by altering one field of a row or one line. Its text is the exact
    // message that the check has to log for that id.
    struct brk {
        int id;
        const char *text;
        // A changed row (kind, save, flags, effect; -1 keeps) or line.
        int kind, save, flags;
        // Wider than the 32-bit field it replaces, so that -1 can mean "keep" while 0 and each
        // 32-bit value remain usable. The first case needs the 0.
        int64_t effect;
        const char *line;
    } cases[] = {
        {3, "the kind names an effect, the line has none", -1, -1, -1, 0, nullptr},
        {0, "the line has an effect that the kind does not name", -1, -1, -1, 2, nullptr},
        {28, "the kind gives a duration, spell_time has none", 27, -1, -1, -1, nullptr},
        {28, "the kind gives an amount, spell_amount has none", 2, -1, -1, -1, nullptr},
        {28, "a damage line with no dice", 1, -1, -1, -1, nullptr},
        {3, "\"Gives\" on a spell that is not cast on the caster", -1, -1, -1, -1, "type=TARGET"},
        {7, "\"Causes\" or \"Holds\" on a spell cast on the caster", -1, -1, -1, -1, "type=TARGET self_cast_ok"},
        {22, "\"Holds up to N humanoids\" needs ZOL_SR_HUMANOID and Hold", -1, -1, 0x005, -1, nullptr},
        {23, "\"Holds undead of level N or less\" needs ZOL_SR_UNDEAD_ONLY, ZOL_SR_LEVEL_CAP and Hold", -1, -1, 0x003,
         -1, nullptr},
        {22, "a level limit needs a sentence that prints it and an amount", -1, -1, 0x01d, -1, nullptr},
        {10, "undead only and no undead", -1, -1, 0x006, -1, nullptr},
        {44, "a save condition on a line with no save", -1, 0, -1, -1, nullptr},
        {0, "ZOL_SS_SOME in the table: the facts derive it from the save conditions", -1, 3, -1, -1, nullptr},
        {32, "a stopped spell that the window has no sentence for", -1, -1, 0x040, -1, nullptr},
        {32, "an attack roll needs a damage line with no save", -1, -1, 0x100, -1, nullptr},
        {16, "the blindness near the point needs an area damage spell", -1, -1, -1, -1,
         "type=TARGET fire_damage_dice=6 #fire_damage_dice=5"},
        {4, "a spell cast on the caster alone cannot spare the caster", -1, -1, -1, -1,
         "type=TARGET self_cast_ok damage_dice=4 #damage_dice=1"},
    };
    // Static because Spell_rule_check_table still points here after the test body returns, until
    // TearDown resets it.
    static spell_rule table[ZOL_SPELLS];
    for (const brk &c : cases) {
        SCOPED_TRACE(c.text);
        // A new copy for each case, so that the change of the previous case is gone and cannot add
        // a second problem.
        std::memcpy(table, Spell_rule, sizeof table);
        spell_rule &r = table[c.id];
        if (c.kind >= 0)
            r.kind = (uint8_t)c.kind;
        if (c.save >= 0)
            r.save = (uint8_t)c.save;
        if (c.flags >= 0)
            r.flags = (uint16_t)c.flags;
        if (c.effect >= 0)
            r.effect = (uint32_t)c.effect;
        Spell_rule_check_table = table;
        // The layer is closed and opened again so that each case loads its tables from a clean
        // start. The calls stay paired: the first end closes the begin of SetUp, and TearDown
        // closes the last one.
        objlayer_end();
        objlayer_begin();
        // For a changed row the lines still follow Spell_rule. Example: spell 28 with kind 1
        // counts as a damage spell, but its line is plain type=TARGET, so the check reports the
        // missing dice.
        objlayer_tables(c.line ? spell_lines({{c.id, c.line}}) : spell_lines());
        // Opened after the load, so that the comparison below sees the lines of the check alone.
        SpellLog slog;
        EXPECT_EQ(zol_spell_rule_check(), 1);
        std::vector<std::string> want = {"spell: rule check: spell " + std::to_string(c.id) + " 'S" +
                                             std::to_string(c.id) + "': " + c.text,
                                         "spell: rule check: 1 problems"};
        EXPECT_EQ(slog.lines(), want);
    }
}

TEST_F(SpellTable, RuleCheckSkipsIdsWithoutALine)
{
    objlayer_tables("$SPELL 28 name=Knock\n");
    static spell_rule table[ZOL_SPELLS];
    std::memcpy(table, Spell_rule, sizeof table);
    // With a line present this same change is the first problem of the test above. Here it must
    // pass unreported, because only id 28 has a line.
    table[3].effect = 0; // no line for 3
    Spell_rule_check_table = table;
    EXPECT_EQ(zol_spell_rule_check(), 0);
}

TEST_F(SpellTable, RuleAllowsTargets)
{
    objlayer_tables(spell_lines());
    object *player = &Objects[0];
    object *creature = &Objects[1];
    creature->type = OBJ_ROBOT;
    creature->effects = 0;
    player->effects = 0;
    // In traits 1 marks undead and 2 a humanoid. The level limit of Hold Undead includes the
    // caster's own level: at caster level 5 a target of level 5 is allowed and one of 6 is not.
    // The player passes as a humanoid with traits 0, and an id above the table is allowed whatever
    // the other values are.
    struct row {
        const char *what;
        int spell;
        object *target;
        int is_caster, target_level, caster_level, traits;
        int allowed;
    } rows[] = {
        {"Burning Hands spares its caster", 4, creature, 1, 1, 5, 0, 0},
        {"Burning Hands on another", 4, creature, 0, 1, 5, 0, 1},
        {"Hold Undead on the living", 23, creature, 0, 1, 5, 0, 0},
        {"Hold Undead on undead of the caster's level", 23, creature, 0, 5, 5, 1, 1},
        {"Hold Undead on undead above it", 23, creature, 0, 6, 5, 1, 0},
        {"Hold Person on a creature not humanoid", 22, creature, 0, 1, 5, 0, 0},
        {"Hold Person on a humanoid", 22, creature, 0, 1, 5, 2, 1},
        {"Hold Person on the player", 22, player, 0, 1, 5, 0, 1},
        {"Cure Light Wounds on undead", 10, creature, 0, 1, 5, 1, 0},
        {"Sleep on level 3", 46, creature, 0, 3, 5, 0, 1},
        {"Sleep on level 4", 46, creature, 0, 4, 5, 0, 0},
        {"an id above 61", 80, creature, 1, 99, 1, 1, 1},
    };
    for (const row &r : rows)
        EXPECT_EQ(zol_spell_rule_allows(r.spell, r.target, r.is_caster, r.target_level, r.caster_level, r.traits),
                  r.allowed)
            << r.what;
}

TEST_F(SpellTable, ShieldStopsMagicMissile)
{
    objlayer_tables(spell_lines());
    object *player = &Objects[0];
    player->type = OBJ_PLAYER;
    // Bit 25 is the effect that the log and the message call Shield. The assignment clears the
    // other bits, so nothing else can stop the missile.
    player->effects = 1u << 25;
    zol_spell_message_names(player, nullptr); // a cast at the player: its messages are shown
    HudCapture hud;
    SpellLog slog;
    EXPECT_EQ(zol_spell_rule_allows(33, player, 0, 1, 1, 0), 0);
    EXPECT_EQ(slog.lines(), std::vector<std::string>{"spell: the effect Shield of obj 0 you stops 'S33'"});
    EXPECT_EQ(hud.messages, std::vector<std::string>{"Shield stops S33."});
    // Replaces the Shield bit with another one, which shows that the refusal comes from Shield and
    // not from having some effect.
    player->effects = 1u << 1;
    EXPECT_EQ(zol_spell_rule_allows(33, player, 0, 1, 1, 0), 1);
}

TEST_F(SpellTable, Durations)
{
    SpellLog slog;
    // Mode 1 gives the shortest time, mode 2 the longest, and mode 0 is the cast itself, which may
    // roll. For spell 60 these are 3, 12 and something between. With hours at 1 the 25200 seconds
    // of spell 25 are cut to 16383, which is 0x3fff0000 in 16.16.
    struct row {
        int spell, level, mode, hours;
        uint32_t want; // 16.16
    } rows[] = {
        {25, 5, 2, 1, 0x3fff0000u},
        {25, 5, 2, 0, 25200u * 65536u},
        {25, 10, 0, 0, (uint32_t)(43200ull * 65536ull)}, // wraps
        {50, 2, 1, 1, 7200u * 65536u},
        {19, 4, 1, 1, 3000u * 65536u},
        {19, 4, 2, 1, 6000u * 65536u},
        {6, 1, 0, 1, 60u * 65536u},
        {6, 9, 0, 1, 60u * 65536u},
        {6, 9, 2, 1, 480u * 65536u},
        {26, 3, 0, 1, 0x3fffffffu},
        {60, 1, 1, 1, 3u * 65536u},
        {60, 1, 2, 1, 12u * 65536u},
        {28, 5, 2, 1, 0},
        {70, 5, 2, 1, 0},
    };
    for (const row &r : rows) {
        Zol_fix_spell_hours = r.hours;
        // Compared as unsigned because 43200 seconds times 65536 is 2831155200, above the largest
        // signed 32-bit value. The result is negative as a fix, but its bits are the expected
        // ones.
        EXPECT_EQ((uint32_t)zol_spell_time(r.spell, r.level, r.mode), r.want)
            << r.spell << " level " << r.level << " mode " << r.mode << " switch " << r.hours;
    }
    // One line for the whole run: only the row that was cut is logged. The same spell with the
    // switch off goes through silently.
    EXPECT_EQ(slog.lines(),
              std::vector<std::string>{
                  "spell: 25200 seconds is above the longest timer: 16383 seconds (Zol_fix_spell_hours)"});
    for (int i = 0; i < 50; i++) {
        int s = zol_spell_time(60, 1, 0) >> 16;
        EXPECT_GE(s, 3);
        EXPECT_LE(s, 12);
    }
}

TEST_F(SpellTable, AmountsAndMissiles)
{
    // Modes are as for the durations: spell 11 at level 1 gives 3 at least and 17 at most. The
    // rows with mode 0 expect one exact number, so they use amounts that do not roll. Ids 57 and
    // 99 have no amount and answer 0.
    struct row {
        int spell, level, mode, amount;
    } rows[] = {
        {56, 18, 2, 8}, {56, 1, 1, 1}, {56, 6, 2, 6}, {2, 3, 0, 11},  {11, 1, 1, 3}, {11, 1, 2, 17},
        {49, 5, 1, 3},  {49, 5, 2, 6}, {36, 8, 0, 2}, {40, 2, 0, 24}, {57, 9, 2, 0}, {99, 9, 2, 0},
    };
    for (const row &r : rows)
        EXPECT_EQ(zol_spell_amount(r.spell, r.level, r.mode), r.amount) << r.spell << " level " << r.level;

    // Strength's die follows the classes.
    struct cls {
        // A second class of -1 means none. With two classes the larger die counts: 2 with 1 gives
        // 8, though 1 alone gives 4. Without a valid character the class is ignored and the answer
        // is 4.
        int valid, c1, c2, amount;
    } classes[] = {{1, 2, 1, 8}, {1, 0, 1, 6}, {1, 3, -1, 6}, {1, 1, -1, 4}, {0, 2, -1, 4}};
    for (const cls &c : classes) {
        Zol_char.valid = c.valid;
        Zol_char.class1 = (int8_t)c.c1;
        Zol_char.class2 = (int8_t)c.c2;
        EXPECT_EQ(zol_spell_amount(50, 5, 2), c.amount) << c.c1 << "/" << c.c2;
    }

    // The rows of spell 33 fit half the level, rounded down, plus one: level 1 gives 1, level 4
    // gives 3 and level 9 gives 5. A spell with no count of its own, such as 3, gives 1.
    struct mrow {
        int spell, level, mode, count;
    } missiles[] = {{33, 9, 0, 5}, {33, 1, 2, 1}, {33, 4, 1, 3}, {37, 8, 0, 5}, {37, 2, 2, 2}, {4, 1, 0, 6},
                    {6, 1, 1, 1},  {6, 1, 2, 6},  {7, 3, 2, 7},  {34, 1, 2, 3}, {3, 9, 0, 1}};
    for (const mrow &m : missiles)
        EXPECT_EQ(zol_spell_missiles(m.spell, m.level, m.mode), m.count) << m.spell << " level " << m.level;
}

TEST_F(SpellTable, MissilesStartTheCountersOfTheCast)
{
    SpellLog slog;
    // None of the calls below stores -1, so a counter that still holds it was not touched.
    Slow_count = Hold_undead_hd = Sleep_pool = -1;
    zol_spell_missiles(47, 6, 1); // only mode 0 starts them
    EXPECT_EQ(Slow_count, -1);
    zol_spell_missiles(47, 6, 0);
    EXPECT_EQ(Slow_count, 6);
    zol_spell_missiles(23, 4, 0);
    EXPECT_EQ(Hold_undead_hd, 4);
    EXPECT_GE(Hold_undead_count, 1);
    EXPECT_LE(Hold_undead_count, 3);
    // The set must match exactly, so an odd pool, one outside 4 to 16, or a value that never turns
    // up in the 200 casts fails.
    std::set<int> pools;
    for (int i = 0; i < 200; i++) {
        zol_spell_missiles(46, 1, 0);
        pools.insert(Sleep_pool);
    }
    EXPECT_EQ(pools, (std::set<int>{4, 6, 8, 10, 12, 14, 16}));
    zol_spell_missiles(52, 1, 0);
    EXPECT_GE(Hold_count[1], 1);
    EXPECT_LE(Hold_count[1], 4);
    std::vector<std::string> log = slog.lines();
    // Guards the indexing below. The size is not fixed, as the Sleep casts may log too. For that
    // reason the Hold Person line is looked up at the end. That "Slow counter 6" comes first shows
    // that the mode 1 query logged nothing.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "spell: Slow counter 6");
    EXPECT_EQ(log[1], "spell: Hold Undead counter " + std::to_string(Hold_undead_count) + ", levels 4");
    EXPECT_EQ(log.back(), "spell: Hold Person counter " + std::to_string(Hold_count[1]));
}

TEST_F(SpellTable, CasterLevels)
{
    objlayer_tables("$SPELL 0 name=Cl cleric_use\n$SPELL 1 name=Ma mage_use\n$SPELL 2 name=Both cleric_use mage_use\n");
    // l1 and l2 are stored from zero, so 6 means level 7. A class that does not cast the kind
    // gives 1 for cleric spells, while a fighter's level counts for mage spells. A spell of both
    // kinds takes the higher answer: fighter 2 / cleric 6 gives 6, 2 and 6.
    struct row {
        const char *what;
        int valid, c1, c2, l1, l2;
        int cleric, mage, both;
    } rows[] = {
        {"no character", 0, 0, -1, 6, 0, 1, 1, 1},     {"cleric of level 7", 1, 0, -1, 6, 0, 7, 1, 7},
        {"mage of level 4", 1, 1, -1, 3, 0, 1, 4, 4},  {"fighter of level 3", 1, 2, -1, 2, 0, 1, 3, 3},
        {"cleric 5 / mage 2", 1, 0, 1, 4, 1, 5, 2, 5}, {"fighter 2 / cleric 6", 1, 2, 0, 1, 5, 6, 2, 6},
    };
    for (const row &r : rows) {
        Zol_char.valid = r.valid;
        Zol_char.class1 = (int8_t)r.c1;
        Zol_char.class2 = (int8_t)r.c2;
        Zol_char.level1 = (int16_t)r.l1;
        Zol_char.level2 = (int16_t)r.l2;
        EXPECT_EQ(zol_spell_player_level(0), r.cleric) << r.what;
        EXPECT_EQ(zol_spell_player_level(1), r.mage) << r.what;
        EXPECT_EQ(zol_spell_player_level(2), r.both) << r.what;
    }
    // Zol_char still holds the last row of the loop, so the player object must answer with that
    // character's cleric level. A null object gets level 1.
    Zol_char.valid = 1;
    Objects[0].type = OBJ_PLAYER;
    EXPECT_EQ(zol_spell_object_level(&Objects[0], 0), 6); // fighter 2 / cleric 6
    EXPECT_EQ(zol_spell_object_level(nullptr, 0), 1);
}

} // namespace
