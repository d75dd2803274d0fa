#pragma once
// Set-up of the robot AI for a new robot and a level, the AI's image in
// the engine's saved games, robot lunacy, the robot AI's own typed cheats
// and its empty dump hooks.
#include <cstdint>
#include <cstdio>

#include "engine/data/tabletypes.h"

// Bytes of the saved AI image.
constexpr int AI_SAVE_IMAGE_SIZE = 187388;

extern int Lunacy;
extern int Ugly_robot_cheat, Ugly_robot_texture;

void init_ai_system(void);
void init_ai_object(int objnum, int behavior, int shelter_segment);
void init_ai_objects(void);
void init_robots_for_level(void);
// The image of the whole AI state (AI_SAVE_IMAGE_SIZE bytes).
void ai_save_image(uint8_t *out);
// Checks an image with the objects it goes with (not yet restored) against
// the limits of a level of highest_segment + 1 segments, changing nothing:
// 1 when every target segment, path field and point of an AI object names
// what exists.
struct object;
int ai_image_check(const uint8_t *in, const object *objs, int n_objs, int highest_segment);
void ai_restore_image(const uint8_t *in);
int ai_save_state(FILE *f);
int ai_restore_state(FILE *f);
void do_lunacy_on(void);
void do_lunacy_off(void);
// The six keys of the first three cheats (scan codes; the game's cheat
// file gives them).
void kesh_cheat_set_keys(int cheat, const uint8_t keys[6]);
void kesh_cheat_func_1(int key);
void kesh_cheat_func_2(int key);
void kesh_cheat_func_3(int key);
void kesh_cheat_func_4(int key);
void dump_ai_objects_all(void);
void force_dump_ai_objects_all(const char *msg);
void turn_off_ai_dump(void);
