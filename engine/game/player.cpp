// The player records and their set-ups; the binding of the local record
// to the player's object and the level's start positions.
#include "engine/game/player.h"

#include <cstring>

#include "engine/base/error.h"
#include "engine/game/game.h"
#include "engine/game/newdemo.h"
#include "engine/game/gameseq.h"
#include "engine/gameplay/laser.h"
#include "engine/ui/gauges.h"
#include "engine/world/object.h"

// Resets the player records for a new game, a new level and a new life, and ties the local record
// to its object. The game set-up clears the running totals and ends with the new-ship set-up,
// while the level set-up keeps what the player has earned and only refills, recounts and clears.
// The level set-up counts robots and hostages in the object table, so the level's objects and
// Current_level_num must be in place before it runs. Start positions become player records first,
// and the removal of unused players then relies on the object numbers stored there.
static int count_number_of_robots(void);
static int count_number_of_hostages(void);

static const char *const SEQ_SRC = "engine/main/gameseq";

static player *local_player(void)
{
    ASSERT(Player_num >= 0 && Player_num < MAX_PLAYERS, "Player_num>=0 && Player_num<MAX_PLAYERS", SEQ_SRC);
    return &Players[Player_num];
}

// Difficulty 0 gives 7 and difficulty 4 gives 3. The result is unsigned, so the difficulty must
// not exceed 7.
static uint16_t first_secondary_ammo(void)
{
    return (uint16_t)(7 - Difficulty_level);
}

// The pilot name and object number are left alone, so they can be set before or after this call.
void init_player_stats_game(void)
{
    player *p = local_player();
    p->level_hours = p->total_hours = 0;
    p->lives = INITIAL_LIVES;
    p->level = 1;
    p->energy = INITIAL_ENERGY;
    p->shields = INITIAL_SHIELDS;
    p->killer_object = -1;
    p->net_deaths = p->net_kills = p->level_kills = p->total_kills = 0;
    p->level_robots = p->total_robots = 0;
    p->hostages_saved = p->hostages_all = 0;
    p->hostages_carried = p->hostages_here = 0;
    p->laser_grade = 0;
    p->flags = 0;
    p->score_before_level = p->score = 0;
    p->level_time = p->total_time = 0;
    init_player_stats_new_ship();
}

void init_player_stats_new_ship(void)
{
    player *p = local_player();
    // The demo calls come before the resets because the laser record needs the old grade: a player
    // with grade 3 is recorded as going from 3 to 0.
    if (Newdemo_state == ND_STATE_RECORDING) {
        newdemo_record_laser_level(p->laser_grade, 0);
        newdemo_record_player_weapon(0, 0);
        newdemo_record_player_weapon(1, 0);
    }
    p->energy = INITIAL_ENERGY;
    p->shields = INITIAL_SHIELDS;
    p->killer_object = -1;
    p->laser_grade = 0;
    p->hostages_carried = 0;
    for (uint16_t &a : p->gun_ammo)
        a = 0;
    for (uint16_t &a : p->missile_ammo)
        a = 0;
    p->missile_ammo[0] = first_secondary_ammo();
    p->guns_owned = p->missiles_owned = 1;
    // The key flags are not in this mask, so keys found in the level survive a new life;
    // init_player_stats_level is what takes them away.
    p->flags &= ~(PLAYER_FLAGS_INVULNERABLE | PLAYER_FLAGS_QUAD_LASERS | PLAYER_FLAGS_CLOAKED | PLAYER_FLAGS_NEW_LIFE);
    Primary_weapon = Secondary_weapon = 0;
    p->cloak_start = p->invuln_start = 0;
    Player_is_dead = 0;
    p->homing_distance = -F1_0;
}

// Energy and shields up to 100.0, the first secondary ammunition up to
// 7 - Difficulty_level.
static void init_ammo_and_energy(void)
{
    // Values are only ever raised here: shields of 40.0 become 100.0, while 150.0 carried over
    // from the last level stays 150.0.
    player *p = local_player();
    if (p->energy < INITIAL_ENERGY)
        p->energy = INITIAL_ENERGY;
    if (p->shields < INITIAL_SHIELDS)
        p->shields = INITIAL_SHIELDS;
    if (p->missile_ammo[0] < first_secondary_ammo())
        p->missile_ammo[0] = first_secondary_ammo();
}

void init_player_stats_level(void)
{
    player *p = local_player();
    p->score_before_level = p->score;
    p->level = (int8_t)Current_level_num;
    p->level_time = 0;
    init_ammo_and_energy();
    p->killer_object = -1;
    p->level_kills = 0;
    // The level count replaces the old one but is also added to the running total, as with the
    // hostages below, so a second call for the same level counts its robots and hostages twice.
    p->level_robots = (int16_t)count_number_of_robots();
    p->total_robots = (int16_t)(p->total_robots + p->level_robots);
    int hostages = count_number_of_hostages();
    p->hostages_all = (uint16_t)(p->hostages_all + hostages);
    p->hostages_here = (uint8_t)hostages;
    p->hostages_carried = 0;
    p->flags &= ~(PLAYER_FLAGS_INVULNERABLE | PLAYER_FLAGS_BLUE_KEY | PLAYER_FLAGS_RED_KEY | PLAYER_FLAGS_GOLD_KEY |
                  PLAYER_FLAGS_CLOAKED);
    // This must follow the clearing above, which would otherwise take the keys away again.
    // Cooperative games are excluded, so there the players start without keys as in single play.
    if ((Game_mode & GM_MULTI) && !(Game_mode & GM_MULTI_COOP))
        p->flags |= PLAYER_FLAGS_BLUE_KEY | PLAYER_FLAGS_RED_KEY | PLAYER_FLAGS_GOLD_KEY;
    p->cloak_start = p->invuln_start = 0;
    Player_is_dead = 0;
    p->homing_distance = -F1_0;
    Next_laser_fire_time = Last_laser_fired_time = GameTime;
    init_gauges();
}

// Adds the frame's time to a play time, carrying a whole hour.
static void add_play_time(fix *time, int8_t *hours)
{
    *time += FrameTime;
    // Exactly PLAY_HOUR is not carried yet; one unit more leaves 1 and adds an hour. A single
    // subtraction is enough as long as a frame is shorter than an hour.
    if (*time > PLAY_HOUR) {
        *time -= PLAY_HOUR;
        (*hours)++;
    }
}

void update_player_stats(void)
{
    player *p = local_player();
    add_play_time(&p->level_time, &p->level_hours);
    add_play_time(&p->total_time, &p->total_hours);
}

// Highest_object_index is itself a valid slot, hence the inclusive bound.
static int count_objects_of_type(uint8_t type)
{
    int n = 0;
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type == type)
            n++;
    return n;
}

static int count_number_of_robots(void)
{
    return count_objects_of_type(OBJ_ROBOT);
}

static int count_number_of_hostages(void)
{
    return count_objects_of_type(OBJ_HOSTAGE);
}

void InitPlayerObject(void)
{
    ASSERT(Player_num >= 0 && Player_num < MAX_PLAYERS, "Player_num>=0 && Player_num<MAX_PLAYERS", SEQ_SRC);
    // The record is copied before Player_num changes, since afterwards the source slot would no
    // longer be known. Whatever slot 0 held is overwritten.
    if (Player_num != 0) {
        Players[0] = Players[Player_num];
        Player_num = 0;
    }
    Players[Player_num].objnum = 0;
    ConsoleObject = &Objects[0];
    ConsoleObject->type = OBJ_PLAYER;
    ConsoleObject->id = (uint8_t)Player_num;
    ConsoleObject->control_type = CT_FLYING;
    ConsoleObject->movement_type = MT_PHYSICS;
}

void verify_console_object(void)
{
    ASSERT(Player_num > -1, "Player_num > -1", SEQ_SRC);
    ASSERT(Player_num < MAX_PLAYERS, "Player_num>=0 && Player_num<MAX_PLAYERS", SEQ_SRC);
    int objnum = Players[Player_num].objnum;
    ASSERT(objnum > -1, "Players[Player_num].objnum > -1", SEQ_SRC);
    ASSERT(objnum < MAX_OBJECTS, "Players[Player_num].objnum < MAX_OBJECTS", SEQ_SRC);
    // ConsoleObject is set from the record's object number only after that number is checked, and
    // the type and id are then checked through it.
    ConsoleObject = &Objects[objnum];
    ASSERT(ConsoleObject->type == OBJ_PLAYER, "ConsoleObject->type==OBJ_PLAYER", SEQ_SRC);
    ASSERT(ConsoleObject->id == Player_num, "ConsoleObject->id==Player_num", SEQ_SRC);
}

void gameseq_init_network_players(void)
{
    int coop = (Game_mode & GM_MULTI_COOP) != 0;
    int k = 0;
    ConsoleObject = &Objects[0];
    for (int i = 0; i <= Highest_object_index; i++) {
        object *obj = &Objects[i];
        if (obj->type != OBJ_PLAYER && obj->type != OBJ_GHOST && obj->type != OBJ_COOP)
            continue;
        // A cooperative game keeps the cooperative starts plus the first start of whatever type;
        // other games keep all but the cooperative ones. With player, player, coop, coop in a
        // cooperative game, the second is deleted and three remain, numbered 0 to 2.
        int keep = coop ? (obj->type == OBJ_COOP || k == 0) : obj->type != OBJ_COOP;
        // Only MAX_PLAYERS start positions have a record.
        if (!keep || k >= MAX_PLAYERS) {
            obj_delete(i);
            continue;
        }
        Player_init[k].pos = obj->pos;
        Player_init[k].orient = obj->orientation;
        Player_init[k].segnum = obj->segnum;
        Players[k].objnum = i;
        // Ghost and cooperative starts become ordinary players whose id equals their slot, which
        // is what verify_console_object demands.
        obj->type = OBJ_PLAYER;
        obj->id = (uint8_t)k;
        k++;
    }
    NumNetPlayerPositions = k;
}

void gameseq_remove_unused_players(void)
{
    // Starts at 1 so that the first position stays. The object numbers are those stored by
    // gameseq_init_network_players, which must have run for this level.
    for (int i = 1; i < NumNetPlayerPositions && i < MAX_PLAYERS; i++)
        obj_delete(Players[i].objnum);
}

void player_restore(const player &saved, const char *pilot)
{
    char name[sizeof saved.pilot_name];
    // The name is set aside first because pilot may point into the very record that the next line
    // overwrites. All other fields, the object number included, come from the save.
    std::memcpy(name, pilot, sizeof name);
    Players[Player_num] = saved;
    std::memcpy(Players[Player_num].pilot_name, name, sizeof name);
}
