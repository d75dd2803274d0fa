// Spell messages, cast effects and the game-log line of a creature's spell.
#include "engine/spells/spellmsg.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base/datafiles.h"
#include "engine/base/eventlog.h"
#include "engine/base/language.h"
#include "engine/base/msgsink.h"
#include "engine/base/settings.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/objlog.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/gameplay/fireball.h"
#include "engine/spells/spelllog.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/lastframe.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/sound/digi.h"

// Keeps one message context in globals and builds the sights, sounds and log lines of a cast.
// zol_spell_message_names has to run before the messages of a cast, because they read the names,
// verbs, gender and Msg_show that it leaves behind. The cast effects work apart from that context:
// they read the spell's table keys and create a sound, an explosion clip and a light. A clip that
// has to stay with an object is also entered in Attached, which holds indexes and signatures
// instead of pointers.
char Msg_t[SPELL_MSG_NAME], Msg_c[SPELL_MSG_NAME], Msg_ts[SPELL_MSG_NAME];
static char Msg_cs[SPELL_MSG_NAME];
const char *Msg_were = "was", *Msg_are = "is", *Msg_have = "has";
// Msg_female applies to the next message and then falls back to the target's gender, so a caller
// can override it for one message. Msg_show starts at 1, so a message sent before any context is
// built is shown.
int Msg_female, Msg_show = 1;
static int Msg_t_female, Msg_c_female;
attached_vclip Attached[SPELL_ATTACHED];
int Priest_failures;

constexpr int MSG_BYTES = 200;
enum { PROT_EVIL = 53, PROT_GOOD = 61 };

static int is_player(const object *obj)
{
    // Both tests must hold: while ConsoleObject has another type than OBJ_PLAYER, it is named and
    // judged like any other object. Null gives 0.
    return obj && obj == ConsoleObject && obj->type == OBJ_PLAYER;
}

static void name_of(char *out, const object *obj, int caster)
{
    const char *n;
    // A missing object counts as a trap only in the caster's role; a missing target gets an empty
    // name. A light object is a trap in either role.
    if (is_player(obj))
        n = zol_tr("You");
    else if ((!obj && caster) || (obj && obj->type == OBJ_LIGHT))
        n = zol_tr("a trap");
    else if (obj)
        n = zol_object_display_name(obj);
    else
        n = "";
    str_copy(out, SPELL_MSG_NAME, n);
}

static int female_of(const object *obj)
{
    if (is_player(obj))
        return zol_lang_female();
    if (!obj || obj->type == OBJ_LIGHT)
        return 0;
    return zol_object_name_gender(obj) == ZOL_GENDER_FEM;
}

// 1 when the player sees the caster's segment in the last frame drawn.
static int seen_place(const object *caster)
{
    // The render list of the last frame (read back on purpose).
    const int n = N_render_segs < MAX_RENDER_SEGS ? N_render_segs : MAX_RENDER_SEGS;
    // The list is last frame's, so a caster who has just come into view still counts as unseen, as
    // does one whose segment stands after the first 900 entries.
    for (int i = 0; i < n && i < 900; i++)
        if (Render_list[i] == caster->segnum)
            return 1;
    return 0;
}

static int decide_shown(const object *target, const object *caster)
{
    // Must come first: what the player casts or suffers is shown whatever the view, the
    // invisibility test or the roll would say.
    if (is_player(target) || is_player(caster))
        return 1;
    // Also guards the reads of caster below; a trap's spell on some other creature is therefore
    // not shown.
    if (!caster)
        return 0;
    if (!seen_place(caster))
        return 0;
    const zol_char &c = Zol_char;
    const int intel = c.valid ? c.intel : 10;
    // Bits 16 and 17 are the effects that the rule table gives Improved Invisibility and
    // Invisibility. Such a caster goes unnoticed unless the player carries effect bit 2 or passes
    // the intelligence and level test.
    if (caster->type == OBJ_ROBOT && (caster->effects & ((1u << 16) | (1u << 17))) &&
        !(ConsoleObject && (ConsoleObject->effects & (1u << 2)))) {
        // Stored levels count from 0. Levels 8 and 3 give 9, which is not enough; a stored 9 gives
        // 10, which passes with an intelligence of 13.
        const int level = (c.level1 > c.level2 ? c.level1 : c.level2) + 1;
        if (!(intel > 12 && level > 9))
            return 0;
    }
    // A d20 against intelligence less 2: with 15 the player notices on 1 to 13, or 65 percent;
    // with the default 10, on 1 to 8.
    return zol_rand() % 20 + 1 <= intel - 2;
}

void zol_spell_message_names(const object *target, const object *caster)
{
    name_of(Msg_t, target, 0);
    name_of(Msg_c, caster, 1);
    // The subject name is blank for the player because the verb already holds it: "You are" needs
    // no name before it, while a creature needs its name before "is". Msg_t must be filled before
    // this copy.
    str_copy(Msg_ts, sizeof Msg_ts, is_player(target) ? "" : Msg_t);
    str_copy(Msg_cs, sizeof Msg_cs, is_player(caster) ? "" : Msg_c);
    Msg_were = is_player(target) ? zol_tr("You were") : zol_tr("was");
    Msg_are = is_player(caster) ? zol_tr("You are") : zol_tr("is");
    Msg_have = is_player(caster) ? zol_tr("You have") : zol_tr("has");
    Msg_t_female = female_of(target);
    Msg_c_female = female_of(caster);
    Msg_female = Msg_t_female;
    Msg_show = decide_shown(target, caster);
}

int zol_spell_messages_shown(void)
{
    return Msg_show;
}

// The format in the language with the gender, or the English when the
// translation takes other conversions.
static const char *gendered_format(const char *format, int female)
{
    const char *t = zol_tr_sex(format, female);
    // An unchanged pointer means there is no translation to check. Otherwise the conversions must
    // agree, since the arguments were passed for the English format and vsnprintf would read them
    // with the wrong types.
    if (!t || t == format || zol_lang_same_conversions(format, t))
        return t ? t : format;
    zol_log("LANG: the translation of \"%.200s\" has other printf conversions: English used\n", format);
    return format;
}

// Formats with a format chosen at run time (its conversions checked above).
static void format_message(char *out, size_t size, const char *format, va_list ap)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::vsnprintf(out, size, format, ap);
#pragma GCC diagnostic pop
}

void zol_spell_message(const char *format, ...)
{
    // Returns before the gender is put back, so an override in Msg_female survives a null format.
    if (!format)
        return;
    char text[MSG_BYTES];
    va_list ap;
    va_start(ap, format);
    format_message(text, sizeof text, gendered_format(format, Msg_female), ap);
    va_end(ap);
    // Ends a one-message override of the gender; it has to follow the formatting, which reads
    // Msg_female.
    Msg_female = Msg_t_female;
    const char *p = text;
    // A blank subject name leaves a space in front, as "%s %s" with "" and "You are" gives " You
    // are"; the skip removes it.
    while (*p == ' ' || *p == '\t')
        p++;
    zol_spell_log("spell: message%s: %s", Msg_show ? "" : " (not shown)", p);
    // The finished text goes through "%s" so that a percent sign in a name is not taken as a
    // conversion.
    if (Msg_show)
        zol_msg("%s", p);
}

void zol_spell_message_form(int self, const char *self_format, int form, const char *other_format, int value)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    // The argument order is fixed by the form, so a format must take its conversions in that
    // order; it may leave out trailing ones, which printf ignores. In forms 1 and 2 the verb
    // follows the caster and the name the target, which agree because both are the same object.
    if (!self)
        zol_spell_message(other_format, Msg_t, Msg_c, value);
    else if (form == 0)
        zol_spell_message(self_format, Msg_t, value);
    else
        zol_spell_message(self_format, Msg_ts, form == 1 ? Msg_are : Msg_have, value);
#pragma GCC diagnostic pop
}

static int clip_ok(int clip)
{
    // The range tests come before the Vclip reads, so the -1 of a missing key is refused without
    // touching the array. The light later takes play_time as its life, hence the test for a
    // positive one.
    return clip >= 0 && clip < 250 && clip < MAX_VCLIPS && Vclip[clip].num_frames > 0 && Vclip[clip].play_time > 0;
}

static int valid_segment(int seg)
{
    return seg >= 0 && seg <= Highest_segment_index && seg < MAX_SEGMENTS;
}

// Enters an effect object into the first free entry.
static void attach(const object *effect, const object *host, int mode, fix end)
{
    // With all entries taken nothing is recorded: the explosion still plays but is not tied to its
    // host.
    for (attached_vclip &a : Attached)
        if (!a.effect_sig) {
            a.effect = (int32_t)(effect - Objects);
            a.effect_sig = effect->signature;
            a.host = (int32_t)(host - Objects);
            a.host_sig = host->signature;
            a.mode = mode;
            a.end = end;
            return;
        }
}

static const char *row_name(int spell)
{
    return zol_spell_has_line(spell) ? Spell_info[spell].name : "?";
}

void zol_spell_cast_effect(int spell, object *obj)
{
    if (!obj || (obj->type != OBJ_ROBOT && obj->type != OBJ_PLAYER) || spell < 0)
        return;
    // Protection From Good takes its sound, clip and light from the row of Protection From Evil,
    // while the log still names the spell that was cast.
    const int data = spell == PROT_GOOD ? PROT_EVIL : spell;
    if (!zol_spell_has_line(data))
        return;
    const int n = (int)(obj - Objects);
    // 1: the sound, at a third of full volume within 256 units.
    const int sound = zol_spell_key_int(data, "cast_sound", 10);
    if (sound < 5500 && valid_segment(obj->segnum))
        digi_link_sound_to_pos2(sound, obj->segnum, 0, &obj->pos, 0, 0x5555, 0x1000000);
    // 2: the clip in front of the caster.
    int clip = zol_spell_key_int(data, "cast_vclip", -1);
    if (clip == -1)
        clip = zol_spell_key_int(data, "weapon_vclip", -1);
    // The light lasts one second unless a clip is created, whose play time then replaces this.
    fix life = F1_0;
    if (clip_ok(clip) && obj->size > 0) {
        // An object of size 5 gets its clip 4.5 units ahead of its centre, at size 2.5.
        const fix ahead = fix_mul(obj->size, (fix)(0.9 * 65536));
        fix_vector point = obj->pos;
        vm_vec_scale_add2(&point, &obj->orientation.fvec, ahead);
        int seg = valid_segment(obj->segnum) ? find_point_seg(&point, obj->segnum) : -1;
        // The point ahead can lie outside the level when the caster faces a wall; the clip then
        // plays at his own position.
        if (seg < 0) {
            seg = obj->segnum;
            point = obj->pos;
        }
        const int in_front = zol_spell_self_cast(data);
        if (valid_segment(seg)) {
            object *e = object_create_explosion((int16_t)seg, &point, obj->size / 2, clip);
            if (e) {
                life = Vclip[clip].play_time;
                if (in_front)
                    attach(e, obj, 0, FX_NO_END);
                zol_spell_log("spell: cast vclip %d of '%s' on obj %d, size %.2f%s", clip, row_name(spell), n,
                              obj->size / 2 / 65536.0, in_front ? ", in front" : "");
            }
        }
    }
    // 3: the light.
    double light_real = zol_spell_key_real(data, "player_light", 0.0) * 65536.0;
    // Converting a double outside the range of fix is undefined, so a huge table value is clamped
    // first.
    light_real = light_real > 2147483647.0 ? 2147483647.0 : light_real < -2147483648.0 ? -2147483648.0 : light_real;
    const fix light = (fix)light_real;
    if (light != 0 && valid_segment(obj->segnum)) {
        const int l = obj_create(OBJ_LIGHT, 0, obj->segnum, &obj->pos, nullptr, 0, CT_LIGHT, MT_NONE, RT_NONE);
        if (l >= 0) {
            Objects[l].ctype.light_intensity = light;
            Objects[l].lifeleft = life;
            zol_spell_log("spell: cast light object %d, light %.1f, life %.2f", l, light / 65536.0, life / 65536.0);
        }
    }
}

void zol_spell_cast_on_top(int spell, object *obj, fix duration)
{
    if (!obj || (obj->type != OBJ_ROBOT && obj->type != OBJ_PLAYER) || !zol_spell_has_line(spell))
        return;
    const int clip = zol_spell_key_int(spell, "cast_on_top", -1);
    if (!clip_ok(clip) || !valid_segment(obj->segnum))
        return;
    fix_vector point = obj->pos;
    point.y += 8 * F1_0;
    int seg = find_point_seg(&point, obj->segnum);
    // Unlike the cast effect there is no fallback: under a low ceiling no clip is made.
    if (seg < 0)
        return;
    object *e = object_create_explosion((int16_t)seg, &point, obj->size / 4, clip);
    if (!e)
        return;
    const int endless = duration >= FX_NO_END;
    // The unsigned sum lets the end time wrap with the game clock instead of overflowing a signed
    // value: 2147483392 + 512 becomes -2147483392.
    attach(e, obj, 1, endless ? FX_NO_END : (fix)((uint32_t)GameTime + (uint32_t)duration));
    zol_spell_log("spell: vclip %d of '%s' above obj %d for %.1f seconds", clip, row_name(spell), (int)(obj - Objects),
                  endless ? -1.0 : duration / 65536.0);
}

void zol_spell_at_player_line(const object *creature, int spell, int level)
{
    if (!creature)
        return;
    // The event is written for each cast; the line on screen depends on Zol_verbose_combat.
    zollog_event("Spell at the player: obj %d %s casts %s (%d) at level %d", (int)(creature - Objects),
                 zol_object_name(creature), spell >= 0 ? row_name(spell) : "?", spell, level);
    if (Zol_verbose_combat) {
        char text[96];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        std::snprintf(text, sizeof text, zol_tr_fmt("casts %s."), zol_spell_name(spell));
#pragma GCC diagnostic pop
        zol_xp_line_say(creature, ConsoleObject, text);
    }
}

void zol_spell_priest_line(const char *check, int passed, const char *format, ...)
{
    char text[300];
    va_list ap;
    va_start(ap, format);
    // The text is formatted once because a va_list cannot be read again for the second log.
    format_message(text, sizeof text, format, ap);
    va_end(ap);
    zol_char_log("priestcheck: %s %s: %s", passed ? "PASS" : "FAIL", check, text);
    zol_spell_log("priestcheck: %s %s: %s", passed ? "PASS" : "FAIL", check, text);
    if (!passed)
        Priest_failures++;
}
