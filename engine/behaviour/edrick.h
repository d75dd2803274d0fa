#pragma once
// Edrick's body on the level of the table "drow5" (script level 27): a
// creature type of its own (model and textures from PORTAL.EGG) added to
// the level's table, and a dead creature of it at a fixed place.
struct object;

constexpr int EDRICK_LEVEL = 27;

// The body's creature type, or -1 when the table did not take its lines.
extern int Edrick_type;

// After a level's tables were read: the body lines go into a "drow5" table
// whose $MONSTER and $MONSTER_AI lines agree.
void zol_edrick_tables(const char *level, int n_monster_ai, void (*parse)(char *line));
// At a level start: keeps, removes or places the body (visited and restore
// as the lich's set-up takes them).
void zol_edrick_level_setup(int visited, int restore);
// The rule (no -origobj, -noedrick, -noimprovements) and the setting
// EdrickBody.
int zol_edrick_on(void);
// o is a creature of the body's type on its level.
int zol_edrick_is(const object *o);
