// Music and ambient loops by place.
#include "engine/sound/music.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/calltrace.h"
#include "engine/base/datafiles.h"
#include "engine/base/lebytes.h"
#include "engine/base/settings.h"
#include "engine/base/shutdown.h"
#include "engine/base/timer.h"
#include "engine/mem/mem.h"
#include "engine/sound/digi.h"
#include "engine/sound/musictrack.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "platform/plat.h"

// Keeps two independent streams going, music and ambient, each with a short queue, a fade and a
// player that the audio side drains through zolmusic_pull. zolmusic_init finds the data,
// zolmusic_level_start reads the level's segment commands, and zolmusic_frame then runs a command
// when the player enters another segment. Commands mostly just change queues and fade targets; the
// frame functions at the end of zolmusic_frame carry them out, stopping what has finished and
// starting the next entry. A fade target of -1 means no fade is running.
int Music_ready, Playing, Cur_index = -1, Cur_volume, Fade_target = -1;
static fix Fade_time;
// The three arrays describe one queue, entry 0 next to play, and have to be shifted together.
int Queue_index[MUSIC_QUEUE], Queue_loops[MUSIC_QUEUE], Queue_volume[MUSIC_QUEUE], Queue_count;
int Amb_ready;
static int Amb_playing, Amb_index = -1, Amb_volume, Amb_fade_target = -1;
static fix Amb_fade_time;
static int Amb_queue_index[MUSIC_QUEUE], Amb_queue_loops[MUSIC_QUEUE], Amb_queue_volume[MUSIC_QUEUE], Amb_queue_count;
int Volume_level = 8;
// Level 0 is silent and the steps are 4096 apart; the last is 32767, the largest signed 16-bit
// value, rather than 32768.
static const int Volume_table[9] = {0, 4096, 8192, 12288, 16384, 20480, 24576, 28672, 32767};
// Indexed by segment number; code 0 means the segment has no command.
int16_t Wrp_code[900], Wrp_amb_code[900];
static uint8_t Wrp_value[900], Wrp_amb_value[900];
// Wrp_last_seg is the segment the player was last seen in, -1 when none is known yet.
// Start_pending asks zolmusic_frame for the search at level start.
static int Wrp_last_seg = -1, Start_pending;
music_script_entry Script[MUSIC_SCRIPT];
int Script_count;
static int Script_next;
whammo_entry Whammo[WHAMMO_ENTRIES];
int Zol_fix_start_music = 1, Zol_fix_wrp_sound = 1;
// Run totals.
static int Music_tracks_started, Amb_sounds_started;

static void zolmusic_stop_track(void);
static void zolmusic_stop_ambient(void);

namespace {

constexpr int WRP_SEGMENTS = 900;
constexpr fix FADE_STEP = 6553; // 0.1 s
// A 4-byte count, then an offset and a length of 4 bytes for each entry.
constexpr int WHAMMO_SIZE = 4 + WHAMMO_ENTRIES * 8;

fix Start_gametime;
// The safe-music choice the current track was opened under; music_frame compares it with the
// present one to notice a switch.
int Safe_used;
int Amb_passes;
int Set_up;
char Whammo_dat[700];
uint32_t Total_frames;
int Total_repeats, Total_underruns;

// ---- Helpers, fades and the ambient queue ----

double secs(fix t)
{
    return t / 65536.0;
}

bool track_live(void)
{
    // Playing stays set after the player has ended, until the frame function has seen its ring run
    // empty, so both are needed to tell a track that still goes on.
    return Playing && !Player.ended;
}

const char *track_name(int track)
{
    return track >= 0 && track < DISCO_TRACKS ? Disco[track].name : "";
}

// The fade of one stream; stop_fn ends what plays at volume 0.
void run_fade(int *target, fix *time, int *volume, bool playing, void (*apply)(int), void (*stop_fn)(void))
{
    if (*target < 0)
        return;
    fix now = timer_get_fixed_seconds();
    // A step time in the future or over a second old is set one step back, so a new fade or a long
    // pause gives a single step instead of a burst.
    if (now < *time || now - *time > 0x10000)
        *time = now - FADE_STEP;
    // Makes up the steps missed since the last call. Up goes by 512 and down by 2048 per 0.1 s:
    // from 32767 to silence takes 16 steps, about 1.6 s, and from 0 to 4096 takes 8.
    while (*target >= 0 && now - *time > FADE_STEP - 1) {
        *time += FADE_STEP;
        if (*volume == *target || !playing) {
            *target = -1;
            break;
        }
        if (*volume < *target)
            *volume = *volume + 512 > *target ? *target : *volume + 512;
        else
            *volume = *volume - 2048 < *target ? *target : *volume - 2048;
        // Silence ends the stream instead of leaving it running unheard, which also lets the frame
        // function start the next queue entry.
        if (*volume <= 0) {
            *target = -1;
            stop_fn();
            break;
        }
        apply(*volume);
        if (*volume == *target)
            *target = -1;
    }
}

void apply_music_volume(int v)
{
    plat_audio_music_set_volume(v);
}

void apply_amb_volume(int v)
{
    plat_audio_stream_set_volume(1, v);
}

int ambient_volume(void)
{
    int level = Config_digi_volume > 8 ? 8 : Config_digi_volume;
    return Volume_table[level];
}

// Queues an ambient entry (command bit 1).
void amb_queue(int entry, int loops)
{
    if (!Amb_ready || entry > WHAMMO_ENTRIES - 1)
        return;
    int volume = ambient_volume();
    // With the sound volume at 0 nothing is queued, so turning it up later does not bring the
    // entry back.
    if (volume == 0 || Amb_queue_count >= MUSIC_QUEUE)
        return;
    // Whatever comes before the new entry has to give way to it. Waiting entries lose their loops;
    // with an empty queue it is the playing sound that is asked to stop. When others already wait,
    // the playing one was told so before or was itself started with 0 loops.
    if (Amb_queue_count > 0) {
        for (int i = 0; i < Amb_queue_count; i++)
            Amb_queue_loops[i] = 0;
    } else if (Amb_playing) {
        music_player_set_stop(&Amb_player, 1);
    }
    Amb_queue_index[Amb_queue_count] = entry;
    Amb_queue_loops[Amb_queue_count] = loops;
    Amb_queue_volume[Amb_queue_count] = volume;
    Amb_queue_count++;
}

bool queued(const int *queue, int count, int value)
{
    for (int i = 0; i < count; i++)
        if (queue[i] == value)
            return true;
    return false;
}

// ---- Segment commands ----

void music_command(int code, int value, int segnum)
{
    // The remainder is a set of bits: 1 play, 2 flush, 4 fade out, 8 skip if queued, 16 skip if
    // playing, 32 loop without end. Code 133 is 32 + 1, so it queues the track with loops -1.
    int f = code - 100;
    if ((f & 16) && track_live() && Cur_index == value)
        return;
    if ((f & 8) && queued(Queue_index, Queue_count, value))
        return;
    if (Music_log)
        printf("MUSIC: t %.2f command %d value %d in segment %d\n", secs(GameTime), code, value, segnum);
    // Flush comes before play, or it would throw out the track just queued. With code 107 (4 + 2 +
    // 1) the queue is emptied, the new track put in it and the old one faded out; at volume 0 the
    // new one starts.
    if (f & 2)
        zolmusic_flush();
    if (f & 1)
        zolmusic_play(value, (f & 32) ? -1 : 0, 100);
    if (f & 4)
        zolmusic_fade(0);
}

void ambient_command(int code, int value, int segnum)
{
    int f = code - 200;
    if ((f & 16) && Amb_playing && !Amb_player.ended && Amb_index == value)
        return;
    if ((f & 8) && queued(Amb_queue_index, Amb_queue_count, value))
        return;
    if (Music_log)
        printf("AMBIENT: t %.2f command %d value %d in segment %d\n", secs(GameTime), code, value, segnum);
    // Unlike zolmusic_flush this leaves the playing sound alone; if bit 1 follows, amb_queue finds
    // the queue empty and asks for the stop itself.
    if (f & 2)
        Amb_queue_count = 0;
    if (f & 1)
        amb_queue(value, (f & 32) ? -1 : 0);
    if (f & 4) {
        Amb_fade_target = 0;
        Amb_fade_time = timer_get_fixed_seconds();
    }
}

// The first segment from s (breadth first) with a music command.
void level_start_search(int s)
{
    static int16_t queue[WRP_SEGMENTS];
    static uint8_t seen[WRP_SEGMENTS];
    // The arrays are static, so the marks of the last search have to go first. The caller makes
    // sure that s is a valid segment below WRP_SEGMENTS.
    memset(seen, 0, sizeof seen);
    int head = 0, tail = 0, found = -1;
    queue[tail++] = (int16_t)s;
    seen[s] = 1;
    while (head < tail) {
        int seg = queue[head++];
        // Just music codes end the search; Wrp_code can also hold ambient codes when
        // Zol_fix_wrp_sound is off.
        if (Wrp_code[seg] >= 100 && Wrp_code[seg] <= 198) {
            found = seg;
            break;
        }
        for (int k = 0; k < 6; k++) {
            int c = Segments[seg].children[k];
            // Marked when queued, not when taken out, so a segment enters the queue once at most
            // and WRP_SEGMENTS places are enough.
            if (c >= 0 && c <= Highest_segment_index && c < WRP_SEGMENTS && !seen[c]) {
                seen[c] = 1;
                queue[tail++] = (int16_t)c;
            }
        }
    }
    if (found < 0) {
        if (Music_log)
            printf("MUSIC: t %.2f level start, segment %d, no music command in %d segments that connect\n",
                   secs(GameTime), s, tail);
        return;
    }
    // head - 1 is the number of segments taken out before the found one, so 0 stands for the start
    // segment itself.
    if (Music_log)
        printf("MUSIC: t %.2f level start, segment %d, command %d value %d of segment %d at %d steps%s\n",
               secs(GameTime), s, Wrp_code[found], Wrp_value[found], found, head - 1,
               Zol_fix_start_music ? "" : " (not run: -origmusic)");
    if (!Zol_fix_start_music)
        return;
    int code = Wrp_code[found], value = Wrp_value[found];
    bool other = track_live() && Cur_index != value;
    music_command(code, value, found);
    // A different track still running, perhaps from the level before, is faded out even if the
    // command has no fade bit; otherwise the new one would wait for it to finish.
    if (other && ((code - 100) & 1)) {
        Fade_target = 0;
        Fade_time = timer_get_fixed_seconds();
    }
}

// ---- The streams each frame ----

void start_ambient_entry(void)
{
    // The entry leaves the queue before its data is read, so one that cannot be read is dropped
    // and not tried again each frame.
    int entry = Amb_queue_index[0], loops = Amb_queue_loops[0], volume = Amb_queue_volume[0];
    Amb_queue_count--;
    memmove(Amb_queue_index, Amb_queue_index + 1, sizeof(int) * (size_t)Amb_queue_count);
    memmove(Amb_queue_loops, Amb_queue_loops + 1, sizeof(int) * (size_t)Amb_queue_count);
    memmove(Amb_queue_volume, Amb_queue_volume + 1, sizeof(int) * (size_t)Amb_queue_count);
    Amb_fade_target = -1;
    const whammo_entry &w = Whammo[entry];
    uint8_t *data = (uint8_t *)d_malloc((size_t)w.length);
    FILE *f = data ? fopen(Whammo_dat, "rb") : nullptr;
    bool ok = f && fseek(f, w.offset, SEEK_SET) == 0 && fread(data, 1, (size_t)w.length, f) == (size_t)w.length;
    if (f)
        fclose(f);
    if (!ok) {
        zol_log("AMBIENT: cannot read entry %d of WHAMMO.DAT\n", entry);
        if (data)
            d_free(data);
        return;
    }
    char name[32];
    snprintf(name, sizeof name, "WHAMMO.DAT entry %d", entry);
    // Closed before it is cleared, since the memset would lose the pointers the player still
    // holds.
    zolmusic_close_player(&Amb_player);
    memset(&Amb_player, 0, sizeof Amb_player);
    if (!zolmusic_open_acm_data(&Amb_player, data, w.length, name, loops))
        return;
    Amb_index = entry;
    Amb_volume = volume;
    Amb_passes = 0;
    Amb_playing = 1;
    Amb_sounds_started++;
    plat_audio_stream_set_volume(1, volume);
    plat_audio_stream_start(1, zolmusic_pull, &Amb_player, Amb_player.rate);
    zol_log("AMBIENT: start %d, loops %d, volume %d\n", entry, loops, volume);
    if (Music_log)
        printf("AMBIENT: t %.2f start %d, loops %d, volume %d\n", secs(GameTime), entry, loops, volume);
}

void ambient_frame(void)
{
    run_fade(&Amb_fade_target, &Amb_fade_time, &Amb_volume, Amb_playing != 0, apply_amb_volume, zolmusic_stop_ambient);
    if (Amb_playing) {
        // A new pass of the loop picks up the present sound volume and cancels a fade under way.
        // This is where a changed setting reaches an ambient loop that is already playing.
        if (Amb_player.repeats != Amb_passes) {
            Amb_passes = Amb_player.repeats;
            Amb_fade_target = -1;
            Amb_volume = ambient_volume();
            if (Amb_volume == 0)
                zolmusic_stop_ambient();
            else
                plat_audio_stream_set_volume(1, Amb_volume);
        }
        // The end of decoding is not the end of the sound: the ring still holds samples to be
        // heard, so the stop waits until it is empty.
        if (Amb_playing && Amb_player.ended && Amb_player.ring_count == 0)
            zolmusic_stop_ambient();
    }
    if (!Amb_playing && Amb_queue_count > 0)
        start_ambient_entry();
}

void music_frame(void)
{
    run_fade(&Fade_target, &Fade_time, &Cur_volume, Playing != 0, apply_music_volume, zolmusic_stop_track);
    // When the safe-music choice changes during a track, the track is restarted under the new
    // choice. A running fade is left to finish first.
    if (Playing && !Player.ended && Fade_target < 0 && zolmusic_safe_choice() != Safe_used) {
        char path[700];
        int32_t size = 0;
        // The replacement is loaded just to see whether there is one, and freed at once;
        // zolmusic_start_track opens it again. If there is none, Safe_used is updated so that this
        // search does not run every frame.
        uint8_t *ogg = zolmusic_find_ogg(track_name(Cur_index), &size, path, sizeof path);
        if (ogg) {
            d_free(ogg);
            // Copied before the stop, which closes Player. A track already asked to stop restarts
            // with 0 loops, so it still gives way to the one that waits.
            int track = Cur_index, volume = Cur_volume;
            int loops = Player.stop_request ? 0 : Player.loops;
            zolmusic_stop_track();
            zolmusic_start_track(track, loops, volume);
        } else {
            Safe_used = zolmusic_safe_choice(); // no replacement: what plays stays
        }
    }
    if (Playing && Player.ended && Player.ring_count == 0)
        zolmusic_stop_track();
    // Comes after the stops above, so the next track starts in the same frame. A track that fails
    // to open has already left the queue, and the one behind it gets its turn in the next frame.
    if (!Playing && Queue_count > 0) {
        int track = Queue_index[0], loops = Queue_loops[0], volume = Queue_volume[0];
        Queue_count--;
        memmove(Queue_index, Queue_index + 1, sizeof(int) * (size_t)Queue_count);
        memmove(Queue_loops, Queue_loops + 1, sizeof(int) * (size_t)Queue_count);
        memmove(Queue_volume, Queue_volume + 1, sizeof(int) * (size_t)Queue_count);
        zolmusic_start_track(track, loops, volume);
    }
}

// ---- WHAMMO.JRG and the music script ----

void load_whammo(void)
{
    int32_t len = 0;
    uint8_t *jrg = zol_load_file("WHAMMO.JRG", &len);
    if (!jrg || !zol_find_file("WHAMMO.DAT", Whammo_dat, sizeof Whammo_dat)) {
        zol_log("AMBIENT: WHAMMO.JRG or WHAMMO.DAT is not in the data directories\n");
        if (jrg)
            d_free(jrg);
        return;
    }
    // The length is tested first, so the count and the table below are read within the file.
    if (len < WHAMMO_SIZE || read_i32le(jrg) != WHAMMO_ENTRIES) {
        zol_log("AMBIENT: WHAMMO.JRG does not have %d entries\n", WHAMMO_ENTRIES);
        d_free(jrg);
        return;
    }
    for (int i = 0; i < WHAMMO_ENTRIES; i++) {
        // Entry 0 has its offset at byte 4 and its length at byte 8, entry 1 at bytes 12 and 16.
        Whammo[i].offset = read_i32le(jrg + 4 + 8 * i);
        Whammo[i].length = read_i32le(jrg + 8 + 8 * i);
        // One bad length leaves ambient sound off altogether, because Amb_ready is set after the
        // whole table has passed. start_ambient_entry relies on this when it allocates w.length
        // bytes.
        if (Whammo[i].length < 1 || Whammo[i].length > 0x4000000) {
            zol_log("AMBIENT: entry %d of WHAMMO.JRG is not valid\n", i);
            d_free(jrg);
            return;
        }
    }
    d_free(jrg);
    Amb_ready = 1;
    Amb_queue_count = 0;
}

void read_script(const char *list)
{
    Script_count = Script_next = 0;
    const char *p = list;
    while (p && Script_count < MUSIC_SCRIPT) {
        // The list has the form time:command:value with commas between, times in seconds:
        // 1.5:101:3 becomes time 98304, command 101, value 3. Reading ends at the first item that
        // does not fit and keeps those before it. Times should rise, since zolmusic_frame takes
        // the entries in order and a late one holds up those behind it.
        float t;
        int k, v;
        if (sscanf(p, "%f:%d:%d", &t, &k, &v) != 3)
            break;
        Script[Script_count++] = music_script_entry{(fix)(t * 65536.0f), k, v};
        p = strchr(p, ',');
        if (p)
            p++;
    }
}

} // namespace

// ---- Tracks and their queue ----

void zolmusic_command(int code, int value, int segnum)
{
    // Codes outside the two ranges, such as 199, and codes for a stream that is not ready are
    // dropped without a message.
    if (code >= 100 && code <= 198 && Music_ready)
        music_command(code, value, segnum);
    else if (code >= 200 && code <= 298 && Amb_ready)
        ambient_command(code, value, segnum);
}

int zolmusic_start_track(int track, int loops, int volume)
{
    // Clearing the fade here keeps the fade-out of the last track from pulling down the new one,
    // which starts at the volume it was queued with.
    Fade_target = -1;
    Cur_volume = volume;
    Safe_used = zolmusic_safe_choice();
    if (track < 0 || track >= DISCO_TRACKS || !zolmusic_open_track(&Player, Disco[track].name, loops))
        return 0;
    Cur_index = track;
    Music_tracks_started++;
    Playing = 1;
    plat_audio_music_set_volume(volume);
    plat_audio_music_start(zolmusic_pull, &Player, Player.rate);
    const char *rep = Player.vorbis ? " (replacement)" : "";
    zol_log("MUSIC: start %d '%s'%s, loops %d, volume %d\n", track, Disco[track].name, rep, loops, volume);
    if (Music_log)
        printf("MUSIC: t %.2f start %d '%s'%s, loops %d, volume %d\n", secs(GameTime), track, Disco[track].name, rep,
               loops, volume);
    return 1;
}

static void zolmusic_stop_track(void)
{
    // The output is stopped before Player is closed further down, because zolmusic_pull reads from
    // it.
    plat_audio_music_stop();
    if (!Playing && !Player.data)
        return;
    Playing = 0;
    zol_log("MUSIC: stop %d '%s' after %u frames, %d repeats, %d underruns\n", Cur_index, track_name(Cur_index),
            Player.frames_played, Player.repeats, Player.underruns);
    if (Music_log)
        printf("MUSIC: t %.2f stop %d '%s' after %u frames (%.2f s), %d repeats, %d underruns, volume %d\n",
               secs(GameTime), Cur_index, track_name(Cur_index), Player.frames_played,
               Player.rate > 0 ? Player.frames_played / (double)Player.rate : 0.0, Player.repeats, Player.underruns,
               Cur_volume);
    // Added up before the player is closed, while its counters can still be read.
    Total_frames += Player.frames_played;
    Total_underruns += Player.underruns;
    Total_repeats += Player.repeats;
    zolmusic_close_player(&Player);
}

static void zolmusic_stop_ambient(void)
{
    plat_audio_stream_stop(1);
    // With nothing playing and no data held there is nothing to log or close, so a repeated call
    // ends here.
    if (!Amb_playing && !Amb_player.data)
        return;
    Amb_playing = 0;
    zol_log("AMBIENT: stop %d after %u frames, %d repeats, %d underruns\n", Amb_index, Amb_player.frames_played,
            Amb_player.repeats, Amb_player.underruns);
    if (Music_log)
        printf("AMBIENT: t %.2f stop %d after %u frames (%.2f s), %d repeats, %d underruns, volume %d\n",
               secs(GameTime), Amb_index, Amb_player.frames_played,
               Amb_player.rate > 0 ? Amb_player.frames_played / (double)Amb_player.rate : 0.0, Amb_player.repeats,
               Amb_player.underruns, Amb_volume);
    zolmusic_close_player(&Amb_player);
}

int zolmusic_play(int track, int loops, int percent)
{
    call_tracef("zolmusic_play", "%d %d %d", track, loops, percent);
    // The cast turns a negative track into a very large number, so one comparison covers both
    // ends. The function returns 1 when it refuses and 0 when the track is queued.
    if (!Music_ready || (unsigned)track > DISCO_TRACKS - 1 || loops < -1 || !Disco[track].name[0])
        return 1;
    int p = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    // Still scaled by 100: 50 percent at level 8 is 1638350, stored below as 16383. Less than 100
    // would come out as volume 0 and is refused.
    int volume = p * Volume_table[Volume_level];
    if (volume < 100 || Queue_count >= MUSIC_QUEUE)
        return 1;
    if (Queue_count > 0) {
        for (int i = 0; i < Queue_count; i++)
            Queue_loops[i] = 0;
    } else if (Playing) {
        music_player_set_stop(&Player, 1);
    }
    Queue_index[Queue_count] = track;
    Queue_loops[Queue_count] = loops;
    Queue_volume[Queue_count] = volume / 100;
    Queue_count++;
    return 0;
}

void zolmusic_fade(int percent)
{
    int p = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    // The percentage is of the present volume level, not of the track's current volume. A target
    // of 0 also ends the track once it is reached.
    Fade_target = p * Volume_table[Volume_level] / 100;
    Fade_time = timer_get_fixed_seconds();
}

void zolmusic_set_volume_level(int level)
{
    level = level < 0 ? 0 : level > 8 ? 8 : level;
    if (level == Volume_level)
        return;
    Volume_level = level;
    // The change is made as a fade and replaces one already running; level 0 thus fades the track
    // out and stops it. Tracks in the queue keep the volume worked out when they were queued.
    if (Music_ready) {
        Fade_target = Volume_table[level];
        Fade_time = timer_get_fixed_seconds();
    }
}

void zolmusic_flush(void)
{
    if (!Music_ready)
        return;
    // The playing track is asked to stop, not cut; music_frame ends it when its ring has run
    // empty.
    if (Playing)
        music_player_set_stop(&Player, 1);
    Queue_count = 0;
}

void zolmusic_stop(void)
{
    call_trace("zolmusic_stop");
    Fade_target = -1;
    zolmusic_stop_track();
    Amb_queue_count = 0;
    Amb_fade_target = -1;
    zolmusic_stop_ambient();
}

int zolmusic_current(void)
{
    return Music_ready && track_live() ? Cur_index : -1;
}

// ---- Start-up, levels and the frame ----

void zolmusic_init(void)
{
    call_trace("zolmusic_init");
    // Set_up makes a second call harmless until zolmusic_close clears it. The sound driver has to
    // be up first, since a board number of 0 or less ends the set-up here.
    if (Set_up || FindArg("-nosound") || digi_driver_board <= 0)
        return;
    if (FindArg("-musiclog"))
        Music_log = 1;
    if (!FindArg("-noambient"))
        load_whammo();
    if (!FindArg("-nomusic") && zolmusic_load_disco()) {
        Music_ready = 1;
        Queue_count = 0;
        Playing = 0;
        Cur_index = -1;
    }
    // Either stream is enough to go on; with neither, Set_up stays 0 and the close function is not
    // registered.
    if (!Music_ready && !Amb_ready)
        return;
    Set_up = 1;
    if (FindArg("-safemusic"))
        Safe_override = 1;
    // Read second, so -nosafemusic wins if both options are given.
    if (FindArg("-nosafemusic"))
        Safe_override = 0;
    int s = FindArg("-musicscript");
    if (s && s + 1 < Num_args)
        read_script(Args[s + 1]);
    shutdown_register(zolmusic_close);
}

void zolmusic_level_start(int level)
{
    call_tracef("zolmusic_level_start", "%d", level);
    // Cleared before the test for readiness and the file, so no command of the last level stays
    // behind.
    Wrp_last_seg = -1;
    memset(Wrp_code, 0, sizeof Wrp_code);
    memset(Wrp_value, 0, sizeof Wrp_value);
    memset(Wrp_amb_code, 0, sizeof Wrp_amb_code);
    memset(Wrp_amb_value, 0, sizeof Wrp_amb_value);
    if (!Music_ready && !Amb_ready)
        return;
    int32_t len = 0;
    uint8_t *data = zol_load_file("ZOL.WRP", &len);
    int music = 0, ambient = 0;
    if (!data) {
        zol_log("MUSIC: the file ZOL.WRP is not in the data directories\n");
    } else {
        int32_t pos = 0;
        while (pos < len) {
            char line[101];
            int n = 0;
            // Takes one line, keeping its first 100 characters and skipping the rest up to the
            // line break.
            while (pos < len && data[pos] != '\n') {
                if (n < 100)
                    line[n++] = (char)data[pos];
                pos++;
            }
            pos++;
            line[n] = 0;
            int lv, seg, x, code, value = 0;
            // Four numbers are required and a missing value counts as 0. The line "3,17 -2,133 5"
            // gives segment 17 of level 3 the code 133 with value 5.
            if (sscanf(line, "%d,%d %d,%d %d", &lv, &seg, &x, &code, &value) < 4 || lv != level || seg < 0 ||
                seg >= WRP_SEGMENTS)
                continue;
            bool is_music = code >= 100 && code <= 198, is_amb = code >= 200 && code <= 298;
            // With the switch on, a segment can hold a music and an ambient command side by side.
            // With it off they share one table, and a later line for the segment wipes the earlier
            // one, even when its own x is not -2.
            if (Zol_fix_wrp_sound) {
                if (x == -2 && is_music) {
                    Wrp_code[seg] = (int16_t)code;
                    Wrp_value[seg] = (uint8_t)value;
                } else if (x == -2 && is_amb) {
                    Wrp_amb_code[seg] = (int16_t)code;
                    Wrp_amb_value[seg] = (uint8_t)value;
                }
            } else {
                Wrp_code[seg] = 0;
                if (x == -2 && (is_music || is_amb)) {
                    Wrp_code[seg] = (int16_t)code;
                    Wrp_value[seg] = (uint8_t)value;
                }
            }
        }
        d_free(data);
        for (int s = 0; s < WRP_SEGMENTS; s++) {
            music += Wrp_code[s] >= 100 && Wrp_code[s] <= 198;
            // Ambient codes sit in one table or the other depending on that switch, so both are
            // looked at.
            ambient += (Wrp_amb_code[s] >= 200 && Wrp_amb_code[s] <= 298) || (Wrp_code[s] >= 200 && Wrp_code[s] <= 298);
        }
    }
    zol_log("MUSIC: level %d has %d music commands and %d ambient commands in ZOL.WRP\n", level, music, ambient);
    if (!Music_ready)
        return;
    // A track given by option is queued with loops -1 and takes the place of the search at level
    // start.
    int m = FindArg("-music");
    if (m && m + 1 < Num_args) {
        zolmusic_flush();
        zolmusic_play(atoi(Args[m + 1]), -1, 100);
    } else {
        Start_pending = 1;
        Start_gametime = GameTime;
    }
}

void zolmusic_frame(void)
{
    call_trace("zolmusic_frame");
    if (!Music_ready && !Amb_ready)
        return;
    if (ConsoleObject) {
        int s = ConsoleObject->segnum;
        // The search waits until game time has moved on from its value at level start.
        if (Start_pending && GameTime != Start_gametime) {
            if (s <= WRP_SEGMENTS - 1) {
                Start_pending = 0;
                if (Music_ready && s >= 0 && s <= Highest_segment_index)
                    level_start_search(s);
                // Remembered so that the start segment's command is not run a second time by the
                // branch below.
                Wrp_last_seg = s;
            }
        } else if (s >= 0 && s <= WRP_SEGMENTS - 1 && s != Wrp_last_seg) {
            // The first segment seen after a level start is just noted; commands run on crossing
            // from one segment into another.
            if (Wrp_last_seg >= 0) {
                if (Wrp_code[s])
                    zolmusic_command(Wrp_code[s], Wrp_value[s], s);
                if (Wrp_amb_code[s])
                    zolmusic_command(Wrp_amb_code[s], Wrp_amb_value[s], s);
            }
            Wrp_last_seg = s;
        }
    }
    // A loop, because several entries can fall due within one frame. The segment -1 shows in the
    // log that the command did not come from a place.
    while (Script_next < Script_count && GameTime >= Script[Script_next].time) {
        zolmusic_command(Script[Script_next].command, Script[Script_next].value, -1);
        Script_next++;
    }
    // The streams come last, so that commands given above take effect in this same frame.
    if (Amb_ready)
        ambient_frame();
    if (Music_ready)
        music_frame();
}

void zolmusic_close(void)
{
    if (Amb_ready) {
        Amb_queue_count = 0;
        Amb_fade_target = -1;
        zolmusic_stop_ambient();
        Amb_ready = 0;
        if (Zol_debug)
            zol_log("AMBIENT: %d sounds started\n", Amb_sounds_started);
    }
    if (Music_ready) {
        Fade_target = -1;
        // Stopped before the totals are printed, since the stop adds the counts of the track that
        // was still playing.
        zolmusic_stop_track();
        Queue_count = 0;
        Music_ready = 0;
        if (Zol_debug)
            zol_log("MUSIC: %d tracks started, %u frames played, %d repeats, %d underruns\n", Music_tracks_started,
                    Total_frames, Total_repeats, Total_underruns);
    }
    Set_up = 0;
}
