// The lich's phylactery: the altar's table line, its placing with the
// scroll, its break, and the texts that point the player to it.
#include "engine/behaviour/lich.h"

#include <cstdio>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/datafiles.h"
#include "engine/base/settings.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/character/charhooks.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/scenery.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spelleffects.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"

// Ties the lich's wards to an altar that the player can break. zol_lich_tables adds the altar's
// scenery type while the level's tables are read and keeps its row in Lich_dressing;
// zol_lich_level_setup must come later, since it returns at once while the row is -1. Two global
// flags carry the state from there: placing sets one, breaking sets the other. The replacement
// texts and zol_lich_no_contingency read the second flag to choose their answer. With the rule or
// the setting off, placing, breaking and replacing do nothing.
int Lich_dressing = -1;

// Both the number of $DRESSING lines the table must have beforehand and the index its new line
// then gets: rows 0 to 32 are taken, so the next is 33.
static const int Altar_row = 33;
static const char Altar_name[] = "an altar of Kordaminth";
static const char Altar_line[] =
    "$DRESSING pof=altar_a.pof name=\"%s\" alt_01.bbm alt_02.bbm alt_03.bbm alt_04.bbm alt_05.bbm alt_06.bbm "
    "alt_07.bbm magic explode_sound=2218 break_vclip=62";

// Places in 16.16 units. The scroll lies about 13.5 units from the altar: 9.5 along x, 6.5 up and
// 7 back along z.
static const fix_vector Altar_pos = {(fix)(289.5 * 65536), 6 * F1_0, 305 * F1_0};
static const fix_vector Scroll_pos = {299 * F1_0, (fix)(12.5 * 65536), 298 * F1_0};
static const fix_vector Test_pos = {300 * F1_0, 10 * F1_0, 305 * F1_0};

static const int Dispel_magic = 55;

static const char Wards_fail[] =
    "The altar of Kordaminth cracks apart. With a howl of rage the wards of Brask Ashwender fail!";
static const char Thin_scream[] =
    "The altar of Kordaminth cracks apart. A thin scream rises from the crypts far below.";
static const char Crypt_air[] =
    "The air here is stale and musty. Dust lies thick on the floor, marked by the tracks of many creatures. "
    "One set of tracks, the prints of bare bones, leads again and again to the crypts in the east.";

// Only the opening words of the data's text are compared, so zol_lich_script_text leaves a text
// that begins differently alone.
static const char Ritual_start[] = "I am attempting a ritual consecration";
static const char Ritual_intro[] =
    "Hear me before you go on. Brask Ashwender cannot be slain while his life is bound to an altar of his dark "
    "god Kordaminth, hidden in a crypt near his lair. While it stands his wards rise again and again; break it "
    "before you face him.";
static const char Lich_taunt_start[] = "You have less brains than I have flesh.";
static const char Lich_taunt[] =
    "So you found my altar and broke it. You have less brains than I have flesh if you think that is the end of "
    "me. I shall raise another to Kordaminth from your bones!";

static double units(fix v)
{
    return v / 65536.0;
}

// "clan3", "CLAN3.BIN": the name, then its end or a dot.
static int table_named(const char *table, const char *name)
{
    // Reading table[n] is in bounds because the first n characters have matched by then.
    // "clan3.bin" passes, "clan30" does not, since neither the end nor a dot follows the name.
    size_t n = std::strlen(name);
    return table && str_ncasecmp(table, name, n) == 0 && (table[n] == '\0' || table[n] == '.');
}

static int rule_on(void)
{
    return !(FindArg("-origobj") || FindArg("-nophylactery"));
}

int zol_lich_on(void)
{
    return rule_on() && Zol_lich_phylactery;
}

int zol_lich_phylactery_destroyed(void)
{
    return zol_lich_on() && zol_script_gflag(LICH_FLAG_BROKEN);
}

void zol_lich_tables(const char *level, int n_dressing, void (*parse)(char *line))
{
    // Reset first, so a level whose table takes no altar keeps no row from the level before.
    Lich_dressing = -1;
    if (!parse || !table_named(level, "clan3"))
        return;
    // Another count would give the line another index than the 33 that the rest relies on, so
    // nothing is added.
    if (n_dressing != Altar_row) {
        zol_log("Lich phylactery: the table of %s has %d $DRESSING lines, not %d: no phylactery\n", level, n_dressing,
                Altar_row);
        return;
    }
    char line[400];
    std::snprintf(line, sizeof line, Altar_line, Altar_name);
    parse(line);
    // The type counts only when the parser raised the count to 34 and the row has a model;
    // otherwise Lich_dressing stays -1 and no altar is placed.
    if (N_dressing_types == Altar_row + 1 && Dressing_info[Altar_row].model >= 0) {
        Lich_dressing = Altar_row;
        zol_log("Lich phylactery: $DRESSING line %d, model %d\n", Altar_row, Dressing_info[Altar_row].model);
    } else {
        zol_log("Lich phylactery: the line did not go in\n");
    }
}

// The living lich of the level, or null.
static object *zol_lich_find(void)
{
    for (int i = 0; i <= Highest_object_index && i < MAX_OBJECTS; i++) {
        object *o = &Objects[i];
        // The script number in zol_flags identifies the lich. A body that is exploding, marked for
        // removal, in its dying animation or below one full hit point counts as dead.
        if (o->type == OBJ_ROBOT && (o->zol_flags & ZF_SCRIPT) == LICH_SCRIPT &&
            !(o->flags & (OF_EXPLODING | OF_SHOULD_BE_DEAD | OF_DESTROYED)) && o->shields >= F1_0 &&
            o->anim_state != ANIM_DIE)
            return o;
    }
    return nullptr;
}

static fix_matrix heading(fixang h)
{
    // Only the heading is set: 0x4000 is a quarter turn, 0xC000 three quarters.
    fix_angles a{0, 0, h};
    fix_matrix m;
    vm_angles_2_matrix(&m, &a);
    return m;
}

void zol_lich_level_setup(int visited, int restore)
{
    if (Zol_script_level != LICH_LEVEL || !zol_lich_on() || Lich_dressing < 0)
        return;
    // A level seen before gets no altar unless it is being restored, and either flag rules out a
    // second one.
    if ((visited && !restore) || zol_script_gflag(LICH_FLAG_PLACED) || zol_script_gflag(LICH_FLAG_BROKEN))
        return;
    // Without a living lich there is no altar. Neither flag is set here, so the question is open
    // again at the next setup.
    if (zol_mission_flag(4) || !zol_lich_find()) {
        zol_obj_log("lich: no phylactery, the lich is dead (mission flag %d: %d)", 4, zol_mission_flag(4));
        return;
    }
    fix_vector at = Altar_pos;
    int seg = find_point_seg(&at, -1);
    int model = Dressing_info[Lich_dressing].model;
    if (seg < 0 || model < 0 || model >= MAX_POLYGON_MODELS) {
        zol_obj_log("lich: no segment at the place of the phylactery");
        return;
    }
    fix_matrix m = heading(0x4000);
    int n = obj_create(OBJ_DRESSING, (uint8_t)Lich_dressing, seg, &at, &m, Polygon_models[model].rad, CT_NONE, MT_NONE,
                       RT_POLYOBJ);
    if (n < 0) {
        zol_obj_log("lich: no segment at the place of the phylactery");
        return;
    }
    object *altar = &Objects[n];
    altar->rtype.pobj_info.model_num = model;
    altar->rtype.pobj_info.texture_override = -1;
    altar->shields = F1_0;
    altar->zol_flags = 0;
    // Set only once the object exists, so a failed placing can be tried again at a later start,
    // and set before the scroll, whose absence must not lead to a second altar.
    zol_script_set_gflag(LICH_FLAG_PLACED, 1);
    zol_obj_log("lich: the phylactery is obj %d in segment %d at %.2f %.2f %.2f", n, seg, units(at.x), units(at.y),
                units(at.z));

    fix_vector sp = Scroll_pos;
    int sseg = find_point_seg(&sp, -1);
    // Spell 55 needs a table of at least 56 spells; a shorter one leaves the altar without its
    // scroll.
    if (sseg < 0 || N_spell_types <= Dispel_magic)
        return;
    int s = zol_create_item(OBJ_SPELL, Dispel_magic, 1, sseg, &sp);
    zol_obj_log("lich: the scroll of Dispel Magic (spell %d) is obj %d in segment %d", Dispel_magic, s, sseg);
}

static void lich_message(const char *english)
{
    const char *text = zol_tr(english);
    if (Char_ui.window_line)
        Char_ui.window_line(text, -1, 0, 0);
    zol_obj_log("lich: message \"%s\"", text);
}

void zol_lich_dressing_broken(object *piece, object *breaker)
{
    if (!piece || piece->type != OBJ_DRESSING || Lich_dressing < 0 || piece->id != Lich_dressing ||
        Zol_script_level != LICH_LEVEL || !zol_lich_on() || zol_script_gflag(LICH_FLAG_BROKEN))
        return;
    // Set before the wards are touched: from here zol_lich_no_contingency answers 1 for the lich,
    // and a second call for the altar returns at the guard above.
    zol_script_set_gflag(LICH_FLAG_BROKEN, 1);
    object *lich = zol_lich_find();
    int by = breaker ? zol_objnum(breaker) : -1;
    // Any one of images, globe, bit 25 or stoneskin counts as a ward. With no living lich the
    // value is 0, so the thin scream is shown.
    int warded = lich &&
                 (zol_spell_images(lich) > 0 || zol_spell_globe(lich) || (lich->effects & ((1u << 25) | FX_STONESKIN)));
    if (warded) {
        zol_obj_log("lich: obj %d breaks the phylactery obj %d; the lich %s", by, zol_objnum(piece),
                    "loses his protections");
        zol_spell_end_contingency(lich);
        lich_message(Wards_fail);
        return;
    }
    zol_obj_log("lich: obj %d breaks the phylactery obj %d; the lich %s", by, zol_objnum(piece),
                lich ? "has no protections now" : "is dead");
    lich_message(Thin_scream);
}

int zol_lich_no_contingency(const object *o)
{
    return o && o->type == OBJ_ROBOT && Zol_script_level == LICH_LEVEL && (o->zol_flags & ZF_SCRIPT) == LICH_SCRIPT &&
           zol_lich_phylactery_destroyed();
}

const char *zol_lich_script_text(int script, int text, const char *text_of_script)
{
    if (!text_of_script || !zol_lich_on())
        return nullptr;
    if (script == 170 && text == 3845 && !std::strncmp(text_of_script, Ritual_start, sizeof Ritual_start - 1)) {
        // The result points into a static buffer that the next such call overwrites; text past
        // 1199 characters is cut off.
        static char joined[1200];
        std::snprintf(joined, sizeof joined, "%s %s", Ritual_intro, text_of_script);
        return joined;
    }
    if (script == LICH_SCRIPT && text == 1513 && Zol_script_level == LICH_LEVEL && zol_script_gflag(LICH_FLAG_BROKEN) &&
        !std::strncmp(text_of_script, Lich_taunt_start, sizeof Lich_taunt_start - 1))
        return Lich_taunt;
    return nullptr;
}

const char *zol_lich_say_text(const char *table, int message)
{
    // Here the table name must be exactly CLAN3 in any case, with no extension. Once the altar is
    // broken the data's own message comes back.
    if (!table || !str_caseeq(table, "CLAN3") || message != 1 || !zol_lich_on() || zol_script_gflag(LICH_FLAG_BROKEN))
        return nullptr;
    zol_obj_log("lich: the text of the port for message 1 of CLAN3");
    return zol_tr(Crypt_air);
}

static object *find_altar(void)
{
    if (Lich_dressing < 0)
        return nullptr;
    for (int i = 0; i <= Highest_object_index && i < MAX_OBJECTS; i++) {
        object *o = &Objects[i];
        if (o->type == OBJ_DRESSING && o->id == Lich_dressing && !(o->flags & (OF_SHOULD_BE_DEAD | OF_DESTROYED)))
            return o;
    }
    return nullptr;
}

void zol_lich_test(int kind)
{
    object *altar = find_altar();
    if (altar && kind == 0) {
        zol_break_dressing(altar, ConsoleObject, 0);
        return;
    }
    if (kind == 2) {
        fix_vector at = Test_pos;
        int seg = find_point_seg(&at, -1);
        if (seg >= 0 && ConsoleObject) {
            // The position is written directly, so obj_relink has to move the player over to the
            // new segment.
            ConsoleObject->pos = at;
            ConsoleObject->orientation = heading(0xC000);
            obj_relink(zol_objnum(ConsoleObject), seg);
        }
    }
    if (altar && kind != 1)
        return;
    zol_obj_log("lich: test: phylactery %s, placed %d, broken %d, on %d, lich %s",
                altar ? "in the level" : "not in the level", zol_script_gflag(LICH_FLAG_PLACED),
                zol_script_gflag(LICH_FLAG_BROKEN), zol_lich_on(), zol_lich_find() ? "alive" : "dead");
    if (altar)
        zol_obj_log("lich: test: phylactery obj %d seg %d at %.2f %.2f %.2f", zol_objnum(altar), altar->segnum,
                    units(altar->pos.x), units(altar->pos.y), units(altar->pos.z));
}
