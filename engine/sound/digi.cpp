// Sound effects and sound objects.
#include "engine/sound/digi.h"

#include <cstdio>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/calltrace.h"
#include "engine/base/error.h"
#include "engine/base/fix.h"
#include "engine/base/settings.h"
#include "engine/base/shutdown.h"
#include "engine/data/piggy.h"
#include "engine/data/tblengine.h"
#include "engine/sound/music.h"
#include "engine/world/gamehooks.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "platform/plat.h"

// Plays sound effects as mixer voices in two ways: one-shots go through a rotating channel table,
// and looping sounds live in SoundObjects, tied to a level object or a segment side. A sound
// number is first translated to a file index, then given a volume and pan, by get_sound_loc when
// it is placed in the world, and start_voice hands it to the mixer. update_sound_objects
// recomputes volume and pan for the looping sounds, so it has to run regularly while the viewer or
// the sources move. digi_init must succeed before sounds play, and the ready() test turns most
// calls into no-ops until then. Channels and sound objects share the mixer's handles, so a handle
// newly given to one is taken away from any channel still remembering it.
int digi_driver_board;
int digi_driver_port;
int digi_driver_irq;
int digi_driver_dma;
int digi_midi_type;
int digi_midi_port;
// A 16.16 multiplier, so full effects volume is one half: vol_mul(0x10000, 32768) gives 32768.
int digi_volume = 32768;
int digi_midi_volume = 64;
int digi_max_channels = 8;
int digi_sample_rate = 11025;
int digi_timer_rate = 9943;
int Digi_initialized;
int sound_paused;
static int Zol_sound_16bit = 1;
int Zol_fix_3d_volume = 1;
static int Zol_sound_log;
static int Zol_sound_starts16, Zol_sound_starts8, Zol_sound_no_channel;
static char digi_last_midi_song[16], digi_last_melodic_bank[16], digi_last_drum_bank[16];
sound_object SoundObjects[MAX_SOUND_OBJECTS];

namespace {

// Larger than DIGI_MAX_CHANNELS, so every channel count digi_set_max_channels allows fits the
// table.
constexpr int CHANNEL_SLOTS = 32;
constexpr int CENTRE_PAN = 32767;
// Given to get_sound_loc this yields a cut-off of 320.0 and a search depth of 16 segments.
constexpr fix DEFAULT_DISTANCE = 0x1000000; // 256.0

// One request to start a voice. soundnum is the file index from digi_xlat_sound, not the game's
// sound number; volume already includes the effects volume; data points into GameSounds and is not
// owned here.
struct digi_sample {
    const uint8_t *data;
    int32_t length;
    int32_t looping;
    int32_t volume;
    int32_t soundnum;
    int32_t pan;
};

// The channel table, all -1 at start.
struct channel_table {
    // The three arrays share one index. A handle stays here after its voice has ended, until the
    // slot is reused or cleared, and the file in nums stays locked for just as long.
    int handles[CHANNEL_SLOTS];
    int nums[CHANNEL_SLOTS];
    int volumes[CHANNEL_SLOTS];
    channel_table()
    {
        for (int c = 0; c < CHANNEL_SLOTS; c++)
            handles[c] = nums[c] = volumes[c] = -1;
    }
};
channel_table Channel_table;
int *const SampleHandles = Channel_table.handles;
int *const SoundNums = Channel_table.nums;
int *const SoundVolumes = Channel_table.volumes;
int next_handle;
// Locks per sound file, one for each channel whose SoundNums entry names it. Sound objects take no
// locks.
int digi_sound_locks[MAX_SOUND_FILES];
int digi_total_locks;
int16_t next_signature;
int digi_midi_song_started;
int Objects_set_up;
int Close_registered;

// ---- Channels and file locks ----

bool ready(void)
{
    return Digi_initialized == 1 && digi_driver_board > 0;
}

bool music_allowed(void)
{
    // digi_init sets the type to 0 for -nomusic or when the device does not open, which silences
    // all the volume and song calls that ask here.
    return digi_midi_type > 0;
}

// 16.16 product rounded toward zero, saturated to the int range.
int32_t vol_mul(int32_t a, int32_t b)
{
    // The 64-bit product cannot overflow, and dividing instead of shifting is what rounds toward
    // zero: -1 times 1 gives 0, where a shift would give -1.
    int64_t p = (int64_t)a * b / 65536;
    return p > INT32_MAX ? INT32_MAX : p < INT32_MIN ? INT32_MIN : (int32_t)p;
}

// 16.16 quotient, saturated.
int32_t fix_div_sat(int32_t a, int32_t b)
{
    if (b == 0)
        return a >= 0 ? INT32_MAX : INT32_MIN;
    // Widened before the shift so that large distances keep their upper bits; 160.0 / 320.0 gives
    // 0x8000, one half.
    int64_t q = ((int64_t)a << 16) / b;
    return q > INT32_MAX ? INT32_MAX : q < INT32_MIN ? INT32_MIN : (int32_t)q;
}

void lock_file(int soundnum)
{
    if (soundnum < 0 || soundnum >= MAX_SOUND_FILES)
        return;
    // digi_total_locks counts locked files, not locks: two channels on the same file make this
    // entry 2 but add only 1 to the total.
    if (digi_sound_locks[soundnum]++ == 0)
        digi_total_locks++;
}

void unlock_file(int soundnum)
{
    if (soundnum < 0 || soundnum >= MAX_SOUND_FILES)
        return;
    Assert(digi_sound_locks[soundnum] > 0);
    // The second test keeps the count from going below zero where Assert does not stop the
    // program.
    if (digi_sound_locks[soundnum] > 0 && --digi_sound_locks[soundnum] == 0)
        digi_total_locks--;
}

// Empties one slot: the voice is stopped while its handle is still known, then the file lock is
// given back. An already empty slot passes through unchanged, so clearing twice does no harm.
void clear_channel(int c)
{
    if (SampleHandles[c] >= 0 && plat_audio_is_playing(SampleHandles[c]))
        plat_audio_stop(SampleHandles[c]);
    SampleHandles[c] = -1;
    if (SoundNums[c] >= 0)
        unlock_file(SoundNums[c]);
    SoundNums[c] = -1;
    SoundVolumes[c] = -1;
}

void reset_sounds_in_channels(void)
{
    // Covers every slot and not just the first digi_max_channels, so voices started under a higher
    // channel count are stopped too.
    for (int c = 0; c < CHANNEL_SLOTS; c++)
        clear_channel(c);
    // Only channels hold file locks, so once all are cleared each count must be back at 0.
    for (int i = 0; i < MAX_SOUND_FILES; i++)
        Assert(digi_sound_locks[i] == 0);
    next_handle = 0;
}

void clear_sound_objects(bool stop)
{
    // Zeroed flags mark an object as free; the handle is set to -1 separately because 0 passes for
    // a valid handle in this code.
    for (sound_object &o : SoundObjects) {
        if (stop && (o.flags & SOF_PLAYING))
            plat_audio_stop(o.handle);
        memset(&o, 0, sizeof o);
        o.handle = -1;
    }
}

// ---- Starting voices ----

// Starts a voice for the sample: the 16-bit data of a mono file when there
// are any, else the 8-bit data. The handle or -1.
int start_voice(const digi_sample *s)
{
    int values = 0, channels = 0, bits = 8, rate = digi_sample_rate, samples = s->length;
    // piggy_get_sound_16 is asked only while 16-bit sound is on. Without mono data holding at
    // least one value, the 8-bit data is played at digi_sample_rate.
    const int16_t *pcm = Zol_sound_16bit ? piggy_get_sound_16(s->soundnum, &values, &channels) : nullptr;
    int handle;
    if (pcm && channels == 1 && values > 0) {
        rate = piggy_get_sound_rate(s->soundnum);
        if (rate <= 0)
            rate = digi_sample_rate;
        bits = 16;
        samples = values;
        handle = plat_audio_play16(pcm, values, rate, s->volume, s->pan, s->looping);
    } else {
        handle = plat_audio_play(s->data, s->length, digi_sample_rate, s->volume, s->pan, s->looping);
    }
    // Only counts the failure; callers must check for a negative handle and undo their own
    // bookkeeping.
    if (handle < 0)
        Zol_sound_no_channel++;
    else if (bits == 16)
        Zol_sound_starts16++;
    else
        Zol_sound_starts8++;
    if (Zol_sound_log) {
        char name[16];
        piggy_get_sound_name(s->soundnum, name);
        // Cuts the name to at most 12 characters and guarantees a terminator for the printf.
        name[12] = 0;
        printf("SOUND: t %.3f file %d '%s' %d bits %d Hz %d samples volume %d pan %d loop %d handle %d\n",
               GameTime / 65536.0, s->soundnum, name, bits, rate, samples, s->volume, s->pan, s->looping, handle);
    }
    return handle;
}

// The common path of the one-shot sounds: a channel by rotation, steered by
// loudness.
int start_sound(const digi_sample *s)
{
    // A slot at -1 is used at once. Otherwise the loop ends at the first slot that is empty or
    // whose voice has finished, or it takes a slot by force.
    if (SampleHandles[next_handle] != -1) {
        int tried = 0;
        while (plat_audio_is_playing(SampleHandles[next_handle])) {
            // A playing voice is spared only when it is louder than the effects volume, which
            // takes a max_volume above 1.0: with digi_volume at 32768, a voice started at 2.0 has
            // 65536 and is passed over, while one at 1.0 has 32768 and is cut. After
            // digi_max_channels skips the current slot is cut regardless, so the loop cannot
            // circle forever among loud voices.
            if ((unsigned)SoundVolumes[next_handle] > (unsigned)digi_volume && tried < digi_max_channels) {
                next_handle = (next_handle + 1) % digi_max_channels;
                tried++;
                if (SampleHandles[next_handle] == -1)
                    break;
            } else {
                plat_audio_stop(SampleHandles[next_handle]);
                SampleHandles[next_handle] = -1;
                break;
            }
        }
    }
    // The previous sound's lock lasts until this point even if its voice ended long ago; it has to
    // go before SoundNums is overwritten or the count would never return to 0.
    if (SoundNums[next_handle] >= 0)
        unlock_file(SoundNums[next_handle]);
    SoundNums[next_handle] = -1;
    lock_file(s->soundnum);
    int handle = start_voice(s);
    if (handle < 0) {
        // No voice started, so the new lock is returned. next_handle does not advance and the next
        // sound tries the same slot.
        unlock_file(s->soundnum);
        return -1;
    }
    // The mixer can reissue the handle of a finished voice that another channel still remembers.
    // That channel gives up its claim and its lock, otherwise clearing it later would stop the new
    // voice.
    for (int c = 0; c < digi_max_channels; c++)
        if (c != next_handle && SampleHandles[c] == handle) {
            SampleHandles[c] = -1;
            if (SoundNums[c] >= 0)
                unlock_file(SoundNums[c]);
            SoundNums[c] = -1;
        }
    SampleHandles[next_handle] = handle;
    SoundNums[next_handle] = s->soundnum;
    SoundVolumes[next_handle] = s->volume;
    // Keeps next_handle within 0 to digi_max_channels - 1, which the indexing at the top of this
    // function relies on.
    next_handle = next_handle + 1 >= digi_max_channels ? 0 : next_handle + 1;
    return handle;
}

// ---- Sound objects ----

// Volume and pan of a sound at a point of a segment as the viewer hears it.
void get_sound_loc(const fix_vector *pos, int segnum, fix max_volume, fix max_distance, int *volume, int *pan)
{
    *volume = 0;
    *pan = 0;
    // Volume and pan were zeroed first, so each early return reports an inaudible sound.
    if (!Viewer)
        return;
    // The cut-off lies a quarter beyond max_distance: 256.0 becomes 320.0. The quick straight-line
    // test comes first and spares the segment search for sounds that are too far away anyway.
    fix d = (fix)((int64_t)max_distance * 5 / 4);
    fix_vector dir;
    fix straight = vm_vec_normalized_dir_quick(&dir, pos, &Viewer->pos);
    if (straight >= d)
        return;
    // Search depth in segments, one for each 16 units of max_distance: 256.0 gives 256 * 5 / 80 =
    // 16. Short ranges are raised to at least 1.
    int depth = (int)((((int64_t)max_distance * 5) / 80) >> 16);
    if (depth < 1)
        depth = 1;
    fix path = find_connected_distance(&Viewer->pos, Viewer->segnum, pos, segnum, depth, 4);
    if (path < 0)
        return;
    // Volume falls linearly with the path through the segments, not the straight line. With
    // max_volume 1.0 and a cut-off of 320.0, a path of 160.0 loses 0.5 and leaves 0.5. A
    // max_volume below 1.0 reaches silence before the cut-off.
    int64_t v = d == 0 ? (int64_t)max_volume - 0x7FFFFFFF : (int64_t)max_volume - fix_div_sat(path, d);
    if (v <= 0)
        return;
    *volume = v > INT32_MAX ? INT32_MAX : (int)v;
    // The angle is measured from the viewer's right vector, so its cosine is 1.0 for a source
    // directly right, 0 ahead or behind and -1.0 directly left.
    fixang angle = vm_vec_delta_ang_norm(&Viewer->orientation.rvec, &dir, &Viewer->orientation.uvec);
    fix s, c;
    fix_sincos(angle, &s, &c);
    if (Config_channels_reversed)
        c = -c;
    *pan = (c + 0x10000) / 2;
}

bool sample_of(int sound, digi_sample *s)
{
    // Fails for a number without a file or a file without data. On success volume is still 0 and
    // the caller must set it; the pan is centred and looping is off.
    int idx = digi_xlat_sound(sound);
    if (idx < 0 || !GameSounds[idx].data)
        return false;
    memset(s, 0, sizeof *s);
    s->data = GameSounds[idx].data;
    s->length = GameSounds[idx].length;
    s->soundnum = idx;
    s->pan = CENTRE_PAN;
    return true;
}

void start_sound_object(int i)
{
    sound_object &o = SoundObjects[i];
    // Every start takes a new signature, including restarts from update_sound_objects, so the link
    // functions read the signature only after this call.
    o.signature = next_signature++;
    digi_sample s;
    memset(&s, 0, sizeof s);
    s.data = GameSounds[o.soundnum].data;
    s.length = GameSounds[o.soundnum].length;
    s.soundnum = o.soundnum;
    s.volume = vol_mul(o.volume, digi_volume);
    s.pan = o.pan;
    s.looping = (o.flags & SOF_PLAY_FOREVER) != 0;
    o.handle = start_voice(&s);
    // The object stays in use without SOF_PLAYING, so a later change to an audible volume tries
    // again.
    if (o.handle < 0)
        return;
    o.flags |= SOF_PLAYING;
    // A channel may still remember this handle from a finished one-shot. Dropping the claim keeps
    // the channel's next reuse from cutting the looping voice.
    for (int c = 0; c < digi_max_channels; c++)
        if (SampleHandles[c] == o.handle) {
            SampleHandles[c] = -1;
            if (SoundNums[c] >= 0)
                unlock_file(SoundNums[c]);
            SoundNums[c] = -1;
        }
}

void locate(sound_object &o, const fix_vector *pos, int segnum)
{
    get_sound_loc(pos, segnum, o.max_volume, o.max_distance, &o.volume, &o.pan);
}

void update_sound_objects(void)
{
    if (!ready())
        return;
    for (int i = 0; i < MAX_SOUND_OBJECTS; i++) {
        sound_object &o = SoundObjects[i];
        if (!(o.flags & SOF_USED))
            continue;
        int old_volume = o.volume, old_pan = o.pan;
        // A sound that does not loop and has run out frees its object; a looping one is never
        // freed here for having stopped.
        if (!(o.flags & SOF_PLAY_FOREVER) && (o.flags & SOF_PLAYING) && !plat_audio_is_playing(o.handle)) {
            o.flags = 0;
            continue;
        }
        if (o.flags & SOF_LINK_TO_POS) {
            locate(o, &o.position, o.segnum_or_objnum);
        } else if (o.flags & SOF_LINK_TO_OBJ) {
            const object *obj = &Objects[o.segnum_or_objnum];
            // The object slot may have been emptied or reused since the link was made; the
            // signature tells a new occupant from the original source.
            if (obj->type == OBJ_NONE || obj->signature != o.obj_signature) {
                if ((o.flags & SOF_PLAYING) && (o.flags & SOF_PLAY_FOREVER) && plat_audio_is_playing(o.handle))
                    plat_audio_stop(o.handle);
                o.flags = 0;
                continue;
            }
            locate(o, &obj->pos, obj->segnum);
        }
        if (o.volume != old_volume) {
            // An audible object without a voice gets a fresh one here, which is how a loop returns
            // when the listener comes back into range.
            if (o.volume > 0) {
                if (o.flags & SOF_PLAYING)
                    plat_audio_set_volume(o.handle, vol_mul(o.volume, digi_volume));
                else
                    start_sound_object(i);
            } else if ((o.flags & SOF_PLAYING) && (o.flags & SOF_PLAY_FOREVER)) {
                // An inaudible loop gives its voice back to the mixer but keeps its object, so it
                // can start again later.
                plat_audio_stop(o.handle);
                o.flags &= (uint8_t)~SOF_PLAYING;
            }
        }
        // Runs after the volume step, so a voice stopped there has already lost SOF_PLAYING and
        // its old handle is not touched.
        if (o.pan != old_pan && (o.flags & SOF_PLAYING))
            plat_audio_set_pan(o.handle, o.pan);
    }
}

// The link's checks: the file index, or -1.
int link_file(int sound, fix max_volume)
{
    // Checks only that the system was initialised; the callers test digi_driver_board themselves.
    if (sound < 0 || max_volume < 0 || !Digi_initialized)
        return -1;
    int idx = digi_xlat_sound(sound);
    if (idx < 0)
        return -1;
    if (!GameSounds[idx].data) {
        Int3();
        return -1;
    }
    return idx;
}

int free_sound_object(void)
{
    // An object is free only when all its flags are 0, so code that releases one must clear the
    // whole flags field.
    for (int i = 0; i < MAX_SOUND_OBJECTS; i++)
        if (SoundObjects[i].flags == 0)
            return i;
    return -1;
}

void stop_music(void)
{
    zolmusic_flush();
    zolmusic_stop();
}

} // namespace

// ---- Start-up, reset and close ----

int digi_xlat_sound(int sound)
{
    if (sound < 0 || sound >= MAX_SOUNDS)
        return -1;
    int idx = Sounds[sound];
    // Only entries above the file range are turned into -1; a negative table entry passes through,
    // so callers test for below 0.
    return idx > MAX_SOUND_FILES - 1 ? -1 : idx;
}

// In the ordered close: stops the music and closes the device.
static void digi_close(void);

int digi_init(void)
{
    call_trace("digi_init");
    if (FindArg("-sound8"))
        Zol_sound_16bit = 0;
    if (FindArg("-soundlog"))
        Zol_sound_log = 1;
    if (plat_audio_init() < 0) {
        printf("SOUND: the audio device did not open.\n");
        // With both words at 0, ready() and music_allowed() answer false. The return value is 0
        // here as well, so callers cannot tell failure from it.
        digi_driver_board = 0;
        digi_midi_type = 0;
        return 0;
    }
    digi_driver_board = 1;
    digi_midi_type = FindArg("-nomusic") ? 0 : 1;
    // Must precede the digi_set_midi_volume call below, which merely stores the clamped value
    // while this is 0.
    Digi_initialized = 1;
    // digi_reset can bring the program through here repeatedly, but the close function is
    // registered just once.
    if (!Close_registered) {
        shutdown_register(digi_close);
        Close_registered = 1;
    }
    reset_sounds_in_channels();
    clear_sound_objects(Objects_set_up != 0);
    Objects_set_up = 1;
    digi_set_midi_volume(digi_midi_volume);
    memset(digi_sound_locks, 0, sizeof digi_sound_locks);
    digi_total_locks = 0;
    reset_sounds_in_channels();
    return 0;
}

static void digi_close(void)
{
    // Makes a second close harmless, as when digi_reset has closed the device and the registered
    // shutdown call comes later.
    if (!Digi_initialized && !digi_driver_board)
        return;
    // Cleared first, so ready() is already false while the music and the device go down.
    Digi_initialized = 0;
    digi_midi_song_started = 0;
    stop_music();
    if (Zol_sound_log)
        printf("SOUND: %d samples started with 16 bits, %d with 8 bits, %d found no channel\n", Zol_sound_starts16,
               Zol_sound_starts8, Zol_sound_no_channel);
    plat_audio_close();
    digi_driver_board = 0;
}

void digi_reset(void)
{
    call_trace("digi_reset");
    // Works as a toggle: an open system is closed and left closed, a closed one is opened. The
    // channels are cleared while the device can still stop their voices.
    if (Digi_initialized) {
        reset_sounds_in_channels();
        digi_close();
    } else {
        digi_init();
    }
}

void digi_init_sounds(void)
{
    call_trace("digi_init_sounds");
    if (!ready())
        return;
    reset_sounds_in_channels();
    clear_sound_objects(true);
}

// ---- One-shot sounds ----

int digi_play_sample(int sound, fix max_volume)
{
    call_tracef("digi_play_sample", "%d %d", sound, max_volume);
    // Recorded before the readiness check, so a demo contains the sound even when this machine
    // cannot play it.
    if (Newdemo_state == ND_STATE_RECORDING)
        Demo_rec.sound(sound);
    digi_sample s;
    if (!ready() || !sample_of(sound, &s))
        return -1;
    s.volume = vol_mul(max_volume, digi_volume);
    return start_sound(&s);
}

int digi_play_sample_once(int sound, fix max_volume)
{
    call_tracef("digi_play_sample_once", "%d %d", sound, max_volume);
    if (Newdemo_state == ND_STATE_RECORDING)
        Demo_rec.sound(sound);
    digi_sample s;
    if (!ready() || !sample_of(sound, &s))
        return -1;
    bool cut = false;
    // Stops at most one voice of the same file, searching the channels first and the sound objects
    // only when no channel matched.
    for (int c = 0; c < digi_max_channels && !cut; c++)
        if (SoundNums[c] == s.soundnum && plat_audio_is_playing(SampleHandles[c])) {
            plat_audio_stop(SampleHandles[c]);
            cut = true;
        }
    for (sound_object &o : SoundObjects)
        if (!cut && (o.flags & SOF_PLAYING) && o.soundnum == s.soundnum && plat_audio_is_playing(o.handle)) {
            plat_audio_stop(o.handle);
            cut = true;
        }
    s.volume = vol_mul(max_volume, digi_volume);
    return start_sound(&s);
}

static void play_3d(int sound, int pan, int volume)
{
    if (Newdemo_state == ND_STATE_RECORDING)
        Demo_rec.sound_3d_once(sound, pan, volume);
    digi_sample s;
    // Volumes below 10 / 65536 are dropped, which also covers the 0 that get_sound_loc reports for
    // inaudible places. The demo recording above has taken them by then.
    if (!ready() || volume < 10 || !sample_of(sound, &s))
        return;
    if (Zol_fix_3d_volume) {
        s.volume = vol_mul(volume, digi_volume);
    } else {
        // The clamp leaves only 32767 or 32768, so distance has practically no effect: at full
        // effects volume the result is 16383 or 16384.
        int v = volume < 32767 ? 32767 : volume > 32768 ? 32768 : volume;
        s.volume = (int)(((int64_t)v * digi_volume) >> 16);
    }
    s.pan = pan;
    start_sound(&s);
}

void digi_play_sample_3d(int sound, int pan, int volume, int no_dups)
{
    call_tracef("digi_play_sample_3d", "%d %d %d %d", sound, pan, volume, no_dups);
    play_3d(sound, pan, volume);
}

int digi_play_sample_handle(int sound, fix max_volume, const object *obj, fix max_distance)
{
    digi_sample s;
    if (!ready() || !sample_of(sound, &s))
        return -1;
    int volume = max_volume, pan = CENTRE_PAN;
    // Without an object the sound is centred at max_volume. With one, an inaudible result returns
    // before the demo recording, so only sounds that can be heard are recorded.
    if (obj) {
        if (!Viewer)
            return -1;
        get_sound_loc(&obj->pos, obj->segnum, max_volume, max_distance, &volume, &pan);
        if (volume <= 0)
            return -1;
    }
    if (Newdemo_state == ND_STATE_RECORDING) {
        if (obj)
            Demo_rec.sound_3d(sound, pan, volume);
        else
            Demo_rec.sound(sound);
    }
    s.volume = vol_mul(volume, digi_volume);
    s.pan = pan;
    return start_sound(&s);
}

int digi_handle_playing(int handle)
{
    return handle >= 0 && plat_audio_is_playing(handle);
}

void digi_stop_handle(int handle)
{
    if (digi_handle_playing(handle))
        plat_audio_stop(handle);
}

// ---- Linked sounds ----

// A sound at a place played once, at the volume and pan heard there.
static void play_once_at(int sound, const fix_vector *pos, int segnum, fix max_volume, fix max_distance)
{
    int volume, pan;
    get_sound_loc(pos, segnum, max_volume, max_distance, &volume, &pan);
    play_3d(sound, pan, volume);
}

// A free sound object, cleared and given its signature, playing forever
// linked (link: SOF_LINK_TO_OBJ or SOF_LINK_TO_POS) to an object or a
// segment; -1 when none is free.
static int take_sound_object(uint8_t link, int soundnum, int16_t segnum_or_objnum, fix max_volume, fix max_distance)
{
    int i = free_sound_object();
    if (i < 0)
        return -1;
    sound_object &o = SoundObjects[i];
    memset(&o, 0, sizeof o);
    o.signature = next_signature++;
    o.flags = SOF_USED | link | SOF_PLAY_FOREVER;
    o.segnum_or_objnum = segnum_or_objnum;
    o.max_volume = max_volume;
    o.max_distance = max_distance;
    o.soundnum = (int16_t)soundnum;
    o.handle = -1;
    return i;
}

static int link_to_object(int sound, int16_t objnum, int forever, fix max_volume, fix max_distance)
{
    // The checks use the file index, while a one-shot passes the original sound number on because
    // play_3d translates it again.
    int idx = link_file(sound, max_volume);
    if (idx < 0 || objnum < 0 || objnum > Highest_object_index || digi_driver_board <= 0)
        return -1;
    const object *obj = &Objects[objnum];
    // One-shots return -1 even when they play, so -1 does not by itself mean failure.
    if (!forever) {
        play_once_at(sound, &obj->pos, obj->segnum, max_volume, max_distance);
        return -1;
    }
    int i = take_sound_object(SOF_LINK_TO_OBJ, idx, objnum, max_volume, max_distance);
    if (i < 0)
        return -1;
    sound_object &o = SoundObjects[i];
    // Stored so that update_sound_objects notices when this object slot gets a different occupant.
    o.obj_signature = obj->signature;
    // Placed before starting, so the voice begins at the right volume and pan. An inaudible sound
    // is started too, at volume 0.
    locate(o, &obj->pos, obj->segnum);
    start_sound_object(i);
    return o.signature;
}

int digi_link_sound_to_object2(int sound, int16_t objnum, int forever, fix max_volume, fix max_distance)
{
    call_tracef("digi_link_sound_to_object2", "%d %d %d %d %d", sound, objnum, forever, max_volume, max_distance);
    return link_to_object(sound, objnum, forever, max_volume, max_distance);
}

int digi_link_sound_to_object(int sound, int16_t objnum, int forever, fix max_volume)
{
    call_tracef("digi_link_sound_to_object", "%d %d %d %d", sound, objnum, forever, max_volume);
    return link_to_object(sound, objnum, forever, max_volume, DEFAULT_DISTANCE);
}

static int link_to_pos(int sound, int16_t segnum, int16_t sidenum, const fix_vector *pos, int forever, fix max_volume,
                       fix max_distance)
{
    int idx = link_file(sound, max_volume);
    if (idx < 0 || !pos || segnum < 0 || segnum > Highest_segment_index || digi_driver_board <= 0)
        return -1;
    if (!forever) {
        play_once_at(sound, pos, segnum, max_volume, max_distance);
        return -1;
    }
    // The segment number goes into the field that holds the object number for object links; the
    // link flag decides how it is read.
    int i = take_sound_object(SOF_LINK_TO_POS, idx, segnum, max_volume, max_distance);
    if (i < 0)
        return -1;
    sound_object &o = SoundObjects[i];
    o.sidenum = sidenum;
    o.position = *pos;
    locate(o, pos, segnum);
    start_sound_object(i);
    return o.signature;
}

int digi_link_sound_to_pos2(int sound, int16_t segnum, int16_t sidenum, const fix_vector *pos, int forever,
                            fix max_volume, fix max_distance)
{
    call_tracef("digi_link_sound_to_pos2", "%d %d %d %d %d", sound, segnum, forever, max_volume, max_distance);
    return link_to_pos(sound, segnum, sidenum, pos, forever, max_volume, max_distance);
}

int digi_link_sound_to_pos(int sound, int16_t segnum, int16_t sidenum, const fix_vector *pos, int forever,
                           fix max_volume)
{
    call_tracef("digi_link_sound_to_pos", "%d %d %d %d %d", sound, segnum, sidenum, forever, max_volume);
    return link_to_pos(sound, segnum, sidenum, pos, forever, max_volume, DEFAULT_DISTANCE);
}

void digi_kill_sound_linked_to_segment(int segnum, int sidenum, int sound)
{
    call_tracef("digi_kill_sound_linked_to_segment", "%d %d %d", segnum, sidenum, sound);
    if (!ready())
        return;
    // Objects store file indices, so the number is translated before comparing; two sound numbers
    // sharing a file match alike.
    int idx = digi_xlat_sound(sound);
    for (sound_object &o : SoundObjects)
        if ((o.flags & SOF_USED) && (o.flags & SOF_LINK_TO_POS) && o.segnum_or_objnum == segnum &&
            o.sidenum == sidenum && o.soundnum == idx) {
            if (o.flags & SOF_PLAYING)
                plat_audio_stop(o.handle);
            o.flags = 0;
        }
}

void digi_kill_sound_linked_to_object(int objnum)
{
    call_tracef("digi_kill_sound_linked_to_object", "%d", objnum);
    if (!ready())
        return;
    // Frees every sound tied to this object number, whichever file it plays.
    for (sound_object &o : SoundObjects)
        if ((o.flags & SOF_USED) && (o.flags & SOF_LINK_TO_OBJ) && o.segnum_or_objnum == objnum) {
            if (o.flags & SOF_PLAYING)
                plat_audio_stop(o.handle);
            o.flags = 0;
        }
}

void digi_sync_sounds(void)
{
    call_trace("digi_sync_sounds");
    update_sound_objects();
}

// ---- Pause, resume and stop ----

void digi_pause_all(void)
{
    call_trace("digi_pause_all");
    if (!Digi_initialized)
        return;
    // Only the outermost pause acts; nested ones just raise the count. One-shot voices are not
    // stopped and play to their end.
    if (sound_paused == 0) {
        if (music_allowed())
            zolmusic_set_volume_level(0);
        for (sound_object &o : SoundObjects)
            if ((o.flags & SOF_USED) && (o.flags & SOF_PLAYING) && (o.flags & SOF_PLAY_FOREVER)) {
                plat_audio_stop(o.handle);
                o.flags &= (uint8_t)~SOF_PLAYING;
            }
    }
    sound_paused++;
}

void digi_resume_all(void)
{
    call_trace("digi_resume_all");
    if (!Digi_initialized)
        return;
    Assert(sound_paused > 0);
    // Only the resume that matches the first pause brings the music level back; with a count of 2
    // it merely drops to 1.
    if (sound_paused == 1 && music_allowed())
        zolmusic_set_volume_level((digi_midi_volume * 8 + 63) / 127);
    if (sound_paused > 0)
        sound_paused--;
}

void digi_stop_all(void)
{
    call_trace("digi_stop_all");
    if (!ready())
        return;
    stop_music();
    // Frees looping sounds but leaves the one-shot voices in the channels alone.
    for (sound_object &o : SoundObjects) {
        if (o.flags & SOF_PLAYING)
            plat_audio_stop(o.handle);
        o.flags = 0;
    }
}

void digi_set_max_channels(int n)
{
    digi_max_channels = n < 1 ? 1 : n > DIGI_MAX_CHANNELS ? DIGI_MAX_CHANNELS : n;
    if (ready())
        reset_sounds_in_channels();
}

// ---- Volumes and the MIDI song ----

static void set_effects_volume(int v)
{
    // Stretches 0..32767 to 0..32768 so the top setting is exactly the full multiplier: 32767
    // gives 32768 and 16384 gives 16384.
    digi_volume = v > 32767 ? 32768 : v < 0 ? 0 : (int)((int64_t)v * 32768 / 32767);
}

void digi_set_digi_volume(int volume)
{
    call_tracef("digi_set_digi_volume", "%d", volume);
    set_effects_volume(volume);
    update_sound_objects();
}

void digi_set_midi_volume(int volume)
{
    int old = digi_midi_volume;
    digi_midi_volume = volume < 0 ? 0 : volume > 127 ? 127 : volume;
    if (!music_allowed() || !Digi_initialized)
        return;
    if (old <= 0 && digi_midi_volume > 1 && !digi_midi_song_started) {
        stop_music();
        if (digi_midi_volume > 0)
            digi_midi_song_started = 1;
    }
    // Scales 0..127 to the levels 0..8, rounded to the nearest: 64 gives 575 / 127 = 4 and 127
    // gives 1079 / 127 = 8.
    zolmusic_set_volume_level((digi_midi_volume * 8 + 63) / 127);
}

void digi_set_volume(int effects, int music)
{
    digi_set_midi_volume(music);
    set_effects_volume(effects);
    update_sound_objects();
}

static void copy_name(char *dst, const char *src)
{
    // dst must hold 16 bytes. Longer names are cut to 15 characters, and a null src leaves an
    // empty name.
    snprintf(dst, 16, "%s", src ? src : "");
}

void digi_play_midi_song(const char *song, const char *melodic_bank, const char *drum_bank, int)
{
    if (!Digi_initialized || !music_allowed())
        return;
    digi_midi_song_started = 0;
    stop_music();
    if (song) {
        copy_name(digi_last_midi_song, song);
        copy_name(digi_last_melodic_bank, melodic_bank);
        copy_name(digi_last_drum_bank, drum_bank);
        // At music volume 0 the mark stays clear; digi_set_midi_volume sets it once the volume
        // rises from 0 to above 1.
        if (digi_midi_volume > 0)
            digi_midi_song_started = 1;
    }
}

void digi_restore_digi_volume(void)
{
    call_trace("digi_restore_digi_volume");
    // One configured step is 4096: 4 gives 16384, while 8 gives 32768, which set_effects_volume
    // caps at full volume.
    digi_set_digi_volume(Config_digi_volume * 4096);
}
