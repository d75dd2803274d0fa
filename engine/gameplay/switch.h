#pragma once
// The engine's triggers: a wall's trigger acts when the player's object
// passes through its side, on its linked sides (doors toggled, robot makers
// started, illusions switched) and on the player (shield damage, energy
// drain, the level's exit and secret exit). Their timers count down once a
// step, then the role-playing trigger frame runs.
#include <cstdint>

struct segment;

// Trigger flag bits.
constexpr int16_t TRIGGER_CONTROL_DOORS = 0x1;
constexpr int16_t TRIGGER_SHIELD_DAMAGE = 0x2;
constexpr int16_t TRIGGER_ENERGY_DRAIN = 0x4;
constexpr int16_t TRIGGER_EXIT = 0x8;
constexpr int16_t TRIGGER_ON = 0x10;
constexpr int16_t TRIGGER_ONE_SHOT = 0x20;
constexpr int16_t TRIGGER_MATCEN = 0x40;
constexpr int16_t TRIGGER_ILLUSION_OFF = 0x80;
constexpr int16_t TRIGGER_SECRET_EXIT = 0x100;
constexpr int16_t TRIGGER_ILLUSION_ON = 0x200;

// An object passed through the side (only the player's fires it).
void check_trigger(segment *seg, int side, int16_t objnum);
// One trigger's actions; 1 when the secret exit was taken.
int check_trigger_sub(int trigger_num, int player_num);
void triggers_frame_process(void);
// The link loops alone, over one trigger's sides; nothing for -1.
void do_link(int8_t trigger_num);
void do_matcen(int8_t trigger_num);
void do_il_on(int8_t trigger_num);
void do_il_off(int8_t trigger_num);
