// The song table.
#include "engine/sound/songs.h"

#include <cstdio>
#include <cstring>

#include "engine/base/calltrace.h"
#include "engine/base/datafiles.h"
#include "engine/mem/mem.h"

// Reads ZOL.SNG into a fixed table on first use; later calls return at once, and starting a song
// does no more than trigger this load.
song_info Songs[MAX_SONGS];
int Songs_initialized;

void songs_init(void)
{
    if (Songs_initialized)
        return;
    memset(Songs, 0, sizeof Songs);
    int32_t len = 0;
    uint8_t *data = zol_load_file("ZOL.SNG", &len);
    int n = 0;
    for (int32_t pos = 0; data && pos < len && n < MAX_SONGS;) {
        char line[81];
        int k = 0;
        while (pos < len && data[pos] != '\n') {
            // The tail of a long line is skipped, not kept, so it cannot be read as another song.
            if (k < 80)
                line[k++] = (char)data[pos];
            pos++;
        }
        pos++;
        line[k] = 0;
        int track;
        unsigned value;
        if (line[0] == ';' || sscanf(line, "%d %u", &track, &value) != 2)
            continue;
        snprintf(Songs[n].filename, sizeof Songs[n].filename, "CD track %d", track);
        Songs[n].track = (int16_t)track;
        Songs[n].value = (int32_t)value;
        n++;
    }
    if (data)
        d_free(data);
    // Nonzero even when no song was read, so a missing file is not looked for again.
    Songs_initialized = n > 0 ? n : 1;
}

void songs_play_song(int song, int loop)
{
    call_tracef("songs_play_song", "%d %d", song, loop);
    songs_init();
}
