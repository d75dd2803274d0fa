// Object names, the object log and the removal record.
#include "engine/creatures/objlog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base/calltrace.h"
#include "engine/base/fix.h"
#include "engine/base/language.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/behaviour/dragon.h"
#include "engine/character/itemuse.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/data/itemfix.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

// ---- The object log ----

void zol_obj_log(const char *format, ...)
{
    // With no log open the call ends before any formatting, so callers need not test Obj_log
    // themselves.
    if (!Obj_log)
        return;
    // Each line starts with the game time in seconds and the frame number; a GameTime of 98304
    // prints as 1.500.
    std::fprintf(Obj_log, "%9.3f %6d ", GameTime / 65536.0, (int)FrameCount);
    va_list ap;
    va_start(ap, format);
    std::vfprintf(Obj_log, format, ap);
    va_end(ap);
    std::fputc('\n', Obj_log);
    // Flushing each line keeps the log complete up to the last event if the program stops
    // abruptly.
    std::fflush(Obj_log);
}

// ---- Names of objects and items ----

const char *zol_name_or(const object *obj, const char *none)
{
    return obj ? zol_object_name(obj) : none;
}

// Gives the raw table name, untranslated, as used in logs and as the key for Creature_names. The
// object must not be null; zol_name_or covers that case. An id outside its table gives "something"
// instead of reading past the end.
const char *zol_object_name(const object *obj)
{
    int id = obj->id;
    switch (obj->type) {
    case OBJ_ROBOT: return id < N_robot_types && id < MAX_ROBOT_TYPES ? Monster_info[id].name : "something";
    case OBJ_PLAYER: return "player";
    case OBJ_WEAPON:
    case OBJ_ARMOR:
    case OBJ_MISC:
    case OBJ_SPELL: {
        const item_row *it = item_table_entry(obj->type, id);
        return it ? it->name : "something";
    }
    case OBJ_LIGHT: return "trap";
    case OBJ_DRESSING: return id < N_dressing_types && id < MAX_DRESSING_TYPES ? Dressing_info[id].name : "something";
    default: return "something";
    }
}

// Picks the English name to show for an item in three stages: a hidden curse first, then the
// corrected name, then the table's own. Translation is left to the caller.
const char *zol_item_shown_name(int type, int id, const char *name)
{
    // Only weapons, armour and miscellaneous items have a group; the name of any other type comes
    // back unchanged.
    int group = type == OBJ_WEAPON ? 0 : type == OBJ_ARMOR ? 1 : type == OBJ_MISC ? 2 : -1;
    if (group < 0 || !name)
        return name;
    // Compares just the first 13 letters, the length of "Cursed Scroll", so longer names with that
    // start are disguised too. It must come before the correction, which would otherwise return
    // early and give the curse away.
    if (zol_char_curse_hidden(type, id) && str_ncasecmp(name, "Cursed Scroll", 13) == 0)
        return "Magic Scroll";
    const char *fixed = zol_itemfix_name(group, id, name);
    if (!fixed)
        return name;
    // The last test compares pointers: zol_tr_name handing back its own argument is taken as
    // having no translation. So in Spanish a corrected name is used only if it can be translated
    // or equals the old one.
    if (!std::strcmp(fixed, name) || Zol_language != ZOL_LANG_SPANISH || zol_tr_name(fixed) != fixed)
        return fixed;
    // The active language cannot show the corrected name: the table's
    // name keeps its translation.
    return name;
}

// ---- The shown names of creatures ----

struct creature_name {
    // Must match the name in Monster_info, though upper and lower case do not matter.
    const char *type;
    int text; // engine text number, -1 for the fixed name
    // Read only when the text number is negative, and null in the other rows.
    const char *fixed;
};

// Many types share one text: every goblin variant, whatever its weapon, points to 857. The size is
// written out and must equal the number of rows. If it is raised too far, the spare rows have a
// null type, which creature_row would pass on to the string comparison.
static const creature_name Creature_names[191] = {
    {"vorngard", 845, nullptr},
    {"beetle", 846, nullptr},
    {"beholder", 847, nullptr},
    {"quorim", 848, nullptr},
    {"spectatr", 849, nullptr},
    {"dragon", 850, nullptr},
    {"hatchlng", 851, nullptr},
    {"gargoyle", 852, nullptr},
    {"ghast", 853, nullptr},
    {"ghoul", 854, nullptr},
    {"blackbat", 855, nullptr},
    {"giantbat", 856, nullptr},
    {"gobahaxe", 857, nullptr},
    {"gobascim", 857, nullptr},
    {"gobatdag", 857, nullptr},
    {"gbchaxe", 857, nullptr},
    {"gbcscim", 857, nullptr},
    {"gbcsswrd", 857, nullptr},
    {"gbctdagr", 857, nullptr},
    {"gbcthaxe", 857, nullptr},
    {"gbloser", 857, nullptr},
    {"goblin", 857, nullptr},
    {"gobhaxe", 857, nullptr},
    {"gobscim", 857, nullptr},
    {"gobsswrd", 857, nullptr},
    {"gobtdagr", 857, nullptr},
    {"gobthaxe", 857, nullptr},
    {"gbscscim", 857, nullptr},
    {"gbscsswd", 857, nullptr},
    {"gbsctdgr", 857, nullptr},
    {"gbscthxe", 857, nullptr},
    {"gskelsci", 858, nullptr},
    {"gskelswd", 858, nullptr},
    {"gskelpus", 858, nullptr},
    {"murgonel", 859, nullptr},
    {"orvenek", 860, nullptr},
    {"kobaswrd", 861, nullptr},
    {"kob_bow", 861, nullptr},
    {"kob_spel", 861, nullptr},
    {"kob_swrd", 861, nullptr},
    {"lich1", 862, nullptr},
    {"lich2", 862, nullptr},
    {"lich3", 862, nullptr},
    {"fmephit", 863, nullptr},
    {"imephit", 864, nullptr},
    {"lmephit", 865, nullptr},
    {"flayer", 866, nullptr},
    {"mummy", 867, nullptr},
    {"ogre", 868, nullptr},
    {"ogre2", 868, nullptr},
    {"armogre", 868, nullptr},
    {"orcaaxe", 869, nullptr},
    {"orcascim", 869, nullptr},
    {"orcataxe", 869, nullptr},
    {"orc_axe", 869, nullptr},
    {"orc_scim", 869, nullptr},
    {"orc_taxe", 869, nullptr},
    {"gorcaaxe", 869, nullptr},
    {"gorcasci", 869, nullptr},
    {"gorcatax", 869, nullptr},
    {"gorc_axe", 869, nullptr},
    {"gorcscim", 869, nullptr},
    {"gorc_tax", 869, nullptr},
    {"rat", 870, nullptr},
    {"giantrat", 871, nullptr},
    {"scarab", 872, nullptr},
    {"sfiend", 873, nullptr},
    {"ske_axe", 874, nullptr},
    {"ske_bow", 874, nullptr},
    {"ske_sci", 874, nullptr},
    {"ske_swd", 874, nullptr},
    {"ske_taxe", 874, nullptr},
    {"sspider", 875, nullptr},
    {"gspider", 876, nullptr},
    {"qspider", 877, nullptr},
    {"avatar", 878, nullptr},
    {"illtroll", 879, nullptr},
    {"troll", 879, nullptr},
    {"armtroll", 879, nullptr},
    {"zombie", 880, nullptr},
    {"rffb1", 881, nullptr},
    {"rffg1", 881, nullptr},
    {"rffi1", 881, nullptr},
    {"rffq1", 881, nullptr},
    {"rfft1", 882, nullptr},
    {"rfft4", 882, nullptr},
    {"rfft6", 882, nullptr},
    {"rfft9", 882, nullptr},
    {"rffk1", 882, nullptr},
    {"rffk5", 882, nullptr},
    {"rffk8", 882, nullptr},
    {"rffk8b", 882, nullptr},
    {"rffk9", 882, nullptr},
    {"rftj1", 883, nullptr},
    {"rfte1", 883, nullptr},
    {"rftg1", 883, nullptr},
    {"rfti1", 883, nullptr},
    {"rftk1", 883, nullptr},
    {"rftq1", 883, nullptr},
    {"rmfb1", 881, nullptr},
    {"rmfb3", 881, nullptr},
    {"rmfb5", 881, nullptr},
    {"rmfb9", 881, nullptr},
    {"rmfg1", 881, nullptr},
    {"rmfg3", 881, nullptr},
    {"rmfg5", 881, nullptr},
    {"rmfg8", 881, nullptr},
    {"rmfg9", 881, nullptr},
    {"rmfi1", 881, nullptr},
    {"rmfi5", 881, nullptr},
    {"rmfq1", 881, nullptr},
    {"rmft1", 884, nullptr},
    {"rmfk1", 884, nullptr},
    {"rmfk4", 884, nullptr},
    {"rmfk5", 884, nullptr},
    {"rmfk9", 884, nullptr},
    {"rmme1", 885, nullptr},
    {"rmmf1", 885, nullptr},
    {"rmmf3", 885, nullptr},
    {"rmmq1", 885, nullptr},
    {"rmmk1", 885, nullptr},
    {"rmmk3", 885, nullptr},
    {"rmmk5", 885, nullptr},
    {"rmmk7", 885, nullptr},
    {"rmmk9", 885, nullptr},
    {"rmmk9b", 885, nullptr},
    {"hffb1", 886, nullptr},
    {"hffc1", 886, nullptr},
    {"hffg1", 886, nullptr},
    {"hffg4", 886, nullptr},
    {"hffk1", 887, nullptr},
    {"hfft1", 888, nullptr},
    {"hfft4", 888, nullptr},
    {"hfft9", 888, nullptr},
    {"hmct1", 888, nullptr},
    {"hmfc1", 886, nullptr},
    {"hmfb1", 886, nullptr},
    {"hmfv1", 886, nullptr},
    {"hmfg1", 886, nullptr},
    {"hmfh1", 886, nullptr},
    {"hmfk1", 888, nullptr},
    {"hmfm1", 886, nullptr},
    {"hmfr1", 886, nullptr},
    {"hmft4", 888, nullptr},
    {"hmft7", 888, nullptr},
    {"hmfy1", 886, nullptr},
    {"hmmk1", 889, nullptr},
    {"hfmk1", 889, nullptr},
    {"hmmnpc", 889, nullptr},
    {"dmfb1", 890, nullptr},
    {"dmfc1", 890, nullptr},
    {"dmfe1", 890, nullptr},
    {"dmff1", 890, nullptr},
    {"dmfg1", 890, nullptr},
    {"dmfs1", 890, nullptr},
    {"dmfw1", 890, nullptr},
    {"dmfx1", 890, nullptr},
    {"dmfnpc", 890, nullptr},
    {"sfmtd2", 891, nullptr},
    {"sfmtf2", 891, nullptr},
    {"shmfb1", 892, nullptr},
    {"shmfb5", 892, nullptr},
    {"shmfc3", 892, nullptr},
    {"shmfg1", 892, nullptr},
    {"shmfg5", 892, nullptr},
    {"shmtd2", 893, nullptr},
    {"shmtd4", 893, nullptr},
    {"shmtd6", 893, nullptr},
    {"shmtf2", 893, nullptr},
    {"shmtf4", 893, nullptr},
    {"shmtf6", 893, nullptr},
    {"shdleadf", 894, nullptr},
    {"shdleadg", 894, nullptr},
    {"prstsprt", 895, nullptr},
    {"Mage Spirit", 896, nullptr},
    {"quelmira", 897, nullptr},
    {"flaynpc", 898, nullptr},
    {"priestes", 899, nullptr},
    {"belrod", 900, nullptr},
    {"Selvine", 901, nullptr},
    {"fmtnpc", -1, "Tovrin Fenwallow"},
    {"brannoc", 903, nullptr},
    {"hffnpc", 886, nullptr},
    {"drowfem", 904, nullptr},
    {"dolk", 905, nullptr},
    {"Solbec", -1, "Calden Drevanor"},
    {"Pirra", -1, "Pirra"},
    {"Kembor", -1, "Kembor"},
    {"Merrow", -1, "Merrow"},
    {"Ruvalek", -1, "Ruvalek"},
    {"Fimbro", -1, "Fimbro"},
};

// The row of a creature type name, or null.
static const creature_name *creature_row(const char *type)
{
    // A plain search in which the first match wins, so a second row for the same type would have
    // no effect.
    for (const creature_name &c : Creature_names)
        if (str_caseeq(c.type, type))
            return &c;
    return nullptr;
}

// The engine text of a row, null when it is missing or empty.
static const char *row_text(const creature_name *c)
{
    // Rows with a fixed name carry -1 and must not index the text table.
    if (c->text < 0 || c->text >= N_TEXT_STRINGS)
        return nullptr;
    const char *t = Text_string[c->text];
    return t && *t ? t : nullptr;
}

// Chooses what the player reads. Items go through zol_item_shown_name and then translation. A
// creature takes its row's fixed name or engine text, and falls back to the raw type name if the
// row or the text is missing: "orc_axe" shows text 869, or "orc_axe" itself if that text is empty.
const char *zol_object_display_name(const object *obj)
{
    const char *name = zol_object_name(obj);
    if (obj->type != OBJ_ROBOT)
        return zol_tr_name(zol_item_shown_name(obj->type, obj->id, name));
    // Asked before the table, because the table would answer with the general text for the type.
    if (zol_dragon_is(obj))
        return "Ilvenastrix";
    const creature_name *c = creature_row(name);
    if (!c)
        return name;
    if (c->text < 0)
        return c->fixed;
    const char *t = row_text(c);
    return t ? t : name;
}

// Follows the same branches as zol_object_display_name, so that the gender belongs to the name
// shown; a change to one needs the same change in the other. For items the untranslated name is
// looked up.
int zol_object_name_gender(const object *obj)
{
    if (obj->type != OBJ_ROBOT)
        return zol_name_gender(zol_item_shown_name(obj->type, obj->id, zol_object_name(obj)));
    if (zol_dragon_is(obj))
        return 1;
    const creature_name *c = creature_row(zol_object_name(obj));
    // Creatures without a row and those with a fixed name have no text number to ask about and
    // give 0.
    return c && c->text >= 0 ? zol_text_gender(c->text) : 0;
}

// ---- The creature state line ----

void log_creature_state(const object *obj, const char *reason)
{
    int n = (int)(obj - Objects);
    // Leaving early without a log also leaves the signature untouched. The range test guards Ail
    // against an object that is not in the Objects array.
    if (!Obj_log || n < 0 || n >= MAX_OBJECTS)
        return;
    creature_ai *ai = &Ail[n];
    uint8_t cur = obj->ctype.ai_info.flags[AI_CUR_STATE], goal = obj->ctype.ai_info.flags[AI_GOAL_STATE];
    // Packs the state into one number, to see whether anything changed since the last line. Goal
    // 3, current 1, animation 5, mode 2, act 1 and awareness 4 give 0x04123105. Morale and hit
    // points are printed but not part of it, so a change in them alone writes no line.
    uint32_t sig = (uint32_t)goal * 4096u | (uint32_t)cur * 256u | (uint32_t)(uint16_t)obj->anim_state |
                   (uint32_t)ai->mode * 65536u | (uint32_t)ai->act * 1048576u | (uint32_t)ai->awareness * 16777216u;
    // Mixes in the frame, so that each new animation frame counts as a change and gets its own
    // line.
    if (Obj_log_frames)
        sig ^= (uint32_t)obj->anim_frame * 16777619u;
    // The reason is not compared: a call with a new reason but the same state writes nothing.
    if ((int32_t)sig == ai->log_signature)
        return;
    ai->log_signature = (int32_t)sig;
    char buf[16];
    // The mask and the remainder keep the indexes into the name tables within 0 to 7 and, for a
    // mode that is not negative, 0 to 6.
    zol_obj_log("obj %d %s: anim %s frame %d cur %s goal %s mode %s act %d awr %d morale %d hp %d (%s)", n,
                zol_object_name(obj), anim_state_name(obj->anim_state, buf, sizeof buf), (int)obj->anim_frame,
                Ai_state_names[cur & 7], Ai_state_names[goal & 7], Ai_mode_names[ai->mode % 7], ai->act, ai->awareness,
                (int)ai->morale, f2i(obj->shields), reason);
}

// ---- The removal record ----

static const char *Remove_cause[MAX_OBJECTS];
// Signature of the object each cause was recorded for. Slots are reused, and this tells the old
// occupant from a new one.
static int32_t Remove_sig[MAX_OBJECTS];

void zol_creature_remove_cause(const object *obj, const char *cause)
{
    int n = (int)(obj - Objects);
    if (n < 0 || n >= MAX_OBJECTS)
        return;
    // Only the pointer is kept, so the text must outlive the record; a string literal does, a
    // local buffer does not.
    Remove_cause[n] = cause;
    Remove_sig[n] = obj->signature;
}

void zol_creature_remove(object *obj, const char *cause)
{
    call_tracef("zol_creature_remove", "%d %s", (int)(obj - Objects), cause);
    // Only marks the object; it stays in its slot for now, and code that meets it later in the
    // frame has to check the flag.
    obj->flags |= OF_SHOULD_BE_DEAD;
    zol_creature_remove_cause(obj, cause);
}

void zol_creature_remove_causes_reset(void)
{
    std::memset(Remove_cause, 0, sizeof Remove_cause);
    std::memset(Remove_sig, 0, sizeof Remove_sig);
}

const char *zol_creature_removed_cause(const object *obj)
{
    int n = (int)(obj - Objects);
    // A slot that now holds another object has a different signature, so the newcomer does not
    // inherit the old cause.
    if (n < 0 || n >= MAX_OBJECTS || Remove_sig[n] != obj->signature)
        return nullptr;
    // Can still be null for a matching signature, since the reset clears causes and signatures to
    // 0 alike.
    return Remove_cause[n];
}
