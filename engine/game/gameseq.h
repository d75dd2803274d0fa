#pragma once
// The level sequence: a single-player game started at a level, the load of
// a level and the set-up of every engine module for it, the placing of the
// player for a new life, and the engine's own ends of a level, of a life
// and of the game with the end-of-level score screen. The engine's pilot
// selection serves the engine's menu path.
//
// Level numbers: 1 to Last_level are the mission's levels, -1 to
// Last_secret_level its secret levels, 0 is no level. Every level load
// writes "Level load: ..." and "Level loaded: ..." to the run log.
#include "engine/base/fix.h"
#include "engine/world/gamestate.h"

struct object;
struct nm_item;

extern int Next_level_num;
extern int Do_appearance_effect;
// End time of the score and game-over boxes.
extern fix time_out_value;

// The level start's paging: the texture caches flushed, then the merged
// textures of every drawn side built under the boxed loading message.
void piggy_load_level_data(void);

void StartNewGame(int level);
void ResumeSavedGame(int level);
void StartNewLevel(int level);
void StartNewLevelSub(int level, int load_textures);
// Places the player for a new life.
void LoadLevel(int level);
// 1 when the game is over (the last level was finished), else 0 after
// starting the next level.
int AdvanceLevel(int secret_flag);
void PlayerFinishedLevel(int secret_flag);
void DoPlayerDead(void);
void DoEndLevelScoreGlitz(void);
// The score and game-over boxes' callback: closes them once time_out_value
// lies in the past.
void DoEndLevelScoreGlitzPoll(int nitems, nm_item *items, int *last_key, int citem);
void DoEndlevelMenu(void);
// The flash of a player object coming into the level.
void create_player_appearance_effect(object *obj);
void copy_defaults_to_robot_all(void);
// The engine's pilot selection; 0 when the platform quits or it is aborted.
int RegisterPlayer(void);
