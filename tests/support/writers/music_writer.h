#pragma once
// The music data for tests and the fixture: DISCO.JRG (40 track names) and
// the fixture's short ACM tracks.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// DISCO.JRG: count 40, then 40 entries of a 16-byte name and an i32.
std::vector<uint8_t> disco_jrg(const std::vector<std::string> &names);
// WHAMMO.JRG: count 74, then offset and length of each entry (entries past
// the list repeat the first).
std::vector<uint8_t> whammo_jrg(const std::vector<std::pair<int32_t, int32_t>> &entries);
// A tone of `frames` frames (both channels the same when stereo) whose
// samples the decoder gives back exactly.
std::vector<int16_t> music_tone(int frames, int channels, int period);
// The fixture's tracks: DISCO.JRG with entry 0 "Forest.acm" (mono, 11025
// Hz), entry 3 "TRACK03.ACM" (stereo, 22050 Hz, 0.75 s), entry 1 empty;
// WHAMMO.JRG and WHAMMO.DAT with three real loops; ZOL.WRP's music and
// ambient lines for GSINN; ZOL.SNG with three songs.
void write_fixture_music(const std::string &data_dir);
// The high-detail set's replacement of track 3 (music/TRACK03.ogg, a tone
// at 22050 Hz, stereo), made by oggenc; 0 with a notice when oggenc fails.
int write_fixture_music_replacement(const std::string &hd_dir);
// Frames of fixture track 3 and its samples (stereo, interleaved).
std::vector<int16_t> fixture_track3_samples(void);
