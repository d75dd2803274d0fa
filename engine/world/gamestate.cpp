// The game state every layer reads.
#include "engine/world/gamestate.h"

// Defines the shared globals; those without an initializer start at zero. The functions at the end
// add to the palette flash and keep each colour's running amount within FLASH_LIMIT either way.
fix GameTime;
fix FrameTime;
fix RealFrameTime;
int Game_turbo_mode;
int32_t FrameCount;
fix Min_trackable_dot;
int Zol_step_running;

int Function_mode = FMODE_MENU;
int Game_mode;
int Auto_leveling_on;
int Game_suspended;
int Zol_objects_enabled = 1;

int Zol_display_active;
int Zol_hires = 1;
int Cockpit_mode;
int Rear_view;
int Zol_infra_heat;
int Use_player_head_angles;
fix_angles Player_head_angles;

player Players[MAX_PLAYERS];
int Player_num;
int N_players = 1;
int NumNetPlayerPositions;
player_init_pos Player_init[MAX_PLAYERS];
int Player_is_dead;
uint8_t Primary_weapon, Secondary_weapon;
int Difficulty_level;

int Current_level_num;
uint8_t Zol_level_has_state[100];

int Newdemo_state;

int Physics_cheat_flag;
int Cheats_enabled;

int Endlevel_sequence;

int PaletteRedAdd, PaletteGreenAdd, PaletteBlueAdd;

static constexpr int FLASH_LIMIT = 30;

static int palette_flash_clamp(int value)
{
    return value > FLASH_LIMIT ? FLASH_LIMIT : value < -FLASH_LIMIT ? -FLASH_LIMIT : value;
}

void palette_flash_add(int red, int green, int blue)
{
    // The clamp applies to the running sum, not to the amount added: 25 plus 10 stores 30, and a
    // later -10 then gives 20.
    PaletteRedAdd = palette_flash_clamp(PaletteRedAdd + red);
    PaletteGreenAdd = palette_flash_clamp(PaletteGreenAdd + green);
    PaletteBlueAdd = palette_flash_clamp(PaletteBlueAdd + blue);
}
