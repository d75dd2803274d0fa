// The engine sections of the tables: textures, animation clips (vclips,
// eclips, wall clips), sounds, interface bitmaps and object bitmaps.
#include "engine/data/tblengine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/2d/gr.h"
#include "engine/base/strutil.h"
#include "engine/data/archive_seam.h"
#include "engine/data/bmread.h"
#include "engine/data/tblstore.h"

// Fills the engine's texture, clip, sound and object bitmap arrays from the words of the tables. A
// section word picks the mode in bm_flag and resets settings of that section, keywords then store
// values in file-level variables, and a following asset name makes bm_engine_word build a record
// from them. Most keywords must therefore stand before the name they apply to, but lighting,
// damage and volatile change the texture defined last. bm_engine_reset has to run first, because
// the readers tell free records by the -1 it writes. Bad input is reported through bm_report and
// reading goes on.
tmap_info TmapInfo[MAX_TEXTURES];
uint16_t Textures[MAX_TEXTURES];
int NumTextures;
int16_t texture_count;
vclip Vclip[MAX_VCLIPS];
int Num_vclips;
eclip Effects[MAX_EFFECTS];
int Num_effects;
wclip WallAnims[MAX_WALL_ANIMS];
int Num_wall_anims;
// Indexed by the table's sound number; the value is the archive's sound index, or SOUND_NONE.
uint16_t Sounds[MAX_SOUNDS];
uint16_t AltSounds[MAX_SOUNDS];
int16_t ObjBitmaps[MAX_OBJ_BITMAPS];
// Entries are indexes into ObjBitmaps, not bitmaps. Through this extra step several model entries
// can share one slot, and changing that slot changes them all.
int16_t ObjBitmapPtrs[MAX_OBJ_BITMAPS];
int N_ObjBitmaps, N_ObjBitmapPtrs;
int Dead_modelnums[256], Dying_modelnums[256];
uint8_t bm_flag = 255;

// ---- File and texture names ----

// A file name cut after its last '/', ':' or '\\' and before its last '.',
// at most max characters.
static void cut_name(const char *name, char *out, int max)
{
    const char *base = name;
    for (const char *p = name; *p; p++)
        if (*p == '/' || *p == ':' || *p == '\\')
            base = p + 1;
    // The dot is searched from base on, so one in a folder name does not count: "art.old/rock"
    // gives "rock".
    const char *dot = std::strrchr(base, '.');
    str_copy_n(out, (size_t)max + 1, base, dot ? (size_t)(dot - base) : std::strlen(base));
}

// A texture name: the first 12 characters, cut at the first '.'.
static void texture_name(char out[13], const char *word)
{
    str_copy(out, 13, word);
    char *dot = std::strchr(out, '.');
    if (dot)
        *dot = 0;
}

// ---- Bitmaps and textures ----

static int16_t clip_num, clip_count, frames;
static float clip_time;
// Set for a name that stands for a whole animation. The clip readers clear it once used, so it
// holds for one name.
static int abm_flag;
// Light value of the clip; a negative one also marks its bitmaps as drawn without lighting.
static float vlighting;
static int rod_flag, obj_eclip;
static char dest_bm[64];
// Tells whether the current eclip has a destroyed look; dest_bm is read only when this is set.
static int have_dest_bm;
static int dest_vclip, dest_eclip, crit_clip, crit_flag;
static fix dest_size;
static int16_t sound_num;
static int tmap1_flag;
static int16_t wall_open_sound, wall_close_sound, wall_explodes, wall_blastable, wall_hidden;
static const char *arg; // the word being read

static void set_lighting_flag(int bitmap)
{
    Bm_archive->bitmap_flag(bitmap, BM_FLAG_NO_LIGHTING, vlighting < 0);
}

// Index 0 means "not found". It is reported but still returned, so callers store 0 and the
// numbering of later entries does not shift.
int bm_load_sub(const char *name)
{
    char cut[20];
    cut_name(name, cut, 19);
    int i = Bm_archive->find_bitmap(cut);
    if (i == 0)
        bm_report("bitmap '%s' is not in the EGG archive", name);
    return i;
}

// Frames are looked up as name#0, name#1 and so on until the first gap: with fire#0, fire#1 and
// fire#3 present, the count is 2. out must hold VCLIP_MAX_FRAMES entries. The count is at least 1,
// even when nothing is found, because callers divide by it.
static void ab_load(const char *name, uint16_t *out, int *count)
{
    char cut[20], frame[32];
    cut_name(name, cut, 19);
    int n = 0;
    for (; n < VCLIP_MAX_FRAMES; n++) {
        std::snprintf(frame, sizeof frame, "%s#%d", cut, n);
        int i = Bm_archive->find_bitmap(frame);
        if (i == 0)
            break;
        out[n] = (uint16_t)i;
    }
    if (n == 0) {
        bm_report("animation '%s' is not in the EGG archive", name);
        out[0] = 0;
        n = 1;
    }
    *count = n;
}

// Adds one entry to ObjBitmapPtrs for a model's texture word. A plain name gets a new ObjBitmaps
// slot and its archive index is returned; a word such as "%5" refers to eclip 5 and returns -1, as
// does a full table.
int load_polymodel_bitmap(const char *word)
{
    if (N_ObjBitmaps > MAX_OBJ_BITMAPS - 1 || N_ObjBitmapPtrs > MAX_OBJ_BITMAPS - 1) {
        bm_report("too many object bitmaps (%d)", MAX_OBJ_BITMAPS);
        return -1;
    }
    if (word[0] == '%') {
        int n = bm_atoi(word + 1);
        if (n > MAX_EFFECTS - 1 || n < 0) {
            bm_report("eclip number %d of an object bitmap is too high", n);
            n = 0;
        }
        // The first reference to an eclip reserves its slot, and later ones reuse it. The slot can
        // be reserved before the eclip is read; bm_read_eclip then fills it when obj_eclip is set.
        if (Effects[n].changing_object_texture == -1) {
            Effects[n].changing_object_texture = (int16_t)N_ObjBitmaps;
            N_ObjBitmaps++;
        }
        ObjBitmapPtrs[N_ObjBitmapPtrs++] = Effects[n].changing_object_texture;
        return -1;
    }
    char cut[20];
    cut_name(word, cut, 19);
    int i = Bm_archive->find_bitmap(cut);
    if (i == 0)
        bm_report("bitmap '%s' is not in the EGG archive", word);
    ObjBitmaps[N_ObjBitmaps] = (int16_t)i;
    ObjBitmapPtrs[N_ObjBitmapPtrs] = (int16_t)N_ObjBitmaps;
    N_ObjBitmaps++;
    N_ObjBitmapPtrs++;
    return i;
}

// Does no range check, so callers make sure of room first. The count moves on last, which is why
// callers that need the new texture's number read texture_count before the call.
static void new_texture(int bitmap, const char *word)
{
    Textures[texture_count] = (uint16_t)bitmap;
    texture_name(TmapInfo[texture_count].filename, word);
    texture_count++;
    NumTextures = texture_count;
}

static void bm_define_texture(void)
{
    // The highest count let through is 2498, so index 2499 stays unused.
    if (texture_count > MAX_TEXTURES - 2) {
        bm_report("too many textures (%d)", MAX_TEXTURES);
        return;
    }
    new_texture(bm_load_sub(arg), arg);
}

// ---- Animation clips ----

// Play and frame time of a clip from `time` and its frame count.
static void clip_play_time(vclip *vc)
{
    vc->play_time = bm_to_fix(clip_time);
    // num_frames must be set and not zero by now; the clip readers store it before they come here.
    vc->frame_time = vc->play_time / vc->num_frames;
}

// The timing, light and sound of a vclip; a set rod_flag marks it a rod.
static void vclip_settings(vclip *vc)
{
    clip_play_time(vc);
    vc->light_value = bm_to_fix(vlighting);
    vc->sound_num = sound_num;
    // Cleared on use, so the rod setting does not carry over to the next clip.
    if (rod_flag) {
        rod_flag = 0;
        vc->flags |= 1;
    }
}

// Reads a vclip in one of two ways: with abm_flag, one name loads the whole animation; otherwise
// each name adds one frame, with clip_count as its position.
static void bm_read_vclip(void)
{
    if (clip_num > MAX_VCLIPS - 1 || clip_num < 0) {
        bm_report("vclip number %d is too high", clip_num);
        abm_flag = 0;
        return;
    }
    // Covers the highest number seen. Numbers skipped in between keep num_frames at -1.
    if (Num_vclips < clip_num + 1)
        Num_vclips = clip_num + 1;
    vclip *vc = &Vclip[clip_num];
    int in_use = vc->num_frames >= 0;
    if (abm_flag) {
        abm_flag = 0;
        // A second definition is reported but still replaces the first.
        if (in_use)
            bm_report("AB_Vclip %d is already used!", clip_num);
        int count;
        ab_load(arg, vc->frames, &count);
        vc->num_frames = count;
        vclip_settings(vc);
        for (int i = 0; i < count; i++)
            set_lighting_flag(vc->frames[i]);
        clip_count = (int16_t)count;
        return;
    }
    // Only the first frame can show a clash, since that frame itself sets num_frames and later
    // ones find it set.
    if (in_use && clip_count == 0)
        bm_report("Vclip %d is already used!", clip_num);
    // The last test refuses names beyond the announced number: with frames at 3, clip_count 0, 1
    // and 2 pass and a fourth name is reported.
    if (frames < 1 || frames > VCLIP_MAX_FRAMES || frames <= clip_count) {
        bm_report("vclip %d: bad frame count", clip_num);
        return;
    }
    int bm = bm_load_sub(arg);
    vc->frames[clip_count] = (uint16_t)bm;
    // The full count is stored with the first frame already, so the frame time is right from the
    // start.
    vc->num_frames = frames;
    vclip_settings(vc);
    set_lighting_flag(bm);
    clip_count++;
}

static void eclip_texture(eclip *ec, int bitmap)
{
    // Both lines need the number of the texture about to be made, so they must come before
    // new_texture raises texture_count.
    ec->changing_wall_texture = texture_count;
    TmapInfo[texture_count].eclip_num = clip_num;
    new_texture(bitmap, arg);
}

// Works like bm_read_vclip, but also ties the clip to a wall texture or an object bitmap slot and
// records what the surface turns into when destroyed.
static void bm_read_eclip(void)
{
    if (clip_num > MAX_EFFECTS - 1 || clip_num < 0) {
        bm_report("eclip number %d is too high", clip_num);
        abm_flag = 0;
        return;
    }
    // One name can add two textures, the animated one and the destroyed one, so there must be room
    // for both.
    if (texture_count + 2 > MAX_TEXTURES - 1) {
        bm_report("too many textures (%d)", MAX_TEXTURES);
        return;
    }
    if (Num_effects < clip_num + 1)
        Num_effects = clip_num + 1;
    eclip *ec = &Effects[clip_num];
    ec->flags = 0;
    if (abm_flag) {
        abm_flag = 0;
        int count;
        ab_load(arg, ec->vc.frames, &count);
        ec->vc.num_frames = count;
        clip_play_time(&ec->vc);
        set_lighting_flag(ec->vc.frames[0]);
        // An object clip puts its first frame in an ObjBitmaps slot, the one a model reserved
        // earlier or a new one. Otherwise the first frame becomes a wall texture, except for a
        // critical clip, which gets none.
        if (obj_eclip) {
            if (ec->changing_object_texture == -1 && N_ObjBitmaps <= MAX_OBJ_BITMAPS - 1)
                ec->changing_object_texture = (int16_t)N_ObjBitmaps++;
            if (ec->changing_object_texture >= 0)
                ObjBitmaps[ec->changing_object_texture] = (int16_t)ec->vc.frames[0];
        } else if (!crit_flag) {
            eclip_texture(ec, ec->vc.frames[0]);
        }
        for (int i = 1; i < count; i++)
            set_lighting_flag(ec->vc.frames[i]);
        clip_count = (int16_t)count;
    } else {
        if (frames < 1 || frames > VCLIP_MAX_FRAMES || frames <= clip_count) {
            bm_report("eclip %d: bad frame count", clip_num);
            return;
        }
        int bm = bm_load_sub(arg);
        ec->vc.frames[clip_count] = (uint16_t)bm;
        ec->vc.num_frames = frames;
        clip_play_time(&ec->vc);
        set_lighting_flag(bm);
        // Only the first frame becomes a texture; the others are reached through vc.frames.
        if (clip_count == 0)
            eclip_texture(ec, bm);
        clip_count++;
    }
    ec->crit_clip = crit_clip;
    ec->sound_num = sound_num;
    if (have_dest_bm) {
        char name[13];
        // TmapInfo holds names cut in the same way, so the wanted name has to be cut too before it
        // can match.
        texture_name(name, dest_bm);
        int t = 0;
        while (t < texture_count && !str_caseeq(TmapInfo[t].filename, name))
            t++;
        // The destroyed look is added as a texture if no earlier one has its name. When a clip is
        // read frame by frame, the first name adds it and the next ones find it.
        if (t == texture_count)
            new_texture(bm_load_sub(dest_bm), dest_bm);
        ec->dest_bm_num = t;
        // Missing values are reported, yet the clip keeps the -1 values and stays defined.
        if (dest_vclip == -1 || dest_size == -1)
            bm_report("eclip %d: destruction vclip or size is missing", clip_num);
        ec->dest_vclip = dest_vclip;
        ec->dest_eclip = dest_eclip;
        ec->dest_size = dest_size;
    } else {
        ec->dest_bm_num = -1;
        ec->dest_eclip = -1;
    }
    if (crit_flag)
        ec->flags |= 1;
}

// Play time, frame count and sounds of a wall clip; Num_wall_anims covers it.
static void wclip_settings(wclip *wc, int count)
{
    wc->play_time = bm_to_fix(clip_time);
    wc->num_frames = (int16_t)count;
    wc->open_sound = wall_open_sound;
    wc->close_sound = wall_close_sound;
    if (Num_wall_anims < clip_num + 1)
        Num_wall_anims = clip_num + 1;
}

// Unlike the other clips, a wall clip stores texture numbers in its frames, so each frame also
// becomes a texture of its own.
static void bm_read_wclip(void)
{
    if (clip_num > MAX_WALL_ANIMS - 1 || clip_num < 0) {
        bm_report("wall clip number %d is too high", clip_num);
        abm_flag = 0;
        return;
    }
    wclip *wc = &WallAnims[clip_num];
    // The flags are rebuilt from the current settings on each name, so frames of one clip agree as
    // long as the keywords don't change between them.
    wc->flags = 0;
    if (wall_explodes)
        wc->flags |= 1;
    if (wall_blastable)
        wc->flags |= 2;
    if (wall_hidden)
        wc->flags |= 8;
    if (tmap1_flag)
        wc->flags |= 4;
    int in_use = wc->num_frames >= 0;
    if (abm_flag) {
        if (in_use)
            bm_report("AB_Wall clip %d is already used!", clip_num);
        abm_flag = 0;
        // ab_load may write 30 frames while a wclip holds 20, so they go to a local array first
        // and the count is cut after.
        uint16_t fr[VCLIP_MAX_FRAMES];
        int count;
        ab_load(arg, fr, &count);
        if (count > MAX_CLIP_FRAMES) {
            bm_report("wall clip %d has %d frames, %d are used", clip_num, count, MAX_CLIP_FRAMES);
            count = MAX_CLIP_FRAMES;
        }
        // Checked for the whole clip before any texture is added, so a full table never leaves
        // half a clip behind.
        if (texture_count + count > MAX_TEXTURES - 1) {
            bm_report("too many textures (%d)", MAX_TEXTURES);
            return;
        }
        wclip_settings(wc, count);
        char cut[20];
        cut_name(arg, cut, 19);
        str_copy(wc->filename, sizeof wc->filename, cut);
        for (int i = 0; i < count; i++) {
            set_lighting_flag(fr[i]);
            Textures[texture_count] = fr[i];
            // The frames get consecutive texture numbers: with texture_count at 40, three frames
            // become textures 40, 41 and 42, named after the clip with #0 to #2.
            wc->frames[i] = texture_count;
            char fname[40];
            std::snprintf(fname, sizeof fname, "%s#%d", cut, i);
            str_copy(TmapInfo[texture_count].filename, 13, fname);
            texture_count++;
        }
        NumTextures = texture_count;
        return;
    }
    if (in_use && clip_count == 0)
        bm_report("Wall Clip %d is already used!", clip_num);
    if (frames < 1 || frames > MAX_CLIP_FRAMES || frames <= clip_count) {
        bm_report("wall clip %d: bad frame count", clip_num);
        return;
    }
    if (texture_count > MAX_TEXTURES - 2) {
        bm_report("too many textures (%d)", MAX_TEXTURES);
        return;
    }
    // Takes the number that new_texture gives to this frame further down, so it has to stay ahead
    // of that call.
    wc->frames[clip_count] = texture_count;
    wclip_settings(wc, frames);
    int bm = bm_load_sub(arg);
    set_lighting_flag(bm);
    new_texture(bm, arg);
    clip_count++;
}

// ---- Sounds, words and sections ----

static void bm_read_sound(void)
{
    // The line holds the sound number, the alternative and the file name, in this order. Once a
    // word is missing no more are read, so w_file is set only when all three are there.
    char *w_num = bm_next_word(" \t");
    char *w_alt = w_num ? bm_next_word(" \t") : nullptr;
    char *w_file = w_alt ? bm_next_word(" \t") : nullptr;
    int num = bm_atoi(w_num), alt = bm_atoi(w_alt);
    if (!w_file || num > MAX_SOUNDS - 1 || num < 0) {
        bm_report("bad $SOUND line (sound %d)", num);
        return;
    }
    char cut[20];
    cut_name(w_file, cut, 19);
    int s = Bm_archive->find_sound(cut);
    // SOUND_NONE is above MAX_SOUNDS, so it can't be mistaken for a real index.
    if (s < 0 || s >= MAX_SOUNDS)
        s = SOUND_NONE;
    Sounds[num] = (uint16_t)s;
    // An alternative of 0 means the sound itself: number 12 with 0 stores 12. Values from 1 to
    // 5499 are stored as given, others become SOUND_NONE.
    AltSounds[num] = alt == 0 ? (uint16_t)num : (alt >= 1 && alt <= MAX_SOUNDS - 1 ? (uint16_t)alt : SOUND_NONE);
    if (s == SOUND_NONE)
        bm_report("sound '%s' is not in the EGG archive", w_file);
}

// Hands a word that is an asset name to the reader of the current section. Modes without a case
// here, among them the 255 after a reset, report the word as unknown.
void bm_engine_word(const char *word)
{
    arg = word;
    switch (bm_flag) {
    case 1:
    // The index is not kept; the call just reports a bitmap that the archive lacks.
    case 15: bm_load_sub(arg); break;
    case 2: bm_define_texture(); break;
    case 4: bm_read_vclip(); break;
    case 6: bm_read_eclip(); break;
    case 13: bm_read_wclip(); break;
    case 16:
    case 17: bm_report("bitmap '%s' of $GUYPICS or $GIRLYPICS is skipped", arg); break;
    default: bm_report("unknown word '%s'", arg); break;
    }
}

// Returns 0 when a section was opened, 1 when the whole line has been dealt with here, as for
// $SOUND, and -1 for a word that is no engine section. $SOUND leaves bm_flag alone, so the section
// before it stays current.
int bm_engine_section(const char *word)
{
    if (!std::strcmp(word, "$INTERFACE")) {
        bm_flag = 15;
    } else if (!std::strcmp(word, "$ICONS")) {
        bm_flag = 1;
    } else if (!std::strcmp(word, "$GUYPICS")) {
        bm_flag = 16;
    } else if (!std::strcmp(word, "$GIRLYPICS")) {
        bm_flag = 17;
    } else if (!std::strcmp(word, "$DOOR_ANIMS") || !std::strcmp(word, "$WALL_ANIMS")) {
        bm_flag = 12;
    } else if (!std::strcmp(word, "$TEXTURES")) {
        bm_flag = 2;
    } else if (!std::strcmp(word, "$VCLIP")) {
        bm_flag = 4;
        vlighting = 0;
        // Frames are counted anew from here, so each clip read frame by frame needs its own
        // section word.
        clip_count = 0;
        rod_flag = 0;
    } else if (!std::strcmp(word, "$ECLIP")) {
        bm_flag = 6;
        vlighting = 0;
        clip_count = 0;
        obj_eclip = 0;
        have_dest_bm = 0;
        // -1 stands for "not given"; bm_read_eclip checks dest_vclip and dest_size for it when a
        // destroyed look is named.
        dest_vclip = dest_eclip = crit_clip = -1;
        dest_size = -1;
        crit_flag = 0;
        sound_num = -1;
    } else if (!std::strcmp(word, "$WCLIP")) {
        bm_flag = 13;
        vlighting = 0;
        clip_count = 0;
        wall_blastable = wall_explodes = wall_hidden = 0;
        tmap1_flag = 0;
        wall_open_sound = wall_close_sound = -1;
    } else if (!std::strcmp(word, "$EFFECTS")) {
        bm_flag = 5;
        clip_num = 0;
    } else if (!std::strcmp(word, "$SOUND")) {
        bm_read_sound();
        return 1;
    } else {
        return -1;
    }
    return 0;
}

// ---- Keywords and the reset ----

static int get_int(void)
{
    // A keyword at the end of its line, without a value, counts as 0.
    char *w = bm_next_word(" \t");
    return w ? bm_atoi(w) : 0;
}

static float get_float(void)
{
    char *w = bm_next_word(" \t");
    return w ? (float)std::atof(w) : 0.0f;
}

// An engine keyword with its value word; 0 when the word is none.
int bm_engine_keyword(const char *a)
{
    if (!std::strcmp(a, "lighting") || !std::strcmp(a, "damage")) {
        // The value is read even when there is no texture yet, so that it is not taken for a name
        // afterwards.
        char *w = bm_next_word(" \t");
        fix v = w ? bm_to_fix(std::atof(w)) : 0;
        if (texture_count > 0) {
            // The count is already past the newest texture, so count - 1 is the one these keywords
            // describe; they have to follow its name.
            tmap_info *ti = &TmapInfo[texture_count - 1];
            if (a[0] == 'l')
                ti->lighting = v;
            else
                ti->damage = v;
        }
    } else if (!std::strcmp(a, "volatile")) {
        if (texture_count > 0)
            TmapInfo[texture_count - 1].flags |= 1;
    } else if (!std::strcmp(a, "Num_effects") || !std::strcmp(a, "Num_wall_anims") || !std::strcmp(a, "hit_sound") ||
               !std::strcmp(a, "superx")) {
        // These keywords have no effect, but their value must be skipped, or it would be read as
        // the next word.
        bm_next_word(" \t");
    } else if (!std::strcmp(a, "clip_num")) {
        clip_num = (int16_t)get_int();
    } else if (!std::strcmp(a, "dest_bm")) {
        char *w = bm_next_word(" \t");
        // A dest_bm without a name switches the destroyed look off again.
        have_dest_bm = w != nullptr;
        str_copy(dest_bm, sizeof dest_bm, w ? w : "");
    } else if (!std::strcmp(a, "dest_vclip")) {
        dest_vclip = get_int();
    } else if (!std::strcmp(a, "dest_eclip")) {
        dest_eclip = get_int();
    } else if (!std::strcmp(a, "crit_clip")) {
        crit_clip = get_int();
    } else if (!std::strcmp(a, "crit_flag")) {
        crit_flag = get_int();
    } else if (!std::strcmp(a, "obj_eclip")) {
        obj_eclip = get_int();
    } else if (!std::strcmp(a, "abm_flag")) {
        abm_flag = get_int();
    } else if (!std::strcmp(a, "dest_size")) {
        dest_size = bm_to_fix(get_float());
    } else if (!std::strcmp(a, "sound_num")) {
        sound_num = (int16_t)get_int();
    } else if (!std::strcmp(a, "frames")) {
        frames = (int16_t)get_int();
    } else if (!std::strcmp(a, "time")) {
        clip_time = get_float();
    } else if (!std::strcmp(a, "tmap1_flag")) {
        tmap1_flag = get_int();
    } else if (!std::strcmp(a, "vlighting")) {
        vlighting = get_float();
    } else if (!std::strcmp(a, "rod_flag")) {
        char *w = bm_next_word(" \t");
        // Written without a value this keyword means 1, unlike the others, where a missing value
        // gives 0.
        rod_flag = w ? bm_atoi(w) : 1;
    } else if (!std::strcmp(a, "open_sound")) {
        wall_open_sound = (int16_t)get_int();
    } else if (!std::strcmp(a, "close_sound")) {
        wall_close_sound = (int16_t)get_int();
    } else if (!std::strcmp(a, "explodes")) {
        wall_explodes = (int16_t)get_int();
    } else if (!std::strcmp(a, "blastable")) {
        wall_blastable = (int16_t)get_int();
    } else if (!std::strcmp(a, "hidden")) {
        wall_hidden = (int16_t)get_int();
    } else {
        return 0;
    }
    return 1;
}

// Brings the tables and counters to the empty state. Zero is a valid number for clips, textures
// and models, so after the memset the fields that mark "none" or "not defined" are set to -1.
void bm_engine_reset(void)
{
    for (int i = 0; i < MAX_SOUNDS; i++)
        Sounds[i] = AltSounds[i] = SOUND_NONE;
    std::memset(TmapInfo, 0, sizeof TmapInfo);
    for (tmap_info &t : TmapInfo)
        t.eclip_num = -1;
    std::memset(Textures, 0, sizeof Textures);
    std::memset(Effects, 0, sizeof Effects);
    for (eclip &e : Effects) {
        e.vc.num_frames = -1;
        // load_polymodel_bitmap reserves an object slot only while this is -1; a 0 would make
        // every eclip share slot 0.
        e.changing_wall_texture = e.changing_object_texture = -1;
        e.segnum = -1;
    }
    Num_effects = 0;
    for (int i = 0; i < 256; i++)
        Dead_modelnums[i] = Dying_modelnums[i] = -1;
    std::memset(Vclip, 0, sizeof Vclip);
    for (vclip &v : Vclip)
        v.num_frames = -1;
    Num_vclips = 0;
    std::memset(WallAnims, 0, sizeof WallAnims);
    for (wclip &w : WallAnims)
        w.num_frames = -1;
    Num_wall_anims = 0;
    std::memset(ObjBitmaps, 0, sizeof ObjBitmaps);
    std::memset(ObjBitmapPtrs, 0, sizeof ObjBitmapPtrs);
    N_ObjBitmaps = N_ObjBitmapPtrs = 0;
    NumTextures = 0;
    clip_count = 0;
    texture_count = 0;
    abm_flag = 0;
    rod_flag = 0;
    // No section is open now, so an asset name is reported until a section word comes.
    bm_flag = 255;
}
