// Sound requests passed to the sound module's entry points.
#include "engine/world/soundreq.h"

// Forwards each request to the matching function pointer in one shared table and supplies a
// neutral answer when that pointer is null. The table has static storage, so its pointers start as
// null and requests made before it is filled are harmless. Each function tests only its own entry,
// so a partly filled table works too. The fallback differs with the meaning of the result, so it
// must be chosen anew for each added request.
sound_requests Sound_req;

// Without an entry the result is -1, as for a sound that did not start, so a caller must test it
// before using it as a handle.
int snd_play_sample(int sound, fix max_volume)
{
    return Sound_req.play_sample ? Sound_req.play_sample(sound, max_volume) : -1;
}

int snd_play_sample_once(int sound, fix max_volume)
{
    return Sound_req.play_sample_once ? Sound_req.play_sample_once(sound, max_volume) : -1;
}

int snd_link_to_object(int sound, int16_t objnum, int forever, fix max_volume)
{
    return Sound_req.link_to_object ? Sound_req.link_to_object(sound, objnum, forever, max_volume) : -1;
}

int snd_link_to_object2(int sound, int16_t objnum, int forever, fix max_volume, fix max_distance)
{
    return Sound_req.link_to_object2 ? Sound_req.link_to_object2(sound, objnum, forever, max_volume, max_distance)
                                     : -1;
}

int snd_link_to_pos(int sound, int16_t segnum, int16_t sidenum, const fix_vector *pos, int forever, fix max_volume)
{
    return Sound_req.link_to_pos ? Sound_req.link_to_pos(sound, segnum, sidenum, pos, forever, max_volume) : -1;
}

int snd_link_to_pos2(int sound, int16_t segnum, int16_t sidenum, const fix_vector *pos, int forever,
                     fix max_volume, fix max_distance)
{
    return Sound_req.link_to_pos2
               ? Sound_req.link_to_pos2(sound, segnum, sidenum, pos, forever, max_volume, max_distance)
               : -1;
}

// With no entry there is nothing linked to end, so the request is simply dropped.
void snd_kill_linked_to_object(int objnum)
{
    if (Sound_req.kill_linked_to_object)
        Sound_req.kill_linked_to_object(objnum);
}

void snd_kill_linked_to_segment(int segnum, int sidenum, int sound)
{
    if (Sound_req.kill_linked_to_segment)
        Sound_req.kill_linked_to_segment(segnum, sidenum, sound);
}

void snd_stop_all(void)
{
    if (Sound_req.stop_all)
        Sound_req.stop_all();
}

// The fallback is 1, not 0 or -1, because 0 would tell the caller that the track was queued.
int snd_music_play(int track, int loops, int percent)
{
    return Sound_req.music_play ? Sound_req.music_play(track, loops, percent) : 1;
}

void snd_music_stop(void)
{
    if (Sound_req.music_stop)
        Sound_req.music_stop();
}

void snd_foot_creature(object *creature)
{
    if (Sound_req.foot_creature)
        Sound_req.foot_creature(creature);
}

void snd_miss_sound_creature(object *creature, int weapon)
{
    if (Sound_req.miss_creature)
        Sound_req.miss_creature(creature, weapon);
}

int snd_end_credits(void) { return Sound_req.end_credits ? Sound_req.end_credits() : 0; }

// Answers 0 without an entry, so the miss sounds count as switched off.
int snd_miss_sound_ready(void) { return Sound_req.miss_ready ? Sound_req.miss_ready() : 0; }

// Here 0 means that no whoosh started; -1 would read as true in a plain test.
int snd_miss_sound_player(const char *reason, int weapon)
{
    return Sound_req.miss_player ? Sound_req.miss_player(reason, weapon) : 0;
}

void snd_miss_sound_player_stop(const char *reason)
{
    if (Sound_req.miss_player_stop)
        Sound_req.miss_player_stop(reason);
}

void snd_set_effects_volume(int volume)
{
    if (Sound_req.set_effects_volume)
        Sound_req.set_effects_volume(volume);
}

void snd_restore_effects_volume(void)
{
    if (Sound_req.restore_effects_volume)
        Sound_req.restore_effects_volume();
}
