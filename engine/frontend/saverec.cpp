// The save-game record's writer and description reader.
#include "engine/frontend/saverec.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/datafiles.h"
#include "engine/base/fileset.h"
#include "engine/base/lebytes.h"
#include "engine/base/safewrite.h"
#include "engine/character/character.h"
#include "engine/character/charsave.h"
#include "engine/frontend/feentry.h"
#include "engine/frontend/femenu.h"
#include "engine/mem/mem.h"
#include "engine/saves/levelstore.h"
#include "engine/saves/missions.h"
#include "engine/world/gamestate.h"
#include "engine/world/plotflags.h"

// Builds the save record in memory and puts it on disk, either straight into the user folder or as
// one file of a caller's set. Both writers get their bytes from zolfe_build_save, which lays its
// fields over the record the game was loaded from, if there is one, so the order of its writes
// matters. Reading back goes no further than the head and the description. After a write attempt
// the shared flag tells whether opening the file was the step that failed.
int Sg_open_failed;

int zolfe_build_save(uint8_t *buf, const char *description, int in_town)
{
    // A level number below 1 is stored as 1, both at byte 41 and at byte 7217.
    int level = Current_level_num < 1 ? 1 : Current_level_num;
    memset(buf, 0, SG_MAX);
    if (Fe_save_record && Fe_save_record_size >= SG_RECORD)
        memcpy(buf, Fe_save_record, SG_RECORD);
    memcpy(buf, "QGSS", 4);
    write_i32le(buf + 4, 12);
    // The carried-over record may hold a longer description, so its 20 bytes are cleared first;
    // copying at most 19 then keeps a closing zero.
    memset(buf + 8, 0, 20);
    if (description)
        for (int k = 0; k < 19 && description[k]; k++)
            buf[8 + k] = (uint8_t)description[k];
    buf[28] = (uint8_t)(in_town ? 1 : 0);
    memset(buf + 29, 0, 3);
    memcpy(buf + 32, "ZOL", 4);
    memset(buf + 36, 0, 5);
    write_i32le(buf + 41, level);
    write_i32le(buf + 49, GameTime);
    write_i32le(buf + 53, 19);
    write_i32le(buf + 133, Fe_olbrisk_mission);
    write_i32le(buf + 137, Fe_olbrisk_blurb);
    zol_char_pack(buf + SG_CHAR_BLOCK);
    write_u16le(buf + 224, 0);
    write_u16le(buf + 226, (uint16_t)Zol_char.hp);
    memcpy(buf + SG_BASE_BLOCK, Zol_char.base_block, CHAR_BLOCK_SIZE);
    zol_mission_write_save(buf);
    // Without a carried-over player block a default one is laid down. Its 174 bytes run from 7188
    // to 7361, right up to the difficulty at 7362. The level at 7217 lies inside them, so it has
    // to be written after this.
    if (memcmp(buf + SG_PLAYER_BLOCK, "RLPQ", 4) != 0) {
        memset(buf + SG_PLAYER_BLOCK, 0, 174);
        memcpy(buf + SG_PLAYER_BLOCK, "RLPQ", 4);
        buf[7192] = 14;
        buf[7194] = 25;
        write_i32le(buf + 7196, 1);
        write_i32le(buf + 7200, 2);
        write_i32le(buf + 7204, 1);
        memcpy(buf + 7208, "ZOL", 4);
    }
    buf[7217] = (uint8_t)level;
    write_i32le(buf + 7362, Difficulty_level);
    buf[7366] = Cheats_enabled ? 1 : 0;
    memset(buf + 7367, 0, 3);
    int length = SG_RECORD;
    // A town save ends with the fixed record; the lists of a level save may take 15106 - 7374 =
    // 7732 bytes.
    if (!in_town)
        length += zolstate_write_save_lists(buf + SG_RECORD, SG_MAX - SG_RECORD);
    return length;
}

int zolfe_write_save(int slot, const char *description, int in_town)
{
    uint8_t *buf = (uint8_t *)mem_malloc(SG_MAX, "save record", __FILE__, __LINE__, 1);
    if (!buf)
        return 0;
    int length = zolfe_build_save(buf, description, in_town);
    char name[16], path[600];
    snprintf(name, sizeof name, "SG%d.SG", slot);
    zol_user_path(path, sizeof path, name);
    int err = safe_write_file(path, buf, (size_t)length);
    Sg_open_failed = err != 0 && Safe_write_failed_step == SAFE_WRITE_OPEN;
    mem_free(buf);
    const char *what = err == 0 ? "wrote" : "cannot write";
    zol_log("Front end: %s %s: '%s', %d bytes\n", what, name, Zol_char.name, length);
    printf("Front end: %s %s: '%s', %d bytes\n", what, name, Zol_char.name, length);
    return err == 0;
}

int zolfe_stage_save(file_set &set, int slot, const char *description, int in_town)
{
    // Cleared before the early returns, so a set that had already failed does not show an open
    // failure from an earlier save.
    Sg_open_failed = 0;
    if (set.err)
        return 0;
    uint8_t *buf = (uint8_t *)mem_malloc(SG_MAX, "save record", __FILE__, __LINE__, 1);
    if (!buf) {
        set.err = ENOMEM;
        set.failed = "no memory for the save record";
        return 0;
    }
    int length = zolfe_build_save(buf, description, in_town);
    char name[16];
    snprintf(name, sizeof name, "SG%d.SG", slot);
    int ok = fileset_write(set, name, buf, (size_t)length);
    Sg_open_failed = !ok && Safe_write_failed_step == SAFE_WRITE_OPEN;
    mem_free(buf);
    return ok ? length : 0;
}

int zolfe_read_save_head(int slot, char *out)
{
    char name[16], path[600];
    snprintf(name, sizeof name, "SG%d.SG", slot);
    if (!zol_user_find(name, path, sizeof path) && !zol_find_file(name, path, sizeof path))
        return 0;
    FILE *f = fopen(path, "rb");
    if (!f)
        return 0;
    uint8_t head[28];
    size_t got = fread(head, 1, sizeof head, f);
    fclose(f);
    // A file shorter than 28 bytes is refused here, before its unread bytes could be compared.
    if (got != sizeof head || memcmp(head, "QGSS", 4) != 0 || read_i32le(head + 4) != 12)
        return 0;
    memcpy(out, head + 8, 20);
    out[20] = 0;
    return 1;
}
