#pragma once
// The engine's hostages: objects of type HOSTAGE drawn as animated rods,
// tied to one of ten slots by the object's id and signature; touching one
// rescues it.
#include <cstdint>

struct object;

constexpr int MAX_HOSTAGES = 10;
constexpr int HOSTAGE_MESSAGE_LEN = 30;

struct hostage_data {
    int16_t objnum;    // -1 none
    int32_t objsig;    // -1 none
    int16_t vclip_num; // -1
    char text[HOSTAGE_MESSAGE_LEN];
};

void hostage_init(void);
// Every slot empty.
void hostage_init_all(void);
// Puts the object into the first slot that is not valid; its id becomes
// the slot's index.
void hostage_init_info(int objnum);
// The first slot that is not valid, MAX_HOSTAGES when all are.
int hostage_get_next_slot(void);
// 1 when the slot names a live hostage of that id and signature.
int hostage_is_valid(int slot);
int hostage_object_is_valid(int objnum);
// Ends the text at the first ch.
void hostage_remove_char(char *s, int ch);
void draw_hostage(object *obj);
// The player rescues the hostage of the slot.
void hostage_rescue(int slot);
