// The soak test: random player actions and a consistency pass every frame.
#include "engine/game/soak.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/fix.h"
#include "engine/base/key.h"
#include "engine/base/strutil.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/aicheck.h"
#include "engine/behaviour/alert.h"
#include "engine/character/character.h"
#include "engine/character/charstats.h"
#include "engine/character/doll.h"
#include "engine/character/equip.h"
#include "engine/character/itemuse.h"
#include "engine/character/turnundead.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objlog.h"
#include "engine/data/tblrpg.h"
#include "engine/frontend/dialogue.h"
#include "engine/game/game.h"
#include "engine/game/player.h"
#include "engine/spells/casting.h"
#include "engine/spells/spellbook.h"
#include "engine/ui/actions.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "platform/plat.h"

int Zol_soak;

constexpr int MAX_HELD = 16;
constexpr int ACTION_TEXT = 160;
constexpr int FAIL_TEXT = 256;
constexpr int FAIL_REPEATS = 3; // identical lines printed after the first
constexpr int PICK_TRIES = 50;
constexpr int ANIM_DYING = 9;
constexpr int CHECK_REPORT = 200;
constexpr int SCAN_SPACE = 57, SCAN_DOWN = 208, SCAN_ENTER = 28;

static uint32_t Rng;
static int Frame, Checks, Fails, Done;
static int Soak_death, Soak_abort;
static int Log_fd = -1;
static char Last_action[ACTION_TEXT] = "start";
static char Last_fail[FAIL_TEXT];
static int Fail_repeat;
static struct {
    int key, release;
} Held[MAX_HELD];
static int N_held;
static int Next_action, Next_dialogue;
// Segment lists each object was met in, with MET_ODD_SEGMENT added when
// one of them is not the object's segment.
static int Member[MAX_OBJECTS];
constexpr int MET_ODD_SEGMENT = 0x10000;
static char Crash_text[512]; // the crash line is built here, in the handler

static const int Move_acts[9] = {11, 12, 2, 3, 5, 6, 20, 14, 15};
static const int Hot_acts[4] = {28, 27, 26, 25};
static const int Item_kinds[4] = {OBJ_WEAPON, OBJ_ARMOR, OBJ_MISC, OBJ_SPELL};

uint32_t zol_soak_rng_start(int seed)
{
    uint32_t s = (uint32_t)seed * 2654435761u + 1u;
    return s ? s : 1u;
}

uint32_t zol_soak_rng_draw(uint32_t *state)
{
    uint32_t s = *state;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return *state = s;
}

static uint32_t draw(void)
{
    return zol_soak_rng_draw(&Rng);
}

static double game_seconds(void)
{
    return GameTime / 65536.0;
}

static void log_line(const char *format, ...) __attribute__((format(printf, 1, 2)));
static void log_line(const char *format, ...)
{
    if (Log_fd < 0)
        return;
    char line[FAIL_TEXT + ACTION_TEXT];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    if (n > 0)
        plat_raw_write(Log_fd, line, (size_t)n < sizeof line ? (size_t)n : sizeof line - 1);
}

static void soak_action(const char *format, ...) __attribute__((format(printf, 1, 2)));
static void soak_action(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(Last_action, sizeof Last_action, format, ap);
    va_end(ap);
    log_line("%d %.3f %s\n", Frame, game_seconds(), Last_action);
}

void zol_soak_fail(const char *format, ...)
{
    char text[FAIL_TEXT];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    Fails++;
    if (!std::strcmp(text, Last_fail)) {
        if (++Fail_repeat > FAIL_REPEATS)
            return;
    } else {
        str_copy(Last_fail, sizeof Last_fail, text);
        Fail_repeat = 0;
    }
    std::printf("SOAK FAIL frame %d time %.3f: %s (last action: %s)\n", Frame, game_seconds(), text, Last_action);
    std::fflush(stdout);
    log_line("FAIL %d %s\n", Frame, text);
    if (Soak_abort)
        std::abort();
}

// ---- The crash line, built without stdio or allocation ----

static char *put_text(char *p, char *end, const char *s)
{
    while (*s && p < end)
        *p++ = *s++;
    return p;
}

static char *put_uint(char *p, char *end, unsigned long long v, int min_digits)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = (char)('0' + v % 10);
        v /= 10;
    } while (v || n < min_digits);
    while (n > 0 && p < end)
        *p++ = digits[--n];
    return p;
}

static char *put_int(char *p, char *end, long long v)
{
    if (v < 0 && p < end)
        *p++ = '-';
    return put_uint(p, end, v < 0 ? 0ull - (unsigned long long)v : (unsigned long long)v, 1);
}

// A 16.16 time as seconds with three decimals, rounded as printf rounds.
static char *put_seconds(char *p, char *end, fix t)
{
    long long v = t;
    if (v < 0 && p < end)
        *p++ = '-';
    unsigned long long a = v < 0 ? 0ull - (unsigned long long)v : (unsigned long long)v;
    unsigned long long q = (a * 1000) >> 16, r = (a * 1000) & 0xFFFF;
    if (r > 0x8000 || (r == 0x8000 && (q & 1)))
        q++;
    p = put_uint(p, end, q / 1000, 1);
    p = put_text(p, end, ".");
    return put_uint(p, end, q % 1000, 3);
}

static void soak_on_signal(int sig)
{
    char *end = Crash_text + sizeof Crash_text - 1;
    char *p = put_text(Crash_text, end, "SOAK CRASH signal ");
    p = put_int(p, end, sig);
    p = put_text(p, end, " frame ");
    p = put_int(p, end, Frame);
    p = put_text(p, end, " time ");
    p = put_seconds(p, end, GameTime);
    p = put_text(p, end, ", last action: ");
    p = put_text(p, end, Last_action);
    p = put_text(p, end, "\n");
    plat_raw_write(1, Crash_text, (size_t)(p - Crash_text));
    if (Log_fd >= 0) {
        p = put_text(Crash_text, end, "CRASH signal ");
        p = put_int(p, end, sig);
        p = put_text(p, end, " frame ");
        p = put_int(p, end, Frame);
        p = put_text(p, end, "\n");
        plat_raw_write(Log_fd, Crash_text, (size_t)(p - Crash_text));
    }
    plat_exit_now(sig + 100);
}

static void soak_at_exit(void)
{
    if (!Zol_soak || Done)
        return;
    std::printf("SOAK exit at frame %d: player dead %d, Function_mode %d (last action: %s)\n", Frame,
                Player_is_dead || Zol_player_dead ? 1 : 0, Function_mode, Last_action);
    std::fflush(stdout);
}

// Without -soakdeath the player never dies: however many hits one frame
// brings, the last one heals the player to the maximum.
static int soak_keep_alive(void)
{
    if (!Zol_soak || Soak_death)
        return 0;
    zol_char_heal(zol_char_max_hit_points() - zol_char_hit_points());
    log_line("%d %.3f kept alive: healed to %d hit points\n", Frame, game_seconds(), zol_char_hit_points());
    return 1;
}

int zol_soak_ended_early(void)
{
    return Zol_soak && !Done && !(Soak_death && (Player_is_dead || Zol_player_dead));
}

void zol_soak_init(void)
{
    int a = FindArg("-soak");
    if (Zol_soak || !a || a + 1 >= Num_args || !Args[a + 1])
        return;
    const char *seed = Args[a + 1];
    Zol_soak = 1;
    Rng = zol_soak_rng_start(std::atoi(seed));
    zol_srand((uint32_t)std::atoi(seed));
    Soak_death = FindArg("-soakdeath") != 0;
    Soak_abort = FindArg("-soakabort") != 0;
    a = FindArg("-soaklog");
    if (a && a + 1 < Num_args && Args[a + 1])
        Log_fd = plat_raw_create(Args[a + 1]);
    plat_crash_set_hook(soak_on_signal);
    Zol_player_death_guard = soak_keep_alive;
    static int at_exit_set;
    if (!at_exit_set++)
        std::atexit(soak_at_exit);
    Zol_auto_choice = 0;
    std::printf("SOAK start seed %s\n", seed);
    std::fflush(stdout);
}

// ---- The consistency pass ----

// The findings of an object met in a segment's list as the n-th of the walk
// (kept out of the walk); 1 when the walk ends there.
static int __attribute__((noinline, cold)) list_problems(int s, int o, int prev, int n)
{
    if (n > MAX_OBJECTS) {
        zol_soak_fail("segment %d: the object list has a loop", s);
        return 1;
    }
    const object *obj = &Objects[o];
    if (obj->type == OBJ_NONE)
        zol_soak_fail("segment %d: free object %d in its list", s, o);
    if (obj->segnum != s) {
        zol_soak_fail("segment %d: object %d (type %d) has segnum %d", s, o, obj->type, obj->segnum);
        Member[o] |= MET_ODD_SEGMENT;
    }
    if (obj->prev != prev)
        zol_soak_fail("segment %d: object %d prev %d, not %d", s, o, obj->prev, prev);
    if ((Member[o] & (MET_ODD_SEGMENT - 1)) == 2)
        zol_soak_fail("object %d is in two segment lists", o);
    return 0;
}

// Each list is walked with a budget of 800 objects: a longer walk meets an
// object twice, which sends it to the findings above.
static void check_segment_lists(int high_seg)
{
    // The first object of a list some segments ahead is asked for early:
    // the walk's checks would otherwise leave room for few reads at a time.
    constexpr int AHEAD = 16;
    for (int s = 0; s <= high_seg; s++) {
        if (s + AHEAD <= high_seg) {
            int ahead = Segments[s + AHEAD].objects;
            if ((unsigned)ahead < MAX_OBJECTS)
                __builtin_prefetch(&Objects[ahead]);
        }
        int prev = -1, n = 0, o = Segments[s].objects;
        while ((unsigned)o < MAX_OBJECTS) {
            const object *obj = &Objects[o];
            int met = ++Member[o] & (MET_ODD_SEGMENT - 1);
            n++;
            int odd = ((obj->segnum ^ s) | (obj->prev ^ prev) | (met - 1)) != 0;
            if (__builtin_expect(odd | (obj->type == OBJ_NONE), 0) && list_problems(s, o, prev, n))
                break;
            prev = o;
            o = obj->next;
        }
        if (__builtin_expect(o != -1 && (unsigned)o >= MAX_OBJECTS, 0))
            zol_soak_fail("segment %d: object number %d in its list", s, o);
    }
}

static void check_outside(int i, const object *obj)
{
    if (point_in_segment(&obj->pos, obj->segnum) || find_point_seg(&obj->pos, obj->segnum) != -1)
        return;
    zol_soak_fail("object %d (type %d %s) at %.2f %.2f %.2f is outside the mine (segment %d)", i, obj->type,
                  zol_object_name(obj), obj->pos.x / 65536.0, obj->pos.y / 65536.0, obj->pos.z / 65536.0, obj->segnum);
}

// The findings of a used slot (kept out of the walk).
static void __attribute__((noinline, cold)) slot_problems(int i, int high_seg)
{
    const object *obj = &Objects[i];
    if (obj->segnum < 0 || obj->segnum > high_seg) {
        zol_soak_fail("object %d (type %d id %d) is in segment %d", i, obj->type, obj->id, obj->segnum);
        return;
    }
    if (!Member[i])
        zol_soak_fail("object %d (type %d id %d) is not in the list of segment %d", i, obj->type, obj->id, obj->segnum);
    if (obj->type == OBJ_ROBOT && obj->id >= N_robot_types)
        zol_soak_fail("object %d: robot id %d", i, obj->id);
    if (obj->type == OBJ_WEAPON && obj->id >= N_weapon_types)
        zol_soak_fail("object %d: weapon id %d", i, obj->id);
}

// The slots in order; report gets the first finding of the creatures under
// AI control (told after the inventory's, as a pass of its own would).
static void check_objects(int high_obj, int high_seg, char *report, int report_size)
{
    int counted = 0;
    int phase = (16 - (Frame & 15)) & 15; // slots whose number plus the frame is a multiple of 16
    int robots = N_robot_types, weapons = N_weapon_types;
    for (int i = 0; i <= high_obj; i++) {
        const object *obj = &Objects[i];
        if (i + 8 <= high_obj)
            __builtin_prefetch(obj + 8); // the records are far apart for the cache's own fetching
        int type = obj->type;
        if (type == OBJ_NONE)
            continue;
        counted++;
        // Met once, in its own segment's list: its segment is in range.
        int bad = (Member[i] != 1) | ((type == OBJ_ROBOT) & (obj->id >= robots)) |
                  ((type == OBJ_WEAPON) & (obj->id >= weapons));
        if (__builtin_expect(bad, 0)) {
            slot_problems(i, high_seg);
            if (obj->segnum < 0 || obj->segnum > high_seg)
                continue;
        }
        if ((i & 15) == phase && (type == OBJ_ROBOT || type == OBJ_PLAYER))
            check_outside(i, obj);
        if (type == OBJ_ROBOT && obj->control_type == CT_AI && !report[0])
            zol_object_check(i, report, report_size);
    }
    if (counted != num_objects)
        zol_soak_fail("num_objects %d, counted %d", num_objects, counted);
}

static void check_inventory(void)
{
    if (Zol_n_inventory > MAX_INVENTORY)
        zol_soak_fail("Zol_n_inventory %d", Zol_n_inventory);
    int n = Zol_n_inventory < MAX_INVENTORY ? Zol_n_inventory : MAX_INVENTORY;
    for (int e = 0; e < n; e++)
        if (Zol_inventory[e].kind == 0 || Zol_inventory[e].count < 0)
            zol_soak_fail("inventory %d: type %d count %d", e, Zol_inventory[e].kind, Zol_inventory[e].count);
    if (Zol_gold < 0)
        zol_soak_fail("gold %d", Zol_gold);
}

static object *player_object(void)
{
    int n = Players[Player_num].objnum;
    return n >= 0 && n < MAX_OBJECTS ? &Objects[n] : nullptr;
}

// The clean pass reads an object's head eight bytes at a time: the back
// link and the segment are the low and high 16 bits of the word at the
// back link, the type, id and control type bytes 0, 1 and 6 of the word at
// the type.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the words are read little-endian");
static_assert(offsetof(object, segnum) == offsetof(object, prev) + 6, "back link and segment 6 bytes apart");
static_assert(offsetof(object, id) == offsetof(object, type) + 1 &&
                  offsetof(object, control_type) == offsetof(object, type) + 6,
              "id and control type 1 and 6 bytes after the type");
constexpr uint64_t LINK_AND_SEGMENT = 0xFFFF00000000FFFFull;
constexpr uint64_t TYPE_AND_CONTROL = 0xFFull | 0xFFull << 48;

// The pass when nothing is wrong, without the membership counts: every
// list is walked checking each object's segment, its back link, that it is
// used and its id, which also rules out an object met twice (a repeat needs
// a back link that disagrees with the walk). The lists then hold distinct
// used objects; when they are as many as the used slots, every used slot is
// met once. Returns 0 at the first doubt, before anything is reported: the
// full pass then runs instead.
static int clean_pass(int high_obj, int high_seg, char *report, int report_size)
{
    // The last id of each kind of object: creatures and weapons their
    // tables' (-1 for an empty table), a free slot none (-1), the rest any.
    int16_t last_id[256];
    for (int t = 0; t < 256; t++)
        last_id[t] = 255;
    last_id[OBJ_ROBOT] = (int16_t)((N_robot_types < 0 ? 0 : N_robot_types < 256 ? N_robot_types : 256) - 1);
    last_id[OBJ_WEAPON] = (int16_t)((N_weapon_types < 0 ? 0 : N_weapon_types < 256 ? N_weapon_types : 256) - 1);
    last_id[OBJ_NONE] = -1;
    const unsigned slots = (unsigned)(high_obj + 1);
    int met = 0, bad = 0;
    // first: the segment with back link -1, the head of its list.
    uint64_t first = 0xFFFF;
    for (int s = 0; s <= high_seg; s++, first += 1ull << 48) {
        uint64_t want = first;                      // the segment and the back link of the next object
        unsigned o = (unsigned)Segments[s].objects; // -1 (none) and the other negatives as very large
        while (o < slots) {
            const object *obj = &Objects[o];
            uint64_t w;
            std::memcpy(&w, &obj->prev, sizeof w);
            if (__builtin_expect((w & LINK_AND_SEGMENT) != want, 0))
                return 0;
            // Negative past the last id and for a free slot. A walk that
            // goes on through a free slot still ends: an object met again
            // has a back link that disagrees.
            bad |= last_id[obj->type] - (int)obj->id;
            met++;
            want = first - 0xFFFF + o;
            o = (unsigned)obj->next;
        }
        if (__builtin_expect(o != ~0u, 0))
            return 0;
    }
    const uint64_t creature_under_ai = OBJ_ROBOT | (uint64_t)CT_AI << 48;
    int counted = 0, first_bad = -1;
    const int high_index = Highest_object_index, high_segment = Highest_segment_index;
    // A few instructions a slot: unrolled, the loop's own count weighs less.
#pragma GCC unroll 8
    for (int i = 0; i <= high_obj; i++) {
        const object *obj = &Objects[i];
        uint64_t w;
        std::memcpy(&w, &obj->type, sizeof w);
        counted += (uint8_t)w < OBJ_NONE;
        if (i + 6 <= high_obj && Objects[i + 6].type == OBJ_ROBOT) {
            // The AI records a creature's check reads, asked for ahead.
            __builtin_prefetch(&Ail[i + 6]);
            __builtin_prefetch(&Ail[i + 6].path_count);
        }
        if ((w & TYPE_AND_CONTROL) == creature_under_ai && first_bad < 0 &&
            !zol_object_fine(i, high_index, high_segment))
            first_bad = i;
    }
    // The first creature under AI control with a finding tells it.
    if (first_bad >= 0)
        zol_object_check(first_bad, report, report_size);
    if (counted != met || bad < 0) {
        report[0] = 0;
        return 0;
    }
    int phase = (16 - (Frame & 15)) & 15; // slots whose number plus the frame is a multiple of 16
    // Every used slot is in its segment's list, so its segment is in range.
    int tested[MAX_OBJECTS / 16 + 1], segs[MAX_OBJECTS / 16 + 1], n = 0;
    const fix_vector *at[MAX_OBJECTS / 16 + 1];
    for (int i = phase; i <= high_obj; i += 16) {
        int type = Objects[i].type;
        if (type == OBJ_ROBOT || type == OBJ_PLAYER) {
            tested[n] = i;
            segs[n] = Objects[i].segnum;
            at[n++] = &Objects[i].pos;
        }
    }
    uint8_t inside[MAX_OBJECTS / 16 + 1];
    points_in_segments(n, at, segs, inside);
    for (int k = 0; k < n; k++)
        if (!inside[k])
            check_outside(tested[k], &Objects[tested[k]]);
    if (counted != num_objects)
        zol_soak_fail("num_objects %d, counted %d", num_objects, counted);
    return 1;
}

int zol_soak_check(void)
{
    int before = Fails;
    if (Highest_object_index > MAX_OBJECTS - 1)
        zol_soak_fail("Highest_object_index %d", Highest_object_index);
    if (!ConsoleObject || ConsoleObject != player_object())
        zol_soak_fail("ConsoleObject is not the object of the player");
    int high_obj = Highest_object_index < MAX_OBJECTS - 1 ? Highest_object_index : MAX_OBJECTS - 1;
    int high_seg = Highest_segment_index < MAX_SEGMENTS - 1 ? Highest_segment_index : MAX_SEGMENTS - 1;
    char report[CHECK_REPORT] = "";
    if (!clean_pass(high_obj, high_seg, report, (int)sizeof report)) {
        std::memset(Member, 0, sizeof Member);
        check_segment_lists(high_seg);
        check_objects(high_obj, high_seg, report, (int)sizeof report);
    }
    check_inventory();
    if (report[0])
        zol_soak_fail("%s", report);
    return Fails - before;
}

// ---- Held keys ----

void zol_soak_hold(int action, int frames)
{
    int key = zol_action_key(action, 0);
    if (key == ZOL_KEY_NONE)
        key = zol_action_key(action, 1);
    if (key <= 0 || key >= ZOL_KEY_NONE)
        return;
    for (int i = 0; i < N_held; i++)
        if (Held[i].key == key) {
            Held[i].release = Frame + frames;
            return;
        }
    if (N_held >= MAX_HELD)
        return;
    Held[N_held].key = key;
    Held[N_held].release = Frame + frames;
    N_held++;
    keyd_pressed[key] = 1;
}

int zol_soak_held(void)
{
    return N_held;
}
const char *zol_soak_last_action(void)
{
    return Last_action;
}

static void release_keys(void)
{
    for (int i = 0; i < N_held;) {
        if (Held[i].release > Frame) {
            i++;
            continue;
        }
        keyd_pressed[Held[i].key] = 0;
        Held[i] = Held[--N_held];
    }
}

// ---- The actions ----

static int living_creature(const object *obj)
{
    return obj->type == OBJ_ROBOT && obj->shields > F1_0 && obj->anim_state != ANIM_DYING;
}

static object *pick_creature(void)
{
    if (Highest_object_index < 0)
        return nullptr;
    uint32_t slots = Highest_object_index < MAX_OBJECTS ? (uint32_t)Highest_object_index + 1 : MAX_OBJECTS;
    for (int i = 0; i < PICK_TRIES; i++) {
        object *obj = &Objects[draw() % slots];
        if (living_creature(obj))
            return obj;
    }
    return nullptr;
}

static int objnum(const object *obj)
{
    return (int)(obj - Objects);
}

static int inventory_count(void)
{
    return Zol_n_inventory < MAX_INVENTORY ? Zol_n_inventory : MAX_INVENTORY;
}

static void act_take(void)
{
    int kind = Item_kinds[draw() % 4];
    int n = kind == OBJ_WEAPON  ? N_weapon_types
            : kind == OBJ_ARMOR ? N_armor_types
            : kind == OBJ_MISC  ? N_misc_types
                                : N_spell_types;
    if (n <= 0)
        return;
    int id = (int)(draw() % (uint32_t)n);
    int count = (int)(draw() % 3) + 1;
    soak_action("take item type %d id %d", kind, id);
    zol_char_take(kind, id, count);
}

// An inventory entry for an item action, -1 (the take action done instead)
// when the inventory is empty.
static int pick_entry(void)
{
    if (inventory_count() <= 0) {
        act_take();
        return -1;
    }
    return (int)(draw() % (uint32_t)inventory_count());
}

static void act_use_item(void)
{
    int e = pick_entry();
    if (e < 0)
        return;
    Zol_auto_choice = (int)(draw() % 3);
    soak_action("use item %d (type %d id %d)", e, Zol_inventory[e].kind, Zol_inventory[e].id);
    zol_char_use(e);
}

static void act_equip(void)
{
    int e = pick_entry();
    if (e < 0)
        return;
    int automatic = draw() & 1;
    soak_action("equip item %d (type %d id %d)", e, Zol_inventory[e].kind, Zol_inventory[e].id);
    if (automatic)
        zol_char_equip_auto(e);
    else
        zol_char_set_current(e);
}

static void act_drop(void)
{
    int e = pick_entry();
    if (e < 0)
        return;
    soak_action("drop item %d (type %d id %d)", e, Zol_inventory[e].kind, Zol_inventory[e].id);
    zol_char_drop(e);
}

static void act_learn(void)
{
    if (N_spell_types <= 0)
        return act_use_item();
    int spell = (int)(draw() % (uint32_t)N_spell_types);
    soak_action("learn and select spell %d, attack", spell);
    zol_spell_learn(spell);
    zol_spell_select(spell);
    zol_soak_hold(ZOL_ACT_ATTACK, (int)(draw() % 20) + 2);
}

static void act_creature_casts(void)
{
    if (N_spell_types <= 0)
        return act_use_item();
    object *caster = pick_creature();
    if (!caster)
        return act_learn();
    uint32_t s = draw(), t = draw();
    object *target = (t & 1) ? ConsoleObject : pick_creature();
    if (!target)
        return;
    int spell = (int)(s % (uint32_t)N_spell_types);
    soak_action("obj %d casts spell %d on obj %d", objnum(caster), spell, objnum(target));
    zol_spell_cast_on(spell, target, caster);
}

static void act_player_casts(void)
{
    if (N_spell_types <= 0)
        return act_use_item();
    object *target = pick_creature();
    if (!target)
        return act_creature_casts();
    int spell = (int)(draw() % (uint32_t)N_spell_types);
    soak_action("player casts spell %d on obj %d", spell, objnum(target));
    zol_spell_cast_on(spell, target, ConsoleObject);
}

static void act_teleport(void)
{
    int seg = -1;
    const char *suffix = "";
    if (draw() & 1) {
        if (const object *c = pick_creature()) {
            if (c->segnum < 0 || c->segnum > Highest_segment_index)
                return;
            seg = c->segnum;
            suffix = " (a creature)";
        }
    }
    if (seg < 0) {
        if (Highest_segment_index < 0)
            return;
        seg = (int)(draw() % (uint32_t)(Highest_segment_index + 1));
    }
    soak_action("teleport to segment %d%s", seg, suffix);
    compute_segment_center(&ConsoleObject->pos, &Segments[seg]);
    obj_relink(objnum(ConsoleObject), seg);
    ConsoleObject->mtype.phys_info.velocity = {0, 0, 0};
}

static void act_wake(void)
{
    object *c = pick_creature();
    if (!c)
        return act_teleport();
    int hostile = (int)(draw() % 2);
    soak_action("wake obj %d", objnum(c));
    zol_creature_wake(c, hostile);
}

static void act_damage(void)
{
    object *c = pick_creature();
    if (!c)
        return act_wake();
    int amount = (int)(draw() % 30) + 1;
    object *attacker = (draw() & 1) ? ConsoleObject : nullptr;
    soak_action("damage obj %d by %d", objnum(c), amount);
    zol_damage_creature_direct(c, attacker, amount * F1_0);
}

static void act_move(void)
{
    int keys = (int)(draw() % 3) + 1;
    for (int k = 0; k < keys; k++) {
        int frames = (int)(draw() % 60) + 5;
        zol_soak_hold(Move_acts[draw() % 9], frames);
    }
    soak_action("move, %d keys", keys);
}

void zol_soak_act(int h)
{
    if (h < 30)
        act_move();
    else if (h < 38) {
        zol_soak_hold(ZOL_ACT_JUMP, 2);
        soak_action("jump");
    } else if (h < 50) {
        zol_soak_hold(ZOL_ACT_ATTACK, (int)(draw() % 40) + 2);
        soak_action("attack");
    } else if (h < 55) {
        zol_soak_hold(ZOL_ACT_USE, (int)(draw() % 10) + 2);
        soak_action("use (E)");
    } else if (h < 58) {
        int action = Hot_acts[draw() % 4];
        zol_soak_hold(action, 2);
        soak_action("key %d", zol_action_key(action, 0));
    } else if (h < 62) {
        int level = (int)(draw() % 14) + 1;
        soak_action("turn undead, level %d", level);
        zol_combat_turn_undead(level);
    } else if (h < 70)
        act_player_casts();
    else if (h < 74)
        act_creature_casts();
    else if (h < 77)
        act_learn();
    else if (h < 81)
        act_use_item();
    else if (h < 83)
        act_equip();
    else if (h < 85)
        act_drop();
    else if (h < 88)
        act_take();
    else if (h < 91)
        act_damage();
    else if (h < 93)
        act_wake();
    else if (h < 95)
        act_teleport();
    else
        soak_action("wait");
}

static void dialogue_key(void)
{
    if (Frame < Next_dialogue)
        return;
    Next_dialogue = Frame + (int)(draw() % 20) + 10;
    static const int Codes[4] = {SCAN_SPACE, SCAN_DOWN, SCAN_ENTER, SCAN_ENTER};
    static const char *const Names[4] = {"space", "down", "enter", "enter"};
    int k = (int)(draw() & 3);
    soak_action("dialogue: %s", Names[k]);
    key_handler(Codes[k], 1);
    key_handler(Codes[k], 0);
}

void zol_soak_frame(void)
{
    if (!Zol_soak)
        return;
    Frame++;
    Checks++;
    zol_soak_check();
    release_keys();
    if (!ConsoleObject || ConsoleObject->type != OBJ_PLAYER || Player_is_dead || Zol_player_dead)
        return;
    int hp = zol_char_hit_points(), max = zol_char_max_hit_points();
    if (!Soak_death && hp < max)
        zol_char_heal(max - hp);
    if (zol_dlg_is_open())
        return dialogue_key();
    if (Frame < Next_action)
        return;
    zol_soak_act((int)(draw() % 100));
    Next_action = Frame + (int)(draw() % 30) + 3;
}

void zol_soak_done(void)
{
    if (!Zol_soak || Done)
        return;
    Done = 1;
    std::printf("SOAK end: %d frames, %d checks, %d problems\n", Frame, Checks, Fails);
    std::fflush(stdout);
    int fd = Log_fd;
    Log_fd = -1;
    plat_raw_close(fd);
}

void zol_soak_reset(void)
{
    for (int i = 0; i < N_held; i++)
        keyd_pressed[Held[i].key] = 0;
    if (Zol_soak)
        plat_crash_set_hook(nullptr);
    Zol_player_death_guard = nullptr;
    int fd = Log_fd;
    Log_fd = -1;
    plat_raw_close(fd);
    Zol_soak = 0;
    Rng = 0;
    Frame = Checks = Fails = Done = 0;
    Soak_death = Soak_abort = 0;
    str_copy(Last_action, sizeof Last_action, "start");
    Last_fail[0] = 0;
    Fail_repeat = 0;
    N_held = 0;
    Next_action = Next_dialogue = 0;
}
