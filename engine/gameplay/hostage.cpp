// Hostage slots, their drawing and their rescue.
#include "engine/gameplay/hostage.h"

#include <cstring>

#include "engine/base/error.h"
#include "engine/base/text.h"
#include "engine/data/tblengine.h"
#include "engine/world/gamestate.h"
#include "engine/sound/digi.h"
#include "engine/base/msgsink.h"
#include "engine/gameplay/objdraw.h"
#include "engine/world/object.h"

// Ties each hostage object to a slot through a two-way link: the slot keeps the object's index and
// signature, and the object's id holds the slot. No slot is released explicitly; hostage_is_valid
// tests the link anew, and a slot whose object is gone counts as free for hostage_init_info.
// hostage_init_all has to run before the first use, since zeroed slots would name object 0.
static hostage_data Hostages[MAX_HOSTAGES];

constexpr const char *HOSTAGE_SRC = "engine/main/hostage";
constexpr int SOUND_HOSTAGE_RESCUED = 91;
constexpr int TXT_HOSTAGE_RESCUED = 445;
constexpr int HOSTAGE_FLASH = 25;

void hostage_init(void) {}

void hostage_init_all(void)
{
    for (hostage_data &h : Hostages) {
        h.objnum = -1;
        h.objsig = -1;
        h.vclip_num = -1;
        h.text[0] = 0;
    }
}

int hostage_is_valid(int slot)
{
    if (slot < 0 || slot >= MAX_HOSTAGES)
        return 0;
    const hostage_data &h = Hostages[slot];
    if (h.objnum < 0 || h.objnum > Highest_object_index)
        return 0;
    const object &o = Objects[h.objnum];
    // The signature exposes an object index that was reused for another object, and the id
    // confirms the link from the other side.
    return o.type == OBJ_HOSTAGE && o.signature == h.objsig && o.id == slot;
}

int hostage_object_is_valid(int objnum)
{
    if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_HOSTAGE)
        return 0;
    // The id is tested before it serves as a slot index.
    return Objects[objnum].id < MAX_HOSTAGES && hostage_is_valid(Objects[objnum].id);
}

int hostage_get_next_slot(void)
{
    for (int i = 0; i < MAX_HOSTAGES; i++)
        if (!hostage_is_valid(i))
            return i;
    return MAX_HOSTAGES;
}

void hostage_init_info(int objnum)
{
    int i = hostage_get_next_slot();
    // A full table makes the search return MAX_HOSTAGES, one past the last slot, which must not be
    // written.
    ASSERT(i > -1 && i < MAX_HOSTAGES, "i > -1", HOSTAGE_SRC);
    Hostages[i].objnum = (int16_t)objnum;
    Hostages[i].objsig = Objects[objnum].signature;
    Hostages[i].vclip_num = -1;
    Hostages[i].text[0] = 0;
    Objects[objnum].id = (uint8_t)i;
}

void hostage_remove_char(char *s, int ch)
{
    if (char *p = std::strchr(s, ch))
        *p = 0;
}

void draw_hostage(object *obj)
{
    ASSERT(obj->id < MAX_HOSTAGES, "obj->id < MAX_HOSTAGES", HOSTAGE_SRC);
    const vclip_info_t *vci = &obj->rtype.vclip_info;
    // Both indices are used in the clip table below, so a bad one skips the drawing.
    if (vci->clip_id < 0 || vci->clip_id >= MAX_VCLIPS || vci->frame_index < 0 || vci->frame_index >= VCLIP_MAX_FRAMES)
        return;
    draw_object_tmap_rod(obj, Vclip[vci->clip_id].frames[vci->frame_index], 1);
}

void hostage_rescue(int slot)
{
    if (slot < 0 || slot >= MAX_HOSTAGES) {
        _Int3(HOSTAGE_SRC, 345);
        return;
    }
    palette_flash_add(0, 0, HOSTAGE_FLASH);
    // Neither the object nor the slot is touched here, and the slot's validity is not tested.
    Players[Player_num].hostages_carried++;
    if (Newdemo_state != ND_STATE_PLAYBACK)
        digi_play_sample(SOUND_HOSTAGE_RESCUED, F1_0);
    zol_msg_engine("%s", engine_text(TXT_HOSTAGE_RESCUED));
}
