// Edrick's body: its creature type's table lines and its placing.
#include "engine/behaviour/edrick.h"

#include <cstdio>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/datafiles.h"
#include "engine/base/settings.h"
#include "engine/base/strutil.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/archive_seam.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"

// Adds one extra creature type to the table of the "drow5" level and puts a body of that type at a
// fixed place on script level 27. The table step has to run first: it stores the new type's index
// in Edrick_type, and the level set-up does nothing while that is -1. The player's setting plays
// no part in the table step. It is asked at level set-up, where it decides whether a body is kept,
// removed or placed.
int Edrick_type = -1;

static const char Archive[] = "PORTAL.EGG";
static const char Model[] = "belrod.pof";
static const char Monster_line[] =
    "$MONSTER speeds=15.0 6 30.0 score_value=0 mass=40.0 drag=0.033 lighting=0.0 picture=blank.bbm "
    "attack_type=melee state_times=1.0 1.0 0.5 0.5 1.0 1.0 1.0 0.5 1.2 1.00 name=\"edrick\" thaco=9 "
    "armor_class=10 max_hit_points=20 model=belrod.pof hum_mf01.bbm hum_mf02.bbm hum_mf06.bbm hum_mf07.bbm "
    "hum_mf08.bbm hum_mf10.bbm hum_mf11.bbm hum_mf12.bbm hum_mf13.bbm hum_mf14.bbm g_a01.bbm guant4br.bbm "
    "guant4ar.bbm guant4af.bbm guant4bf.bbm guant4e.bbm hum_mf03.bbm hum_mf04.bbm hum_mf05.bbm dead_adjust=2 "
    "iq=130";
static const char Monster_ai_line[] =
    "$MONSTER_AI 6 40 170 135 135 179 0.8 0.7 0.6 0.5 0.4 3.0 3.0 3.0 3.0 3.0 0 0 1 1 3 -100 -200 -300 -400 -500 "
    "0 -100 -200 -300 -400";
// The same names in the same order as the texture list in Monster_line, without the .bbm ending;
// change both together.
static const char *const Textures[] = {
    "hum_mf01", "hum_mf02", "hum_mf06", "hum_mf07", "hum_mf08", "hum_mf10", "hum_mf11",
    "hum_mf12", "hum_mf13", "hum_mf14", "g_a01",    "guant4br", "guant4ar", "guant4af",
    "guant4bf", "guant4e",  "hum_mf03", "hum_mf04", "hum_mf05",
};
static const int N_textures = (int)(sizeof Textures / sizeof Textures[0]);

static const fix_vector Body_pos = {-340 * F1_0, 5 * F1_0, 239 * F1_0};

static double units(fix v)
{
    return v / 65536.0;
}

// Ignores case and takes the bare name or the name with an extension: "DROW5" and "drow5.tbl"
// match, "drow50" does not, because its next character is neither the end nor a dot.
static int table_named(const char *table, const char *name)
{
    size_t n = std::strlen(name);
    return table && str_ncasecmp(table, name, n) == 0 && (table[n] == '\0' || table[n] == '.');
}

static int rule_on(void)
{
    return !(FindArg("-origobj") || FindArg("-noedrick") || FindArg("-noimprovements"));
}

int zol_edrick_on(void)
{
    return rule_on() && Zol_edrick_body;
}

// The table parser works on the line in place.
static void parse_copy(void (*parse)(char *line), const char *text)
{
    // The constant lines must stay unchanged for the next level load, so the parser gets a scratch
    // copy. A longer table line still has to fit in this buffer.
    char line[800];
    str_copy(line, sizeof line, text);
    parse(line);
}

void zol_edrick_tables(const char *level, int n_monster_ai, void (*parse)(char *line))
{
    // Cleared before any check, so each early return leaves no type behind and an index from an
    // earlier table cannot point at some other creature.
    Edrick_type = -1;
    if (!parse || !table_named(level, "drow5"))
        return;
    int before = N_robot_types;
    // The two new lines are appended and belong together by position, so both counts must agree
    // beforehand. With 12 and 12 the body becomes entry 12; with 12 and 11 the pair would no
    // longer line up.
    if (before < 1 || before > MAX_ROBOT_TYPES - 1 || before > 39 || n_monster_ai != before) {
        zol_log("Body of Edrick: the table of %s has %d $MONSTER and %d $MONSTER_AI lines: no body\n", level, before,
                n_monster_ai);
        return;
    }
    int model = Bm_archive->find_model(Model);
    if (model < 0)
        model = Bm_archive->load_egg_model(Archive, Model);
    if (model < 0) {
        zol_log("Body of Edrick: the model %s of %s is not there: no body\n", Model, Archive);
        return;
    }
    // The loader is an optional hook. Missing textures do not stop the body; the count is only
    // used in the log line below.
    int textures = Bm_archive->load_egg_bitmaps
                       ? Bm_archive->load_egg_bitmaps(Archive, (const char **)Textures, N_textures)
                       : -1;
    if (textures < 0)
        textures = 0;
    parse_copy(parse, Monster_line);
    // Parsing returns no result, so success is read from the table: exactly one more type, and the
    // entry at the old count carries the body's model.
    if (N_robot_types != before + 1 || !str_caseeq(Bm_archive->model_name(Robot_info[before].model_num), Model)) {
        zol_log("Body of Edrick: the line did not go in\n");
        return;
    }
    parse_copy(parse, Monster_ai_line);
    Edrick_type = before;
    zol_log("Body of Edrick: $MONSTER line %d, model %d, %d textures of %s\n", before, Robot_info[before].model_num,
            textures, Archive);
}

int zol_edrick_is(const object *o)
{
    return o && Edrick_type >= 0 && o->type == OBJ_ROBOT && o->id == Edrick_type && Zol_script_level == EDRICK_LEVEL;
}

void zol_edrick_level_setup(int visited, int restore)
{
    if (Zol_script_level != EDRICK_LEVEL || Edrick_type < 0)
        return;
    // Looks for a body that is already in the level, passing over one that is marked for removal.
    object *body = nullptr;
    for (int i = 1; i <= Highest_object_index && i < MAX_OBJECTS && !body; i++)
        if (Objects[i].type == OBJ_ROBOT && Objects[i].id == Edrick_type && !(Objects[i].flags & OF_SHOULD_BE_DEAD))
            body = &Objects[i];
    int on = zol_edrick_on();
    if (body) {
        if (on) {
            zol_obj_log("edrick: the body is obj %d in segment %d at %.2f %.2f %.2f", zol_objnum(body), body->segnum,
                        units(body->pos.x), units(body->pos.y), units(body->pos.z));
        } else {
            zol_obj_log("edrick: the setting is off, obj %d goes away", zol_objnum(body));
            zol_creature_remove(body, "the setting The body of Edrick is off");
        }
        return;
    }
    // A visited level without a body stays without one unless restore is set; a first visit places
    // it whenever the setting is on.
    if (!on || (visited && !restore))
        return;
    fix_vector at = Body_pos;
    int seg = find_point_seg(&at, -1);
    if (seg < 0) {
        zol_obj_log("edrick: no segment at the place of the body");
        return;
    }
    // A full turn is 0x10000, so 0xC000 turns the body by 270 degrees.
    fix_angles a{0, 0, (fixang)0xC000};
    fix_matrix m;
    vm_angles_2_matrix(&m, &a);
    int n = obj_create(OBJ_ROBOT, (uint8_t)Edrick_type, seg, &at, &m, 4 * F1_0, CT_AI, MT_PHYSICS, RT_POLYOBJ);
    if (n < 0) {
        zol_obj_log("edrick: no segment at the place of the body");
        return;
    }
    object *o = &Objects[n];
    // Zero shields make this a dead creature, and they are set before setup_creature sees the
    // object.
    o->shields = 0;
    o->zol_flags = 0;
    o->drop_type = -1;
    o->drop_count = 0;
    // The pass flag is raised only around setup_creature and then gets its former value back, not
    // simply 0, so a set-up pass already running goes on undisturbed.
    int pass = Level_setup_pass;
    Level_setup_pass = 1;
    setup_creature(o);
    Level_setup_pass = pass;
    zol_obj_log("edrick: the body is obj %d (type %d) in segment %d at %.2f %.2f %.2f", n, Edrick_type, seg,
                units(at.x), units(at.y), units(at.z));
}
